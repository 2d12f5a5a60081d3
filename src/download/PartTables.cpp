#include "download/PartTables.h"

#include "common/AppError.h"
#include "catalogue/PageId.h"
#include "common/TextFile.h"

#include <QFile>

namespace {

bool isBlank(const QByteArray &line)
{
    for (char c : line)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

}

PartTables::PartTables(int pageId, int count) : m_pageId(pageId), m_count(count) {}

PartTables::~PartTables()
{
    if (!m_done)
        restore();
}

QString PartTables::asideFile(int pageId)
{
    return QStringLiteral("cache/") + PageId::text(pageId) + QStringLiteral(".bak");
}

void PartTables::moveAside()
{
    const QString table = PageId::cacheFile(m_pageId);
    const QString aside = asideFile(m_pageId);
    if (QFile::exists(table)) {
        QFile::remove(aside);
        if (!QFile::rename(table, aside))
            throw AppError::cannotWrite(aside);
    }
    // A table left aside by an earlier run that never ended is the earlier table.
    m_aside = QFile::exists(aside);
}

void PartTables::keepPart(int index, int splitResult)
{
    const QString part = PageId::partFile(m_pageId, index);
    QFile::remove(part);
    const QString table = PageId::cacheFile(m_pageId);
    if (splitResult > 0)
        QFile::rename(table, part);
    else
        QFile::remove(table); // no new table was made; nothing here may pass for one
}

bool PartTables::merge()
{
    QList<QList<QByteArray>> parts;
    for (int i = 0; i < m_count; ++i) {
        const QString part = PageId::partFile(m_pageId, i);
        if (QFile::exists(part))
            parts.append(TextFile::readRawLines(part));
    }
    const QList<QByteArray> merged = mergeLines(parts);
    if (merged.isEmpty()) {
        restore();
        return false;
    }
    TextFile::writeRawLines(PageId::cacheFile(m_pageId), merged);
    m_done = true;
    for (int i = 0; i < m_count; ++i)
        QFile::remove(PageId::partFile(m_pageId, i));
    if (m_aside)
        QFile::remove(asideFile(m_pageId));
    return true;
}

void PartTables::restore()
{
    m_done = true;
    if (!m_aside)
        return;
    const QString table = PageId::cacheFile(m_pageId);
    QFile::remove(table);
    QFile::rename(asideFile(m_pageId), table);
}

QList<QByteArray> PartTables::mergeLines(const QList<QList<QByteArray>> &parts)
{
    QList<QByteArray> out;
    int counter = 1;
    for (const QList<QByteArray> &lines : parts) {
        if (lines.isEmpty())
            continue;
        // The first part with a line gives the heading; the others' is dropped.
        if (out.isEmpty())
            out.append(lines.first());
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (!isBlank(lines.at(i)))
                out.append(QByteArray::number(counter++) + '\t' + lines.at(i));
        }
    }
    if (!out.isEmpty())
        out.append(QByteArray());
    return out;
}

void TableBackup::take()
{
    const QString table = PageId::cacheFile(m_pageId);
    const QString aside = PartTables::asideFile(m_pageId);
    QFile::remove(aside);
    m_hadTable = QFile::exists(table);
    if (m_hadTable && !QFile::copy(table, aside))
        throw AppError::cannotWrite(aside);
    m_taken = true;
}

void TableBackup::restore()
{
    if (!m_taken)
        return;
    m_taken = false;
    const QString table = PageId::cacheFile(m_pageId);
    QFile::remove(table);
    if (m_hadTable)
        QFile::rename(PartTables::asideFile(m_pageId), table);
}

void TableBackup::drop()
{
    if (m_taken && m_hadTable)
        QFile::remove(PartTables::asideFile(m_pageId));
    m_taken = false;
}
