#pragma once

#include "common/AppError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class CacheTable;

// A page's cached table as the window's grid shows it: one row a line but
// the last (the closing empty line), the heading line as it is, and in every
// later row the rank (its first field) as a number right-justified to 5
// characters. Every rank is converted before anything is shown: the first
// bad one is kept as the error, and the rows from its line on stay empty.
class PageRows {
public:
    // Takes the table's lines over.
    static PageRows of(CacheTable table);

    qsizetype lineCount() const { return m_lines; }
    // The number of headings.
    int columnCount() const { return m_columns; }
    // The columns the rows fill: the headings', and those added after them.
    int cellColumns() const { return m_cellColumns; }
    const std::optional<AppError> &badRank() const { return m_badRank; }
    // Cells for the columns after the table's own: every body row keeps
    // only the table's columns, and a row cellsOf gives cells for (from its
    // table cells) has them from column at (>= columnCount()) on; the
    // columns in between are left empty. When any row got cells, the rows
    // then fill at + count columns.
    void addColumns(int at, int count, const std::function<QStringList(const QList<QString> &row)> &cellsOf);
    // The rows, handed over whole (the rows are empty afterwards).
    std::vector<QList<QString>> takeRows() { return std::move(m_rows); }

    // The texts of a column below the heading row, each once; an empty text
    // stands for rows without that field. Only columns from 2 on, and none
    // once a rank was bad.
    QStringList distinctTexts(int column) const { return m_distinct.value(column - 2); }
    // The ranks' texts with every digit written as 0, each once.
    const QStringList &rankShapes() const { return m_rankShapes; }
    // The same for the texts of column 1, the proxies, that may be wider
    // than an address of four numbers and a port, "000.000.000.000:00000"
    // (other proxies are left out), each at most as long as a proxy can be.
    const QStringList &proxyShapes() const { return m_proxyShapes; }

private:
    qsizetype m_lines = 0;
    int m_columns = 0;
    int m_cellColumns = 0;
    std::optional<AppError> m_badRank;
    std::vector<QList<QString>> m_rows;
    QList<QStringList> m_distinct;
    QStringList m_rankShapes;
    QStringList m_proxyShapes;
};
