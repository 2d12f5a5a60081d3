#include "geo/IpAddress.h"

#include <QHostAddress>

namespace {

// Strict dotted quad: four decimal numbers 0-255, at most three digits each.
bool parseDottedQuad(QStringView s, std::uint32_t &out)
{
    std::uint32_t value = 0;
    int part = 0;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (true) {
        const qsizetype start = i;
        unsigned number = 0;
        while (i < n && i - start < 4 && s[i] >= u'0' && s[i] <= u'9')
            number = number * 10 + unsigned(s[i++].unicode() - u'0');
        if (i == start || i - start > 3 || number > 255)
            return false;
        value = (value << 8) | number;
        if (++part == 4)
            break;
        if (i >= n || s[i] != u'.')
            return false;
        ++i;
    }
    if (i != n)
        return false;
    out = value;
    return true;
}

bool looksLikeV6(QStringView s)
{
    for (QChar c : s) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')
                        || u == u':' || u == u'.';
        if (!ok)
            return false;
    }
    return s.contains(u':');
}

}

IpAddress IpAddress::fromV4(std::uint32_t address)
{
    IpAddress a;
    a.kind = Kind::V4;
    a.v4 = address;
    return a;
}

IpAddress IpAddress::fromV6(const std::array<std::uint8_t, 16> &bytes)
{
    bool mapped = bytes[10] == 0xff && bytes[11] == 0xff;
    for (int i = 0; mapped && i < 10; ++i)
        mapped = bytes[i] == 0;
    if (mapped)
        return fromV4(std::uint32_t(bytes[12]) << 24 | std::uint32_t(bytes[13]) << 16
                      | std::uint32_t(bytes[14]) << 8 | bytes[15]);
    IpAddress a;
    a.kind = Kind::V6;
    a.v6 = bytes;
    return a;
}

IpAddress IpAddress::parse(QStringView text)
{
    std::uint32_t v4 = 0;
    if (parseDottedQuad(text, v4))
        return fromV4(v4);
    // Only hex digits, colons and dots reach the IPv6 parser: no scope ids,
    // nothing it might take for a name.
    if (!looksLikeV6(text))
        return {};
    const QHostAddress host(text.toString());
    if (host.protocol() != QAbstractSocket::IPv6Protocol)
        return {};
    const Q_IPV6ADDR raw = host.toIPv6Address();
    std::array<std::uint8_t, 16> bytes;
    for (int i = 0; i < 16; ++i)
        bytes[i] = raw[i];
    return fromV6(bytes);
}

IpAddress IpAddress::fromHostPort(QStringView cell)
{
    const QStringView s = cell.trimmed();
    if (s.startsWith(u'[')) {
        const qsizetype close = s.indexOf(u']');
        return close < 0 ? IpAddress() : parse(s.sliced(1, close - 1));
    }
    const qsizetype colon = s.indexOf(u':');
    if (colon < 0)
        return parse(s);
    if (s.indexOf(u':', colon + 1) < 0)
        return parse(s.first(colon));
    // Several colons and no brackets: a bare IPv6 address.
    return parse(s);
}

std::uint64_t IpAddress::high64() const
{
    std::uint64_t h = 0;
    for (int i = 0; i < 8; ++i)
        h = h << 8 | v6[i];
    return h;
}

std::uint64_t IpAddress::low64() const
{
    std::uint64_t l = 0;
    for (int i = 8; i < 16; ++i)
        l = l << 8 | v6[i];
    return l;
}
