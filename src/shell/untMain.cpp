#include "untMain.h"

#include "Fonts.h"
#include "ImagePanel.h"
#include "LocalAddress.h"
#include "PageId.h"
#include "PageListView.h"
#include "Panel.h"
#include "StringGridEx.h"
#include "TextFile.h"
#include "untAbout.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QResizeEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QColor kSilver(192, 192, 192);

QFrame *plainFrame(QWidget *parent, const char *name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameStyle(QFrame::NoFrame);
    return f;
}

Panel *bevelPanel(QWidget *parent, const char *name, int height)
{
    auto *p = new Panel(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFixedHeight(height);
    p->setColor(Qt::black);
    p->setFontColor(kSilver);
    p->setFont(Fonts::uiGothic(13));
    return p;
}

template <typename T> T *named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

}

TForm1::TForm1(Splitter &splitter, QWidget *parent)
    : QMainWindow(parent), m_splitter(splitter)
{
    // The pictures are compiled into a static library: register them.
    Q_INIT_RESOURCE(velvaro_resources);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Velvaro Ver 1.1.4"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/program.png")));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(Fonts::pGothic(12));
    buildControls();
    buildMenus();
    buildIconBar();
    connectHandlers();
    setOuterGeometry(QRect(403, 450, 573, 513));
    guard([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::setDialogs(TfmStatus *status, TfmMail *mail, TAboutBox *about)
{
    m_fmStatus = status;
    m_fmMail = mail;
    m_AboutBox = about;
}

void TForm1::buildControls()
{
    Panel1 = plainFrame(this, "Panel1");
    setCentralWidget(Panel1);
    auto *column = new QVBoxLayout(Panel1);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pnlHead = bevelPanel(Panel1, "pnlHead", 31);
    Label1 = named(new QLabel(QStringLiteral("一覧の取得先 ："), pnlHead), "Label1");
    Label1->move(5, 8);
    Label1->adjustSize();
    cbSite = named(new QComboBox(pnlHead), "cbSite");
    cbSite->setFont(Fonts::uiGothic(13));
    cbSite->setGeometry(100, 5, 200, 21);
    cbSite->setPalette(QPalette());
    column->addWidget(pnlHead);

    Panel2 = plainFrame(Panel1, "Panel2");
    auto *row = new QHBoxLayout(Panel2);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    lvItem = named(new PageListView(Panel2), "lvItem");
    lvItem->setFixedWidth(100);
    lvItem->setFont(Fonts::uiGothic(12));
    lvItem->setCursor(Qt::CrossCursor);
    lvItem->setContextMenuPolicy(Qt::CustomContextMenu);
    row->addWidget(lvItem);

    Panel3 = plainFrame(Panel2, "Panel3");
    auto *grid = new QVBoxLayout(Panel3);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    pnlCount = bevelPanel(Panel3, "pnlCount", 28);
    lblTitle = named(new QLabel(QStringLiteral("Proxy Speed Ranking"), pnlCount), "lblTitle");
    lblTitle->move(8, 8);
    lblTitle->setMinimumWidth(400);
    grid->addWidget(pnlCount);

    SG = named(new TStringGridEx(Panel3), "SG");
    SG->setFont(Fonts::uiGothic(13));
    SG->setColCount(3);
    SG->setRowCount(2);
    SG->setDefaultRowHeight(17);
    SG->setFixedCols(0);
    SG->setFixedRows(1);
    SG->setFixedColor(QColor(0, 128, 0));
    SG->setColor(Qt::black);
    SG->setFontColor(kSilver);
    SG->setColHeader(QStringLiteral("Rank^Host^anonymity^"));
    SG->setColAlignment(QStringLiteral("1"));
    SG->setColWidths(0, 36);
    SG->setColWidths(1, 242);
    SG->setColWidths(2, 129);
    SG->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->addWidget(SG, 1);

    pnlMsg = bevelPanel(Panel3, "pnlMsg", 85);
    pnlMsg->setFont(Fonts::terminal(13));
    // The legend's designed colour is the window text colour.
    pnlMsg->setFontColor(palette().color(QPalette::WindowText));
    lblInfomation = named(new QLabel(pnlMsg), "lblInfomation");
    lblInfomation->move(2, 10);
    grid->addWidget(pnlMsg);
    row->addWidget(Panel3, 1);
    column->addWidget(Panel2, 1);

    pnlButton = bevelPanel(Panel1, "pnlButton", 70);
    column->addWidget(pnlButton);

    SB = named(new QStatusBar(this), "SB");
    SB->setSizeGripEnabled(false);
    SB->setFixedHeight(21);
    // Panel 0 takes the width LayoutControls gives it, panel 1 the rest; neither
    // may make the window wider than the user made it.
    SBPanel0 = named(new QLabel(SB), "SBPanel0");
    SBPanel0->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    SBPanel0->setMaximumWidth(50);
    SBPanel1 = named(new QLabel(SB), "SBPanel1");
    SBPanel1->setAlignment(Qt::AlignCenter);
    SBPanel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    SB->addWidget(SBPanel0, 1000);
    SB->addWidget(SBPanel1, 1);
    setStatusBar(SB);
}

void TForm1::buildMenus()
{
    for (int i = 0; i <= 10; ++i)
        ImageList1.append(QIcon(QStringLiteral(":/pictures/menu%1.png").arg(i)));
    auto item = [this](QMenu *menu, const QString &caption, const char *name, int picture) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (picture >= 0)
            a->setIcon(ImageList1.at(picture));
        return a;
    };
    auto separator = [](QMenu *menu, const char *name) {
        QAction *a = menu->addSeparator();
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };

    QMenuBar *MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *file = MainMenu1->addMenu(QStringLiteral("ファイル(&F)"));
    miListSave = item(file, QStringLiteral("リストの出力(&P)"), "miListSave", 3);
    miSavePac = item(file, QStringLiteral("PACファイルの出力(&A)"), "miSavePac", 4);
    N6 = separator(file, "N6");
    Exit1 = item(file, QStringLiteral("終了(&X)"), "Exit1", -1);

    QMenu *options = MainMenu1->addMenu(QStringLiteral("オプション(&O)"));
    IEProxyE1 = item(options, QStringLiteral("選択行を IE の Proxy に設定(&E)"), "IEProxyE1", 0);
    IEProxyE1->setVisible(false);
    IEProxyD1 = item(options, QStringLiteral("IE の Proxy 設定を無効にする(&D)"), "IEProxyD1", 1);
    N3 = separator(options, "N3");
    miProxyCheckMenu = options->addMenu(ImageList1.at(2), QStringLiteral("プロクシをチェックする(&C)"));
    miProxyCheckMenu->setObjectName(QStringLiteral("miProxyCheckMenu"));
    miProxyCheck = miProxyCheckMenu->menuAction();
    miProxyCheck->setObjectName(QStringLiteral("miProxyCheck"));
    miKakunin_kun = item(miProxyCheckMenu, QStringLiteral("確認くんでチェックする"), "miKakunin_kun", -1);
    miShindan_kun = item(miProxyCheckMenu, QStringLiteral("診断くんでチェックする"), "miShindan_kun", -1);
    N2 = separator(options, "N2");
    miConfig = item(options, QStringLiteral("環境設定(&S)..."), "miConfig", 9);

    QMenu *help = MainMenu1->addMenu(QStringLiteral("ヘルプ(&H)"));
    miAbout = item(help, QStringLiteral("バージョン情報(&A)..."), "miAbout", -1);

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    N7 = item(PopupMenu1, QStringLiteral("カーソル行をコピーする(&C)"), "N7", 5);
    L1 = item(PopupMenu1, QStringLiteral("リストをコピーする(&L)"), "L1", 7);
    N4 = separator(PopupMenu1, "N4");
    miSpeed = item(PopupMenu1, QStringLiteral("レスポンスを計測する(&S)"), "miSpeed", 6);
    IEProxyE2 = item(PopupMenu1, QStringLiteral("選択行を IE の Proxy に設定(&E)"), "IEProxyE2", 0);

    pppmn = named(new QMenu(this), "pppmn");
    miUpdate = item(pppmn, QStringLiteral("最新の状態に更新(&R)"), "miUpdate", 10);
    N1 = separator(pppmn, "N1");
    miCallPage = item(pppmn, QStringLiteral("ブラウザーでページを開く(&B)"), "miCallPage", 8);
    auth_s = item(pppmn, QStringLiteral("テキストファイルから一覧を作成する"), "auth_s", -1);
}

void TForm1::buildIconBar()
{
    struct Button {
        TImagePanel *&panel;
        const char *name;
        QString caption;
        QString hint;
        QString picture;
        int left;
    };
    const Button buttons[] = {
        {ipExit, "ipExit", QStringLiteral("終了"), QStringLiteral("このプログラムを終了する"), QStringLiteral("exit"), 511},
        {ipConfig, "ipConfig", QStringLiteral("環境設定"), QStringLiteral("環境設定画面を呼び出す"), QStringLiteral("config"), 443},
        {ipMail, "ipMail", QStringLiteral("転送メール"), QStringLiteral("転送メールを送信する"), QStringLiteral("mail"), 370},
        {ipAllUpd, "ipAllUpd", QStringLiteral("すべて更新"),
         QStringLiteral("登録してあるすべてのプロキシ情報を最新の状態にする"), QStringLiteral("update"), 290},
    };
    for (const Button &b : buttons) {
        auto *p = named(new TImagePanel(pnlButton), b.name);
        p->setCursor(Qt::PointingHandCursor);
        p->setToolTip(b.hint);
        p->move(b.left, 5);
        TAdditions *a = p->Additions();
        const QPixmap normal(QStringLiteral(":/pictures/%1.png").arg(b.picture));
        a->Picture() = normal;
        a->LeavePicture() = normal;
        a->EnterPicture() = QPixmap(QStringLiteral(":/pictures/%1-enter.png").arg(b.picture));
        a->Font().font = Fonts::uiGothic(13);
        a->Font().color = kSilver;
        a->setCaption(b.caption);
        a->setAutoDraw(true);
        a->setEnterColor(QColor(0, 255, 0));
        a->setLeaveColor(kSilver);
        b.panel = p;
    }
}

void TForm1::onAction(QAction *action, void (TForm1::*handler)())
{
    connect(action, &QAction::triggered, this, [this, handler] { guard([&] { (this->*handler)(); }); });
}

void TForm1::connectHandlers()
{
    connect(cbSite, &QComboBox::activated, this, [this] { guard([this] { cbSiteChange(); }); });
    connect(lvItem, &QListWidget::itemClicked, this, [this] { guard([this] { lvItemClick(); }); });
    connect(lvItem, &QListWidget::itemDoubleClicked, this, [this] { guard([this] { lvItemDblClick(); }); });
    lvItem->changing = [this](bool &allow) { lvItemChanging(allow); };
    connect(lvItem, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pppmn->popup(lvItem->viewport()->mapToGlobal(pos)); });
    connect(SG, &TStringGridEx::mouseDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
                guard([&] { SGMouseDown(b, m, x, y); });
            });
    connect(SG, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(SG->viewport()->mapToGlobal(pos)); });

    auto click = [this](TImagePanel *panel, void (TForm1::*handler)()) {
        connect(panel, &TImagePanel::OnClick, this, [this, handler] { guard([&] { (this->*handler)(); }); });
    };
    click(ipExit, &TForm1::ipExitClick);
    click(ipConfig, &TForm1::ipConfigClick);
    click(ipMail, &TForm1::ipMailClick);
    click(ipAllUpd, &TForm1::ipAllUpdClick);

    onAction(miListSave, &TForm1::miListSaveClick);
    onAction(miSavePac, &TForm1::miSavePacClick);
    onAction(Exit1, &TForm1::Exit1Click);
    onAction(IEProxyE1, &TForm1::IEProxyE1Click);
    onAction(IEProxyD1, &TForm1::IEProxyD1Click);
    onAction(miKakunin_kun, &TForm1::miKakunin_kunClick);
    onAction(miShindan_kun, &TForm1::miShindan_kunClick);
    onAction(miConfig, &TForm1::miConfigClick);
    onAction(miAbout, &TForm1::miAboutClick);
    onAction(N7, &TForm1::N7Click);
    onAction(L1, &TForm1::L1Click);
    onAction(miSpeed, &TForm1::miSpeedClick);
    onAction(IEProxyE2, &TForm1::IEProxyE2Click);
    onAction(miUpdate, &TForm1::miUpdateClick);
    onAction(miCallPage, &TForm1::miCallPageClick);
    onAction(auth_s, &TForm1::auth_sClick);
}

QString TForm1::statusText(int panel) const
{
    return (panel == 0 ? SBPanel0 : SBPanel1)->text();
}

void TForm1::setStatusText(int panel, const QString &text)
{
    (panel == 0 ? SBPanel0 : SBPanel1)->setText(text);
}

int TForm1::selectedPageId() const
{
    const QList<QListWidgetItem *> selected = lvItem->selectedItems();
    if (selected.isEmpty())
        return -1;
    const int id = PageId::of(cbSite->currentIndex(), lvItem->row(selected.first()));
    return id < 0 ? -1 : id;
}

void TForm1::FormCreate()
{
    // 1. The cache directory; a failure shows when a table is written.
    if (!QDir(QStringLiteral("cache")).exists())
        QDir().mkdir(QStringLiteral("cache"));
    InitSiteList();
    LayoutControls();
    FTimeout = 30000;
    if (QFile::exists(QStringLiteral("config.ini")))
        ReadSettings();
    else
        Prompts::information(this, QStringLiteral("Velvaroのご利用ありがとうございます。\r"
                                                  "このメッセージは初回起動時に表示されます。\r"
                                                  "プロキシ情報を最初に取得してください。"));
    loadPageIcons();
    writeLegend();
    ApplyViewOptions();
    FBusy = false;
}

void TForm1::InitSiteList()
{
    setStatusText(1, localAddressText());
    const QStringList sites = TextFile::readLines(QDir::current().absoluteFilePath(QStringLiteral("sitename.ini")));
    cbSite->clear();
    cbSite->addItems(sites);
    cbSite->setCurrentIndex(sites.isEmpty() ? -1 : 0);
    cbSiteChange();
}

void TForm1::loadPageIcons()
{
    simg.clear();
    QImageReader reader(QStringLiteral("irsc.dll"), "ico");
    for (int i = 0; reader.jumpToImage(i) || i == 0; ++i) {
        const QImage image = reader.read();
        if (image.isNull())
            break;
        simg.append(QIcon(QPixmap::fromImage(image)));
        if (i + 1 >= reader.imageCount())
            break;
    }
    showPageIcons();
}

void TForm1::showPageIcons()
{
    for (int i = 0; i < lvItem->count(); ++i) {
        QListWidgetItem *it = lvItem->item(i);
        const int image = it->data(Qt::UserRole).toInt();
        it->setIcon(image >= 0 && image < simg.size() ? simg.at(image) : QIcon());
    }
}

void TForm1::writeLegend()
{
    lblInfomation->setText(QStringList{
        QStringLiteral("  匿名＋＋  ：リクエストヘッダにプロキシ特有の環境変数を付加しないプロキシ"),
        QStringLiteral("  匿名      ：リクエストヘッダにプロキシ特有の環境変数を付加するプロキシ"),
        QStringLiteral("  偽装      ：リクエストヘッダに無関係なIPアドレスを付加する匿名プロキシ"),
        QStringLiteral("  漏れ串    ：匿名でない(クライアントのIPアドレスを漏らす)プロキシ"),
        QStringLiteral("  Socks type：使用可能なソケットのバージョン"),
    }.join(u'\n'));  // the label breaks lines at LF
    // Sized to its panel rather than measured: measuring shapes every line.
    lblInfomation->resize(2000, pnlMsg->height() - lblInfomation->y());
}

void TForm1::LayoutControls()
{
    const int W = frameGeometry().width();
    cbSite->resize(width() - 105, cbSite->height());
    SBPanel0->setMaximumWidth(qMax(0, W - 120));
    ipExit->move(W - 64, ipExit->y());
    ipConfig->move(ipExit->x() - 65, ipConfig->y());
    ipMail->move(ipConfig->x() - 75, ipMail->y());
    ipAllUpd->move(ipMail->x() - 80, ipAllUpd->y());
}

void TForm1::FormResize()
{
    LayoutControls();
    const QList<QListWidgetItem *> selected = lvItem->selectedItems();
    if (selected.isEmpty())
        return;
    const int id = PageId::of(cbSite->currentIndex(), lvItem->row(selected.first()));
    if (id < 0)
        return;
    lblTitle->setText(selected.first()->text());
    ShowCachedList(id);
}

QMargins TForm1::frameMarginsNow() const
{
    const QRect inner = geometry();
    const QRect outer = frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

void TForm1::setOuterGeometry(const QRect &outer)
{
    m_outer = outer;
    const QMargins frame = frameMarginsNow();
    move(outer.topLeft());
    m_placedSize = QSize(qMax(1, outer.width() - frame.left() - frame.right()),
                         qMax(1, outer.height() - frame.top() - frame.bottom()));
    resize(m_placedSize);
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (!m_shown && !m_firstSize.isValid())
        m_firstSize = event->size();
    // Sizes the program set itself (start-up, restored settings) and the size
    // the window system gave at showing only lay out.
    if (m_shown && event->size() != m_placedSize && event->size() != m_firstSize)
        guard([this] { FormResize(); });
    else
        guard([this] { LayoutControls(); });
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    // The window manager's frame is known only now: keep the outer size.
    QTimer::singleShot(0, this, [this] {
        if (!frameMarginsNow().isNull())
            setOuterGeometry(m_outer);
        m_shown = true;
    });
}

void TForm1::closeEvent(QCloseEvent *event)
{
    bool CanClose = true;
    guard([&] { FormCloseQuery(CanClose); });
    if (CanClose)
        event->accept();
    else
        event->ignore();
}

void TForm1::ipExitClick()
{
    close();
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::miAboutClick()
{
    if (m_AboutBox)
        m_AboutBox->exec();
}
