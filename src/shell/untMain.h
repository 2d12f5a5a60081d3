#pragma once

#include "download/BackgroundQueue.h"
#include "download/RefreshJob.h"
#include "shell/Prompts.h"
#include "geo/CountryColumn.h"
#include "geo/CountryLookup.h"
#include "settings/AppSettings.h"

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class ResponseTime;
class QStatusBar;
class QToolButton;
class PageListView;
class Panel;
class PageRows;
struct CachedPage;
struct TableWidths;
class TextWidths;
class Splitter;
class TAboutBox;
class TImagePanel;
class TStringGridEx;
class ListCheck;
class TfmMail;
class TfmStatus;

// The main window: the source list, the page list, the list grid, the icon
// bar and the menus. It holds the settings the commands read.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(Splitter &splitter, QWidget *parent = nullptr);
    ~TForm1() override;

    // The dialogs, each made the first time it is wanted and kept for the
    // life of the main window: nothing shows before then, and the settings
    // dialog's controls then take the same settings as at start.
    TfmStatus *fmStatus();
    TfmMail *fmMail();
    TAboutBox *AboutBox();

    // The settings as they stand; written to config.ini on closing.
    const AppSettings &settings() const { return m_settings; }
    // Whether a page's cached table is being read, to be shown when it is.
    bool readingPage() const { return m_pageInReading >= 0; }

    // The data rows the country filter keeps: the commands that work on the
    // whole list take only these. The predicate holds the filter as it is
    // now and reads the grid when asked, so it follows rows that are sorted.
    std::function<bool(int row)> rowsInView() const;

signals:
    // Showing a page's cached table has ended: the table is in the grid, or
    // the messages that said why not have been given. The table is read away
    // from the window's thread, so this comes after the command that asked.
    void pageShown(int pageId);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Status bar panel 0 (progress and results) and panel 1 (local address).
    QString statusText(int panel) const;
    void setStatusText(int panel, const QString &text);

    // The page of the current selection, or -1 when none is selected.
    int selectedPageId() const;

    // Runs a handler inside the standard error box guard.
    template <typename F> void guard(F &&handler);

    // Controls.
    QFrame *Panel1 = nullptr;
    Panel *pnlHead = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *cbSite = nullptr;
    QFrame *Panel2 = nullptr;
    PageListView *lvItem = nullptr;
    QFrame *Panel3 = nullptr;
    Panel *pnlCount = nullptr;
    QLabel *lblTitle = nullptr;
    TStringGridEx *SG = nullptr;
    ListCheck *pnlCheck = nullptr;
    Panel *pnlMsg = nullptr;
    QLabel *lblInfomation = nullptr;
    Panel *pnlButton = nullptr;
    TImagePanel *ipExit = nullptr;
    TImagePanel *ipConfig = nullptr;
    TImagePanel *ipMail = nullptr;
    TImagePanel *ipAllUpd = nullptr;
    QStatusBar *SB = nullptr;
    QLabel *SBPanel0 = nullptr;
    QLabel *SBPanel1 = nullptr;

    // Menus.
    QAction *miListSave = nullptr;
    QAction *miSavePac = nullptr;
    QAction *miListSaveFast = nullptr;
    QAction *miSavePacFast = nullptr;
    QAction *N8 = nullptr;
    QAction *miCheckAll = nullptr;
    QAction *miRecheckFailed = nullptr;
    QAction *N6 = nullptr;
    QAction *Exit1 = nullptr;
    QAction *IEProxyE1 = nullptr;
    QAction *IEProxyD1 = nullptr;
    QAction *N3 = nullptr;
    QMenu *miProxyCheckMenu = nullptr;
    QAction *miProxyCheck = nullptr;
    QAction *miKakunin_kun = nullptr;
    QAction *miShindan_kun = nullptr;
    QAction *N2 = nullptr;
    QAction *miConfig = nullptr;
    QAction *miAbout = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *N7 = nullptr;
    QAction *L1 = nullptr;
    QAction *N4 = nullptr;
    QAction *miSpeed = nullptr;
    QAction *IEProxyE2 = nullptr;
    QAction *N9 = nullptr;
    QAction *miCheckAll2 = nullptr;
    QAction *miRecheckFailed2 = nullptr;
    QMenu *pppmn = nullptr;
    QAction *miUpdate = nullptr;
    QAction *N1 = nullptr;
    QAction *miCallPage = nullptr;
    QAction *auth_s = nullptr;

    // Image lists: page icons (32 × 32) and menu pictures (16 × 16).
    QList<QIcon> simg;
    QList<QIcon> ImageList1;

    // Start-up and window (untMain.cpp; controls in MainControls.cpp).
    void FormCreate();
    void InitSiteList();
    void LayoutControls();
    void FormResize();
    void ipExitClick();
    void Exit1Click();
    void miAboutClick();

    // Settings file (MainSettings.cpp).
    void ReadSettings();
    void FormCloseQuery(bool &CanClose);

    // View options (MainTheme.cpp).
    void ApplyViewOptions();

    // Page list and cached table (MainPageList.cpp).
    void cbSiteChange();
    void lvItemClick();
    void lvItemChanging(bool &AllowChange);
    // then runs once the page is dealt with, unless an error ended it or a
    // later page replaced it.
    void OpenPage(int PageId, std::function<void()> then = {});
    void ShowCachedList(int PageId, std::function<void()> then = {});
    void SGMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

    // Countries of the listed proxies and the country filter (MainCountry.cpp).
    void cbCountryChange();

    // Refresh (MainRefresh.cpp): one page or every page, by RefreshJob.
    void lvItemDblClick();
    void miUpdateClick();
    void ipAllUpdClick();
    void auth_sClick();

    // Commands on a listed proxy (MainProxyCommands.cpp).
    void miSpeedClick();
    void IEProxyE1Click();
    void IEProxyE2Click();
    void IEProxyD1Click();
    void miSavePacClick();
    void N7Click();
    void L1Click();
    void miListSaveClick();

    // Checking every proxy of the shown list (MainCheck.cpp).
    void miCheckAllClick();
    void miRecheckFailedClick();
    void startCheck(bool failedOnly);
    void miListSaveFastClick();
    void miSavePacFastClick();
    void updateCheckActions();
    void miKakunin_kunClick();
    void miShindan_kunClick();
    void miCallPageClick();

    // Forwarding mail (MainMail.cpp).
    void ipMailClick();

    // Settings dialog (MainConfig.cpp).
    void miConfigClick();
    void ipConfigClick();

    Splitter &splitter() const { return m_splitter; }

    void buildControls();
    void buildMenus();
    void giveMenuPictures(QMenu *menu);
    void buildIconBar();
    void connectHandlers();
    void loadPageIcons();
    void showPageIcons();
    void writeLegend();
    void showCachedPage(int PageId, CachedPage &page);
    // The title of the page about to be shown; the shown table adds its
    // count.
    void setTitleCaption(int pageId, const QString &caption);
    // The table's rows into the grid, with the columns added to them or
    // without.
    void fillGrid(PageRows &rows, const TableWidths &widths, int PageId, bool withAddedColumns);
    void fitColumns(const TableWidths &widths, int columns, int PageId);
    // Forgets the page being read: its table will not be shown.
    void dropPageInReading();
    // Frees a grid's worth of rows away from the window's thread.
    void dispose(std::vector<QList<QString>> rows);
    void buildCountryFilter();
    // The column 国 at column at, after the table's own.
    void showCountries(int PageId, int at);
    // The column 国 is shown: a country table or database answers.
    bool countriesAvailable();
    void showCountryRows();
    // Place and size of the window including its frame (MainPlacement.cpp).
    void setOuterGeometry(const QRect &outer);
    QMargins frameMarginsNow() const;
    // The bounds to keep: the outer bounds of the normal window, also while
    // it is maximised or minimised.
    QRect outerBounds() const;
    // After every move, resize and change of state: places the window in a
    // frame that has just come, or takes its bounds as they are now.
    void followGeometry();
    // Outer bounds moved, and made smaller where they must, to lie on the
    // available part of the screen they are on (or the window's screen).
    QRect onScreen(const QRect &outer) const;
    void onAction(QAction *action, void (TForm1::*handler)());

    // Refresh (MainRefresh.cpp). Who started the refresh that runs decides
    // what follows each page: the table shown, or the progress of all pages.
    enum class RefreshOrigin { OpenPage, Update, AllPages };
    void connectRefresh();
    bool refreshing() const;
    DownloadSettings downloadSettings() const;
    void startPageRefresh(RefreshOrigin origin, int pageId);
    void showRefreshRunning(bool running);
    void refreshSelected();
    void refreshPageFinished(int pageId, RefreshOutcome outcome, const QStringList &messages);
    void refreshFinished(const RefreshEnd &end);
    // Response measurement (MainProxyCommands.cpp).
    void measured(std::optional<qint64> ms);

    Splitter &m_splitter;
    // The open dialog's file and filter, kept for the window's life.
    Prompts::OpenMemory DOpen;
    AppSettings m_settings;
    // How many settings were read from config.ini, in reading order; only
    // those are written back. All of them when there was no file to read.
    int m_settingsRead = AppSettings::KeyCount;
    // Countries: the table or database, the filter and its choices, and the
    // grid column that shows them (-1: none shown).
    CountryLookup m_countries;
    CountryFilter m_countryFilter;
    QList<std::optional<CountryCode>> m_countryChoices;
    int m_countryCol = -1;
    int m_countryPage = -1;   // the page whose countries the filter lists
    bool m_proxySource = true;   // the source shown lists proxies, not remailers
    // The rank column's width as designed; it grows for ranks that need more.
    static constexpr int kRankColumnWidth = 36;
    // The legend panel's height as designed; it grows for taller lines.
    static constexpr int kLegendPanelHeight = 85;
    QLabel *lblCountry = nullptr;
    QComboBox *cbCountry = nullptr;
    TfmStatus *m_fmStatus = nullptr;
    TfmMail *m_fmMail = nullptr;
    TAboutBox *m_AboutBox = nullptr;
    // True once the window has been shown and the event loop has run since.
    bool m_shown = false;
    // True while the program sizes the window itself.
    bool m_placing = false;

    RefreshJob *m_refreshJob = nullptr;
    RefreshOrigin m_refreshOrigin = RefreshOrigin::Update;
    bool m_pageInHand = false;   // the hourglass is up for a page
    int m_allFailures = 0;
    QStringList m_allProblems;   // all pages: a line for every page that did not go well
    QProgressBar *m_allProgress = nullptr;
    QAction *acCancelRefresh = nullptr;
    QToolButton *btCancel = nullptr;
    // The connect measurement, made when first used.
    ResponseTime *measurement();
    ResponseTime *m_measurement = nullptr;
    // The outer bounds of the normal window: given by the program, or taken
    // from the window as it was last moved or sized.
    QRect m_outer;
    // The window manager's frame has not come yet (it never does without one).
    bool m_frameAwaited = true;
    bool m_boundsQueued = false;
    // Cached tables are read here, one after the other; each request takes
    // a ticket and only the latest one is shown. The page being read, or -1.
    BackgroundQueue m_tableReader;
    int m_tableTicket = 0;
    int m_pageInReading = -1;
    // Measures the tables' texts in the grid's font; only the reading
    // thread uses it, and it keeps what it measured for the next table.
    std::shared_ptr<std::optional<TextWidths>> m_readerWidths;
    QString m_titleCaption;
    int m_titlePage = -1;   // the page the title names
};

#include "shell/Guard.h"

template <typename F> void TForm1::guard(F &&handler)
{
    guarded(this, std::forward<F>(handler));
}
