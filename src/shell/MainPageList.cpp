#include "shell/untMain.h"

#include "shell/ListCheck.h"

#include "common/Messages.h"
#include "catalogue/CacheTable.h"
#include "catalogue/Catalogue.h"
#include "common/Numbers.h"
#include "catalogue/PageId.h"
#include "shell/PageListView.h"
#include "components/StringGridEx.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>

#include <optional>

void TForm1::cbSiteChange()
{
    const Catalogue catalogue;
    if (!catalogue.exists())
        return;
    const bool proxySite = catalogue.remailerSite(QStringLiteral("00")) != cbSite->currentIndex();
    for (QAction *a : {IEProxyE2, miSavePac, miSpeed, miProxyCheck})
        a->setEnabled(proxySite);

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
    lblTitle->setText(selected.first()->text());
    OpenPage(id);
    m_settings.pagePos = index;
    if (SG->RowCount() > 2)
        SG->setRow(1);
}

void TForm1::lvItemChanging(bool &AllowChange)
{
    // A page refreshed by double click or "最新の状態に更新(&R)" keeps the list still.
    if (refreshing() && m_refreshOrigin == RefreshOrigin::Update)
        AllowChange = false;
}

void TForm1::OpenPage(int PageId)
{
    if (QFile::exists(PageId::cacheFile(PageId)))
        return ShowCachedList(PageId);
    // A refresh already runs: fetching now would share its files.
    if (refreshing())
        return;
    if (!Prompts::confirm(this, Messages::notFetchedYet)) {
        Prompts::information(this, Messages::notShown);
        return;
    }
    // The table shows when the page is done.
    startPageRefresh(RefreshOrigin::OpenPage, PageId);
}

void TForm1::ShowCachedList(int PageId)
{
    const QString path = PageId::cacheFile(PageId);
    if (!QFile::exists(path)) {
        Prompts::information(this, Messages::noCache);
    } else {
        const CacheTable table = CacheTable::read(path);
        if (table.lineCount() < 2) {
            Prompts::information(this, Messages::noCache);
            return;
        }
        fillGrid(table, PageId);
        pnlCheck->showResults(PageId);
        updateCheckActions();
    }
    lblTitle->setText(lblTitle->text() + QStringLiteral(" -- ") + QString::number(SG->RowCount() - 1)
                      + QStringLiteral(" 件"));
}

void TForm1::fillGrid(const CacheTable &table, int PageId)
{
    const int lines = int(table.lineCount());
    const QStringList headings = table.fields(0);
    const int columns = int(headings.size());
    // Ranks are converted before anything is shown: a bad one stops the display.
    QList<QString> ranks(lines);
    std::optional<AppError> bad;
    int filled = lines;
    for (int r = 1; r < lines; ++r) {
        if (table.isEmptyLine(r))
            continue;
        const QString first = table.field(r, 0);
        int rank = 0;
        try {
            rank = strToInt(first);
        } catch (const AppError &e) {
            bad = e;
            filled = r;
            break;
        }
        ranks[r] = QString::number(rank).rightJustified(5, u' ');
    }

    // Empty the grid first, so no cell of an earlier table lingers.
    SG->clearCells();
    if (!bad) {
        SG->setRowCount(lines - 1);
        SG->setColCount(columns);
        m_countryCol = -1;
    }
    const int rows = SG->RowCount();
    const int cols = SG->ColCount();
    for (int r = 0; r < filled && r < rows; ++r) {
        if (table.isEmptyLine(r))
            continue;
        const int n = qMin(int(table.fieldCount(r)), cols);
        for (int c = 0; c < n; ++c)
            SG->setCells(c, r, r > 0 && c == 0 ? ranks[r] : table.field(r, c));
    }
    if (bad)
        throw *bad;

    showCountries();
    fitColumns(PageId);
    if (SG->RowCount() > 2)
        SG->setFixedRows(1);
}

void TForm1::fitColumns(int PageId)
{
    // The widths of the table's own columns fill the grid less the column
    // "国", which fits two letters and its heading.
    int G = SG->width();
    int cols = SG->ColCount();
    if (m_countryCol >= 0) {
        const int w = qMax(SG->TextWidth(QStringLiteral("WW")), SG->TextWidth(SG->Cells(m_countryCol, 0))) + 8;
        SG->setColWidths(m_countryCol, w);
        G -= w + 1;
        cols = m_countryCol;
    }
    const int rows = SG->RowCount();
    if (cols == 2) {
        SG->setColWidths(1, G - SG->ColWidths(0) - 22);
    } else if (cols == 3) {
        int w = SG->TextWidth(SG->Cells(2, 0)) + 4;
        for (int r = 1; r < rows; ++r)
            w = qMax(w, SG->TextWidth(SG->Cells(2, r)) + 4);
        SG->setColWidths(2, w);
        SG->setColWidths(1, G - SG->ColWidths(0) - w - 23);
    } else {
        for (int c = 2; c < cols; ++c) {
            int w = SG->ColWidths(c);
            for (int r = 1; r < rows; ++r)
                w = qMax(w, SG->TextWidth(SG->Cells(c, r)) + 4);
            SG->setColWidths(c, w);
        }
    }
    if (PageId == 103) {
        SG->setColWidths(1, SG->TextWidth(QStringLiteral("anonymous")) + 4);
        SG->setColWidths(2, G - SG->ColWidths(0) - SG->ColWidths(1) - 26);
    }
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
