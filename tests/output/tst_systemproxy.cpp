#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The desktop proxy settings of GNOME (keyfile backend) and KDE (kioslaverc)
// in a private configuration folder, read back with the desktops' own tools
// and with libproxy, which applications ask for their proxy.
class TestSystemProxy : public QObject {
    Q_OBJECT
private slots:
    void init();
    void setSwitchOffSetAgain();
    void kinds_data();
    void kinds();
    void kdeValues_data();
    void kdeValues();
    void kioslavercKeepsItsOtherLines();
    void refusedTexts_data();
    void refusedTexts();
    void presentStores_data();
    void presentStores();

private:
    // The probe's exit status; its message in m_said.
    int probe(const QStringList &args, const QProcessEnvironment &env);
    int probe(const QStringList &args) { return probe(args, m_env); }
    QString gnome(const QString &schema, const QString &key) const;
    QString kde(const QString &key) const;
    // libproxy's answer for an http URL under the desktop, "GNOME" or "KDE".
    QString libproxy(const QString &desktop) const;
    QString kioslaverc() const { return m_config->filePath(QStringLiteral("kioslaverc")); }

    std::unique_ptr<QTemporaryDir> m_config;
    QProcessEnvironment m_env;
    QString m_said;
};

namespace {

const QString kRoot = QStringLiteral("org.gnome.system.proxy");
const QString kHttp = QStringLiteral("org.gnome.system.proxy.http");
const QString kHttps = QStringLiteral("org.gnome.system.proxy.https");
const QString kSocks = QStringLiteral("org.gnome.system.proxy.socks");

QString run(const QString &program, const QStringList &args, const QProcessEnvironment &env,
            const QByteArray &input = {})
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}

void TestSystemProxy::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
    m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config->path());
    for (const char *name : {"XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION", "DESKTOP_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        m_env.remove(QString::fromLatin1(name));
}

int TestSystemProxy::probe(const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELVARO_PROBE), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    m_said = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitCode();
}

QString TestSystemProxy::gnome(const QString &schema, const QString &key) const
{
    return run(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key}, m_env);
}

QString TestSystemProxy::kde(const QString &key) const
{
    return run(QStringLiteral("kreadconfig5"),
               {QStringLiteral("--file"), QStringLiteral("kioslaverc"), QStringLiteral("--group"),
                QStringLiteral("Proxy Settings"), QStringLiteral("--key"), key},
               m_env);
}

QString TestSystemProxy::libproxy(const QString &desktop) const
{
    QProcessEnvironment env = m_env;
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
    // What libproxy's GNOME and KDE modules look for besides.
    if (desktop == QLatin1String("GNOME"))
        env.insert(QStringLiteral("DESKTOP_SESSION"), QStringLiteral("gnome"));
    else
        env.insert(QStringLiteral("KDE_FULL_SESSION"), QStringLiteral("true"));
    return run(QStringLiteral("proxy"), {}, env, "http://www.example.invalid/index.html\n");
}

void TestSystemProxy::setSwitchOffSetAgain()
{
    QCOMPARE(probe({QStringLiteral("set"), QStringLiteral("127.0.0.1:8080")}), 0);
    QCOMPARE(gnome(kRoot, QStringLiteral("mode")), QStringLiteral("'manual'"));
    for (const QString &s : {kHttp, kHttps}) {
        QCOMPARE(gnome(s, QStringLiteral("host")), QStringLiteral("'127.0.0.1'"));
        QCOMPARE(gnome(s, QStringLiteral("port")), QStringLiteral("8080"));
    }
    QCOMPARE(kde(QStringLiteral("ProxyType")), QStringLiteral("1"));
    QCOMPARE(kde(QStringLiteral("httpProxy")), QStringLiteral("http://127.0.0.1 8080"));
    QCOMPARE(kde(QStringLiteral("httpsProxy")), QStringLiteral("http://127.0.0.1 8080"));
    QCOMPARE(libproxy(QStringLiteral("GNOME")), QStringLiteral("http://127.0.0.1:8080"));
    QCOMPARE(libproxy(QStringLiteral("KDE")), QStringLiteral("http://127.0.0.1:8080"));

    // Off keeps the address, as the registry keeps ProxyServer.
    QCOMPARE(probe({QStringLiteral("off")}), 0);
    QCOMPARE(gnome(kRoot, QStringLiteral("mode")), QStringLiteral("'none'"));
    QCOMPARE(gnome(kHttp, QStringLiteral("host")), QStringLiteral("'127.0.0.1'"));
    QCOMPARE(gnome(kHttp, QStringLiteral("port")), QStringLiteral("8080"));
    QCOMPARE(kde(QStringLiteral("ProxyType")), QStringLiteral("0"));
    QCOMPARE(kde(QStringLiteral("httpProxy")), QStringLiteral("http://127.0.0.1 8080"));
    QCOMPARE(libproxy(QStringLiteral("GNOME")), QStringLiteral("direct://"));
    QCOMPARE(libproxy(QStringLiteral("KDE")), QStringLiteral("direct://"));

    // Another row, with blanks and a tab around it.
    QCOMPARE(probe({QStringLiteral("set"), QStringLiteral("\t 192.0.2.7:3128  ")}), 0);
    QCOMPARE(gnome(kRoot, QStringLiteral("mode")), QStringLiteral("'manual'"));
    for (const QString &s : {kHttp, kHttps}) {
        QCOMPARE(gnome(s, QStringLiteral("host")), QStringLiteral("'192.0.2.7'"));
        QCOMPARE(gnome(s, QStringLiteral("port")), QStringLiteral("3128"));
    }
    QCOMPARE(kde(QStringLiteral("ProxyType")), QStringLiteral("1"));
    QCOMPARE(kde(QStringLiteral("httpsProxy")), QStringLiteral("http://192.0.2.7 3128"));
    QCOMPARE(libproxy(QStringLiteral("KDE")), QStringLiteral("http://192.0.2.7:3128"));
}

void TestSystemProxy::kinds_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("socks");
    QTest::newRow("Socks5") << "Socks5" << true;
    QTest::newRow("Socks4") << "Socks4" << true;
    QTest::newRow("other case, blanks around") << " SOCKS5 " << true;
    QTest::newRow("anonymity word") << "匿名" << false;
    QTest::newRow("no type") << "" << false;
    QTest::newRow("socks inside other text") << "not Socks5" << false;
}

// Each row replaces the other kind's address, so the earlier proxy is
// never used beside the new one.
void TestSystemProxy::kinds()
{
    QFETCH(QString, type);
    QFETCH(bool, socks);
    const QString before = socks ? QStringLiteral("Http") : QStringLiteral("Socks5");
    QCOMPARE(probe({QStringLiteral("set"), QStringLiteral("127.0.0.2:3128"), before}), 0);
    QCOMPARE(probe({QStringLiteral("set"), QStringLiteral("127.0.0.1:1080"), type}), 0);

    const QString gnomeHost = QStringLiteral("'127.0.0.1'");
    QCOMPARE(gnome(kRoot, QStringLiteral("mode")), QStringLiteral("'manual'"));
    QCOMPARE(gnome(kSocks, QStringLiteral("host")), socks ? gnomeHost : QStringLiteral("''"));
    QCOMPARE(gnome(kSocks, QStringLiteral("port")), socks ? QStringLiteral("1080") : QStringLiteral("0"));
    for (const QString &s : {kHttp, kHttps}) {
        QCOMPARE(gnome(s, QStringLiteral("host")), socks ? QStringLiteral("''") : gnomeHost);
        QCOMPARE(gnome(s, QStringLiteral("port")), socks ? QStringLiteral("0") : QStringLiteral("1080"));
    }
    const QString kdeHttp = socks ? QString() : QStringLiteral("http://127.0.0.1 1080");
    QCOMPARE(kde(QStringLiteral("ProxyType")), QStringLiteral("1"));
    QCOMPARE(kde(QStringLiteral("httpProxy")), kdeHttp);
    QCOMPARE(kde(QStringLiteral("httpsProxy")), kdeHttp);
    QCOMPARE(kde(QStringLiteral("socksProxy")), socks ? QStringLiteral("socks://127.0.0.1 1080") : QString());

    const QString answer = socks ? QStringLiteral("socks://127.0.0.1:1080") : QStringLiteral("http://127.0.0.1:1080");
    QCOMPARE(libproxy(QStringLiteral("GNOME")), answer);
    QCOMPARE(libproxy(QStringLiteral("KDE")), answer);
}

void TestSystemProxy::kdeValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("httpProxy");
    QTest::newRow("IPv6") << "[::1]:8080" << "http://[::1] 8080";
    QTest::newRow("Japanese host") << "日本.example:3128" << "http://日本.example 3128";
    QTest::newRow("backslash") << "a\\b:80" << "http://a\\b 80";
}

// Values with characters the file escapes come back whole in KDE's reader.
void TestSystemProxy::kdeValues()
{
    QFETCH(QString, text);
    QFETCH(QString, httpProxy);
    QCOMPARE(probe({QStringLiteral("set"), text}), 0);
    QCOMPARE(kde(QStringLiteral("httpProxy")), httpProxy);
    QCOMPARE(kde(QStringLiteral("httpsProxy")), httpProxy);
}

void TestSystemProxy::kioslavercKeepsItsOtherLines()
{
    const QByteArray before =
        "# kept as it is\n"
        "[Cache Settings]\n"
        "MaxCacheSize=51200\n"
        "\n"
        "[Proxy Settings]\n"
        "NoProxyFor=localhost,127.0.0.1,.corp\r\n"
        "ReversedException=false\n"
        "httpProxy = http://192.0.2.1 3128\n"
        "Proxy Config Script=\n"
        "\n"
        "[Proxy Settings][Nested]\n"
        "httpProxy=untouched\n"
        "\n"
        "[UserAgent]\n"
        "SendLanguageSettings=true\n";
    writeFile(kioslaverc(), before);

    QCOMPARE(probe({QStringLiteral("set"), QStringLiteral("127.0.0.1:8080")}), 0);
    QCOMPARE(readFile(kioslaverc()),
             QByteArray("# kept as it is\n"
                        "[Cache Settings]\n"
                        "MaxCacheSize=51200\n"
                        "\n"
                        "[Proxy Settings]\n"
                        "NoProxyFor=localhost,127.0.0.1,.corp\r\n"
                        "ReversedException=false\n"
                        "httpProxy=http://127.0.0.1 8080\n"
                        "Proxy Config Script=\n"
                        "httpsProxy=http://127.0.0.1 8080\n"
                        "socksProxy=\n"
                        "ProxyType=1\n"
                        "\n"
                        "[Proxy Settings][Nested]\n"
                        "httpProxy=untouched\n"
                        "\n"
                        "[UserAgent]\n"
                        "SendLanguageSettings=true\n"));
    QCOMPARE(kde(QStringLiteral("NoProxyFor")), QStringLiteral("localhost,127.0.0.1,.corp"));
    QCOMPARE(kde(QStringLiteral("httpProxy")), QStringLiteral("http://127.0.0.1 8080"));
}

void TestSystemProxy::refusedTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stored");
    QTest::newRow("no colon") << "8080" << false;
    QTest::newRow("no port") << "host:" << false;
    QTest::newRow("no host") << ":8080" << false;
    QTest::newRow("port not a number") << "host:80a" << false;
    QTest::newRow("port out of range") << "host:65536" << false;
    QTest::newRow("blank inside host") << "my host:80" << false;
    QTest::newRow("only blanks") << "   " << false;
    QTest::newRow("1022 characters") << QString(1017, u'a') + ":8080" << true;
    QTest::newRow("1023 characters") << QString(1018, u'a') + ":8080" << false;
    QTest::newRow("bracketed IPv6") << "[::1]:8080" << true;
    QTest::newRow("IPv6 without brackets") << "::1:8080" << false;
    QTest::newRow("brackets around IPv4") << "[127.0.0.1]:8080" << false;
    QTest::newRow("URL") << "socks5://127.0.0.1:1080" << false;
    QTest::newRow("user details") << "me@127.0.0.1:8080" << false;
}

// A refused text reaches no store.
void TestSystemProxy::refusedTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, stored);
    QCOMPARE(probe({QStringLiteral("set"), text}), stored ? 0 : 1);
    QCOMPARE(gnome(kRoot, QStringLiteral("mode")), stored ? QStringLiteral("'manual'") : QStringLiteral("'none'"));
    QCOMPARE(QFile::exists(kioslaverc()), stored);
    if (!stored)
        QCOMPARE(gnome(kHttp, QStringLiteral("host")), QStringLiteral("''"));
}

void TestSystemProxy::presentStores_data()
{
    QTest::addColumn<QString>("gnomeStore");  // installed, no schema, memory
    QTest::addColumn<QString>("kdeStore");    // tools, file, session, none, unwritable
    QTest::addColumn<QString>("inUse");       // XDG_CURRENT_DESKTOP
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("said");        // what the user is told
    const QString failed = QStringLiteral("失敗しました！(>_<)");
    const QString noStore = failed + QStringLiteral("\rプロキシの設定を保存する先（GNOME の設定、KDE の kioslaverc）が見つかりません。");
    const QString partly = QStringLiteral("GNOME のプロキシ設定は保存しましたが、KDE の設定は保存できませんでした。");
    QTest::newRow("GNOME only") << "installed" << "none" << "" << true << "done";
    QTest::newRow("neither: no schema") << "no schema" << "none" << "" << false << noStore;
    // GLib's memory store takes every write and forgets it at exit.
    QTest::newRow("neither: memory store") << "memory" << "none" << "" << false << noStore;
    QTest::newRow("KDE tools only") << "no schema" << "tools" << "" << true << "done";
    QTest::newRow("KDE file only, memory store") << "memory" << "file" << "" << true << "done";
    QTest::newRow("KDE session only") << "no schema" << "session" << "ubuntu:KDE" << true << "done";
    // Set for one desktop and not the other: done when the one in use was set.
    QTest::newRow("both, KDE file unwritable") << "installed" << "unwritable" << "" << false << partly;
    QTest::newRow("both, KDE file unwritable, KDE in use") << "installed" << "unwritable" << "KDE" << false << partly;
    QTest::newRow("both, KDE file unwritable, GNOME in use")
        << "installed" << "unwritable" << "ubuntu:GNOME" << true << "done\r（KDE のプロキシ設定は保存できませんでした）";
}

// Every store that is present is written; it counts as done when all of
// them were, or the desktop in use was, and the message names what failed.
void TestSystemProxy::presentStores()
{
    QFETCH(QString, gnomeStore);
    QFETCH(QString, kdeStore);
    QFETCH(QString, inUse);
    QFETCH(bool, stored);
    QFETCH(QString, said);
    QTemporaryDir empty;
    QProcessEnvironment env = m_env;
    if (gnomeStore == QLatin1String("no schema")) {
        env.remove(QStringLiteral("GSETTINGS_SCHEMA_DIR"));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), empty.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), empty.path());
    } else if (gnomeStore == QLatin1String("memory")) {
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    }
    // Without KDE's tools on the search path unless they make KDE present.
    if (kdeStore != QLatin1String("tools"))
        env.insert(QStringLiteral("PATH"), empty.path());
    if (kdeStore == QLatin1String("file"))
        writeFile(kioslaverc(), "[General]\nkept=1\n");
    if (!inUse.isEmpty())
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), inUse);
    if (kdeStore == QLatin1String("unwritable"))
        QVERIFY(QDir(m_config->path()).mkdir(QStringLiteral("kioslaverc")));

    QCOMPARE(probe({QStringLiteral("set"), QStringLiteral("127.0.0.1:8080")}, env), stored ? 0 : 1);
    QCOMPARE(m_said, said);
    // A store that failed does not keep the others from being written.
    QCOMPARE(gnome(kRoot, QStringLiteral("mode")),
             gnomeStore == QLatin1String("installed") ? QStringLiteral("'manual'") : QStringLiteral("'none'"));
    const bool kdeWritten = kdeStore == QLatin1String("tools") || kdeStore == QLatin1String("file")
        || kdeStore == QLatin1String("session");
    QCOMPARE(kde(QStringLiteral("ProxyType")), kdeWritten ? QStringLiteral("1") : QString());
    QCOMPARE(QFile::exists(kioslaverc()), kdeStore != QLatin1String("none"));
    if (kdeStore == QLatin1String("file"))
        QVERIFY(readFile(kioslaverc()).startsWith("[General]\nkept=1\n\n[Proxy Settings]\n"));

    QCOMPARE(probe({QStringLiteral("off")}, env), stored ? 0 : 1);
    QCOMPARE(m_said, said);
    if (kdeWritten)
        QCOMPARE(kde(QStringLiteral("ProxyType")), QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(TestSystemProxy)
#include "tst_systemproxy.moc"
