#pragma once

#include <string>
#include <string_view>
#include <vector>

// Finding proxy addresses ("host:port", "[IPv6]:port", IPv4 and IPv6
// addresses, host names, ports) in UTF-8 text. An IPv6 host is written in
// brackets, so that host, ":" and port make the proxy's text.
namespace hostport {

enum class Scheme { None, Http, Socks4, Socks5 };

struct Match {
    size_t begin = 0;   // of the whole match, scheme included
    size_t end = 0;
    std::string host;   // normalised: lower case, no leading zeros, IPv6 in brackets
    int port = 0;
    Scheme scheme = Scheme::None;
};

// Every "host:port" or "scheme://host:port" in the text, in order.
void findAll(std::string_view text, std::vector<Match> &out);

// The normalised host when the whole (trimmed) text is an IPv4 address, an
// IPv6 address (bare or in brackets) or a host name, else an empty string.
std::string wholeHost(std::string_view text);
// The port when the whole (trimmed) text is a number from 1 to 65535, else 0.
int wholePort(std::string_view text);

// An IPv4 address starting exactly at pos, bounded on both sides by
// characters that cannot continue it. Returns its length, 0 if none.
size_t ipv4At(std::string_view text, size_t pos, std::string &normalised);
// The same for an IPv6 address, bare or in brackets, without a port;
// normalised as a host of a proxy is written: "[2001:db8::1]".
size_t ipv6At(std::string_view text, size_t pos, std::string &normalised);

// "host:port"
std::string key(const std::string &host, int port);

std::string_view trim(std::string_view text);

}
