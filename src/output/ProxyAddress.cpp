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
    // Brackets hold an IPv6 address, and only they may.
    const bool bracketed = host.size() > 2 && host.startsWith(u'[') && host.endsWith(u']');
    if (bracketed)
        host = host.mid(1, host.size() - 2);
    if (bracketed != host.contains(u':'))
        return std::nullopt;
    // A scheme, a path or user details are not part of a host.
    for (QChar c : host)
        if (c.unicode() <= u' ' || c == u'/' || c == u'@' || c == u'[' || c == u']')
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
    const QString host = proxy.left(colon);
    if (host.contains(u'/') || host.contains(u'@'))
        return Messages::proxyNotHostPort(proxy);
    if (!Numbers::port(proxy.mid(colon + 1)))
        return Messages::proxyBadPort(proxy);
    if (!host.startsWith(u'[') && host.contains(u':'))
        return Messages::proxyBareIPv6(proxy);
    for (QChar c : host)
        if (c.unicode() <= u' ')
            return Messages::proxyBadHost(proxy);
    return Messages::proxyNotHostPort(proxy);
}

QString ProxyAddress::urlHost() const
{
    return host.contains(u':') ? u'[' + host + u']' : host;
}
