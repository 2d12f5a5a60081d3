#pragma once

#include "output/SmtpError.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTcpSocket>

class QEventLoop;
struct MailMessage;

// A small SMTP client for forwarding mail. Every call waits in a local event
// loop, so windows stay alive, and fails with SmtpError: the server's reply
// text, the socket's error text or a time-out. cancel() ends a wait; the
// waiting call then says QUIT where it can and throws SmtpCancelled.
class SmtpClient : public QObject {
    Q_OBJECT
public:
    explicit SmtpClient(QObject *parent = nullptr);
    ~SmtpClient() override;

    // Milliseconds allowed for connecting and for each reply; 0 or less
    // waits without limit.
    void setTimeout(int ms) { m_timeout = ms; }
    int timeout() const { return m_timeout; }

    bool connected() const;
    bool waiting() const { return m_loop != nullptr; }

    struct Server {
        QString host;
        quint16 port = 25;
    };
    // "host", "host:port", "[v6]:port" or a bare IPv6 address; port 25
    // unless given. Throws SmtpError for a port that is not 1 to 65535.
    static Server parseServer(const QString &text);

    // Opens the connection, reads the greeting and sends HELO.
    void connectToServer(const QString &server, const QString &userId);
    // RSET, MAIL FROM, RCPT TO (when the entry gives an address), DATA,
    // the message and the final ".".
    void sendMail(const MailMessage &message);
    // QUIT, then close.
    void disconnectFromServer();
    // Ends a connection left open by an earlier failed attempt: QUIT, then
    // close whatever the reply. Only a cancel escapes.
    void closeLeftover();

    void cancel();

private:
    struct Reply {
        int code = 0;
        QString text;
    };
    void command(const QString &line);
    Reply readReply();
    QDeadlineTimer deadline() const;
    void waitForSocket(const QDeadlineTimer &until, const QString &timeoutText);
    [[noreturn]] void abandon(const SmtpError &error);

    QTcpSocket m_socket;
    QByteArray m_buffer;
    int m_timeout = 30000;
    QEventLoop *m_loop = nullptr;
    bool m_cancelled = false;
};
