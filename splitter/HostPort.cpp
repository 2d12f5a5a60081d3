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

void findAll(std::string_view text, std::vector<Match> &out)
{
    size_t from = 0;
    while (true) {
        size_t colon = text.find(':', from);
        if (colon == std::string_view::npos)
            return;
        from = colon + 1;
        if (colon == 0 || colon + 1 >= text.size() || !isDigit(text[colon + 1]) || !isHostChar(text[colon - 1]))
            continue;
        size_t portEnd = 0;
        const int port = portAt(text, colon + 1, portEnd);
        if (!port)
            continue;
        // What follows the port must not continue a word, a number or a path.
        if (portEnd < text.size()) {
            const char n = text[portEnd];
            const char n2 = portEnd + 1 < text.size() ? text[portEnd + 1] : ' ';
            if (isAlnum(n) || n == '_' || (n == '.' && isDigit(n2)) || (n == '/' && (isAlnum(n2) || n2 == '/')))
                continue;
        }
        size_t start = colon;
        while (start > 0 && isHostChar(text[start - 1]))
            --start;
        std::string_view cand = text.substr(start, colon - start);
        // Drop leading dots or hyphens that only border the host.
        while (!cand.empty() && (cand.front() == '.' || cand.front() == '-')) {
            cand.remove_prefix(1);
            ++start;
        }
        Match m;
        if (!parseHost(cand, m.host)) {
            // "text.1.2.3.4": the address may be the last four labels.
            size_t dots = 0, i = cand.size();
            while (i > 0 && dots < 4) {
                if (cand[i - 1] == '.' && ++dots == 4)
                    break;
                --i;
            }
            if (dots != 4)
                continue;
            std::string_view tail = cand.substr(i);
            if (!parseIPv4(tail, m.host))
                continue;
            start += i;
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
        m.port = port;
        m.end = portEnd;
        out.push_back(std::move(m));
        from = portEnd;
    }
}

std::string wholeHost(std::string_view text)
{
    std::string out;
    if (!parseHost(trim(text), out))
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

}
