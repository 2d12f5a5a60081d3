#pragma once

#include <QString>

#include <optional>

// A proxy text "host:port" taken apart, cut at the last colon. A bracketed
// IPv6 host loses its brackets; a host with blanks, control characters, a
// slash or an at sign (a URL), an IPv6 address without brackets, a missing
// host and a port outside 1 to 65535 are not addresses.
struct ProxyAddress {
    QString host;
    int port = 0;

    static std::optional<ProxyAddress> parse(const QString &proxy);
    // Why parse() gives nothing for the text, for the user; empty when it
    // is an address.
    static QString problem(const QString &proxy);

    // The host as a URL writes it: an IPv6 address in brackets.
    QString urlHost() const;
};
