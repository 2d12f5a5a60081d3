// Checking every proxy of the shown list from the main window, driven by its
// menus and controls: result columns, counts, the saved results shown again,
// sorting, the working-only view, re-checking the failed ones, the fast
// exports, the counts of a list refreshed after its check, and closing the
// window while a check runs.
#include "CheckFixtures.h"

#include "components/StringGridEx.h"
#include "refresh/HttpFixture.h"
#include "shell/ListCheck.h"
#include "shell/PageListView.h"
#include "shell/ProgramBlock.h"
#include "shell/Prompts.h"
#include "shell/untMain.h"
#include "support/Drive.h"
#include "support/RefreshWait.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace CheckFixtures;

class TestCheckWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void checksTheShownList();
    void resultColumnsFitTheirWords_data();
    void resultColumnsFitTheirWords();
    void sortsAndFilters();
    void fastExports();
    void recheckFailedOnly();
    void workingOnlyFollowsTheRun();
    void shownAgainWhileChecking();
    void panelSpeaksOfTheShownPage();
    void keepsWhatAnotherProgramSaved();
    void checksOnlyTheSelectedPagesRows();
    void countsFollowTheRefreshedList();
    void closingCancels();

private:
    TForm1 *form() const { return m_block->windows().Form1; }
    TStringGridEx *grid() const { return form()->findChild<TStringGridEx *>(QStringLiteral("SG")); }
    QAction *action(const char *name) const;
    void trigger(const char *name);
    void openPage(int index = 0);
    void waitForEnd();
    // The grid column whose heading is text, or -1.
    int column(const QString &text) const;
    QString cell(const QString &heading, const QString &proxy) const;

    QString m_oldDir;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Judge> m_judge;
    ProxyProcess m_socks;
    std::unique_ptr<Socks4Server> m_socks4;
    std::unique_ptr<BadPeer> m_silent;
    quint16 m_closed = 0;
    HttpFixture m_lists;   // serves the pages' lists
    std::unique_ptr<ProgramBlock> m_block;
    QList<Prompts::Request> m_prompts;
    QString m_saveAnswer;
    QString m_socksProxy, m_socks4Proxy, m_closedProxy;
};

QAction *TestCheckWindow::action(const char *name) const
{
    return form()->findChild<QAction *>(QString::fromLatin1(name));
}

void TestCheckWindow::trigger(const char *name)
{
    QAction *a = action(name);
    QVERIFY2(a, name);
    QVERIFY2(a->isEnabled(), name);
    a->trigger();
}

void TestCheckWindow::openPage(int index)
{
    PageListView *list = form()->findChild<PageListView *>(QStringLiteral("lvItem"));
    QListWidgetItem *item = list->item(index);
    QVERIFY(item);
    QVERIFY(Drive::until(form(), &TForm1::pageShown, [&] {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }));
}

void TestCheckWindow::waitForEnd()
{
    auto *cancel = form()->findChild<QPushButton *>(QStringLiteral("btnCheckCancel"));
    QVERIFY(cancel);
    QTRY_VERIFY_WITH_TIMEOUT(!cancel->isEnabled(), 20000);
}

int TestCheckWindow::column(const QString &text) const
{
    for (int c = 0; c < grid()->ColCount(); ++c) {
        if (grid()->Cells(c, 0) == text)
            return c;
    }
    return -1;
}

QString TestCheckWindow::cell(const QString &heading, const QString &proxy) const
{
    const int c = column(heading);
    for (int r = 1; r < grid()->RowCount(); ++r) {
        if (grid()->Cells(1, r) == proxy)
            return c < 0 ? QStringLiteral("<no column>") : grid()->Cells(c, r);
    }
    return QStringLiteral("<no row>");
}

void TestCheckWindow::initTestCase()
{
    m_judge = std::make_unique<Judge>();
    QVERIFY(m_socks.startMicrosocks());
    m_socks4 = std::make_unique<Socks4Server>();
    m_silent = std::make_unique<BadPeer>(BadPeer::Silent);
    m_closed = freePort(ProxyHost);
    m_socksProxy = m_socks.address();
    m_socks4Proxy = ProxyHost.toString() + u':' + QString::number(m_socks4->port());
    m_closedProxy = ProxyHost.toString() + u':' + QString::number(m_closed);

    m_oldDir = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    QDir().mkdir(QStringLiteral("cache"));
    writeFile(QStringLiteral("sitename.ini"), "Proxies\r\n");
    QVERIFY(m_lists.start());
    writeFile(QStringLiteral("site.ini"), ("[CONFIG]\r\nSITE=1\r\n[REMAILER]\r\nSITE=9\r\n[SITE00]\r\nNAME=Proxies\r\nPAGE=2\r\n"
                                           "C01=0,list\r\nU01=" + m_lists.url(QStringLiteral("/list")) + "\r\n"
                                           "C02=0,other\r\nU02=" + m_lists.url(QStringLiteral("/other")) + "\r\n").toLatin1());
    writeFile(QStringLiteral("cache/0001.tmp"),
              ("Rank\tProxy\tType\r\n1\t" + m_closedProxy + "\tHTTP\r\n2\t" + m_socksProxy + "\tSocks5\r\n3\t"
               + m_socks4Proxy + "\tSocks4\r\n\r\n").toLatin1());
    writeFile(QStringLiteral("config.ini"),
              ("[CHECK]\r\nJUDGE=" + m_judge->url() + "\r\nCONNECT=1000\r\nTOTAL=3000\r\n").toLatin1());

    Prompts::setHook([this](const Prompts::Request &r) {
        m_prompts.append(r);
        Prompts::Reply reply;
        if (r.kind == Prompts::Kind::SaveFile)
            reply.fileName = m_saveAnswer;
        return reply;
    });
    m_block = std::make_unique<ProgramBlock>();
    QVERIFY2(m_block->start(QStringLiteral(TEST_SPLITTER)), qPrintable(m_block->error()));
    form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(form()));
}

// The last test's results go to their file in the background: written before
// this test lays out its own files, not over them.
void TestCheckWindow::init()
{
    form()->findChild<ListCheck *>(QStringLiteral("pnlCheck"))->waitForSaved();
}

void TestCheckWindow::cleanupTestCase()
{
    Prompts::setHook({});
    m_block.reset();
    QDir::setCurrent(m_oldDir);
}

void TestCheckWindow::checksTheShownList()
{
    QVERIFY(!action("miCheckAll")->isEnabled());
    openPage();
    QCOMPARE(grid()->RowCount(), 4);
    // No results yet: no extra columns.
    QCOMPARE(grid()->ColCount(), 3);
    trigger("miCheckAll");
    QVERIFY(!action("miCheckAll")->isEnabled());
    // The heading names the result columns at once.
    QCOMPARE(column(QStringLiteral("状態")), 8);
    waitForEnd();

    QCOMPARE(cell(QStringLiteral("状態"), m_closedProxy), QStringLiteral("拒否"));
    QCOMPARE(cell(QStringLiteral("状態"), m_socksProxy), QStringLiteral("稼働"));
    QCOMPARE(cell(QStringLiteral("プロトコル"), m_socksProxy), QStringLiteral("SOCKS5"));
    QCOMPARE(cell(QStringLiteral("匿名度"), m_socksProxy), QStringLiteral("匿名＋＋"));
    QCOMPARE(cell(QStringLiteral("出口アドレス"), m_socksProxy), Exit.toString());
    QCOMPARE(cell(QStringLiteral("プロトコル"), m_socks4Proxy), QStringLiteral("SOCKS4"));
    QVERIFY(!cell(QStringLiteral("応答ms"), m_socks4Proxy).isEmpty());
    auto *counts = form()->findChild<QLabel *>(QStringLiteral("lblCheckCount"));
    QVERIFY(counts);
    QCOMPARE(counts->text(), QStringLiteral("計測 3 / 3　稼働 2　失敗 1"));
    auto *status = form()->findChild<QLabel *>(QStringLiteral("SBPanel0"));
    QVERIFY(status->text().contains(QStringLiteral("計測が終わりました")));
    QVERIFY(action("miCheckAll")->isEnabled());
    QVERIFY(m_prompts.isEmpty());
    // A new run does not leave the last run's end on the status line.
    form()->findChild<ListCheck *>(QStringLiteral("pnlCheck"))->waitForSaved();
    trigger("miCheckAll");
    QCOMPARE(status->text(), QStringLiteral(" 「list」を計測しています"));
    waitForEnd();
    QVERIFY(status->text().contains(QStringLiteral("計測が終わりました")));

    // Kept beside the table, which itself is left alone.
    form()->findChild<ListCheck *>(QStringLiteral("pnlCheck"))->waitForSaved();
    const QByteArray chk = readFile(QStringLiteral("cache/0001.chk"));
    QVERIFY(chk.contains((m_socksProxy + "\tSOCKS5\tworking\t").toLatin1()));
    QVERIFY(chk.endsWith("\r\n\r\n"));
    QVERIFY(!readFile(QStringLiteral("cache/0001.tmp")).contains("SOCKS5"));

    // Shown again when the page is opened again.
    grid()->setColCount(3);
    grid()->clearCells();
    openPage();
    QCOMPARE(cell(QStringLiteral("状態"), m_socksProxy), QStringLiteral("稼働"));
}

// Whatever a result column can say shows whole on the cell's one line: the
// grid breaks a text that is wider than the cell less its margins.
void TestCheckWindow::resultColumnsFitTheirWords_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("word");
    QTest::newRow("time-out") << QStringLiteral("状態") << QStringLiteral("時間切れ");
    QTest::newRow("not a proxy") << QStringLiteral("状態") << QStringLiteral("非プロキシ");
    QTest::newRow("elite") << QStringLiteral("匿名度") << QStringLiteral("匿名＋＋");
    QTest::newRow("socks4a") << QStringLiteral("プロトコル") << QStringLiteral("SOCKS4a");
    QTest::newRow("total time") << QStringLiteral("応答ms") << QStringLiteral("599999");
    QTest::newRow("exit") << QStringLiteral("出口アドレス") << QStringLiteral("255.255.255.255");
}

void TestCheckWindow::resultColumnsFitTheirWords()
{
    QFETCH(QString, heading);
    QFETCH(QString, word);
    const int c = column(heading);
    QVERIFY(c > 0);
    // Two pixels of margin either side and the grid line.
    QVERIFY2(grid()->fontMetrics().horizontalAdvance(word) + 5 <= grid()->ColWidths(c),
             qPrintable(QStringLiteral("%1 px").arg(grid()->ColWidths(c))));
}

void TestCheckWindow::sortsAndFilters()
{
    const int total = column(QStringLiteral("応答ms"));
    QVERIFY(total > 0);
    QHeaderView *header = grid()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(total) + 5, header->height() / 2));
    // Fastest first; the unmeasured (refused) row last.
    const int a = grid()->Cells(total, 1).toInt();
    const int b = grid()->Cells(total, 2).toInt();
    QVERIFY2(a <= b, qPrintable(QStringLiteral("%1 %2").arg(a).arg(b)));
    QCOMPARE(grid()->Cells(1, 3), m_closedProxy);
    // A second click: slowest first, the unmeasured row still last.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(total) + 5, header->height() / 2));
    QCOMPARE(grid()->Cells(total, 1).toInt(), b);
    QCOMPARE(grid()->Cells(total, 2).toInt(), a);
    QCOMPARE(grid()->Cells(1, 3), m_closedProxy);

    auto *only = form()->findChild<QCheckBox *>(QStringLiteral("chWorkingOnly"));
    QVERIFY(only);
    only->click();
    QVERIFY(grid()->isRowHidden(3));
    QVERIFY(!grid()->isRowHidden(1) && !grid()->isRowHidden(2));
    only->click();
    QVERIFY(!grid()->isRowHidden(3));
}

void TestCheckWindow::fastExports()
{
    m_prompts.clear();
    m_saveAnswer = m_dir->filePath(QStringLiteral("fast.txt"));
    trigger("miListSaveFast");
    const QList<QByteArray> lines = readFile(m_saveAnswer).split('\n');
    QCOMPARE(lines.size(), 3); // two proxies and the end
    QVERIFY(!readFile(m_saveAnswer).contains(m_closedProxy.toLatin1()));

    m_saveAnswer = m_dir->filePath(QStringLiteral("fast.pac"));
    trigger("miSavePacFast");
    const QByteArray pac = readFile(m_saveAnswer);
    QVERIFY2(pac.contains(("SOCKS5 " + m_socksProxy).toLatin1()) || pac.contains(("SOCKS " + m_socksProxy).toLatin1()),
             pac.constData());
    QVERIFY(!pac.contains(m_closedProxy.toLatin1()));
}

void TestCheckWindow::recheckFailedOnly()
{
    const int judged = m_judge->requests();
    trigger("miRecheckFailed2"); // from the grid's context menu
    waitForEnd();
    auto *counts = form()->findChild<QLabel *>(QStringLiteral("lblCheckCount"));
    QCOMPARE(counts->text(), QStringLiteral("計測 1 / 1　稼働 0　失敗 1"));
    // The working ones kept their results; only the direct judge request went out.
    QCOMPARE(m_judge->requests(), judged + 1);
    QCOMPARE(cell(QStringLiteral("状態"), m_socksProxy), QStringLiteral("稼働"));
}

// With the working-only view on, the rows appear as their results arrive.
void TestCheckWindow::workingOnlyFollowsTheRun()
{
    writeFile(QStringLiteral("cache/0001.chk"), QByteArray());
    openPage();
    auto *only = form()->findChild<QCheckBox *>(QStringLiteral("chWorkingOnly"));
    only->setChecked(true);
    auto shownProxies = [this] {
        QStringList shown;
        for (int r = 1; r < grid()->RowCount(); ++r) {
            if (grid()->isRowShown(r))
                shown.append(grid()->Cells(1, r));
        }
        shown.sort();
        return shown;
    };
    // A list never checked has no working rows to pick: it is shown whole.
    QCOMPARE(shownProxies().size(), 3);
    trigger("miCheckAll");
    waitForEnd();
    QStringList working{m_socksProxy, m_socks4Proxy};
    working.sort();
    QCOMPARE(shownProxies(), working);
    // So is another page without results, while the box stays ticked for
    // the pages that have them.
    writeFile(QStringLiteral("cache/0002.tmp"), ("Rank\tProxy\tType\r\n1\t" + m_closedProxy + "\tHTTP\r\n\r\n").toLatin1());
    QFile::remove(QStringLiteral("cache/0002.chk"));
    openPage(1);
    QCOMPARE(shownProxies(), QStringList{m_closedProxy});
    QVERIFY(only->isChecked());
    openPage(0);
    QCOMPARE(shownProxies(), working);
    only->setChecked(false);
    QCOMPARE(shownProxies().size(), 3);
}

// Rows sorted while the page is checked, the page shown again (filled in its
// table's order and sorted anew): a result that comes later still reaches
// its own row.
void TestCheckWindow::shownAgainWhileChecking()
{
    const QString silent = ProxyHost.toString() + u':' + QString::number(m_silent->port());
    writeFile(QStringLiteral("cache/0001.tmp"),
              ("Rank\tProxy\tType\r\n1\t" + silent + "\tHTTP\r\n2\t" + m_closedProxy + "\tHTTP\r\n3\t" + m_socksProxy
               + "\tSocks5\r\n\r\n").toLatin1());
    writeFile(QStringLiteral("cache/0001.chk"), QByteArray());
    openPage();
    trigger("miCheckAll");
    QTRY_COMPARE_WITH_TIMEOUT(cell(QStringLiteral("状態"), m_socksProxy), QStringLiteral("稼働"), 2000);
    QCOMPARE(cell(QStringLiteral("状態"), silent), QString());
    const int total = column(QStringLiteral("応答ms"));
    QHeaderView *header = grid()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(total) + 5, header->height() / 2));
    QCOMPARE(grid()->Cells(1, 1), m_socksProxy);
    openPage();
    QCOMPARE(grid()->Cells(1, 1), m_socksProxy);
    waitForEnd();
    QCOMPARE(cell(QStringLiteral("状態"), silent), QStringLiteral("時間切れ"));
    QCOMPARE(cell(QStringLiteral("状態"), m_closedProxy), QStringLiteral("拒否"));
    QCOMPARE(cell(QStringLiteral("状態"), m_socksProxy), QStringLiteral("稼働"));
}

// One page is checked at a time: under another page the bar names the page
// being checked, its cancel button stops that check, and afterwards each
// page shows its own last results, or no bar when it has none.
void TestCheckWindow::panelSpeaksOfTheShownPage()
{
    const QString silent = ProxyHost.toString() + u':' + QString::number(m_silent->port());
    writeFile(QStringLiteral("cache/0001.tmp"),
              ("Rank\tProxy\tType\r\n1\t" + silent + "\tHTTP\r\n2\t" + m_socksProxy + "\tSocks5\r\n\r\n").toLatin1());
    writeFile(QStringLiteral("cache/0001.chk"), QByteArray());
    writeFile(QStringLiteral("cache/0002.tmp"), ("Rank\tProxy\tType\r\n1\t" + m_closedProxy + "\tHTTP\r\n\r\n").toLatin1());
    QFile::remove(QStringLiteral("cache/0002.chk"));
    auto *bar = form()->findChild<ListCheck *>(QStringLiteral("pnlCheck"));
    auto *counts = form()->findChild<QLabel *>(QStringLiteral("lblCheckCount"));
    auto *cancel = form()->findChild<QPushButton *>(QStringLiteral("btnCheckCancel"));
    auto *status = form()->findChild<QLabel *>(QStringLiteral("SBPanel0"));

    openPage(0);
    trigger("miCheckAll");
    QTRY_COMPARE_WITH_TIMEOUT(cell(QStringLiteral("状態"), m_socksProxy), QStringLiteral("稼働"), 2000);
    openPage(1);
    QCOMPARE(grid()->Cells(1, 1), m_closedProxy);
    QVERIFY(bar->isVisible());
    QCOMPARE(counts->text(), QStringLiteral("「list」を計測中　1 / 2"));
    QVERIFY(cancel->isEnabled());
    QVERIFY(!action("miCheckAll")->isEnabled());
    // Its cancel button stops the check of the page it names.
    CLICK(form(), "btnCheckCancel");
    QTRY_VERIFY(!bar->isRunning());
    QCOMPARE(status->text(), QStringLiteral(" 「list」の計測を中止しました"));
    // This page was never checked: no bar.
    QVERIFY(!bar->isVisible());

    trigger("miCheckAll");
    waitForEnd();
    QCOMPARE(counts->text(), QStringLiteral("計測 1 / 1　稼働 0　失敗 1"));
    // The other page shows the results it was left with.
    bar->waitForSaved();
    openPage(0);
    QVERIFY(bar->isVisible());
    QVERIFY(!cancel->isEnabled());
    QCOMPARE(counts->text(), QStringLiteral("計測 1 / 1　稼働 1　失敗 0"));
}

// The command line checked the page while the window's run went on: the
// window saves what its run found and leaves the other results as saved.
void TestCheckWindow::keepsWhatAnotherProgramSaved()
{
    const QString silent = ProxyHost.toString() + u':' + QString::number(m_silent->port());
    writeFile(QStringLiteral("cache/0001.tmp"),
              ("Rank\tProxy\tType\r\n1\t" + silent + "\tHTTP\r\n2\t" + m_socksProxy + "\tSocks5\r\n\r\n").toLatin1());
    writeFile(QStringLiteral("cache/0001.chk"), QByteArray());
    auto *bar = form()->findChild<ListCheck *>(QStringLiteral("pnlCheck"));
    openPage(0);
    trigger("miCheckAll");
    QTRY_COMPARE_WITH_TIMEOUT(cell(QStringLiteral("状態"), m_socksProxy), QStringLiteral("稼働"), 2000);
    CheckResult refused;
    refused.status = CheckStatus::Refused;
    CheckResultTable theirs;
    theirs.set(silent, refused);
    theirs.set(m_socksProxy, refused);
    theirs.write(CheckResultTable::fileOf(1));
    CLICK(form(), "btnCheckCancel");
    QTRY_VERIFY(!bar->isRunning());
    bar->waitForSaved();
    const CheckResultTable saved = CheckResultTable::read(CheckResultTable::fileOf(1));
    QCOMPARE(saved.size(), 2);
    QCOMPARE(saved.find(silent)->status, CheckStatus::Refused);
    QCOMPARE(saved.find(m_socksProxy)->status, CheckStatus::Working);
}

// A page never fetched, not fetched now, leaves the rows of the page before
// under its caption: they are not its own to check. Return on a selected
// page opens it, as a click does.
void TestCheckWindow::checksOnlyTheSelectedPagesRows()
{
    QFile::remove(QStringLiteral("cache/0002.tmp"));
    openPage(0);
    QVERIFY(action("miCheckAll")->isEnabled());
    const QString first = grid()->Cells(1, 1);
    PageListView *list = form()->findChild<PageListView *>(QStringLiteral("lvItem"));
    const int asked = int(m_prompts.size());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(m_prompts.value(asked).kind, Prompts::Kind::Confirmation);  // answered no
    QCOMPARE(grid()->Cells(1, 1), first);
    QVERIFY(!action("miCheckAll")->isEnabled());
    QVERIFY(!action("miRecheckFailed")->isEnabled());

    list->setFocus();
    list->setCurrentRow(0);
    QVERIFY(Drive::until(form(), &TForm1::pageShown, [&] { QTest::keyClick(list, Qt::Key_Return); }));
    QVERIFY(action("miCheckAll")->isEnabled());
}

// A list checked, then refreshed: the bar counts the rows of the list now
// shown that have a result, and is gone when none has.
void TestCheckWindow::countsFollowTheRefreshedList()
{
    const QString refused2 = ProxyHost.toString() + u':' + QString::number(freePort(ProxyHost));
    writeFile(QStringLiteral("cache/0001.tmp"), ("Rank\tProxy\tType\r\n1\t" + m_closedProxy + "\tHTTP\r\n2\t" + refused2
                                                + "\tHTTP\r\n\r\n").toLatin1());
    writeFile(QStringLiteral("cache/0001.chk"), QByteArray());
    auto *bar = form()->findChild<ListCheck *>(QStringLiteral("pnlCheck"));
    auto *counts = form()->findChild<QLabel *>(QStringLiteral("lblCheckCount"));
    openPage(0);
    trigger("miCheckAll");
    waitForEnd();
    QCOMPARE(counts->text(), QStringLiteral("計測 2 / 2　稼働 0　失敗 2"));
    bar->waitForSaved();

    // None of the new rows was checked.
    m_lists.serve("/list", "proxy 127.0.0.1:1 a\nproxy 127.0.0.1:2 b\nproxy 127.0.0.1:3 c\n");
    runRefresh(form(), [&] { TRIGGER(form(), "miUpdate"); });
    QCOMPARE(grid()->Cells(1, 1), QStringLiteral("127.0.0.1:1"));
    QVERIFY(!bar->isVisible());
    QCOMPARE(column(QStringLiteral("状態")), -1);
    // One of them was; the results of proxies no longer listed are not counted.
    m_lists.serve("/list", ("proxy 127.0.0.1:1 a\nproxy " + m_closedProxy + " b\nproxy 127.0.0.1:3 c\n").toLatin1());
    runRefresh(form(), [&] { TRIGGER(form(), "miUpdate"); });
    QVERIFY(bar->isVisible());
    QCOMPARE(counts->text(), QStringLiteral("計測 1 / 1　稼働 0　失敗 1"));
    QCOMPARE(cell(QStringLiteral("状態"), m_closedProxy), QStringLiteral("拒否"));
    QCOMPARE(cell(QStringLiteral("状態"), QStringLiteral("127.0.0.1:3")), QString());

    // Refreshed while it is checked: once the run ends the bar counts the
    // rows of the new list, not the run's.
    const QString silent = ProxyHost.toString() + u':' + QString::number(m_silent->port());
    m_lists.serve("/list", ("proxy " + silent + " a\nproxy " + m_closedProxy + " b\nproxy 127.0.0.1:3 c\n").toLatin1());
    runRefresh(form(), [&] { TRIGGER(form(), "miUpdate"); });
    trigger("miCheckAll");
    QTRY_COMPARE(cell(QStringLiteral("状態"), QStringLiteral("127.0.0.1:3")), QStringLiteral("拒否"));
    m_lists.serve("/list", ("proxy " + m_closedProxy + " b\nproxy 127.0.0.1:4 c\n").toLatin1());
    runRefresh(form(), [&] { TRIGGER(form(), "miUpdate"); });
    waitForEnd();
    QCOMPARE(counts->text(), QStringLiteral("計測 1 / 1　稼働 0　失敗 1"));
}

void TestCheckWindow::closingCancels()
{
    // A list of peers that never answer, with long deadlines.
    QByteArray table = "Rank\tProxy\tType\r\n";
    for (int i = 1; i <= 50; ++i)
        table += QByteArray::number(i) + "\t127.0.0.3:" + QByteArray::number(m_silent->port()) + "\tHTTP\r\n";
    writeFile(QStringLiteral("cache/0001.tmp"), table + "\r\n");
    writeFile(QStringLiteral("cache/0001.chk"), QByteArray());
    openPage();
    AppSettings s = form()->settings();
    QCOMPARE(grid()->RowCount(), 51);
    trigger("miCheckAll");
    QTRY_COMPARE_WITH_TIMEOUT(m_silent->openConnections(), 50, 5000);
    form()->close();
    QVERIFY(!form()->findChild<ListCheck *>(QStringLiteral("pnlCheck"))->isRunning());
    QTRY_COMPARE_WITH_TIMEOUT(m_silent->openConnections(), 0, 2000);
    QVERIFY(form()->findChild<QLabel *>(QStringLiteral("SBPanel0"))->text().contains(QStringLiteral("中止")));
}

QTEST_MAIN(TestCheckWindow)
#include "tst_checkwindow.moc"
