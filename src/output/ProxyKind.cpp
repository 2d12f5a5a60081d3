#include "output/ProxyKind.h"

ProxyKind proxyKindOfType(QStringView typeText)
{
    const QStringView t = typeText.trimmed();
    if (t.compare(u"socks5", Qt::CaseInsensitive) == 0)
        return ProxyKind::Socks5;
    if (t.compare(u"socks4", Qt::CaseInsensitive) == 0)
        return ProxyKind::Socks4;
    return ProxyKind::Http;
}
