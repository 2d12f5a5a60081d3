#pragma once

#include "geo/CountrySource.h"

#include <memory>

struct MMDB_s;

// A country database in MaxMind's format (.mmdb), read through
// libmaxminddb: the country is the record's country.iso_code.
class MaxMindCountryDb : public CountrySource {
public:
    // Null, with the reason in problem, when the file is missing or is not a
    // database libmaxminddb can read.
    static std::unique_ptr<MaxMindCountryDb> open(const QString &path, GeoProblem &problem);
    ~MaxMindCountryDb() override;

    CountryCode country(const IpAddress &address) const override;
    GeoProblem takeLookupProblem() override;

private:
    MaxMindCountryDb() = default;

    QString m_path;
    std::unique_ptr<MMDB_s> m_db;
    mutable GeoProblem m_lookupProblem;
    mutable bool m_problemSeen = false;
};
