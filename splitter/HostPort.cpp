#include "HostPort.h"

#include "common/Numbers.h"

#include <optional>

namespace hostport {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAlnum(char c) { return isDigit(c) || isAlpha(c); }
bool isHostChar(char c) { return isAlnum(c) || c == '.' || c == '-'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Dotted quad, each part 0..255 written with 1 to 3 digits.
bool parseIPv4(std::string_view s, std::string &out)
{
    int parts = 0;
    size_t i = 0;
    char norm[16];
    size_t n = 0;
    while (parts < 4) {
        size_t start = i;
        int value = 0;
        while (i < s.size() && isDigit(s[i]) && i - start < 3)
            value = value * 10 + (s[i++] - '0');
        if (i == start || value > 255 || (parts == 0 && value == 0))
            return false;
        if (value >= 100)
            norm[n++] = char('0' + value / 100);
        if (value >= 10)
            norm[n++] = char('0' + value / 10 % 10);
        norm[n++] = char('0' + value % 10);
        ++parts;
        if (parts < 4) {
            if (i >= s.size() || s[i] != '.')
                return false;
            norm[n++] = '.';
            ++i;
        }
    }
    if (i != s.size())
        return false;
    out.assign(norm, n);
    return true;
}

// Labels of letters, digits and hyphens, at least two, the last one letters
// only (a top-level domain).
bool parseHostName(std::string_view s, std::string &out)
{
    if (s.empty() || s.size() > 253)
        return false;
    size_t labels = 0;
    size_t start = 0;
    while (true) {
        size_t dot = s.find('.', start);
        std::string_view label = s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        ++labels;
        if (dot == std::string_view::npos) {
            if (label.size() < 2)
                return false;
            for (char c : label)
                if (!isAlpha(c))
                    return false;
            break;
        }
        start = dot + 1;
    }
    if (labels < 2)
        return false;
    out.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        out[i] = lower(s[i]);
    return true;
}

bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hexValue(char c) { return isDigit(c) ? c - '0' : (lower(c) - 'a' + 10); }

// A dotted quad as its four bytes.
bool quadBytes(std::string_view s, unsigned char bytes[4])
{
    size_t i = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (i >= s.size() || s[i] != '.')
                return false;
            ++i;
        }
        const size_t start = i;
        int value = 0;
        while (i < s.size() && isDigit(s[i]) && i - start < 3)
            value = value * 10 + (s[i++] - '0');
        if (i == start || value > 255)
            return false;
        bytes[part] = static_cast<unsigned char>(value);
    }
    return i == s.size();
}

// An IPv6 address in any of its text forms, written one way: in brackets,
// lower case, no leading zeros, the longest run of two or more zero groups
// (the first of equals) as "::". An IPv4-mapped address (::ffff:a.b.c.d) is
// the IPv4 address it carries. No zone, not the unspecified address.
bool parseIPv6(std::string_view s, std::string &out)
{
    if (s.size() < 2 || s.size() > 45)
        return false;
    unsigned groups[8] = {};
    int n = 0, gap = -1;
    size_t i = 0;
    if (s[0] == ':') {
        if (s[1] != ':')
            return false;
        gap = 0;
        i = 2;
    }
    while (i < s.size()) {
        size_t j = i;
        unsigned value = 0;
        while (j < s.size() && isHex(s[j]) && j - i < 4)
            value = value * 16 + unsigned(hexValue(s[j++]));
        if (j < s.size() && s[j] == '.') {
            // The last 32 bits as a dotted quad.
            unsigned char quad[4];
            if (n > 6 || !quadBytes(s.substr(i), quad))
                return false;
            groups[n++] = unsigned(quad[0]) << 8 | quad[1];
            groups[n++] = unsigned(quad[2]) << 8 | quad[3];
            i = s.size();
            break;
        }
        if (j == i || n == 8)
            return false;
        groups[n++] = value;
        i = j;
        if (i == s.size())
            break;
        if (s[i] != ':' || ++i == s.size())
            return false;
        if (s[i] == ':') {
            if (gap >= 0)
                return false;
            gap = n;
            ++i;
        }
    }
    if (gap < 0 ? n != 8 : n > 7)
        return false;
    if (gap >= 0) {
        const int tail = n - gap;
        for (int k = 0; k < tail; ++k)
            groups[7 - k] = groups[n - 1 - k];
        for (int k = gap; k < 8 - tail; ++k)
            groups[k] = 0;
    }
    bool zero = true;
    for (unsigned g : groups)
        zero = zero && g == 0;
    if (zero)
        return false;
    if (groups[0] == 0 && groups[1] == 0 && groups[2] == 0 && groups[3] == 0 && groups[4] == 0 && groups[5] == 0xffff) {
        const std::string quad = std::to_string(groups[6] >> 8) + '.' + std::to_string(groups[6] & 0xff) + '.'
            + std::to_string(groups[7] >> 8) + '.' + std::to_string(groups[7] & 0xff);
        return parseIPv4(quad, out);
    }
    int runStart = -1, runLength = 0;
    for (int k = 0; k < 8;) {
        if (groups[k] != 0) {
            ++k;
            continue;
        }
        int e = k;
        while (e < 8 && groups[e] == 0)
            ++e;
        if (e - k >= 2 && e - k > runLength) {
            runStart = k;
            runLength = e - k;
        }
        k = e;
    }
    static constexpr char digits[] = "0123456789abcdef";
    out.assign(1, '[');
    for (int k = 0; k < 8; ++k) {
        if (k == runStart) {
            out += "::";
            k += runLength - 1;
            continue;
        }
        if (k > 0 && k != runStart + runLength)
            out += ':';
        const unsigned g = groups[k];
        bool lead = true;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned d = (g >> shift) & 0xf;
            if (lead && d == 0 && shift > 0)
                continue;
            lead = false;
            out += digits[d];
        }
    }
    out += ']';
    return true;
}

// "[v6]" or a bare IPv6 address.
bool parseIPv6Host(std::string_view s, std::string &out)
{
    if (s.size() >= 2 && s.front() == '[' && s.back() == ']')
        s = s.substr(1, s.size() - 2);
    return parseIPv6(s, out);
}

bool parseHost(std::string_view s, std::string &out)
{
    if (s.empty())
        return false;
    if (isDigit(s.back()))
        return parseIPv4(s, out);
    return parseHostName(s, out);
}

Scheme schemeOf(std::string_view name)
{
    std::string n;
    for (char c : name)
        n += lower(c);
    if (n == "http" || n == "https")
        return Scheme::Http;
    if (n == "socks4" || n == "socks4a")
        return Scheme::Socks4;
    if (n == "socks5" || n == "socks5h" || n == "socks")
        return Scheme::Socks5;
    return Scheme::None;
}

// Port digits starting at pos: returns the port and sets end, 0 if none.
int portAt(std::string_view text, size_t pos, size_t &end)
{
    size_t i = pos;
    while (i < text.size() && text[i] == '0' && i - pos < 5)
        ++i;
    const size_t start = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    const std::optional<quint16> port = Numbers::port(text.substr(start, i - start));
    if (!port)
        return 0;
    end = i;
    return *port;
}

}

std::string_view trim(std::string_view text)
{
    auto blank = [](unsigned char c) { return c <= ' '; };
    size_t b = 0, e = text.size();
    while (b < e && blank(text[b]))
        ++b;
    while (e > b && blank(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

std::string key(const std::string &host, int port)
{
    std::string k;
    k.reserve(host.size() + 6);
    k += host;
    k += ':';
    k += std::to_string(port);
    return k;
}

// The host that ends at start (before the colon and the blanks in front of
// it): sets start to its first character.
static bool hostBefore(std::string_view text, size_t &start, std::string &host)
{
    const size_t end = start;
    while (start > 0 && isHostChar(text[start - 1]))
        --start;
    std::string_view cand = text.substr(start, end - start);
    // Drop leading dots or hyphens that only border the host.
    while (!cand.empty() && (cand.front() == '.' || cand.front() == '-')) {
        cand.remove_prefix(1);
        ++start;
    }
    if (parseHost(cand, host))
        return true;
    // "text.1.2.3.4": the address may be the last four labels.
    size_t dots = 0, i = cand.size();
    while (i > 0 && dots < 4) {
        if (cand[i - 1] == '.' && ++dots == 4)
            break;
        --i;
    }
    if (dots != 4 || !parseIPv4(cand.substr(i), host))
        return false;
    start += i;
    return true;
}

namespace {

// Blanks a page may put around the colon of "host : port": spaces, tabs,
// no-break spaces (U+00A0) and ideographic spaces (U+3000), at most a few.
constexpr int maxBlanks = 8;

unsigned char byteAt(std::string_view text, size_t i) { return static_cast<unsigned char>(text[i]); }

// The length of the blank that ends right before end, 0 if none.
size_t blankEndingAt(std::string_view text, size_t end)
{
    if (end == 0)
        return 0;
    switch (byteAt(text, end - 1)) {
    case ' ':
    case '\t': return 1;
    case 0xA0: return end >= 2 && byteAt(text, end - 2) == 0xC2 ? 2 : 0;
    case 0x80: return end >= 3 && byteAt(text, end - 2) == 0x80 && byteAt(text, end - 3) == 0xE3 ? 3 : 0;
    default: return 0;
    }
}

// The length of the blank that starts at pos, 0 if none.
size_t blankAt(std::string_view text, size_t pos)
{
    if (pos >= text.size())
        return 0;
    switch (byteAt(text, pos)) {
    case ' ':
    case '\t': return 1;
    case 0xC2: return pos + 1 < text.size() && byteAt(text, pos + 1) == 0xA0 ? 2 : 0;
    case 0xE3: return pos + 2 < text.size() && byteAt(text, pos + 1) == 0x80 && byteAt(text, pos + 2) == 0x80 ? 3 : 0;
    default: return 0;
    }
}

// The full-width colon (U+FF1A, EF BC 9A) at or after pos.
size_t wideColonFrom(std::string_view text, size_t pos)
{
    for (pos = text.find('\xEF', pos); pos != std::string_view::npos; pos = text.find('\xEF', pos + 1))
        if (pos + 2 < text.size() && byteAt(text, pos + 1) == 0xBC && byteAt(text, pos + 2) == 0x9A)
            return pos;
    return std::string_view::npos;
}

bool endsUnit(char c) { return c == '\t' || c == '\r' || c == '\n'; }

// True when only blanks stand between begin and the start of the text (of a
// cell, a line) or a TAB or line break before it, and between end and the
// end of the text or a TAB or line break after it.
bool standsAlone(std::string_view text, size_t begin, size_t end)
{
    for (size_t b; (b = blankEndingAt(text, begin)) != 0 && !endsUnit(text[begin - 1]);)
        begin -= b;
    for (size_t b; (b = blankAt(text, end)) != 0 && !endsUnit(text[end]);)
        end += b;
    return (begin == 0 || endsUnit(text[begin - 1])) && (end == text.size() || endsUnit(text[end]));
}

}

void findAll(std::string_view text, std::vector<Match> &out)
{
    size_t from = 0;
    // The next full-width colon, looked for again only once passed.
    size_t wide = wideColonFrom(text, 0);
    while (true) {
        size_t colon = text.find(':', from);
        if (wide != std::string_view::npos && wide < from)
            wide = wideColonFrom(text, from);
        size_t colonEnd = colon + 1;
        if (wide < colon) {
            colon = wide;
            colonEnd = wide + 3;
        }
        if (colon == std::string_view::npos)
            return;
        from = colonEnd;
        // "host:port", also with blanks on either side of the colon.
        size_t hostEnd = colon;
        for (int n = 0; n < maxBlanks; ++n) {
            const size_t b = blankEndingAt(text, hostEnd);
            if (!b)
                break;
            hostEnd -= b;
        }
        size_t portBegin = colonEnd;
        for (int n = 0; n < maxBlanks; ++n) {
            const size_t b = blankAt(text, portBegin);
            if (!b)
                break;
            portBegin += b;
        }
        if (hostEnd == 0 || portBegin >= text.size() || !isDigit(text[portBegin])
            || !(isHostChar(text[hostEnd - 1]) || text[hostEnd - 1] == ']'))
            continue;
        size_t portEnd = 0;
        const int port = portAt(text, portBegin, portEnd);
        if (!port)
            continue;
        // What follows the port must not continue a word, a number or a path.
        if (portEnd < text.size()) {
            const char n = text[portEnd];
            const char n2 = portEnd + 1 < text.size() ? text[portEnd + 1] : ' ';
            if (isAlnum(n) || n == '_' || (n == '.' && isDigit(n2)) || (n == '/' && (isAlnum(n2) || n2 == '/')))
                continue;
        }
        Match m;
        size_t start = hostEnd;
        if (text[hostEnd - 1] == ']') {
            // "[v6]:port"; the bracket is looked for only as far back as the
            // longest address reaches.
            const size_t from = hostEnd > 47 ? hostEnd - 47 : 0;
            const size_t open = text.substr(from, hostEnd - from).rfind('[');
            if (open == std::string_view::npos
                || !parseIPv6(text.substr(from + open + 1, hostEnd - from - open - 2), m.host))
                continue;
            start = from + open;
        } else if (!hostBefore(text, start, m.host)) {
            continue;
        }
        if (start > 0 && (text[start - 1] == '@' || text[start - 1] == '_'))
            continue;
        m.begin = start;
        if (start >= 3 && text.substr(start - 3, 3) == "://") {
            size_t s = start - 3;
            while (s > 0 && isAlnum(text[s - 1]))
                --s;
            m.scheme = schemeOf(text.substr(s, start - 3 - s));
            if (m.scheme == Scheme::None)
                continue;
            m.begin = s;
        }
        // With blanks around the colon the pair is read less readily: not
        // before a further colon (a time, "10.0.0.5 : 12:30"), and a host
        // name only when the pair stands alone in its cell or line, never in
        // prose ("from example.com: 25 today").
        if (hostEnd != colon || portBegin != colonEnd) {
            if (portEnd < text.size() && text[portEnd] == ':')
                continue;
            const bool address = m.host.front() == '[' || isDigit(m.host.back());
            if (!address && !standsAlone(text, m.begin, portEnd))
                continue;
        }
        m.port = port;
        m.end = portEnd;
        out.push_back(std::move(m));
        from = portEnd;
    }
}

std::string wholeHost(std::string_view text)
{
    std::string out;
    text = trim(text);
    if (parseHost(text, out))
        return out;
    out.clear();
    if (text.find(':') != std::string_view::npos && !parseIPv6Host(text, out))
        out.clear();
    return out;
}

int wholePort(std::string_view text)
{
    text = trim(text);
    size_t end = 0;
    const int port = portAt(text, 0, end);
    return (port && end == text.size()) ? port : 0;
}

size_t ipv4At(std::string_view text, size_t pos, std::string &normalised)
{
    if (pos > 0 && (isHostChar(text[pos - 1]) || text[pos - 1] == '@'))
        return 0;
    size_t end = pos;
    while (end < text.size() && (isDigit(text[end]) || text[end] == '.'))
        ++end;
    while (end > pos && text[end - 1] == '.')
        --end;
    if (end < text.size() && (isAlpha(text[end]) || text[end] == '-' || text[end] == '_'))
        return 0;
    if (!parseIPv4(text.substr(pos, end - pos), normalised))
        return 0;
    return end - pos;
}

size_t ipv6At(std::string_view text, size_t pos, std::string &normalised)
{
    if (pos > 0) {
        const char p = text[pos - 1];
        if (isHostChar(p) || p == ':' || p == '@' || p == '_' || p == '[' || p == '%')
            return 0;
    }
    size_t end = pos;
    if (text[pos] == '[') {
        end = text.substr(pos, 47).find(']');
        if (end == std::string_view::npos)
            return 0;
        end += pos + 1;
    } else {
        while (end < text.size() && end - pos <= 45 && (isHex(text[end]) || text[end] == ':' || text[end] == '.'))
            ++end;
        while (end > pos && text[end - 1] == '.')
            --end;
    }
    if (end < text.size() && (isAlnum(text[end]) || text[end] == '-' || text[end] == '_' || text[end] == '%'
                              || text[end] == ':' || text[end] == '.'))
        return 0;
    if (!parseIPv6Host(text.substr(pos, end - pos), normalised))
        return 0;
    return end - pos;
}

}
