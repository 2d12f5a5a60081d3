#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The ways a listed proxy may be spoken to.
enum class ProxyProtocol : quint8 {
    None,
    Http,    // plain forwarding: GET with an absolute URL
    Connect, // HTTPS: a tunnel opened by CONNECT
    Socks4,
    Socks4a,
    Socks5,
};

// Display and file names: "HTTP", "HTTPS", "SOCKS4", "SOCKS4a", "SOCKS5";
// empty for None.
QString protocolName(ProxyProtocol p);
std::optional<ProxyProtocol> protocolFromName(QStringView name);

// HTTP and CONNECT are one family, the SOCKS versions another: once a proxy
// answers in one family the other is not tried.
bool isSocks(ProxyProtocol p);

// The protocols to try for a row, most likely first. The hint is the row's
// own text (a type column such as "Socks5" or "HTTPS"); without a word there
// the port decides (1080 and the like for SOCKS, 443 for CONNECT).
struct ProtocolOrder {
    std::array<ProxyProtocol, 4> list{};
    quint8 count = 0;
};
ProtocolOrder protocolOrder(QStringView hint, int port);
