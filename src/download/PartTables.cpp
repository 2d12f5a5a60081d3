#include "download/PartTables.h"

#include "common/AppError.h"
#include "catalogue/CacheTable.h"
#include "catalogue/PageId.h"
#include "common/Messages.h"
#include "common/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>

namespace {

bool isBlank(const QByteArray &line)
{
    for (char c : line)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

}

PartTables::PartTables(int pageId, int count) : m_pageId(pageId), m_count(count), m_kept(count, false) {}

PartTables::~PartTables()
{
    if (!m_done)
        restore();
}

QString PartTables::asideFile(int pageId)
{
    return QStringLiteral("cache/") + PageId::text(pageId) + QStringLiteral(".bak");
}

QStringList PartTables::leftovers()
{
    const QDir cache(QStringLiteral("cache"));
    if (!cache.exists())
        return {};
    // A page table is four digits, a part table four digits and its index.
    static const QRegularExpression leftover(QStringLiteral("^(?:[0-9]{4}\\.bak|[0-9]{5,}\\.tmp)$"));
    QStringList names = cache.entryList(QDir::Files);
    names.removeIf([](const QString &name) { return !leftover.match(name).hasMatch(); });
    return names;
}

void PartTables::recover()
{
    const QDir cache(QStringLiteral("cache"));
    for (const QString &name : leftovers()) {
        if (name.endsWith(QLatin1String(".bak"))) {
            // Whatever stands in the table's place was made by the refresh
            // that never ended: the earlier table is the one to keep.
            const QString table = cache.filePath(name.left(4) + QStringLiteral(".tmp"));
            QFile::remove(table);
            QFile::rename(cache.filePath(name), table);
        } else {
            QFile::remove(cache.filePath(name));
        }
    }
}

void PartTables::moveAside()
{
    const QString table = PageId::cacheFile(m_pageId);
    const QString aside = asideFile(m_pageId);
    if (QFile::exists(table)) {
        QFile::remove(aside);
        if (!QFile::rename(table, aside))
            throw AppError::cannotWrite(PageId::fullPath(aside));
    }
    // A table left aside by an earlier run that never ended is the earlier table.
    m_aside = QFile::exists(aside);
}

void PartTables::keepPart(int index, int splitResult)
{
    const QString part = PageId::partFile(m_pageId, index);
    QFile::remove(part);
    const QString table = PageId::cacheFile(m_pageId);
    // A part whose table cannot be moved fails the merge (see merge()).
    m_kept[index] = splitResult > 0;
    if (splitResult > 0)
        QFile::rename(table, part);
    else
        QFile::remove(table); // no new table was made; nothing here may pass for one
}

bool PartTables::merge()
{
    QList<QList<QByteArray>> parts;
    for (int i = 0; i < m_count; ++i) {
        if (!m_kept.at(i))
            continue;
        // A part table kept and gone: the merged table would lack its rows.
        const QString part = PageId::partFile(m_pageId, i);
        if (!QFile::exists(part))
            throw AppError(Messages::partTableMissing(PageId::fullPath(part)));
        parts.append(TextFile::readRawLines(part));
    }
    const QList<QByteArray> merged = mergeLines(parts);
    if (merged.isEmpty()) {
        restore();
        return false;
    }
    const QString table = PageId::cacheFile(m_pageId);
    if (!CacheTable::write(table, TextFile::joinRawLines(merged)))
        throw AppError::cannotWrite(PageId::fullPath(table));
    m_done = true;
    // The earlier table goes first: a table aside always means a refresh
    // that did not end (see recover()).
    if (m_aside)
        QFile::remove(asideFile(m_pageId));
    removeParts();
    return true;
}

void PartTables::restore()
{
    m_done = true;
    removeParts();
    if (!m_aside)
        return;
    const QString table = PageId::cacheFile(m_pageId);
    QFile::remove(table);
    QFile::rename(asideFile(m_pageId), table);
}

void PartTables::removeParts()
{
    for (int i = 0; i < m_count; ++i)
        QFile::remove(PageId::partFile(m_pageId, i));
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
    const QFileInfo info(table);
    m_hadTable = info.exists();
    if (m_hadTable && info.permissions().testFlag(QFileDevice::WriteOwner)) {
        // Moved, not copied: the splitter then writes a new file instead
        // of replacing one, which spares the file system its flush.
        if (!QFile::rename(table, aside))
            throw AppError::cannotWrite(PageId::fullPath(aside));
    } else if (m_hadTable) {
        std::error_code error;
        if (!std::filesystem::copy_file(std::filesystem::path(table.toStdU16String()),
                                        std::filesystem::path(aside.toStdU16String()),
                                        std::filesystem::copy_options::overwrite_existing, error))
            throw AppError::cannotWrite(PageId::fullPath(aside));
    }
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
