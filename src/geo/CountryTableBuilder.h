#pragma once

#include "geo/CountryCode.h"
#include "geo/CountryTableFormat.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Builds the compact country table from range files of lines
// "first,last,CC": IPv4 addresses as decimal integers, IPv6 addresses as
// text; "??" means no country; lines starting with "#" and empty lines are
// skipped. Ranges must come in address order without overlapping.
class CountryTableBuilder {
public:
    // False on the first line that breaks the rules; error() says which
    // and why. The ranges read before it stay.
    bool addV4Ranges(QByteArrayView text);
    bool addV6Ranges(QByteArrayView text);
    QString error() const { return m_error; }

    // The whole table file.
    QByteArray build() const;

private:
    template <typename Start> struct Range {
        Start first;
        Start last;
        CountryCode code;
    };
    template <typename Start, typename ParseAddress>
    bool addRanges(QByteArrayView text, std::vector<Range<Start>> &ranges, ParseAddress parse);

    std::vector<Range<std::uint32_t>> m_v4;
    std::vector<Range<CountryTableFormat::V6Start>> m_v6;
    QString m_error;
};
