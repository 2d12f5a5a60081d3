#pragma once

// The compact country table: ranges of IPv4 and IPv6 addresses, each given
// by its first address, sorted, with no gaps (a gap is a range of no
// country), so the range of an address is the last one starting at or below
// it. All numbers are little-endian; every section starts on an 8-byte
// boundary and the file's length is a multiple of 8.
//
//   Header                       64 bytes
//   codes        codeCount × 2   ASCII country codes; code 0 is "no country"
//   v4 buckets   65,537 × u32    bucket[p]: the range holding address p << 16;
//                                bucket[65,536]: the last range
//   v4 starts    v4Count × u32
//   v4 codes     v4Count × u16   index into codes
//   v6 buckets   65,537 × u32    as for IPv4, by the top 16 bits
//   v6 starts    v6Count × 16    high 64 bits, then low 64 bits (u64 each)
//   v6 codes     v6Count × u16

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

static_assert(std::endian::native == std::endian::little, "the country table is read in place");

namespace CountryTableFormat {

inline constexpr char kMagic[8] = {'V', 'L', 'V', 'G', 'E', 'O', '\r', '\n'};
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::uint32_t kBuckets = 65536;
// Code 0 and every pair of upper-case letters.
inline constexpr std::uint32_t kMaxCodes = 1 + 26 * 26;
// Far more ranges than any address plan has, small enough that no size
// computed from the counts can overflow.
inline constexpr std::uint32_t kMaxRanges = 1u << 26;

struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t codeCount;
    std::uint32_t v4Count;
    std::uint32_t v6Count;
    std::uint64_t fileSize;
    std::uint64_t checksum;  // of every byte after the header
    std::uint8_t reserved[24];
};
static_assert(sizeof(Header) == 64);

struct V6Start {
    std::uint64_t high;
    std::uint64_t low;
};
static_assert(sizeof(V6Start) == 16);

inline bool operator<(const V6Start &a, const V6Start &b)
{
    return a.high < b.high || (a.high == b.high && a.low < b.low);
}

// Byte offsets of the sections.
struct Layout {
    std::uint64_t codes, v4Buckets, v4Starts, v4Codes, v6Buckets, v6Starts, v6Codes, end;
};

inline std::uint64_t align8(std::uint64_t n)
{
    return (n + 7) & ~std::uint64_t(7);
}

inline std::optional<Layout> layout(std::uint32_t codeCount, std::uint32_t v4Count, std::uint32_t v6Count)
{
    if (codeCount == 0 || codeCount > kMaxCodes || v4Count == 0 || v4Count > kMaxRanges || v6Count == 0
        || v6Count > kMaxRanges)
        return std::nullopt;
    Layout l;
    l.codes = sizeof(Header);
    l.v4Buckets = align8(l.codes + std::uint64_t(codeCount) * 2);
    l.v4Starts = align8(l.v4Buckets + std::uint64_t(kBuckets + 1) * 4);
    l.v4Codes = align8(l.v4Starts + std::uint64_t(v4Count) * 4);
    l.v6Buckets = align8(l.v4Codes + std::uint64_t(v4Count) * 2);
    l.v6Starts = align8(l.v6Buckets + std::uint64_t(kBuckets + 1) * 4);
    l.v6Codes = align8(l.v6Starts + std::uint64_t(v6Count) * 16);
    l.end = align8(l.v6Codes + std::uint64_t(v6Count) * 2);
    return l;
}

// The range holding the first address of every 16-bit prefix, and the last
// range at the end.
inline bool startsAtOrBelowPrefix(std::uint32_t start, std::uint32_t prefix)
{
    return start <= (prefix << 16);
}
inline bool startsAtOrBelowPrefix(const V6Start &start, std::uint32_t prefix)
{
    const std::uint64_t first = std::uint64_t(prefix) << 48;
    return start.high < first || (start.high == first && start.low == 0);
}
template <typename Start>
void fillBuckets(std::uint32_t *buckets, const Start *starts, std::uint32_t count)
{
    std::uint32_t range = 0;
    for (std::uint32_t p = 0; p < kBuckets; ++p) {
        while (range + 1 < count && startsAtOrBelowPrefix(starts[range + 1], p))
            ++range;
        buckets[p] = range;
    }
    buckets[kBuckets] = count - 1;
}

// FNV-1a over 64-bit words: every change of a single word changes the sum.
inline std::uint64_t checksum(const unsigned char *data, std::size_t size)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, data + i, 8);
        h = (h ^ w) * 0x100000001b3ull;
    }
    return h;
}

}
