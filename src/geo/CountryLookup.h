#pragma once

#include "geo/CountrySource.h"

#include <memory>

// The country of a listed proxy, from the program's own country table or,
// when the user names one, a MaxMind country database instead. The source is
// opened on the first lookup, not before; when it cannot be opened every
// lookup gives an empty code. Lives on one thread.
class CountryLookup {
public:
    explicit CountryLookup(const QString &tablePath = QString(), const QString &mmdbPath = QString());
    ~CountryLookup();

    // Changing either path closes the source; the next lookup opens anew.
    void setSources(const QString &tablePath, const QString &mmdbPath);

    CountryCode country(const IpAddress &address);
    // The host of a proxy cell; host names give an empty code.
    CountryCode countryOfHost(QStringView cell);

    // Why the source could not be used, once: the problem met on opening it
    // or damage found by a lookup. A missing program table is no problem:
    // the program then simply shows no countries.
    GeoProblem takeProblem();

    // True when a source is open and answering.
    bool isAvailable();

private:
    void ensureOpen();

    QString m_tablePath;
    QString m_mmdbPath;
    bool m_tried = false;
    std::unique_ptr<CountrySource> m_source;
    GeoProblem m_problem;
};
