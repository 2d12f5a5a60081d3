#pragma once

#include "catalogue/PageAddress.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Fetches one page of the catalogue and has the splitter turn it into the
// page's table. The parts of a multi-part page are fetched in order, split one
// by one and merged into one table; the earlier table stays when that fails.
class PageRefresh {
public:
    using Fetch = std::function<QByteArray(const QString &url)>;   // throws DownloadError
    using Split = std::function<int(const QByteArray &text, int pageId)>;
    using Status = std::function<void(const QString &text)>;

    struct Outcome {
        // Negative: a download failed or no table could be written; 0: the
        // page's format was not understood and the earlier table stays;
        // positive: the page table was written.
        int result = 0;
        QStringList messages;  // for the user, in order
        bool aborted = false;  // a download was ended from outside; show nothing
    };

    PageRefresh(int pageId, QString siteName, PageAddress address);

    // html receives the text of every page fetched, as it arrives.
    Outcome run(const Fetch &fetch, const Split &split, const Status &status, QByteArray &html) const;

    // The status text before a download: part is 1-based, of count parts.
    QString fetchingText() const;
    QString fetchingText(int part, int count) const;
    static QString splittingText();
    // The message for a splitter that could not write the table.
    QString splitFailedText() const;

private:
    Outcome runSingle(const Fetch &fetch, const Split &split, const Status &status, QByteArray &html) const;
    Outcome runParts(const Fetch &fetch, const Split &split, const Status &status, QByteArray &html) const;

    int m_pageId;
    QString m_siteName;
    PageAddress m_address;
};
