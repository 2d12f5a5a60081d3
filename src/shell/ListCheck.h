#pragma once

#include "evaluation/CheckResultTable.h"
#include "evaluation/ProxyCheckRun.h"
#include "output/ProxyKind.h"
#include "settings/AppSettings.h"

#include <QFrame>
#include <QThreadPool>
#include <vector>

#include <functional>
#include <optional>

class PageRows;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TStringGridEx;

// Checks every proxy of the shown list and shows the results beside it:
// extra grid columns filled as results arrive, a bar with the progress,
// counts, a cancel button and a "working only" filter. Results are kept
// per page in the page's check file and shown again with the page. One
// page is checked at a time; under another page the bar says which page is
// being checked and how far it got, and its cancel button stops that check.
class ListCheck : public QFrame {
    Q_OBJECT
public:
    ListCheck(TStringGridEx *grid, QWidget *parent = nullptr);
    ~ListCheck() override;

    // Checks the rows of the shown page (all, or those without a working
    // result); pageName names it in the bar and the notices. False with a
    // message text when it cannot start.
    bool start(int pageId, const QString &pageName, const AppSettings &settings, bool failedOnly,
               QString &message);
    void cancel();
    bool isRunning() const { return m_run.isRunning(); }
    // Blocks until the results of finished runs are in their files.
    void waitForSaved();

    // How many rows of a list have a saved result, and how many of those
    // work.
    struct RowCounts {
        int checked = 0;
        int working = 0;
        // A row and its result, if it has one.
        void add(const CheckResult *found)
        {
            checked += found ? 1 : 0;
            working += found && found->working() ? 1 : 0;
        }
    };
    // After the page's table was put into the grid: its saved results in
    // extra columns, the sort and the filter applied again. The results may
    // come read already (CheckResultTable::read), when no run ended since,
    // and the rows may have come matched to them (putSavedCells; never for
    // the page being checked): then the cells of the rows with a result
    // are in the last columns, and only the columns are laid out.
    void showResults(int pageId, std::optional<CheckResultTable> saved = std::nullopt,
                     std::optional<RowCounts> matched = std::nullopt);
    // On any thread, for a page's table before it is shown: the saved
    // results' cells in the rows from column at on, as showResults would
    // write them, and the rows counted. No columns are added when no row
    // has a result.
    static RowCounts putSavedCells(PageRows &rows, const CheckResultTable &saved, int at);
    // The page's table was written anew: the counts of the run that
    // checked it last no longer speak of its rows.
    void listReplaced(int pageId);
    // The page is being checked: its results are the run's, not its file's.
    bool isChecking(int pageId) const { return pageId >= 0 && pageId == m_runPage; }
    // The page whose rows the grid shows; -1 before the first.
    int shownPage() const { return m_shownPage; }
    // How many runs have ended: results read before a run ended may miss it.
    int runsEnded() const { return m_runsEnded; }
    // The shown list's working proxies, fastest first.
    QStringList workingFastestFirst() const;
    // The same with the kind each proxy was found to speak.
    ProxyList workingFastestFirstKinds() const;
    // The kind of the proxy in a grid row, by its type column and the
    // shown list's check results.
    ProxyKind rowKind(int row) const;

    // The rows another view filter (the country filter) keeps, or none when
    // it keeps every row: the others are neither shown nor checked.
    // applyFilter shows the rows anew.
    void setRowFilter(std::function<bool(int row)> keeps) { m_rowFilter = std::move(keeps); }
    void applyFilter();

    // The widths the table's columns narrow to when the result columns come
    // beside them, set with each table shown: a column that was given the
    // room left in the grid gives it back.
    void setNarrowWidths(QList<std::pair<int, int>> colWidths) { m_narrowWidths = std::move(colWidths); }

    // Sorts the grid's data rows by a column; the time columns fastest
    // first, a second click on the same column turns the order round.
    void sortByColumn(int col);

    // The bar's controls.
    QProgressBar *pbCheck = nullptr;
    QLabel *lblCheckCount = nullptr;
    QPushButton *btnCheckCancel = nullptr;
    QCheckBox *chWorkingOnly = nullptr;


signals:
    // A text for the status bar: the end of a run, a lowered concurrency.
    void notice(const QString &text);
    void runningChanged(bool running);

private:
    void resultsArrived(const QList<CheckResult> &batch);
    void finished(ProxyCheckRun::End end);
    void layoutColumns(bool filled = false);
    void findEntryRows();
    void writeRow(int row, const CheckResult *r);
    bool keeps(int row) const;
    void showCounts();
    // The shown rows that have a result, counted on the window's thread.
    RowCounts countRows() const;
    void sortRows(int col, bool descending);
    const CheckResultTable *shownResults() const;
    // Large values are let go on the writer's thread: 100,000 rows or
    // results take a while.
    template <typename T> void letGo(T &value)
    {
        m_writer.start([v = std::exchange(value, T())]() mutable { v = T(); });
    }
    QStringList shownProxies() const;

    TStringGridEx *m_grid;
    QThreadPool m_writer;  // writes the check files
    ProxyCheckRun m_run;
    CheckList m_entries;
    int m_runPage = -1;
    QString m_runName;
    int m_countsPage = -1;          // the page of the run whose counts m_run holds
    bool m_runListReplaced = false; // the page being checked was written anew meanwhile
    int m_runsEnded = 0;
    CheckResultTable m_runResults;  // the page being checked
    CheckResultTable m_runLearnt;   // what its run found: saved into the file as it is then
    int m_shownPage = -1;
    CheckResultTable m_shownSaved;  // the page shown, when it is not the one being checked
    RowCounts m_shownCounts;        // its rows with a result
    int m_baseCols = 0;             // the table's own columns
    std::vector<int> m_entryRow;    // the grid row of each entry of the run; 0 for none
    bool m_filtered = false;        // rows are hidden by the filter
    int m_sortColumn = -1;
    bool m_sortDescending = false;
    std::function<bool(int row)> m_rowFilter;
    QList<std::pair<int, int>> m_narrowWidths;
};
