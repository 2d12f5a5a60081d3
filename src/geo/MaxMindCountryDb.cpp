#include "geo/MaxMindCountryDb.h"

#include <QFile>
#include <QFileInfo>

#include <maxminddb.h>

#include <cstring>

#ifdef _WIN32
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

std::unique_ptr<MaxMindCountryDb> MaxMindCountryDb::open(const QString &path, GeoProblem &problem)
{
    problem = {};
    if (!QFileInfo::exists(path)) {
        problem = GeoProblem{GeoProblem::Kind::Missing, path, QString()};
        return nullptr;
    }
    std::unique_ptr<MaxMindCountryDb> db(new MaxMindCountryDb);
    db->m_path = path;
    auto mmdb = std::make_unique<MMDB_s>();
    const int status = MMDB_open(QFile::encodeName(path).constData(), MMDB_MODE_MMAP, mmdb.get());
    if (status != MMDB_SUCCESS) {
        const GeoProblem::Kind kind =
            status == MMDB_FILE_OPEN_ERROR ? GeoProblem::Kind::Unreadable : GeoProblem::Kind::Garbled;
        problem = GeoProblem{kind, path, QString::fromLocal8Bit(MMDB_strerror(status))};
        return nullptr;
    }
    db->m_db = std::move(mmdb);
    return db;
}

MaxMindCountryDb::~MaxMindCountryDb()
{
    if (m_db)
        MMDB_close(m_db.get());
}

CountryCode MaxMindCountryDb::country(const IpAddress &address) const
{
    sockaddr_storage storage{};
    switch (address.kind) {
    case IpAddress::Kind::V4: {
        auto *in = reinterpret_cast<sockaddr_in *>(&storage);
        in->sin_family = AF_INET;
        in->sin_addr.s_addr = htonl(address.v4);
        break;
    }
    case IpAddress::Kind::V6: {
        auto *in6 = reinterpret_cast<sockaddr_in6 *>(&storage);
        in6->sin6_family = AF_INET6;
        std::memcpy(&in6->sin6_addr, address.v6.data(), 16);
        break;
    }
    case IpAddress::Kind::None:
        return CountryCode();
    }
    int error = MMDB_SUCCESS;
    MMDB_lookup_result_s result =
        MMDB_lookup_sockaddr(m_db.get(), reinterpret_cast<const sockaddr *>(&storage), &error);
    if (error == MMDB_SUCCESS && result.found_entry) {
        MMDB_entry_data_s data{};
        error = MMDB_get_value(&result.entry, &data, "country", "iso_code", nullptr);
        if (error == MMDB_SUCCESS && data.has_data && data.type == MMDB_DATA_TYPE_UTF8_STRING)
            return CountryCode::fromText(QLatin1StringView(data.utf8_string, qsizetype(data.data_size)));
    }
    // An IPv6 address in an IPv4-only database, or a record without the
    // path, simply has no country; anything else is damage.
    const bool damage = error != MMDB_SUCCESS && error != MMDB_IPV6_LOOKUP_IN_IPV4_DATABASE_ERROR
                        && error != MMDB_LOOKUP_PATH_DOES_NOT_MATCH_DATA_ERROR;
    if (damage && !m_problemSeen) {
        m_problemSeen = true;
        m_lookupProblem = GeoProblem{GeoProblem::Kind::Garbled, m_path, QString::fromLocal8Bit(MMDB_strerror(error))};
    }
    return CountryCode();
}

GeoProblem MaxMindCountryDb::takeLookupProblem()
{
    return std::exchange(m_lookupProblem, GeoProblem{});
}
