#include "evaluation/ResponseTime.h"

#include <QNetworkProxy>

ProxyEndpoint ProxyEndpoint::fromCell(const QString &text)
{
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u"]:");
        if (close > 1)
            return {text.mid(1, close - 1), text.mid(close + 2)};
    }
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return {QString(), text};
    return {text.left(colon), text.mid(colon + 1)};
}

ResponseTime::ResponseTime(QObject *parent)
    : QObject(parent)
{
    m_socket.setProxy(QNetworkProxy::NoProxy);
    m_timer.setSingleShot(true);
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        m_socket.close();
        end(m_clock.elapsed());
    });
    // Queued: a host that cannot be tried fails inside connectToHost().
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_running && m_socket.state() != QAbstractSocket::ConnectedState)
            end(std::nullopt);
    }, Qt::QueuedConnection);
    connect(&m_timer, &QTimer::timeout, this, [this] { end(std::nullopt); });
}

void ResponseTime::start(const QString &host, int port, int timeoutMs)
{
    if (m_running)
        return;
    m_running = true;
    // A port the socket cannot address is a connection that cannot be made.
    if (port < 0 || port > 65535) {
        QTimer::singleShot(0, this, [this] { end(std::nullopt); });
        return;
    }
    m_clock.start();
    m_timer.start(timeoutMs);
    m_socket.connectToHost(host, quint16(port));
}

void ResponseTime::cancel()
{
    if (!m_running)
        return;
    m_running = false;
    m_timer.stop();
    m_socket.abort();
}

void ResponseTime::end(std::optional<qint64> ms)
{
    if (!m_running)
        return;
    m_running = false;
    m_timer.stop();
    m_socket.abort();
    emit finished(ms);
}
