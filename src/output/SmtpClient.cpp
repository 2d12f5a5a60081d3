#include "output/SmtpClient.h"

#include "common/Numbers.h"
#include "common/TextCodec.h"

#include <QNetworkProxy>
#include <QStringDecoder>

#include <algorithm>

namespace {

constexpr qsizetype kMaxLine = 64 * 1024;
constexpr int kMaxReplyLines = 1000;

const QString kConnectTimeout = QStringLiteral("SMTP サーバーへの接続がタイムアウトしました。");
const QString kReplyTimeout = QStringLiteral("SMTP サーバーからの応答がタイムアウトしました。");

QString badReply(const QString &text)
{
    return QStringLiteral("SMTP サーバーの応答が不正です: ") + text;
}

// A server answers in ASCII, or in UTF-8 when it speaks it; an older
// Japanese server in code page 932.
QString replyText(QByteArrayView line)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(line);
    return utf8.hasError() ? cp932::decode(line) : text;
}

bool isPort(QStringView text, quint16 &port)
{
    const std::optional<quint16> p = Numbers::port(text);
    if (p)
        port = *p;
    return p.has_value();
}

}

SmtpClient::SmtpClient(QObject *parent)
    : QObject(parent)
{
    m_socket.setProxy(QNetworkProxy::NoProxy);
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        if (m_step == Step::Connecting) {
            m_step = Step::Greeting;
            armTimer();
        }
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, &SmtpClient::onReadable);
    connect(&m_socket, &QTcpSocket::disconnected, this, &SmtpClient::onDropped);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &SmtpClient::onDropped);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_step == Step::Leftover)
            return connectNow();   // the old connection goes whatever it answers
        abandon(SmtpError(m_step == Step::Connecting ? kConnectTimeout : kReplyTimeout));
    });
}

SmtpClient::~SmtpClient()
{
    if (connected()) {
        m_socket.write("QUIT\r\n");
        m_socket.flush();
    }
    m_socket.abort();
}

bool SmtpClient::connected() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

SmtpClient::Server SmtpClient::parseServer(const QString &text)
{
    const QString t = text.trimmed();
    const auto bad = [&] { return SmtpError(QStringLiteral("SMTP サーバーのポート番号が不正です: ") + t); };
    Server s;
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        if (close < 0)
            throw bad();
        s.host = t.mid(1, close - 1);
        const QStringView rest = QStringView(t).mid(close + 1);
        if (!rest.isEmpty() && !(rest.startsWith(u':') && isPort(rest.mid(1), s.port)))
            throw bad();
        return s;
    }
    const qsizetype colon = t.indexOf(u':');
    if (colon < 0 || t.indexOf(u':', colon + 1) >= 0) {
        s.host = t;   // no port, or a bare IPv6 address
        return s;
    }
    s.host = t.left(colon);
    if (!isPort(QStringView(t).mid(colon + 1), s.port))
        throw bad();
    return s;
}

void SmtpClient::send(const QString &server, const QString &userId, std::function<MailMessage()> compose)
{
    if (busy())
        return;
    m_userId = userId;
    m_accepted = false;
    m_compose = std::move(compose);
    m_message.reset();
    m_replyLines.clear();
    try {
        m_server = parseServer(server);
    } catch (const SmtpError &e) {
        m_socket.abort();
        return fail(e);
    }
    if (connected()) {
        // A connection left by a failed send: QUIT first.
        m_step = Step::Leftover;
        m_socket.write("QUIT\r\n");
        armTimer();
        return;
    }
    connectNow();
}

void SmtpClient::connectNow()
{
    // Idle while the old connection goes, so its end is not taken for a failure.
    m_step = Step::Idle;
    m_socket.abort();
    m_buffer.clear();
    m_replyLines.clear();
    m_step = Step::Connecting;
    armTimer();
    m_socket.connectToHost(m_server.host, m_server.port);
}

void SmtpClient::cancel()
{
    if (busy())
        abandon(std::nullopt);
}

void SmtpClient::armTimer()
{
    if (m_timeout > 0)
        m_timer.start(m_timeout);
    else
        m_timer.stop();
}

void SmtpClient::onReadable()
{
    if (m_step == Step::Idle || m_step == Step::Connecting)
        return;
    m_buffer += m_socket.readAll();
    qsizetype nl;
    while (m_step != Step::Idle && (nl = m_buffer.indexOf('\n')) >= 0) {
        QByteArray line = m_buffer.left(nl);
        m_buffer.remove(0, nl + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = replyText(line);
        const bool numbered = line.size() >= 3
                              && std::all_of(line.begin(), line.begin() + 3,
                                             [](char c) { return c >= '0' && c <= '9'; });
        if (!numbered)
            return abandon(SmtpError(badReply(text)));
        m_replyLines.append(text);
        if (line.size() == 3 || line.at(3) != '-') {
            const Reply reply{line.left(3).toInt(), m_replyLines.join(u'\n')};
            m_replyLines.clear();
            onReply(reply);
        } else if (m_replyLines.size() > kMaxReplyLines) {
            return abandon(SmtpError(badReply(m_replyLines.first())));
        }
    }
    if (m_step != Step::Idle && m_buffer.size() > kMaxLine)
        abandon(SmtpError(badReply(replyText(m_buffer.left(80)))));
}

void SmtpClient::onDropped()
{
    if (m_step == Step::Idle)
        return;
    if (m_socket.bytesAvailable() > 0)
        onReadable();
    if (m_step == Step::Idle || connected())
        return;
    if (m_step == Step::Leftover)
        return connectNow();
    const QString why = m_socket.errorString();
    m_step = Step::Idle;
    m_socket.abort();
    m_buffer.clear();
    fail(SmtpError(why));
}

void SmtpClient::onReply(const Reply &r)
{
    switch (m_step) {
    case Step::Leftover:
        return connectNow();
    case Step::Greeting:
        if (r.code >= 400)
            return fail(SmtpError(r.text));
        return command(QStringLiteral("HELO ") + m_userId, Step::Helo);
    case Step::Helo:
        if (r.code >= 300)
            return fail(SmtpError(QStringLiteral("Authentication failed")));
        try {
            m_message = m_compose();
        } catch (const AppError &e) {
            return fail(SmtpError(e.message()));
        }
        return command(QStringLiteral("RSET"), Step::Rset);
    case Step::Rset:
        if (r.code >= 400)
            return fail(SmtpError(r.text));
        return command(QStringLiteral("MAIL FROM:<") + m_message->fromAddress + u'>', Step::MailFrom);
    case Step::MailFrom: {
        if (r.code >= 400)
            return fail(SmtpError(r.text));
        const QString rcpt = MailMessage::envelopeAddress(m_message->toItem);
        if (!rcpt.isEmpty())
            return command(QStringLiteral("RCPT TO:<") + rcpt + u'>', Step::Rcpt);
        return command(QStringLiteral("DATA"), Step::Data);
    }
    case Step::Rcpt:
        // A refused recipient gets no message.
        if (r.code >= 400)
            return fail(SmtpError(r.text));
        return command(QStringLiteral("DATA"), Step::Data);
    case Step::Data:
        if (r.code >= 400)
            return fail(SmtpError(r.text));
        m_socket.write(m_message->dataBlock() + ".\r\n");
        m_step = Step::Dot;
        return armTimer();
    case Step::Dot:
        if (r.code >= 400)
            return fail(SmtpError(r.text));
        m_accepted = true;
        return command(QStringLiteral("QUIT"), Step::Quit);
    case Step::Quit:
        m_step = Step::Idle;
        m_socket.abort();
        m_buffer.clear();
        if (r.code > 339)
            return fail(SmtpError(r.text));
        return succeed();
    case Step::Idle:
    case Step::Connecting:
        return;
    }
}

void SmtpClient::command(const QString &line, Step next)
{
    // An argument must not smuggle in a second command.
    if (line.contains(u'\r') || line.contains(u'\n'))
        return abandon(SmtpError(QStringLiteral("SMTP コマンドに改行が含まれています。")));
    m_socket.write(cp932::encode(line) + "\r\n");
    m_step = next;
    armTimer();
}

void SmtpClient::succeed()
{
    m_timer.stop();
    m_step = Step::Idle;
    report(SmtpResult{});
}

void SmtpClient::fail(const SmtpError &error)
{
    m_timer.stop();
    m_step = Step::Idle;
    report(SmtpResult{false, error, std::nullopt});
}

void SmtpClient::abandon(const std::optional<SmtpError> &error)
{
    m_timer.stop();
    m_step = Step::Idle;
    if (connected()) {
        m_socket.write("QUIT\r\n");
        m_socket.flush();
        m_socket.disconnectFromHost();
    } else {
        m_socket.abort();
    }
    m_buffer.clear();
    m_replyLines.clear();
    report(SmtpResult{!error.has_value(), error, std::nullopt});
}

void SmtpClient::report(SmtpResult result)
{
    // Once the server has taken the message, a failure can only be of the
    // goodbye: the mail is sent all the same.
    if (m_accepted && result.error) {
        result.afterSent = result.error->message();
        result.error.reset();
    }
    m_accepted = false;
    emit finished(result);
}
