#include "catalogue/PageRows.h"

#include "catalogue/CacheTable.h"
#include "common/Numbers.h"

#include <QSet>

namespace {

// The text with every digit written as 0, made in shape: most texts share
// their shape with one already kept, and shape's own room serves again.
void addShape(QSet<QString> &shapes, QString &shape, QStringView text)
{
    shape.resize(text.size());
    QChar *out = shape.data();
    for (const QChar c : text)
        *out++ = c.isDigit() ? QChar(u'0') : c;
    shapes.insert(shape);
}

// A host name of 253 characters in brackets, a colon and a port: a longer
// text is no proxy, and no more of it is measured.
constexpr qsizetype kLongestProxy = 263;

// No wider than "000.000.000.000:00000": no more digits, dots and colons
// than it has, and nothing else.
bool fourNumbersAndPort(QStringView text)
{
    int digits = 0, dots = 0, colons = 0;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.')
            ++dots;
        else if (c == u':')
            ++colons;
        else
            return false;
    }
    return digits <= 17 && dots <= 3 && colons <= 1;
}

}

PageRows PageRows::of(CacheTable table)
{
    PageRows page;
    const qsizetype lines = table.lineCount();
    page.m_lines = lines;
    if (lines == 0)
        return page;
    page.m_columns = int(table.fieldCount(0));
    page.m_cellColumns = page.m_columns;
    const qsizetype shown = lines - 1;
    page.m_rows.resize(size_t(shown));
    if (shown > 0)
        page.m_rows[0] = table.takeFields(0);
    QSet<QString> shapes, proxyShapes;
    QString shape;
    for (qsizetype r = 1; r < lines; ++r) {
        if (table.isEmptyLine(r))
            continue;
        int rank = 0;
        try {
            rank = strToInt(table.field(r, 0));
        } catch (const AppError &e) {
            page.m_badRank = e;
            return page;   // the rows from here on are not filled yet
        }
        if (r == shown)
            continue;   // the last line is not shown, but its rank is read
        QList<QString> &cells = page.m_rows[size_t(r)];
        cells = table.takeFields(r);
        cells[0] = QString::number(rank).rightJustified(5, u' ');
        addShape(shapes, shape, cells[0]);
        if (cells.size() > 1 && !fourNumbersAndPort(cells[1]))
            addShape(proxyShapes, shape, QStringView(cells[1]).left(kLongestProxy));
    }
    page.m_rankShapes = shapes.values();
    page.m_proxyShapes = proxyShapes.values();

    for (int c = 2; c < page.m_columns; ++c) {
        QSet<QString> texts;
        for (qsizetype r = 1; r < shown; ++r)
            texts.insert(page.m_rows[size_t(r)].value(c));
        page.m_distinct.append(texts.values());
    }
    return page;
}

void PageRows::addColumns(int at, int count, const std::function<QStringList(const QList<QString> &row)> &cellsOf)
{
    if (m_badRank || m_rows.empty())
        return;
    bool added = false;
    for (size_t r = 1; r < m_rows.size(); ++r) {
        QList<QString> &cells = m_rows[r];
        if (cells.size() > m_columns)
            cells.resize(m_columns);
        QStringList extra = cellsOf(cells);
        if (extra.isEmpty())
            continue;
        cells.resize(at);
        cells.append(std::move(extra));
        added = true;
    }
    if (added)
        m_cellColumns = at + count;
}
