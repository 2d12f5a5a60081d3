#pragma once

#include <QString>

#include <optional>

// A listed proxy as host and port text: everything before the first ":" and
// everything after it, neither trimmed. Without a colon the host is empty
// and the whole text is the port.
struct ProxyEndpoint {
    QString host;
    QString portText;

    static ProxyEndpoint fromCell(const QString &text);
};

namespace ResponseTime {

// What a blocking connect is given before it gives up.
constexpr int ConnectTimeoutMs = 21000;

// Opens a direct TCP connection (never through a proxy) to host:port and
// closes it at once. Gives the milliseconds taken, name lookup included, or
// nothing when the connection could not be made.
std::optional<qint64> measure(const QString &host, int port, int timeoutMs = ConnectTimeoutMs);

}
