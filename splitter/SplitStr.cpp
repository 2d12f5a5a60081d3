#include "SplitStr.h"

#include "ListTable.h"
#include "catalogue/PageId.h"
#include "PageSplitter.h"

#include <exception>

int32_t SPLITS_CALL SplitStr(const char *text, int32_t pageId)
{
    try {
        if (!text)
            return 0;
        const splitter::Options options = splitter::optionsFromCatalogue(pageId);
        const QByteArray table = splitter::tableOf(text, options);
        if (table.isEmpty())
            return 0;
        if (!listtable::write(PageId::cacheFile(pageId), table))
            return -1;
        // Rows = lines less the heading and the closing empty line (cells
        // hold no line break).
        const qsizetype rows = table.count('\n') - 2;
        return rows > 0x7fffffff ? 0x7fffffff : int32_t(rows);
    } catch (...) {
        // Out of memory and the like: no table was written.
        return -1;
    }
}
