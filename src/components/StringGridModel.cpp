#include "components/StringGridModel.h"

#include "components/CellText.h"

#include <QMetaObject>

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
    m_cells[index.row() * m_cols + index.column()] = value.toString();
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
    return m_cells.at(qsizetype(row) * m_cols + col);
}

void StringGridModel::setCell(int col, int row, const QString &text)
{
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rows)
        return;
    m_cells[qsizetype(row) * m_cols + col] = text;
    markChanged();
}

void StringGridModel::setRowCount(int rows)
{
    rows = qMax(0, rows);
    if (rows == m_rows)
        return;
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_cells.resize(qsizetype(rows) * m_cols);
        m_rows = rows;
        endInsertRows();
    } else {
        beginRemoveRows({}, rows, m_rows - 1);
        m_cells.resize(qsizetype(rows) * m_cols);
        m_rows = rows;
        endRemoveRows();
    }
}

void StringGridModel::setColumnCount(int cols)
{
    cols = qMax(0, cols);
    if (cols == m_cols)
        return;
    QList<QString> cells(qsizetype(m_rows) * cols);
    const int kept = qMin(cols, m_cols);
    // The old cells are dropped: moving them costs no reference counting.
    QString *from = m_cells.data();
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < kept; ++c)
            cells[qsizetype(r) * cols + c] = std::move(from[qsizetype(r) * m_cols + c]);
    if (cols > m_cols) {
        beginInsertColumns({}, m_cols, cols - 1);
        m_cells = std::move(cells);
        m_cols = cols;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, cols, m_cols - 1);
        m_cells = std::move(cells);
        m_cols = cols;
        endRemoveColumns();
    }
}

void StringGridModel::clearCells()
{
    m_cells.fill(QString());
    markChanged();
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
