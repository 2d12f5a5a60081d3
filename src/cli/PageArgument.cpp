#include "cli/PageArgument.h"

#include "catalogue/Catalogue.h"
#include "common/Messages.h"
#include "common/Numbers.h"

#include <QList>

namespace PageArgument {

std::optional<int> resolve(const QString &text, QString *error)
{
    const QStringList sites = Catalogue::siteNames();
    const Catalogue catalogue;
    auto inCatalogue = [&](int site, int page) {
        return site >= 0 && site < sites.size() && page >= 1 && page <= catalogue.pageCount(site);
    };

    bool digits = !text.isEmpty();
    for (const QChar c : text)
        digits = digits && c.isDigit() && c.unicode() < 128;
    if (digits) {
        const std::optional<qint64> id = Numbers::decimal(text);
        if (id && *id <= 9999 && inCatalogue(int(*id / 100), int(*id % 100)))
            return int(*id);
        *error = Messages::cliNoSuchPage(text);
        return std::nullopt;
    }

    // The source's name may hold a "/" too: every cut is tried.
    QList<int> found;
    for (qsizetype slash = text.indexOf(u'/'); slash >= 0; slash = text.indexOf(u'/', slash + 1)) {
        const QString source = text.left(slash);
        const QString caption = text.mid(slash + 1);
        for (int site = 0; site < sites.size(); ++site) {
            if (sites.at(site) != source)
                continue;
            for (int page = 1; page <= catalogue.pageCount(site); ++page)
                if (catalogue.pageEntry(site, page).caption == caption)
                    found.append(site * 100 + page);
        }
    }
    if (found.size() == 1)
        return found.first();
    *error = found.isEmpty() ? Messages::cliNoSuchPage(text) : Messages::cliAmbiguousPage(text);
    return std::nullopt;
}

bool listsProxies(int pageId)
{
    return Catalogue().remailerSite(QStringLiteral("00")) != pageId / 100;
}

}
