#include "components/ColumnComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>

namespace {

const int kMargin = 4;    // before the first column and after the last
const int kPadding = 4;   // above and below the text

}

// Draws an item's TAB-separated fields in columns, each as wide as the widest
// field it holds in any item, and a gap.
class ColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void measure(const QAbstractItemModel &model, int modelColumn, const QFontMetrics &metrics)
    {
        m_widths.clear();
        const int gap = metrics.horizontalAdvance(QStringLiteral("    "));
        for (int r = 0; r < model.rowCount(); ++r) {
            const QStringList fields = model.index(r, modelColumn).data().toString().split(u'\t');
            for (qsizetype c = 0; c < fields.size(); ++c) {
                if (c == m_widths.size())
                    m_widths.append(0);
                const int w = metrics.horizontalAdvance(fields.at(c)) + (c + 1 < fields.size() ? gap : 0);
                m_widths[c] = qMax(m_widths.at(c), w);
            }
        }
    }

    // The width all columns need, margins included.
    int width() const
    {
        int sum = 2 * kMargin;
        for (int w : m_widths)
            sum += w;
        return sum;
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(width());
        size.setHeight(size.height() + kPadding);
        return size;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QStringList fields = item.text.split(u'\t');
        item.text.clear();
        const QWidget *widget = item.widget;
        const QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

        painter->save();
        painter->setFont(item.font);
        const bool selected = item.state & QStyle::State_Selected;
        painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect cell = item.rect.adjusted(kMargin, 0, -kMargin, 0);
        int x = cell.left();
        for (qsizetype c = 0; c < fields.size() && x <= cell.right(); ++c) {
            // The last field runs to the item's end; a field cut short ends in "…".
            const bool last = c + 1 == fields.size() || c >= m_widths.size();
            const int w = last ? cell.right() + 1 - x : m_widths.at(c);
            const QRect box(x, cell.top(), w, cell.height());
            painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                              item.fontMetrics.elidedText(fields.at(c), Qt::ElideRight, w));
            x += w;
        }
        painter->restore();
    }

private:
    QList<int> m_widths;
};

ColumnComboBox::ColumnComboBox(QWidget *parent)
    : QComboBox(parent), m_columns(new ColumnDelegate(this))
{
    setItemDelegate(m_columns);
    view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view()->setTextElideMode(Qt::ElideRight);
}

void ColumnComboBox::showPopup()
{
    m_columns->measure(*model(), modelColumn(), view()->fontMetrics());
    QComboBox::showPopup();
    QWidget *popup = view()->window();
    if (popup == window())
        return;
    // The pop-up's frame, margins and scroll bar stay as Qt made them.
    const int around = popup->width() - view()->viewport()->width();
    QRect r = popup->geometry();
    const QScreen *screen = this->screen();
    const QRect room = screen ? screen->availableGeometry() : r;
    const int width = qMin(qMax(this->width(), m_columns->width() + around), room.width());
    r.setWidth(width);
    r.moveLeft(qBound(room.left(), r.left(), room.right() + 1 - width));
    popup->setGeometry(r);
}
