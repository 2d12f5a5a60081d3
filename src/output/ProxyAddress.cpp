#include "output/ProxyAddress.h"

#include "common/Messages.h"
#include "common/Numbers.h"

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
    const std::optional<quint16> port = Numbers::port(portText);
    if (!port)
        return std::nullopt;
    return ProxyAddress{host, *port};
}

QString ProxyAddress::problem(const QString &proxy)
{
    if (parse(proxy))
        return {};
    const qsizetype colon = proxy.lastIndexOf(u':');
    if (colon <= 0)
        return Messages::proxyNotHostPort(proxy);
    if (!Numbers::port(proxy.mid(colon + 1)))
        return Messages::proxyBadPort(proxy);
    return Messages::proxyBadHost(proxy);
}

QString ProxyAddress::urlHost() const
{
    return host.contains(u':') ? u'[' + host + u']' : host;
}
