#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// A page's cached list: a line of TAB-separated headings, one row a line,
// and a closing empty line. Lines are kept as their TAB-separated fields.
class CacheTable {
public:
    // Throws AppError::cannotOpen when the file cannot be read.
    static CacheTable read(const QString &path);
    static CacheTable parse(QByteArrayView bytes);
    // Writes a table whole under a temporary name and renames it into
    // place, without waiting for the disk (a table can be fetched again);
    // creates the folder. False when it cannot (the old table then stays).
    static bool write(const QString &path, const QByteArray &bytes);

    qsizetype lineCount() const { return m_lines.size(); }
    bool isEmptyLine(qsizetype line) const { return m_lines.at(line).isEmpty(); }
    const QStringList &fields(qsizetype line) const { return m_lines.at(line); }
    qsizetype fieldCount(qsizetype line) const { return m_lines.at(line).size(); }
    QString field(qsizetype line, qsizetype column) const { return m_lines.at(line).value(column); }
    // The line's fields, moved out: the line reads as empty afterwards.
    QStringList takeFields(qsizetype line) { return std::exchange(m_lines[line], {}); }

private:
    QList<QStringList> m_lines;
};
