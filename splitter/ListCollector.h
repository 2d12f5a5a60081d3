#pragma once

#include "HostPort.h"
#include "ProxySet.h"
#include "Remailers.h"
#include "Words.h"

#include <string>
#include <string_view>
#include <algorithm>
#include <array>
#include <span>
#include <vector>

// Turns the rows and lines of a page into proxies (first occurrence wins)
// and remailer candidates.
class ListCollector {
public:
    struct Proxy {
        std::string host;
        int port = 0;
        words::Anonymity anonymity = words::Anonymity::Unknown;
    };

    // Column meaning learnt from a table's heading row; -1 = not present.
    struct Columns {
        int host = -1, hostPort = -1, port = -1, anonymity = -1, type = -1;
        bool known() const { return host >= 0 || hostPort >= 0; }
    };

    // A table row; may learn the table's columns from a heading row.
    // scripted[i] is set when cell i holds a script: its text is what the
    // script would write, and never taken from another cell.
    void row(std::span<const std::string> cells, std::span<const unsigned char> scripted, Columns &columns);
    // A line of text outside tables (or of a text file).
    void line(std::string_view text);
    // Room for the rows a page of this size may hold: a dense table row
    // takes some 150 bytes.
    void expect(size_t pageBytes) { m_proxies.reserve(std::min<size_t>(pageBytes / 128, 1 << 20)); }
    // A proxy found by another reader (JSON).
    void add(const std::string &host, int port, words::Anonymity anonymity);

    const std::vector<Proxy> &proxies() const { return m_proxies; }
    Remailers &remailers() { return m_remailers; }

private:
    bool rowByColumns(std::span<const std::string> cells, const Columns &columns);
    bool rowByCells(std::span<const std::string> cells, std::span<const unsigned char> scripted, const Columns &columns);
    bool textMatches(std::string_view text, words::Anonymity columnAnonymity);
    bool textPairs(std::string_view text);
    words::Anonymity otherCells(std::span<const std::string> cells, const Columns &columns, int skip1, int skip2);

    // The meaning of the cells of anonymity and type columns, of late.
    struct ColumnWords {
        struct Entry {
            bool used = false;
            std::string cell;
            words::Anonymity anonymity = words::Anonymity::Unknown;
        };
        std::array<Entry, 8> entries;
        size_t next = 0;
        words::Anonymity of(const std::string &cell);
    };

    std::vector<Proxy> m_proxies;
    ProxySet m_seen;
    Remailers m_remailers;
    std::vector<hostport::Match> m_matches; // scratch
    std::string m_joined;                   // scratch
    std::string m_pendingHost;              // a line that held only a host
    ColumnWords m_columnWords;
};
