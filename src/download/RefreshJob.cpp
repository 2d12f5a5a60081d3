#include "download/RefreshJob.h"

#include "catalogue/CacheTable.h"
#include "catalogue/Catalogue.h"
#include "catalogue/PageId.h"
#include "common/Messages.h"
#include "download/BackgroundQueue.h"
#include "download/PartTables.h"
#include "download/Splitter.h"

#include <QScopedValueRollback>
#include <QTimer>

struct RefreshJob::Page {
    int pageId = 0;
    QString siteName;
    QStringList urls;
    bool multiPart = false;
    bool started = false;
    int part = 0;                    // the part being fetched or split
    int shownPart = -1;              // the part whose fetching text is shown
    PageDownload *download = nullptr;
    int lastSplit = 0;
    bool splitFailed = false;
    QStringList messages;
    std::unique_ptr<PartTables> tables;    // a multi-part page's
    std::shared_ptr<TableBackup> backup;   // a single page's earlier table while it is split
    std::shared_ptr<QString> taskError;    // what a task on the queue could not do
    bool splitQueued = false;              // the split of the part is with the queue
    std::optional<int> splitResult;        // its result, once it ended
};

namespace {

QString splitFailedText(int pageId)
{
    return Messages::tableNotMade(PageId::fullPath(PageId::cacheFile(pageId)));
}

// For a task on a queue: sets the earlier table aside, or says in error why
// it cannot.
bool setAside(TableBackup &backup, QString &error)
{
    try {
        backup.take();
        return true;
    } catch (const AppError &e) {
        error = e.message();
        return false;
    }
}

}

RefreshJob::RefreshJob(const Splitter &splitter, QObject *parent)
    : QObject(parent), m_splitter(splitter), m_queue(new BackgroundQueue(this)),
      m_writer(new BackgroundQueue(this))
{
}

RefreshJob::~RefreshJob()
{
    if (!m_running)
        return;
    m_cancelled = true;
    m_holding = true;
    if (m_fetcher)
        delete m_fetcher;
    // Waits for a split and a table write that run; their results are not
    // taken, and no table is written after.
    delete m_queue;
    delete m_writer;
    for (size_t i = m_current; i < m_pages.size() && i <= m_current + SplitAhead; ++i)
        undo(*m_pages[i]);
    // The cache is as it was before the lock goes.
    m_pages.clear();
    m_lock.release();
}

QString RefreshJob::fetchingText(const QString &siteName)
{
    return u' ' + siteName + QStringLiteral(" から情報を取得しています....");
}

QString RefreshJob::fetchingText(const QString &siteName, int part, int count)
{
    return fetchingText(siteName) + QStringLiteral(" (%1 of %2)").arg(part).arg(count);
}

QString RefreshJob::splittingText()
{
    return QStringLiteral(" html を解析しています....");
}

void RefreshJob::startPage(int pageId, const Catalogue &catalogue, const DownloadSettings &settings)
{
    startPages({pageId}, catalogue, settings);
}

void RefreshJob::startPages(const QList<int> &pageIds, const Catalogue &catalogue, const DownloadSettings &settings)
{
    if (m_running)
        return;
    std::vector<std::unique_ptr<Page>> pages;
    for (int pageId : pageIds)
        pages.push_back(pageOf(pageId, catalogue));
    start(std::move(pages), std::nullopt, settings);
}

void RefreshJob::startAll(const Catalogue &catalogue, const DownloadSettings &settings)
{
    if (m_running)
        return;
    std::vector<std::unique_ptr<Page>> pages;
    std::optional<AppError> error;
    try {
        const int sites = catalogue.updateSiteCount();
        for (int s = 0; s < sites; ++s) {
            const int count = catalogue.pageCount(s);
            for (int p = 1; p <= count; ++p)
                pages.push_back(pageOf(s * 100 + p, catalogue));
        }
    } catch (const AppError &e) {
        // The pages before the bad count are refreshed, then the job ends with it.
        error = e;
    }
    start(std::move(pages), std::move(error), settings);
}

std::unique_ptr<RefreshJob::Page> RefreshJob::pageOf(int pageId, const Catalogue &catalogue)
{
    auto page = std::make_unique<Page>();
    const PageAddress address = catalogue.pageAddress(pageId);
    page->pageId = pageId;
    page->siteName = catalogue.siteName(pageId);
    page->urls = address.urls();
    page->multiPart = address.isMultiPart();
    return page;
}

void RefreshJob::start(std::vector<std::unique_ptr<Page>> pages, std::optional<AppError> planError,
                       const DownloadSettings &settings)
{
    // One refresh at a time per data directory; taking the lock mends what
    // a refresh killed on the way left behind. Without it the job ends with
    // the reason, having touched nothing.
    try {
        m_lock.acquire();
        m_pages = std::move(pages);
        m_planError = std::move(planError);
    } catch (const AppError &e) {
        m_pages.clear();
        m_planError = e;
    }
    m_current = 0;
    m_running = true;
    m_cancelled = false;
    m_splitting = false;
    m_finishPending = false;
    m_stop = std::make_shared<std::atomic<bool>>(false);
    m_fetcher = new PageFetcher(settings, this);
    // The first step runs from the event loop: a cancel straight after the
    // start sends nothing.
    QTimer::singleShot(0, this, &RefreshJob::advance);
}

void RefreshJob::cancel()
{
    if (!m_running || m_cancelled)
        return;
    m_cancelled = true;
    {
        const QScopedValueRollback hold(m_holding, true);
        for (PageDownload *d : m_fetcher->findChildren<PageDownload *>())
            d->abort();
    }
    // A split in progress is undone when it returns.
    if (!m_splitting) {
        if (m_current < m_pages.size())
            undo(*m_pages[m_current]);
        finish();
    }
}

PageDownload *RefreshJob::download(Page &page)
{
    if (!page.download) {
        page.download = m_fetcher->get(page.urls.at(page.part));
        connect(page.download, &PageDownload::finished, this, [this] {
            splitAhead();
            advance();
        });
    }
    return page.download;
}

void RefreshJob::prefetch()
{
    for (size_t i = m_current + 1; i < m_pages.size() && i <= m_current + Ahead; ++i) {
        Page &page = *m_pages[i];
        if (!page.started && !page.splitQueued && !page.urls.isEmpty())
            download(page);
    }
}

void RefreshJob::advance()
{
    if (!m_running || m_holding || m_delivering || m_splitting)
        return;
    if (m_cancelled)
        return;
    if (m_current >= m_pages.size())
        return finish();

    Page &page = *m_pages[m_current];
    if (!page.started) {
        page.started = true;
        emit pageStarted(page.pageId);
        if (!m_running || m_cancelled)
            return;
        if (page.multiPart) {
            page.tables = std::make_unique<PartTables>(page.pageId, int(page.urls.size()));
            try {
                page.tables->moveAside();
            } catch (const AppError &e) {
                page.messages.append(e.message());
                return deliver(page, RefreshOutcome::Failed);
            }
        }
    }
    if (page.shownPart != page.part) {
        page.shownPart = page.part;
        emit status(page.multiPart ? fetchingText(page.siteName, page.part + 1, int(page.urls.size()))
                                   : fetchingText(page.siteName));
    }
    if (page.splitQueued) {
        // Split ahead while the page before was in hand.
        prefetch();
        return split(page);
    }
    PageDownload *d = download(page);
    prefetch();
    if (!d->isFinished())
        return;   // advance() runs again when it ends

    if (const std::optional<DownloadError> &e = d->error()) {
        if (!e->aborted())
            page.messages.append((page.multiPart ? QStringLiteral("通信エラーが発生しました。\r")
                                                 : QStringLiteral("何らかの通信エラーが発生しました。\r"))
                                 + e->message());
        undo(page);
        return deliver(page, RefreshOutcome::Failed);
    }
    split(page);
}

void RefreshJob::split(Page &page)
{
    emit status(splittingText());
    if (!m_running || m_cancelled)
        return;
    if (!page.splitQueued)
        queueSplit(page);
    if (page.splitResult)
        return splitDone(page, *page.splitResult);
    m_splitting = true;
    splitAhead();
}

// The next pages, when their downloads are in, are split right after the
// page in hand: the split thread need not wait while a page is reported.
// Their tables are written in page order all the same; each is reported
// once it is the page in hand, and undone when the job ends before that.
void RefreshJob::splitAhead()
{
    if (!m_running || m_cancelled || m_current >= m_pages.size())
        return;
    for (size_t i = m_current + 1; i < m_pages.size() && i <= m_current + SplitAhead; ++i) {
        const Page &before = *m_pages[i - 1];
        Page &page = *m_pages[i];
        if (before.multiPart || !before.splitQueued)
            return;
        if (page.splitQueued)
            continue;
        if (page.multiPart || page.started || !page.download || !page.download->isFinished() || page.download->error())
            return;
        queueSplit(page);
    }
}

void RefreshJob::queueSplit(Page &page)
{
    const QByteArray body = page.download->body();
    page.download->deleteLater();
    page.download = nullptr;
    page.taskError = std::make_shared<QString>();
    page.splitQueued = true;
    page.splitResult.reset();
    const Splitter &splitter = m_splitter;
    const int pageId = page.pageId;
    std::function<int()> task;
    if (page.multiPart) {
        task = [&splitter, body, pageId, tables = page.tables.get(), part = page.part] {
            const int result = splitter.SplitStr(body, pageId);
            tables->keepPart(part, result);
            return result;
        };
    } else if (m_splitter.handsTables()) {
        return queueSplitAndWrite(page, body);
    } else {
        page.backup = std::make_shared<TableBackup>(pageId);
        task = [&splitter, body, pageId, backup = page.backup, error = page.taskError, stop = m_stop] {
            // The job has ended: a page split ahead is not split at all.
            if (stop->load())
                return 0;
            if (!setAside(*backup, *error))
                return -1;
            const int result = splitter.SplitStr(body, pageId);
            // No new table: the earlier one is the page's table again.
            if (result <= 0)
                backup->restore();
            return result;
        };
    }
    m_queue->run(std::move(task), [this, &page](int result) { splitEnded(page, result); });
}

// The splitter hands the table over; it is written on a thread of its own,
// tables in page order, while the next page is split. The earlier table
// stays in place until the new one is written.
void RefreshJob::queueSplitAndWrite(Page &page, const QByteArray &body)
{
    const int pageId = page.pageId;
    page.backup = std::make_shared<TableBackup>(pageId);
    auto table = std::make_shared<QByteArray>();
    const Splitter &splitter = m_splitter;
    auto split = [&splitter, body, pageId, table, stop = m_stop] {
        // The job has ended: a page split ahead is not split at all.
        return stop->load() ? 0 : splitter.SplitTable(body, pageId, table.get());
    };
    m_queue->run(std::move(split), [this, &page, pageId, table](int rows) {
        if (rows <= 0)
            return splitEnded(page, rows);
        auto write = [table, pageId, backup = page.backup, error = page.taskError, stop = m_stop, rows] {
            if (stop->load())
                return 0;
            if (!setAside(*backup, *error))
                return -1;
            if (!CacheTable::write(PageId::cacheFile(pageId), *table)) {
                backup->restore();
                return -1;
            }
            return rows;
        };
        m_writer->run(std::move(write), [this, &page](int written) { splitEnded(page, written); });
    });
}

void RefreshJob::splitEnded(Page &page, int result)
{
    page.splitResult = result;
    if (m_finishPending)
        return finish();
    if (m_splitting && m_current < m_pages.size() && m_pages[m_current].get() == &page)
        splitDone(page, result);
}

void RefreshJob::splitDone(Page &page, int result)
{
    m_splitting = false;
    page.splitQueued = false;
    page.splitResult.reset();
    if (m_cancelled) {
        undo(page);
        return finish();
    }
    if (!page.multiPart) {
        page.backup->drop();
        // What the task could not do says why no table was made.
        if (!page.taskError->isEmpty())
            page.messages.append(*page.taskError);
        else if (result < 0)
            page.messages.append(splitFailedText(page.pageId));
        return deliver(page, result > 0 ? RefreshOutcome::Written
                             : result == 0 ? RefreshOutcome::FormatChanged
                                           : RefreshOutcome::Failed);
    }
    page.lastSplit = result;
    if (result < 0 && !page.splitFailed) {
        page.splitFailed = true;
        page.messages.append(splitFailedText(page.pageId));
    }
    if (++page.part < page.urls.size())
        return advance();
    merge(page);
}

void RefreshJob::merge(Page &page)
{
    m_splitting = true;
    m_queue->run(
        [tables = page.tables.get(), error = page.taskError] {
            try {
                return tables->merge() ? 1 : 0;
            } catch (const AppError &e) {
                *error = e.message();
                tables->restore();
                return -1;
            }
        },
        [this, &page](int merged) {
            m_splitting = false;
            if (m_cancelled) {
                undo(page);
                return finish();
            }
            if (merged < 0)
                page.messages.append(*page.taskError);
            deliver(page, merged > 0 ? RefreshOutcome::Written
                          : merged < 0 || page.splitFailed ? RefreshOutcome::Failed
                                                           : RefreshOutcome::FormatChanged);
        });
}

void RefreshJob::undo(Page &page)
{
    if (page.backup)
        page.backup->restore();
    if (page.tables)
        page.tables->restore();
}

void RefreshJob::deliver(Page &page, RefreshOutcome outcome)
{
    page.tables.reset();
    page.backup.reset();
    {
        const QScopedValueRollback delivering(m_delivering, true);
        emit pageFinished(page.pageId, outcome, page.messages);
    }
    if (!m_running)
        return;
    if (m_cancelled)
        return finish();
    ++m_current;
    advance();
}

void RefreshJob::finish()
{
    if (!m_running)
        return;
    // A split still with the queue ends first; a page split ahead gets its
    // earlier table back.
    m_stop->store(true);
    m_finishPending = false;
    for (size_t i = m_current; i < m_pages.size() && i <= m_current + SplitAhead; ++i) {
        if (m_pages[i]->splitQueued && !m_pages[i]->splitResult)
            m_finishPending = true;
    }
    if (m_finishPending)
        return;
    for (size_t i = m_current; i < m_pages.size() && i <= m_current + SplitAhead; ++i) {
        if (m_pages[i]->splitQueued)
            undo(*m_pages[i]);
    }
    m_running = false;
    m_lock.release();
    RefreshEnd end;
    end.cancelled = m_cancelled;
    if (!m_cancelled && m_current >= m_pages.size())
        end.error = m_planError;
    if (m_fetcher) {
        m_fetcher->deleteLater();
        m_fetcher = nullptr;
    }
    emit finished(end);
}
