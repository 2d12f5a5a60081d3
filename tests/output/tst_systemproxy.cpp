#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The desktop proxy settings through the keyfile backend in a private
// configuration folder, read back with the desktop's own gsettings tool.
class TestSystemProxy : public QObject {
    Q_OBJECT
private slots:
    void init();
    void setSwitchOffSetAgain();
    void refusedTexts_data();
    void refusedTexts();
    void noUsableBackend_data();
    void noUsableBackend();

private:
    int probe(const QStringList &args, const QProcessEnvironment &env) const;
    QString get(const QString &schema, const QString &key) const;

    std::unique_ptr<QTemporaryDir> m_config;
    QProcessEnvironment m_env;
};

void TestSystemProxy::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
    m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config->path());
}

int TestSystemProxy::probe(const QStringList &args, const QProcessEnvironment &env) const
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELVARO_PROBE), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

QString TestSystemProxy::get(const QString &schema, const QString &key) const
{
    QProcess p;
    p.setProcessEnvironment(m_env);
    p.start(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<gsettings failed>");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void TestSystemProxy::setSwitchOffSetAgain()
{
    const QString root = QStringLiteral("org.gnome.system.proxy");
    const QString http = QStringLiteral("org.gnome.system.proxy.http");
    const QString https = QStringLiteral("org.gnome.system.proxy.https");

    QCOMPARE(probe({QStringLiteral("set"), QStringLiteral("127.0.0.1:8080")}, m_env), 0);
    QCOMPARE(get(root, QStringLiteral("mode")), QStringLiteral("'manual'"));
    for (const QString &s : {http, https}) {
        QCOMPARE(get(s, QStringLiteral("host")), QStringLiteral("'127.0.0.1'"));
        QCOMPARE(get(s, QStringLiteral("port")), QStringLiteral("8080"));
    }
    QVERIFY(QFile::exists(m_config->filePath(QStringLiteral("glib-2.0/settings/keyfile"))));

    // Off keeps the address, as the registry keeps ProxyServer.
    QCOMPARE(probe({QStringLiteral("off")}, m_env), 0);
    QCOMPARE(get(root, QStringLiteral("mode")), QStringLiteral("'none'"));
    QCOMPARE(get(http, QStringLiteral("host")), QStringLiteral("'127.0.0.1'"));
    QCOMPARE(get(http, QStringLiteral("port")), QStringLiteral("8080"));

    // Another row, with blanks and a tab around it.
    QCOMPARE(probe({QStringLiteral("set"), QStringLiteral("\t 192.0.2.7:3128  ")}, m_env), 0);
    QCOMPARE(get(root, QStringLiteral("mode")), QStringLiteral("'manual'"));
    for (const QString &s : {http, https}) {
        QCOMPARE(get(s, QStringLiteral("host")), QStringLiteral("'192.0.2.7'"));
        QCOMPARE(get(s, QStringLiteral("port")), QStringLiteral("3128"));
    }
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
}

void TestSystemProxy::refusedTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, stored);
    QCOMPARE(probe({QStringLiteral("set"), text}, m_env), stored ? 0 : 1);
    QCOMPARE(get(QStringLiteral("org.gnome.system.proxy"), QStringLiteral("mode")),
             stored ? QStringLiteral("'manual'") : QStringLiteral("'none'"));
    if (!stored)
        QCOMPARE(get(QStringLiteral("org.gnome.system.proxy.http"), QStringLiteral("host")), QStringLiteral("''"));
}

void TestSystemProxy::noUsableBackend_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    // No schema: the schema folders point at an empty folder.
    QTest::newRow("schema missing") << "XDG_DATA_DIRS" << "<empty>";
    // GLib's memory store takes every write and forgets it at exit.
    QTest::newRow("memory backend") << "GSETTINGS_BACKEND" << "memory";
}

void TestSystemProxy::noUsableBackend()
{
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QTemporaryDir empty;
    QProcessEnvironment env = m_env;
    env.remove(QStringLiteral("GSETTINGS_SCHEMA_DIR"));
    if (value == QLatin1String("<empty>")) {
        value = empty.path();
        env.insert(QStringLiteral("XDG_DATA_HOME"), empty.path());
    }
    env.insert(variable, value);
    QCOMPARE(probe({QStringLiteral("set"), QStringLiteral("127.0.0.1:8080")}, env), 1);
    QCOMPARE(probe({QStringLiteral("off")}, env), 1);
}

QTEST_GUILESS_MAIN(TestSystemProxy)
#include "tst_systemproxy.moc"
