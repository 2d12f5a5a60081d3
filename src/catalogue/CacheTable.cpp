#include "catalogue/CacheTable.h"

#include "common/Lines.h"
#include "common/TextCodec.h"
#include "common/AppError.h"
#include "common/TextFile.h"

#include <QDir>
#include <QFileInfo>

CacheTable CacheTable::read(const QString &path)
{
    return parse(TextFile::readBytes(path));
}

CacheTable CacheTable::parse(QByteArrayView bytes)
{
    CacheTable table;
    const QString text = cp932::decode(bytes);
    Lines::forEach(QStringView(text), [&](QStringView line) {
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
    });
    return table;
}

bool CacheTable::write(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    try {
        TextFile::writeBytes(path, bytes, TextFile::Sync::No);
        return true;
    } catch (const AppError &) {
        return false;
    }
}
