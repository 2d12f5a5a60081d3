// The real program killed while a part of a page downloads: started again,
// it puts the earlier table back, leaves no part table, and the page opens
// as it did before. Runs the built executable on an X display (xvfb-run)
// and clicks as a user does, with xdotool.

#include "refresh/HttpFixture.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kEarlier = "Rank\tHost\tanonymity\r\n1\t10.1.1.1:8080\tanonymous\r\n\r\n";
const QByteArray kPart = "<html><body><table><tr><td>10.9.8.7:3128</td><td>anonymous</td></tr>"
                         "<tr><td>10.9.8.6:8080</td><td>anonymous</td></tr></table></body></html>\r\n";
// Where the first page of the page list is, the window being at 0, 0.
const char *const kFirstPage[] = {"48", "70"};

QString xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// Whether a shown window has exactly this title.
bool windowShown(const QString &title)
{
    return !xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                     QStringLiteral("^%1$").arg(QRegularExpression::escape(title))})
                .isEmpty();
}

void click(int times)
{
    xdotool({QStringLiteral("mousemove"), QString::fromLatin1(kFirstPage[0]), QString::fromLatin1(kFirstPage[1]),
             QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
}

// The tables in the cache (the refresh's lock file aside).
QStringList cacheFiles()
{
    return QDir(QStringLiteral("cache")).entryList({QStringLiteral("*.tmp"), QStringLiteral("*.bak")}, QDir::Files);
}

}

class TestKillRefresh : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void killedWhilePartDownloads();
    void failedStartEndsWithItsMessage();
    void helpWithoutDisplay_data();
    void helpWithoutDisplay();
    void cleanup();

private:
    void startProgram();

    HttpFixture m_http;
    QTemporaryDir m_dir;
    QProcess m_program;
};

void TestKillRefresh::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (the test runs under xvfb-run)");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool is missing");
    QVERIFY(m_http.start());
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir::setCurrent(m_dir.path()));
    QVERIFY(QDir().mkdir(QStringLiteral("cache")));
    QVERIFY(QFile::copy(QStringLiteral(ICON_FILE_PATH), QStringLiteral("irsc.dll")));
    writeFile(QStringLiteral("sitename.ini"), "Source A\r\n");
    writeFile(QStringLiteral("site.ini"), "[REMAILER]\r\nSITE=9\r\n[SITE00]\r\nNAME=Source A\r\nPAGE=1\r\nC01=0,parts\r\nU01="
                                          + m_http.url(QStringLiteral("/k/[a,b]")).toLatin1() + "\r\n");
    writeFile(QStringLiteral("config.ini"), "[FORM]\r\nTOP=0\r\nLEFT=0\r\nWIDTH=700\r\nHEIGHT=540\r\n"
                                            "[SITE]\r\nSITE=0\r\nPOS=0\r\nTIMEOUT=0\r\nLIMIT=0\r\n");
    writeFile(QStringLiteral("cache/0001.tmp"), kEarlier);
    m_http.serve("/k/a", kPart);
    m_http.serve("/k/b", HttpFixture::special(HttpFixture::Mode::Silent, {}));
}

void TestKillRefresh::cleanup()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished(10000);
    }
}

void TestKillRefresh::startProgram()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_program.setProcessEnvironment(env);
    m_program.setWorkingDirectory(m_dir.path());
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.start(QStringLiteral(VELVARO_EXECUTABLE), {});
    QVERIFY(m_program.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(windowShown(QStringLiteral("Velvaro Ver 1.1.4")), 20000);
    QTest::qWait(500);   // painted and ready for input
}

void TestKillRefresh::killedWhilePartDownloads()
{
    startProgram();
    // Double-click the page: part a arrives and is split, part b never comes.
    click(2);
    QTRY_VERIFY2_WITH_TIMEOUT(m_http.targets.contains("/k/b"), m_http.targets.join(' ').constData(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(cacheFiles(), (QStringList{QStringLiteral("0001.bak"), QStringLiteral("00010.tmp")}), 10000);

    m_program.kill();   // SIGKILL: no handler of the program runs
    QVERIFY(m_program.waitForFinished(10000));
    QCOMPARE(m_program.exitStatus(), QProcess::CrashExit);

    startProgram();
    QCOMPARE(cacheFiles(), QStringList{QStringLiteral("0001.tmp")});
    QCOMPARE(readFile(QStringLiteral("cache/0001.tmp")), kEarlier);
    // Opening the page shows its table: neither the question whether to
    // fetch a page never fetched nor the missing-table message comes up.
    m_http.clear();
    click(1);
    QTest::qWait(1500);
    QVERIFY(!windowShown(QStringLiteral("確認")));
    QVERIFY(!windowShown(QStringLiteral("情報")));
    QVERIFY(m_http.targets.isEmpty());
}

QTEST_GUILESS_MAIN(TestKillRefresh)
// A start that cannot go on says why and ends with status 1, not a crash.
void TestKillRefresh::failedStartEndsWithItsMessage()
{
    QFile blocker(m_dir.filePath(QStringLiteral("not-a-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_program.setProcessEnvironment(env);
    m_program.start(QStringLiteral(VELVARO_EXECUTABLE),
                    {QStringLiteral("--data"), blocker.fileName() + QStringLiteral("/data")});
    QVERIFY(m_program.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(windowShown(QStringLiteral("Velvaro Ver 1.1.4")), 20000);
    QTest::qWait(300);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QVERIFY(m_program.waitForFinished(10000));
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 1);
}

// Help and version come in Japanese, name the program rather than the path
// it was started by, and need no display.
void TestKillRefresh::helpWithoutDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("start");
    QTest::newRow("--help") << "--help" << "使い方: velvaro [--data DIR]\n";
    QTest::newRow("-h") << "-h" << "使い方: velvaro [--data DIR]\n";
    QTest::newRow("--version") << "--version" << "velvaro 1.1.4\n";
}

void TestKillRefresh::helpWithoutDisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, start);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VELVARO_EXECUTABLE), {option});
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    QVERIFY2(out.startsWith(start), qPrintable(out));
    static const QRegularExpression latinWords(QStringLiteral("[A-Za-z]{4,} [a-z]{3,}"));
    QVERIFY2(!out.contains(latinWords), qPrintable(out));
    QVERIFY(!out.contains(QStringLiteral(VELVARO_EXECUTABLE)));
}

#include "tst_killrefresh.moc"
