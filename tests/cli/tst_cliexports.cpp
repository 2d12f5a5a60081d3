// The command line's exports are the window's: for the same table and the
// same check results, velvaro-cli writes byte for byte what the window's four
// export commands write.
#include "common/TextCodec.h"
#include "evaluation/CheckResultTable.h"
#include "shell/PageListView.h"
#include "shell/ProgramBlock.h"
#include "shell/Prompts.h"
#include "shell/untMain.h"
#include "support/Drive.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// One window and one data directory serve all the rows: initTestCase builds both, and each row
// triggers an action there and then runs the command line on the same directory.
class TestCliExports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameBytesAsTheWindow_data();
    void sameBytesAsTheWindow();

private:
    TForm1 *form() const { return m_block->windows().Form1; }

    // Kept because initTestCase changes the current directory of the whole process.
    QString m_oldDir;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ProgramBlock> m_block;
    // The name the prompt hook gives for a save prompt. Each row must set it before it triggers
    // its action.
    QString m_saveAnswer;
};

namespace {

CheckResult result(CheckStatus status, ProxyProtocol protocol, int connectMs, int totalMs)
{
    CheckResult r;
    r.status = status;
    r.protocol = protocol;
    r.connectMs = connectMs;
    r.totalMs = totalMs;
    return r;
}

}

void TestCliExports::initTestCase()
{
    m_oldDir = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    // The files below have relative names, so the directory must change before the first one is
    // written.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    QDir().mkdir(QStringLiteral("cache"));
    writeFile(QStringLiteral("sitename.ini"), "Proxies\r\n");
    writeFile(QStringLiteral("site.ini"), "[CONFIG]\r\nSITE=1\r\n[REMAILER]\r\nSITE=9\r\n[SITE00]\r\nNAME=Proxies\r\n"
                                          "PAGE=1\r\nC01=0,list\r\nU01=http://127.0.0.1:9/list\r\n");
    writeFile(QStringLiteral("config.ini"), "[SITE]\r\nSITE=0\r\nPOS=0\r\n");
    // An empty proxy cell, an empty line and types of every kind.
    writeFile(QStringLiteral("cache/0001.tmp"),
              cp932::encode(QStringLiteral("Rank\tHost\tType\r\n"
                                           "1\t192.0.2.1:8080\tHTTP\r\n"
                                           "2\t\tHTTP\r\n"
                                           "3\t192.0.2.3:1080\tSocks5\r\n"
                                           "\r\n"
                                           "5\t192.0.2.4:1080\tsocks4\r\n"
                                           "6\t192.0.2.5:3128\t匿名\r\n"
                                           "\r\n")));
    CheckResultTable results;
    results.set(QStringLiteral("192.0.2.1:8080"), result(CheckStatus::Working, ProxyProtocol::Connect, 5, 50));
    results.set(QStringLiteral("192.0.2.3:1080"), result(CheckStatus::Working, ProxyProtocol::Socks5, 9, 20));
    results.set(QStringLiteral("192.0.2.4:1080"), result(CheckStatus::Refused, ProxyProtocol::None, -1, -1));
    results.set(QStringLiteral("192.0.2.5:3128"), result(CheckStatus::Working, ProxyProtocol::Socks4, 10, 50));
    results.write(CheckResultTable::fileOf(1));

    // Set before the program starts, so that a prompt is answered by code. Prompts other than the
    // save prompt get a default reply.
    Prompts::setHook([this](const Prompts::Request &r) {
        Prompts::Reply reply;
        if (r.kind == Prompts::Kind::SaveFile)
            reply.fileName = m_saveAnswer;
        return reply;
    });
    m_block = std::make_unique<ProgramBlock>();
    QVERIFY2(m_block->start(ProgramBlock::defaultSplitterPath()), qPrintable(m_block->error()));
    form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(form()));
    // Open the page as a person does: a click on its icon.
    auto *list = form()->findChild<PageListView *>(QStringLiteral("lvItem"));
    QVERIFY(list && list->item(0));
    // The exports work on the shown page, so the set-up ends only after pageShown has been seen.
    QVERIFY(Drive::until(form(), &TForm1::pageShown, [list] { Drive::clickItem(list, 0); }));
}

void TestCliExports::cleanupTestCase()
{
    // The hook holds this object's pointer, so it is taken out before the object goes.
    Prompts::setHook({});
    // The windows close while the temporary directory is still the current one.
    m_block.reset();
    QDir::setCurrent(m_oldDir);
}

void TestCliExports::sameBytesAsTheWindow_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("args");
    // A piece the window's output must contain. Without it two equally empty or equally wrong
    // outputs would pass as the same bytes.
    QTest::addColumn<QByteArray>("holds");
    QTest::newRow("list") << "miListSave" << QStringList{"list", "1"} << QByteArray("192.0.2.5:3128\r\n");
    // The list types 192.0.2.4 SOCKS4 (its check failed); 192.0.2.5 it does
    // not type, and its check found SOCKS4 there.
    QTest::newRow("PAC") << "miSavePac" << QStringList{"pac", "1"}
                         << QByteArray("proxy[2]=\"SOCKS 192.0.2.4:1080;\";proxy[3]=\"SOCKS 192.0.2.5:3128;\";");
    QTest::newRow("working list, fastest first") << "miListSaveFast" << QStringList{"list", "1", "--working"}
                                                 << QByteArray("192.0.2.3:1080\r\n192.0.2.1:8080\r\n");
    QTest::newRow("working PAC, fastest first") << "miSavePacFast" << QStringList{"pac", "1", "--working"}
                                                << QByteArray("proxy[0]=\"SOCKS5 192.0.2.3:1080; SOCKS 192.0.2.3:1080;\";");
}

void TestCliExports::sameBytesAsTheWindow()
{
    QFETCH(QString, action);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, holds);
    // Each action has its own file, so a row cannot read what an earlier row saved.
    m_saveAnswer = m_dir->filePath(action + QStringLiteral(".out"));
    auto *a = form()->findChild<QAction *>(action);
    QVERIFY(a && a->isEnabled());
    a->trigger();
    const QByteArray window = readFile(m_saveAnswer);
    // This text is what the test takes as the sign that no file was saved.
    QVERIFY(window != "<missing>");
    QVERIFY2(window.contains(holds), window.constData());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these variables the command line has to do its export with no display to connect to.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess cli;
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(VELVARO_CLI), QStringList{QStringLiteral("--data"), m_dir->path(), QStringLiteral("export")} + args);
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    // The raw bytes are compared, so line ends and encoding count as well as the text.
    QCOMPARE(cli.readAllStandardOutput(), window);
}

QTEST_MAIN(TestCliExports)
#include "tst_cliexports.moc"
