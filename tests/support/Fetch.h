#pragma once

#include "download/PageDownload.h"

#include <QSignalSpy>

#include <optional>

// One page download run to its end, for the tests.
struct Fetched {
    QByteArray body;
    std::optional<DownloadError> error;
};

inline Fetched fetchPage(const DownloadSettings &settings, const QString &url,
                         const std::function<void(PageDownload *)> &meanwhile = {})
{
    PageFetcher fetcher(settings);
    PageDownload *d = fetcher.get(url);
    QSignalSpy ended(d, &PageDownload::finished);
    if (meanwhile)
        meanwhile(d);
    if (!d->isFinished())
        ended.wait(60000);
    return {d->body(), d->error()};
}
