#include "shell/untMain.h"

#include "shell/ListCheck.h"

#include "common/Messages.h"
#include "catalogue/CacheTable.h"
#include "catalogue/Catalogue.h"
#include "common/Numbers.h"
#include "evaluation/CheckResultTable.h"
#include "catalogue/PageId.h"
#include "catalogue/PageRows.h"
#include "shell/PageListView.h"
#include "components/StringGridEx.h"
#include "components/TextWidths.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>

#include <memory>
#include <optional>

void TForm1::cbSiteChange()
{
    const Catalogue catalogue;
    if (!catalogue.exists())
        return;
    const bool proxySite = catalogue.remailerSite(QStringLiteral("00")) != cbSite->currentIndex();
    // The exports of the working proxies are proxy exports too.
    for (QAction *a : {IEProxyE2, miSavePac, miSpeed, miProxyCheck, miListSaveFast, miSavePacFast})
        a->setEnabled(proxySite);
    m_proxySource = proxySite;
    updateCheckActions();

    const int site = cbSite->currentIndex();
    const int pages = catalogue.pageCount(site);
    lvItem->clear();
    for (int i = 1; i <= pages; ++i) {
        const Catalogue::PageEntry entry = catalogue.pageEntry(site, i);
        auto *item = new QListWidgetItem(entry.caption, lvItem);
        item->setData(Qt::UserRole, -1);
        const int image = entry.image();
        item->setData(Qt::UserRole, image);
        item->setIcon(image >= 0 && image < simg.size() ? simg.at(image) : QIcon());
    }
}

void TForm1::lvItemClick()
{
    const QList<QListWidgetItem *> selected = lvItem->selectedItems();
    if (selected.isEmpty())
        return;
    const int index = lvItem->row(selected.first());
    const int id = PageId::of(cbSite->currentIndex(), index);
    if (id < 0)
        return;
    setTitleCaption(id, selected.first()->text());
    m_settings.pagePos = index;
    OpenPage(id, [this] {
        if (SG->RowCount() > 2)
            SG->setRow(1);
    });
}

void TForm1::lvItemChanging(bool &AllowChange)
{
    // A page refreshed by double click or "最新の状態に更新(&R)" keeps the list still.
    if (refreshing() && m_refreshOrigin == RefreshOrigin::Update)
        AllowChange = false;
}

void TForm1::OpenPage(int PageId, std::function<void()> then)
{
    if (QFile::exists(PageId::cacheFile(PageId)))
        return ShowCachedList(PageId, std::move(then));
    // The last page asked for is the one shown, not one still being read.
    dropPageInReading();
    const auto done = [&then] {
        if (then)
            then();
    };
    // A refresh already runs: fetching now would share its files.
    if (refreshing())
        return done();
    if (!Prompts::confirm(this, Messages::notFetchedYet)) {
        Prompts::information(this, Messages::notShown);
        return done();
    }
    // The table shows when the page is done.
    startPageRefresh(RefreshOrigin::OpenPage, PageId);
    done();
}

// The widths a table's texts need in the grid's font, measured where the
// table is read: the window only sets them. Each text is measured once
// however many rows hold it.
struct TableWidths {
    int rank = 0;    // the widest rank shape, its digits at their widest, + 4
    int proxy = 0;   // the same for the proxies PageRows::proxyShapes gives; 0: none
    QList<int> texts;   // from column 2 on, the widest text + 4; 0: no rows

    int text(int column) const { return texts.value(column - 2); }

    static TableWidths of(const PageRows &rows, TextWidths &measure)
    {
        // Each shape with its digits at their widest is as wide as any text
        // of its shape: the font's digits share one width, and where they
        // did not this would still be the widest.
        QChar widestDigit = u'0';
        for (char16_t d = u'1'; d <= u'9'; ++d) {
            if (measure.width(QString(QChar(d))) > measure.width(QString(widestDigit)))
                widestDigit = QChar(d);
        }
        const auto widestShape = [&](const QStringList &shapes) {
            int w = 0;
            for (QString shape : shapes)
                w = qMax(w, measure.width(shape.replace(u'0', widestDigit)) + 4);
            return w;
        };
        TableWidths widths;
        widths.rank = widestShape(rows.rankShapes());
        widths.proxy = widestShape(rows.proxyShapes());
        for (int c = 2; c < rows.columnCount(); ++c) {
            int w = 0;
            for (const QString &text : rows.distinctTexts(c))
                w = qMax(w, measure.width(text) + 4);
            widths.texts.append(w);
        }
        return widths;
    }
};

// What the reading thread found for a page.
struct CachedPage {
    bool exists = false;
    std::optional<AppError> error;   // the file is there but cannot be read
    PageRows rows;
    // The widths of its texts, measured in the grid's font by the reading
    // thread's measure. Handed over here rather than in the task: a larger
    // task object was seen to slow every table read after it.
    TextWidths::FontDescription font;
    std::shared_ptr<std::optional<TextWidths>> measure;
    TableWidths widths;
    // The page's saved check results, unless their file could not be read
    // (the window then reads it again, to report why).
    std::optional<CheckResultTable> results;
    int runsEnded = 0;   // the check runs ended when they were read
    // The rows were matched to the results: those with one hold its cells,
    // after the column 国 when it was to be shown.
    bool countryColumn = false;
    std::optional<ListCheck::RowCounts> matched;
};

void TForm1::ShowCachedList(int PageId, std::function<void()> then)
{
    const int ticket = ++m_tableTicket;
    m_pageInReading = PageId;
    // The grid is not yet the page's: checking it would check the page before.
    updateCheckActions();
    auto page = std::make_shared<CachedPage>();
    page->runsEnded = pnlCheck->runsEnded();
    page->countryColumn = countriesAvailable();
    // The results of a page being checked are the run's.
    const bool putCells = !pnlCheck->isChecking(PageId);
    if (!m_readerWidths)
        m_readerWidths = std::make_shared<std::optional<TextWidths>>();
    page->measure = m_readerWidths;
    page->font = TextWidths::FontDescription::of(SG->font());
    m_tableReader.run(
        [page, putCells, path = PageId::cacheFile(PageId), checked = CheckResultTable::fileOf(PageId)] {
            page->exists = QFile::exists(path);
            if (!page->exists)
                return 0;
            try {
                page->rows = PageRows::of(CacheTable::read(path));
            } catch (const AppError &e) {
                page->error = e;
                return 0;
            }
            if (!page->rows.badRank()) {
                std::optional<TextWidths> &measure = *page->measure;
                if (!measure || !(measure->description() == page->font))
                    measure.emplace(page->font);
                page->widths = TableWidths::of(page->rows, *measure);
            }
            try {
                page->results = CheckResultTable::read(checked);
            } catch (const AppError &) {
                return 0;
            }
            if (putCells) {
                const int at = page->rows.columnCount() + (page->countryColumn ? 1 : 0);
                page->matched = ListCheck::putSavedCells(page->rows, *page->results, at);
            }
            return 0;
        },
        [this, page, ticket, PageId, then = std::move(then)](int) {
            if (ticket != m_tableTicket)
                return dispose(page->rows.takeRows());
            m_pageInReading = -1;
            guard([&] {
                showCachedPage(PageId, *page);
                if (then)
                    then();
            });
            updateCheckActions();
            emit pageShown(PageId);
        });
}

void TForm1::dropPageInReading()
{
    if (m_pageInReading < 0)
        return;
    ++m_tableTicket;
    m_pageInReading = -1;
    updateCheckActions();
}

void TForm1::dispose(std::vector<QList<QString>> rows)
{
    if (rows.empty())
        return;
    auto held = std::make_shared<std::vector<QList<QString>>>(std::move(rows));
    m_tableReader.run([held] { held->clear(); return 0; }, [](int) {});
}

void TForm1::showCachedPage(int PageId, CachedPage &page)
{
    if (page.error)
        throw *page.error;
    if (!page.exists) {
        Prompts::information(this, Messages::noCache);
    } else {
        if (page.rows.lineCount() < 2) {
            Prompts::information(this, Messages::noCache);
            return;
        }
        // Results read before a run ended may lack that run's; their cells
        // stand where they were put only while the column 国 is as it was.
        if (page.runsEnded != pnlCheck->runsEnded())
            page.results.reset();
        if (!page.results || pnlCheck->isChecking(PageId) || countriesAvailable() != page.countryColumn)
            page.matched.reset();
        fillGrid(page.rows, page.widths, PageId, page.matched && page.matched->checked > 0);
        pnlCheck->showResults(PageId, std::move(page.results), page.matched);
    }
    // From the caption, not from the title as it stands: a page shown again
    // meanwhile (the window widened to make room) has counted already.
    lblTitle->setText(m_titleCaption + QStringLiteral(" -- ") + QString::number(SG->RowCount() - 1)
                      + QStringLiteral(" 件"));
}

void TForm1::setTitleCaption(int pageId, const QString &caption)
{
    m_titlePage = pageId;
    m_titleCaption = caption;
    lblTitle->setText(caption);
}

void TForm1::fillGrid(PageRows &rows, const TableWidths &widths, int PageId, bool withAddedColumns)
{
    if (rows.badRank()) {
        // The display stops at the bad rank: the rows before it show in the
        // grid as it was, its counts kept.
        std::vector<QList<QString>> shown = rows.takeRows();
        shown.resize(size_t(SG->RowCount()));
        dispose(SG->replaceCells(std::move(shown), SG->ColCount()));
        throw *rows.badRank();
    }
    // No cell of an earlier table lingers: the rows are replaced whole.
    const int cols = withAddedColumns ? rows.cellColumns() : rows.columnCount();
    dispose(SG->replaceCells(rows.takeRows(), cols));
    m_countryCol = -1;

    showCountries(PageId, rows.columnCount());
    fitColumns(widths, rows.columnCount(), PageId);
    if (SG->RowCount() > 2)
        SG->setFixedRows(1);
}

void TForm1::fitColumns(const TableWidths &widths, int columns, int PageId)
{
    // The ranks fit their column.
    SG->setColWidths(0, qMax(kRankColumnWidth, widths.rank));

    // The widths of the table's own columns fill the grid less the column
    // "国", which fits two letters and its heading.
    int G = SG->width();
    int cols = columns;
    if (m_countryCol >= 0) {
        const int w = qMax(SG->TextWidth(QStringLiteral("WW")), SG->TextWidth(SG->Cells(m_countryCol, 0))) + 8;
        SG->setColWidths(m_countryCol, w);
        G -= w + 1;
        cols = m_countryCol;
    }
    // The widest proxy, though never wider than the grid lets a filling
    // proxy column be.
    const int proxyWidth = qMin(widths.proxy, G - SG->ColWidths(0) - 22);
    const auto widest = [&](int c, int from) { return qMax(from, widths.text(c)); };
    if (cols == 2) {
        SG->setColWidths(1, G - SG->ColWidths(0) - 22);
    } else if (cols == 3) {
        const int w = widest(2, SG->TextWidth(SG->Cells(2, 0)) + 4);
        SG->setColWidths(2, w);
        SG->setColWidths(1, G - SG->ColWidths(0) - w - 23);
    } else {
        for (int c = 2; c < cols; ++c)
            SG->setColWidths(c, widest(c, SG->ColWidths(c)));
        // The proxy column keeps its width unless a proxy needs more.
        SG->setColWidths(1, qMax(SG->ColWidths(1), proxyWidth));
    }
    // Beside the check's columns the proxy column needs no more than any
    // address of four numbers and a port, or its widest other proxy.
    QList<std::pair<int, int>> narrow{
        {1, qMax(SG->TextWidth(QStringLiteral("000.000.000.000:00000")) + 8, proxyWidth)}};
    if (PageId == 103) {
        SG->setColWidths(1, SG->TextWidth(QStringLiteral("anonymous")) + 4);
        SG->setColWidths(2, G - SG->ColWidths(0) - SG->ColWidths(1) - 26);
        if (cols > 2)
            narrow.append({2, widest(2, SG->TextWidth(SG->Cells(2, 0)) + 4)});
    }
    pnlCheck->setNarrowWidths(std::move(narrow));
}

void TForm1::SGMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    if (Button != Qt::RightButton)
        return;
    int col = -1, row = -1;
    if (!SG->MouseToCell(X, Y, col, row))
        return;
    if (col >= SG->FixedCols() && row >= SG->FixedRows()) {
        SG->setRow(row);
        SG->setCol(col);
    }
}
