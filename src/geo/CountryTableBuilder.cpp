#include "geo/CountryTableBuilder.h"

#include "geo/IpAddress.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

using namespace CountryTableFormat;

namespace {

std::optional<std::uint32_t> parseV4(QByteArrayView field)
{
    bool ok = false;
    const qulonglong value = field.toULongLong(&ok, 10);
    if (!ok || value > 0xffffffffull || field.isEmpty() || field.front() < '0' || field.front() > '9')
        return std::nullopt;
    return std::uint32_t(value);
}

std::optional<V6Start> parseV6(QByteArrayView field)
{
    const IpAddress a = IpAddress::parse(QString::fromLatin1(field));
    // A mapped address parses as IPv4: it has no place in the IPv6 ranges.
    if (a.kind != IpAddress::Kind::V6)
        return std::nullopt;
    return V6Start{a.high64(), a.low64()};
}

std::optional<std::uint32_t> next(std::uint32_t a)
{
    if (a == 0xffffffffu)
        return std::nullopt;
    return a + 1;
}

std::optional<V6Start> next(const V6Start &a)
{
    if (a.low != ~std::uint64_t(0))
        return V6Start{a.high, a.low + 1};
    if (a.high != ~std::uint64_t(0))
        return V6Start{a.high + 1, 0};
    return std::nullopt;
}

template <typename Start> struct Entry {
    Start start;
    std::uint16_t code;
};

// The ranges as starts with no gaps: every gap, before, between and after
// the ranges, becomes a range of code 0; neighbours of one code merge.
template <typename Range, typename Start>
std::vector<Entry<Start>> gapless(const std::vector<Range> &ranges, const std::map<QString, std::uint16_t> &codes)
{
    std::vector<Entry<Start>> out;
    auto push = [&](const Start &start, std::uint16_t code) {
        if (out.empty() || out.back().code != code)
            out.push_back({start, code});
    };
    std::optional<Start> cursor = Start{};
    for (const Range &r : ranges) {
        if (cursor && *cursor < r.first)
            push(*cursor, 0);
        push(r.first, r.code.isEmpty() ? 0 : codes.at(r.code.toString()));
        cursor = next(r.last);
    }
    if (cursor)
        push(*cursor, 0);
    return out;
}

template <typename T> void put(QByteArray &file, std::uint64_t offset, const T *data, std::size_t count)
{
    if (count)
        std::memcpy(file.data() + offset, data, count * sizeof(T));
}

template <typename Start>
void putRanges(QByteArray &file, std::uint64_t buckets, std::uint64_t starts, std::uint64_t codes,
               const std::vector<Entry<Start>> &entries)
{
    std::vector<Start> s;
    std::vector<std::uint16_t> c;
    for (const auto &e : entries) {
        s.push_back(e.start);
        c.push_back(e.code);
    }
    std::vector<std::uint32_t> b(kBuckets + 1);
    fillBuckets(b.data(), s.data(), std::uint32_t(s.size()));
    put(file, buckets, b.data(), b.size());
    put(file, starts, s.data(), s.size());
    put(file, codes, c.data(), c.size());
}

}

template <typename Start, typename ParseAddress>
bool CountryTableBuilder::addRanges(QByteArrayView text, std::vector<Range<Start>> &ranges, ParseAddress parse)
{
    m_error.clear();
    qsizetype lineNo = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            end = text.size();
        QByteArrayView line = text.sliced(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        auto fail = [&](const QString &why) {
            m_error = QStringLiteral("line %1: %2: %3").arg(lineNo).arg(why, QString::fromLatin1(line.first(qMin(line.size(), qsizetype(80)))));
            return false;
        };
        const qsizetype c1 = line.indexOf(',');
        const qsizetype c2 = c1 < 0 ? -1 : line.indexOf(',', c1 + 1);
        if (c2 < 0 || line.indexOf(',', c2 + 1) >= 0)
            return fail(QStringLiteral("not three fields"));
        const std::optional<Start> first = parse(line.first(c1));
        const std::optional<Start> last = parse(line.sliced(c1 + 1, c2 - c1 - 1));
        if (!first || !last)
            return fail(QStringLiteral("not an address"));
        if (*last < *first)
            return fail(QStringLiteral("range ends before it starts"));
        if (!ranges.empty() && !(ranges.back().last < *first))
            return fail(QStringLiteral("range overlaps or comes out of order"));
        const QByteArrayView field = line.sliced(c2 + 1);
        const CountryCode code = field == "??" ? CountryCode() : CountryCode::fromText(QLatin1StringView(field));
        if (field != "??" && code.isEmpty())
            return fail(QStringLiteral("not a country code"));
        ranges.push_back({*first, *last, code});
    }
    return true;
}

bool CountryTableBuilder::addV4Ranges(QByteArrayView text)
{
    return addRanges(text, m_v4, &parseV4);
}

bool CountryTableBuilder::addV6Ranges(QByteArrayView text)
{
    return addRanges(text, m_v6, &parseV6);
}

QByteArray CountryTableBuilder::build() const
{
    // Codes in alphabetical order from 1; 0 is "no country".
    std::map<QString, std::uint16_t> codes;
    for (const auto &r : m_v4)
        if (!r.code.isEmpty())
            codes.emplace(r.code.toString(), 0);
    for (const auto &r : m_v6)
        if (!r.code.isEmpty())
            codes.emplace(r.code.toString(), 0);
    std::vector<char> codeBytes(2, 0);
    for (auto &[text, index] : codes) {
        index = std::uint16_t(codeBytes.size() / 2);
        codeBytes.push_back(text.at(0).toLatin1());
        codeBytes.push_back(text.at(1).toLatin1());
    }

    const auto v4 = gapless<Range<std::uint32_t>, std::uint32_t>(m_v4, codes);
    const auto v6 = gapless<Range<V6Start>, V6Start>(m_v6, codes);
    const std::optional<Layout> l = layout(std::uint32_t(codeBytes.size() / 2), std::uint32_t(v4.size()),
                                           std::uint32_t(v6.size()));
    if (!l)
        return QByteArray();
    QByteArray file(qsizetype(l->end), '\0');
    put(file, l->codes, codeBytes.data(), codeBytes.size());
    putRanges(file, l->v4Buckets, l->v4Starts, l->v4Codes, v4);
    putRanges(file, l->v6Buckets, l->v6Starts, l->v6Codes, v6);

    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kVersion;
    h.codeCount = std::uint32_t(codeBytes.size() / 2);
    h.v4Count = std::uint32_t(v4.size());
    h.v6Count = std::uint32_t(v6.size());
    h.fileSize = l->end;
    h.checksum = checksum(reinterpret_cast<const unsigned char *>(file.constData()) + sizeof(Header),
                          std::size_t(l->end - sizeof(Header)));
    std::memcpy(file.data(), &h, sizeof h);
    return file;
}
