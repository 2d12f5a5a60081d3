#pragma once

#include "download/RefreshJob.h"

#include <QString>
#include <QStringList>

// What the update of all pages tells when it ends: a headline, and a line for
// each page that did not go well.
namespace RefreshReport {

// Whether a page's end belongs in the list.
bool isProblem(RefreshOutcome outcome, const QStringList &messages);

// The page, its source and caption, and what went wrong; with address set,
// the page's address in the catalogue too.
QString problemLine(int pageId, RefreshOutcome outcome, const QStringList &messages, bool address = false);

// failures counts the pages that failed; stopped tells that a page count
// that is not an integer ended the update.
QString headline(bool stopped, int failures);

}
