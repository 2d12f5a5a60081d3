#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

// Cell storage of TStringGridEx: each row keeps its own list of texts, as
// long as its last written cell. A cell past a row's end reads as empty and
// is made when written, so adding columns costs nothing per row. Writing a
// cell only marks the model changed; views hear of it once, on the next turn
// of the event loop, so filling many cells costs no signal per cell.
class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StringGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QString cell(int col, int row) const;
    // The row's cells up to its last written one (shared, not copied).
    QList<QString> rowCells(int row) const;
    void setCell(int col, int row, const QString &text);
    void setRowCount(int rows);
    // order[i] is the row that goes to first + i; a permutation of the rows
    // from first on.
    void reorderRows(int first, const std::vector<int> &order);
    void setColumnCount(int cols);
    void clearCells();
    // Takes all rows at once, each cut to cols cells, and hands back the
    // rows it held: a large grid is freed wherever the caller likes.
    std::vector<QList<QString>> replaceCells(std::vector<QList<QString>> rows, int cols);
    // The hint (tool tip) of a cell, asked for when it is shown.
    using HintSource = std::function<QString(int col, int row)>;
    void setHintSource(HintSource source) { m_hints = std::move(source); }
    // Sends the pending change notification now.
    void flushChanges();

signals:
    void cellsChanged();

private:
    void markChanged();

    QString *cellSlot(int col, int row);

    std::vector<QList<QString>> m_cells;
    int m_rows = 0;
    int m_cols = 0;
    bool m_pending = false;
    HintSource m_hints;
};
