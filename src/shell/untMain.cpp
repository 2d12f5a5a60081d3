#include "shell/untMain.h"

#include "common/Messages.h"
#include "shell/Pictures.h"
#include "common/Version.h"
#include "shell/Fonts.h"
#include "components/ImagePanel.h"
#include "evaluation/LocalAddress.h"
#include "evaluation/ResponseTime.h"
#include "catalogue/PageId.h"
#include "shell/PageListView.h"
#include "shell/Panel.h"
#include "components/StringGridEx.h"
#include "catalogue/Catalogue.h"
#include "download/RefreshLock.h"
#include "shell/untAbout.h"
#include "shell/untMail.h"
#include "shell/untStatus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>

TForm1::TForm1(Splitter &splitter, QWidget *parent)
    : QMainWindow(parent), m_splitter(splitter)
{
    // The pictures are compiled into a static library: register them.
    Q_INIT_RESOURCE(velvaro_resources);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(programTitle());
    setWindowIcon(QIcon(picture(QStringLiteral("program"))));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(Fonts::pGothic(12));
    buildControls();
    buildMenus();
    buildIconBar();
    connectHandlers();
    connectRefresh();
    setOuterGeometry(QRect(403, 450, 573, 513));
    guard([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

TfmStatus *TForm1::fmStatus()
{
    if (!m_fmStatus)
        m_fmStatus = new TfmStatus(m_settings, this);
    return m_fmStatus;
}

TfmMail *TForm1::fmMail()
{
    if (!m_fmMail)
        m_fmMail = new TfmMail(m_settings, this);
    return m_fmMail;
}

ResponseTime *TForm1::measurement()
{
    if (!m_measurement) {
        m_measurement = new ResponseTime(this);
        m_measurement->setObjectName(QStringLiteral("measurement"));
        connect(m_measurement, &ResponseTime::finished, this, &TForm1::measured);
    }
    return m_measurement;
}

TAboutBox *TForm1::AboutBox()
{
    if (!m_AboutBox)
        m_AboutBox = new TAboutBox(this);
    return m_AboutBox;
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
    RefreshLock::mendIfIdle();
    // Until they are read, the file's settings are not ours to write: a
    // start-up that stops early leaves config.ini as it is.
    const bool haveSettings = QFile::exists(AppSettings::filePath());
    m_settingsRead = haveSettings ? 0 : AppSettings::KeyCount;
    InitSiteList();
    LayoutControls();
    if (haveSettings)
        ReadSettings();
    else
        Prompts::information(this, Messages::firstRun);
    loadPageIcons();
    writeLegend();
    ApplyViewOptions();
}

void TForm1::InitSiteList()
{
    setStatusText(1, localAddressText());
    bool cut = false;
    const QStringList sites = Catalogue::siteNames(&cut);
    // Told over the window once it stands where the settings put it.
    if (cut)
        QTimer::singleShot(0, this, [this] { Prompts::plain(this, Messages::sourceLinesIgnored(Catalogue::MaxSites)); });
    cbSite->clear();
    cbSite->addItems(sites);
    cbSite->setCurrentIndex(sites.isEmpty() ? -1 : 0);
    cbSiteChange();
}

void TForm1::loadPageIcons()
{
    simg.clear();
    QImageReader reader(QStringLiteral("irsc.dll"), "ico");
    // The suffix says nothing: only the icon reader is asked.
    reader.setAutoDetectImageFormat(false);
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
    const QStringList lines{
        QStringLiteral("  匿名＋＋  ：リクエストヘッダにプロキシ特有の環境変数を付加しないプロキシ"),
        QStringLiteral("  匿名      ：リクエストヘッダにプロキシ特有の環境変数を付加するプロキシ"),
        QStringLiteral("  偽装      ：リクエストヘッダに無関係なIPアドレスを付加する匿名プロキシ"),
        QStringLiteral("  漏れ串    ：匿名でない(クライアントのIPアドレスを漏らす)プロキシ"),
        QStringLiteral("  Socks type：使用可能なソケットのバージョン"),
    };
    lblInfomation->setText(lines.join(u'\n'));  // the label breaks lines at LF
    // As tall as its lines, from the top. A face whose lines are taller than
    // the designed 13 px makes the panel taller, with the designed margins.
    // From the font's line spacing: measuring the text would shape every
    // line once more before the window shows.
    lblInfomation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QFontMetrics metrics = lblInfomation->fontMetrics();
    const int height = int(lines.size()) * std::max(metrics.lineSpacing(), metrics.height());
    lblInfomation->resize(2000, height);
    const int designedMargins = kLegendPanelHeight - int(lines.size()) * 13;
    pnlMsg->setFixedHeight(qMax(kLegendPanelHeight, height + designedMargins));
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
    // A table still being read is fitted to the new size when it comes.
    if (id < 0 || id == m_pageInReading)
        return;
    setTitleCaption(id, selected.first()->text());
    ShowCachedList(id);
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Start-up's sizes and the program's own only lay out; once the window is
    // shown and the event loop has run, every other resize reloads and refits
    // the selected page, whatever size it comes back to.
    if (m_shown && !m_placing)
        guard([this] { FormResize(); });
    else
        guard([this] { LayoutControls(); });
    followGeometry();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Whatever runs ends; a page being refreshed keeps its earlier table.
    m_refreshJob->cancel();
    if (m_measurement && m_measurement->isRunning()) {
        m_measurement->cancel();
        QApplication::restoreOverrideCursor();
    }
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
    AboutBox()->exec();
}
