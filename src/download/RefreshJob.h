#pragma once

#include "common/AppError.h"
#include "download/PageDownload.h"
#include "download/RefreshLock.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class BackgroundQueue;
class Catalogue;
class Splitter;

// What became of one page.
enum class RefreshOutcome {
    Written,        // the page's table was written
    FormatChanged,  // fetched, but the splitter did not understand it; the earlier table stays
    Failed,         // a download failed or no table could be written; the earlier table stays
};

// How a refresh ended.
struct RefreshEnd {
    bool cancelled = false;
    std::optional<AppError> error;   // a page count that is not an integer stopped it
};

// Refreshes pages of the catalogue: downloads each page (the parts of a
// multi-part page in turn), has the splitter turn it into the page's table
// and merges part tables. The downloads of the next few pages run while a
// page is split; splitting, writing and every report keep the page order.
// Splitting runs on a thread of its own, one page at a time; pages whose
// download is in are queued for it right behind the page in hand. When the
// splitter hands its tables over, they are written on a second thread, in
// page order, while the next page is split. Works under QCoreApplication;
// reports only by signals.
class RefreshJob : public QObject {
    Q_OBJECT
public:
    // Pages whose download may run ahead of the page being split.
    static constexpr int Ahead = 8;
    // Pages whose split may be queued behind the page in hand.
    static constexpr size_t SplitAhead = 3;

    explicit RefreshJob(const Splitter &splitter, QObject *parent = nullptr);
    // Cancels what runs; a split in progress is waited for and undone.
    ~RefreshJob() override;

    bool isRunning() const { return m_running; }

    // One page. Ignored while the job runs.
    void startPage(int pageId, const Catalogue &catalogue, const DownloadSettings &settings);
    // These pages in this order.
    void startPages(const QList<int> &pageIds, const Catalogue &catalogue, const DownloadSettings &settings);
    // Every page of the first Catalogue::updateSiteCount() sources, source by
    // source; a count that is not an integer ends the job where it is read.
    // Ignored while the job runs.
    void startAll(const Catalogue &catalogue, const DownloadSettings &settings);

    // Ends the job: downloads stop, the page in hand keeps its earlier table
    // (a split in progress is undone when it returns), no further page
    // starts. finished() follows with cancelled set; no pageFinished().
    void cancel();

    // The texts of the status bar while a page is refreshed.
    static QString fetchingText(const QString &siteName);
    static QString fetchingText(const QString &siteName, int part, int count);
    static QString splittingText();

signals:
    // The next page in order is taken up.
    void pageStarted(int pageId);
    void status(const QString &text);
    // A page is done; messages are for the user, in order. No later page is
    // reported before the slots connected here return.
    void pageFinished(int pageId, RefreshOutcome outcome, const QStringList &messages);
    void finished(const RefreshEnd &end);

private:
    struct Page;

    static std::unique_ptr<Page> pageOf(int pageId, const Catalogue &catalogue);
    void start(std::vector<std::unique_ptr<Page>> pages, std::optional<AppError> planError,
               const DownloadSettings &settings);
    void advance();
    void prefetch();
    PageDownload *download(Page &page);
    void split(Page &page);
    void splitAhead();
    void queueSplit(Page &page);
    void queueSplitAndWrite(Page &page, const QByteArray &body);
    void splitEnded(Page &page, int result);
    void splitDone(Page &page, int result);
    void merge(Page &page);
    void deliver(Page &page, RefreshOutcome outcome);
    void undo(Page &page);
    void finish();

    const Splitter &m_splitter;
    BackgroundQueue *m_queue = nullptr;    // splits, one page at a time
    BackgroundQueue *m_writer = nullptr;   // tables the splitter handed over
    PageFetcher *m_fetcher = nullptr;
    std::vector<std::unique_ptr<Page>> m_pages;
    std::optional<AppError> m_planError;   // ends the job once its pages are done
    RefreshLock m_lock;                      // held while the job runs
    size_t m_current = 0;
    bool m_running = false;
    bool m_cancelled = false;
    bool m_splitting = false;    // the current page is with the queue
    bool m_delivering = false;   // inside pageFinished()
    bool m_holding = false;      // no step now (cancelling)
    bool m_finishPending = false; // the end waits for a split with the queue
    std::shared_ptr<std::atomic<bool>> m_stop;   // tells queued splits the job has ended
};
