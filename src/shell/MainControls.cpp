// The main window's controls, menus and icon bar, and their connections.
#include "shell/untMain.h"

#include "shell/Pictures.h"
#include "shell/Fonts.h"
#include "shell/ListCheck.h"
#include "components/ElidedLabel.h"
#include "components/ImagePanel.h"
#include "shell/Named.h"
#include "shell/PageListView.h"
#include "shell/Panel.h"
#include "components/StringGridEx.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

const QColor kSilver(192, 192, 192);
// The number of an action's picture in ImageList1.
const char *const kPictureProperty = "picture";
// The main menu's item (hidden) and the grid menu's item that reaches it.
const QString kSetProxyCaption = QStringLiteral("選択行を IE の Proxy に設定(&E)");
const QString kCheckAllCaption = QStringLiteral("すべての応答を計測する(&M)");
const QString kRecheckCaption = QStringLiteral("失敗したものだけ再計測する(&R)");

QFrame *plainFrame(QWidget *parent, const char *name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameStyle(QFrame::NoFrame);
    return f;
}

// A layout whose children touch each other and the parent's edges.
template <typename L> L *flatLayout(QWidget *parent)
{
    auto *layout = new L(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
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

}

void TForm1::buildControls()
{
    Panel1 = plainFrame(this, "Panel1");
    setCentralWidget(Panel1);
    auto *column = flatLayout<QVBoxLayout>(Panel1);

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
    auto *row = flatLayout<QHBoxLayout>(Panel2);
    lvItem = named(new PageListView(Panel2), "lvItem");
    lvItem->setFixedWidth(100);
    lvItem->setFont(Fonts::uiGothic(12));
    lvItem->setCursor(Qt::CrossCursor);
    lvItem->setContextMenuPolicy(Qt::CustomContextMenu);
    row->addWidget(lvItem);

    Panel3 = plainFrame(Panel2, "Panel3");
    auto *grid = flatLayout<QVBoxLayout>(Panel3);
    pnlCount = bevelPanel(Panel3, "pnlCount", 28);
    // The title's text starts 8 pixels into the panel, 16 high; a long one
    // is cut short of the country filter at the right (MainCountry.cpp).
    auto *titleRow = new QHBoxLayout(pnlCount);
    titleRow->setContentsMargins(7, 2, 4, 2);
    titleRow->setSpacing(4);
    lblTitle = named(new ElidedLabel(QStringLiteral("Proxy Speed Ranking"), pnlCount), "lblTitle");
    lblTitle->setContentsMargins(0, 5, 0, 0);
    lblTitle->setFixedHeight(21);
    titleRow->addWidget(lblTitle, 1, Qt::AlignTop);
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
    SG->setColWidths(0, kRankColumnWidth);
    SG->setColWidths(1, 242);
    SG->setColWidths(2, 129);
    SG->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->addWidget(SG, 1);
    pnlCheck = new ListCheck(SG, Panel3);
    grid->addWidget(pnlCheck);

    pnlMsg = bevelPanel(Panel3, "pnlMsg", kLegendPanelHeight);
    // The designed face, "Terminal" 13 px, is a narrow bitmap face. At 12 px
    // the monospace face keeps its narrow cells (6 px, 12 for a full-width
    // character), so the legend's longest line, 74 cells, fits the panel at
    // the designed window width. Where its lines are taller than the
    // designed 13 px, writeLegend makes the panel as tall as they need.
    pnlMsg->setFont(Fonts::terminal(12));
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
    buildCountryFilter();
}

// The menu pictures are read when a menu first opens: nothing shows them
// before, and reading them is a tenth of the window's start.
void TForm1::giveMenuPictures(QMenu *menu)
{
    if (ImageList1.isEmpty()) {
        for (int i = 0; i <= 10; ++i)
            ImageList1.append(QIcon(picture(QStringLiteral("menu%1").arg(i))));
    }
    for (QAction *a : menu->actions()) {
        const QVariant picture = a->property(kPictureProperty);
        if (picture.isValid() && a->icon().isNull())
            a->setIcon(ImageList1.value(picture.toInt()));
    }
}

void TForm1::buildMenus()
{
    auto item = [](QMenu *menu, const QString &caption, const char *name, int picture) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (picture >= 0)
            a->setProperty(kPictureProperty, picture);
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
    miListSaveFast = item(file, QStringLiteral("稼働中だけ速い順にリストの出力(&W)"), "miListSaveFast", 3);
    miSavePacFast = item(file, QStringLiteral("稼働中だけ速い順にPACファイルの出力(&K)"), "miSavePacFast", 4);
    N8 = separator(file, "N8");
    miCheckAll = item(file, kCheckAllCaption, "miCheckAll", 6);
    miRecheckFailed = item(file, kRecheckCaption, "miRecheckFailed", -1);
    N6 = separator(file, "N6");
    Exit1 = item(file, QStringLiteral("終了(&X)"), "Exit1", -1);

    QMenu *options = MainMenu1->addMenu(QStringLiteral("オプション(&O)"));
    IEProxyE1 = item(options, kSetProxyCaption, "IEProxyE1", 0);
    IEProxyE1->setVisible(false);
    IEProxyD1 = item(options, QStringLiteral("IE の Proxy 設定を無効にする(&D)"), "IEProxyD1", 1);
    N3 = separator(options, "N3");
    miProxyCheckMenu = options->addMenu(QStringLiteral("プロクシをチェックする(&C)"));
    miProxyCheckMenu->menuAction()->setProperty(kPictureProperty, 2);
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
    IEProxyE2 = item(PopupMenu1, kSetProxyCaption, "IEProxyE2", 0);
    N9 = separator(PopupMenu1, "N9");
    miCheckAll2 = item(PopupMenu1, kCheckAllCaption, "miCheckAll2", 6);
    miRecheckFailed2 = item(PopupMenu1, kRecheckCaption, "miRecheckFailed2", -1);

    pppmn = named(new QMenu(this), "pppmn");
    miUpdate = item(pppmn, QStringLiteral("最新の状態に更新(&R)"), "miUpdate", 10);
    N1 = separator(pppmn, "N1");
    miCallPage = item(pppmn, QStringLiteral("ブラウザーでページを開く(&B)"), "miCallPage", 8);
    auth_s = item(pppmn, QStringLiteral("テキストファイルから一覧を作成する"), "auth_s", -1);

    for (QMenu *menu : findChildren<QMenu *>())
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { giveMenuPictures(menu); });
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
        const QPixmap normal = picture(b.picture);
        a->Picture() = normal;
        a->LeavePicture() = normal;
        a->EnterPicture() = picture(b.picture + QStringLiteral("-enter"));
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
    onAction(miListSaveFast, &TForm1::miListSaveFastClick);
    onAction(miSavePacFast, &TForm1::miSavePacFastClick);
    onAction(miCheckAll, &TForm1::miCheckAllClick);
    onAction(miRecheckFailed, &TForm1::miRecheckFailedClick);
    connect(miCheckAll2, &QAction::triggered, miCheckAll, &QAction::trigger);
    connect(miRecheckFailed2, &QAction::triggered, miRecheckFailed, &QAction::trigger);
    connect(pnlCheck, &ListCheck::notice, this, [this](const QString &text) { setStatusText(0, text); });
    connect(pnlCheck, &ListCheck::runningChanged, this, &TForm1::updateCheckActions);
    connect(lvItem, &QListWidget::itemSelectionChanged, this, &TForm1::updateCheckActions);
    updateCheckActions();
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
