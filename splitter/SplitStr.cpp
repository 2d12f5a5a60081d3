#include "SplitStr.h"

#include "catalogue/CacheTable.h"
#include "catalogue/PageId.h"
#include "PageSplitter.h"

#include <exception>

namespace {

QByteArray tableOfPage(const char *text, int32_t pageId)
{
    if (!text)
        return {};
    return splitter::tableOf(text, splitter::optionsFromCatalogue(pageId));
}

int32_t rowsOf(const QByteArray &table)
{
    // Rows = lines less the heading and the closing empty line (cells hold
    // no line break).
    const qsizetype rows = table.count('\n') - 2;
    return rows > 0x7fffffff ? 0x7fffffff : int32_t(rows);
}

}

int32_t SPLITS_CALL SplitStr(const char *text, int32_t pageId)
{
    try {
        const QByteArray table = tableOfPage(text, pageId);
        if (table.isEmpty())
            return 0;
        if (!CacheTable::write(PageId::cacheFile(pageId), table))
            return -1;
        return rowsOf(table);
    } catch (...) {
        // Out of memory and the like: no table was written.
        return -1;
    }
}

int32_t SPLITS_CALL SplitTable(const char *text, int32_t pageId, SplitTableSink sink, void *context)
{
    try {
        const QByteArray table = tableOfPage(text, pageId);
        if (table.isEmpty())
            return 0;
        if (sink)
            sink(context, table.constData(), table.size());
        return rowsOf(table);
    } catch (...) {
        return -1;
    }
}
