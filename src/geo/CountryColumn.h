#pragma once

#include "geo/CountryCode.h"

#include <QList>
#include <QStringList>

#include <optional>

class CountryLookup;

// The countries of a shown proxy list, one a data row. Rows are numbered as
// in the grid: data row 1 is the first proxy.
class CountryColumn {
public:
    CountryColumn() = default;
    // The country of every proxy text ("host:port"); proxies[0] is row 1.
    static CountryColumn of(const QStringList &proxies, CountryLookup &lookup);

    int rowCount() const { return int(m_codes.size()); }
    // Empty for a row without a country and for a row outside the list.
    CountryCode code(int row) const;

    struct Count {
        CountryCode code;  // empty: the rows without a country
        int rows = 0;
    };
    // The countries present with their numbers of rows, most rows first,
    // then by code; the rows without a country come last.
    QList<Count> counts() const;

private:
    QList<CountryCode> m_codes;
};

// Which rows of the list are in view: all, those of one country, or those
// without a country. Commands that work on "the list" (exports, checks) take
// the rows it keeps.
class CountryFilter {
public:
    // Every row.
    CountryFilter() = default;
    // The rows whose country is only; an empty code keeps the rows without
    // a country.
    explicit CountryFilter(CountryCode only) : m_only(only) {}

    bool isAll() const { return !m_only.has_value(); }
    std::optional<CountryCode> only() const { return m_only; }
    bool keeps(CountryCode rowCountry) const { return !m_only || rowCountry == *m_only; }

private:
    std::optional<CountryCode> m_only;
};
