#include "PageSplitter.h"

#include "ListTable.h"
#include "HtmlScanner.h"
#include "common/IniFile.h"
#include "JsonList.h"
#include "ListCollector.h"
#include "catalogue/PageAddress.h"
#include "PageText.h"
#include "common/TextFile.h"

#include <QFileInfo>

namespace splitter {
namespace {

void scanLines(std::string_view text, ListCollector &collector)
{
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        collector.line(text.substr(pos, end - pos));
        pos = end + 1;
    }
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
        jsonlist::scan(text.utf8, collector);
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
    Options options;
    const QString path = QStringLiteral("site.ini");
    if (!QFileInfo::exists(path))
        return options;
    const IniFile ini(path);
    options.partOfPage = pageAddressOf(ini, pageId).isMultiPart();
    const QString remailerSite = ini.readString(QStringLiteral("REMAILER"), QStringLiteral("SITE"), QString());
    bool ok = false;
    const int site = remailerSite.toInt(&ok);
    options.remailerSite = ok && pageId >= 0 && site == pageId / 100;
    return options;
}

}
