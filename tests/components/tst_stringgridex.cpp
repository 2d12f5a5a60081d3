/*
 * Checks a text grid whose row 0 is a heading row drawn by the horizontal header. The tests set
 * cells, widths and headings through the grid's own methods, then read back cells, row heights,
 * signals or a grabbed picture. The wrapping tests rest on one measure: a column gives its text 4
 * pixels less than its width. Cell methods take the column first, whereas the model's index()
 * takes the row first, so the same cell is written both ways round here.
 */
#include "components/InplaceEditEx.h"
#include "components/JapaneseFont.h"
#include "components/StringGridEx.h"
#include "components/StringGridModel.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// Has no red at all, so headingInk can tell heading text from this background by the red part
// alone.
const QColor kFixed(0, 128, 0);

// A grid set up as the main window's list grid.
void setUpListGrid(TStringGridEx &grid)
{
    grid.setFont(japaneseFont(QStringLiteral("MS UI Gothic"), 13));
    grid.setColCount(3);
    grid.setRowCount(2);
    grid.setDefaultRowHeight(17);
    // No fixed column and one fixed row: the headings are row 0 and the body starts at row 1.
    grid.setFixedCols(0);
    grid.setFixedRows(1);
    grid.setColor(Qt::black);
    grid.setFontColor(QColor(192, 192, 192));
    grid.setFixedColor(kFixed);
    // Each caret ends a heading, so the last one needs its caret too.
    grid.setColHeader(QStringLiteral("Rank^Host^anonymity^"));
    grid.setColAlignment(QStringLiteral("1"));
    grid.setColWidths(0, 36);
    grid.setColWidths(1, 242);
    grid.setColWidths(2, 129);
}

QStringList row0(const TStringGridEx &grid)
{
    QStringList cells;
    for (int c = 0; c < grid.ColCount(); ++c)
        cells << grid.Cells(c, 0);
    return cells;
}

// Where the text of a heading cell starts and ends, in the cell's columns.
QPair<int, int> headingInk(const QImage &image, const QRect &cell)
{
    // Both stay -1 when the cell has no ink, which callers must check before they use the
    // positions.
    int first = -1, last = -1;
    // Goes from left to right, so the first hit sets the start and each later one moves the end.
    // One bright pixel is enough for a column, hence the break.
    for (int x = cell.left(); x <= cell.right(); ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            if (qRed(image.pixel(x, y)) > 100) {
                if (first < 0)
                    first = x - cell.left();
                last = x - cell.left();
                break;
            }
    return {first, last};
}

} // namespace

// Each test builds its own grid, so the tests share no state and can run in any order.
class TestStringGridEx : public QObject {
    Q_OBJECT
private slots:
    void japaneseFaceIsUsed();
    void colHeader_data();
    void colHeader();
    void sameColHeaderKeepsEditedRow();
    void resizingKeepsOnlyCellsInside_data();
    void resizingKeepsOnlyCellsInside();
    void colAlignment_data();
    void colAlignment();
    void wrapAtColumnWidth_data();
    void wrapAtColumnWidth();
    void wrapKeepsSurrogatePairs();
    void wrapMeasuresAsAfterEveryCharacter_data();
    void wrapMeasuresAsAfterEveryCharacter();
    void hugeCellLooksAtItsShownPart();
    void doubleAmpersands_data();
    void doubleAmpersands();
    void selectedRowLooksLikeBody();
    void drawCellRectangle();
    void headingRowStaysRowZero();
    void fillingSendsOneChange();
    void fitRowHeight();
    void editorKeys();
};

void TestStringGridEx::japaneseFaceIsUsed()
{
    TStringGridEx grid;
    // The name asked for stays first in the list, whichever installed face is then used for it.
    QVERIFY(grid.font().families().startsWith(QStringLiteral("ＭＳ ゴシック")));
    // A Japanese text is drawn in one face: no glyph comes from a Latin fallback.
    const QString family = QFontInfo(grid.font()).family();
    QVERIFY2(family.contains(u"Gothic") || family.contains(u"CJK") || family.contains(u"ゴシック"),
             qPrintable(family));
}

void TestStringGridEx::colHeader_data()
{
    QTest::addColumn<int>("cols");
    QTest::addColumn<QString>("headings");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("three headings") << 3 << QStringLiteral("Rank^Host^anonymity^")
                                    << QStringList{"Rank", "Host", "anonymity"};
    // Only text closed by a caret is a heading: "A^B" gives A, and B is dropped.
    QTest::newRow("text after last caret unused") << 3 << QStringLiteral("A^B")
                                                  << QStringList{"A", "", ""};
    QTest::newRow("more headings than columns") << 2 << QStringLiteral("a^b^c^")
                                                << QStringList{"a", "b"};
    // An empty segment still uses up a column, so x lands in the third.
    QTest::newRow("empty segments") << 3 << QStringLiteral("^^x^") << QStringList{"", "", "x"};
}

void TestStringGridEx::colHeader()
{
    QFETCH(int, cols);
    QFETCH(QString, headings);
    QFETCH(QStringList, expected);

    TStringGridEx grid;
    grid.setColCount(cols);
    // Filled beforehand to show that columns without a heading are cleared and do not keep their
    // old text.
    for (int c = 0; c < cols; ++c)
        grid.setCells(c, 0, QStringLiteral("old"));
    grid.setColHeader(headings);
    QCOMPARE(row0(grid), expected);
    QCOMPARE(grid.ColCount(), cols);
}

void TestStringGridEx::sameColHeaderKeepsEditedRow()
{
    TStringGridEx grid;
    grid.setColCount(3);
    grid.setColHeader(QStringLiteral("Rank^Host^anonymity^"));
    grid.setCells(1, 0, QStringLiteral("Proxy"));
    // The same string again does nothing, so the cell changed by hand survives.
    grid.setColHeader(QStringLiteral("Rank^Host^anonymity^"));
    QCOMPARE(grid.Cells(1, 0), QStringLiteral("Proxy"));
    // A different string writes the whole row anew: "Proxy" is gone, and the third column, now
    // without a heading, is emptied.
    grid.setColHeader(QStringLiteral("Rank^Host^"));
    QCOMPARE(row0(grid), (QStringList{"Rank", "Host", ""}));
}

// A 3x3 grid of "c,r" texts resized to cols x rows and back to 3x3: the cells
// that stayed inside keep their text, the others read empty when they return.
void TestStringGridEx::resizingKeepsOnlyCellsInside_data()
{
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::newRow("grow both") << 9 << 5;
    QTest::newRow("fewer columns") << 2 << 3;
    QTest::newRow("fewer rows") << 3 << 2;
    QTest::newRow("fewer of both") << 1 << 1;
}

void TestStringGridEx::resizingKeepsOnlyCellsInside()
{
    QFETCH(int, cols);
    QFETCH(int, rows);

    TStringGridEx grid;
    grid.setColCount(3);
    grid.setRowCount(3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid.setCells(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
    grid.setColCount(cols);
    grid.setRowCount(rows);
    // Writes to the last cell of the new size. In a 9x5 grid that is column 8, row 4, which the
    // way back to 3x3 cuts off again; in a 1x1 grid it is 0,0, which stays.
    grid.setCells(cols - 1, rows - 1, QStringLiteral("corner"));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const QString want = c == cols - 1 && r == rows - 1 ? QStringLiteral("corner")
                                 : c < 3 && r < 3             ? QStringLiteral("%1,%2").arg(c).arg(r)
                                                              : QString();
            QCOMPARE(grid.Cells(c, r), want);
        }
    // Reading one column past the last gives an empty text.
    QCOMPARE(grid.Cells(cols, 0), QString());
    grid.setColCount(3);
    grid.setRowCount(3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Only cells inside both sizes keep their text. After 2x3, column 2 comes back empty
            // in each row, so shrinking must drop the text and not just hide it.
            const bool kept = c < cols && r < rows;
            const bool corner = c == cols - 1 && r == rows - 1;
            QCOMPARE(grid.Cells(c, r), corner ? QStringLiteral("corner")
                                       : kept ? QStringLiteral("%1,%2").arg(c).arg(r)
                                              : QString());
        }
}

void TestStringGridEx::colAlignment_data()
{
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QString>("placement"); // l, c or r per column
    QTest::newRow("1") << QStringLiteral("1") << QStringLiteral("cll");
    // Each digit stands for one column: 0 is left, 1 centre, 2 right. Columns beyond the end of
    // the codes are left.
    QTest::newRow("021") << QStringLiteral("021") << QStringLiteral("lrc");
    QTest::newRow("empty") << QString() << QStringLiteral("lll");
    // A character that is no digit counts as left but keeps its place, so the 2 still applies to
    // the second column.
    QTest::newRow("not a digit") << QStringLiteral("x2") << QStringLiteral("lrl");
}

void TestStringGridEx::colAlignment()
{
    QFETCH(QString, codes);
    QFETCH(QString, placement);

    TStringGridEx grid;
    setUpListGrid(grid);
    // White has full red, well over the limit in headingInk.
    grid.setFontColor(Qt::white);
    grid.setColHeader(QStringLiteral("W^W^W^"));
    for (int c = 0; c < 3; ++c)
        grid.setColWidths(c, 100);
    grid.setColAlignment(codes);
    grid.resize(400, 120);
    const QImage image = grid.grab().toImage();
    QHeaderView *header = grid.horizontalHeader();
    const int textWidth = grid.TextWidth(QStringLiteral("W"));

    for (int c = 0; c < 3; ++c) {
        // The picture is of the whole grid, so the section's position is shifted by where the
        // header sits in it.
        const QRect cell(header->geometry().left() + header->sectionViewportPosition(c),
                         header->geometry().top(), grid.ColWidths(c), grid.RowHeights(0));
        // The corner must show the heading background, which proves the rectangle lies on the cell
        // before its ink is measured.
        QCOMPARE(image.pixelColor(cell.left() + 1, cell.top() + 1), kFixed);
        const auto [first, last] = headingInk(image, cell);
        QVERIFY(first >= 0);
        const int centre = (first + last) / 2;
        switch (placement.at(c).unicode()) {
        // The cell is 100 wide, columns 0 to 99. Left text starts by 4, right text reaches 95 or
        // more, and centred text has its middle within 2 of 50, which leaves room for the blank
        // edges of the letter.
        case 'l': QVERIFY2(first <= 2 + 2, qPrintable(QString::number(first))); break;
        case 'r': QVERIFY2(last >= 100 - 3 - 2, qPrintable(QString::number(last))); break;
        default: QVERIFY2(qAbs(centre - 50) <= 2, qPrintable(QString::number(centre)));
        }
        QVERIFY(last - first <= textWidth + 1);
    }
}

void TestStringGridEx::wrapAtColumnWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("latin") << QStringLiteral("10.0.0.1:8080");
    QTest::newRow("japanese") << QStringLiteral("匿名プロキシ");
}

void TestStringGridEx::wrapAtColumnWidth()
{
    QFETCH(QString, text);

    TStringGridEx grid;
    setUpListGrid(grid);
    const int width = grid.fontMetrics().horizontalAdvance(text);

    // The exact fit: a text 90 wide needs a column of 94. At 93 its last character moves to a
    // second line.
    grid.setColWidths(1, width + 4); // W = text width
    QCOMPARE(grid.WrapCellText(text, 1), text);
    QCOMPARE(grid.CountCellLines(text, 1), 1);

    grid.setColWidths(1, width + 3); // one pixel short
    const QString wrapped = grid.WrapCellText(text, 1);
    // Breaks come between any two characters, not at words, and are written as CR LF.
    QCOMPARE(wrapped, text.chopped(1) + QStringLiteral("\r\n") + text.right(1));
    QCOMPARE(grid.CountCellLines(text, 1), 2);

    // A column narrower than any character: every character on its own
    // line, and the output begins with a line break.
    grid.setColWidths(1, 4);
    // Width 4 leaves nothing for text, so even the first character breaks away from an empty line.
    // The 13 characters of the Latin row give 14 lines, the 6 Japanese ones give 7.
    QCOMPARE(grid.CountCellLines(text, 1), int(text.size()) + 1);
    QVERIFY(grid.WrapCellText(text, 1).startsWith(QStringLiteral("\r\n")));
    // An empty text still takes one line, so its row keeps a height.
    QCOMPARE(grid.CountCellLines(QString(), 1), 1);
}

void TestStringGridEx::wrapKeepsSurrogatePairs()
{
    TStringGridEx grid;
    setUpListGrid(grid);
    // One character that takes two QChars. A break between the two would leave two broken halves.
    const QString pair = QString::fromUcs4(U"\U00020BB7");
    const QString text = QStringLiteral("a") + pair + pair + QStringLiteral("b");

    // The first width has no room for any character; the second has room for the "a" with one
    // pixel over.
    for (int width : {4, 4 + grid.fontMetrics().horizontalAdvance(QStringLiteral("a")) + 1}) {
        grid.setColWidths(1, width);
        const QString wrapped = grid.WrapCellText(text, 1);
        // Wrapping only adds breaks: without them the text is the same again.
        QCOMPARE(QString(wrapped).remove(QStringLiteral("\r\n")), text);
        const QStringList lines = wrapped.split(QStringLiteral("\r\n"));
        QCOMPARE(grid.CountCellLines(text, 1), int(lines.size()));
        for (const QString &line : lines) {
            QVERIFY2(line.isEmpty() || !line.front().isLowSurrogate(), qPrintable(wrapped));
            QVERIFY2(line.isEmpty() || !line.back().isHighSurrogate(), qPrintable(wrapped));
        }
        QVERIFY(lines.contains(pair));
    }
}

void TestStringGridEx::wrapMeasuresAsAfterEveryCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("colWidth");
    const QString pair = QString::fromUcs4(U"\U00020BB7");
    const QString mixed = QStringLiteral("10.0.0.1:8080 匿名プロキシ i.l.W.M ") + pair + QStringLiteral("末尾");
    const QString longLine = mixed.repeated(12);
    // From no room at all, through the list's own column widths of 129 and 242, to a width of
    // 1000.
    for (int width : {4, 9, 20, 57, 129, 242, 1000}) {
        QTest::addRow("mixed, %d", width) << mixed << width;
        QTest::addRow("long, %d", width) << longLine << width;
    }
    QTest::newRow("one character") << QStringLiteral("x") << 4;
    QTest::newRow("pairs only") << pair.repeated(9) << 30;
}

// The wrap is the rule "measure the line with the next character; break
// when it is wider than the column", however it is computed.
void TestStringGridEx::wrapMeasuresAsAfterEveryCharacter()
{
    QFETCH(QString, text);
    QFETCH(int, colWidth);
    TStringGridEx grid;
    setUpListGrid(grid);
    grid.setColWidths(1, colWidth);
    const QFontMetrics fm = grid.fontMetrics();

    QString expected, line;
    int lines = 1;
    for (qsizetype i = 0; i < text.size();) {
        // Takes both halves of a pair as one step. A high half at the very end of the text counts
        // as one.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, n);
        // Measures the line as a whole, since the widths of single characters need not add up to
        // it. A line exactly as wide as the column still fits.
        if (fm.horizontalAdvance(line + c) > colWidth - 4) {
            // The line may be empty here: with "x" at width 4 the result is a break followed by x,
            // and the count is 2.
            expected += line + QStringLiteral("\r\n");
            ++lines;
            line = c;
        } else {
            line += c;
        }
        i += n;
    }
    expected += line;
    QCOMPARE(grid.WrapCellText(text, 1), expected);
    QCOMPARE(grid.CountCellLines(text, 1), lines);
}

// A cell of megabytes is measured, wrapped and painted as its first part:
// the grid looks the same as with that part alone, and the tooltip shows
// more of the text.
void TestStringGridEx::hugeCellLooksAtItsShownPart()
{
    QString huge(10'000'000, u'x');
    // The letters run from a to z over and over, so text taken from a wrong place is likely to
    // look different.
    for (qsizetype i = 0; i < huge.size(); ++i)
        huge[i] = QChar(char16_t(u'a' + i % 26));
    const QString hugeJapanese = QStringLiteral("匿名").repeated(2'500'000);

    TStringGridEx grid;
    setUpListGrid(grid);
    grid.setRowCount(3);
    grid.resize(450, 150);
    grid.setCells(1, 1, huge);
    grid.setCells(2, 2, hugeJapanese);
    const int wide = grid.TextWidth(hugeJapanese) + 4;
    // Five million characters of about 13 pixels would be some 65 million wide. A result under
    // 100,000 shows that only a first part is measured.
    QVERIFY(wide < 100'000);
    grid.setColWidths(2, wide);

    TStringGridEx shown;
    setUpListGrid(shown);
    shown.setRowCount(3);
    shown.resize(450, 150);
    // The length of the part the grid looks at. The comparisons below hold only if this number
    // matches the grid's own limit.
    const QString head = huge.left(2048);
    shown.setCells(1, 1, head);
    shown.setCells(2, 2, hugeJapanese.left(2048));
    // Both columns must get the same width, or the two pictures could not be equal.
    QCOMPARE(shown.TextWidth(hugeJapanese.left(2048)) + 4, wide);
    shown.setColWidths(2, wide);

    QCOMPARE(grid.WrapCellText(huge, 1), shown.WrapCellText(head, 1));
    QCOMPARE(grid.CountCellLines(huge, 1), shown.CountCellLines(head, 1));
    // The third column is far wider than the grid, so the pictures are compared at the left end
    // and again at the right end.
    for (int col = 0; col < 2; ++col) {
        grid.horizontalScrollBar()->setValue(col ? grid.horizontalScrollBar()->maximum() : 0);
        shown.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->value());
        QCOMPARE(grid.grab().toImage(), shown.grab().toImage());
    }

    const QString tip = grid.model()->index(1, 1).data(Qt::ToolTipRole).toString();
    // The tooltip breaks the text every 100 characters, ends in an ellipsis and is itself cut, at
    // less than 5000 characters.
    QVERIFY(tip.startsWith(huge.left(100) + u'\n' + huge.mid(100, 100) + u'\n'));
    QVERIFY(tip.endsWith(QStringLiteral("…")));
    QVERIFY(tip.size() < 5000);
    // A cell of exactly 2048 characters is shown in full and has no tooltip.
    QVERIFY(shown.model()->index(1, 1).data(Qt::ToolTipRole).isNull());
}

void TestStringGridEx::doubleAmpersands_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one") << QStringLiteral("A&B") << QStringLiteral("A&&B");
    // Each ampersand is doubled by itself, so two in a row become four and not three.
    QTest::newRow("two in a row") << QStringLiteral("&&") << QStringLiteral("&&&&");
    QTest::newRow("at the ends") << QStringLiteral("&x&") << QStringLiteral("&&x&&");
    QTest::newRow("none") << QStringLiteral("x") << QStringLiteral("x");
    QTest::newRow("empty") << QString() << QString();
}

void TestStringGridEx::doubleAmpersands()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TStringGridEx::DoubleAmpersands(text), expected);
}

void TestStringGridEx::selectedRowLooksLikeBody()
{
    TStringGridEx grid;
    setUpListGrid(grid);
    grid.setRowCount(4);
    grid.setCells(1, 1, QStringLiteral("a&b"));
    grid.setRow(2);
    grid.resize(450, 150);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QImage image = grid.grab().toImage();
    const QRect selected = grid.visualRect(grid.model()->index(2, 1));
    // The cell's rectangle is in the viewport's coordinates but the picture is of the whole grid,
    // so the point is mapped over. One pixel in from the corner lies clear of the text.
    const QPoint corner = grid.viewport()->mapTo(&grid, selected.topLeft() + QPoint(1, 1));
    // The current row keeps the body's black instead of a highlight colour.
    QCOMPARE(image.pixelColor(corner), QColor(Qt::black));
    QCOMPARE(grid.Row(), 2);
}

void TestStringGridEx::drawCellRectangle()
{
    TStringGridEx grid;
    setUpListGrid(grid);
    grid.resize(450, 150);
    QSignalSpy spy(&grid, &TStringGridEx::drawCell);
    const QRect cell = grid.visualRect(grid.model()->index(1, 1));

    // Paints the grid at once without showing it, which sends the drawCell signals.
    grid.grab();
    QVERIFY(!spy.isEmpty());
    for (const auto &call : spy)
        QVERIFY(call.at(1).toInt() >= 1); // no heading cell
    // The rectangle sent for a column of the first body row, or an empty one if that cell was not
    // drawn.
    auto rectOf = [&](int col) {
        for (const auto &call : spy)
            if (call.at(0).toInt() == col && call.at(1).toInt() == 1)
                return call.at(2).toRect();
        return QRect();
    };
    // With default drawing on, the rectangle is the cell less 2 pixels on each side: 242 by 17
    // becomes 238 by 13.
    QCOMPARE(rectOf(1).size(), QSize(242 - 4, 17 - 4));
    QCOMPARE(rectOf(1).topLeft(), cell.topLeft() + QPoint(2, 2));

    // Cleared so that rectOf cannot find the smaller rectangle from the first painting.
    spy.clear();
    grid.setDefaultDrawing(false);
    grid.grab();
    // With default drawing off, the receiver gets the whole cell to draw in.
    QCOMPARE(rectOf(1).size(), QSize(242, 17));
}

void TestStringGridEx::headingRowStaysRowZero()
{
    TStringGridEx grid;
    setUpListGrid(grid);
    grid.setRowCount(200);
    grid.resize(450, 150);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.scrollToBottom();

    int col = -1, row = -1;
    const QRect header = grid.horizontalHeader()->geometry();
    // 40 pixels in is just past the first column, 36 wide, so column 1 is hit. The row must be 0
    // although the body is scrolled to its end.
    QVERIFY(grid.MouseToCell(header.left() + 40, header.center().y(), col, row));
    QCOMPARE(QPoint(col, row), QPoint(1, 0));
    QCOMPARE(grid.RowHeights(0), 17);

    QSignalSpy down(&grid, &TStringGridEx::mouseDown);
    const int shown = grid.rowAt(grid.viewport()->height() / 2);
    // At 17 pixels a row only some eight rows are in view, so after scrolling the middle one is
    // near row 200. A smaller number would mean the grid had not scrolled.
    QVERIFY(shown > 150);
    const QRect cell = grid.visualRect(grid.model()->index(shown, 2));
    QTest::mousePress(grid.viewport(), Qt::RightButton, Qt::ShiftModifier, cell.center());
    QCOMPARE(down.count(), 1);
    QCOMPARE(down.first().at(0).value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(down.first().at(1).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    // The position sent with mouseDown can be given to MouseToCell as it is, and leads back to the
    // pressed cell.
    QVERIFY(grid.MouseToCell(down.first().at(2).toInt(), down.first().at(3).toInt(), col, row));
    QCOMPARE(QPoint(col, row), QPoint(2, shown));
    // A point outside the grid is reported by a false return.
    QVERIFY(!grid.MouseToCell(-5, -5, col, row));
}

void TestStringGridEx::fillingSendsOneChange()
{
    TStringGridEx grid;
    setUpListGrid(grid);
    QSignalSpy changes(grid.gridModel(), &QAbstractItemModel::dataChanged);
    grid.setRowCount(1001);
    for (int r = 1; r <= 1000; ++r)
        for (int c = 0; c < 3; ++c)
            grid.setCells(c, r, QString::number(r * 10 + c));
    // 3000 cells have been set and no signal has gone out yet, though Cells already reads the new
    // texts. The one signal for all of them comes later from the event loop, which is why it is
    // waited for.
    QCOMPARE(changes.count(), 0);
    QCOMPARE(grid.Cells(2, 1000), QStringLiteral("10002"));
    QTRY_COMPARE(changes.count(), 1);
    QCOMPARE(grid.Cells(0, 0), QStringLiteral("Rank"));
}

void TestStringGridEx::fitRowHeight()
{
    TStringGridEx grid;
    setUpListGrid(grid);
    grid.setRowCount(3);
    grid.setRow(1);
    grid.setCol(1);
    const QFontMetrics fm = grid.fontMetrics();
    const int lineHeight = fm.height();
    const QString unit = QStringLiteral("あ");
    grid.setColWidths(1, fm.horizontalAdvance(unit) + 4); // one character a line

    // The text to fit is passed in and need not be in the cell yet. Three characters at one a line
    // give three lines and 4 pixels.
    grid.FitRowHeight(unit + unit + unit);
    QCOMPARE(grid.RowHeights(1), 3 * lineHeight + 4);

    grid.setColWidths(2, fm.horizontalAdvance(unit) + 4);
    grid.setCells(2, 1, unit.repeated(4)); // another cell of the row needs more
    // The tallest cell decides: the given text needs one line, but the neighbour in column 2 needs
    // four.
    grid.FitRowHeight(unit);
    QCOMPARE(grid.RowHeights(1), 4 * lineHeight + 4);

    grid.setCells(2, 1, QString());
    grid.FitRowHeight(unit);
    // With the neighbour empty the row shrinks again, though never below the default height.
    QCOMPARE(grid.RowHeights(1), qMax(lineHeight + 4, grid.DefaultRowHeight()));
    // Only the current row is fitted; the one below keeps its 17 pixels.
    QCOMPARE(grid.RowHeights(2), 17);
}

void TestStringGridEx::editorKeys()
{
    TStringGridEx grid;
    setUpListGrid(grid);
    grid.setRowCount(4);
    grid.setEditing(true);
    grid.resize(450, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setRow(1);
    grid.setCol(1);
    // Wide enough for two letters, so "abcde" wraps to ab, cd and e.
    grid.setColWidths(1, grid.fontMetrics().horizontalAdvance(QStringLiteral("ab")) + 4);
    grid.edit(grid.currentIndex());
    auto *editor = grid.findChild<TInplaceEditEx *>();
    QVERIFY(editor);

    QTest::keyClicks(editor, QStringLiteral("abcde"));
    QCOMPARE(editor->toPlainText(), QStringLiteral("abcde"));
    // Key-up fits the row to the three lines the text needs.
    QCOMPARE(grid.RowHeights(1), 3 * grid.fontMetrics().height() + 4);

    QTest::keyClick(editor, Qt::Key_Left);
    // Left has moved the cursor from 5 to 4. Down without Ctrl belongs to the editor: it does not
    // change the row, and with no line below the cursor stays at 4.
    QTest::keyClick(editor, Qt::Key_Down);
    QCOMPARE(grid.Row(), 1);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->textCursor().position(), 4);

    QTest::keyClick(editor, Qt::Key_Escape); // undoes the typing, stays open
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->toPlainText(), QString());
    QTest::keyClicks(editor, QStringLiteral("xy"));

    // With Ctrl the key leaves the cell: the typed text is stored in row 1 and the row below
    // becomes current.
    QTest::keyClick(editor, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(grid.Row(), 2);
    QCOMPARE(grid.Cells(1, 1), QStringLiteral("xy"));

    grid.edit(grid.currentIndex());
    // The old editor can outlive its closing for a moment. Without this wait the keys below could
    // go to it instead of the new one.
    QTRY_VERIFY(grid.findChild<TInplaceEditEx *>() != editor);
    editor = grid.findChild<TInplaceEditEx *>();
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("z"));
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(grid.Cells(1, 2), QStringLiteral("z"));
    // The text is stored at once, but the editor may close only after events have run, so that is
    // waited for.
    QTRY_VERIFY(!editor->isVisible());
}

QTEST_MAIN(TestStringGridEx)
#include "tst_stringgridex.moc"
