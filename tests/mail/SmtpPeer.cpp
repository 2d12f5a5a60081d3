/*
 * Plays the server's side of an SMTP dialogue from a table of replies that a test may change at
 * any time, since it is looked up for each command. A new connection gets a Conn and one entry in
 * each of the three public lists, tied together by the index. Incoming bytes are logged, cut into
 * lines and either taken as message text or answered, and replies leave through send(), whole or
 * in two pieces. All of it runs on signals, so the test has to keep an event loop turning.
 */
#include "mail/SmtpPeer.h"

#include <QTcpSocket>
#include <QTimer>

SmtpPeer::SmtpPeer(QObject *parent)
    : QObject(parent)
{
    replies = {
        {"HELO", "250 hello\r\n"}, {"RSET", "250 reset\r\n"}, {"MAIL", "250 sender ok\r\n"},
        {"RCPT", "250 recipient ok\r\n"}, {"DATA", "354 go ahead\r\n"},
        {".", "250 queued\r\n"}, {"QUIT", "221 bye\r\n"},
    };
    connect(&m_server, &QTcpServer::newConnection, this, &SmtpPeer::onConnection);
    m_server.listen(QHostAddress::LocalHost);
}

QString SmtpPeer::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void SmtpPeer::onConnection()
{
    while (QTcpSocket *s = m_server.nextPendingConnection()) {
        auto *c = new Conn;
        c->socket = s;
        // Taken before the appends below, so it is the position of the entries about to be added:
        // 0 for the first connection, 1 for the second.
        c->index = int(received.size());
        received.append(QByteArray());
        commands.append(QList<QByteArray>());
        closed.append(false);
        // Makes the socket a child of the peer, so a test can reach it with findChildren() and
        // hang up from the server's side.
        s->setParent(this);
        connect(s, &QTcpSocket::readyRead, this, [this, c] { onRead(c); });
        connect(s, &QTcpSocket::disconnected, this, [this, c] { closed[c->index] = true; });
        connect(s, &QObject::destroyed, this, [c] { delete c; });
        if (greeting.isEmpty())
            c->silent = true;
        else
            send(s, greeting);
    }
}

void SmtpPeer::onRead(Conn *c)
{
    const QByteArray bytes = c->socket->readAll();
    received[c->index] += bytes;
    c->pending += bytes;
    qsizetype nl;
    // One read may hold several lines or part of one. Whole lines are taken off the front, and a
    // rest without CR LF stays in pending for the next read.
    while ((nl = c->pending.indexOf("\r\n")) >= 0) {
        const QByteArray line = c->pending.left(nl);
        c->pending.remove(0, nl + 2);
        if (c->inData) {
            // Just a lone dot ends the text; a line such as "..hidden dot" goes on as message
            // text.
            if (line == ".") {
                c->inData = false;
                answer(c, ".");
            }
            continue;
        }
        commands[c->index].append(line);
        const QByteArray verb = line.split(' ').first().toUpper();
        // "MAIL FROM:<a@b>" is cut at the blank to "MAIL". The prefix test also catches a verb
        // with more attached to it.
        answer(c, verb.startsWith("MAIL") ? "MAIL" : verb.startsWith("RCPT") ? "RCPT" : verb);
        // Text mode starts only if DATA is answered with a 3xx reply. After a refusal such as "554
        // no recipients" the next line is again a command.
        if (verb == "DATA" && replies.value("DATA").startsWith('3'))
            c->inData = true;
    }
}

void SmtpPeer::answer(Conn *c, const QByteArray &verb)
{
    // A verb missing from the table gets the 500 reply, while one present with an empty reply gets
    // silence.
    const QByteArray reply = replies.value(verb, "500 what\r\n");
    if (reply == "<close>") {
        c->silent = true;
        c->socket->disconnectFromHost();
        return;
    }
    if (reply.isEmpty())
        c->silent = true;
    // silent is never reset, so later commands stay unanswered too. They are still recorded, which
    // lets a test see a QUIT sent to a mute server.
    if (!c->silent)
        send(c->socket, reply);
}

void SmtpPeer::send(QTcpSocket *s, const QByteArray &bytes)
{
    if (!splitReplies || bytes.size() < 2) {
        s->write(bytes);
        return;
    }
    const qsizetype half = bytes.size() / 2;
    s->write(bytes.left(half));
    // Pushes the first half out now; otherwise both halves could leave in one write.
    s->flush();
    // With the socket as context the second half is dropped if the socket is destroyed within the
    // 30 ms.
    QTimer::singleShot(30, s, [s, rest = bytes.mid(half)] { s->write(rest); });
}
