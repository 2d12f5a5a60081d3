#include "shell/PageListView.h"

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
    setGridSize(QSize(94, 78));
    setTextElideMode(Qt::ElideNone);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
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
