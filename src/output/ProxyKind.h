#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// How a client talks to a listed proxy.
enum class ProxyKind { Http, Socks4, Socks5 };

// What a row's type text says: "Socks4" or "Socks5" (any case, blanks
// around ignored) make a SOCKS proxy, every other text an HTTP proxy. The
// type column of a list and a check's finding both go through here.
ProxyKind proxyKindOfType(QStringView typeText);

inline bool isSocks(ProxyKind kind)
{
    return kind != ProxyKind::Http;
}

// One proxy of a shown list: the proxy cell as it stands and its kind.
struct ListedProxy {
    QString address;
    ProxyKind kind = ProxyKind::Http;
};
using ProxyList = QList<ListedProxy>;
