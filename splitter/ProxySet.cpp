#include "ProxySet.h"

namespace {
uint64_t mix(uint64_t k)
{
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return k;
}
}

bool ProxySet::packIPv4(const std::string &host, uint32_t &address)
{
    uint32_t value = 0, part = 0;
    int dots = 0;
    for (char c : host) {
        if (c == '.') {
            value = (value << 8) | part;
            part = 0;
            ++dots;
        } else if (c >= '0' && c <= '9') {
            part = part * 10 + uint32_t(c - '0');
        } else {
            return false;
        }
    }
    if (dots != 3)
        return false;
    address = (value << 8) | part;
    return true;
}

void ProxySet::grow()
{
    std::vector<uint64_t> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 1024 : old.size() * 2, 0);
    const size_t mask = m_slots.size() - 1;
    for (uint64_t v : old) {
        if (!v)
            continue;
        size_t i = mix(v) & mask;
        while (m_slots[i])
            i = (i + 1) & mask;
        m_slots[i] = v;
    }
}

bool ProxySet::insert(const std::string &host, int port)
{
    uint32_t address;
    if (!packIPv4(host, address))
        return m_names.insert(host + ':' + std::to_string(port)).second;
    const uint64_t v = ((uint64_t(address) << 16) | uint64_t(port)) + 1;
    if ((m_used + 1) * 2 > m_slots.size())
        grow();
    const size_t mask = m_slots.size() - 1;
    size_t i = mix(v) & mask;
    while (m_slots[i]) {
        if (m_slots[i] == v)
            return false;
        i = (i + 1) & mask;
    }
    m_slots[i] = v;
    ++m_used;
    return true;
}
