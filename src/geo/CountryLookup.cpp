#include "geo/CountryLookup.h"

#include "geo/CountryTable.h"
#include "geo/MaxMindCountryDb.h"

CountryLookup::CountryLookup(const QString &tablePath, const QString &mmdbPath)
    : m_tablePath(tablePath), m_mmdbPath(mmdbPath)
{
}

CountryLookup::~CountryLookup() = default;

void CountryLookup::setSources(const QString &tablePath, const QString &mmdbPath)
{
    if (tablePath == m_tablePath && mmdbPath == m_mmdbPath)
        return;
    m_tablePath = tablePath;
    m_mmdbPath = mmdbPath;
    m_tried = false;
    m_source.reset();
    m_problem = {};
}

void CountryLookup::ensureOpen()
{
    if (m_tried)
        return;
    m_tried = true;
    if (!m_mmdbPath.isEmpty()) {
        m_source = MaxMindCountryDb::open(m_mmdbPath, m_problem);
        return;
    }
    if (m_tablePath.isEmpty())
        return;
    m_source = CountryTable::open(m_tablePath, m_problem);
    if (m_problem.kind == GeoProblem::Kind::Missing)
        m_problem = {};
}

CountryCode CountryLookup::country(const IpAddress &address)
{
    ensureOpen();
    return m_source ? m_source->country(address) : CountryCode();
}

CountryCode CountryLookup::countryOfHost(QStringView cell)
{
    const IpAddress address = IpAddress::fromHostPort(cell);
    return address.isNull() ? CountryCode() : country(address);
}

GeoProblem CountryLookup::takeProblem()
{
    ensureOpen();
    if (m_problem.isNone() && m_source)
        return m_source->takeLookupProblem();
    return std::exchange(m_problem, GeoProblem{});
}

bool CountryLookup::isAvailable()
{
    ensureOpen();
    return m_source != nullptr;
}
