#include "components/GridDelegate.h"

#include "components/InplaceEditEx.h"
#include "components/StringGridEx.h"

#include <QKeyEvent>
#include <QTextCursor>

GridDelegate::GridDelegate(TStringGridEx *grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    m_grid->paintBodyCell(painter, option.rect, index.column(), index.row(),
                          option.state.testFlag(QStyle::State_Selected));
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                    const QModelIndex &index) const
{
    if (index.row() < m_grid->FixedRows() || index.column() < m_grid->FixedCols())
        return nullptr;
    return new TInplaceEditEx(m_grid, parent);
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = static_cast<TInplaceEditEx *>(editor);
    edit->setPlainText(index.data(Qt::EditRole).toString());
    edit->moveCursor(QTextCursor::End);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                const QModelIndex &index) const
{
    model->setData(index, static_cast<TInplaceEditEx *>(editor)->toPlainText(), Qt::EditRole);
}

void GridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                        const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

void GridDelegate::finishEditing(QWidget *editor)
{
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    // The editor handles Esc itself (undo) instead of closing.
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && qobject_cast<TInplaceEditEx *>(object))
        return false;
    return QStyledItemDelegate::eventFilter(object, event);
}
