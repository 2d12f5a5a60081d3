#pragma once

#include <QString>

// A page of the catalogue: site index × 100 + 1-based page number, written
// with four digits; the first two name the site, the last two the page.
namespace PageId {

int of(int siteIndex, int pageIndex);   // pageIndex is 0-based
QString text(int pageId);               // "%4.4d"
QString siteSection(int pageId);        // "SITE" + first two digits
QString pageKey(QChar prefix, int pageId); // prefix + last two digits
QString siteSectionOfIndex(int siteIndex); // "SITE%2.2d"

// Relative to the application directory.
QString cacheFile(int pageId);          // "cache/%4.4d.tmp"
QString partFile(int pageId, int part); // "cache/%4.4d%d.tmp"
// A file of the cache by its full path, as messages name it.
QString fullPath(const QString &cacheFile);

}
