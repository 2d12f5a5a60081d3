#include "output/SmtpClient.h"

#include "common/Numbers.h"
#include "output/MailMessage.h"
#include "common/TextCodec.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QTimer>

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

QDeadlineTimer SmtpClient::deadline() const
{
    return m_timeout > 0 ? QDeadlineTimer(m_timeout) : QDeadlineTimer(QDeadlineTimer::Forever);
}

void SmtpClient::connectToServer(const QString &server, const QString &userId)
{
    m_cancelled = false;
    m_buffer.clear();
    m_socket.abort();
    const Server s = parseServer(server);
    const QDeadlineTimer until = deadline();
    m_socket.connectToHost(s.host, s.port);
    while (m_socket.state() != QAbstractSocket::ConnectedState) {
        if (m_socket.state() == QAbstractSocket::UnconnectedState)
            throw SmtpError(m_socket.errorString());
        waitForSocket(until, kConnectTimeout);
    }
    const Reply greeting = readReply();
    if (greeting.code >= 400)
        throw SmtpError(greeting.text);
    command(QStringLiteral("HELO ") + userId);
    if (readReply().code >= 300)
        throw SmtpError(QStringLiteral("Authentication failed"));
}

void SmtpClient::sendMail(const MailMessage &message)
{
    m_cancelled = false;
    const auto step = [this](const QString &line) {
        command(line);
        const Reply r = readReply();
        if (r.code >= 400)
            throw SmtpError(r.text);
    };
    step(QStringLiteral("RSET"));
    step(QStringLiteral("MAIL FROM:<") + message.fromAddress + u'>');
    const QString rcpt = MailMessage::envelopeAddress(message.toItem);
    if (!rcpt.isEmpty()) {
        command(QStringLiteral("RCPT TO:<") + rcpt + u'>');
        readReply();   // the answer to DATA decides
    }
    step(QStringLiteral("DATA"));
    m_socket.write(message.dataBlock() + ".\r\n");
    const Reply r = readReply();
    if (r.code >= 400)
        throw SmtpError(r.text);
}

void SmtpClient::disconnectFromServer()
{
    m_cancelled = false;
    command(QStringLiteral("QUIT"));
    const Reply r = readReply();
    m_socket.abort();
    m_buffer.clear();
    if (r.code > 339)
        throw SmtpError(r.text);
}

void SmtpClient::closeLeftover()
{
    m_cancelled = false;
    if (connected()) {
        try {
            command(QStringLiteral("QUIT"));
            readReply();
        } catch (const SmtpCancelled &) {
            throw;
        } catch (const SmtpError &) {
            // The old connection goes whatever it answers.
        }
    }
    m_socket.abort();
    m_buffer.clear();
}

void SmtpClient::cancel()
{
    if (m_loop) {
        m_cancelled = true;
        m_loop->quit();
    }
}

void SmtpClient::command(const QString &line)
{
    // An argument must not smuggle in a second command.
    if (line.contains(u'\r') || line.contains(u'\n'))
        abandon(SmtpError(QStringLiteral("SMTP コマンドに改行が含まれています。")));
    m_socket.write(cp932::encode(line) + "\r\n");
}

SmtpClient::Reply SmtpClient::readReply()
{
    const QDeadlineTimer until = deadline();
    QStringList lines;
    for (;;) {
        qsizetype nl;
        while ((nl = m_buffer.indexOf('\n')) >= 0) {
            QByteArray line = m_buffer.left(nl);
            m_buffer.remove(0, nl + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            const QString text = cp932::decode(line);
            const bool numbered = line.size() >= 3
                                  && std::all_of(line.begin(), line.begin() + 3,
                                                 [](char c) { return c >= '0' && c <= '9'; });
            if (!numbered)
                abandon(SmtpError(badReply(text)));
            lines.append(text);
            if (line.size() == 3 || line.at(3) != '-')
                return Reply{line.left(3).toInt(), lines.join(u'\n')};
            if (lines.size() > kMaxReplyLines)
                abandon(SmtpError(badReply(lines.first())));
        }
        if (m_buffer.size() > kMaxLine)
            abandon(SmtpError(badReply(cp932::decode(m_buffer.left(80)))));
        if (m_socket.bytesAvailable() > 0) {
            m_buffer += m_socket.readAll();
            continue;
        }
        if (!connected()) {
            const QString why = m_socket.errorString();
            m_socket.abort();
            m_buffer.clear();
            throw SmtpError(why);
        }
        waitForSocket(until, kReplyTimeout);
    }
}

void SmtpClient::waitForSocket(const QDeadlineTimer &until, const QString &timeoutText)
{
    if (until.hasExpired())
        abandon(SmtpError(timeoutText));
    QEventLoop loop;
    bool woke = false;
    bool timedOut = false;
    const auto wake = [&] {
        woke = true;
        loop.quit();
    };
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    connect(&m_socket, &QTcpSocket::readyRead, &loop, wake);
    connect(&m_socket, &QTcpSocket::connected, &loop, wake);
    connect(&m_socket, &QTcpSocket::disconnected, &loop, wake);
    connect(&m_socket, &QTcpSocket::errorOccurred, &loop, wake);
    if (!until.isForever())
        timer.start(std::chrono::milliseconds(std::max<qint64>(0, until.remainingTime())));
    m_loop = &loop;
    loop.exec();
    m_loop = nullptr;
    if (m_cancelled)
        abandon(SmtpCancelled());
    if (woke)
        return;
    if (timedOut)
        abandon(SmtpError(timeoutText));
    // The loop was ended from outside, e.g. by the application quitting.
    abandon(SmtpCancelled());
}

void SmtpClient::abandon(const SmtpError &error)
{
    if (connected()) {
        m_socket.write("QUIT\r\n");
        m_socket.flush();
        m_socket.disconnectFromHost();
    } else {
        m_socket.abort();
    }
    m_buffer.clear();
    if (dynamic_cast<const SmtpCancelled *>(&error))
        throw SmtpCancelled();
    throw error;
}
