#pragma once

#include "evaluation/JudgeUrl.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The bytes of each proxy protocol's opening exchange, and the reading of
// its answers. Nothing here touches a socket.
namespace ProxyHandshake {

// Where the proxy is asked to connect: the judge, or a name that never
// resolves when there is no judge.
struct Target {
    std::string host;              // name or address literal
    std::optional<uint32_t> ipv4;  // the host's IPv4 address (host byte order) when known
    uint16_t port = 80;
};

std::string socks5Greeting();                  // version 5, one method: no authentication
std::string socks5Connect(const Target &t);    // an address literal as such, a name as a name
std::string socks4Connect(uint32_t ipv4, uint16_t port);
std::string socks4aConnect(const std::string &host, uint16_t port);
std::string httpConnect(const Target &t);
// A GET of the judge page: the absolute form for an HTTP proxy, the origin
// form inside a tunnel or straight to the judge.
std::string judgeGet(const JudgeUrl &judge, std::string_view token, bool absoluteForm);

enum class Answer {
    More,     // not complete yet
    Granted,  // the proxy goes ahead
    Declined, // a well-formed answer saying no
    Foreign,  // not this protocol
};

// Each looks at the bytes received so far; used is set to the length of the
// answer when it is complete.
Answer socks5Method(std::string_view in, size_t &used);
Answer socks5Reply(std::string_view in, size_t &used);
Answer socks4Reply(std::string_view in, size_t &used);

}
