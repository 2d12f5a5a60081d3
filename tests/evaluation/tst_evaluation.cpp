#include "evaluation/BrowserAddress.h"
#include "evaluation/ResponseTime.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QHostInfo>
#include <QTcpServer>
#include <QTest>

#ifdef Q_OS_LINUX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// One measurement run to its end; the test waits, the program does not.
std::optional<qint64> measure(const QString &host, int port, int timeoutMs = ResponseTime::ConnectTimeoutMs)
{
    ResponseTime r;
    QSignalSpy done(&r, &ResponseTime::finished);
    r.start(host, port, timeoutMs);
    if (done.isEmpty() && !done.wait(timeoutMs + 5000))
        return std::nullopt;
    return done.first().first().value<std::optional<qint64>>();
}

}

class TestEvaluation : public QObject {
    Q_OBJECT
private slots:
    void endpointFromCell_data();
    void endpointFromCell();
    void measuresListeningPort();
    void closedPortFailsQuickly();
    void unusableTargetsFail_data();
    void unusableTargetsFail();
    void connectGivesUpAfterTimeout();
    void webUrl_data();
    void webUrl();
};

void TestEvaluation::endpointFromCell_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::newRow("host and port") << "192.0.2.10:8080" << "192.0.2.10" << "8080";
    QTest::newRow("no colon") << "80" << "" << "80";
    QTest::newRow("trailing colon") << "host:" << "host" << "";
    QTest::newRow("blanks kept") << " host  : 80 " << " host  " << " 80 ";
    QTest::newRow("first colon cuts") << "a:b:c" << "a" << "b:c";
    QTest::newRow("IPv6 in brackets") << "[2001:db8::1]:8080" << "2001:db8::1" << "8080";
    QTest::newRow("IPv6 without a port") << "[::1]" << "[" << ":1]";
    QTest::newRow("empty") << "" << "" << "";
}

void TestEvaluation::endpointFromCell()
{
    QFETCH(QString, cell);
    QFETCH(QString, host);
    QFETCH(QString, port);
    const ProxyEndpoint e = ProxyEndpoint::fromCell(cell);
    QCOMPARE(e.host, host);
    QCOMPARE(e.portText, port);
}

void TestEvaluation::measuresListeningPort()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    for (int i = 0; i < 2; ++i) {
        const std::optional<qint64> ms = measure(QStringLiteral("127.0.0.1"), server.serverPort());
        QVERIFY(ms.has_value());
        QVERIFY(*ms >= 0 && *ms < 5000);
    }
    // Names are resolved as part of the measurement (where this machine
    // knows "localhost"; a bare chroot may have no hosts file).
    if (!QHostInfo::fromName(QStringLiteral("localhost")).addresses().isEmpty())
        QVERIFY(measure(QStringLiteral("localhost"), server.serverPort()).has_value());
}

void TestEvaluation::closedPortFailsQuickly()
{
    quint16 port;
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        port = server.serverPort();
    }
    QElapsedTimer t;
    t.start();
    QVERIFY(!measure(QStringLiteral("127.0.0.1"), port).has_value());
    QVERIFY(t.elapsed() < 3000);
    // A failure leaves nothing behind: the next measurement works.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QVERIFY(measure(QStringLiteral("127.0.0.1"), server.serverPort()).has_value());
}

void TestEvaluation::unusableTargetsFail_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("empty host") << "" << 80;
    QTest::newRow("blank host") << " " << 80;
    QTest::newRow("blank inside host") << "local host" << 80;
    QTest::newRow("port too large") << "127.0.0.1" << 65536 + 80;
    QTest::newRow("negative port") << "127.0.0.1" << -1;
}

void TestEvaluation::unusableTargetsFail()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QVERIFY(!measure(host, port, 5000).has_value());
}

// A listening socket whose queue is full drops further connection requests,
// so the connect only ends at the time-out.
void TestEvaluation::connectGivesUpAfterTimeout()
{
#ifdef Q_OS_LINUX
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    QCOMPARE(::listen(listener, 0), 0);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len);
    const quint16 port = ntohs(addr.sin_port);
    // Fill the queue.
    QList<int> fillers;
    for (int i = 0; i < 3; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        fillers.append(fd);
    }
    QTest::qWait(100);
    QElapsedTimer t;
    t.start();
    const std::optional<qint64> ms = measure(QStringLiteral("127.0.0.1"), port, 800);
    const qint64 took = t.elapsed();
    for (int fd : fillers)
        ::close(fd);
    ::close(listener);
    QVERIFY(!ms.has_value());
    QVERIFY2(took >= 700 && took < 5000, qPrintable(QString::number(took)));
#else
    QSKIP("needs Linux's listen queue behaviour");
#endif
}

void TestEvaluation::webUrl_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("browsable");
    QTest::newRow("http") << "http://example.invalid/list?p=1" << true;
    QTest::newRow("https upper case") << "HTTPS://example.invalid/" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("local path") << "/usr/bin/xterm" << false;
    QTest::newRow("windows path") << "C:\\Windows\\System32\\calc.exe" << false;
    QTest::newRow("other scheme") << "javascript:alert(1)" << false;
    QTest::newRow("ftp") << "ftp://example.invalid/" << false;
    QTest::newRow("no host") << "http:///path" << false;
    QTest::newRow("empty") << "" << false;
}

void TestEvaluation::webUrl()
{
    QFETCH(QString, address);
    QFETCH(bool, browsable);
    QCOMPARE(!BrowserAddress::webUrl(address).isEmpty(), browsable);
}

QTEST_GUILESS_MAIN(TestEvaluation)
#include "tst_evaluation.moc"
