// Comma text and page addresses from any text.
#include "common/CommaText.h"
#include "catalogue/PageAddress.h"
#include "common/TextCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = cp932::decode(QByteArrayView(data, qsizetype(size)));
    const QStringList items = splitCommaText(text);
    // Items never hold more characters than the text.
    qsizetype total = 0;
    for (const QString &i : items)
        total += i.size();
    if (total > text.size())
        __builtin_trap();
    const PageAddress a = PageAddress::parse(text);
    if (a.urls().isEmpty())
        __builtin_trap();
    return 0;
}
