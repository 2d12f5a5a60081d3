#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

// The proxies already taken from a page: IPv4 addresses with their port
// packed into one number in an open-addressing table, host names as text.
class ProxySet {
public:
    // True when host:port was not in the set yet.
    bool insert(const std::string &host, int port);

private:
    static bool packIPv4(const std::string &host, uint32_t &address);
    void grow();

    std::vector<uint64_t> m_slots; // 0 = empty; value = key + 1
    size_t m_used = 0;
    std::unordered_set<std::string> m_names;
};
