#include "shell/PageListView.h"

#include <QKeyEvent>
#include <QResizeEvent>

namespace {

const QSize kCell(94, 78);

}

PageListView::PageListView(QWidget *parent)
    : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setIconSize(QSize(32, 32));
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    setFlow(QListView::LeftToRight);
    setWordWrap(true);
    setGridSize(kCell);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void PageListView::resizeEvent(QResizeEvent *event)
{
    // A vertical scroll bar narrows the cells instead of pushing them out.
    const int width = qMin(kCell.width(), event->size().width());
    if (width > 0 && width != gridSize().width())
        setGridSize(QSize(width, kCell.height()));
    QListWidget::resizeEvent(event);
}

void PageListView::keyPressEvent(QKeyEvent *event)
{
    const bool opens = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    const QList<QListWidgetItem *> selected = selectedItems();
    if (opens && event->modifiers() == Qt::NoModifier && !selected.isEmpty()) {
        emit itemClicked(selected.first());
        return;
    }
    QListWidget::keyPressEvent(event);
}

QItemSelectionModel::SelectionFlags PageListView::selectionCommand(const QModelIndex &index,
                                                                   const QEvent *event) const
{
    bool allow = true;
    const bool changes = index.isValid() ? !selectionModel()->isSelected(index)
                                         : selectionModel()->hasSelection();
    if (changing && changes)
        changing(allow);
    if (!allow)
        return QItemSelectionModel::NoUpdate;
    return QListWidget::selectionCommand(index, event);
}
