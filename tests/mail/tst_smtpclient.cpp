/*
 * Drives the SMTP client without any window, against SmtpPeer on the loopback address. sendOnce()
 * carries a send to its end and turns the result into one string, so a test can compare outcomes
 * directly; what went over the wire is then read from the peer's lists. Client and peer share one
 * thread and one event loop, so bytes and closings are awaited with the QTRY macros. The remaining
 * tests call the parsing and message-building functions alone, with no connection.
 */
#include "common/TextCodec.h"
#include "output/MailMessage.h"
#include "output/SmtpClient.h"
#include "mail/SmtpPeer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

namespace {

// A reserved domain that never resolves.
const QString kSender = QStringLiteral("anonymous@sender.invalid");

// A message touching the special cases of the format: an item with a comment behind the address, a
// text line beginning with a dot, and a signature of two lines parted by ^.
MailMessage sample(const QString &item = QStringLiteral("<remail@mix.example>\tfast one"))
{
    return MailMessage::forwarding(kSender, item, QStringLiteral("friend@example.org"),
                                   QStringLiteral("Hello\n.hidden dot\nBye"),
                                   QStringLiteral("--^sig"));
}

// Runs one whole send to its end; the error text, empty on success,
// "(cancelled)" for a cancelled send, "(sent) " and the trouble when only
// the goodbye after an accepted message went wrong.
QString sendOnce(SmtpClient &client, const QString &server, const QString &user = QStringLiteral("myuser"),
                 const MailMessage &m = sample(), const std::function<void()> &meanwhile = {})
{
    // Created before the send, so that an end reported from within send() itself is caught too.
    QSignalSpy done(&client, &SmtpClient::finished);
    // The client takes a function that yields the message, not the message itself. The lambda
    // holds its own copy, so it does not matter when it is called.
    client.send(server, user, [m] { return m; });
    // Runs once the send is under way and before the wait begins; a test uses it to queue a
    // cancel.
    if (meanwhile)
        meanwhile();
    // wait() looks for a further signal, so it must be skipped when the end has already come. The
    // 30 seconds only keep a hanging send from blocking the run.
    if (done.isEmpty() && !done.wait(30000))
        return QStringLiteral("(no end)");
    const SmtpResult r = done.first().first().value<SmtpResult>();
    if (r.cancelled)
        return QStringLiteral("(cancelled)");
    // Looked at before error: a message the server has accepted counts as sent, whatever happened
    // at the goodbye.
    if (r.afterSent)
        return QStringLiteral("(sent) ") + *r.afterSent;
    return r.error ? r.error->message() : QString();
}

QString sendOnce(SmtpClient &client, const SmtpPeer &peer, const MailMessage &m = sample())
{
    return sendOnce(client, peer.address(), QStringLiteral("myuser"), m);
}

}

class TestSmtpClient : public QObject {
    Q_OBJECT
private slots:
    void happyPathTranscript();
    void refusals_data();
    void refusals();
    void leftoverConnectionQuitFirst();
    void timeouts_data();
    void timeouts();
    void cancelSaysQuit();
    void closedPortAndDroppedConnection();
    void lineBreakInArgumentNotSent();
    void envelopeAddress_data();
    void envelopeAddress();
    void bodyLines_data();
    void bodyLines();
    void longLinesFolded_data();
    void longLinesFolded();
    void parseServer_data();
    void parseServer();
};

void TestSmtpClient::happyPathTranscript()
{
    SmtpPeer peer;
    // A hyphen after the code announces more lines. The client has to read on to the line with a
    // blank there before it sends HELO, or it would take "220 second line" for the answer to HELO.
    peer.greeting = "220-peer.example first line\r\n220 second line\r\n";
    peer.replies["HELO"] = "250-peer.example\r\n250 more\r\n";
    // Each reply now arrives in two pieces about 30 ms apart, cut in the middle without regard to
    // line ends.
    peer.splitReplies = true;
    SmtpClient client;
    MailMessage m = sample();
    // Added as the last line of the body, after the signature; it appears in the transcript as
    // code page 932 bytes, two for each character.
    m.body.append(QStringLiteral("日本語"));
    QCOMPARE(sendOnce(client, peer, m), QString());
    // After a complete send the connection is closed, in contrast to most refusals below.
    QVERIFY(!client.connected());

    // The exact bytes, so order, line ends and the doubled dot are all fixed. The address alone
    // goes into RCPT, the whole item into the To header.
    const QByteArray expected =
        "HELO myuser\r\n"
        "RSET\r\n"
        "MAIL FROM:<anonymous@sender.invalid>\r\n"
        "RCPT TO:<remail@mix.example>\r\n"
        "DATA\r\n"
        "From: uso800<anonymous@sender.invalid>\r\n"
        "To: <remail@mix.example>\tfast one\r\n"
        "Subject: uso800\r\n"
        "X-Mailer: Microsoft Outlook Express Lite 1.00.000\r\n"
        "Mime-Version: 1.0\r\n"
        "Content-Type: text/plain; charset=us-ascii\r\n"
        "\r\n"
        "\r\n"
        "::\r\n"
        "Request-Remailing-To: friend@example.org\r\n"
        "\r\n"
        "Hello\r\n"
        "..hidden dot\r\n"
        "Bye\r\n"
        "--\r\n"
        "sig\r\n"
        "\x93\xfa\x96\x7b\x8c\xea\r\n"
        ".\r\n"
        "QUIT\r\n";
    QTRY_COMPARE(peer.received.value(0), expected);
    QTRY_VERIFY(peer.closed.value(0));
    // One connection was enough for the whole send.
    QCOMPARE(peer.received.size(), 1);
}

// An empty verb stands for the greeting. lastCommand shows that the client stopped at the refused
// step, and leftOpen whether it kept the connection afterwards.
void TestSmtpClient::refusals_data()
{
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QByteArray>("lastCommand");
    QTest::addColumn<bool>("leftOpen");

    QTest::newRow("greeting") << QByteArray() << QByteArray("554 no service\r\n")
                              << "554 no service" << QByteArray() << true;
    // A 3xx reply is no success for HELO. As with 501 below, a fixed text is reported in place of
    // the server's words.
    QTest::newRow("HELO 300") << QByteArray("HELO") << QByteArray("354 odd\r\n")
                              << "Authentication failed" << QByteArray("HELO myuser") << true;
    QTest::newRow("HELO 501") << QByteArray("HELO") << QByteArray("501 bad name\r\n")
                              << "Authentication failed" << QByteArray("HELO myuser") << true;
    QTest::newRow("RSET") << QByteArray("RSET") << QByteArray("421 closing\r\n") << "421 closing"
                          << QByteArray("RSET") << true;
    // The lines of a longer reply are all kept, with codes, and joined by a line feed in place of
    // CR LF.
    QTest::newRow("MAIL") << QByteArray("MAIL") << QByteArray("553-sender\r\n553 refused\r\n")
                          << "553-sender\n553 refused"
                          << QByteArray("MAIL FROM:<anonymous@sender.invalid>") << true;
    QTest::newRow("RCPT refused") << QByteArray("RCPT") << QByteArray("550 no such user\r\n")
                                  << "550 no such user" << QByteArray("RCPT TO:<remail@mix.example>") << true;
    // This row and the next carry the same sentence in two encodings and expect the same text, so
    // the client has to tell UTF-8 and code page 932 apart.
    QTest::newRow("RCPT refused in UTF-8")
        << QByteArray("RCPT") << QStringLiteral("550 宛先がありません\r\n").toUtf8()
        << QStringLiteral("550 宛先がありません") << QByteArray("RCPT TO:<remail@mix.example>") << true;
    QTest::newRow("RCPT refused in code page 932")
        << QByteArray("RCPT") << QByteArray("550 \x88\xb6\x90\xe6\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\r\n")
        << QStringLiteral("550 宛先がありません") << QByteArray("RCPT TO:<remail@mix.example>") << true;
    QTest::newRow("DATA") << QByteArray("DATA") << QByteArray("503 need RCPT\r\n")
                          << "503 need RCPT" << QByteArray("DATA") << true;
    // DATA is the last command here because the peer records neither the message text nor the dot.
    QTest::newRow("final dot") << QByteArray(".") << QByteArray("552 too big\r\n")
                               << "552 too big" << QByteArray("DATA") << true;
    // The message was accepted at the dot, so trouble with QUIT is reported as an addition to
    // success. The limit lies between 339, accepted in the last row, and 340.
    QTest::newRow("QUIT 340 after the message was taken") << QByteArray("QUIT") << QByteArray("340 strange\r\n")
                              << "(sent) 340 strange" << QByteArray("QUIT") << false;
    // Qt supplies this text, so it is fetched through Qt's own translation context and matches in
    // any language.
    QTest::newRow("closed instead of QUIT's answer") << QByteArray("QUIT") << QByteArray("<close>")
                              << "(sent) " + QCoreApplication::translate("QNativeSocketEngine", "The remote host closed the connection")
                              << QByteArray("QUIT") << false;
    QTest::newRow("QUIT 339 accepted") << QByteArray("QUIT") << QByteArray("339 fine\r\n")
                                       << QString() << QByteArray("QUIT") << false;
}

void TestSmtpClient::refusals()
{
    QFETCH(QByteArray, verb);
    QFETCH(QByteArray, reply);
    QFETCH(QString, error);
    QFETCH(QByteArray, lastCommand);
    QFETCH(bool, leftOpen);

    SmtpPeer peer;
    if (verb.isEmpty())
        peer.greeting = reply;
    else
        peer.replies[verb] = reply;
    SmtpClient client;
    QCOMPARE(sendOnce(client, peer), error);
    // Refusals before the message is taken leave the connection open; after QUIT it is closed in
    // any case.
    QCOMPARE(client.connected(), leftOpen);
    // value(0) gives an empty list if no connection was recorded, where an index would be out of
    // range.
    const QList<QByteArray> cmds = peer.commands.value(0);
    QCOMPARE(cmds.isEmpty() ? QByteArray() : cmds.last(), lastCommand);
}

void TestSmtpClient::leftoverConnectionQuitFirst()
{
    SmtpPeer peer;
    // A refused DATA ends the first send and leaves its connection open, which is the state this
    // test needs.
    peer.replies["DATA"] = "451 try later\r\n";
    SmtpClient client;
    QCOMPARE(sendOnce(client, peer), QStringLiteral("451 try later"));
    QVERIFY(client.connected());

    // The next send says QUIT on the old connection before it connects again.
    peer.replies["DATA"] = "354 go ahead\r\n";
    QCOMPARE(sendOnce(client, peer), QString());
    QCOMPARE(peer.commands.value(0).last(), QByteArray("QUIT"));
    QTRY_VERIFY(peer.closed.value(0));
    // One connection for each send: the old one is not reused, though it was still open.
    QCOMPARE(peer.commands.size(), 2);
    QCOMPARE(peer.commands[1].first(), QByteArray("HELO myuser"));
}

// The server falls silent at the greeting, at a command or after the whole message. The error is
// the same each time.
void TestSmtpClient::timeouts_data()
{
    QTest::addColumn<QByteArray>("silentAt");
    QTest::addColumn<QString>("error");
    const QString reply = QStringLiteral("SMTP サーバーからの応答がタイムアウトしました。");
    QTest::newRow("greeting") << QByteArray() << reply;
    QTest::newRow("HELO") << QByteArray("HELO") << reply;
    QTest::newRow("final dot") << QByteArray(".") << reply;
}

void TestSmtpClient::timeouts()
{
    QFETCH(QByteArray, silentAt);
    QFETCH(QString, error);
    SmtpPeer peer;
    // An emptied greeting or reply makes the peer mute for the rest of the connection.
    if (silentAt.isEmpty())
        peer.greeting.clear();
    else
        peer.replies[silentAt].clear();
    SmtpClient client;
    client.setTimeout(300);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(sendOnce(client, peer), error);
    // The lower bound allows 10 ms for timer inaccuracy below the 300 set. The upper one shows
    // that the QUIT to a silent server does not add a long wait of its own.
    QVERIFY2(clock.elapsed() >= 290 && clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    // A dialogue out of step is not kept: QUIT is said and the connection goes.
    QVERIFY(!client.connected());
    // Asks for the element at size - 1 through value(), which gives an empty array while the list
    // is still empty. That happens in the greeting row, where QUIT is the first command; last()
    // must not be called on an empty list.
    QTRY_COMPARE(peer.commands.value(0).value(peer.commands.value(0).size() - 1), QByteArray("QUIT"));
    QTRY_VERIFY(peer.closed.value(0));
}

void TestSmtpClient::cancelSaysQuit()
{
    SmtpPeer peer;
    // The peer stays silent at RSET, so the send is still waiting when the cancel comes after 100
    // ms.
    peer.replies["RSET"].clear();
    SmtpClient client;
    client.setTimeout(0);   // no limit: only the cancel ends the wait
    const QString result = sendOnce(client, peer.address(), QStringLiteral("u"), sample(),
                                    [&] { QTimer::singleShot(100, &client, &SmtpClient::cancel); });
    QCOMPARE(result, QStringLiteral("(cancelled)"));
    QVERIFY(!client.connected());
    // QUIT is recorded although the mute peer never answers it, so the client closes without that
    // reply.
    QTRY_COMPARE(peer.commands.value(0).last(), QByteArray("QUIT"));
    QTRY_VERIFY(peer.closed.value(0));
}

void TestSmtpClient::closedPortAndDroppedConnection()
{
    // Listening and closing again yields a port number that was free a moment ago, where a
    // connection should be refused.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    SmtpClient client;
    client.setTimeout(2000);
    const QString error = sendOnce(client, QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("u"));
    // The wording depends on the system, so the test asks just for some error and that the send
    // came to an end.
    QVERIFY(!error.isEmpty());
    QVERIFY(error != QStringLiteral("(no end)"));
    QVERIFY(!client.connected());

    // The server hangs up instead of answering MAIL.
    SmtpPeer peer;
    peer.replies["MAIL"].clear();
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, &peer, [&peer] {
        // Three commands are HELO, RSET and MAIL, so the client is now waiting for the answer to
        // MAIL. The timer looks every 10 ms and then closes the peer's sockets, which are its
        // children.
        if (!peer.commands.isEmpty() && peer.commands[0].size() == 3)
            for (QTcpSocket *s : peer.findChildren<QTcpSocket *>())
                s->disconnectFromHost();
    });
    watcher.start(10);
    QVERIFY(!sendOnce(client, peer).isEmpty());
    QVERIFY(!client.connected());
}

void TestSmtpClient::lineBreakInArgumentNotSent()
{
    SmtpPeer peer;
    SmtpClient client;
    // Sent as it is, this user name would become two commands, HELO me and RSET. The client must
    // refuse it before any of it is written.
    QCOMPARE(sendOnce(client, peer.address(), QStringLiteral("me\r\nRSET")),
             QStringLiteral("SMTP コマンドに改行が含まれています。"));
    // Waits until the connection is recorded; commands[0] below needs an entry to exist.
    QTRY_VERIFY(!peer.commands.isEmpty());
    // The peer saw the goodbye and no part of the refused line.
    QTRY_COMPARE(peer.commands[0], QList<QByteArray>{"QUIT"});
}

// How the address is found in a list item: text in angle brackets comes first, then text after a
// colon, and otherwise the whole item.
void TestSmtpClient::envelopeAddress_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("address");
    QTest::newRow("angle") << "<mix@r.example>\tcomment" << "mix@r.example";
    // The colon stands earlier, but the brackets win, and of two pairs the first is taken.
    QTest::newRow("angle first wins") << "a:b <x@y> <z@w>" << "x@y";
    QTest::newRow("unclosed angle") << "<x@y" << "x@y";
    // With two colons the part between them is the address; with one, as in the next row,
    // everything after it.
    QTest::newRow("colons") << "mailto:x@y:rest" << "x@y";
    QTest::newRow("one colon") << "name:x@y" << "x@y";
    QTest::newRow("plain") << "x@y" << "x@y";
    // Nothing between the brackets gives an empty address and not "<>".
    QTest::newRow("empty angle") << "<>" << "";
    QTest::newRow("empty") << "" << "";
}

void TestSmtpClient::envelopeAddress()
{
    QFETCH(QString, item);
    QFETCH(QString, address);
    QCOMPARE(MailMessage::envelopeAddress(item), address);
}

void TestSmtpClient::bodyLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QStringList>("tail");
    QTest::newRow("no signature") << "a\nb" << "" << QStringList{"a", "b"};
    QTest::newRow("signature lines") << "a" << "s1^s2" << QStringList{"a", "s1", "s2"};
    // A break at the end of the text leaves an empty line, which stays between text and signature.
    QTest::newRow("text ends with break") << "a\r\n" << "s" << QStringList{"a", "", "s"};
    QTest::newRow("CR alone") << "a\rb" << "" << QStringList{"a", "b"};
}

void TestSmtpClient::bodyLines()
{
    QFETCH(QString, text);
    QFETCH(QString, signature);
    QFETCH(QStringList, tail);
    const MailMessage m = MailMessage::forwarding(kSender, "<r@x>", "to@y", text, signature);
    // The body begins with three fixed lines, the marker, the remailing request and a blank one;
    // the text and then the signature follow.
    QCOMPARE(m.body, QStringList({"::", "Request-Remailing-To: to@y", ""}) + tail);
}

// Lines longer than SMTP's 998 octets go out folded: each wire line within
// the limit with its added ".", no character cut in two, and the pieces,
// their added "." taken off, join up to the text.
void TestSmtpClient::longLinesFolded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<int>("lines");   // on the wire, text and signature
    // Two octets a character make 2006. A line holds 998 / 2 = 499 characters, so they go out as
    // 499, 499 and 5.
    QTest::newRow("1,003 Japanese characters") << QString(1003, u'本') << "" << 3;
    QTest::newRow("998 octets stay one line") << QString(998, u'a') << "" << 1;
    // One octet and 498 characters make 997; another character would reach 999. So the first line
    // stops one octet short, and the other 102 characters form the second.
    QTest::newRow("character across the limit") << u'a' + QString(600, u'本') << "" << 2;
    // The text has exactly 998 octets, but the dot added in front makes 999, so it no longer fits
    // one line.
    QTest::newRow("added dot counts") << u'.' + QString(997, u'a') << "" << 2;
    // The fold falls just before the dot, so the second piece begins with it and must be sent as
    // "..bb".
    QTest::newRow("piece beginning with a dot") << QString(998, u'a') + QStringLiteral(".bb") << "" << 2;
    // One line for "x" and three for the signature: 2000 octets in pieces of 499, 499 and 2
    // characters.
    QTest::newRow("long signature") << "x" << QString(1000, u'署') << 4;
}

void TestSmtpClient::longLinesFolded()
{
    QFETCH(QString, text);
    QFETCH(QString, signature);
    QFETCH(int, lines);
    SmtpPeer peer;
    SmtpClient client;
    const MailMessage m = MailMessage::forwarding(kSender, "<r@x>", "to@y", text, signature);
    QCOMPARE(sendOnce(client, peer, m), QString());
    // Once the connection is closed, received holds the whole dialogue and can be cut up.
    QTRY_VERIFY(peer.closed.value(0));
    const QByteArray wire = peer.received.value(0);
    const QByteArray head = "Request-Remailing-To: to@y\r\n\r\n";
    const qsizetype start = wire.indexOf(head);
    const qsizetype stop = wire.indexOf("\r\n.\r\nQUIT\r\n");
    QVERIFY(start >= 0 && stop > start);
    // From behind the blank line after the request up to and including the CR LF before the final
    // dot. Keeping that last CR LF lets the loop find an end for the last line too.
    const QByteArray body = wire.mid(start + head.size(), stop + 2 - start - head.size());
    QString joined;
    int count = 0;
    for (qsizetype at = 0, end; (end = body.indexOf("\r\n", at)) >= 0; at = end + 2, ++count) {
        QByteArrayView line = QByteArrayView(body).sliced(at, end - at);
        QVERIFY2(line.size() <= 998, QByteArray::number(line.size()).constData());
        if (line.startsWith('.')) {
            line = line.sliced(1);
            // A line holding just one dot would have ended the message early on a real server.
            QVERIFY(!line.isEmpty());
        }
        const QString piece = cp932::decode(line);
        // A character cut in two would not survive decoding and encoding unchanged.
        QCOMPARE(cp932::encode(piece), line.toByteArray());
        joined += piece;
    }
    QCOMPARE(count, lines);
    // None of the rows has a line break of its own in text or signature, so the pieces join
    // without separators.
    QCOMPARE(joined, text + signature);
}

// Port 25 is the default. A port of -1 marks input that must be rejected.
void TestSmtpClient::parseServer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("plain") << "mail.example" << "mail.example" << 25;
    QTest::newRow("blanks") << " 127.0.0.1 " << "127.0.0.1" << 25;
    QTest::newRow("port") << "host:2525" << "host" << 2525;
    QTest::newRow("v6 port") << "[::1]:2525" << "::1" << 2525;
    QTest::newRow("v6 bracket") << "[::1]" << "::1" << 25;
    // Several colons without brackets are read as a bare IPv6 address, so the last "1" is not
    // taken for a port.
    QTest::newRow("v6 bare") << "::1" << "::1" << 25;
    QTest::newRow("bad port") << "host:smtp" << "" << -1;
    // Ports run from 1 to 65535; 0 and, in the next row, 65536 lie just outside.
    QTest::newRow("port 0") << "host:0" << "" << -1;
    QTest::newRow("port too big") << "host:65536" << "" << -1;
    // After the closing bracket nothing but a colon and a port may follow.
    QTest::newRow("v6 junk") << "[::1]x" << "" << -1;
}

void TestSmtpClient::parseServer()
{
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(int, port);
    // The rejected rows have no result to compare, so the test ends once the SmtpError has been
    // seen.
    if (port < 0) {
        QVERIFY_THROWS_EXCEPTION(SmtpError, SmtpClient::parseServer(text));
        return;
    }
    const SmtpClient::Server s = SmtpClient::parseServer(text);
    QCOMPARE(s.host, host);
    QCOMPARE(int(s.port), port);
}

QTEST_GUILESS_MAIN(TestSmtpClient)
#include "tst_smtpclient.moc"
