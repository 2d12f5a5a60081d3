#include "geo/CountryTable.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace CountryTableFormat;

std::unique_ptr<CountryTable> CountryTable::open(const QString &path, GeoProblem &problem)
{
    problem = {};
    auto fail = [&](GeoProblem::Kind kind, const QString &detail) {
        problem = GeoProblem{kind, path, detail};
        return nullptr;
    };
    std::unique_ptr<CountryTable> table(new CountryTable);
    QFile &file = table->m_file;
    file.setFileName(path);
    if (!file.exists())
        return fail(GeoProblem::Kind::Missing, QString());
    if (!file.open(QIODevice::ReadOnly))
        return fail(GeoProblem::Kind::Unreadable, file.errorString());
    const qint64 size = file.size();
    Header &h = table->m_header;
    if (size < qint64(sizeof(Header)))
        return fail(GeoProblem::Kind::Truncated, QStringLiteral("%1 bytes, shorter than the header").arg(size));
    if (file.read(reinterpret_cast<char *>(&h), sizeof(Header)) != qint64(sizeof(Header)))
        return fail(GeoProblem::Kind::Unreadable, file.errorString());
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.version != kVersion)
        return fail(GeoProblem::Kind::Garbled, QStringLiteral("not a country table of this version"));
    if (quint64(size) < h.fileSize)
        return fail(GeoProblem::Kind::Truncated, QStringLiteral("%1 of %2 bytes").arg(size).arg(h.fileSize));
    const std::optional<Layout> l = layout(h.codeCount, h.v4Count, h.v6Count);
    if (!l || l->end != h.fileSize || quint64(size) != h.fileSize)
        return fail(GeoProblem::Kind::Garbled, QStringLiteral("sizes do not add up"));
    const unsigned char *b = file.map(0, size);
    if (!b)
        return fail(GeoProblem::Kind::Unreadable, file.errorString());
    if (checksum(b + sizeof(Header), size - sizeof(Header)) != h.checksum)
        return fail(GeoProblem::Kind::Garbled, QStringLiteral("checksum mismatch"));
    table->m_codes = reinterpret_cast<const char *>(b + l->codes);
    table->m_v4Buckets = reinterpret_cast<const std::uint32_t *>(b + l->v4Buckets);
    table->m_v4Starts = reinterpret_cast<const std::uint32_t *>(b + l->v4Starts);
    table->m_v4Codes = reinterpret_cast<const std::uint16_t *>(b + l->v4Codes);
    table->m_v6Buckets = reinterpret_cast<const std::uint32_t *>(b + l->v6Buckets);
    table->m_v6Starts = reinterpret_cast<const V6Start *>(b + l->v6Starts);
    table->m_v6Codes = reinterpret_cast<const std::uint16_t *>(b + l->v6Codes);
    const QString wrong = table->verify();
    if (!wrong.isEmpty())
        return fail(GeoProblem::Kind::Garbled, wrong);
    return table;
}

QString CountryTable::verify() const
{
    const Header &h = m_header;
    if (m_codes[0] != 0 || m_codes[1] != 0)
        return QStringLiteral("code 0 is not empty");
    for (std::uint32_t i = 1; i < h.codeCount; ++i) {
        if (CountryCode::fromText(QLatin1StringView(m_codes + 2 * i, 2)).isEmpty())
            return QStringLiteral("bad country code %1").arg(i);
    }
    if (m_v4Starts[0] != 0 || m_v6Starts[0].high != 0 || m_v6Starts[0].low != 0)
        return QStringLiteral("the first range does not start at address 0");
    for (std::uint32_t i = 0; i < h.v4Count; ++i) {
        if ((i > 0 && m_v4Starts[i] <= m_v4Starts[i - 1]) || m_v4Codes[i] >= h.codeCount)
            return QStringLiteral("IPv4 range %1 out of order or without a code").arg(i);
    }
    for (std::uint32_t i = 0; i < h.v6Count; ++i) {
        if ((i > 0 && !(m_v6Starts[i - 1] < m_v6Starts[i])) || m_v6Codes[i] >= h.codeCount)
            return QStringLiteral("IPv6 range %1 out of order or without a code").arg(i);
    }
    std::vector<std::uint32_t> buckets(kBuckets + 1);
    fillBuckets(buckets.data(), m_v4Starts, h.v4Count);
    const bool v4Buckets = std::equal(buckets.begin(), buckets.end(), m_v4Buckets);
    fillBuckets(buckets.data(), m_v6Starts, h.v6Count);
    const bool v6Buckets = std::equal(buckets.begin(), buckets.end(), m_v6Buckets);
    if (!v4Buckets || !v6Buckets)
        return QStringLiteral("bucket index does not match the ranges");
    return QString();
}

CountryCode CountryTable::code(std::uint16_t index) const
{
    return index == 0 ? CountryCode() : CountryCode(m_codes[2 * index], m_codes[2 * index + 1]);
}

CountryCode CountryTable::country(const IpAddress &address) const
{
    switch (address.kind) {
    case IpAddress::Kind::V4: {
        const std::uint32_t ip = address.v4;
        const std::uint32_t p = ip >> 16;
        const std::uint32_t *first = m_v4Starts + m_v4Buckets[p];
        const std::uint32_t *last = m_v4Starts + m_v4Buckets[p + 1] + 1;
        const std::uint32_t *it = std::upper_bound(first, last, ip);
        return code(m_v4Codes[(it - m_v4Starts) - 1]);
    }
    case IpAddress::Kind::V6: {
        const V6Start key{address.high64(), address.low64()};
        const std::uint32_t p = std::uint32_t(key.high >> 48);
        const V6Start *first = m_v6Starts + m_v6Buckets[p];
        const V6Start *last = m_v6Starts + m_v6Buckets[p + 1] + 1;
        const V6Start *it = std::upper_bound(first, last, key);
        return code(m_v6Codes[(it - m_v6Starts) - 1]);
    }
    case IpAddress::Kind::None:
        break;
    }
    return CountryCode();
}
