/*
 * Sends mail through SmtpClient to a Python SMTP sink run as a child process, and compares what
 * the sink wrote to a file with what was handed in. initTestCase starts the sink once on a free
 * port, or skips the tests if aiosmtpd cannot be imported, and cleanupTestCase ends it. The tests
 * share the sink and its one growing file, so deliver() reads from where the previous message
 * ended. It returns the stored record up to its END line, or a short text in parentheses if
 * sending failed, which the checks then print.
 */
#include "common/TextCodec.h"
#include "output/MailMessage.h"
#include "output/SmtpClient.h"

#include <QSignalSpy>

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The client against a real SMTP server (aiosmtpd from Debian) on loopback.
class TestSmtpServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void messageArrivesIntact();
    void longLineArrivesFolded();

private:
    // Sends the message and gives what the server stored of it: envelope
    // and raw content.
    QByteArray deliver(const MailMessage &m);

    QTemporaryDir m_dir;
    QProcess m_server;
    quint16 m_port = 0;
    qint64 m_stored = 0;   // bytes of the server's file already read
};

void TestSmtpServer::initTestCase()
{
    const QString python = QStringLiteral("/usr/bin/python3");
    QProcess check;
    check.start(python, {"-c", "import aiosmtpd"});
    QVERIFY(check.waitForFinished(20000));
    if (check.exitCode() != 0)
        QSKIP("python3-aiosmtpd is not installed (scripts/deps.sh installs it)");

    QVERIFY(m_dir.isValid());
    // Listening without a port number makes the system choose a free one; it is released before
    // the sink starts so that the sink can bind it.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    m_port = probe.serverPort();
    probe.close();

    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(python, {SMTP_SINK_SCRIPT, QString::number(m_port), m_dir.filePath(QStringLiteral("mail.txt"))});
    QVERIFY(m_server.waitForStarted(10000));
    // Output is collected over the polls, since "ready" may come in pieces, such as "rea" and then
    // "dy".
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += m_server.readAllStandardOutput()).contains("ready"), 20000);
}

void TestSmtpServer::cleanupTestCase()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    // Gives the sink end of file on its standard input; if it still runs after five seconds it is
    // killed.
    m_server.closeWriteChannel();
    if (!m_server.waitForFinished(5000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

QByteArray TestSmtpServer::deliver(const MailMessage &m)
{
    SmtpClient client;
    client.setTimeout(10000);
    QSignalSpy done(&client, &SmtpClient::finished);
    client.send(QStringLiteral("127.0.0.1:%1").arg(m_port), QStringLiteral("tester"), [m] { return m; });
    if (!done.wait(20000))
        return "(no end)";
    const SmtpResult result = done.first().first().value<SmtpResult>();
    if (result.error)
        return "(error) " + result.error->message().toUtf8();
    QFile f(m_dir.filePath(QStringLiteral("mail.txt")));
    QByteArray got;
    // A record is complete once it ends with END. Until then the file is read again from the same
    // offset, up to 100 times 50 ms apart, so for about five seconds.
    for (int i = 0; i < 100 && !got.endsWith("\nEND\n"); ++i) {
        if (f.open(QIODevice::ReadOnly)) {
            f.seek(m_stored);
            got = f.readAll();
            f.close();
        }
        if (!got.endsWith("\nEND\n"))
            QTest::qWait(50);
    }
    m_stored += got.size();
    return got;
}

void TestSmtpServer::messageArrivesIntact()
{
    // The tab and comment after the recipient must stay out of the envelope, and the line with a
    // leading dot must arrive with that one dot.
    const MailMessage m = MailMessage::forwarding(
        QStringLiteral("anonymous@sender.invalid"), QStringLiteral("<mix@remailer.example>\tcomment"),
        QStringLiteral("friend@example.org"), QStringLiteral("First\n.dot line\n本文"),
        QStringLiteral("sig"));
    const QByteArray got = deliver(m);
    QVERIFY2(got.startsWith("FROM anonymous@sender.invalid\nRCPT mix@remailer.example\nCONTENT\n"),
             got.constData());
    // The four escaped bytes are 本文 in cp932, two bytes for each character.
    const QByteArray body = "\r\n::\r\nRequest-Remailing-To: friend@example.org\r\n\r\n"
                            "First\r\n.dot line\r\n\x96\x7b\x95\xb6\r\nsig\r\n";
    QVERIFY2(got.contains("Content-Type: text/plain; charset=us-ascii\r\n\r\n" + body),
             got.constData());
}

// A paragraph of Japanese is longer than an SMTP line may be; it arrives in
// lines within the limit that join up to the text as typed.
void TestSmtpServer::longLineArrivesFolded()
{
    // 1003 characters of two bytes make 2006 bytes. A line of 998 bytes holds 499 of them, so at
    // least three lines are needed.
    const QString text(1003, u'本');
    const MailMessage m = MailMessage::forwarding(
        QStringLiteral("anonymous@sender.invalid"), QStringLiteral("<mix@remailer.example>"),
        QStringLiteral("friend@example.org"), text, QStringLiteral("sig"));
    const QByteArray got = deliver(m);
    const QByteArray head = "Request-Remailing-To: friend@example.org\r\n\r\n";
    const qsizetype start = got.indexOf(head);
    QVERIFY2(start >= 0, got.constData());
    // The ten bytes cut off below are "sig\r\n\nEND\n", so the text keeps the line break that ends
    // its last line.
    QVERIFY2(got.endsWith("\r\nsig\r\n\nEND\n"), got.constData());
    // From the text's first line to the end of its last.
    const QByteArray folded = got.mid(start + head.size(), got.size() - start - head.size() - 10);
    QString joined;
    int lines = 0;
    // Each line is decoded by itself, so a fold between the two bytes of a character would spoil
    // the joined text.
    for (qsizetype at = 0, end; (end = folded.indexOf("\r\n", at)) >= 0; at = end + 2, ++lines) {
        QVERIFY2(end - at <= 998, QByteArray::number(end - at).constData());
        joined += cp932::decode(QByteArrayView(folded).sliced(at, end - at));
    }
    QVERIFY(lines > 1);
    QCOMPARE(joined, text);
}

QTEST_GUILESS_MAIN(TestSmtpServer)
#include "tst_smtpserver.moc"
