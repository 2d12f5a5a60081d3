#include "download/PageRefresh.h"

#include "download/DownloadError.h"
#include "catalogue/PageId.h"
#include "download/PartTables.h"

PageRefresh::PageRefresh(int pageId, QString siteName, PageAddress address)
    : m_pageId(pageId), m_siteName(std::move(siteName)), m_address(std::move(address))
{
}

QString PageRefresh::fetchingText() const
{
    return u' ' + m_siteName + QStringLiteral(" から情報を取得しています....");
}

QString PageRefresh::fetchingText(int part, int count) const
{
    return fetchingText() + QStringLiteral(" (%1 of %2)").arg(part).arg(count);
}

QString PageRefresh::splittingText()
{
    return QStringLiteral(" html を解析しています....");
}

QString PageRefresh::splitFailedText() const
{
    return QStringLiteral("一覧 %1 を作成できませんでした。").arg(PageId::cacheFile(m_pageId));
}

PageRefresh::Outcome PageRefresh::run(const Fetch &fetch, const Split &split, const Status &status,
                                      QByteArray &html) const
{
    if (m_address.isMultiPart())
        return runParts(fetch, split, status, html);
    return runSingle(fetch, split, status, html);
}

PageRefresh::Outcome PageRefresh::runSingle(const Fetch &fetch, const Split &split, const Status &status,
                                            QByteArray &html) const
{
    Outcome outcome;
    status(fetchingText());
    try {
        html = fetch(m_address.base);
    } catch (const DownloadError &e) {
        outcome.result = -1;
        outcome.aborted = e.aborted();
        if (!e.aborted())
            outcome.messages.append(QStringLiteral("何らかの通信エラーが発生しました。\r") + e.message());
        return outcome;
    }
    status(splittingText());
    outcome.result = split(html, m_pageId);
    if (outcome.result < 0)
        outcome.messages.append(splitFailedText());
    return outcome;
}

PageRefresh::Outcome PageRefresh::runParts(const Fetch &fetch, const Split &split, const Status &status,
                                           QByteArray &html) const
{
    Outcome outcome;
    const QStringList urls = m_address.urls();
    const int count = int(urls.size());
    PartTables tables(m_pageId, count);
    tables.moveAside();

    int last = 0;
    bool splitFailed = false;
    for (int i = 0; i < count; ++i) {
        status(fetchingText(i + 1, count));
        try {
            html = fetch(urls.at(i));
        } catch (const DownloadError &e) {
            // The earlier table comes back as tables goes out of scope.
            outcome.result = -1;
            outcome.aborted = e.aborted();
            if (!e.aborted())
                outcome.messages.append(QStringLiteral("通信エラーが発生しました。\r") + e.message());
            return outcome;
        }
        status(splittingText());
        last = split(html, m_pageId);
        if (last < 0 && !splitFailed) {
            splitFailed = true;
            outcome.messages.append(splitFailedText());
        }
        tables.keepPart(i, last);
    }

    if (tables.merge())
        outcome.result = last > 0 ? last : 1;
    else
        outcome.result = splitFailed ? -1 : 0;
    return outcome;
}
