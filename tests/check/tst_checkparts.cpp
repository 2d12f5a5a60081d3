// The pieces of a proxy check that need no network: protocol order,
// handshake bytes and answers, HTTP replies, judge pages, the anonymity
// verdict and the results file.
#include "evaluation/AnonymityJudgement.h"
#include "evaluation/CheckList.h"
#include "evaluation/CheckResultTable.h"
#include "evaluation/HttpReply.h"
#include "evaluation/JudgeEcho.h"
#include "evaluation/ProxyHandshake.h"
#include "evaluation/ProxyProtocol.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using P = ProxyProtocol;
using Answer = ProxyHandshake::Answer;

Q_DECLARE_METATYPE(ProxyProtocol)
Q_DECLARE_METATYPE(Anonymity)
Q_DECLARE_METATYPE(HttpReply::State)
Q_DECLARE_METATYPE(ProxyHandshake::Answer)

class TestCheckParts : public QObject {
    Q_OBJECT
private slots:
    void protocolOrder_data();
    void protocolOrder();
    void entryHint_data();
    void entryHint();
    void socksRequests();
    void socksAnswers_data();
    void socksAnswers();
    void httpReply_data();
    void httpReply();
    void judgeUrl_data();
    void judgeUrl();
    void judgeEcho();
    void anonymity_data();
    void anonymity();
    void tamperedPage_data();
    void tamperedPage();
    void resultFile();
    void workingFastestFirst();
};

void TestCheckParts::protocolOrder_data()
{
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("port");
    QTest::addColumn<ProxyProtocol>("first");
    QTest::addColumn<ProxyProtocol>("second");
    QTest::newRow("type column Socks5") << "Socks5\t匿名" << 8080 << P::Socks5 << P::Socks4;
    QTest::newRow("SOCKS v4") << "SOCKS v4" << 80 << P::Socks4 << P::Socks5;
    QTest::newRow("socks4a") << "socks4a" << 1080 << P::Socks4a << P::Socks5;
    QTest::newRow("bare socks") << "socks" << 3128 << P::Socks5 << P::Socks4;
    QTest::newRow("HTTPS") << "HTTPS" << 1080 << P::Connect << P::Http;
    QTest::newRow("HTTP") << "HTTP" << 1080 << P::Http << P::Connect;
    QTest::newRow("port 1080") << "" << 1080 << P::Socks5 << P::Socks4;
    QTest::newRow("port 4145") << "JP" << 4145 << P::Socks4 << P::Socks5;
    QTest::newRow("port 443") << "" << 443 << P::Connect << P::Http;
    QTest::newRow("anything else") << "anonymous" << 3128 << P::Http << P::Connect;
}

void TestCheckParts::protocolOrder()
{
    QFETCH(QString, hint);
    QFETCH(int, port);
    QFETCH(ProxyProtocol, first);
    QFETCH(ProxyProtocol, second);
    const ProtocolOrder o = ::protocolOrder(hint, port);
    QCOMPARE(o.count, 4);
    QCOMPARE(o.list[0], first);
    QCOMPARE(o.list[1], second);
    // Every family is tried at most once per member.
    QCOMPARE(std::count(o.list.begin(), o.list.end(), o.list[3]), 1);
}

// The hint of an entry that shares its list row: the cells in range, each
// followed by a tab, cells past the row's end empty; a given text otherwise.
void TestCheckParts::entryHint_data()
{
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");
    const QStringList row{"1", "1.2.3.4:80", "Socks 5", "JP"};
    QTest::newRow("cells in range") << row << 2 << 4 << QStringLiteral("Socks 5\tJP\t");
    QTest::newRow("past the row's end") << row << 3 << 6 << QStringLiteral("JP\t\t\t");
    QTest::newRow("no range") << row << 2 << 2 << QString();
    QTest::newRow("no row") << QStringList() << 2 << 3 << QStringLiteral("\t");
}

void TestCheckParts::entryHint()
{
    QFETCH(QStringList, row);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, expected);
    CheckList list(1, from, to);
    list.appendRow(row);
    QCOMPARE(list.proxy(0), row.value(1));
    QCOMPARE(list.hintText(0), expected);
}

void TestCheckParts::socksRequests()
{
    ProxyHandshake::Target t{"judge.example", std::nullopt, 8080};
    QCOMPARE(QByteArray::fromStdString(ProxyHandshake::socks5Connect(t)),
             QByteArray("\x05\x01\x00\x03\x0djudge.example\x1f\x90", 20));
    t.host = "192.0.2.7";
    QCOMPARE(QByteArray::fromStdString(ProxyHandshake::socks5Connect(t)),
             QByteArray("\x05\x01\x00\x01\xc0\x00\x02\x07\x1f\x90", 10));
    QCOMPARE(QByteArray::fromStdString(ProxyHandshake::socks4Connect(0xc0000207, 80)),
             QByteArray("\x04\x01\x00\x50\xc0\x00\x02\x07\x00", 9));
    QCOMPARE(QByteArray::fromStdString(ProxyHandshake::socks4aConnect("a.b", 80)),
             QByteArray("\x04\x01\x00\x50\x00\x00\x00\x01\x00" "a.b\x00", 13));
}

void TestCheckParts::socksAnswers_data()
{
    QTest::addColumn<int>("kind"); // 5: method, 55: SOCKS5 reply, 4: SOCKS4 reply
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<ProxyHandshake::Answer>("answer");
    QTest::newRow("method: partial") << 5 << QByteArray("\x05", 1) << Answer::More;
    QTest::newRow("method: none needed") << 5 << QByteArray("\x05\x00", 2) << Answer::Granted;
    QTest::newRow("method: no acceptable") << 5 << QByteArray("\x05\xff", 2) << Answer::Declined;
    QTest::newRow("method: an HTTP server") << 5 << QByteArray("HTTP/1.1 400") << Answer::Foreign;
    QTest::newRow("reply: IPv4 granted") << 55 << QByteArray("\x05\x00\x00\x01\x7f\x00\x00\x01\x00\x50", 10) << Answer::Granted;
    QTest::newRow("reply: cut") << 55 << QByteArray("\x05\x00\x00\x01\x7f\x00", 6) << Answer::More;
    QTest::newRow("reply: name granted") << 55 << QByteArray("\x05\x00\x00\x03\x01" "a\x00\x50", 8) << Answer::Granted;
    QTest::newRow("reply: host unreachable") << 55 << QByteArray("\x05\x04\x00\x01\x00\x00\x00\x00\x00\x00", 10) << Answer::Declined;
    QTest::newRow("socks4: granted") << 4 << QByteArray("\x00\x5a\x00\x00\x00\x00\x00\x00", 8) << Answer::Granted;
    QTest::newRow("socks4: rejected") << 4 << QByteArray("\x00\x5b\x00\x00\x00\x00\x00\x00", 8) << Answer::Declined;
    QTest::newRow("socks4: version echoed") << 4 << QByteArray("\x04\x5a\x00\x00\x00\x00\x00\x00", 8) << Answer::Granted;
    QTest::newRow("socks4: partial") << 4 << QByteArray("\x00\x5a\x00", 3) << Answer::More;
    QTest::newRow("socks4: a SOCKS5 answer") << 4 << QByteArray("\x05\xff", 2) << Answer::Foreign;
    QTest::newRow("socks4: bad code") << 4 << QByteArray("\x00\x01\x00\x00\x00\x00\x00\x00", 8) << Answer::Foreign;
}

void TestCheckParts::socksAnswers()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, in);
    QFETCH(ProxyHandshake::Answer, answer);
    const std::string_view v(in.constData(), size_t(in.size()));
    size_t used = 0;
    const Answer got = kind == 5 ? ProxyHandshake::socks5Method(v, used)
                     : kind == 55 ? ProxyHandshake::socks5Reply(v, used)
                                  : ProxyHandshake::socks4Reply(v, used);
    QCOMPARE(got, answer);
    if (got == Answer::Granted)
        QCOMPARE(qsizetype(used), in.size());
}

void TestCheckParts::httpReply_data()
{
    using S = HttpReply::State;
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<bool>("wantBody");
    QTest::addColumn<bool>("eof");
    QTest::addColumn<HttpReply::State>("state");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("one byte of HTTP") << QByteArray("H") << false << false << S::More << 0 << QByteArray();
    QTest::newRow("one byte of SSH") << QByteArray("S") << false << false << S::Foreign << 0 << QByteArray();
    QTest::newRow("connect answer") << QByteArray("HTTP/1.0 200 Connection established\r\n\r\n") << false << false << S::Complete << 200 << QByteArray();
    QTest::newRow("LF only") << QByteArray("HTTP/1.0 403 Forbidden\n\n") << false << false << S::Complete << 403 << QByteArray();
    QTest::newRow("length, cut") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n12345") << true << false << S::More << 200 << QByteArray();
    QTest::newRow("length, cut at close") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n12345") << true << true << S::Truncated << 200 << QByteArray();
    QTest::newRow("length, whole") << QByteArray("HTTP/1.1 200 OK\r\ncontent-length: 3\r\n\r\nabcdef") << true << false << S::Complete << 200 << QByteArray("abc");
    QTest::newRow("to the close") << QByteArray("HTTP/1.0 200 OK\r\n\r\nabc") << true << true << S::Complete << 200 << QByteArray("abc");
    QTest::newRow("to the close, open") << QByteArray("HTTP/1.0 200 OK\r\n\r\nabc") << true << false << S::More << 200 << QByteArray();
    QTest::newRow("chunked") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2;x=y\r\nde\r\n0\r\n\r\n") << true << false << S::Complete << 200 << QByteArray("abcde");
    QTest::newRow("chunked, cut") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nab") << true << false << S::More << 200 << QByteArray();
    QTest::newRow("chunked, bad size") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n") << true << false << S::Foreign << 200 << QByteArray();
    QTest::newRow("endless headers") << QByteArray("HTTP/1.1 200 OK\r\n") + QByteArray(20000, 'x') << false << false << S::Foreign << 0 << QByteArray();
    QTest::newRow("huge length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99999999\r\n\r\n") << true << false << S::TooLarge << 200 << QByteArray();
    QTest::newRow("no status code") << QByteArray("HTTP/1.1 OK\r\n\r\n") << false << false << S::Foreign << 0 << QByteArray();
}

void TestCheckParts::httpReply()
{
    QFETCH(QByteArray, in);
    QFETCH(bool, wantBody);
    QFETCH(bool, eof);
    QFETCH(HttpReply::State, state);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    const HttpReply r = HttpReply::read(std::string_view(in.constData(), size_t(in.size())), wantBody, eof);
    QCOMPARE(r.state, state);
    if (state != HttpReply::State::Foreign)
        QCOMPARE(r.status, status);
    if (state == HttpReply::State::Complete && wantBody)
        QCOMPARE(QByteArray::fromStdString(r.body), body);
}

void TestCheckParts::judgeUrl_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("absolute");
    QTest::addColumn<QByteArray>("authority");
    QTest::newRow("plain") << "http://judge.example/" << true << QByteArray("http://judge.example/?t=T") << QByteArray("judge.example");
    QTest::newRow("no path") << "http://judge.example" << true << QByteArray("http://judge.example/?t=T") << QByteArray("judge.example");
    QTest::newRow("port and query") << "http://127.0.0.5:8000/env.cgi?x=1" << true << QByteArray("http://127.0.0.5:8000/env.cgi?x=1&t=T") << QByteArray("127.0.0.5:8000");
    QTest::newRow("IPv6") << "http://[::1]:81/" << true << QByteArray("http://[::1]:81/?t=T") << QByteArray("[::1]:81");
    QTest::newRow("https") << "https://judge.example/" << false << QByteArray() << QByteArray();
    QTest::newRow("no scheme") << "judge.example/env" << false << QByteArray() << QByteArray();
    QTest::newRow("empty") << "" << false << QByteArray() << QByteArray();
}

void TestCheckParts::judgeUrl()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QByteArray, absolute);
    QFETCH(QByteArray, authority);
    const std::optional<JudgeUrl> j = JudgeUrl::parse(text);
    QCOMPARE(j.has_value(), valid);
    if (!j)
        return;
    QCOMPARE(j->absolute("T"), absolute);
    QCOMPARE(j->authority(), authority);
}

// The three ways judges write what they saw.
void TestCheckParts::judgeEcho()
{
    const QByteArray cgi = "<html><head><title>Env 1.04</title></head><body><pre>\n"
                           "HTTP_HOST = judge.example\nHTTP_X_FORWARDED_FOR = 192.0.2.1, 10.0.0.1\n"
                           "REMOTE_ADDR = 198.51.100.2\nREQUEST_TIME = 1700000000\n</pre></body></html>\n";
    const QByteArray lines = "Host: judge.example\nX-Forwarded-For: 192.0.2.1, 10.0.0.1\nRemote-Addr: 198.51.100.2\n";
    const QByteArray json = R"({"headers": {"Host": "judge.example", "X-Forwarded-For": "192.0.2.1, 10.0.0.1"},
                               "origin": "198.51.100.2"})";
    for (const QByteArray &body : {cgi, lines, json}) {
        const JudgeEcho e = JudgeEcho::parse(body);
        QCOMPARE(e.caller, QByteArray("198.51.100.2"));
        QCOMPARE(e.headerNames(), (QSet<QByteArray>{"host", "x-forwarded-for"}));
        for (const JudgeEcho::Header &h : e.headers) {
            if (h.name == "x-forwarded-for")
                QCOMPARE(h.value, QByteArray("192.0.2.1, 10.0.0.1"));
        }
    }
    // The frame is what is left, with its digits masked.
    QCOMPARE(JudgeEcho::parse(cgi).frame,
             (QList<QByteArray>{"<html><head><title>Env #.##</title></head><body><pre>", "</pre></body></html>"}));
}

void TestCheckParts::anonymity_data()
{
    QTest::addColumn<QByteArray>("added"); // header lines the proxy added
    QTest::addColumn<QByteArray>("exit");
    QTest::addColumn<Anonymity>("verdict");
    // The user is 192.0.2.1, the proxy listens on 198.51.100.3 and leaves
    // from 198.51.100.2.
    const QByteArray exit = "198.51.100.2";
    QTest::newRow("no headers") << QByteArray() << exit << Anonymity::Elite;
    QTest::newRow("Via") << QByteArray("Via: 1.1 squid (squid/5.7)") << exit << Anonymity::Anonymous;
    QTest::newRow("Via naming a private address") << QByteArray("Via: 1.1 10.1.2.3:3128") << exit << Anonymity::Anonymous;
    QTest::newRow("XFF proxy's address") << QByteArray("X-Forwarded-For: 198.51.100.3") << exit << Anonymity::Anonymous;
    QTest::newRow("XFF exit address") << QByteArray("X-Forwarded-For: 198.51.100.2") << exit << Anonymity::Anonymous;
    QTest::newRow("XFF user's address") << QByteArray("X-Forwarded-For: 192.0.2.1") << exit << Anonymity::Transparent;
    QTest::newRow("XFF chain with the user") << QByteArray("X-Forwarded-For: 203.0.113.5, 192.0.2.1") << exit << Anonymity::Transparent;
    QTest::newRow("XFF unrelated") << QByteArray("X-Forwarded-For: 203.0.113.5") << exit << Anonymity::Distorting;
    QTest::newRow("Forwarded user with port") << QByteArray("Forwarded: for=\"192.0.2.1:4711\";proto=http") << exit << Anonymity::Transparent;
    QTest::newRow("Forwarded unrelated IPv6") << QByteArray("Forwarded: for=\"[2001:db8:cafe::17]:4711\"") << exit << Anonymity::Distorting;
    QTest::newRow("Forwarded obfuscated") << QByteArray("Forwarded: for=_hidden;by=_proxy") << exit << Anonymity::Anonymous;
    QTest::newRow("X-Real-IP user") << QByteArray("X-Real-IP: 192.0.2.1") << exit << Anonymity::Transparent;
    QTest::newRow("X-Real-IP unrelated") << QByteArray("X-Real-IP: 203.0.113.8") << exit << Anonymity::Distorting;
    QTest::newRow("Client-IP user") << QByteArray("Client-IP: 192.0.2.1") << exit << Anonymity::Transparent;
    QTest::newRow("Client-IP exit") << QByteArray("Client-IP: 198.51.100.2") << exit << Anonymity::Anonymous;
    QTest::newRow("unknown header with the user") << QByteArray("X-Sender: 192.0.2.1") << exit << Anonymity::Transparent;
    QTest::newRow("IPv4-mapped user") << QByteArray("X-Forwarded-For: ::ffff:192.0.2.1") << exit << Anonymity::Transparent;
    QTest::newRow("Proxy-Connection") << QByteArray("Proxy-Connection: keep-alive") << exit << Anonymity::Anonymous;
    QTest::newRow("exit is the user") << QByteArray() << QByteArray("192.0.2.1") << Anonymity::Transparent;
    QTest::newRow("version numbers are no addresses") << QByteArray("Via: 1.1 proxy\nX-Version: 1.2.3") << exit << Anonymity::Anonymous;
}

void TestCheckParts::anonymity()
{
    QFETCH(QByteArray, added);
    QFETCH(QByteArray, exit);
    QFETCH(Anonymity, verdict);
    // What the request brings without a proxy, and what the judge's own
    // front end adds to every request (the baseline).
    const QByteArray base = "Host: 192.0.2.200\nUser-Agent: Mozilla/5.0\nAccept: */*\nX-Request-Id: 17\n";
    AnonymityJudgement j;
    j.baseline = JudgeEcho::parse(base).headerNames();
    j.own = {QHostAddress(QStringLiteral("192.0.2.1"))};
    j.proxy = {QHostAddress(QStringLiteral("198.51.100.3"))};
    const JudgeEcho seen = JudgeEcho::parse(base + added + "\nRemote-Addr: " + exit + "\n");
    QCOMPARE(j.judge(seen), verdict);
}

void TestCheckParts::tamperedPage_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("intact");
    const QByteArray head = "<html><body><pre>\nREMOTE_ADDR = 198.51.100.2\n";
    QTest::newRow("as sent") << head + "REQUEST_URI = /?t=TOKEN\nHTTP_VIA = 1.1 p\n</pre></body></html>" << true;
    QTest::newRow("other numbers") << QByteArray("<html><body><pre>\nREMOTE_ADDR = 203.0.113.9\nREQUEST_URI = /?t=TOKEN\n</pre></body></html>") << true;
    QTest::newRow("script added") << head + "REQUEST_URI = /?t=TOKEN\n</pre><script>ad()</script></body></html>" << false;
    QTest::newRow("token missing") << head + "REQUEST_URI = /?t=OTHER\n</pre></body></html>" << false;
    QTest::newRow("caller missing") << QByteArray("<html><body><pre>\nREQUEST_URI = /?t=TOKEN\n</pre></body></html>") << false;
    QTest::newRow("another page") << QByteArray("<html><body>Please log in</body></html>") << false;
}

void TestCheckParts::tamperedPage()
{
    QFETCH(QByteArray, page);
    QFETCH(bool, intact);
    const QByteArray direct = "<html><body><pre>\nREMOTE_ADDR = 192.0.2.1\nREQUEST_URI = /?t=DIRECT\n</pre></body></html>";
    const std::optional<JudgeReference> ref = JudgeReference::learn(direct, "DIRECT");
    QVERIFY(ref);
    QCOMPARE(ref->ownAddress, QByteArray("192.0.2.1"));
    QVERIFY(ref->echoesToken);
    QCOMPARE(ref->intact(JudgeEcho::parse(page), page, "TOKEN"), intact);
}

void TestCheckParts::resultFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("0102.chk"));
    CheckResultTable t;
    CheckResult a;
    a.status = CheckStatus::Working;
    a.protocol = P::Socks5;
    a.anonymity = Anonymity::Elite;
    a.connectMs = 12;
    a.totalMs = 345;
    a.exitAddress = QStringLiteral("198.51.100.2");
    CheckResult b;
    b.status = CheckStatus::Refused;
    t.set(QStringLiteral("192.0.2.10:1080"), a);
    t.set(QStringLiteral("192.0.2.11:8080"), b);
    t.write(path);
    // Code page 932, CR LF, a closing empty line.
    const QByteArray bytes = readFile(path);
    QVERIFY(bytes.contains("192.0.2.10:1080\tSOCKS5\tworking\t12\t345\t\x93\xbd\x96\xbc\x81\x7b\x81\x7b\t198.51.100.2\r\n"));
    QVERIFY(bytes.endsWith("192.0.2.11:8080\t\trefused\t\t\t\t\r\n\r\n"));

    const CheckResultTable back = CheckResultTable::read(path);
    QCOMPARE(back.size(), 2);
    const CheckResult *r = back.find(QStringLiteral("192.0.2.10:1080"));
    QVERIFY(r);
    QCOMPARE(r->protocol, P::Socks5);
    QCOMPARE(r->anonymity, Anonymity::Elite);
    QCOMPARE(r->totalMs, 345);
    QCOMPARE(r->exitAddress, a.exitAddress);
    QCOMPARE(back.find(QStringLiteral("192.0.2.11:8080"))->connectMs, -1);
    QVERIFY(CheckResultTable::read(dir.filePath(QStringLiteral("none.chk"))).isEmpty());
}

void TestCheckParts::workingFastestFirst()
{
    auto result = [](CheckStatus s, int connect, int total) {
        CheckResult r;
        r.status = s;
        r.connectMs = connect;
        r.totalMs = total;
        return r;
    };
    CheckResultTable t;
    t.set(QStringLiteral("a:1"), result(CheckStatus::Working, 5, 300));
    t.set(QStringLiteral("b:1"), result(CheckStatus::Refused, 1, -1));
    t.set(QStringLiteral("c:1"), result(CheckStatus::Working, 9, 100));
    t.set(QStringLiteral("d:1"), result(CheckStatus::Working, 2, 100));
    t.set(QStringLiteral("e:1"), result(CheckStatus::Tampered, 1, 10));
    const QStringList list{QStringLiteral("a:1"), QStringLiteral("b:1"), QString(), QStringLiteral("c:1"),
                           QStringLiteral("x:1"), QStringLiteral("d:1"), QStringLiteral("e:1")};
    QCOMPARE(t.workingFastestFirst(list), (QStringList{QStringLiteral("d:1"), QStringLiteral("c:1"), QStringLiteral("a:1")}));
}

QTEST_GUILESS_MAIN(TestCheckParts)
#include "tst_checkparts.moc"
