// Refreshing lists from the real main window: single and multi-part pages,
// the merge, the messages, the update of all pages, the guard against a
// second refresh, closing during a download and the list from a text file.
// Pages come from a loopback server; the splitter is the tests' own library.
#include "refresh/HttpFixture.h"
#include "common/IniFile.h"
#include "shell/PageListView.h"
#include "shell/ProgramBlock.h"
#include "shell/Prompts.h"
#include "components/StringGridEx.h"
#include "support/Drive.h"
#include "support/RefreshWait.h"
#include "support/TestFiles.h"
#include "common/TextCodec.h"
#include "shell/untMain.h"
#include "download/PageDownload.h"
#include "download/RefreshJob.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

namespace {

const QString kFormat = QStringLiteral(
    "html のフォーマットが変更されているため、情報が取得できませんでした。以前取得した情報を表示します。");
const QByteArray kEarlier = "Rank\tProxy\tNote\r\n1\t192.0.2.1:80\tearlier\r\n\r\n";

QByteArray part(const QByteArray &rows)
{
    return "<!--part-->\n" + rows;
}

}

class TestRefreshWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void singlePage();
    void multiPartMergedAndRenumbered();
    void multiPartFailureKeepsEarlierTable();
    void splitterOutcomes_data();
    void splitterOutcomes();
    void badInput_data();
    void badInput();
    void openPageFetches();
    void otherPageOpenedWhileFetching();
    void updateAll_data();
    void updateAll();
    void updateAllStopsAtBadPageCount();
    void secondRefreshEndsAtOnce();
    void closeWhileDownloadWaits();
    void textFileList_data();
    void textFileList();
    void textFileListRefusedElsewhere();

private:
    // Writes the catalogue and starts the program in the temporary folder.
    void start(const QString &siteIni, int timeoutMs = 3000);
    void select(int site, int page);
    int selectedPageId() const;
    // Double-clicks the selected page, as the mouse does.
    void doubleClickSelected();
    QListWidget *list() const { return CONTROL(QListWidget, form(), "lvItem"); }
    TStringGridEx *grid() const { return CONTROL(TStringGridEx, form(), "SG"); }
    QString status() const { return Drive::text(form(), "SBPanel0"); }
    QString title() const { return Drive::text(form(), "lblTitle"); }
    QString url(const QString &path) const { return m_server.url(path); }
    TForm1 *form() const { return m_block->windows().Form1; }
    QStringList promptTexts() const;
    // Runs what starts a refresh and waits until the refresh has ended.
    void refresh(const std::function<void()> &trigger);
    // Whether a click on the page list's empty corner keeps the selection.
    bool pageListHeld();

    HttpFixture m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldDir;
    std::unique_ptr<ProgramBlock> m_block;
    QList<Prompts::Request> m_prompts;
    QString m_chosenFile;
    quint16 m_closedPort = 0;
};

void TestRefreshWindow::initTestCase()
{
    ProgramBlock::initialiseApplication();
    QVERIFY(m_server.start());
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    m_closedPort = closed.serverPort();
}

void TestRefreshWindow::init()
{
    m_server.clear();
    m_server.onRequest = nullptr;
    m_prompts.clear();
    m_chosenFile.clear();
    m_oldDir = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
    Prompts::setHook([this](const Prompts::Request &r) {
        m_prompts.append(r);
        Prompts::Reply reply;
        reply.answer = r.buttons.contains(QStringLiteral("はい(&Y)")) ? Prompts::Answer::Yes : Prompts::Answer::Ok;
        reply.fileName = m_chosenFile;
        return reply;
    });
}

void TestRefreshWindow::cleanup()
{
    m_block.reset();
    Prompts::setHook({});
    QDir::setCurrent(m_oldDir);
    m_dir.reset();
    QVERIFY(!QApplication::overrideCursor());
}

void TestRefreshWindow::start(const QString &siteIni, int timeoutMs)
{
    writeFile(QStringLiteral("sitename.ini"), cp932::encode(u"サイトA\r\nサイトB\r\n"));
    writeFile(QStringLiteral("site.ini"), cp932::encode(siteIni));
    writeFile(QStringLiteral("config.ini"),
              QStringLiteral("[SITE]\r\nSITE=0\r\nPOS=-1\r\nTIMEOUT=%1\r\n").arg(timeoutMs).toLatin1());
    QDir().mkpath(QStringLiteral("cache"));
    m_block = std::make_unique<ProgramBlock>();
    QVERIFY2(m_block->start(QStringLiteral(TEST_SPLITTER)), qPrintable(m_block->error()));
    m_prompts.clear();
}

void TestRefreshWindow::select(int site, int page)
{
    QComboBox *sites = CONTROL(QComboBox, form(), "cbSite");
    if (sites->currentIndex() != site)
        Drive::choose(sites, site);
    QCOMPARE(sites->currentIndex(), site);
    list()->setCurrentRow(page);
    QCOMPARE(selectedPageId(), site * 100 + page + 1);
}

int TestRefreshWindow::selectedPageId() const
{
    const QList<QListWidgetItem *> selected = list()->selectedItems();
    if (selected.isEmpty())
        return -1;
    return CONTROL(QComboBox, form(), "cbSite")->currentIndex() * 100 + list()->row(selected.first()) + 1;
}

void TestRefreshWindow::doubleClickSelected()
{
    Drive::doubleClickItem(list(), list()->currentRow());
}

void TestRefreshWindow::refresh(const std::function<void()> &trigger)
{
    runRefresh(form(), trigger);
}

bool TestRefreshWindow::pageListHeld()
{
    const QList<QListWidgetItem *> before = list()->selectedItems();
    QWidget *view = list()->viewport();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->width() - 2, view->height() - 2));
    return list()->selectedItems() == before && !before.isEmpty();
}

QStringList TestRefreshWindow::promptTexts() const
{
    QStringList out;
    for (const Prompts::Request &r : m_prompts)
        out.append(r.text);
    return out;
}

void TestRefreshWindow::singlePage()
{
    m_server.serve("/single", "proxy 10.0.0.1:8080 one\nproxy 10.0.0.2:3128 two\n");
    start(QStringLiteral("[SITE00]\r\nNAME=日本サイト\r\nPAGE=1\r\nC01=0,最初のページ\r\nU01=%1\r\n").arg(url("/single")));
    select(0, 0);

    QString statusWhileWaiting;
    bool busyWhileWaiting = false;
    bool hourglass = false;
    m_server.onRequest = [&](const QByteArray &) {
        statusWhileWaiting = status();
        busyWhileWaiting = pageListHeld();
        hourglass = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    };
    refresh([&] { TRIGGER(form(), "miUpdate"); });

    QCOMPARE(statusWhileWaiting, QStringLiteral(" 日本サイト から情報を取得しています...."));
    QVERIFY(busyWhileWaiting);
    QVERIFY(hourglass);
    QCOMPARE(status(), QStringLiteral(" 完了"));
    QVERIFY(!pageListHeld());
    QVERIFY(m_prompts.isEmpty());
    // The splitter got the page byte for byte.
    QCOMPARE(readFile(QStringLiteral("cache/split-input-0001.bin")),
             QByteArray("proxy 10.0.0.1:8080 one\nproxy 10.0.0.2:3128 two\n"));
    // A single page's table is the splitter's own, never renumbered.
    QCOMPARE(readFile(QStringLiteral("cache/0001.tmp")),
             QByteArray("Rank\tProxy\tNote\r\n1\t10.0.0.1:8080\tone\r\n2\t10.0.0.2:3128\ttwo\r\n\r\n"));
    QCOMPARE(grid()->Cells(1, 2), QStringLiteral("10.0.0.2:3128"));
    QCOMPARE(title(), QStringLiteral("最初のページ -- 2 件"));
}

void TestRefreshWindow::multiPartMergedAndRenumbered()
{
    m_server.serve("/list/a", part("proxy 10.0.0.1:1 a1\nraw   \t \nproxy 10.0.0.2:2 a2\n"));
    m_server.serve("/list/b", part("<!--other-heading-->\nraw \nproxy 10.0.0.3:3 b1\n"));
    m_server.serve("/list/c,d", part("proxy 10.0.0.4:4 c1\n"));
    start(QStringLiteral("[SITE00]\r\nNAME=分割\r\nPAGE=1\r\nC01=0,分割ページ\r\nU01=%1[ a , b \"c,d\"]\r\n")
              .arg(url("/list/")));
    writeFile(QStringLiteral("cache/0001.tmp"), kEarlier);
    // A part table left by an interrupted run must not be merged in.
    writeFile(QStringLiteral("cache/00011.tmp"), "Rank\tProxy\tNote\r\nstale\r\n\r\n");
    select(0, 0);

    QStringList statuses;
    m_server.onRequest = [&](const QByteArray &) { statuses.append(status()); };
    m_server.serve("/list/b", part("<!--other-heading-->\nraw \nproxy 10.0.0.3:3 b1\n"));
    refresh([&] { TRIGGER(form(), "miUpdate"); });

    QCOMPARE(m_server.targets, (QList<QByteArray>{"/list/a", "/list/b", "/list/c,d"}));
    QCOMPARE(statuses, (QStringList{QStringLiteral(" 分割 から情報を取得しています.... (1 of 3)"),
                                    QStringLiteral(" 分割 から情報を取得しています.... (2 of 3)"),
                                    QStringLiteral(" 分割 から情報を取得しています.... (3 of 3)")}));
    QVERIFY2(m_prompts.isEmpty(), qPrintable(promptTexts().join(u'|')));
    QCOMPARE(readFile(QStringLiteral("cache/0001.tmp")),
             QByteArray("Rank\tProxy\tNote\r\n"
                        "1\t10.0.0.1:1\ta1\r\n2\t10.0.0.2:2\ta2\r\n3\t10.0.0.3:3\tb1\r\n4\t10.0.0.4:4\tc1\r\n\r\n"));
    const QStringList left = QDir(QStringLiteral("cache")).entryList(QDir::Files);
    QCOMPARE(left.filter(QStringLiteral(".tmp")), QStringList{QStringLiteral("0001.tmp")});
    QVERIFY(!left.contains(QStringLiteral("0001.bak")));
    QCOMPARE(grid()->RowCount(), 5);
    QCOMPARE(grid()->Cells(1, 4), QStringLiteral("10.0.0.4:4"));
    QCOMPARE(status(), QStringLiteral(" 完了"));
}

void TestRefreshWindow::multiPartFailureKeepsEarlierTable()
{
    m_server.serve("/m/a", part("proxy 10.0.0.1:1 a1\n"));
    m_server.serve("/m/b", HttpFixture::special(HttpFixture::Mode::Cut, QByteArray(4000, 'x')));
    m_server.serve("/m/c", part("proxy 10.0.0.3:3 c1\n"));
    start(QStringLiteral("[SITE00]\r\nNAME=n\r\nPAGE=1\r\nC01=0,p\r\nU01=%1[a,b,c]\r\n").arg(url("/m/")));
    writeFile(QStringLiteral("cache/0001.tmp"), kEarlier);
    select(0, 0);

    refresh([&] { doubleClickSelected(); });

    QCOMPARE(m_server.targets, (QList<QByteArray>{"/m/a", "/m/b"}));
    QCOMPARE(m_prompts.size(), 1);
    QCOMPARE(m_prompts.first().kind, Prompts::Kind::Information);
    QCOMPARE(m_prompts.first().buttons, QStringList{QStringLiteral("OK")});
    QVERIFY2(m_prompts.first().text.startsWith(QStringLiteral("通信エラーが発生しました。\r")), qPrintable(m_prompts.first().text));
    QVERIFY(m_prompts.first().text.size() > QStringLiteral("通信エラーが発生しました。\r").size());
    QCOMPARE(readFile(QStringLiteral("cache/0001.tmp")), kEarlier);
    QVERIFY(!QFile::exists(QStringLiteral("cache/0001.bak")));
    QCOMPARE(grid()->Cells(1, 1), QStringLiteral("192.0.2.1:80"));
    QCOMPARE(status(), QStringLiteral(" 完了"));
}

void TestRefreshWindow::splitterOutcomes_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<QByteArray>("table");
    const QString failed = QStringLiteral("一覧 %1 を作成できませんでした。");   // the table's full path
    QTest::newRow("single, format changed") << "/o/changed" << QStringList{kFormat} << kEarlier;
    QTest::newRow("single, cannot write") << "/o/nowrite" << QStringList{failed} << kEarlier;
    QTest::newRow("parts, all format changed") << "/o/[changed,changed]" << QStringList{kFormat} << kEarlier;
    QTest::newRow("parts, one format changed") << "/o/[good,changed]" << QStringList{}
        << QByteArray("Rank\tProxy\tNote\r\n1\t10.0.0.9:9\tg\r\n\r\n");
    QTest::newRow("parts, first format changed") << "/o/[changed,good]" << QStringList{}
        << QByteArray("Rank\tProxy\tNote\r\n1\t10.0.0.9:9\tg\r\n\r\n");
    QTest::newRow("parts, one cannot write") << "/o/[nowrite,good]" << QStringList{failed}
        << QByteArray("Rank\tProxy\tNote\r\n1\t10.0.0.9:9\tg\r\n\r\n");
    QTest::newRow("parts, none can write") << "/o/[nowrite,nowrite]" << QStringList{failed} << kEarlier;
    QTest::newRow("empty bracket list is one page") << "/o/changed[]" << QStringList{kFormat} << kEarlier;
}

void TestRefreshWindow::splitterOutcomes()
{
    QFETCH(QString, address);
    QFETCH(QStringList, prompts);
    QFETCH(QByteArray, table);
    m_server.serve("/o/changed", "<!--format-changed-->");
    m_server.serve("/o/nowrite", "<!--cannot-write-->");
    m_server.serve("/o/good", part("proxy 10.0.0.9:9 g\n"));
    start(QStringLiteral("[SITE00]\r\nNAME=n\r\nPAGE=1\r\nC01=0,p\r\nU01=%1\r\n").arg(url(address)));
    writeFile(QStringLiteral("cache/0001.tmp"), kEarlier);
    select(0, 0);

    refresh([&] { doubleClickSelected(); });

    for (QString &p : prompts)
        if (p.contains(QLatin1String("%1")))
            p = p.arg(QDir::current().absoluteFilePath(QStringLiteral("cache/0001.tmp")));
    QCOMPARE(promptTexts(), prompts);
    QCOMPARE(readFile(QStringLiteral("cache/0001.tmp")), table);
    // No part table and no table aside stay behind.
    QCOMPARE(QDir(QStringLiteral("cache")).entryList({QStringLiteral("0001*.tmp"), QStringLiteral("*.bak")}, QDir::Files),
             QStringList{QStringLiteral("0001.tmp")});
}

void TestRefreshWindow::badInput_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");   // start of the one message shown
    QTest::addColumn<QList<QByteArray>>("fetched");
    QTest::newRow("empty address") << QString() << QStringLiteral("何らかの通信エラーが発生しました。\rページのアドレスが空です。")
                                   << QList<QByteArray>{};
    QTest::newRow("not a URL") << QStringLiteral("::: nothing") << QStringLiteral("何らかの通信エラーが発生しました。\rページのアドレス")
                               << QList<QByteArray>{};
    QTest::newRow("100 MB page") << url("/bad/huge") << QStringLiteral("何らかの通信エラーが発生しました。\rページが大きすぎます")
                                 << QList<QByteArray>{"/bad/huge"};
    QTest::newRow("binary garbage") << url("/bad/garbage") << kFormat << QList<QByteArray>{"/bad/garbage"};
    QTest::newRow("closed port") << QStringLiteral("http://127.0.0.1:%1/").arg(m_closedPort)
                                 << QStringLiteral("何らかの通信エラーが発生しました。\r接続が拒否されました")
                                 << QList<QByteArray>{};
    // Without the closing bracket the last character of the list is dropped.
    QTest::newRow("no closing bracket") << url("/bad/[x,yz") << QStringLiteral("通信エラーが発生しました。\r")
                                        << QList<QByteArray>{"/bad/x", "/bad/y"};
}

void TestRefreshWindow::badInput()
{
    QFETCH(QString, address);
    QFETCH(QString, message);
    QFETCH(QList<QByteArray>, fetched);
    m_server.serve("/bad/huge", HttpFixture::stream(100LL * 1024 * 1024));
    QByteArray garbage(64 * 1024, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 256);
    m_server.serve("/bad/garbage", garbage);
    m_server.serve("/bad/x", part("proxy 10.0.0.1:1 x\n"));
    m_server.serve("/bad/y", HttpFixture::special(HttpFixture::Mode::Cut, QByteArray(4000, 'y')));
    start(QStringLiteral("[SITE00]\r\nNAME=n\r\nPAGE=1\r\nC01=0,p\r\nU01=%1\r\n").arg(address), 10000);
    writeFile(QStringLiteral("cache/0001.tmp"), kEarlier);
    select(0, 0);

    refresh([&] { doubleClickSelected(); });

    QCOMPARE(m_server.targets, fetched);
    QCOMPARE(m_prompts.size(), 1);
    QVERIFY2(m_prompts.first().text.startsWith(message), qPrintable(m_prompts.first().text));
    QCOMPARE(readFile(QStringLiteral("cache/0001.tmp")), kEarlier);
    QCOMPARE(grid()->Cells(1, 1), QStringLiteral("192.0.2.1:80"));
}

void TestRefreshWindow::openPageFetches()
{
    m_server.serve("/first", "proxy 10.0.0.7:7 seven\n");
    start(QStringLiteral("[SITE00]\r\nNAME=n\r\nPAGE=1\r\nC01=0,p\r\nU01=%1\r\n").arg(url("/first")));
    select(0, 0);
    refresh([&] { Drive::clickItem(list(), 0); });
    QCOMPARE(promptTexts(), QStringList{QStringLiteral("選択されたプロキシ情報は、過去に取得されていません。\r\r今すぐ取得しますか？")});
    QCOMPARE(m_server.targets, QList<QByteArray>{"/first"});
    QCOMPARE(grid()->Cells(1, 1), QStringLiteral("10.0.0.7:7"));
}

// A page never fetched is fetched when opened; another page opened before it
// arrives keeps the grid and the title.
void TestRefreshWindow::otherPageOpenedWhileFetching()
{
    m_server.serve("/first", HttpFixture::special(HttpFixture::Mode::Delayed, "proxy 10.0.0.7:7 seven\n", 300));
    start(QStringLiteral("[SITE00]\r\nNAME=n\r\nPAGE=2\r\nC01=0,p\r\nU01=%1\r\nC02=0,q\r\nU02=%2\r\n")
              .arg(url("/first"), url("/second")));
    writeFile(QStringLiteral("cache/0002.tmp"), "Rank\tProxy\tNote\r\n1\t10.0.0.8:8\teight\r\n\r\n");
    m_server.onRequest = [&](const QByteArray &) { Drive::clickItem(list(), 1); };
    refresh([&] { Drive::clickItem(list(), 0); });
    QCOMPARE(promptTexts(), QStringList{QStringLiteral("選択されたプロキシ情報は、過去に取得されていません。\r\r今すぐ取得しますか？")});
    QCOMPARE(title(), QStringLiteral("q -- 1 件"));
    QCOMPARE(grid()->Cells(1, 1), QStringLiteral("10.0.0.8:8"));
    QCOMPARE(status(), QStringLiteral(" 完了"));
    // The page fetched shows when it is opened again.
    m_server.onRequest = nullptr;
    QVERIFY(Drive::until(form(), &TForm1::pageShown, [&] { Drive::clickItem(list(), 0); }));
    QCOMPARE(title(), QStringLiteral("p -- 1 件"));
    QCOMPARE(grid()->Cells(1, 1), QStringLiteral("10.0.0.7:7"));
    QCOMPARE(m_server.targets, QList<QByteArray>{"/first"});
}

void TestRefreshWindow::updateAll_data()
{
    QTest::addColumn<QString>("siteIni");
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<QStringList>("listed");   // the final box's list, each line's start
    QTest::addColumn<int>("requests");
    const QString ok = QStringLiteral("サイト情報を更新しました。");
    const QString failed = QStringLiteral("いずれかの情報取得に失敗しました。");
    const QString pages = QStringLiteral(
        "[SITE00]\r\nPAGE=2\r\nC01=0,a\r\nU01=%1\r\nC02=0,b\r\nU02=%2\r\n"
        "[SITE01]\r\nPAGE=1\r\nC01=0,c\r\nU01=%3\r\n");
    QTest::newRow("all good") << QStringLiteral("[CONFIG]\r\nSITE=2\r\n") + pages.arg(url("/u/1"), url("/u/2"), url("/u/3"))
                              << QStringList{ok} << QStringList() << 3;
    // What went wrong with a page is listed in the one box at the end.
    QTest::newRow("failure in the first source")
        << QStringLiteral("[CONFIG]\r\nSITE=2\r\n") + pages.arg(url("/u/reset"), url("/u/2"), url("/u/3"))
        << QStringList{failed} << QStringList{QStringLiteral("0001 「a」: ") + QCoreApplication::translate("QHttp", "Connection closed")} << 3;
    QTest::newRow("format changed is no failure")
        << QStringLiteral("[CONFIG]\r\nSITE=2\r\n") + pages.arg(url("/u/1"), url("/u/changed"), url("/u/3"))
        << QStringList{ok} << QStringList{QStringLiteral("0002 「b」: html のフォーマットが変更されている")} << 3;
    QTest::newRow("only the first source") << QStringLiteral("[CONFIG]\r\nSITE=1\r\n") + pages.arg(url("/u/1"), url("/u/2"), url("/u/3"))
                                           << QStringList{ok} << QStringList() << 2;
    QTest::newRow("no sources") << QStringLiteral("[CONFIG]\r\nSITE=0\r\n") + pages.arg(url("/u/1"), url("/u/2"), url("/u/3"))
                                << QStringList{ok} << QStringList() << 0;
    QTest::newRow("no CONFIG") << pages.arg(url("/u/1"), url("/u/2"), url("/u/3")) << QStringList{ok} << QStringList() << 0;
}

void TestRefreshWindow::updateAll()
{
    QFETCH(QString, siteIni);
    QFETCH(QStringList, prompts);
    QFETCH(QStringList, listed);
    QFETCH(int, requests);
    m_server.serve("/u/1", "proxy 10.0.1.1:1 x\n");
    m_server.serve("/u/2", "proxy 10.0.1.2:2 x\n");
    m_server.serve("/u/3", "proxy 10.0.1.3:3 x\n");
    m_server.serve("/u/changed", "<!--format-changed-->");
    m_server.serve("/u/reset", HttpFixture::special(HttpFixture::Mode::Cut, QByteArray(4000, 'r')));
    start(siteIni);
    select(0, 0);
    const QString titleBefore = title();

    // The bar counts the pages done, in order, beside the local address,
    // which keeps its panel.
    form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(form()));
    const auto *address = form()->findChild<QLabel *>(QStringLiteral("SBPanel1"));
    const QRect addressPanel = address->geometry();
    QList<int> progress;
    QList<QRect> addressPanels;
    auto *job = form()->findChild<RefreshJob *>(QStringLiteral("refreshJob"));
    connect(job, &RefreshJob::pageFinished, this, [&] {
        auto *bar = form()->findChild<QProgressBar *>(QStringLiteral("pbAllUpd"));
        progress.append(bar && bar->isVisibleTo(form()) ? bar->value() : -1);
        addressPanels.append(bar && bar->geometry().intersects(address->geometry()) ? QRect() : address->geometry());
    });
    // The update of all pages does not hold the page list.
    bool busy = false;
    m_server.onRequest = [&](const QByteArray &) {
        if (!busy && pageListHeld())
            busy = true;
        select(0, 0);
    };
    refresh([&] { CLICK(form(), "ipAllUpd"); });
    disconnect(job, &RefreshJob::pageFinished, this, nullptr);

    QCOMPARE(m_server.targets.size(), requests);
    QCOMPARE(promptTexts(), prompts);
    const QStringList items = m_prompts.last().items;
    QCOMPARE(items.size(), listed.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        QVERIFY2(items.at(i).startsWith(listed.at(i)), qPrintable(items.at(i)));
    QList<int> expectedProgress;
    for (int i = 1; i <= requests; ++i)
        expectedProgress.append(i);
    QCOMPARE(progress, expectedProgress);
    QCOMPARE(addressPanels, QList<QRect>(requests, addressPanel));
    auto *bar = form()->findChild<QProgressBar *>(QStringLiteral("pbAllUpd"));
    QVERIFY(!bar || !bar->isVisibleTo(form()));
    QVERIFY(!busy);
    QCOMPARE(title(), titleBefore);
    QCOMPARE(selectedPageId(), 1);
}

void TestRefreshWindow::updateAllStopsAtBadPageCount()
{
    m_server.serve("/u/1", "proxy 10.0.1.1:1 x\n");
    start(QStringLiteral("[CONFIG]\r\nSITE=2\r\n[SITE00]\r\nPAGE=1\r\nC01=0,a\r\nU01=%1\r\n[SITE01]\r\nNAME=Source B\r\nPAGE=zwei\r\n")
              .arg(url("/u/1")));
    refresh([&] { CLICK(form(), "ipAllUpd"); });
    QCOMPARE(m_server.targets, QList<QByteArray>{"/u/1"});
    QCOMPARE(promptTexts(), QStringList{QStringLiteral("取得先「Source B」（SITE01）のページ数 PAGE=zwei は整数ではありません。")});
    QCOMPARE(m_prompts.first().kind, Prompts::Kind::Error);
    QVERIFY(QFile::exists(QStringLiteral("cache/0001.tmp")));
}

void TestRefreshWindow::secondRefreshEndsAtOnce()
{
    m_server.serve("/slow", HttpFixture::special(HttpFixture::Mode::Delayed, "proxy 10.0.0.1:1 s\n", 300));
    m_server.serve("/other", "proxy 10.0.0.2:2 o\n");
    start(QStringLiteral("[CONFIG]\r\nSITE=1\r\n[SITE00]\r\nPAGE=2\r\nC01=0,a\r\nU01=%1\r\nC02=0,b\r\nU02=%2\r\n")
              .arg(url("/slow"), url("/other")));
    select(0, 0);

    int nested = 0;
    m_server.onRequest = [&](const QByteArray &target) {
        if (target != "/slow" || nested++)
            return;
        // Every refresh command while the first one waits does nothing.
        CLICK(form(), "ipAllUpd");
        select(0, 1);
        Drive::doubleClickItem(list(), 1);   // a page never fetched is not offered either
        TRIGGER(form(), "miUpdate");
        TRIGGER(form(), "auth_s");
    };
    refresh([&] { CLICK(form(), "ipAllUpd"); });
    QList<QByteArray> targets = m_server.targets;
    std::sort(targets.begin(), targets.end());
    QCOMPARE(targets, (QList<QByteArray>{"/other", "/slow"}));
    QCOMPARE(promptTexts(), QStringList{QStringLiteral("サイト情報を更新しました。")});
}

void TestRefreshWindow::closeWhileDownloadWaits()
{
    m_server.serve("/p/a", part("proxy 10.0.0.1:1 a\n"));
    m_server.serve("/p/b", HttpFixture::special(HttpFixture::Mode::Silent, {}));
    start(QStringLiteral("[CONFIG]\r\nSITE=1\r\n[SITE00]\r\nPAGE=1\r\nC01=0,a\r\nU01=%1[a,b]\r\n").arg(url("/p/")), 5000);
    writeFile(QStringLiteral("cache/0001.tmp"), kEarlier);
    QFile::remove(QStringLiteral("config.ini"));
    form()->show();
    select(0, 0);

    m_server.onRequest = [&](const QByteArray &target) {
        if (target == "/p/b")
            QTimer::singleShot(50, form(), [this] { form()->close(); });
    };
    QElapsedTimer clock;
    clock.start();
    refresh([&] { doubleClickSelected(); });

    // Ended by the close, long before the time-out.
    QVERIFY2(clock.elapsed() < 2500, QByteArray::number(clock.elapsed()));
    QVERIFY(!form()->isVisible());
    QVERIFY2(m_prompts.isEmpty(), qPrintable(promptTexts().join("|")));
    QVERIFY(QFile::exists(QStringLiteral("config.ini")));
    QCOMPARE(readFile(QStringLiteral("cache/0001.tmp")), kEarlier);
    QVERIFY(!QApplication::overrideCursor());
}

void TestRefreshWindow::textFileList_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("received");
    QTest::newRow("LF line ends") << QByteArray("proxy 10.0.0.1:1 a\nproxy 10.0.0.2:2 b\n")
                                  << QByteArray("proxy 10.0.0.1:1 a\r\nproxy 10.0.0.2:2 b\r\n");
    QTest::newRow("no final break, CR only") << QByteArray("one\rtwo") << QByteArray("one\r\ntwo\r\n");
    QTest::newRow("empty file") << QByteArray() << QByteArray();
    QTest::newRow("NUL ends the text") << QByteArray("first\n\0second\n", 14) << QByteArray("first\r\n");
}

void TestRefreshWindow::textFileList()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, received);
    start(QStringLiteral("[SITE00]\r\nPAGE=2\r\nC01=0,a\r\nC02=0,b\r\n"));
    writeFile(QStringLiteral("list.txt"), file);
    m_chosenFile = QDir::current().absoluteFilePath(QStringLiteral("list.txt"));
    select(0, 1);
    const QString gridBefore = grid()->Cells(1, 1);

    TRIGGER(form(), "auth_s");

    QCOMPARE(m_prompts.size(), 2);
    QCOMPARE(m_prompts.at(0).kind, Prompts::Kind::OpenFile);
    QCOMPARE(m_prompts.at(0).text, QStringLiteral("読み込むファイルの選択"));
    QCOMPARE(m_prompts.at(0).filter, QStringLiteral("テキストファイル (*.txt)|*.TXT|すべて (*.*)|*.*"));
    QCOMPARE(m_prompts.at(1).kind, Prompts::Kind::Plain);
    QCOMPARE(m_prompts.at(1).text, QStringLiteral("ファイルのダイアログ表示"));
    QCOMPARE(readFile(QStringLiteral("cache/split-input-0002.bin")), received);
    QCOMPARE(grid()->Cells(1, 1), gridBefore);
}

void TestRefreshWindow::textFileListRefusedElsewhere()
{
    start(QStringLiteral("[SITE00]\r\nPAGE=2\r\nC01=0,a\r\nC02=0,b\r\n[SITE01]\r\nPAGE=2\r\nC01=0,a\r\nC02=0,b\r\n"));
    const QString refused = QStringLiteral("このページでは利用できません");

    list()->clearSelection();
    TRIGGER(form(), "auth_s");
    select(0, 0);
    TRIGGER(form(), "auth_s");
    select(1, 1);
    TRIGGER(form(), "auth_s");
    QCOMPARE(promptTexts(), QStringList(3, refused));

    // Cancelling the dialog shows nothing and hands nothing over.
    m_prompts.clear();
    select(0, 1);
    TRIGGER(form(), "auth_s");
    QCOMPARE(m_prompts.size(), 1);
    QCOMPARE(m_prompts.first().kind, Prompts::Kind::OpenFile);
    QVERIFY(!QFile::exists(QStringLiteral("cache/split-input-0002.bin")));

    // A file that cannot be read: the standard error, the splitter not called.
    m_prompts.clear();
    m_chosenFile = QDir::current().absoluteFilePath(QStringLiteral("gone.txt"));
    TRIGGER(form(), "auth_s");
    QCOMPARE(m_prompts.size(), 2);
    QCOMPARE(m_prompts.at(1).kind, Prompts::Kind::Error);
    QVERIFY(m_prompts.at(1).text.contains(QStringLiteral("gone.txt")));
    QVERIFY(!QFile::exists(QStringLiteral("cache/split-input-0002.bin")));

    // A pipe would keep the window waiting for a writer, a folder is no
    // list, and a file beyond a page's size is not read into memory.
    QVERIFY(::mkfifo("list.fifo", 0600) == 0);
    QFile huge(QStringLiteral("huge.txt"));
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(PageFetcher::MaxBodySize + 1));
    huge.close();
    const QList<std::pair<QString, QString>> refusedFiles{
        {QStringLiteral("list.fifo"), QStringLiteral("はファイルではないため読み込めません")},
        {QStringLiteral("cache"), QStringLiteral("はファイルではないため読み込めません")},
        {QStringLiteral("huge.txt"), QStringLiteral("は大きすぎます（64 MB を超えています）")}};
    for (const auto &[name, problem] : refusedFiles) {
        m_prompts.clear();
        m_chosenFile = QDir::current().absoluteFilePath(name);
        TRIGGER(form(), "auth_s");
        QCOMPARE(m_prompts.size(), 2);
        QCOMPARE(m_prompts.at(1).kind, Prompts::Kind::Error);
        QVERIFY2(m_prompts.at(1).text.contains(m_chosenFile + u' ' + problem), qPrintable(m_prompts.at(1).text));
        QVERIFY(!QFile::exists(QStringLiteral("cache/split-input-0002.bin")));
    }
}

QTEST_MAIN(TestRefreshWindow)
#include "tst_refreshwindow.moc"
