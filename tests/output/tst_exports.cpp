#include "output/ListExport.h"
#include "output/PacScript.h"
#include "common/TextCodec.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// HTTP proxies, as a list without a type column gives them.
ProxyList httpList(const QStringList &addresses)
{
    ProxyList out;
    for (const QString &a : addresses)
        out.append({a, ProxyKind::Http});
    return out;
}

}

class TestExports : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void pacWorkedExample();
    void pacOneProxy();
    void pacSkipsEmptyRowsWithoutHoles();
    void pacEscapes_data();
    void pacEscapes();
    void pacSocksRows();
    void pacEngineAnswers_data();
    void pacEngineAnswers();
    void listText();
    void listFileIsCodePage932AndReplaced();

private:
    // FindProxyForURL's answers from the script in a real PAC engine.
    QStringList evaluate(const ProxyList &proxies, int count);

    QTemporaryDir m_dir;
};

QStringList TestExports::evaluate(const ProxyList &proxies, int count)
{
    const QString path = m_dir.filePath(QStringLiteral("eval.pac"));
    PacScript::save(path, proxies);
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral(VELVARO_PAC_EVAL), path, QString::number(count)});
    if (!py.waitForFinished(30000) || py.exitCode() != 0) {
        qWarning() << py.readAllStandardError();
        return {};
    }
    QStringList out;
    for (const QJsonValue &v : QJsonDocument::fromJson(py.readAllStandardOutput()).array())
        out.append(v.toString());
    return out;
}

void TestExports::pacWorkedExample()
{
    const ProxyList proxies = httpList({QStringLiteral("192.0.2.10:8080"), QStringLiteral("198.51.100.7:3128")});
    const QByteArray expected =
        "function FindProxyForURL(url,host){proxy=new Array(2);proxy[0]=\"PROXY 192.0.2.10:8080;\";"
        "proxy[1]=\"PROXY 198.51.100.7:3128;\";num=Math.floor(Math.random()*2);return proxy[num]+"
        "\"PROXY 192.0.2.10:8080;PROXY 198.51.100.7:3128;\";}";
    QCOMPARE(PacScript::build(proxies).toLatin1(), expected);

    // Saving replaces an existing, longer file.
    const QString path = m_dir.filePath(QStringLiteral("proxy.pac"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, 'x'));
    }
    PacScript::save(path, proxies);
    QCOMPARE(readAll(path), expected + "\r\n");
}

void TestExports::pacOneProxy()
{
    QCOMPARE(PacScript::build(httpList({QStringLiteral("127.0.0.1:80")})),
             QStringLiteral("function FindProxyForURL(url,host){proxy=new Array(1);proxy[0]=\"PROXY 127.0.0.1:80;\";"
                            "num=Math.floor(Math.random()*1);return proxy[num]+\"PROXY 127.0.0.1:80;\";}"));
}

void TestExports::pacSkipsEmptyRowsWithoutHoles()
{
    QCOMPARE(PacScript::build(httpList({QStringLiteral("a:1"), QString(), QStringLiteral("b:2"), QString()})),
             QStringLiteral("function FindProxyForURL(url,host){proxy=new Array(2);proxy[0]=\"PROXY a:1;\";"
                            "proxy[1]=\"PROXY b:2;\";num=Math.floor(Math.random()*2);return proxy[num]+"
                            "\"PROXY a:1;PROXY b:2;\";}"));
}

void TestExports::pacEscapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("ordinary") << "192.0.2.10:8080" << "192.0.2.10:8080";
    QTest::newRow("quote") << "a\"b" << "a\\\"b";
    QTest::newRow("backslash") << "a\\b" << "a\\\\b";
    QTest::newRow("cr lf") << "a\r\nb" << "a\\r\\nb";
    QTest::newRow("tab and nul") << QStringLiteral("a\tb") + QChar(0) << "a\\u0009b\\u0000";
    QTest::newRow("line separator") << QStringLiteral("a") + QChar(0x2028) << "a\\u2028";
    QTest::newRow("japanese kept") << "プロキシ:80" << "プロキシ:80";
}

void TestExports::pacEscapes()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(PacScript::escaped(text), escaped);
}

void TestExports::pacSocksRows()
{
    const ProxyList proxies{{QStringLiteral("192.0.2.10:8080"), ProxyKind::Http},
                            {QStringLiteral("127.0.0.1:1080"), ProxyKind::Socks5},
                            {QStringLiteral("127.0.0.2:1081"), ProxyKind::Socks4}};
    QCOMPARE(PacScript::build(proxies),
             QStringLiteral("function FindProxyForURL(url,host){proxy=new Array(3);proxy[0]=\"PROXY 192.0.2.10:8080;\";"
                            "proxy[1]=\"SOCKS5 127.0.0.1:1080; SOCKS 127.0.0.1:1080;\";proxy[2]=\"SOCKS 127.0.0.2:1081;\";"
                            "num=Math.floor(Math.random()*3);return proxy[num]+\"PROXY 192.0.2.10:8080;"
                            "SOCKS5 127.0.0.1:1080; SOCKS 127.0.0.1:1080;SOCKS 127.0.0.2:1081;\";}"));
}

void TestExports::pacEngineAnswers_data()
{
    QTest::addColumn<QStringList>("proxies");
    QTest::addColumn<QStringList>("types");    // each row's type text
    QTest::addColumn<QStringList>("entries");  // each listed proxy as the answer holds it
    QTest::newRow("one proxy") << QStringList{"127.0.0.1:8080"} << QStringList{"匿名"}
                               << QStringList{"PROXY 127.0.0.1:8080;"};
    QTest::newRow("two proxies") << QStringList{"192.0.2.10:8080", "198.51.100.7:3128"} << QStringList{"", ""}
                                 << QStringList{"PROXY 192.0.2.10:8080;", "PROXY 198.51.100.7:3128;"};
    QTest::newRow("empty middle row") << QStringList{"a:1", "", "b:2"} << QStringList{"", "Socks5", ""}
                                      << QStringList{"PROXY a:1;", "PROXY b:2;"};
    QTest::newRow("hostile texts")
        << QStringList{"x\";}function FindProxyForURL(u,h){return \"DIRECT\";}//", "c\\d:1", "e:2\r\nf"}
        << QStringList{"", "", ""}
        << QStringList{"PROXY x\";}function FindProxyForURL(u,h){return \"DIRECT\";}//;", "PROXY c\\d:1;",
                       "PROXY e:2\r\nf;"};
    QTest::newRow("one SOCKS5 proxy") << QStringList{"127.0.0.1:1080"} << QStringList{"Socks5"}
                                      << QStringList{"SOCKS5 127.0.0.1:1080; SOCKS 127.0.0.1:1080;"};
    QTest::newRow("every kind") << QStringList{"127.0.0.1:1080", "127.0.0.2:1081", "127.0.0.3:8080"}
                                << QStringList{"socks5", " Socks4 ", "漏れ串"}
                                << QStringList{"SOCKS5 127.0.0.1:1080; SOCKS 127.0.0.1:1080;",
                                               "SOCKS 127.0.0.2:1081;", "PROXY 127.0.0.3:8080;"};
    QTest::newRow("IPv6") << QStringList{"[::1]:3128", "[2001:db8::1]:1080"} << QStringList{"", "Socks5"}
                          << QStringList{"PROXY [::1]:3128;", "SOCKS5 [2001:db8::1]:1080; SOCKS [2001:db8::1]:1080;"};
}

// Every answer is one listed proxy followed by the whole list, and over many
// answers every proxy comes first at least once.
void TestExports::pacEngineAnswers()
{
    QFETCH(QStringList, proxies);
    QFETCH(QStringList, types);
    QFETCH(QStringList, entries);
    ProxyList list;
    for (qsizetype i = 0; i < proxies.size(); ++i)
        list.append({proxies.at(i), proxyKindOfType(types.at(i))});
    const QString all = entries.join(QString());
    const QStringList answers = evaluate(list, 300);
    QCOMPARE(answers.size(), 300);
    QSet<QString> firsts;
    for (const QString &a : answers) {
        QVERIFY2(a.endsWith(all), qPrintable(a));
        const QString first = a.left(a.size() - all.size());
        QVERIFY2(entries.contains(first), qPrintable(a));
        firsts.insert(first);
    }
    QCOMPARE(firsts.size(), entries.size());
}

void TestExports::listText()
{
    QCOMPARE(ListExport::text({QStringLiteral("a:1"), QString(), QStringLiteral(" b:2 "), QStringLiteral("c:3")}),
             QStringLiteral("a:1\r\n b:2 \r\nc:3\r\n"));
    QCOMPARE(ListExport::text({QString(), QString()}), QString());
}

void TestExports::listFileIsCodePage932AndReplaced()
{
    const QString path = m_dir.filePath(QStringLiteral("list.txt"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, 'x'));
    }
    const QStringList proxies{QStringLiteral("日本:80"), QString(), QStringLiteral("127.0.0.1:3128")};
    ListExport::save(path, proxies);
    QCOMPARE(readAll(path), QByteArray("\x93\xfa\x96\x7b:80\r\n127.0.0.1:3128\r\n"));
    QCOMPARE(cp932::decode(readAll(path)), ListExport::text(proxies));
}

QTEST_GUILESS_MAIN(TestExports)
#include "tst_exports.moc"
