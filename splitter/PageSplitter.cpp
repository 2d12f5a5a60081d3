#include "PageSplitter.h"

#include "ListTable.h"
#include "HtmlScanner.h"
#include "catalogue/Catalogue.h"
#include "common/AppError.h"
#include "common/Lines.h"
#include "JsonList.h"
#include "ListCollector.h"
#include "PageText.h"
#include "common/TextFile.h"

#include <QDateTime>
#include <QFileInfo>

#include <optional>

namespace splitter {
namespace {

void scanLines(std::string_view text, ListCollector &collector)
{
    Lines::forEach(text, [&](std::string_view line) { collector.line(line); });
}

// An answer may carry pages of rows in its strings: they are read as one
// page after the answer.
void scanJson(std::string_view text, ListCollector &collector)
{
    std::string pages;
    jsonlist::scan(text, collector, [&pages](std::string_view html) {
        pages.append(html);
        pages += '\n';
    });
    if (!pages.empty())
        HtmlScanner(collector, true).scan(pages);
}

}

static QByteArray tableOfText(const pagetext::Text &text, const Options &options);

QByteArray tableOf(QByteArrayView page, const Options &options)
{
    return tableOfText(pagetext::decode(page), options);
}

QByteArray tableOf(const char *page, const Options &options)
{
    return tableOfText(pagetext::decode(page), options);
}

static QByteArray tableOfText(const pagetext::Text &text, const Options &options)
{
    ListCollector collector;
    collector.expect(text.utf8.size());
    switch (pagetext::kindOf(text.utf8)) {
    case pagetext::Kind::Json:
        scanJson(text.utf8, collector);
        if (collector.proxies().empty())
            scanLines(text.utf8, collector);
        break;
    case pagetext::Kind::Html:
        HtmlScanner(collector).scan(text.utf8);
        break;
    case pagetext::Kind::Plain:
        scanLines(text.utf8, collector);
        break;
    }
    const std::vector<Remailers::Entry> remailers = collector.remailers().result(options.remailerSite);
    if (!remailers.empty() && (options.remailerSite || collector.proxies().empty()))
        return listtable::remailers(remailers, options.partOfPage);
    if (!collector.proxies().empty())
        return listtable::proxies(collector.proxies(), options.partOfPage);
    return {};
}

Options optionsFromCatalogue(int pageId)
{
    // The catalogue is read again only when the file has changed: an update
    // of all pages calls once per page.
    struct Cached {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        std::optional<Catalogue> catalogue;
    };
    static Cached cached;
    const QFileInfo file(Catalogue::siteIniPath());
    const QDateTime modified = file.exists() ? file.lastModified() : QDateTime();
    const qint64 size = file.exists() ? file.size() : -1;
    if (!cached.catalogue || cached.path != file.filePath() || cached.modified != modified || cached.size != size)
        cached = {file.filePath(), modified, size, Catalogue(file.filePath())};
    const Catalogue &catalogue = *cached.catalogue;

    Options options;
    if (!catalogue.exists())
        return options;
    options.partOfPage = catalogue.pageAddress(pageId).isMultiPart();
    try {
        options.remailerSite = pageId >= 0 && catalogue.remailerSite(QString()) == pageId / 100;
    } catch (const AppError &) {
        // No remailer source named: every page lists proxies.
    }
    return options;
}

}
