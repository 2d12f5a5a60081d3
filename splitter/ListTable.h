#pragma once

#include "ListCollector.h"
#include "Remailers.h"

#include <QByteArray>

#include <vector>

// The cache table of a page: code page 932, TAB-separated, CR LF after
// every line, the heading line first and an empty line last. Rows of a part
// of a multi-part page carry no rank: the merge numbers them.
namespace listtable {

QByteArray proxies(const std::vector<ListCollector::Proxy> &rows, bool partOfPage);
QByteArray remailers(const std::vector<Remailers::Entry> &rows, bool partOfPage);

}
