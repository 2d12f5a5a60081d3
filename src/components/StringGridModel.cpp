#include "components/StringGridModel.h"

#include "components/CellText.h"

#include <QMetaObject>

#include <utility>

StringGridModel::StringGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int StringGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int StringGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant StringGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::ToolTipRole) {
        QString tip = m_hints ? m_hints(index.column(), index.row()) : QString();
        if (tip.isEmpty())
            tip = CellText::tooltip(cell(index.column(), index.row()));
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return cell(index.column(), index.row());
}

bool StringGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    QString *slot = cellSlot(index.column(), index.row());
    if (!slot)
        return false;
    *slot = value.toString();
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QString StringGridModel::cell(int col, int row) const
{
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rows)
        return {};
    const QList<QString> &cells = m_cells[size_t(row)];
    return col < cells.size() ? cells.at(col) : QString();
}

QList<QString> StringGridModel::rowCells(int row) const
{
    return row < 0 || row >= m_rows ? QList<QString>() : m_cells[size_t(row)];
}

QString *StringGridModel::cellSlot(int col, int row)
{
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rows)
        return nullptr;
    QList<QString> &cells = m_cells[size_t(row)];
    if (col >= cells.size()) {
        // Room for the whole row at once: rows are mostly written cell by cell.
        if (cells.capacity() < m_cols)
            cells.reserve(m_cols);
        cells.resize(col + 1);
    }
    return &cells[col];
}

void StringGridModel::setCell(int col, int row, const QString &text)
{
    QString *slot = cellSlot(col, row);
    if (!slot)
        return;
    *slot = text;
    markChanged();
}

void StringGridModel::setRowCount(int rows)
{
    rows = qMax(0, rows);
    if (rows == m_rows)
        return;
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_cells.resize(size_t(rows));
        m_rows = rows;
        endInsertRows();
    } else {
        beginRemoveRows({}, rows, m_rows - 1);
        m_cells.resize(size_t(rows));
        m_rows = rows;
        endRemoveRows();
    }
}

void StringGridModel::reorderRows(int first, const std::vector<int> &order)
{
    if (first < 0 || size_t(first) + order.size() != m_cells.size())
        return;
    std::vector<QList<QString>> moved;
    moved.reserve(order.size());
    for (int from : order)
        moved.push_back(std::move(m_cells[size_t(from)]));
    std::move(moved.begin(), moved.end(), m_cells.begin() + first);
    markChanged();
}

void StringGridModel::setColumnCount(int cols)
{
    cols = qMax(0, cols);
    if (cols == m_cols)
        return;
    if (cols > m_cols) {
        // Rows grow when a new cell is written.
        beginInsertColumns({}, m_cols, cols - 1);
        m_cols = cols;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, cols, m_cols - 1);
        for (QList<QString> &cells : m_cells) {
            if (cells.size() > cols)
                cells.resize(cols);
        }
        m_cols = cols;
        endRemoveColumns();
    }
}

void StringGridModel::clearCells()
{
    for (QList<QString> &cells : m_cells)
        cells.clear();
    markChanged();
}

std::vector<QList<QString>> StringGridModel::replaceCells(std::vector<QList<QString>> rows, int cols)
{
    cols = qMax(0, cols);
    for (QList<QString> &cells : rows) {
        if (cells.size() > cols)
            cells.resize(cols);
    }
    const int count = int(rows.size());
    std::vector<QList<QString>> old;
    if (count > m_rows) {
        beginInsertRows({}, m_rows, count - 1);
        old = std::exchange(m_cells, std::move(rows));
        m_rows = count;
        endInsertRows();
    } else if (count < m_rows) {
        beginRemoveRows({}, count, m_rows - 1);
        old = std::exchange(m_cells, std::move(rows));
        m_rows = count;
        endRemoveRows();
    } else {
        old = std::exchange(m_cells, std::move(rows));
    }
    if (cols > m_cols) {
        beginInsertColumns({}, m_cols, cols - 1);
        m_cols = cols;
        endInsertColumns();
    } else if (cols < m_cols) {
        beginRemoveColumns({}, cols, m_cols - 1);
        m_cols = cols;
        endRemoveColumns();
    }
    markChanged();
    return old;
}

void StringGridModel::markChanged()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &StringGridModel::flushChanges, Qt::QueuedConnection);
}

void StringGridModel::flushChanges()
{
    if (!m_pending)
        return;
    m_pending = false;
    if (m_rows > 0 && m_cols > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
    emit cellsChanged();
}
