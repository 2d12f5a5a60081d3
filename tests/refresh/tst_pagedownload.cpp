// The page download: bodies byte for byte, failures with the network
// library's text, the time-out, the size limit, the proxy and its bypass.
#include "download/DownloadError.h"
#include "refresh/HttpFixture.h"
#include "download/PageDownload.h"
#include "download/ProxySetting.h"
#include "support/Fetch.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QTranslator>

using Kind = DownloadError::Kind;

class TestPageDownload : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_server.clear(); m_proxy.clear(); }

    void body_data();
    void body();
    void requestHeaders();
    void errorStatus_data();
    void errorStatus();
    void failures_data();
    void failures();
    void timeout_data();
    void timeout();
    void noTimeoutWaits();
    void oversizedBody();
    void badAddress_data();
    void badAddress();
    void throughProxy_data();
    void throughProxy();
    void proxyFails_data();
    void proxyFails();
    void bypassAndSchemes_data();
    void bypassAndSchemes();
    void unreadableProxy_data();
    void unreadableProxy();
    void abort();

private:
    static DownloadError fetchFails(const DownloadSettings &settings, const QString &url);

    HttpFixture m_server;
    HttpFixture m_proxy;
    QTranslator m_japanese;
};

void TestPageDownload::initTestCase()
{
    // The program loads Qt's Japanese texts at start; so do the tests.
    QVERIFY(m_japanese.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&m_japanese);

    QVERIFY(m_server.start());
    QVERIFY(m_proxy.start());
    m_server.serve("/page", "<html><body>proxy 10.0.0.1:8080</body></html>\r\n");
    m_server.serve("/empty", QByteArray());
    m_server.serve("/binary", QByteArray("\x00\x01line\nnext\x81\x40\xff\x00tail", 20));
    m_server.serve("/missing", HttpFixture::page(404, "Not Found", "<html>not here</html>"));
    m_server.serve("/broken", HttpFixture::page(500, "Internal Server Error", "<html>broken</html>\r\n"));
    m_server.serve("/moved", HttpFixture::redirect("/page"));
    m_server.serve("/reset", HttpFixture::special(HttpFixture::Mode::Cut, QByteArray(5000, 'r')));
    m_server.serve("/silent", HttpFixture::special(HttpFixture::Mode::Silent, "never"));
    m_server.serve("/stall", HttpFixture::special(HttpFixture::Mode::Stall, QByteArray(3000, 's')));
    m_server.serve("/late", HttpFixture::special(HttpFixture::Mode::Delayed, "late but whole", 600));
    m_server.serve("/huge", HttpFixture::stream(100LL * 1024 * 1024));
    m_proxy.serve("/page", "served by the proxy");
}

DownloadError TestPageDownload::fetchFails(const DownloadSettings &settings, const QString &url)
{
    const Fetched f = fetchPage(settings, url);
    if (f.error)
        return *f.error;
    qWarning("unexpected body of %lld bytes", qint64(f.body.size()));
    return DownloadError(Kind::Failed, QStringLiteral("<no error>"));
}

// The body of a download that must succeed.
static QByteArray fetchBody(const DownloadSettings &settings, const QString &url)
{
    const Fetched f = fetchPage(settings, url);
    if (f.error)
        qWarning("%s", qPrintable(f.error->message()));
    return f.body;
}

void TestPageDownload::body_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("page") << "/page" << QByteArray("<html><body>proxy 10.0.0.1:8080</body></html>\r\n");
    QTest::newRow("empty body") << "/empty" << QByteArray();
    QTest::newRow("NUL, LF and 8-bit bytes") << "/binary" << QByteArray("\x00\x01line\nnext\x81\x40\xff\x00tail", 20);
    QTest::newRow("redirect followed") << "/moved" << QByteArray("<html><body>proxy 10.0.0.1:8080</body></html>\r\n");
}

void TestPageDownload::body()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);
    QCOMPARE(fetchBody({false, {}, 5000}, m_server.url(path)), expected);
}

void TestPageDownload::requestHeaders()
{
    fetchBody({false, {}, 5000}, m_server.url(QStringLiteral("/page")));
    QCOMPARE(m_server.heads.size(), 1);
    const QByteArray head = m_server.heads.first();
    QVERIFY2(head.contains("\r\nUser-Agent: Mozilla/6.2 (compatible; MSIE 5.5; Windows NT 5.1)\r\n"), head);
    QVERIFY2(head.contains("\r\nCache-Control: no-cache"), head);
}

// A status of 400 or more fails with the status and its reason; the error
// page that came with it is no page.
void TestPageDownload::errorStatus_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("message");
    QTest::newRow("404") << QByteArray("/missing") << QStringLiteral("サーバーがエラーを返しました（HTTP 404 Not Found）。");
    QTest::newRow("500") << QByteArray("/broken") << QStringLiteral("サーバーがエラーを返しました（HTTP 500 Internal Server Error）。");
    QTest::newRow("503 with an address") << QByteArray("/busy") << QStringLiteral("サーバーがエラーを返しました（HTTP 503 Service Unavailable）。");
    QTest::newRow("418 without reason") << QByteArray("/teapot") << QStringLiteral("サーバーがエラーを返しました（HTTP 418）。");
    QTest::newRow("redirect to 404") << QByteArray("/moved-away") << QStringLiteral("サーバーがエラーを返しました（HTTP 404 Not Found）。");
}

void TestPageDownload::errorStatus()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, message);
    m_server.serve("/busy", HttpFixture::page(503, "Service Unavailable", "proxy 10.9.8.7:3128\r\n"));
    m_server.serve("/teapot", HttpFixture::page(418, "", "10.9.8.7:3128"));
    m_server.serve("/moved-away", HttpFixture::redirect("/missing"));
    const Fetched f = fetchPage({false, {}, 5000}, m_server.url(QString::fromLatin1(path)));
    QVERIFY(f.error);
    QCOMPARE(f.error->kind(), Kind::Failed);
    QCOMPARE(f.error->message(), message);
    QVERIFY(f.body.isEmpty());
}

void TestPageDownload::failures_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("cut mid-body") << m_server.url(QStringLiteral("/reset"));
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    QTest::newRow("connection refused") << QStringLiteral("http://127.0.0.1:%1/page").arg(port);
}

void TestPageDownload::failures()
{
    QFETCH(QString, url);
    const DownloadError e = fetchFails({false, {}, 5000}, url);
    QCOMPARE(e.kind(), Kind::Failed);
    QVERIFY(!e.message().isEmpty());
    QVERIFY2(!e.message().endsWith(u'\n') && !e.message().endsWith(u'\r'), qPrintable(e.message()));
    // The library's own text, in Japanese.
    static const QRegularExpression japanese(QStringLiteral("[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}]"));
    QVERIFY2(e.message().contains(japanese), qPrintable(e.message()));
}

void TestPageDownload::timeout_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("no answer") << "/silent";
    QTest::newRow("stalls mid-body") << "/stall";
}

void TestPageDownload::timeout()
{
    QFETCH(QString, path);
    QElapsedTimer clock;
    clock.start();
    const DownloadError e = fetchFails({false, {}, 300}, m_server.url(path));
    QCOMPARE(e.kind(), Kind::TimedOut);
    QCOMPARE(e.message(), QCoreApplication::translate("QAbstractSocket", "Socket operation timed out"));
    QVERIFY(e.message() != QStringLiteral("Socket operation timed out"));
    QVERIFY2(clock.elapsed() < 3000, QByteArray::number(clock.elapsed()));
}

void TestPageDownload::noTimeoutWaits()
{
    QCOMPARE(fetchBody({false, {}, 0}, m_server.url(QStringLiteral("/late"))), QByteArray("late but whole"));
}

void TestPageDownload::oversizedBody()
{
    const DownloadError e = fetchFails({false, {}, 10000}, m_server.url(QStringLiteral("/huge")));
    QCOMPARE(e.kind(), Kind::TooLarge);
    QVERIFY(e.message().contains(QStringLiteral("大きすぎます")));
}

void TestPageDownload::badAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("empty") << QString() << "空です";
    QTest::newRow("blanks") << "   " << "空です";
    QTest::newRow("no scheme") << "www.example.com/list" << "URL ではありません";
    QTest::newRow("local file") << "file:///etc/passwd" << "URL ではありません";
    QTest::newRow("ftp") << "ftp://127.0.0.1/list" << "URL ではありません";
    QTest::newRow("no host") << "http://" << "URL ではありません";
    QTest::newRow("garbage") << QString::fromLatin1("\x01\x02\xff[[") << "URL ではありません";
}

void TestPageDownload::badAddress()
{
    QFETCH(QString, url);
    QFETCH(QString, fragment);
    const DownloadError e = fetchFails({false, {}, 2000}, url);
    QCOMPARE(e.kind(), Kind::Failed);
    QVERIFY2(e.message().contains(fragment), qPrintable(e.message()));
    QVERIFY(m_server.heads.isEmpty());
}

void TestPageDownload::throughProxy_data()
{
    QTest::addColumn<QString>("form");
    const QString hp = QStringLiteral("127.0.0.1:%1").arg(m_proxy.port());
    QTest::newRow("host:port") << hp;
    QTest::newRow("http://host:port") << QStringLiteral("http://") + hp;
    QTest::newRow("http://host:port/") << QStringLiteral("http://") + hp + u'/';
    QTest::newRow("scheme list") << QStringLiteral("http=%1 https=%1 ftp=127.0.0.1:21").arg(hp);
    QTest::newRow("scheme list with ;") << QStringLiteral("ftp=127.0.0.1:21;http=%1").arg(hp);
    QTest::newRow("blanks around") << QStringLiteral("  %1  ").arg(hp);
}

void TestPageDownload::throughProxy()
{
    QFETCH(QString, form);
    // The proxy answers for the host; nothing is looked up or sent elsewhere.
    const QString url = QStringLiteral("http://pages.velvaro.test:%1/page").arg(m_server.port());
    QCOMPARE(fetchBody({true, form, 5000}, url), QByteArray("served by the proxy"));
    QCOMPARE(m_proxy.targets, QList<QByteArray>{url.toLatin1()});
    QVERIFY(m_server.heads.isEmpty());
}

// The proxy of the settings fails: the message names it.
void TestPageDownload::proxyFails_data()
{
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<QString>("why");   // the reason, when it names a host
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    QTest::newRow("refused") << QStringLiteral("127.0.0.1:%1").arg(port) << QString();
    // The host not found is the proxy's, not the page's.
    QTest::newRow("not found") << QStringLiteral("proxy.velvaro.invalid:8080")
                               << QCoreApplication::translate("QHttp", "Host %1 not found").arg("proxy.velvaro.invalid");
}

void TestPageDownload::proxyFails()
{
    QFETCH(QString, proxy);
    QFETCH(QString, why);
    const DownloadError e = fetchFails({true, proxy, 5000}, m_server.url(QStringLiteral("/page")));
    QCOMPARE(e.kind(), Kind::Failed);
    const QString prefix = QStringLiteral("接続に使うプロキシ %1 との通信でエラーが発生しました: ").arg(proxy);
    QVERIFY2(e.message().startsWith(prefix), qPrintable(e.message()));
    if (!why.isEmpty())
        QCOMPARE(e.message().mid(prefix.size()), why);
    QVERIFY(m_server.heads.isEmpty());
    // Without a proxy the same failure is the server's, as before.
    QVERIFY(!fetchFails({false, {}, 5000}, QStringLiteral("http://%1/page").arg(proxy)).message().contains(proxy));
}

void TestPageDownload::bypassAndSchemes_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("url");
    const QString hp = QStringLiteral("127.0.0.1:%1").arg(m_proxy.port());
    QTest::newRow("dot-less host direct") << hp << QStringLiteral("http://localhost:%1/page").arg(m_server.port());
    QTest::newRow("no entry for http") << QStringLiteral("https=") + hp << m_server.url(QStringLiteral("/page"));
}

void TestPageDownload::bypassAndSchemes()
{
    QFETCH(QString, form);
    QFETCH(QString, url);
    if (url.contains(QLatin1String("//localhost:")) && QHostInfo::fromName(QStringLiteral("localhost")).addresses().isEmpty())
        QSKIP("this machine does not resolve localhost");
    const Fetched f = fetchPage({true, form, 5000}, url);
    if (f.error)
        QFAIL(qPrintable(f.error->message()));
    QCOMPARE(f.body, QByteArray("<html><body>proxy 10.0.0.1:8080</body></html>\r\n"));
    QCOMPARE(m_server.targets, QList<QByteArray>{"/page"});
    QVERIFY(m_proxy.heads.isEmpty());
}

void TestPageDownload::unreadableProxy_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("empty") << QString() << "設定されていません";
    QTest::newRow("blank") << "  " << "設定されていません";
    QTest::newRow("port not a number") << "proxy.example:abc" << "読み取れません";
    QTest::newRow("port 0") << "proxy.example:0" << "読み取れません";
    QTest::newRow("port too big") << "proxy.example:70000" << "読み取れません";
    QTest::newRow("no host") << ":8080" << "読み取れません";
    QTest::newRow("only socks") << "socks=127.0.0.1:1080" << "読み取れません";
    QTest::newRow("path") << "http://proxy.example:8080/x" << "読み取れません";
    QTest::newRow("bad characters") << "pro<xy>:8080" << "読み取れません";
}

void TestPageDownload::unreadableProxy()
{
    QFETCH(QString, form);
    QFETCH(QString, fragment);
    const DownloadError e = fetchFails({true, form, 2000}, m_server.url(QStringLiteral("/page")));
    QCOMPARE(e.kind(), Kind::Failed);
    QVERIFY2(e.message().contains(fragment), qPrintable(e.message()));
    QVERIFY(m_server.heads.isEmpty());
}

void TestPageDownload::abort()
{
    QElapsedTimer clock;
    clock.start();
    const Fetched f = fetchPage({false, {}, 0}, m_server.url(QStringLiteral("/silent")),
                                [](PageDownload *d) { QTimer::singleShot(200, d, &PageDownload::abort); });
    QVERIFY(f.error);
    QCOMPARE(f.error->kind(), Kind::Aborted);
    QVERIFY(clock.elapsed() < 3000);
}

QTEST_GUILESS_MAIN(TestPageDownload)
#include "tst_pagedownload.moc"
