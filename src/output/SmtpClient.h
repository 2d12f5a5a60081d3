#pragma once

#include "output/MailMessage.h"
#include "output/SmtpError.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <optional>

// How a send ended.
struct SmtpResult {
    bool cancelled = false;
    std::optional<SmtpError> error;   // the server's reply, the socket's text or a time-out
    // The server accepted the message, so it is sent; only ending the
    // session afterwards went wrong, and this says how.
    std::optional<QString> afterSent;
};

// A small SMTP client for forwarding mail, driven by the socket's signals.
// One send at a time; the end is reported by finished(). A failed send may
// leave the connection open; the next send says QUIT on it first.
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
    bool busy() const { return m_step != Step::Idle; }

    struct Server {
        QString host;
        quint16 port = 25;
    };
    // "host", "host:port", "[v6]:port" or a bare IPv6 address; port 25
    // unless given. Throws SmtpError for a port that is not 1 to 65535.
    static Server parseServer(const QString &text);

    // One whole send: QUIT on a connection left open, then connect, read the
    // greeting, HELO userId; compose() then gives the message (an AppError it
    // throws ends the send with its text); RSET, MAIL FROM, RCPT TO (when the
    // entry gives an address; a refused recipient ends the send), DATA, the
    // message, ".", QUIT. Ignored while a send runs.
    void send(const QString &server, const QString &userId, std::function<MailMessage()> compose);
    // Ends a send: QUIT where it can, then finished() with cancelled set.
    void cancel();

signals:
    void finished(const SmtpResult &result);

private:
    enum class Step { Idle, Leftover, Connecting, Greeting, Helo, Rset, MailFrom, Rcpt, Data, Dot, Quit };
    struct Reply {
        int code = 0;
        QString text;
    };

    void connectNow();
    void onReadable();
    void onReply(const Reply &reply);
    void onDropped();
    void command(const QString &line, Step next);
    void writeMessage();
    void armTimer();
    void succeed();
    // Ends the send; the connection stays as it is.
    void fail(const SmtpError &error);
    // Ends the send after saying QUIT where it can and closing.
    void abandon(const std::optional<SmtpError> &error);
    void report(SmtpResult result);

    QTcpSocket m_socket;
    QTimer m_timer;
    QByteArray m_buffer;
    QStringList m_replyLines;
    int m_timeout = 30000;
    Step m_step = Step::Idle;
    Server m_server;
    QString m_userId;
    std::function<MailMessage()> m_compose;
    std::optional<MailMessage> m_message;
    bool m_accepted = false;   // the server took the message after "."
};
