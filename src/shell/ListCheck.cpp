#include "shell/ListCheck.h"

#include "catalogue/PageRows.h"
#include "components/StringGridEx.h"
#include "common/AppError.h"
#include "common/Messages.h"
#include "shell/Named.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <climits>

namespace {

enum Extra { ProtocolCol, ConnectCol, TotalCol, AnonymityCol, ExitCol, StatusCol, ExtraCount };

const QString &workingWord()
{
    static const QString word = statusWord(CheckStatus::Working);
    return word;
}

}

ListCheck::ListCheck(TStringGridEx *grid, QWidget *parent) : QFrame(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("pnlCheck"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    pbCheck = named(new QProgressBar(this), "pbCheck");
    pbCheck->setTextVisible(false);
    pbCheck->setFixedHeight(14);
    lblCheckCount = named(new QLabel(this), "lblCheckCount");
    btnCheckCancel = named(new QPushButton(QStringLiteral("中止"), this), "btnCheckCancel");
    btnCheckCancel->setEnabled(false);
    chWorkingOnly = named(new QCheckBox(QStringLiteral("稼働のみ表示"), this), "chWorkingOnly");
    row->addWidget(pbCheck, 1);
    row->addWidget(lblCheckCount);
    row->addWidget(btnCheckCancel);
    row->addWidget(chWorkingOnly);
    hide();

    connect(btnCheckCancel, &QPushButton::clicked, this, &ListCheck::cancel);
    connect(chWorkingOnly, &QCheckBox::toggled, this, &ListCheck::applyFilter);
    connect(&m_run, &ProxyCheckRun::resultsReady, this, &ListCheck::resultsArrived);
    connect(&m_run, &ProxyCheckRun::progress, this, &ListCheck::showCounts);
    connect(&m_run, &ProxyCheckRun::finished, this, &ListCheck::finished);
    m_writer.setMaxThreadCount(1);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &ListCheck::sortByColumn);
}

ListCheck::~ListCheck()
{
    // Closing the window has ended a run already; here the window is going.
    m_run.disconnect(this);
    m_run.cancel();
    m_writer.waitForDone();
}

void ListCheck::waitForSaved()
{
    m_writer.waitForDone();
}

const CheckResultTable *ListCheck::shownResults() const
{
    return m_shownPage == m_runPage && m_runPage >= 0 ? &m_runResults : &m_shownSaved;
}

bool ListCheck::start(int pageId, const QString &pageName, const AppSettings &settings, bool failedOnly,
                      QString &message)
{
    if (m_run.isRunning())
        return false;
    if (pageId != m_shownPage)
        showResults(pageId);
    m_runPage = pageId;
    m_runListReplaced = false;
    m_runName = pageName;
    // While the page is checked its results are the run's; taken, not
    // shared, so the first result does not copy them all.
    m_runResults = std::exchange(m_shownSaved, CheckResultTable());
    // Each entry shares its row's cells: no text is built here for a row.
    m_entries = CheckList(1, 2, m_baseCols);
    m_entries.reserve(m_grid->RowCount());
    m_entryRow.clear();
    m_entryRow.reserve(size_t(m_grid->RowCount()));
    // The rows show the page's results: a working one reads so in its status.
    const int statusCol = m_grid->ColCount() > m_baseCols ? m_baseCols + StatusCol : -1;
    for (int r = 1; r < m_grid->RowCount(); ++r) {
        QList<QString> cells = m_grid->rowCells(r);
        if (cells.size() < 2 || cells.at(1).isEmpty() || (m_rowFilter && !m_rowFilter(r)))
            continue;
        if (failedOnly && statusCol >= 0 && cells.value(statusCol) == workingWord())
            continue;
        m_entries.appendRow(std::move(cells));
        m_entryRow.push_back(r);
    }
    m_runResults.reserve(std::max(m_runResults.size(), m_entries.size()));
    m_runLearnt = CheckResultTable();
    m_runLearnt.reserve(m_entries.size());
    if (!m_run.start(m_entries, CheckSettings::of(settings))) {
        message = Messages::judgeNotHttp(m_run.error());
        m_runPage = -1;
        m_shownSaved = std::exchange(m_runResults, CheckResultTable());
        return false;
    }
    // The status line speaks of this run, not of the one before.
    m_countsPage = pageId;
    emit notice(Messages::checkRunningOf(pageName));
    if (!m_run.fileLimit().enough())
        emit notice(Messages::fewerChecksAtOnce(m_run.fileLimit().hard, m_run.concurrency()));
    // The rows show the results the run starts from once the columns are there.
    if (m_grid->ColCount() == m_baseCols) {
        layoutColumns();
        applyFilter();
    }
    show();
    showCounts();
    emit runningChanged(true);
    return true;
}

void ListCheck::cancel()
{
    m_run.cancel();
}

void ListCheck::resultsArrived(const QList<CheckResult> &batch)
{
    const bool shown = m_shownPage == m_runPage;
    std::vector<int> rows;
    rows.reserve(size_t(batch.size()));
    for (const CheckResult &r : batch) {
        m_runResults.set(m_entries.proxy(r.index), r);
        m_runLearnt.set(m_entries.proxy(r.index), r);
        const int row = shown ? m_entryRow.at(size_t(r.index)) : 0;
        if (row > 0) {
            writeRow(row, &r);
            rows.push_back(row);
        }
    }
    // Only the rows that changed can change the working-only view.
    if (chWorkingOnly->isChecked())
        m_grid->setRowsShown(rows, [this](int row) { return keeps(row); });
}

void ListCheck::finished(ProxyCheckRun::End end)
{
    QString text;
    switch (end) {
    case ProxyCheckRun::End::Completed:
        text = Messages::checkDoneOf(m_runName, m_run.workingCount());
        break;
    case ProxyCheckRun::End::Cancelled:
        text = Messages::checkCancelledOf(m_runName);
        break;
    case ProxyCheckRun::End::JudgeFailed:
        text = m_run.judgeAnswered() ? Messages::judgeNotAJudge : Messages::judgeUnreachable;
        break;
    }
    // Whatever was learnt is kept, a cancelled run's results too. The file
    // is written beside the window's thread, one file after the other.
    if (end != ProxyCheckRun::End::JudgeFailed && m_runPage >= 0) {
        QPointer<ListCheck> self(this);
        m_writer.start([self, learnt = std::exchange(m_runLearnt, CheckResultTable()),
                        path = CheckResultTable::fileOf(m_runPage)] {
            try {
                CheckResultTable::update(path, learnt);
            } catch (const AppError &e) {
                QMetaObject::invokeMethod(self, [self, message = e.message()] {
                    if (self)
                        emit self->notice(u' ' + message);
                }, Qt::QueuedConnection);
            }
        });
    }
    letGo(m_entries);
    if (m_shownPage == m_runPage) {
        letGo(m_shownSaved);
        m_shownSaved = std::exchange(m_runResults, CheckResultTable());
    } else {
        letGo(m_runResults);
    }
    // The run's counts speak of a list the page no longer has.
    if (std::exchange(m_runListReplaced, false)) {
        m_countsPage = -1;
        if (m_shownPage == m_runPage)
            m_shownCounts = countRows();
    }
    m_runPage = -1;
    ++m_runsEnded;
    // Under another page the bar now speaks of that page's own results.
    if (m_shownPage != m_countsPage && m_shownCounts.checked == 0)
        hide();
    showCounts();
    emit notice(text);
    emit runningChanged(false);
}

// The bar speaks of the page on screen: of the run while it is checked and
// after, when it was the last page checked, otherwise of the results it was
// left with. While another page is checked it names that page.
void ListCheck::showCounts()
{
    btnCheckCancel->setEnabled(isRunning());
    if (isRunning() || m_shownPage == m_countsPage) {
        const int checked = m_run.checkedCount(), total = m_run.entryCount();
        pbCheck->setRange(0, std::max(1, total));
        pbCheck->setValue(checked);
        lblCheckCount->setText(m_shownPage == m_countsPage
                                   ? Messages::checkCounts(checked, total, m_run.workingCount(), m_run.failedCount())
                                   : Messages::checkElsewhere(m_runName, checked, total));
        btnCheckCancel->setToolTip(isRunning() ? Messages::checkRunningOf(m_runName).trimmed() : QString());
        return;
    }
    // The rows of the list that have a result: the saved results may hold
    // proxies an earlier list had.
    const int total = m_shownCounts.checked, working = m_shownCounts.working;
    pbCheck->setRange(0, std::max(1, total));
    pbCheck->setValue(total);
    lblCheckCount->setText(Messages::checkCounts(total, total, working, total - working));
    btnCheckCancel->setToolTip(QString());
}

ListCheck::RowCounts ListCheck::countRows() const
{
    RowCounts counts;
    if (m_shownSaved.isEmpty())
        return counts;
    for (int r = 1; r < m_grid->RowCount(); ++r)
        counts.add(m_shownSaved.find(m_grid->Cells(1, r)));
    return counts;
}

ListCheck::RowCounts ListCheck::putSavedCells(PageRows &rows, const CheckResultTable &saved, int at)
{
    RowCounts counts;
    if (saved.isEmpty())
        return counts;
    rows.addColumns(at, ExtraCount, [&saved, &counts](const QList<QString> &row) {
        const CheckResult *found = saved.find(row.value(1));
        counts.add(found);
        return found ? resultCells(*found) : QStringList();
    });
    return counts;
}

void ListCheck::listReplaced(int pageId)
{
    if (pageId == m_runPage)
        m_runListReplaced = true;
    else if (pageId == m_countsPage)
        m_countsPage = -1;
}

void ListCheck::showResults(int pageId, std::optional<CheckResultTable> saved, std::optional<RowCounts> matched)
{
    m_shownPage = pageId;
    const bool checking = pageId == m_runPage;
    if (!checking) {
        letGo(m_shownSaved);
        m_shownSaved = saved ? std::move(*saved) : CheckResultTable::read(CheckResultTable::fileOf(pageId));
    }
    // The run's results are all shown; otherwise only those of the list's rows.
    m_shownCounts = checking ? RowCounts() : matched ? *matched : countRows();
    const bool cellsInRows = matched && matched->checked > 0;
    m_baseCols = m_grid->ColCount() - (cellsInRows ? ExtraCount : 0);
    showCounts();
    if (!checking && m_shownCounts.checked == 0) {
        applyFilter();
        setVisible(isRunning());
        return;
    }
    if (checking)
        findEntryRows();
    layoutColumns(cellsInRows);
    if (m_sortColumn >= 0 && m_sortColumn < m_grid->ColCount())
        sortRows(m_sortColumn, m_sortDescending);
    applyFilter();
    show();
}

void ListCheck::layoutColumns(bool filled)
{
    const bool fresh = filled || m_grid->ColCount() == m_baseCols;
    if (fresh) {
        m_grid->setColCount(m_baseCols + ExtraCount);
        // Each column fits its heading and the widest text it can show.
        const QList<QStringList> texts = resultColumnTexts();
        for (int i = 0; i < ExtraCount; ++i) {
            int width = m_grid->TextWidth(Messages::checkHeadings.at(i));
            for (const QString &text : texts.at(i))
                width = std::max(width, m_grid->TextWidth(text));
            m_grid->setCells(m_baseCols + i, 0, Messages::checkHeadings.at(i));
            m_grid->setColWidths(m_baseCols + i, width + 12);
        }
        for (const auto &[col, width] : m_narrowWidths)
            m_grid->setColWidths(col, std::min(m_grid->ColWidths(col), width));
    }
    const CheckResultTable *results = shownResults();
    // Rows that came with their cells are written already; new columns are
    // empty: only rows with a result need writing.
    if (filled || (fresh && results->isEmpty()))
        return;
    for (int r = 1; r < m_grid->RowCount(); ++r) {
        const CheckResult *found = results->find(m_grid->Cells(1, r));
        if (found || !fresh)
            writeRow(r, found);
    }
}

// The grid was filled again from the table, in the table's order: each
// entry of the run finds its row again by its proxy text.
void ListCheck::findEntryRows()
{
    // The first row of each proxy not yet taken, and after each row the
    // next one with the same proxy (0: none).
    const int rows = m_grid->RowCount();
    QHash<QString, int> first;
    first.reserve(rows);
    std::vector<int> next(size_t(std::max(1, rows)), 0);
    for (int r = rows - 1; r >= 1; --r) {
        int &head = first[m_grid->Cells(1, r)];
        next[size_t(r)] = head;
        head = r;
    }
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const auto it = first.find(m_entries.proxy(i));
        const int row = it == first.end() ? 0 : *it;
        if (row > 0)
            *it = next[size_t(row)];
        m_entryRow[size_t(i)] = row;
    }
}

void ListCheck::writeRow(int row, const CheckResult *r)
{
    const int c = m_baseCols;
    if (row <= 0 || m_grid->ColCount() < c + ExtraCount)
        return;
    const QStringList cells = r ? resultCells(*r) : QStringList(ExtraCount);
    for (int i = 0; i < ExtraCount; ++i)
        m_grid->setCells(c + i, row, cells.at(i));
}

void ListCheck::applyFilter()
{
    const bool narrowed = chWorkingOnly->isChecked() || m_rowFilter;
    if (!narrowed && !m_filtered)
        return;
    m_filtered = narrowed;
    m_grid->setRowsShown(1, [this](int row) { return keeps(row); });
}

// The working-only view reads the row's status cell: it moves with the row
// when the list is sorted and says what the row's result was. A list shown
// without result columns was never checked and is shown whole.
bool ListCheck::keeps(int row) const
{
    if (m_rowFilter && !m_rowFilter(row))
        return false;
    const bool workingOnly = chWorkingOnly->isChecked() && m_grid->ColCount() > m_baseCols;
    return !workingOnly || m_grid->Cells(m_baseCols + StatusCol, row) == workingWord();
}

void ListCheck::sortByColumn(int col)
{
    if (col < 0 || col >= m_grid->ColCount())
        return;
    m_sortDescending = col == m_sortColumn ? !m_sortDescending : false;
    m_sortColumn = col;
    sortRows(col, m_sortDescending);
}

void ListCheck::sortRows(int col, bool descending)
{
    const int rows = m_grid->RowCount();
    const bool timeColumn = col == m_baseCols + ConnectCol || col == m_baseCols + TotalCol;
    const bool number = timeColumn || col == 0;
    // Each row's key, taken once, beside its row; the rows are then moved,
    // not their cells.
    std::vector<int> order;
    order.reserve(size_t(std::max(0, rows - 1)));
    if (number) {
        // In ascending order of key; empty cells (not checked, or no time)
        // always last.
        std::vector<std::pair<long long, int>> keys;
        keys.reserve(order.capacity());
        for (int r = 1; r < rows; ++r) {
            const QString text = m_grid->Cells(col, r);
            const long long n = text.trimmed().toLongLong();
            keys.push_back({text.isEmpty() ? LLONG_MAX : descending ? ~n : n, r});
        }
        std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &key : keys)
            order.push_back(key.second);
    } else {
        std::vector<std::pair<QString, int>> keys;
        keys.reserve(order.capacity());
        for (int r = 1; r < rows; ++r)
            keys.push_back({m_grid->Cells(col, r), r});
        std::stable_sort(keys.begin(), keys.end(), [descending](const auto &a, const auto &b) {
            if (a.first.isEmpty() != b.first.isEmpty())
                return b.first.isEmpty();
            const int by = a.first.compare(b.first);
            return descending ? by > 0 : by < 0;
        });
        for (const auto &key : keys)
            order.push_back(key.second);
    }
    m_grid->reorderRows(1, order);
    std::vector<int> newRow(size_t(std::max(1, rows)), 0);
    for (int r = 1; r < rows; ++r)
        newRow[size_t(order[size_t(r - 1)])] = r;
    // The run's results keep finding their rows.
    for (int &row : m_entryRow)
        row = row > 0 && row < rows ? newRow[size_t(row)] : 0;
    applyFilter();
}

// The rows the other view filter keeps; the working-only view need not be
// on, as only working proxies are asked for.
QStringList ListCheck::shownProxies() const
{
    QStringList proxies;
    for (int r = 1; r < m_grid->RowCount(); ++r)
        if (!m_rowFilter || m_rowFilter(r))
            proxies.append(m_grid->Cells(1, r));
    return proxies;
}

QStringList ListCheck::workingFastestFirst() const
{
    return shownResults()->workingFastestFirst(shownProxies());
}

ProxyList ListCheck::workingFastestFirstKinds() const
{
    return shownResults()->workingFastestFirstKinds(shownProxies());
}

ProxyKind ListCheck::rowKind(int row) const
{
    return shownResults()->kindOf(m_grid->Cells(1, row), m_grid->Cells(2, row));
}
