#include "geo/CountryColumn.h"

#include "geo/CountryLookup.h"

#include <QHash>

#include <algorithm>

CountryColumn CountryColumn::of(const QStringList &proxies, CountryLookup &lookup)
{
    CountryColumn column;
    column.m_codes.reserve(proxies.size());
    for (const QString &proxy : proxies)
        column.m_codes.append(lookup.countryOfHost(proxy));
    return column;
}

CountryCode CountryColumn::code(int row) const
{
    return row >= 1 && row <= m_codes.size() ? m_codes.at(row - 1) : CountryCode();
}

QList<CountryColumn::Count> CountryColumn::counts() const
{
    QHash<quint16, Count> byCode;
    for (const CountryCode &c : m_codes) {
        Count &n = byCode[quint16(quint8(c.data()[0]) << 8 | quint8(c.data()[1]))];
        n.code = c;
        ++n.rows;
    }
    QList<Count> out(byCode.cbegin(), byCode.cend());
    std::sort(out.begin(), out.end(), [](const Count &a, const Count &b) {
        if (a.code.isEmpty() != b.code.isEmpty())
            return b.code.isEmpty();
        if (a.rows != b.rows)
            return a.rows > b.rows;
        return a.code.toString() < b.code.toString();
    });
    return out;
}
