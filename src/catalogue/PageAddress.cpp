#include "catalogue/PageAddress.h"

#include "common/CommaText.h"

PageAddress PageAddress::parse(const QString &value)
{
    PageAddress address;
    const qsizetype bracket = value.indexOf(u'[');
    if (bracket < 0) {
        address.base = value;
        return address;
    }
    address.base = value.left(bracket);
    // Everything after "[" less its last character, the closing bracket.
    QStringView list = QStringView(value).sliced(bracket + 1);
    if (!list.isEmpty())
        list.chop(1);
    address.parts = splitCommaText(list);
    return address;
}

QStringList PageAddress::urls() const
{
    if (parts.isEmpty())
        return {base};
    QStringList out;
    out.reserve(parts.size());
    for (const QString &p : parts)
        out.append(base + p);
    return out;
}

QString PageAddress::firstUrl() const
{
    return parts.isEmpty() ? base : base + parts.first();
}
