// Country lookups: the mapped country table against the floor, a plain
// std::lower_bound over the raw ranges of Debian's range files held in
// vectors, on the same million addresses (80 % IPv4, 20 % IPv6, drawn from
// inside the files' ranges so lookups hit real data). Also the lookups from
// proxy cell texts as the list shows them, the cost of the first use, and
// the memory the table takes.
// Usage: bench_geo <geoip> <geoip6> <country table>
#include "geo/CountryLookup.h"
#include "geo/CountryTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

struct Key6 {
    std::uint64_t high, low;
    bool operator<(const Key6 &o) const { return high < o.high || (high == o.high && low < o.low); }
    bool operator<=(const Key6 &o) const { return !(o < *this); }
};

struct Raw4 {
    std::uint32_t first, last;
    char cc[2];
};
struct Raw6 {
    Key6 first, last;
    char cc[2];
};

long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

Key6 key6(const IpAddress &a)
{
    return {a.high64(), a.low64()};
}

// Country of the raw range holding the address, "" when none: the first range
// whose last address is not below it, if it starts at or below it.
template <typename Raw, typename Key> CountryCode rawLookup(const std::vector<Raw> &ranges, const Key &k)
{
    auto it = std::lower_bound(ranges.begin(), ranges.end(), k,
                               [](const Raw &r, const Key &key) { return r.last < key; });
    if (it == ranges.end() || !(it->first <= k) || it->cc[0] == '?')
        return CountryCode();
    return CountryCode(it->cc[0], it->cc[1]);
}

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_geo <geoip> <geoip6> <country table>\n");
        return 2;
    }
    std::vector<Raw4> raw4;
    std::vector<Raw6> raw6;
    for (int file = 1; file <= 2; ++file) {
        QFile f(QString::fromLocal8Bit(argv[file]));
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QList<QByteArray> p = line.split(',');
            if (file == 1)
                raw4.push_back({p[0].toUInt(), p[1].toUInt(), {p[2][0], p[2][1]}});
            else
                raw6.push_back({key6(IpAddress::parse(QString::fromLatin1(p[0]))),
                                key6(IpAddress::parse(QString::fromLatin1(p[1]))), {p[2][0], p[2][1]}});
        }
    }

    const int n = 1000000;
    std::mt19937_64 rng(15);
    std::vector<IpAddress> addresses;
    QStringList cells;
    addresses.reserve(n);
    for (int i = 0; i < n; ++i) {
        if (i % 5 != 4) {
            const Raw4 &r = raw4[rng() % raw4.size()];
            const std::uint32_t ip = r.first + std::uint32_t(rng() % (std::uint64_t(r.last - r.first) + 1));
            addresses.push_back(IpAddress::fromV4(ip));
            cells.append(QStringLiteral("%1.%2.%3.%4:%5")
                             .arg(ip >> 24).arg(ip >> 16 & 255).arg(ip >> 8 & 255).arg(ip & 255).arg(1024 + i % 60000));
        } else {
            const Raw6 &r = raw6[rng() % raw6.size()];
            std::array<std::uint8_t, 16> b{};
            // Within the range's first /64.
            const std::uint64_t span = r.first.high == r.last.high ? r.last.low - r.first.low : ~r.first.low;
            const std::uint64_t low = span == ~std::uint64_t(0) ? rng() : r.first.low + rng() % (span + 1);
            for (int k = 0; k < 8; ++k) {
                b[k] = std::uint8_t(r.first.high >> (56 - 8 * k));
                b[8 + k] = std::uint8_t(low >> (56 - 8 * k));
            }
            addresses.push_back(IpAddress::fromV6(b));
            const QString text = QHostAddress(b.data()).toString();
            cells.append(QStringLiteral("[%1]:%2").arg(text).arg(8080));
        }
    }

    const long rssBefore = rssKb();
    QElapsedTimer t;
    t.start();
    GeoProblem problem;
    const auto table = CountryTable::open(QString::fromLocal8Bit(argv[3]), problem);
    const double openTime = seconds(t);
    if (!table) {
        std::fprintf(stderr, "cannot open the table: %s\n", qPrintable(problem.detail));
        return 1;
    }

    // Both sides answer every address the same.
    for (int i = 0; i < n; ++i) {
        const IpAddress &a = addresses[i];
        const CountryCode floor = a.kind == IpAddress::Kind::V4 ? rawLookup(raw4, a.v4) : rawLookup(raw6, key6(a));
        if (!(floor == table->country(a))) {
            std::fprintf(stderr, "answers differ at %d\n", i);
            return 1;
        }
    }

    // Every page of the table has been read by now.
    const long rssAfter = rssKb();

    const int runs = 5;
    double bestFloor = 1e9, bestTable = 1e9, bestCells = 1e9;
    unsigned sink = 0;
    CountryLookup lookup(QString::fromLocal8Bit(argv[3]));
    for (int run = 0; run < runs; ++run) {
        t.restart();
        for (const IpAddress &a : addresses) {
            const CountryCode c = a.kind == IpAddress::Kind::V4 ? rawLookup(raw4, a.v4) : rawLookup(raw6, key6(a));
            sink += unsigned(c.data()[0]);
        }
        bestFloor = std::min(bestFloor, seconds(t));
        t.restart();
        for (const IpAddress &a : addresses)
            sink += unsigned(table->country(a).data()[0]);
        bestTable = std::min(bestTable, seconds(t));
        t.restart();
        for (const QString &cell : cells)
            sink += unsigned(lookup.countryOfHost(cell).data()[0]);
        bestCells = std::min(bestCells, seconds(t));
    }

    const double rawMb = double(raw4.size() * sizeof(Raw4) + raw6.size() * sizeof(Raw6)) / 1048576.0;
    std::printf("ranges: %zu IPv4, %zu IPv6 in the files; %u IPv4, %u IPv6 in the table\n", raw4.size(),
                raw6.size(), table->v4RangeCount(), table->v6RangeCount());
    std::printf("%d lookups, best of %d runs (checksum %u):\n", n, runs, sink);
    std::printf("  floor, std::lower_bound over raw ranges: %.3f s\n", bestFloor);
    std::printf("  country table:                           %.3f s  (%.2f × the floor)\n", bestTable,
                bestTable / bestFloor);
    std::printf("  country table from cell texts:           %.3f s\n", bestCells);
    std::printf("first use (map, checksum, checks): %.1f ms\n", openTime * 1000);
    std::printf("table file %.1f MB; resident after opening it and a million lookups: +%.1f MB; raw ranges in vectors %.1f MB\n",
                double(table->size()) / 1048576.0, double(rssAfter - rssBefore) / 1024.0, rawMb);
    return 0;
}
