#include "evaluation/ResponseTime.h"

#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QTcpSocket>

ProxyEndpoint ProxyEndpoint::fromCell(const QString &text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return {QString(), text};
    return {text.left(colon), text.mid(colon + 1)};
}

namespace ResponseTime {

std::optional<qint64> measure(const QString &host, int port, int timeoutMs)
{
    // A port the socket cannot address is a connection that cannot be made.
    if (port < 0 || port > 65535)
        return std::nullopt;
    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    QElapsedTimer timer;
    timer.start();
    socket.connectToHost(host, quint16(port));
    if (!socket.waitForConnected(timeoutMs)) {
        socket.abort();
        return std::nullopt;
    }
    socket.close();
    return timer.elapsed();
}

}
