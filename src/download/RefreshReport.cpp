#include "download/RefreshReport.h"

#include "catalogue/Catalogue.h"
#include "catalogue/PageId.h"
#include "common/Messages.h"

namespace RefreshReport {

bool isProblem(RefreshOutcome outcome, const QStringList &messages)
{
    return !messages.isEmpty() || outcome != RefreshOutcome::Written;
}

QString problemLine(int pageId, RefreshOutcome outcome, const QStringList &messages, bool address)
{
    const Catalogue catalogue;
    const QString caption = catalogue.pageEntry(pageId / 100, pageId % 100).caption;
    QStringList why;
    for (const QString &m : messages) {
        // "A communication error occurred.\r" and the error: the error says it.
        const qsizetype cr = m.indexOf(u'\r');
        why.append(m.mid(cr + 1).replace(u'\r', u' ').simplified());
    }
    if (outcome == RefreshOutcome::FormatChanged)
        why.append(Messages::formatChangedInList);
    QString where;
    if (address) {
        const PageAddress a = catalogue.pageAddress(pageId);
        where = QStringLiteral(" <%1>").arg(a.isMultiPart() ? a.base + u'[' + a.parts.join(u',') + u']' : a.base);
    }
    return QStringLiteral("%1 %2「%3」%4: %5")
        .arg(PageId::text(pageId), catalogue.siteName(pageId), caption, where, why.join(u' '));
}

QString headline(bool stopped, int failures)
{
    return stopped ? Messages::pagesWithProblems : failures == 0 ? Messages::allUpdated : Messages::someFailed;
}

}
