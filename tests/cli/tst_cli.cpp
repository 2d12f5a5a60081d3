// The command line through its real executable, with no display: every
// command against loopback servers, a page that fails, usage errors.
#include "CheckFixtures.h"
#include "common/Messages.h"
#include "common/TextCodec.h"
#include "evaluation/CheckResult.h"
#include "refresh/HttpFixture.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace CheckFixtures;

namespace {

// Runs the command-line program as a separate process and judges it by its exit code, its two
// output streams and the files it leaves behind. This process also hosts the loopback web page,
// judge and SOCKS4 proxy that the program talks to, so its event loop has to keep turning while
// the program runs. A fresh data directory is written before every test and every data row, and
// the tests alter it where they need another starting point. The exit codes expected throughout
// are 0 for a finished run, 1 for a run that failed or was stopped, and 2 for a command line that
// cannot be used.
struct Run {
    // Stays -1 when the program could not be started, ran out of time or crashed. No test expects
    // -1, so such a run fails at the first comparison of the exit code.
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// A table as an earlier refresh would have left it. Its address is not among those served at
// /list, so comparing the whole file shows whether a run replaced it.
const QByteArray kEarlier = "Rank\tHost\tType\r\n1\t192.0.2.1:80\tHTTP\r\n\r\n";

}

class TestCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void usageErrors_data();
    void usageErrors();
    void helpAndVersion();
    void updatePages_data();
    void updatePages();
    void updateAllKeepsTheFailedPagesTable();
    void stoppedBySignal_data();
    void stoppedBySignal();
    void settingNotANumber();
    void progressBarOnATerminal_data();
    void progressBarOnATerminal();
    void show();
    void checkSavesResults();
    void checkWithoutJudge();
    void exportToFileAndStandardOutput();
    void nothingToExport_data();
    void nothingToExport();
    void missingDataDirectory_data();
    void missingDataDirectory();
    void pageCountNotUsable_data();
    void pageCountNotUsable();
    void desktopProxy();

private:
    // Runs velvaro-cli with --data in the test's data directory, from the
    // folder cwd, while this process keeps serving its loopback servers.
    Run cli(const QStringList &args, const QString &cwd = QString());
    // A path inside the current test's data directory. It holds only until the next init(), which
    // deletes that directory.
    QString data(const QString &name) const { return m_data->filePath(name); }

    // One server for the whole run. Its targets list the requests received, and tests look there
    // to learn that the program really asked for a page.
    HttpFixture m_http;
    std::unique_ptr<Judge> m_judge;
    std::unique_ptr<Socks4Server> m_socks4;
    // A loopback port with no listener, so connections to it are refused at once. It plays the
    // failing page, the dead proxy and the judge that cannot be reached.
    quint16 m_closed = 0;
    // Held by pointer so that init() can swap in a new directory; the old one is removed from disk
    // when the pointer is replaced.
    std::unique_ptr<QTemporaryDir> m_data;
    // Shared by all tests, unlike the data directory. Desktop settings written by one command are
    // still there for the next one to read, and it is the working directory where a test names
    // none.
    QTemporaryDir m_config;
    QProcessEnvironment m_env;
};

void TestCli::initTestCase()
{
    QVERIFY(m_http.start());
    m_http.serve("/list", "203.0.113.20:8080\r\n198.51.100.21:3128\r\n");
    // Takes the request and never answers, which keeps a command waiting on the network for as
    // long as a test needs.
    m_http.serve("/silent", HttpFixture::special(HttpFixture::Mode::Silent, {}));
    m_judge = std::make_unique<Judge>();
    m_socks4 = std::make_unique<Socks4Server>();
    m_closed = freePort(User);
    QVERIFY(m_config.isValid());
    // No display of any kind, the desktop's proxy settings in a folder of
    // the test's own.
    m_env = QProcessEnvironment::systemEnvironment();
    // With these gone the program can find neither an X nor a Wayland display nor a desktop to
    // ask, even when the tests are started from a desktop session.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CURRENT_DESKTOP"})
        m_env.remove(QString::fromLatin1(name));
    // The messages are Japanese and the tests decode them as UTF-8, so the locale must not depend
    // on the machine.
    m_env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // The keyfile backend stores settings in a plain file below XDG_CONFIG_HOME, which the next
    // line points at the test's own folder. Without the pair, desktopProxy() would change the
    // proxy of whoever runs the tests.
    m_env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
    m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
    m_env.insert(QStringLiteral("XDG_DATA_HOME"), m_config.filePath(QStringLiteral("share")));
}

// Source A: two pages, the second on a closed port. Source B: the list to
// check. Source C: remailers.
void TestCli::init()
{
    // Qt Test calls init() before each data row as well as each test, so no row sees files left by
    // the one before.
    m_data = std::make_unique<QTemporaryDir>();
    QVERIFY(m_data->isValid());
    QVERIFY(QDir(m_data->path()).mkdir(QStringLiteral("cache")));
    // These are the names the command line takes. The third differs from NAME=Remailers in
    // site.ini, and show() asks for it as Source/C, a name with the separator inside.
    writeFile(data(QStringLiteral("sitename.ini")), "Source A\r\nSource B\r\nSource/C\r\n");
    // A page's number is its source's index times 100 plus its place in the source: the second
    // page of SITE00 is 2, cached as 0002.tmp, and the first page of SITE01 is 1 × 100 + 1 = 101,
    // cached as 0101.tmp.
    writeFile(data(QStringLiteral("site.ini")),
              "[CONFIG]\r\nSITE=2\r\n[REMAILER]\r\nSITE=2\r\n"
              "[SITE00]\r\nNAME=Source A\r\nPAGE=2\r\nC01=0,page one\r\nU01=" + m_http.url(QStringLiteral("/list")).toLatin1()
                  + "\r\nC02=0,page two\r\nU02=http://127.0.0.1:" + QByteArray::number(m_closed) + "/b\r\n"
              "[SITE01]\r\nNAME=Source B\r\nPAGE=1\r\nC01=0,proxies\r\nU01=" + m_http.url(QStringLiteral("/list")).toLatin1()
                  + "\r\n[SITE02]\r\nNAME=Remailers\r\nPAGE=1\r\nC01=0,remailers/all\r\nU01=http://127.0.0.1:9/r\r\n");
    // Short limits, in milliseconds, keep a check against a dead proxy brief. The judge's address
    // is only known once its server runs, so the file is put together here.
    writeFile(data(QStringLiteral("config.ini")),
              ("[SITE]\r\nTIMEOUT=5000\r\n[CHECK]\r\nJUDGE=" + m_judge->url() + "\r\nCONNECT=1000\r\nTOTAL=3000\r\n").toLatin1());
    // Three rows with three fates: a live SOCKS4 proxy, a port that refuses, and a row with no
    // host. The last one is not checked, so the tests count two results for this page, one of them
    // working.
    writeFile(data(QStringLiteral("cache/0101.tmp")),
              "Rank\tHost\tType\r\n"
              "1\t" + ProxyHost.toString().toLatin1() + ':' + QByteArray::number(m_socks4->port()) + "\tSocks4\r\n"
              "2\t127.0.0.1:" + QByteArray::number(m_closed) + "\tHTTP\r\n"
              "3\t\tHTTP\r\n\r\n");
    writeFile(data(QStringLiteral("cache/0201.tmp")), "Rank\tHost\r\n1\tremailer@example.invalid\r\n\r\n");
}

Run TestCli::cli(const QStringList &args, const QString &cwd)
{
    QProcess p;
    p.setProcessEnvironment(m_env);
    p.setWorkingDirectory(cwd.isEmpty() ? m_config.path() : cwd);
    // Made before the start, so the spy is already connected whenever the process ends.
    QSignalSpy finished(&p, &QProcess::finished);
    // The common --data comes first and the test's arguments follow, which lets a test name
    // another directory with a second --data.
    p.start(QStringLiteral(VELVARO_CLI), QStringList{QStringLiteral("--data"), m_data->path()} + args);
    // The spy's wait runs the event loop, so the loopback servers can answer meanwhile.
    // QProcess::waitForFinished() would block this thread, and the program would wait for replies
    // that never come. On failure the default Run is returned, and the QProcess destructor kills a
    // program that still runs.
    if (!p.waitForStarted(10000) || !finished.wait(60000))
        return {};
    // After a crash exitCode() means nothing, so -1 stands in for it and a crash cannot pass for
    // an expected failure.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}

void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    QTest::newRow("no command") << QStringList{} << "コマンドを指定してください。";
    QTest::newRow("unknown command") << QStringList{"fetch"} << "不明なコマンドです: fetch";
    QTest::newRow("option of another command") << QStringList{"show", "0001", "--all"} << "不明なオプションです: --all";
    QTest::newRow("update what") << QStringList{"update"} << "--all か、取得するページを指定してください。";
    QTest::newRow("all and pages") << QStringList{"update", "--all", "1"} << "--all か、取得するページを指定してください。";
    QTest::newRow("two pages to show") << QStringList{"show", "1", "2"} << "ページを一つ指定してください。";
    QTest::newRow("export what") << QStringList{"export", "csv", "1"} << "pac か list と、ページを一つ指定してください。";
    QTest::newRow("option without value") << QStringList{"export", "list", "1", "-o"} << "-o に値を指定してください。";
    QTest::newRow("empty output name") << QStringList{"export", "list", "1", "-o", ""} << "-o に値を指定してください。";
    QTest::newRow("concurrency not a number") << QStringList{"check", "101", "--concurrency", "many"}
                                              << "'many' は整数ではありません";
    QTest::newRow("concurrency too high") << QStringList{"check", "101", "--concurrency=5000"}
                                          << "5000 は 1 から 4096 までの数で指定してください。";
    QTest::newRow("proxy what") << QStringList{"proxy", "set"} << "proxy set HOST:PORT [--socks] か proxy unset を指定してください。";
    // --socks belongs to proxy set alone: with unset it brings up the usage line for proxy, while
    // with a command such as show, in a later row, it is an unknown option.
    QTest::newRow("unset a SOCKS proxy") << QStringList{"proxy", "unset", "--socks"}
                                         << "proxy set HOST:PORT [--socks] か proxy unset を指定してください。";
    QTest::newRow("SOCKS for another command") << QStringList{"show", "101", "--socks"} << "不明なオプションです: --socks";
    QTest::newRow("proxy without port") << QStringList{"proxy", "set", "foo"} << "foo: ホスト:ポート の形で指定してください。";
    QTest::newRow("proxy port too high") << QStringList{"proxy", "set", "1.2.3.4:99999"}
                                         << "1.2.3.4:99999: ポートは 1 から 65535 までの数で指定してください。";
    QTest::newRow("proxy port zero") << QStringList{"proxy", "set", "1.2.3.4:0"}
                                     << "1.2.3.4:0: ポートは 1 から 65535 までの数で指定してください。";
    QTest::newRow("proxy host with a blank") << QStringList{"proxy", "set", "a b:80"} << "a b:80: ホスト名に空白は使えません。";
    QTest::newRow("proxy IPv6 without brackets") << QStringList{"proxy", "set", "a:b:c:80"}
                                                 << "a:b:c:80: IPv6 アドレスは [ ] で囲んでください。";
    // Only a scheme that names a supported kind is taken off. The https address is therefore
    // reported whole, whereas the http address in the next row appears without its scheme.
    QTest::newRow("proxy URL of another scheme") << QStringList{"proxy", "set", "https://1.2.3.4:443"}
                                                 << "https://1.2.3.4:443: ホスト:ポート の形で指定してください。";
    // Once the scheme is gone, what follows the last colon is 80/x. That is not a number, so the
    // complaint is about the port and not about the form.
    QTest::newRow("proxy URL with a path") << QStringList{"proxy", "set", "http://1.2.3.4:80/x"}
                                           << "1.2.3.4:80/x: ポートは 1 から 65535 までの数で指定してください。";
    QTest::newRow("proxy with user details") << QStringList{"proxy", "set", "me@1.2.3.4:80"}
                                             << "me@1.2.3.4:80: ホスト:ポート の形で指定してください。";
    QTest::newRow("HTTP URL as SOCKS") << QStringList{"proxy", "set", "--socks", "http://1.2.3.4:80"}
                                       << "proxy set HOST:PORT [--socks] か proxy unset を指定してください。";
    QTest::newRow("judge not http") << QStringList{"check", "101", "--judge", "ftp://x/"}
                                    << "判定ページのアドレスが http:// で始まる URL ではありません: ftp://x/\n";
    // Page 3 would be the third page of Source A, which has two. A well-formed number is not
    // enough; the catalogue must hold the page.
    QTest::newRow("page not in the catalogue") << QStringList{"show", "3"} << "ページ 3 はカタログにありません。";
    QTest::newRow("source not in the catalogue") << QStringList{"show", "Source Z/page one"}
                                                 << "ページ Source Z/page one はカタログにありません。";
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = cli(args);
    QCOMPARE(r.exitCode, 2);
    // Looks for the message anywhere in the text, since more may be printed around it. Standard
    // output must stay empty, so that a script reading it never takes an error for data.
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

void TestCli::helpAndVersion()
{
    Run r = cli({QStringLiteral("--help")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(QString::fromUtf8(r.out).startsWith(QStringLiteral("使い方: velvaro-cli")));
    r = cli({QStringLiteral("--version")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("Velvaro Ver " VELVARO_VERSION "\n"));
}

void TestCli::updatePages_data()
{
    QTest::addColumn<QString>("page");
    // Both rows name the same page, so both must fill 0001.tmp. The leading zeros are optional:
    // other tests ask for this page as 1.
    QTest::newRow("by number") << "0001";
    QTest::newRow("by source and caption") << "Source A/page one";
}

void TestCli::updatePages()
{
    QFETCH(QString, page);
    const Run r = cli({QStringLiteral("update"), page});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QString());   // quiet when all goes well and nobody watches
    // The file did not exist before the run, as init() writes only 0101.tmp and 0201.tmp. Its
    // contents can only come from this refresh.
    const QByteArray table = readFile(data(QStringLiteral("cache/0001.tmp")));
    QVERIFY2(table.contains("203.0.113.20:8080") && table.contains("198.51.100.21:3128"), table.constData());
    QVERIFY(m_http.targets.contains("/list"));
}

void TestCli::updateAllKeepsTheFailedPagesTable()
{
    // Page 2 points at the closed port and is sure to fail. An earlier table is put there first,
    // so that there is something to lose.
    writeFile(data(QStringLiteral("cache/0002.tmp")), kEarlier);
    const Run r = cli({QStringLiteral("update"), QStringLiteral("--all")});
    QCOMPARE(r.exitCode, 1);
    // The window's headline and a line for the page, with its address.
    const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), QStringLiteral("いずれかの情報取得に失敗しました。"));
    QVERIFY2(lines.value(1).startsWith(QStringLiteral("0002 Source A「page two」 <http://127.0.0.1:%1/b>: ").arg(m_closed)),
             qPrintable(r.err));
    // A headline and one failed page. The remailer page has an address as well, yet no line is
    // expected for it.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(readFile(data(QStringLiteral("cache/0002.tmp"))), kEarlier);
    QVERIFY(readFile(data(QStringLiteral("cache/0001.tmp"))).contains("203.0.113.20:8080"));
    // init() had put the proxies to check into this table; finding the served address shows that
    // the pages after the failed one were still fetched.
    QVERIFY(readFile(data(QStringLiteral("cache/0101.tmp"))).contains("203.0.113.20:8080"));
    // The tables 0001, 0002, 0101 and 0201 and nothing else: the failed download must not leave a
    // partial file behind.
    QCOMPARE(QDir(data(QStringLiteral("cache"))).entryList(QDir::Files).size(), 4);
}

// Stopped by a signal while it waits on the network, as Ctrl+C, cron's time
// limit or a closed terminal would: the earlier table stays, and nothing of
// the run is left behind.
void TestCli::stoppedBySignal_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("underNohup");   // SIGHUP ignored from the start: the command goes on
    // Three signals for two commands make six rows; the one under nohup is the seventh.
    for (const auto &[name, number] : {std::pair{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}}) {
        QTest::addRow("update, %s", name) << "update" << number << "取得を中止しました" << false;
        QTest::addRow("check, %s", name) << "check" << number << "計測を中止しました" << false;
    }
    QTest::addRow("update under nohup, SIGHUP") << "update" << int(SIGHUP) << "取得を中止しました" << true;
}

void TestCli::stoppedBySignal()
{
    QFETCH(QString, command);
    QFETCH(int, signal);
    QFETCH(QString, message);
    QFETCH(bool, underNohup);
    // Page 1 now lies on the silent address, so an update hangs until it is stopped. Source B
    // keeps its page without an address, because check needs only the cached table.
    writeFile(data(QStringLiteral("site.ini")), "[SITE00]\r\nNAME=Source A\r\nPAGE=1\r\nC01=0,page one\r\nU01="
                                                    + m_http.url(QStringLiteral("/silent")).toLatin1()
                                                    + "\r\n[SITE01]\r\nNAME=Source B\r\nPAGE=1\r\nC01=0,proxies\r\n");
    writeFile(data(QStringLiteral("cache/0001.tmp")), kEarlier);
    // Taken before the run and compared after it: a stopped check must not touch the table it
    // reads, and neither may an update of another page.
    const QByteArray checked = readFile(data(QStringLiteral("cache/0101.tmp")));
    // Requests of earlier rows have to go before the program starts. A /silent left over from one
    // of them would end the wait below too early, and the signal could arrive before the program
    // is ready for it.
    m_http.clear();
    const QStringList args = command == u"update"
        ? QStringList{QStringLiteral("update"), QStringLiteral("1")}
        : QStringList{QStringLiteral("check"), QStringLiteral("101"), QStringLiteral("--judge"), m_http.url(QStringLiteral("/silent"))};
    // Started by hand and not through cli(), which returns only after the program has ended; here
    // the signal must reach it while it runs.
    QProcess p;
    p.setProcessEnvironment(m_env);
    QSignalSpy finished(&p, &QProcess::finished);
    const QStringList cliArgs = QStringList{QStringLiteral("--data"), m_data->path()} + args;
    // nohup sets SIGHUP to ignored and then becomes the command by exec, so processId() is the
    // program's own and the signal goes straight to it. It prints no notice of its own, as none of
    // its streams is a terminal here.
    if (underNohup)
        p.start(QStringLiteral("nohup"), QStringList{QStringLiteral(VELVARO_CLI)} + cliArgs);
    else
        p.start(QStringLiteral(VELVARO_CLI), cliArgs);
    // The page or the judge asked for (the judge with a query of its own).
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(m_http.targets.cbegin(), m_http.targets.cend(),
                                         [](const QByteArray &t) { return t.startsWith("/silent"); }),
                             10000);
    // By now the program is known to be waiting for an answer that will not come, so only the
    // signal can end it.
    QCOMPARE(::kill(pid_t(p.processId()), signal), 0);
    // An ignored SIGHUP must leave the program running, and half a second without an exit is taken
    // as proof. SIGTERM then ends it, with the same message as in the other rows.
    if (underNohup) {
        QVERIFY(!finished.wait(500));
        QCOMPARE(::kill(pid_t(p.processId()), SIGTERM), 0);
    }
    QVERIFY(finished.wait(10000));
    // A process killed by a signal is reported as CrashExit. NormalExit with code 1 shows that the
    // program caught the signal and shut itself down.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), message + u'\n');
    QCOMPARE(readFile(data(QStringLiteral("cache/0001.tmp"))), kEarlier);
    QCOMPARE(readFile(data(QStringLiteral("cache/0101.tmp"))), checked);
    // No lock or temporary file; a stopped check may keep what it found.
    QStringList files = QDir(data(QStringLiteral("cache"))).entryList(QDir::Files);
    files.removeOne(QStringLiteral("0101.chk"));
    QCOMPARE(files, (QStringList{QStringLiteral("0001.tmp"), QStringLiteral("0101.tmp"), QStringLiteral("0201.tmp")}));
}

// As at the window's start: told, naming the file, and the run goes on.
void TestCli::settingNotANumber()
{
    // Replaces the whole file, so the timeouts and the judge from init() are gone too; an update
    // of one page needs neither.
    writeFile(data(QStringLiteral("config.ini")), "[VIEW]\r\nTHEME=dark\r\n");
    const Run r = cli({QStringLiteral("update"), QStringLiteral("1")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, data(QStringLiteral("config.ini")) + QStringLiteral(": 'dark' は整数ではありません\n"));
    QVERIFY(readFile(data(QStringLiteral("cache/0001.tmp"))).contains("203.0.113.20:8080"));
}

void TestCli::progressBarOnATerminal_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("lastBar");
    QTest::addColumn<QString>("note");
    // The totals count work and not arguments alone: two pages are named here, while the check
    // below gives 2/2 for one page because two of its three rows have a host. Its empty --judge=
    // lets the handshake decide, so no judge is asked.
    QTest::newRow("update of pages") << "update 1 101" << QByteArray("] 2/2 ") << "";
    QTest::newRow("check") << "check 101 --judge=" << QByteArray("] 2/2 ") << "計測が終わりました（稼働 1 件）";
}

// Standard error on a terminal (script(1) gives the command one; standard
// output goes elsewhere): a bar redrawn in place, wiped at the end, before
// the closing message where there is one. Without a terminal the same runs write nothing there (the tests
// above).
void TestCli::progressBarOnATerminal()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, lastBar);
    QFETCH(QString, note);
    const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
    if (script.isEmpty())
        QSKIP("script(1) from util-linux gives the command a terminal");
    QProcess p;
    p.setProcessEnvironment(m_env);
    p.setWorkingDirectory(m_config.path());
    QSignalSpy finished(&p, &QProcess::finished);
    // With -e script passes on the command's exit code, -q drops its own start and end lines, and
    // the typescript goes to /dev/null. What the terminal received arrives on script's standard
    // output; the program's own is discarded inside the quoted command, so only its standard error
    // is left.
    p.start(script, {QStringLiteral("-qec"),
                     QStringLiteral("'%1' --data '%2' %3 >/dev/null").arg(QStringLiteral(VELVARO_CLI), m_data->path(), command),
                     QStringLiteral("/dev/null")});
    QVERIFY(finished.wait(60000));
    QCOMPARE(p.exitCode(), 0);
    const QByteArray terminal = p.readAllStandardOutput();
    // A full bar is 30 marks wide. For two of two the terminal gets a carriage return, "[", 30
    // times "#" and then "] 2/2 ".
    const QByteArray full = "\r[" + QByteArray(30, '#') + lastBar;
    QVERIFY2(terminal.startsWith("\r[") && terminal.contains(full), terminal.constData());
    // The terminal turns each newline into a carriage return and a newline, hence the ending
    // unlike that in the other tests.
    const QByteArray end = note.isEmpty() ? QByteArray() : note.toUtf8() + "\r\n";
    // The carriage return goes back to the line's start and ESC[K erases to its end. Nothing but
    // the note may follow, or remains of the bar would stay on the screen.
    QVERIFY2(terminal.endsWith("\r\x1b[K" + end), terminal.constData());
}

void TestCli::show()
{
    // Tables are stored in code page 932 with CRLF and a padded rank. The output must be UTF-8
    // with plain newlines, and " 7" must come out as 7.
    writeFile(data(QStringLiteral("cache/0001.tmp")),
              cp932::encode(QStringLiteral("Rank\tHost\t匿名\r\n 7\t192.0.2.7:8080\t不明\r\n\r\n")));
    Run r = cli({QStringLiteral("show"), QStringLiteral("1")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("Rank\tHost\t匿名\n7\t192.0.2.7:8080\t不明\n"));

    r = cli({QStringLiteral("show"), QStringLiteral("Source A/page one"), QStringLiteral("--json")});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(o.value(QStringLiteral("page")).toInt(), 1);
    QCOMPARE(o.value(QStringLiteral("source")).toString(), QStringLiteral("Source A"));
    QCOMPARE(o.value(QStringLiteral("caption")).toString(), QStringLiteral("page one"));
    QCOMPARE(o.value(QStringLiteral("headings")).toArray().at(2).toString(), QStringLiteral("匿名"));
    const QJsonArray row = o.value(QStringLiteral("rows")).toArray().at(0).toArray();
    // toInt() gives 0 for a JSON string, so this also requires the rank to be written as a number.
    QCOMPARE(row.at(0).toInt(), 7);
    QCOMPARE(row.at(1).toString(), QStringLiteral("192.0.2.7:8080"));

    // A page whose source's name holds the separator.
    r = cli({QStringLiteral("show"), QStringLiteral("Source/C/remailers/all")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("Rank\tHost\n1\tremailer@example.invalid\n"));
    // No table yet.
    r = cli({QStringLiteral("show"), QStringLiteral("2")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, data(QStringLiteral("cache/0002.tmp")) + QStringLiteral(": キャッシュが無いため一覧を表示できませんでした。\n"));
}

void TestCli::checkSavesResults()
{
    const QString socks = ProxyHost.toString() + u':' + QString::number(m_socks4->port());
    const QString closed = QStringLiteral("127.0.0.1:%1").arg(m_closed);
    Run r = cli({QStringLiteral("check"), QStringLiteral("101")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QString());
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    // The heading and two proxies; the row without a host yields no line.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("Host\tプロトコル\t接続ms\t応答ms\t匿名度\t出口アドレス\t状態"));
    const QStringList working = lines.at(1).split(u'\t');
    QCOMPARE(working.value(0), socks);
    QCOMPARE(working.value(1), QStringLiteral("SOCKS4"));
    QCOMPARE(working.value(5), Exit.toString());
    QCOMPARE(working.value(6), QStringLiteral("稼働"));
    QVERIFY(lines.at(2).startsWith(closed + u'\t'));
    QVERIFY(lines.at(2).endsWith(QStringLiteral("\t拒否")));
    // Kept as the window keeps them: the export of working proxies reads them.
    QVERIFY(QFile::exists(data(QStringLiteral("cache/0101.chk"))));
    // Depends on the check above, which wrote 0101.chk. Of the table's hosts only the one that
    // worked may appear, with CRLF as in other exported lists.
    r = cli({QStringLiteral("export"), QStringLiteral("list"), QStringLiteral("101"), QStringLiteral("--working")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, socks.toLatin1() + "\r\n");

    r = cli({QStringLiteral("check"), QStringLiteral("Source B/proxies"), QStringLiteral("--json"),
             QStringLiteral("--concurrency"), QStringLiteral("1"), QStringLiteral("--timeout"), QStringLiteral("2000")});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(o.value(QStringLiteral("working")).toInt(), 1);
    const QJsonArray results = o.value(QStringLiteral("results")).toArray();
    QCOMPARE(results.size(), 2);
    // Results stand in the table's order, the live proxy first and the refused one second.
    QCOMPARE(results.at(0).toObject().value(QStringLiteral("status")).toString(), statusToken(CheckStatus::Working));
    QCOMPARE(results.at(1).toObject().value(QStringLiteral("status")).toString(), statusToken(CheckStatus::Refused));

    // Remailers are no proxies, as in the window.
    r = cli({QStringLiteral("check"), QStringLiteral("201")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral("ページ 201: このページでは利用できません\n"));
}

void TestCli::checkWithoutJudge()
{
    // A judge that cannot be reached ends the run; nothing is saved.
    const QString judge = QStringLiteral("http://127.0.0.1:%1/judge").arg(m_closed);
    Run r = cli({QStringLiteral("check"), QStringLiteral("101"), QStringLiteral("--judge"), judge});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, judge + QStringLiteral(": 判定ページに接続できませんでした\n"));
    // Has to be looked at before the last run of this test, which ends well.
    QVERIFY(!QFile::exists(data(QStringLiteral("cache/0101.chk"))));
    // A page that answers but does not echo the request is no judge.
    const QString list = m_http.url(QStringLiteral("/list"));
    // The proxy list is a page that loads without trouble, so this separates a wrong answer from
    // no answer at all.
    r = cli({QStringLiteral("check"), QStringLiteral("101"), QStringLiteral("--judge"), list});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, list + u':' + Messages::judgeNotAJudge + u'\n');
    // No judge: the handshake decides.
    r = cli({QStringLiteral("check"), QStringLiteral("101"), QStringLiteral("--judge="), QStringLiteral("--json")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(r.out).object().value(QStringLiteral("working")).toInt(), 1);
}

void TestCli::exportToFileAndStandardOutput()
{
    const Run toOut = cli({QStringLiteral("export"), QStringLiteral("pac"), QStringLiteral("101")});
    QCOMPARE(toOut.exitCode, 0);
    QVERIFY(toOut.out.startsWith("function FindProxyForURL(url,host){"));
    QVERIFY(toOut.out.endsWith(";}\r\n"));
    // A relative file name is where the command was given, not in the data
    // directory.
    QTemporaryDir here;
    const Run toFile = cli({QStringLiteral("export"), QStringLiteral("pac"), QStringLiteral("101"), QStringLiteral("-o"),
                            QStringLiteral("out.pac")},
                           here.path());
    QCOMPARE(toFile.exitCode, 0);
    // The file must match standard output byte for byte, CRLF included.
    QCOMPARE(readFile(here.filePath(QStringLiteral("out.pac"))), toOut.out);
    // "-" is standard output, as for other tools.
    const Run dash = cli({QStringLiteral("export"), QStringLiteral("pac"), QStringLiteral("101"), QStringLiteral("-o"),
                          QStringLiteral("-")},
                         here.path());
    QCOMPARE(dash.exitCode, 0);
    QCOMPARE(dash.out, toOut.out);
    // Read after the run with "-", so a file of that name would show up here.
    QCOMPARE(QDir(here.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.pac")});
}

void TestCli::nothingToExport_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // init() writes no 0101.chk, so no proxy is known to work although the table itself has hosts.
    QTest::newRow("no working proxies known") << QStringList{"export", "pac", "101", "--working"} << "ページ 101: 出力する情報がありません。";
    QTest::newRow("empty list") << QStringList{"export", "list", "2"} << "ページ 2: 出力する情報がありません。";
    QTest::newRow("PAC of remailers") << QStringList{"export", "pac", "201"} << "ページ 201: このページでは利用できません";
}

void TestCli::nothingToExport()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // A table with one row and no host. It is there for the "empty list" row: the file exists, yet
    // nothing in it can be exported.
    writeFile(data(QStringLiteral("cache/0002.tmp")), "Rank\tHost\r\n1\t\r\n\r\n");
    const Run r = cli(args);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, message + u'\n');
    QVERIFY(r.out.isEmpty());
}

// A data directory named that is not there: the commands that read tables
// say so and make nothing; a refresh starts a new one with the catalogue.
void TestCli::missingDataDirectory_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("made");
    QTest::newRow("show") << QStringList{"show", "1"} << 1 << false;
    QTest::newRow("show --json") << QStringList{"show", "1", "--json"} << 1 << false;
    QTest::newRow("export") << QStringList{"export", "list", "101", "-o", "out.txt"} << 1 << false;
    QTest::newRow("check") << QStringList{"check", "101"} << 1 << false;
    // A page the new catalogue lacks: no download, the usage error.
    QTest::newRow("update") << QStringList{"update", "9999"} << 2 << true;
}

void TestCli::missingDataDirectory()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(bool, made);
    QTemporaryDir here;
    // Two levels deep, so that creating merely the parent folder would be noticed as well.
    const QString missing = here.filePath(QStringLiteral("new/data"));
    // The second --data overrides the one cli() puts in front. The working directory is the same
    // empty folder, where out.txt would appear if export opened its output too early.
    const Run r = cli(QStringList{QStringLiteral("--data"), missing} + args, here.path());
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(QFileInfo::exists(missing + QStringLiteral("/sitename.ini")), made);
    if (made)
        return;
    QCOMPARE(r.err, QStringLiteral("データディレクトリ %1 がありません。新しいデータディレクトリは update で一覧を取得すると作られます。\n")
                        .arg(missing));
    // Nothing at all may have been made: no "new" folder and no output file.
    QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// A source's page count that cannot be used is told with the source and the
// key, as in the window.
void TestCli::pageCountNotUsable_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number") << QByteArray("abc") << "取得先「Source B」（SITE01）のページ数 PAGE=abc は整数ではありません。";
    // The limit fits the numbering: page 150 of source 1 would be 100 + 150 = 250, a number that
    // belongs to source 2.
    QTest::newRow("too many") << QByteArray("150")
                              << "取得先「Source B」（SITE01）のページ数 PAGE=150 は多すぎます。ページは 1 つの取得先に 99 まで登録できます。";
}

void TestCli::pageCountNotUsable()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, message);
    QByteArray site = readFile(data(QStringLiteral("site.ini")));
    // The text sought must match what init() writes byte for byte. If the two drift apart nothing
    // is replaced, the page count stays valid and the run ends with 0.
    site.replace("NAME=Source B\r\nPAGE=1\r\n", "NAME=Source B\r\nPAGE=" + page + "\r\n");
    writeFile(data(QStringLiteral("site.ini")), site);
    const Run r = cli({QStringLiteral("show"), QStringLiteral("Source B/proxies")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, message + u'\n');
    QVERIFY(r.out.isEmpty());
}

void TestCli::desktopProxy()
{
    // Asks the gsettings tool in the same environment, so it reads the store the program wrote to.
    // It prints strings in single quotes and numbers bare, as the expected values show.
    auto gsettings = [this](const QByteArray &schema, const char *key) {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(QStringLiteral("gsettings"), {QStringLiteral("get"), QString::fromLatin1(schema), QString::fromLatin1(key)});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    // The blanks around the address are dropped, while a blank inside the host is refused, as
    // usageErrors() shows.
    Run r = cli({QStringLiteral("proxy"), QStringLiteral("set"), QStringLiteral(" 192.0.2.7:3128 ")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(gsettings("org.gnome.system.proxy", "mode"), QStringLiteral("'manual'"));
    QCOMPARE(gsettings("org.gnome.system.proxy.http", "host"), QStringLiteral("'192.0.2.7'"));
    QCOMPARE(gsettings("org.gnome.system.proxy.http", "port"), QStringLiteral("3128"));
    // No port: nothing changes, and the message names the address and what it lacks.
    r = cli({QStringLiteral("proxy"), QStringLiteral("set"), QStringLiteral("192.0.2.8")});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith(QStringLiteral("192.0.2.8: ホスト:ポート の形で指定してください。\n")), qPrintable(r.err));
    // The host from the first command is still there; the address has to be checked before any
    // setting is written.
    QCOMPARE(gsettings("org.gnome.system.proxy.http", "host"), QStringLiteral("'192.0.2.7'"));
    // Each kind goes where the desktop keeps it and clears the other kind; a
    // proxy URL says the kind, and its scheme and closing slash are no part
    // of the host.
    struct Setting {
        QStringList args;
        QByteArray kind, host, port, cleared;
    };
    // The rows build on each other in one store: a kind set by one row is what the next row of the
    // other kind has to clear. The last row sets SOCKS, which the check after unset relies on.
    const QList<Setting> settings{
        {{"--socks", "192.0.2.9:1080"}, "socks", "'192.0.2.9'", "1080", "http"},
        {{"SOCKS5://[2001:db8::7]:1081/"}, "socks", "'2001:db8::7'", "1081", "http"},
        {{"http://192.0.2.7:3128"}, "http", "'192.0.2.7'", "3128", "socks"},
        {{"192.0.2.9:1080", "--socks"}, "socks", "'192.0.2.9'", "1080", "http"},
    };
    for (const Setting &s : settings) {
        r = cli(QStringList{QStringLiteral("proxy"), QStringLiteral("set")} + s.args);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(gsettings("org.gnome.system.proxy." + s.kind, "host"), QString::fromLatin1(s.host));
        QCOMPARE(gsettings("org.gnome.system.proxy." + s.kind, "port"), QString::fromLatin1(s.port));
        QCOMPARE(gsettings("org.gnome.system.proxy." + s.cleared, "host"), QStringLiteral("''"));
    }
    r = cli({QStringLiteral("proxy"), QStringLiteral("unset")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(gsettings("org.gnome.system.proxy", "mode"), QStringLiteral("'none'"));
    // Unset only switches the mode to none. The address from the last row stays stored, so the
    // desktop can offer it again.
    QCOMPARE(gsettings("org.gnome.system.proxy.socks", "host"), QStringLiteral("'192.0.2.9'"));
}

// Builds a QCoreApplication, which gives the event loop the loopback servers need without asking
// for a display.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
