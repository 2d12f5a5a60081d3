#pragma once

#include <QStringView>

#include <array>
#include <cstdint>

// A numeric IPv4 or IPv6 address. IPv4-mapped IPv6 addresses (::ffff:a.b.c.d)
// are kept as the IPv4 address they carry.
struct IpAddress {
    enum class Kind : std::uint8_t { None, V4, V6 };

    Kind kind = Kind::None;
    std::uint32_t v4 = 0;
    // Network byte order.
    std::array<std::uint8_t, 16> v6{};

    static IpAddress fromV4(std::uint32_t address);
    static IpAddress fromV6(const std::array<std::uint8_t, 16> &bytes);

    // The address a whole text spells: dotted-quad IPv4 ("192.0.2.1") or
    // IPv6 in any of its textual forms. Anything else, host names included,
    // gives Kind::None; nothing is looked up.
    static IpAddress parse(QStringView text);
    // The host of a proxy cell: "host:port", "[ipv6]:port", a bare address.
    static IpAddress fromHostPort(QStringView cell);

    bool isNull() const { return kind == Kind::None; }
    // The upper and lower 64 bits of an IPv6 address.
    std::uint64_t high64() const;
    std::uint64_t low64() const;
};
