#include "ListTable.h"

#include "common/TextCodec.h"

#include <array>
#include <cstring>
#include <string_view>

namespace listtable {
namespace {

size_t digits(size_t n)
{
    size_t d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

// n in decimal at o; returns the end.
char *writeNumber(char *o, size_t n)
{
    char *end = o + digits(n);
    char *p = end;
    do {
        *--p = char('0' + n % 10);
        n /= 10;
    } while (n);
    return end;
}

void appendRank(QByteArray &out, size_t rank, bool partOfPage)
{
    if (partOfPage)
        return;
    out.append(QByteArray::number(qulonglong(rank)));
    out.append('\t');
}

// Cells hold no TAB or line break, and what code page 932 cannot hold is "?".
QByteArray cell(const std::string &utf8)
{
    QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    for (QChar &c : text)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    return cp932::encode(text);
}

}

QByteArray proxies(const std::vector<ListCollector::Proxy> &rows, bool partOfPage)
{
    // Encoded once: an encoder takes longer to set up than a small table.
    static const std::array<QByteArray, 7> words = [] {
        std::array<QByteArray, 7> encoded;
        for (int a = 0; a < 7; ++a) {
            const std::string_view w = words::tableWord(static_cast<words::Anonymity>(a));
            encoded[size_t(a)] = cp932::encode(QString::fromUtf8(w.data(), qsizetype(w.size())));
        }
        return encoded;
    }();
    static constexpr std::string_view heading = "Rank\tHost\tanonymity\r\n";
    // The table's size first, then every byte in place.
    size_t size = heading.size() + 2;
    size_t rank = 0;
    for (const ListCollector::Proxy &p : rows) {
        size += (partOfPage ? 0 : digits(++rank) + 1) + p.host.size() + 1 + digits(size_t(p.port)) + 1
            + size_t(words[size_t(p.anonymity)].size()) + 2;
    }
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    char *o = out.data();
    auto put = [&o](const char *bytes, size_t n) {
        std::memcpy(o, bytes, n);
        o += n;
    };
    put(heading.data(), heading.size());
    rank = 0;
    for (const ListCollector::Proxy &p : rows) {
        if (!partOfPage) {
            o = writeNumber(o, ++rank);
            *o++ = '\t';
        }
        put(p.host.data(), p.host.size());
        *o++ = ':';
        o = writeNumber(o, size_t(p.port));
        *o++ = '\t';
        const QByteArray &word = words[size_t(p.anonymity)];
        put(word.constData(), size_t(word.size()));
        put("\r\n", 2);
    }
    put("\r\n", 2);
    return out;
}

QByteArray remailers(const std::vector<Remailers::Entry> &rows, bool partOfPage)
{
    QByteArray out("Rank\tAddress\tComment\r\n");
    size_t rank = 0;
    for (const Remailers::Entry &e : rows) {
        appendRank(out, ++rank, partOfPage);
        out.append('<');
        out.append(cell(e.address));
        out.append(">\t");
        out.append(cell(e.comment));
        out.append("\r\n");
    }
    out.append("\r\n");
    return out;
}

}
