#pragma once

#include "components/TextWidths.h"

#include <QColor>
#include <QHash>
#include <QTableView>

#include <functional>
#include <optional>
#include <vector>

class GridDelegate;
class GridHeading;
class QPainter;
class StringGridModel;
class TInplaceEditEx;

// A string grid with a heading list, per-column heading alignment and body
// cells that wrap after any character to fit their column.
class TStringGridEx : public QTableView {
    Q_OBJECT
public:
    enum TSortStyle { ssAsc, ssDesc };

    explicit TStringGridEx(QWidget *parent = nullptr);
    ~TStringGridEx() override;

    // The grid's cells, as a string grid offers them.
    QString Cells(int col, int row) const;
    // The row's cells up to its last written one; later ones read as empty.
    QList<QString> rowCells(int row) const;
    void setCells(int col, int row, const QString &text);
    int ColCount() const;
    void setColCount(int count);
    int RowCount() const;
    void setRowCount(int count);
    // Empties every cell, keeping the counts.
    void clearCells();
    // All rows and the column count at once (at least one of each); the
    // rows the grid held come back, to be freed where the caller likes.
    std::vector<QList<QString>> replaceCells(std::vector<QList<QString>> rows, int cols);
    // Shows or hides a body row; the heading row stays as the fixed rows
    // make it.
    void setRowShown(int row, bool shown);
    bool isRowShown(int row) const;
    // Shows the body rows from first on for which shown says so and hides
    // the others; the view takes its new layout once, after them all.
    void setRowsShown(int first, const std::function<bool(int row)> &shown);
    // The same for the given rows.
    void setRowsShown(const std::vector<int> &rows, const std::function<bool(int row)> &shown);
    // Puts the rows from first on in a new order, each with its cells:
    // order[i] is the row that goes to first + i. Shown and hidden rows, row
    // heights and the current row stay where they are.
    void reorderRows(int first, const std::vector<int> &order);
    // The hint (tool tip) of a cell, asked for when the pointer rests on it.
    void setHintSource(std::function<QString(int col, int row)> source);
    int FixedRows() const;
    void setFixedRows(int rows);
    int FixedCols() const;
    void setFixedCols(int cols);
    int DefaultRowHeight() const;
    void setDefaultRowHeight(int height);
    int RowHeights(int row) const;
    void setRowHeights(int row, int height);
    int ColWidths(int col) const;
    void setColWidths(int col, int width);
    // The current cell.
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    bool MouseToCell(int x, int y, int &col, int &row) const;

    // Body background, body text colour and the fixed cells' colour.
    QColor Color() const;
    void setColor(const QColor &color);
    QColor FontColor() const;
    void setFontColor(const QColor &color);
    QColor FixedColor() const;
    void setFixedColor(const QColor &color);
    bool DefaultDrawing() const;
    void setDefaultDrawing(bool on);
    bool Editing() const;          // goEditing
    void setEditing(bool on);

    // Width in pixels of a text in the grid's font (cached per text); the
    // same as TextWidths of the grid's font gives on another thread.
    int TextWidth(const QString &text) const;

    // Additions.
    bool WordWrap() const;
    void setWordWrap(bool on);
    QString ColHeader() const;
    void setColHeader(const QString &headings);
    QString ColAlignment() const;
    void setColAlignment(const QString &codes);
    TSortStyle SortStyle() const;
    void setSortStyle(TSortStyle style);

    QString WrapCellText(const QString &text, int col) const;
    int CountCellLines(const QString &text, int col) const;
    void FitRowHeight(const QString &text);
    static QString DoubleAmpersands(const QString &text);

    // The painter of the cell being drawn while drawCell is raised, else null.
    QPainter *Canvas() const;
    // The cell storage, for views and tests.
    StringGridModel *gridModel() const;
    // Typing does not jump to a row whose text starts with the keys.
    void keyboardSearch(const QString &) override {}

signals:
    // OnMouseDown: raised for every press, in widget coordinates.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    // OnDrawCell: raised for body cells after the component's own drawing.
    void drawCell(int col, int row, const QRect &rect);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class GridDelegate;
    friend class GridHeading;
    friend class TInplaceEditEx;

    int headingRow() const;
    bool headingInHeader() const;
    void updateHeadingRow();
    void ensureCurrentCell();
    void paintBodyCell(QPainter *painter, const QRect &rect, int col, int row, bool selected);
    void paintHeadingCell(QPainter *painter, const QRect &rect, int col);
    void emitMouseDown(QMouseEvent *event, const QPoint &gridPos);
    void endEditing(QWidget *editor);
    void moveCurrentCell(int key);
    void applyColors();
    void withRowLayoutHeld(const std::function<void()> &change);

    StringGridModel *m_model;
    GridHeading *m_heading;
    GridDelegate *m_delegate;
    QPainter *m_canvas = nullptr;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_defaultRowHeight = 24;
    int m_headingHeight = 24;
    int m_hiddenRow = -1;
    QColor m_color = Qt::white;
    QColor m_fontColor = Qt::black;
    QColor m_fixedColor = QColor(240, 240, 240);
    bool m_defaultDrawing = true;
    bool m_editing = false;
    bool m_wordWrap = true;
    QString m_colHeader;
    QString m_colAlignment;
    TSortStyle m_sortStyle = ssAsc;
    mutable std::optional<TextWidths> m_widths;   // made when first asked, in the font then
};
