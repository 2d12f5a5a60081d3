#include "output/MailMessage.h"
#include "output/SmtpClient.h"

#include <QSignalSpy>

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

// The client against a real SMTP server (aiosmtpd from Debian) on loopback.
class TestSmtpServer : public QObject {
    Q_OBJECT
private slots:
    void messageArrivesIntact();
};

void TestSmtpServer::messageArrivesIntact()
{
    const QString python = QStringLiteral("/usr/bin/python3");
    QProcess check;
    check.start(python, {"-c", "import aiosmtpd"});
    QVERIFY(check.waitForFinished(20000));
    if (check.exitCode() != 0)
        QSKIP("python3-aiosmtpd is not installed (scripts/deps.sh installs it)");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("mail.txt"));
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(python, {SMTP_SINK_SCRIPT, QString::number(port), out});
    QVERIFY(server.waitForStarted(10000));
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += server.readAllStandardOutput()).contains("ready"), 20000);
    const auto stop = qScopeGuard([&] {
        server.closeWriteChannel();
        if (!server.waitForFinished(5000)) {
            server.kill();
            server.waitForFinished(5000);
        }
    });

    SmtpClient client;
    client.setTimeout(10000);
    const MailMessage m = MailMessage::forwarding(
        QStringLiteral("anonymous@sender.invalid"), QStringLiteral("<mix@remailer.example>\tcomment"),
        QStringLiteral("friend@example.org"), QStringLiteral("First\n.dot line\n本文"),
        QStringLiteral("sig"));
    QSignalSpy done(&client, &SmtpClient::finished);
    client.send(QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("tester"), [m] { return m; });
    QVERIFY(done.wait(20000));
    const SmtpResult result = done.first().first().value<SmtpResult>();
    QVERIFY2(!result.error, result.error ? qPrintable(result.error->message()) : "");

    QFile f(out);
    QTRY_VERIFY(f.exists());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray got = f.readAll();
    QVERIFY2(got.startsWith("FROM anonymous@sender.invalid\nRCPT mix@remailer.example\nCONTENT\n"),
             got.constData());
    const QByteArray body = "\r\n::\r\nRequest-Remailing-To: friend@example.org\r\n\r\n"
                            "First\r\n.dot line\r\n\x96\x7b\x95\xb6\r\nsig\r\n";
    QVERIFY2(got.contains("Content-Type: text/plain; charset=us-ascii\r\n\r\n" + body),
             got.constData());
}

QTEST_GUILESS_MAIN(TestSmtpServer)
#include "tst_smtpserver.moc"
