// Whole checks against loopback servers: real proxies (tinyproxy,
// microsocks), a SOCKS4 server and a judge of the tests' own, and peers that
// are no proxies.
#include "CheckFixtures.h"

#include "evaluation/ProxyCheckRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace CheckFixtures;
using P = ProxyProtocol;

Q_DECLARE_METATYPE(ProxyProtocol)
Q_DECLARE_METATYPE(Anonymity)
Q_DECLARE_METATYPE(CheckStatus)

namespace {

// A proxy and the text of its row.
struct Entry {
    QString proxy;
    QString hint;
};

CheckList checkList(const QList<Entry> &entries)
{
    CheckList list;
    for (const Entry &e : entries)
        list.append(e.proxy, e.hint);
    return list;
}

struct Outcome {
    ProxyCheckRun::End end = ProxyCheckRun::End::Cancelled;
    QList<CheckResult> results; // in entry order
    qint64 ms = 0;
};

// Runs the entries to the end, spinning the event loop meanwhile.
Outcome runChecks(const QList<Entry> &entries, CheckSettings settings, int waitMs = 30000)
{
    Outcome o;
    ProxyCheckRun run;
    QList<CheckResult> byIndex(entries.size());
    QObject::connect(&run, &ProxyCheckRun::resultsReady, [&](const QList<CheckResult> &batch) {
        for (const CheckResult &r : batch)
            byIndex[r.index] = r;
    });
    QSignalSpy finished(&run, &ProxyCheckRun::finished);
    QElapsedTimer t;
    t.start();
    if (!run.start(checkList(entries), settings))
        return o;
    if (finished.wait(waitMs))
        o.end = finished.first().first().value<ProxyCheckRun::End>();
    o.ms = t.elapsed();
    o.results = byIndex;
    return o;
}

int openFiles()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

}

class TestCheckRun : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void verdicts_data();
    void verdicts();
    void withoutJudge_data();
    void withoutJudge();
    void ipv6Proxies_data();
    void ipv6Proxies();
    void unreachableJudge();
    void deadlines_data();
    void deadlines();
    void cancelClosesEverySocket();

private:
    struct Case {
        QString name;
        Entry entry;
        CheckStatus status;
        ProxyProtocol protocol;
        Anonymity anonymity;
    };
    void addTinyproxy(const QString &name, const QStringList &config, const QString &hint, CheckStatus status,
                      ProxyProtocol protocol, Anonymity anonymity);
    void add(const QString &name, quint16 port, const QString &hint, CheckStatus status, ProxyProtocol protocol,
             Anonymity anonymity = Anonymity::Unknown);

    QTemporaryDir m_dir;
    std::unique_ptr<Judge> m_judge;
    std::vector<std::unique_ptr<ProxyProcess>> m_processes;
    std::vector<std::unique_ptr<QObject>> m_servers;
    std::unique_ptr<NeverAccepts> m_neverAccepts;
    QList<Case> m_cases;
    Outcome m_judged;
};

void TestCheckRun::add(const QString &name, quint16 port, const QString &hint, CheckStatus status,
                       ProxyProtocol protocol, Anonymity anonymity)
{
    m_cases.append({name, {ProxyHost.toString() + u':' + QString::number(port), hint}, status, protocol, anonymity});
}

void TestCheckRun::addTinyproxy(const QString &name, const QStringList &config, const QString &hint,
                                CheckStatus status, ProxyProtocol protocol, Anonymity anonymity)
{
    auto p = std::make_unique<ProxyProcess>();
    if (!p->startTinyproxy(config, m_dir.path()))
        QFAIL("tinyproxy did not start");
    add(name, p->port(), hint, status, protocol, anonymity);
    m_processes.push_back(std::move(p));
}

void TestCheckRun::initTestCase()
{
    using S = CheckStatus;
    using A = Anonymity;
    m_judge = std::make_unique<Judge>();
    const QString noVia = QStringLiteral("DisableViaHeader Yes");
    auto header = [](const char *name, const char *value) {
        return QStringLiteral("AddHeader \"%1\" \"%2\"").arg(QLatin1String(name), QLatin1String(value));
    };
    addTinyproxy(QStringLiteral("no headers"), {noVia}, QStringLiteral("HTTP"), S::Working, P::Http, A::Elite);
    addTinyproxy(QStringLiteral("Via"), {}, QString(), S::Working, P::Http, A::Anonymous);
    addTinyproxy(QStringLiteral("XFF proxy's address"), {noVia, header("X-Forwarded-For", "127.0.0.3")}, QString(),
                 S::Working, P::Http, A::Anonymous);
    addTinyproxy(QStringLiteral("XFF user's address"), {noVia, header("X-Forwarded-For", "127.0.0.1")}, QString(),
                 S::Working, P::Http, A::Transparent);
    addTinyproxy(QStringLiteral("XFF unrelated"), {noVia, header("X-Forwarded-For", "203.0.113.9")}, QString(),
                 S::Working, P::Http, A::Distorting);
    addTinyproxy(QStringLiteral("Forwarded with the user"), {noVia, header("Forwarded", "for=127.0.0.1;proto=http")},
                 QString(), S::Working, P::Http, A::Transparent);
    addTinyproxy(QStringLiteral("X-Real-IP unrelated"), {noVia, header("X-Real-IP", "198.51.100.20")}, QString(),
                 S::Working, P::Http, A::Distorting);
    addTinyproxy(QStringLiteral("Client-IP exit address"), {noVia, header("Client-IP", "127.0.0.2")}, QString(),
                 S::Working, P::Http, A::Anonymous);
    addTinyproxy(QStringLiteral("X-Tinyproxy names the user"), {noVia, QStringLiteral("XTinyproxy Yes")}, QString(),
                 S::Working, P::Http, A::Transparent);
    addTinyproxy(QStringLiteral("CONNECT tunnel"), {}, QStringLiteral("HTTPS"), S::Working, P::Connect, A::Elite);
    addTinyproxy(QStringLiteral("refuses the user"), {QStringLiteral("Allow 127.0.0.9")}, QString(), S::Refused,
                 P::Http, A::Unknown);

    auto socks5 = std::make_unique<ProxyProcess>();
    QVERIFY2(socks5->startMicrosocks(), "microsocks did not start");
    add(QStringLiteral("SOCKS5 by its label"), socks5->port(), QStringLiteral("Socks5"), S::Working, P::Socks5, A::Elite);
    add(QStringLiteral("SOCKS5 without a label"), socks5->port(), QString(), S::Working, P::Socks5, A::Elite);
    m_processes.push_back(std::move(socks5));

    auto socks4 = std::make_unique<Socks4Server>();
    add(QStringLiteral("SOCKS4 by its label"), socks4->port(), QStringLiteral("SOCKS4"), S::Working, P::Socks4, A::Elite);
    add(QStringLiteral("SOCKS4a by its label"), socks4->port(), QStringLiteral("socks4a"), S::Working, P::Socks4a, A::Elite);
    add(QStringLiteral("SOCKS4 without a label"), socks4->port(), QString(), S::Working, P::Socks4, A::Elite);
    m_servers.push_back(std::move(socks4));

    auto rewriting = std::make_unique<RewritingProxy>();
    add(QStringLiteral("rewrites the page"), rewriting->port(), QString(), S::Tampered, P::Http);
    m_servers.push_back(std::move(rewriting));

    add(QStringLiteral("closed port"), freePort(ProxyHost), QString(), S::Refused, P::None);
    m_neverAccepts = std::make_unique<NeverAccepts>();
    add(QStringLiteral("never accepts"), m_neverAccepts->port(), QString(), S::TimedOut, P::None);
    const std::pair<const char *, BadPeer::Kind> peers[] = {
        {"silent", BadPeer::Silent}, {"other protocol", BadPeer::OtherProtocol}, {"drips", BadPeer::Drip},
        {"endless headers", BadPeer::EndlessHeaders}};
    for (const auto &[name, kind] : peers) {
        auto peer = std::make_unique<BadPeer>(kind);
        const bool answers = kind == BadPeer::OtherProtocol || kind == BadPeer::EndlessHeaders;
        add(QLatin1String(name), peer->port(), QString(), answers ? S::NotAProxy : S::TimedOut, P::None);
        m_servers.push_back(std::move(peer));
    }
    m_cases.append({QStringLiteral("no port"), {QStringLiteral("127.0.0.3"), QString()}, S::NotAProxy, P::None, A::Unknown});
    m_cases.append({QStringLiteral("unknown name"), {QStringLiteral("no-such-host.invalid:8080"), QString()}, S::Refused,
                    P::None, A::Unknown});

    // Every case in one run, as a user's list would be.
    QList<Entry> entries;
    for (const Case &c : m_cases)
        entries.append(c.entry);
    CheckSettings s;
    s.judgeUrl = m_judge->url();
    s.connectTimeoutMs = 1000;
    s.totalTimeoutMs = 3000;
    m_judged = runChecks(entries, s);
    QCOMPARE(m_judged.end, ProxyCheckRun::End::Completed);
    // The silent and dripping peers hold out to the total deadline.
    QVERIFY2(m_judged.ms < 3000 + 1500, qPrintable(QString::number(m_judged.ms)));
}

void TestCheckRun::verdicts_data()
{
    QTest::addColumn<int>("index");
    for (qsizetype i = 0; i < m_cases.size(); ++i)
        QTest::newRow(qPrintable(m_cases.at(i).name)) << int(i);
}

void TestCheckRun::verdicts()
{
    QFETCH(int, index);
    const Case &c = m_cases.at(index);
    const CheckResult &r = m_judged.results.at(index);
    QCOMPARE(r.index, index);
    QCOMPARE(r.status, c.status);
    QCOMPARE(r.protocol, c.protocol);
    QCOMPARE(r.anonymity, c.anonymity);
    if (r.status == CheckStatus::Working || r.status == CheckStatus::Tampered) {
        QCOMPARE(r.exitAddress, Exit.toString());
        QVERIFY(r.connectMs >= 0 && r.connectMs <= r.totalMs);
    } else {
        QCOMPARE(r.totalMs, -1);
    }
}

void TestCheckRun::withoutJudge_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ProxyProtocol>("protocol");
    QTest::newRow("tinyproxy") << "tinyproxy" << P::Http;
    QTest::newRow("microsocks") << "microsocks" << P::Socks5;
    QTest::newRow("SOCKS4") << "socks4" << P::Socks4;
}

// Without a judge the check ends after the handshake, and the judge gets
// nothing.
void TestCheckRun::withoutJudge()
{
    QFETCH(QString, name);
    QFETCH(ProxyProtocol, protocol);
    QString proxy;
    ProxyProcess process;
    Socks4Server socks4;
    if (name == QLatin1String("tinyproxy")) {
        QVERIFY(process.startTinyproxy({}, m_dir.path()));
        proxy = process.address();
    } else if (name == QLatin1String("microsocks")) {
        QVERIFY(process.startMicrosocks());
        proxy = process.address();
    } else {
        proxy = ProxyHost.toString() + u':' + QString::number(socks4.port());
    }
    const int judged = m_judge->requests();
    const Outcome o = runChecks({{proxy, protocolName(protocol)}}, CheckSettings());
    QCOMPARE(o.end, ProxyCheckRun::End::Completed);
    const CheckResult &r = o.results.at(0);
    QCOMPARE(r.status, CheckStatus::Working);
    QCOMPARE(r.protocol, protocol);
    QCOMPARE(r.anonymity, Anonymity::Unknown);
    QVERIFY(r.exitAddress.isEmpty());
    QCOMPARE(m_judge->requests(), judged);
}

void TestCheckRun::ipv6Proxies_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ProxyProtocol>("protocol");
    QTest::newRow("tinyproxy") << "tinyproxy" << P::Http;
    QTest::newRow("microsocks") << "microsocks" << P::Socks5;
}

// A proxy on an IPv6 address, written "[::1]:port" as the lists write it.
void TestCheckRun::ipv6Proxies()
{
    QFETCH(QString, name);
    QFETCH(ProxyProtocol, protocol);
    if (freePort(QHostAddress::LocalHostIPv6) == 0)
        QSKIP("no IPv6 loopback address here");
    ProxyProcess process;
    if (name == QLatin1String("tinyproxy"))
        QVERIFY(process.startTinyproxy({QStringLiteral("DisableViaHeader Yes")}, m_dir.path(), QHostAddress::LocalHostIPv6));
    else
        QVERIFY(process.startMicrosocks(QHostAddress::LocalHostIPv6));
    QVERIFY(process.address().startsWith(QLatin1String("[::1]:")));
    CheckSettings s;
    s.judgeUrl = m_judge->url();
    const Outcome o = runChecks({{process.address(), QString()}}, s);
    QCOMPARE(o.end, ProxyCheckRun::End::Completed);
    const CheckResult &r = o.results.at(0);
    QCOMPARE(r.status, CheckStatus::Working);
    QCOMPARE(r.protocol, protocol);
    QCOMPARE(r.anonymity, Anonymity::Elite);
    QCOMPARE(r.exitAddress, Exit.toString());
}

void TestCheckRun::unreachableJudge()
{
    CheckSettings s;
    s.judgeUrl = QStringLiteral("http://127.0.0.5:%1/").arg(freePort(JudgeHost));
    const Outcome o = runChecks({{QStringLiteral("127.0.0.3:1"), QString()}}, s);
    QCOMPARE(o.end, ProxyCheckRun::End::JudgeFailed);

    ProxyCheckRun run;
    s.judgeUrl = QStringLiteral("https://127.0.0.5/");
    QVERIFY(!run.start(CheckList(), s));
    QVERIFY(!run.isRunning());
}

void TestCheckRun::deadlines_data()
{
    QTest::addColumn<int>("kind"); // -1: never accepts
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("expectedMs");
    QTest::newRow("never accepts: connect deadline") << -1 << "" << 600;
    QTest::newRow("silent: total deadline") << int(BadPeer::Silent) << "" << 1500;
    QTest::newRow("silent to SOCKS: answer deadlines, then total") << int(BadPeer::Silent) << "socks5" << 1500;
    QTest::newRow("drips: total deadline") << int(BadPeer::Drip) << "" << 1500;
}

void TestCheckRun::deadlines()
{
    QFETCH(int, kind);
    QFETCH(QString, hint);
    QFETCH(int, expectedMs);
    std::unique_ptr<NeverAccepts> never;
    std::unique_ptr<BadPeer> peer;
    quint16 port;
    if (kind < 0) {
        never = std::make_unique<NeverAccepts>();
        port = never->port();
    } else {
        peer = std::make_unique<BadPeer>(BadPeer::Kind(kind));
        port = peer->port();
    }
    CheckSettings s;
    s.judgeUrl = m_judge->url();
    s.connectTimeoutMs = 600;
    s.totalTimeoutMs = 1500;
    const Outcome o = runChecks({{ProxyHost.toString() + u':' + QString::number(port), hint}}, s);
    QCOMPARE(o.end, ProxyCheckRun::End::Completed);
    QCOMPARE(o.results.at(0).status, CheckStatus::TimedOut);
    // The run includes the direct request to the judge.
    QVERIFY2(o.ms >= expectedMs - 20 && o.ms < expectedMs + 400, qPrintable(QString::number(o.ms)));
}

void TestCheckRun::cancelClosesEverySocket()
{
    BadPeer silent(BadPeer::Silent);
    NeverAccepts never;
    CheckList entries;
    for (int i = 0; i < 300; ++i) {
        const quint16 port = i % 2 ? silent.port() : never.port();
        entries.append(ProxyHost.toString() + u':' + QString::number(port));
    }
    const int before = openFiles();
    ProxyCheckRun run;
    QSignalSpy finished(&run, &ProxyCheckRun::finished);
    CheckSettings s;
    s.concurrency = 200;
    s.connectTimeoutMs = 20000;
    s.totalTimeoutMs = 30000;
    QVERIFY(run.start(entries, s));
    QTRY_COMPARE_WITH_TIMEOUT(silent.openConnections(), 100, 5000);
    QVERIFY(openFiles() >= before + 200);

    QElapsedTimer t;
    t.start();
    run.cancel();
    QVERIFY(t.elapsed() < 500);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().value<ProxyCheckRun::End>(), ProxyCheckRun::End::Cancelled);
    QVERIFY(!run.isRunning());
    // Only the peer's ends of the connections are left (they are in this
    // process too).
    QCOMPARE(openFiles(), before + silent.heldSockets());
    // The peer sees every connection reset.
    QTRY_COMPARE_WITH_TIMEOUT(silent.openConnections(), 0, 2000);
    // Nothing arrives after the end.
    QTest::qWait(200);
    QCOMPARE(finished.size(), 1);
}

QTEST_GUILESS_MAIN(TestCheckRun)
#include "tst_checkrun.moc"
