#include "ListTable.h"

#include "common/AppError.h"
#include "common/TextCodec.h"
#include "common/TextFile.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace listtable {
namespace {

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
    std::array<QByteArray, 7> words;
    for (int a = 0; a < 7; ++a) {
        const std::string_view w = words::tableWord(static_cast<words::Anonymity>(a));
        words[size_t(a)] = cp932::encode(QString::fromUtf8(w.data(), qsizetype(w.size())));
    }
    QByteArray out;
    out.reserve(qsizetype(rows.size() * 40 + 64));
    out.append("Rank\tHost\tanonymity\r\n");
    size_t rank = 0;
    for (const ListCollector::Proxy &p : rows) {
        appendRank(out, ++rank, partOfPage);
        out.append(p.host.data(), qsizetype(p.host.size()));
        out.append(':');
        out.append(QByteArray::number(p.port));
        out.append('\t');
        out.append(words[size_t(p.anonymity)]);
        out.append("\r\n");
    }
    out.append("\r\n");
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

bool write(const QString &path, const QByteArray &bytes)
{
    const QString dir = QFileInfo(path).path();
    if (!QDir().mkpath(dir))
        return false;
    try {
        // Written whole under a temporary name: a failed write leaves the old
        // table. A table can be fetched again: no waiting for the disk.
        TextFile::writeBytes(path, bytes, TextFile::Sync::No);
        return true;
    } catch (const AppError &) {
        return false;
    }
}

}
