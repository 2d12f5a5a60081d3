#include "catalogue/CacheTable.h"

#include "common/TextCodec.h"
#include "common/TextFile.h"

CacheTable CacheTable::read(const QString &path)
{
    return parse(TextFile::readBytes(path));
}

CacheTable CacheTable::parse(QByteArrayView bytes)
{
    CacheTable table;
    const QString text = cp932::decode(bytes);
    const QStringView all(text);
    qsizetype start = 0;
    const qsizetype n = all.size();
    auto addLine = [&](qsizetype end) {
        const QStringView line = all.sliced(start, end - start);
        QStringList fields;
        if (!line.isEmpty()) {
            qsizetype from = 0;
            for (qsizetype tab = line.indexOf(u'\t'); tab >= 0; tab = line.indexOf(u'\t', from)) {
                fields.append(line.sliced(from, tab - from).toString());
                from = tab + 1;
            }
            fields.append(line.sliced(from).toString());
        }
        table.m_lines.append(std::move(fields));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = all[i];
        if (c == u'\r' || c == u'\n') {
            addLine(i);
            if (c == u'\r' && i + 1 < n && all[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        addLine(n);
    return table;
}
