#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// A scripted SMTP server on 127.0.0.1 for the tests. It records every byte
// each connection sends and answers each command with the reply set for its
// verb ("HELO", "RSET", "MAIL", "RCPT", "DATA", "." for the end of the
// message, "QUIT"); an empty reply means it never answers from there on,
// and "<close>" that it closes the connection instead of answering.
class SmtpPeer : public QObject {
    Q_OBJECT
public:
    explicit SmtpPeer(QObject *parent = nullptr);

    quint16 port() const { return m_server.serverPort(); }
    QString address() const;   // "127.0.0.1:port"

    QByteArray greeting = "220 peer ready\r\n";
    QHash<QByteArray, QByteArray> replies;
    // Replies go out in two pieces, to show they are read whole.
    bool splitReplies = false;

    // Bytes received, one entry a connection, in order of connecting.
    QList<QByteArray> received;
    // Command lines (without CR LF) of each connection; the message text
    // after DATA is left out.
    QList<QList<QByteArray>> commands;
    // Whether each connection has been closed by the client.
    QList<bool> closed;

private:
    struct Conn {
        QTcpSocket *socket = nullptr;
        QByteArray pending;
        bool inData = false;
        bool silent = false;
        int index = 0;
    };
    void onConnection();
    void onRead(Conn *c);
    void answer(Conn *c, const QByteArray &verb);
    void send(QTcpSocket *s, const QByteArray &bytes);

    QTcpServer m_server;
};
