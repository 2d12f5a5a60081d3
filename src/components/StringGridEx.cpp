/*
 * Presents a StringGridModel as a string grid on top of QTableView. The last fixed row is hidden
 * in the body and painted by the horizontal header; m_hiddenRow holds its index, or -1, and the
 * methods for heights, hit tests and row visibility treat that row apart. Changes to the row count
 * or the fixed rows must run updateHeadingRow and then ensureCurrentCell. Sections include one
 * pixel of grid line, which the public width and height methods leave out. Body cells are painted
 * here first and then offered to drawCell listeners, who draw through Canvas().
 */
#include "components/StringGridEx.h"

#include "components/CellText.h"
#include "components/GridDelegate.h"
#include "components/GridHeading.h"
#include "components/InplaceEditEx.h"
#include "components/JapaneseFont.h"
#include "components/StringGridModel.h"
#include "components/TextWrap.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Width of the grid line that follows every cell: sections are one pixel
// wider and taller than the cells they hold.
constexpr int kGridLine = 1;
}

TStringGridEx::TStringGridEx(QWidget *parent)
    : QTableView(parent)
    , m_model(new StringGridModel(this))
    , m_heading(new GridHeading(this))
    , m_delegate(new GridDelegate(this))
{
    QFont f = font();
    f.setFamilies(japaneseFamilies(QStringLiteral("ＭＳ ゴシック")));
    setFont(f);

    setHorizontalHeader(m_heading);
    setModel(m_model);
    setItemDelegate(m_delegate);
    verticalHeader()->hide();
    // Lets rows become as low as setRowHeights() asks, instead of stopping at the style's own
    // minimum.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(m_defaultRowHeight + kGridLine);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_heading->setDefaultSectionSize(64 + kGridLine);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
    setCornerButtonEnabled(false);
    setShowGrid(false); // the cells draw their own grid lines
    setTabKeyNavigation(false);

    // The model is sized directly here, so the heading row and the current cell are set up by hand
    // at the end of the constructor.
    m_model->setColumnCount(5);
    m_model->setRowCount(5);
    // The header paints cells of a row that is hidden in the body, so cell changes have to repaint
    // it explicitly.
    connect(m_model, &StringGridModel::cellsChanged, m_heading->viewport(),
            qOverload<>(&QWidget::update));
    applyColors();
    updateHeadingRow();
    ensureCurrentCell();
}

TStringGridEx::~TStringGridEx() = default;

StringGridModel *TStringGridEx::gridModel() const { return m_model; }
QPainter *TStringGridEx::Canvas() const { return m_canvas; }

QString TStringGridEx::Cells(int col, int row) const { return m_model->cell(col, row); }

QList<QString> TStringGridEx::rowCells(int row) const { return m_model->rowCells(row); }

void TStringGridEx::setCells(int col, int row, const QString &text)
{
    m_model->setCell(col, row, text);
}

int TStringGridEx::ColCount() const { return m_model->columnCount(); }

void TStringGridEx::setColCount(int count)
{
    // A count below 1 is raised to 1. Removing columns can take the current cell with them, so it
    // is checked again.
    m_model->setColumnCount(qMax(1, count));
    ensureCurrentCell();
}

int TStringGridEx::RowCount() const { return m_model->rowCount(); }

void TStringGridEx::setRowCount(int count)
{
    m_model->setRowCount(qMax(1, count));
    // The row count decides whether there is a heading at all: with three fixed rows the heading
    // is row 2, and shrinking the grid to two rows leaves none.
    updateHeadingRow();
    ensureCurrentCell();
}

void TStringGridEx::clearCells() { m_model->clearCells(); }

std::vector<QList<QString>> TStringGridEx::replaceCells(std::vector<QList<QString>> rows, int cols)
{
    // An empty table becomes one row without cells, which keeps the minimum of one row that
    // setRowCount() also keeps.
    if (rows.empty())
        rows.resize(1);
    std::vector<QList<QString>> old = m_model->replaceCells(std::move(rows), qMax(1, cols));
    updateHeadingRow();
    ensureCurrentCell();
    return old;
}

void TStringGridEx::setRowShown(int row, bool shown)
{
    // The heading row has to stay hidden in the body, so requests for it are ignored, as are rows
    // out of range and rows already in the wanted state.
    if (row < 0 || row >= RowCount() || row == m_hiddenRow || isRowHidden(row) == !shown)
        return;
    setRowHidden(row, !shown);
}

void TStringGridEx::setHintSource(std::function<QString(int col, int row)> source)
{
    m_model->setHintSource(std::move(source));
}

void TStringGridEx::setRowsShown(int first, const std::function<bool(int row)> &shown)
{
    withRowLayoutHeld([&] {
        // The predicate is also asked about the heading row, but setRowShown() then ignores the
        // answer.
        for (int r = qMax(0, first); r < RowCount(); ++r)
            setRowShown(r, shown(r));
    });
}

void TStringGridEx::setRowsShown(const std::vector<int> &rows, const std::function<bool(int row)> &shown)
{
    if (rows.empty())
        return;
    withRowLayoutHeld([&] {
        for (int r : rows)
            setRowShown(r, shown(r));
    });
}

// A row header with its updates on works out where every row starts after
// each row it hides or shows, which costs time in proportion to the rows;
// with them off the view lays the rows out once, on its next turn.
void TStringGridEx::withRowLayoutHeld(const std::function<void()> &change)
{
    QHeaderView *rows = verticalHeader();
    // The earlier state is put back rather than plain true, so a call made while updates are
    // already off does not switch them on too soon.
    const bool updates = rows->updatesEnabled();
    rows->setUpdatesEnabled(false);
    change();
    rows->setUpdatesEnabled(updates);
}

void TStringGridEx::reorderRows(int first, const std::vector<int> &order)
{
    m_model->reorderRows(first, order);
}

bool TStringGridEx::isRowShown(int row) const
{
    // This speaks of the body only: the heading row counts as not shown although the header
    // displays it.
    return row >= 0 && row < RowCount() && row != m_hiddenRow && !isRowHidden(row);
}

int TStringGridEx::FixedRows() const { return m_fixedRows; }

void TStringGridEx::setFixedRows(int rows)
{
    m_fixedRows = qMax(0, rows);
    updateHeadingRow();
    ensureCurrentCell();
    viewport()->update();
}

int TStringGridEx::FixedCols() const { return m_fixedCols; }

void TStringGridEx::setFixedCols(int cols)
{
    m_fixedCols = qMax(0, cols);
    ensureCurrentCell();
    viewport()->update();
}

int TStringGridEx::DefaultRowHeight() const { return m_defaultRowHeight; }

void TStringGridEx::setDefaultRowHeight(int height)
{
    m_defaultRowHeight = qMax(1, height);
    // The heading takes the new default too, replacing a height it was given through
    // setRowHeights().
    m_headingHeight = m_defaultRowHeight;
    verticalHeader()->setDefaultSectionSize(m_defaultRowHeight + kGridLine);
    updateGeometries();
}

int TStringGridEx::RowHeights(int row) const
{
    // The body reports a hidden row as 0 high, so the heading's height is kept separately.
    if (row == m_hiddenRow)
        return m_headingHeight;
    return qMax(0, rowHeight(row) - kGridLine);
}

void TStringGridEx::setRowHeights(int row, int height)
{
    if (row < 0 || row >= RowCount())
        return;
    // The heading is sized by the header, not by a body section, so the value is stored and the
    // view lays out its headers again.
    if (row == m_hiddenRow) {
        m_headingHeight = height;
        updateGeometries();
        m_heading->viewport()->update();
        return;
    }
    setRowHeight(row, height + kGridLine);
}

// A 65 pixel section holds a 64 pixel cell. A hidden column has width 0, and the lower bound keeps
// the result from becoming -1.
int TStringGridEx::ColWidths(int col) const { return qMax(0, columnWidth(col) - kGridLine); }

void TStringGridEx::setColWidths(int col, int width)
{
    if (col >= 0 && col < ColCount())
        setColumnWidth(col, width + kGridLine);
}

int TStringGridEx::Row() const
{
    const QModelIndex current = currentIndex();
    // Without a current cell the answer is the first row below the fixed ones, or the last row if
    // all are fixed: with one fixed row it is 1 in a grid of five rows and 0 in a grid of one.
    return current.isValid() ? current.row() : qMin(m_fixedRows, RowCount() - 1);
}

void TStringGridEx::setRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    const QModelIndex index = m_model->index(row, qMax(0, Col()));
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                 | QItemSelectionModel::Rows);
    // The heading row may become current, but it has no place in the body to scroll to.
    if (row != m_hiddenRow)
        scrollTo(index);
}

int TStringGridEx::Col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : qMin(m_fixedCols, ColCount() - 1);
}

void TStringGridEx::setCol(int col)
{
    if (col < 0 || col >= ColCount())
        return;
    // Keeps the current row and, unlike setRow(), does not scroll to the cell.
    const QModelIndex index = m_model->index(qMax(0, Row()), col);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                 | QItemSelectionModel::Rows);
}

bool TStringGridEx::MouseToCell(int x, int y, int &col, int &row) const
{
    // Takes positions relative to the whole grid, as mouseDown reports them. On a miss both
    // results are -1.
    col = -1;
    row = -1;
    const QPoint p(x, y);
    // The header is tried first, since a hit there means the heading row, which rowAt() could not
    // find in the body.
    if (!m_heading->isHidden() && m_heading->geometry().contains(p)) {
        col = m_heading->logicalIndexAt(m_heading->viewport()->mapFrom(this, p));
        row = col >= 0 ? m_hiddenRow : -1;
        return col >= 0;
    }
    const QPoint v = viewport()->mapFrom(this, p);
    if (!viewport()->rect().contains(v))
        return false;
    col = columnAt(v.x());
    row = rowAt(v.y());
    // Beside the last column or below the last row only one of the two may be found; both are
    // reset so that no half result gets out.
    if (col < 0 || row < 0) {
        col = row = -1;
        return false;
    }
    return true;
}

QColor TStringGridEx::Color() const { return m_color; }

void TStringGridEx::setColor(const QColor &color)
{
    m_color = color;
    applyColors();
}

QColor TStringGridEx::FontColor() const { return m_fontColor; }

void TStringGridEx::setFontColor(const QColor &color)
{
    m_fontColor = color;
    applyColors();
}

QColor TStringGridEx::FixedColor() const { return m_fixedColor; }

void TStringGridEx::setFixedColor(const QColor &color)
{
    m_fixedColor = color;
    applyColors();
}

bool TStringGridEx::DefaultDrawing() const { return m_defaultDrawing; }

void TStringGridEx::setDefaultDrawing(bool on)
{
    m_defaultDrawing = on;
    viewport()->update();
}

bool TStringGridEx::Editing() const { return m_editing; }

void TStringGridEx::setEditing(bool on)
{
    m_editing = on;
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

int TStringGridEx::TextWidth(const QString &text) const
{
    // The width table is built on first use and dropped by changeEvent() when the font changes, so
    // it does not outlive the font it was measured with.
    if (!m_widths)
        m_widths.emplace(font());
    return m_widths->width(text);
}

bool TStringGridEx::WordWrap() const { return m_wordWrap; }

void TStringGridEx::setWordWrap(bool on)
{
    if (on == m_wordWrap)
        return;
    m_wordWrap = on;
    viewport()->update();
}

QString TStringGridEx::ColHeader() const { return m_colHeader; }

void TStringGridEx::setColHeader(const QString &headings)
{
    if (headings == m_colHeader)
        return;
    m_colHeader = headings;
    int col = 0;
    qsizetype start = 0;
    // Each "^" ends one heading, and the headings go to row 0. "A^B^" fills columns 0 and 1 and
    // the loop below blanks the others; text after the last "^" is not stored.
    for (qsizetype caret = headings.indexOf(u'^'); caret >= 0;
         caret = headings.indexOf(u'^', start)) {
        setCells(col++, 0, headings.mid(start, caret - start));
        start = caret + 1;
    }
    for (; col < ColCount(); ++col)
        setCells(col, 0, QString());
}

QString TStringGridEx::ColAlignment() const { return m_colAlignment; }

void TStringGridEx::setColAlignment(const QString &codes)
{
    if (codes == m_colAlignment)
        return;
    m_colAlignment = codes;
    m_heading->viewport()->update();
    viewport()->update();
}

TStringGridEx::TSortStyle TStringGridEx::SortStyle() const { return m_sortStyle; }

void TStringGridEx::setSortStyle(TSortStyle style) { m_sortStyle = style; }

QString TStringGridEx::WrapCellText(const QString &text, int col) const
{
    // The 4 pixels are the inset of 2 on either side that paintBodyCell() leaves around its text.
    // Both must agree, or measured and drawn lines would break at different places.
    return wrapText(CellText::shown(text), fontMetrics(), ColWidths(col) - 4);
}

int TStringGridEx::CountCellLines(const QString &text, int col) const
{
    int lines = 1;
    wrapText(CellText::shown(text), fontMetrics(), ColWidths(col) - 4, &lines);
    return lines;
}

void TStringGridEx::FitRowHeight(const QString &text)
{
    // The given text stands in for the current cell, whose stored text may be older while an
    // editor is open; the other columns are read from the model. The tallest cell decides: three
    // lines of a 12 pixel font need 12 * 3 + 4 = 40 pixels, and the row never gets lower than the
    // default height.
    const int row = Row();
    const int current = Col();
    int lines = CountCellLines(text, current);
    for (int c = 0; c < ColCount(); ++c) {
        if (c == current)
            continue;
        const int n = CountCellLines(Cells(c, row), c);
        if (n > lines)
            lines = n;
    }
    // Every line is one font height, whatever its text.
    setRowHeights(row, qMax(fontMetrics().height() * lines + 4, m_defaultRowHeight));
    viewport()->update();
}

QString TStringGridEx::DoubleAmpersands(const QString &text)
{
    // For Qt texts in which a single "&" marks a shortcut letter: "R&D" becomes "R&&D".
    QString out = text;
    out.replace(QLatin1String("&"), QLatin1String("&&"));
    return out;
}

void TStringGridEx::mousePressEvent(QMouseEvent *event)
{
    // The event counts from the viewport, while listeners get grid positions that fit
    // MouseToCell(). The signal goes out before the base class moves the current cell, so Row()
    // and Col() still give the old one.
    emitMouseDown(event, viewport()->mapTo(this, event->position().toPoint()));
    QTableView::mousePressEvent(event);
}

void TStringGridEx::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_widths.reset();
    QTableView::changeEvent(event);
}

void TStringGridEx::emitMouseDown(QMouseEvent *event, const QPoint &gridPos)
{
    emit mouseDown(event->button(), event->modifiers(), gridPos.x(), gridPos.y());
}

// The last fixed row is the heading. With two fixed rows that is row 1, and row 0 stays in the
// body as a fixed row; with none the result is -1.
int TStringGridEx::headingRow() const { return m_fixedRows - 1; }

bool TStringGridEx::headingInHeader() const
{
    return headingRow() >= 0 && headingRow() < RowCount();
}

// The heading row is shown by the horizontal header and hidden in the body.
void TStringGridEx::updateHeadingRow()
{
    const int wanted = headingInHeader() ? headingRow() : -1;
    if (wanted == m_hiddenRow)
        return;
    // The old heading returns to the body with the height it had in the header. If it was removed
    // together with its rows, there is nothing to restore.
    if (m_hiddenRow >= 0 && m_hiddenRow < RowCount()) {
        setRowHidden(m_hiddenRow, false);
        setRowHeight(m_hiddenRow, m_headingHeight + kGridLine);
    }
    if (wanted >= 0) {
        // The height has to be read before the row is hidden, because a hidden row reports 0.
        m_headingHeight = qMax(0, rowHeight(wanted) - kGridLine);
        setRowHidden(wanted, true);
    }
    m_hiddenRow = wanted;
    m_heading->setVisible(wanted >= 0);
    updateGeometries();
}

void TStringGridEx::ensureCurrentCell()
{
    const QModelIndex current = currentIndex();
    const int row = qMin(m_fixedRows, RowCount() - 1);
    const int col = qMin(m_fixedCols, ColCount() - 1);
    // A valid current cell is left alone, even inside the fixed area. Otherwise the first body
    // cell is chosen, or the last row or column where everything is fixed.
    if (current.isValid() || row < 0 || col < 0)
        return;
    selectionModel()->setCurrentIndex(m_model->index(row, col),
                                      QItemSelectionModel::ClearAndSelect
                                          | QItemSelectionModel::Rows);
}

void TStringGridEx::applyColors()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, m_color);
    pal.setColor(QPalette::Window, m_color);
    pal.setColor(QPalette::Text, m_fontColor);
    setPalette(pal);
    viewport()->update();
    // The header paints with these colours on a viewport of its own, which the body's update does
    // not reach.
    m_heading->viewport()->update();
}

// Every cell is followed by its grid line on the right and at the bottom:
// black around fixed cells, silver (gray on a silver grid) around body cells.
static QRect paintGridLines(QPainter *painter, const QRect &section, const QColor &color)
{
    painter->setPen(color);
    // The lines take the section's last pixel column and row, so a section of 65 by 17 leaves a
    // cell of 64 by 16.
    painter->drawLine(section.topRight(), section.bottomRight());
    painter->drawLine(section.bottomLeft(), section.bottomRight());
    return section.adjusted(0, 0, -kGridLine, -kGridLine);
}

void TStringGridEx::paintHeadingCell(QPainter *painter, const QRect &rect, int col)
{
    painter->save();
    const QRect cell = paintGridLines(painter, rect, Qt::black);
    painter->fillRect(cell, m_fixedColor);
    const QString text = CellText::shown(Cells(col, m_hiddenRow));
    if (!text.isEmpty()) {
        // Qt draws "&" as it stands, so the text needs no doubling here.
        const QChar code = col < m_colAlignment.size() ? m_colAlignment.at(col) : QChar();
        // The column number picks its code character: with "021" column 0 is left-aligned, column
        // 1 right-aligned and column 2 centred. A missing or different character means left.
        Qt::Alignment align = Qt::AlignLeft;
        if (code == u'1')
            align = Qt::AlignHCenter;
        else if (code == u'2')
            align = Qt::AlignRight;
        painter->setFont(font());
        painter->setPen(m_fontColor);
        painter->drawText(cell.adjusted(2, 2, -2, -2),
                          int(align | Qt::AlignVCenter) | Qt::TextSingleLine, text);
    }
    painter->restore();
}

void TStringGridEx::paintBodyCell(QPainter *painter, const QRect &section, int col, int row,
                                  bool selected)
{
    // Fixed rows above the heading are still painted here, as are the fixed columns.
    const bool fixed = col < m_fixedCols || row < m_fixedRows;
    painter->save();
    const QColor silver(192, 192, 192);
    const QRect rect = paintGridLines(painter, section,
                                      fixed ? QColor(Qt::black)
                                            : m_color == silver ? QColor(Qt::gray) : silver);
    // Set after the grid lines are drawn, so neither the text nor a drawCell listener paints over
    // them.
    painter->setClipRect(rect);
    // The background as a plain string grid paints it.
    painter->fillRect(rect, fixed ? m_fixedColor
                                  : selected ? palette().color(QPalette::Highlight) : m_color);
    QRect textRect = rect;
    if (m_defaultDrawing) {
        // Covers the highlight again, so with default drawing a selected body cell looks like the
        // others. Only with default drawing off does the highlight remain.
        if (!fixed)
            painter->fillRect(rect, m_color);
        // Listeners receive this smaller rectangle too; with default drawing off they get the
        // whole cell.
        textRect = rect.adjusted(2, 2, -2, -2);
        const QFontMetrics fm = fontMetrics();
        const int lineHeight = fm.height();
        // Wrapping stops at the last line the cell has room for.
        const int room = qMax(1, textRect.height() / lineHeight);
        const QStringList lines = splitDrawnLines(
            wrapText(CellText::shown(Cells(col, row)), fm, ColWidths(col) - 4, nullptr, room));
        painter->setFont(font());
        painter->setPen(m_fontColor);
        for (int i = 0; i < lines.size(); ++i) {
            const int top = textRect.top() + i * lineHeight;
            // Only whole lines are drawn, but the first line always shows.
            if (i > 0 && top + lineHeight > textRect.bottom() + 1)
                break;
            // drawText() with a point expects the baseline, hence the ascent added to the top of
            // the line.
            painter->drawText(QPoint(textRect.left(), top + fm.ascent()), lines.at(i));
        }
    }
    // Canvas() returns the painter only while the signal is being delivered and null at other
    // times, so listeners must be connected directly and must not keep the pointer.
    m_canvas = painter;
    emit drawCell(col, row, textRect);
    m_canvas = nullptr;
    painter->restore();
}

void TStringGridEx::endEditing(QWidget *editor)
{
    m_delegate->finishEditing(editor);
    // Focus returns to the grid, so the next keys go there and not to the editor.
    setFocus();
}

void TStringGridEx::moveCurrentCell(int key)
{
    // The arrow is replayed without Ctrl, so the view treats it as an ordinary arrow press and
    // applies its usual rules for moving and selecting.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QTableView::keyPressEvent(&press);
}
