// A yardstick between the empty window and the program: a plain Qt Widgets
// program that shows what the main window shows at start - the menu bar, the
// source combo box, the page list with its pictures, the grid's heading, the
// legend, the picture buttons and the status bar, in the same Japanese faces
// and sizes - and does none of the program's work (no settings, catalogue,
// splitter, network or country table).
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFont face(const char *family, int pixelSize)
{
    QFont font;
    font.setFamilies({QString::fromLatin1(family)});
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QWidget *blackPanel(int height)
{
    auto *panel = new QFrame;
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::WindowText, QColor(192, 192, 192));
    colours.setColor(QPalette::ButtonText, QColor(192, 192, 192));
    panel->setPalette(colours);
    panel->setFont(face("IPAPGothic", 13));
    if (height > 0)
        panel->setFixedHeight(height);
    return panel;
}

QIcon picture(const char *name)
{
    return QIcon(QPixmap(QStringLiteral(":/pictures/%1.png").arg(QLatin1String(name)), "png"));
}

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("content"));
    window.setWindowIcon(picture("program"));
    window.setFont(face("IPAPGothic", 12));

    for (const char *title : {"ファイル(&F)", "オプション(&O)", "ヘルプ(&H)"}) {
        QMenu *menu = window.menuBar()->addMenu(QString::fromUtf8(title));
        for (int i = 0; i < 8; ++i)
            menu->addAction(QStringLiteral("項目 %1(&%1)").arg(i));
    }

    auto *central = new QWidget;
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QWidget *head = blackPanel(31);
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(4, 2, 4, 2);
    headRow->addWidget(new QLabel(QStringLiteral("一覧の取得先 ：")));
    auto *sources = new QComboBox;
    sources->setPalette(QPalette());
    sources->addItems({QStringLiteral("無料プロキシ一覧 (HTML)"), QStringLiteral("テキスト一覧"),
                       QStringLiteral("SOCKS 一覧"), QStringLiteral("まとめ取得 (複数ページ)"),
                       QStringLiteral("リメーラー一覧")});
    headRow->addWidget(sources, 1);
    column->addWidget(head);

    auto *middle = new QHBoxLayout;
    auto *pages = new QListWidget;
    pages->setFixedWidth(100);
    pages->setViewMode(QListView::IconMode);
    for (const char *page : {"Free Proxy List", "SSL Proxies", "US Proxy"})
        pages->addItem(new QListWidgetItem(picture("update"), QString::fromLatin1(page)));
    middle->addWidget(pages);
    auto *right = new QVBoxLayout;
    QWidget *title = blackPanel(28);
    (new QHBoxLayout(title))->addWidget(new QLabel(QStringLiteral("Proxy Speed Ranking")));
    right->addWidget(title);
    auto *grid = new QTableWidget(1, 3);
    grid->setFont(face("IPAPGothic", 13));
    grid->setHorizontalHeaderLabels({QStringLiteral("Rank"), QStringLiteral("Host"), QStringLiteral("anonymity")});
    grid->verticalHeader()->hide();
    grid->setColumnWidth(0, 36);
    grid->setColumnWidth(1, 242);
    grid->setColumnWidth(2, 129);
    right->addWidget(grid, 1);
    QWidget *legendPanel = blackPanel(85);
    auto *legend = new QLabel(QStringList{
        QStringLiteral("  匿名＋＋  ：リクエストヘッダにプロキシ特有の環境変数を付加しないプロキシ"),
        QStringLiteral("  匿名      ：リクエストヘッダにプロキシ特有の環境変数を付加するプロキシ"),
        QStringLiteral("  偽装      ：リクエストヘッダに無関係なIPアドレスを付加する匿名プロキシ"),
        QStringLiteral("  漏れ串    ：匿名でない(クライアントのIPアドレスを漏らす)プロキシ"),
        QStringLiteral("  Socks type：使用可能なソケットのバージョン")}.join(u'\n'));
    legend->setFont(face("IPAGothic", 12));
    (new QVBoxLayout(legendPanel))->addWidget(legend);
    right->addWidget(legendPanel);
    middle->addLayout(right, 1);
    column->addLayout(middle, 1);

    QWidget *buttons = blackPanel(70);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->addStretch(1);
    for (const auto &[name, caption] : {std::pair{"update", "すべて更新"}, std::pair{"mail", "転送メール"},
                                        std::pair{"config", "環境設定"}, std::pair{"exit", "終了"}}) {
        auto *button = new QToolButton;
        button->setIcon(picture(name));
        button->setIconSize(QSize(32, 32));
        button->setText(QString::fromUtf8(caption));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        buttonRow->addWidget(button);
    }
    column->addWidget(buttons);
    window.setCentralWidget(central);

    window.statusBar()->addWidget(new QLabel, 1000);
    window.statusBar()->addWidget(new QLabel(QStringLiteral("192.0.2.2")), 1);
    window.setGeometry(403, 450, 573, 513);
    window.show();
    return QApplication::exec();
}
