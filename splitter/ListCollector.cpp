#include "ListCollector.h"

#include <algorithm>
#include <cctype>

using words::Anonymity;

namespace {

Anonymity fromScheme(hostport::Scheme s)
{
    switch (s) {
    case hostport::Scheme::Socks4: return Anonymity::Socks4;
    case hostport::Scheme::Socks5: return Anonymity::Socks5;
    default: return Anonymity::Unknown;
    }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}

Anonymity ListCollector::ColumnWords::of(const std::string &cell)
{
    // A column holds a few words over and over.
    if (cell.size() > 64)
        return words::fromColumnCell(cell);
    for (const Entry &e : entries)
        if (e.used && e.cell == cell)
            return e.anonymity;
    Entry &e = entries[next];
    next = (next + 1) % entries.size();
    e = {true, cell, words::fromColumnCell(cell)};
    return e.anonymity;
}

void ListCollector::add(const std::string &host, int port, Anonymity anonymity)
{
    if (host.empty() || port < 1 || port > 65535)
        return;
    if (!m_seen.insert(host, port))
        return;
    m_proxies.push_back({host, port, anonymity});
}

Anonymity ListCollector::otherCells(std::span<const std::string> cells, const Columns &columns, int skip1, int skip2)
{
    Anonymity socks = Anonymity::Unknown;
    Anonymity anon = Anonymity::Unknown;
    if (columns.type >= 0 && size_t(columns.type) < cells.size()) {
        const Anonymity t = m_columnWords.of(cells[columns.type]);
        if (words::isSocks(t))
            socks = t;
    }
    if (columns.anonymity >= 0 && size_t(columns.anonymity) < cells.size())
        anon = m_columnWords.of(cells[columns.anonymity]);
    if (socks != Anonymity::Unknown)
        return socks;
    if (anon != Anonymity::Unknown || columns.anonymity >= 0)
        return anon;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (int(i) == skip1 || int(i) == skip2 || cells[i].empty())
            continue;
        const Anonymity a = words::findInText(cells[i]);
        if (a != Anonymity::Unknown)
            return a;
    }
    return Anonymity::Unknown;
}

// The cell at i, or an empty one.
static std::string_view cellAt(std::span<const std::string> cells, int i)
{
    return (i >= 0 && size_t(i) < cells.size()) ? std::string_view(cells[size_t(i)]) : std::string_view();
}

void ListCollector::row(std::span<const std::string> cells, std::span<const unsigned char> scripted, Columns &columns)
{
    if (cells.empty())
        return;
    bool found = false;
    if (columns.known())
        found = rowByColumns(cells, columns);
    // An address under the address heading whose port cell shows nothing
    // (a script writes it, or it is empty) has no port: no other cell is
    // taken for it.
    if (!found && columns.port >= 0 && hostport::trim(cellAt(cells, columns.port)).empty()) {
        const int hostCol = columns.hostPort >= 0 ? columns.hostPort : columns.host;
        if (hostCol >= 0 && !hostport::wholeHost(cellAt(cells, hostCol)).empty())
            return;
    }
    if (!found)
        found = rowByCells(cells, scripted, columns);
    if (found)
        return;
    // A heading row names the columns of the rows below it.
    Columns learnt;
    int named = 0;
    for (size_t i = 0; i < cells.size() && i < 64; ++i) {
        int *slot = nullptr;
        switch (words::heading(cells[i])) {
        case words::Heading::Host: slot = &learnt.host; break;
        case words::Heading::HostPort: slot = &learnt.hostPort; break;
        case words::Heading::Port: slot = &learnt.port; break;
        case words::Heading::Anonymity: slot = &learnt.anonymity; break;
        case words::Heading::Type: slot = &learnt.type; break;
        case words::Heading::Country: ++named; break;
        case words::Heading::None: break;
        }
        if (slot && *slot < 0) {
            *slot = int(i);
            ++named;
        }
    }
    if (named >= 2 && (learnt.known() || learnt.port >= 0)) {
        columns = learnt;
        return;
    }
    m_joined.clear();
    for (const std::string &c : cells) {
        if (!m_joined.empty())
            m_joined += ' ';
        m_joined += c;
    }
    m_remailers.unit(m_joined, true);
}

// Full-width letters and digits ("８０８０") read as their ASCII forms.
static std::string_view asciiForm(std::string_view cell, std::string &scratch)
{
    for (char c : cell)
        if (static_cast<unsigned char>(c) >= 0x80) {
            scratch = words::fold(cell, 1024);
            return scratch;
        }
    return cell;
}

bool ListCollector::rowByColumns(std::span<const std::string> cells, const Columns &columns)
{
    auto cell = [&](int i) { return cellAt(cells, i); };
    const int hostCol = columns.hostPort >= 0 ? columns.hostPort : columns.host;
    std::string hostScratch, portScratch;
    const std::string_view hostCell = asciiForm(cell(hostCol), hostScratch);
    m_matches.clear();
    hostport::findAll(hostCell, m_matches);
    if (!m_matches.empty()) {
        const Anonymity a = otherCells(cells, columns, hostCol, columns.port);
        for (const hostport::Match &m : m_matches)
            add(m.host, m.port, words::isSocks(a) || m.scheme == hostport::Scheme::None ? a : fromScheme(m.scheme));
        return true;
    }
    const std::string host = hostport::wholeHost(hostCell);
    const int port = hostport::wholePort(asciiForm(cell(columns.port), portScratch));
    if (host.empty() || !port)
        return false;
    add(host, port, otherCells(cells, columns, hostCol, columns.port));
    return true;
}

bool ListCollector::rowByCells(std::span<const std::string> cells, std::span<const unsigned char> scripted,
                               const Columns &columns)
{
    m_joined.clear();
    for (const std::string &c : cells) {
        if (!m_joined.empty())
            m_joined += '\t';
        m_joined += c;
    }
    Anonymity columnAnonymity = Anonymity::Unknown;
    if (columns.anonymity >= 0 || columns.type >= 0)
        columnAnonymity = otherCells(cells, columns, -1, -1);
    if (textMatches(m_joined, columnAnonymity))
        return true;
    // An address cell followed by a port cell.
    bool found = false;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].empty() || cells[i].size() > 1024)
            continue;
        std::string scratch;
        const std::string host = hostport::wholeHost(asciiForm(cells[i], scratch));
        if (host.empty())
            continue;
        for (size_t j = i + 1; j < cells.size(); ++j) {
            // A cell whose port only a script writes ends the search.
            if (j < scripted.size() && scripted[j] && hostport::trim(cells[j]).empty())
                break;
            const int port = hostport::wholePort(asciiForm(cells[j], scratch));
            if (!port)
                continue;
            const Anonymity a = columnAnonymity != Anonymity::Unknown ? columnAnonymity
                                                                     : otherCells(cells, columns, int(i), int(j));
            add(host, port, a);
            found = true;
            i = j;
            break;
        }
    }
    return found;
}

bool ListCollector::textMatches(std::string_view text, Anonymity columnAnonymity)
{
    m_matches.clear();
    hostport::findAll(text, m_matches);
    if (m_matches.empty())
        return false;
    const std::vector<hostport::Match> &matches = m_matches;
    for (size_t k = 0; k < matches.size(); ++k) {
        const hostport::Match &m = matches[k];
        Anonymity a = fromScheme(m.scheme);
        if (a == Anonymity::Unknown)
            a = columnAnonymity;
        if (a == Anonymity::Unknown) {
            if (matches.size() == 1) {
                std::string rest(text.substr(0, m.begin));
                rest += ' ';
                rest.append(text.substr(m.end));
                a = words::findInText(rest);
            } else {
                const size_t end = k + 1 < matches.size() ? matches[k + 1].begin : text.size();
                a = words::findInText(text.substr(m.end, end - m.end));
            }
        }
        add(m.host, m.port, a);
    }
    return true;
}

// The port written after an address that ends at p: after blanks, commas,
// quotes or bars, or under a "port" key shortly after it; 0 if none.
static int portAfter(std::string_view text, size_t p)
{
    size_t q = p;
    while (q < text.size() && std::string_view(" \t\"',;|").find(text[q]) != std::string_view::npos)
        ++q;
    size_t e = q;
    while (e < text.size() && isDigit(text[e]))
        ++e;
    int port = 0;
    if (q > p && e > q && (e == text.size() || !(std::isalnum(static_cast<unsigned char>(text[e])) || text[e] == '.')))
        port = hostport::wholePort(text.substr(q, e - q));
    if (!port) {
        // A "port" key shortly after the address, before the next one.
        const std::string window = words::fold(text.substr(p, 80), 80);
        const size_t k = window.find("port");
        if (k != std::string::npos) {
            size_t v = k + 4;
            while (v < window.size() && std::string_view(" \"':=").find(window[v]) != std::string_view::npos)
                ++v;
            size_t w = v;
            while (w < window.size() && isDigit(window[w]))
                ++w;
            const std::string before = window.substr(0, k);
            if (w > v && before.find_first_of("0123456789") == std::string::npos)
                port = hostport::wholePort(window.substr(v, w - v));
        }
    }
    return port;
}

// "1.2.3.4 8080", "1.2.3.4, 8080", "2001:db8::1 8080" and "ip": "1.2.3.4",
// "port": 8080. A bare IPv6 address takes only a port written apart from it.
bool ListCollector::textPairs(std::string_view text)
{
    bool found = false;
    std::string host;
    const bool colons = text.find(':') != std::string_view::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        size_t len = isDigit(c) ? hostport::ipv4At(text, i, host) : 0;
        if (!len && colons && (c == ':' || c == '[' || std::isxdigit(static_cast<unsigned char>(c))))
            len = hostport::ipv6At(text, i, host);
        if (!len) {
            if (!isDigit(c))
                continue;
            while (i + 1 < text.size() && (isDigit(text[i + 1]) || text[i + 1] == '.'))
                ++i;
            continue;
        }
        const size_t p = i + len;
        if (const int port = portAfter(text, p)) {
            const size_t end = std::min(text.size(), p + 120);
            add(host, port, words::findInText(text.substr(p, end - p)));
            found = true;
        }
        i += len - 1;
    }
    return found;
}

void ListCollector::line(std::string_view text)
{
    text = hostport::trim(text);
    if (text.empty())
        return;
    m_remailers.noteText(text);
    std::string scratch;
    const std::string_view ascii = asciiForm(text.substr(0, 4096), scratch);
    if (textMatches(text, Anonymity::Unknown) || textPairs(text)
        || (ascii.data() != text.data() && (textMatches(ascii, Anonymity::Unknown) || textPairs(ascii)))) {
        m_pendingHost.clear();
        return;
    }
    // A host on one line and its port alone on the next (block layouts).
    if (!m_pendingHost.empty()) {
        const int port = hostport::wholePort(text);
        if (port) {
            add(m_pendingHost, port, Anonymity::Unknown);
            m_pendingHost.clear();
            return;
        }
    }
    m_pendingHost = text.size() <= 253 ? hostport::wholeHost(text) : std::string();
    m_remailers.unit(text, false);
}
