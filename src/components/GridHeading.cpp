#include "components/GridHeading.h"

#include "components/StringGridEx.h"

#include <QMouseEvent>

GridHeading::GridHeading(TStringGridEx *grid)
    : QHeaderView(Qt::Horizontal, grid)
    , m_grid(grid)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setMinimumSectionSize(1);
    setSectionResizeMode(QHeaderView::Fixed);
}

QSize GridHeading::sizeHint() const
{
    return QSize(length(), m_grid->m_headingHeight + 1);
}

void GridHeading::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    m_grid->paintHeadingCell(painter, rect, logicalIndex);
}

void GridHeading::mousePressEvent(QMouseEvent *event)
{
    m_grid->emitMouseDown(event, viewport()->mapTo(m_grid, event->position().toPoint()));
    QHeaderView::mousePressEvent(event);
}
