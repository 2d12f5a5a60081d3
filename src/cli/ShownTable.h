#pragma once

#include "catalogue/CacheTable.h"
#include "output/ProxyKind.h"

class CheckResultTable;

#include <QString>
#include <QStringList>

// A page's cache table as the main window's list shows it: a heading row and
// the data rows up to the table's closing line, as many columns as the
// headings, the rank of each row a whole number. The exports take column 1
// (the proxy) and column 2 (its type) of every data row, as the window's do.
class ShownTable {
public:
    // The table of the page's cache file. False with the program's message,
    // after the file's path, when there is no table to show: no file
    // ("キャッシュが無いため…"), a table of fewer than two lines, or a rank
    // that is not a whole number.
    bool load(int pageId, QString *error);

    const QStringList &headings() const { return m_headings; }
    // Data rows, each with exactly as many cells as headings.
    const QList<QStringList> &rows() const { return m_rows; }

    // Whether the list counts as shown: a proxy in the first data row.
    bool hasList() const;
    // Column 1 of every data row, in row order.
    QStringList proxies() const;
    // The same with the kind of each: its type column, or what the page's
    // check found.
    ProxyList proxyRows(const CheckResultTable &checked) const;

private:
    QStringList m_headings;
    QList<QStringList> m_rows;
};
