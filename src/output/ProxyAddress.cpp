#include "output/ProxyAddress.h"

std::optional<ProxyAddress> ProxyAddress::parse(const QString &proxy)
{
    const qsizetype colon = proxy.lastIndexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    QString host = proxy.left(colon);
    const QString portText = proxy.mid(colon + 1);
    if (host.size() > 2 && host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    for (QChar c : host)
        if (c.unicode() <= u' ')
            return std::nullopt;
    if (portText.isEmpty() || portText.size() > 5)
        return std::nullopt;
    for (QChar c : portText)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int port = portText.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return ProxyAddress{host, port};
}

QString ProxyAddress::urlHost() const
{
    return host.contains(u':') ? u'[' + host + u']' : host;
}
