#pragma once

#include <QHeaderView>

class TStringGridEx;

// The horizontal header of TStringGridEx: it shows the grid's heading row,
// so that row stays in view while the body scrolls.
class GridHeading : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeading(TStringGridEx *grid);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    TStringGridEx *m_grid;
};
