#include "evaluation/ProxyProtocol.h"

namespace {

using P = ProxyProtocol;

constexpr ProtocolOrder order(P a, P b, P c, P d)
{
    return ProtocolOrder{{a, b, c, d}, 4};
}

// Lower case with blanks, "-", "_" and "/" removed, so "SOCKS v5", "socks-5"
// and "Socks5" read alike.
QString squeezed(QStringView hint)
{
    QString out;
    out.reserve(hint.size());
    for (QChar c : hint) {
        if (c.isSpace() || c == u'-' || c == u'_' || c == u'/')
            continue;
        out.append(c.toLower());
    }
    return out;
}

}

QString protocolName(ProxyProtocol p)
{
    switch (p) {
    case P::Http: return QStringLiteral("HTTP");
    case P::Connect: return QStringLiteral("HTTPS");
    case P::Socks4: return QStringLiteral("SOCKS4");
    case P::Socks4a: return QStringLiteral("SOCKS4a");
    case P::Socks5: return QStringLiteral("SOCKS5");
    case P::None: break;
    }
    return QString();
}

std::optional<ProxyProtocol> protocolFromName(QStringView name)
{
    for (P p : {P::None, P::Http, P::Connect, P::Socks4, P::Socks4a, P::Socks5}) {
        if (name == protocolName(p))
            return p;
    }
    return std::nullopt;
}

bool isSocks(ProxyProtocol p)
{
    return p == P::Socks4 || p == P::Socks4a || p == P::Socks5;
}

ProtocolOrder protocolOrder(QStringView hint, int port)
{
    const QString h = squeezed(hint);
    if (h.contains(u"socks4a"))
        return order(P::Socks4a, P::Socks5, P::Http, P::Connect);
    if (h.contains(u"socks4") || h.contains(u"socksv4"))
        return order(P::Socks4, P::Socks5, P::Http, P::Connect);
    if (h.contains(u"socks"))
        return order(P::Socks5, P::Socks4, P::Http, P::Connect);
    if (h.contains(u"https") || h.contains(u"ssl"))
        return order(P::Connect, P::Http, P::Socks5, P::Socks4);
    if (h.contains(u"http"))
        return order(P::Http, P::Connect, P::Socks5, P::Socks4);
    switch (port) {
    case 1080: case 1081: case 1085: case 9050: case 9150: case 10808:
        return order(P::Socks5, P::Socks4, P::Http, P::Connect);
    case 4145: case 4153:
        return order(P::Socks4, P::Socks5, P::Http, P::Connect);
    case 443: case 8443:
        return order(P::Connect, P::Http, P::Socks5, P::Socks4);
    default:
        return order(P::Http, P::Connect, P::Socks5, P::Socks4);
    }
}
