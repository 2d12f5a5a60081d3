#pragma once

#include "geo/CountryCode.h"
#include "geo/IpAddress.h"

#include <QString>

// Why a country database could not be used.
struct GeoProblem {
    enum class Kind {
        None,
        Missing,     // no file at the path
        Unreadable,  // the file exists but cannot be opened or mapped
        Truncated,   // shorter than its own header says
        Garbled,     // not a database of the expected kind, or damaged
    };

    Kind kind = Kind::None;
    QString path;
    // A short technical reason, for the message after the fixed text.
    QString detail;

    bool isNone() const { return kind == Kind::None; }
};

// Something that knows the country of an address.
class CountrySource {
public:
    virtual ~CountrySource() = default;
    // Empty when the address has no country in the database.
    virtual CountryCode country(const IpAddress &address) const = 0;
    // Damage that a lookup met, reported once; none afterwards.
    virtual GeoProblem takeLookupProblem() { return {}; }
};
