// Cache tables from any bytes.
#include "catalogue/CacheTable.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const CacheTable t = CacheTable::parse(QByteArrayView(data, qsizetype(size)));
    qsizetype cells = 0;
    for (qsizetype r = 0; r < t.lineCount(); ++r) {
        cells += t.fieldCount(r);
        if (!t.isEmptyLine(r) && t.fieldCount(r) < 1)
            __builtin_trap();
        (void)t.field(r, 5);
    }
    // With 3 input bytes the table may hold at most 4 lines, and the fields of its lines together
    // at most 3 plus the line count; a higher number traps.
    if (t.lineCount() > qsizetype(size) + 1 || cells > qsizetype(size) + t.lineCount())
        __builtin_trap();
    return 0;
}
