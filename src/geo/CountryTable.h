#pragma once

#include "geo/CountrySource.h"
#include "geo/CountryTableFormat.h"

#include <QFile>

#include <memory>

// The compact country table (see CountryTableFormat.h), mapped into memory
// and checked whole before the first lookup.
class CountryTable : public CountrySource {
public:
    // Maps and checks the file. Null, with the reason in problem, when the
    // file is missing, unreadable, truncated or damaged.
    static std::unique_ptr<CountryTable> open(const QString &path, GeoProblem &problem);

    CountryCode country(const IpAddress &address) const override;

    std::uint32_t v4RangeCount() const { return m_header.v4Count; }
    std::uint32_t v6RangeCount() const { return m_header.v6Count; }
    // Bytes mapped.
    std::uint64_t size() const { return m_header.fileSize; }

private:
    CountryTable() = default;
    // Empty when the table is sound, else what is wrong with it.
    QString verify() const;
    CountryCode code(std::uint16_t index) const;

    QFile m_file;
    CountryTableFormat::Header m_header{};
    const char *m_codes = nullptr;
    const std::uint32_t *m_v4Buckets = nullptr;
    const std::uint32_t *m_v4Starts = nullptr;
    const std::uint16_t *m_v4Codes = nullptr;
    const std::uint32_t *m_v6Buckets = nullptr;
    const CountryTableFormat::V6Start *m_v6Starts = nullptr;
    const std::uint16_t *m_v6Codes = nullptr;
};
