#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Mail addresses of remailers, with what the page says about each.
class Remailers {
public:
    struct Entry {
        std::string address; // without the angle brackets
        std::string comment; // UTF-8, no TAB
        bool marked = false; // the text itself shows it is a remailer entry
        bool row = false;    // came from a table row
    };

    // One line or table row of the page.
    void unit(std::string_view text, bool row);
    // Notes words of the page that make every address on it a remailer.
    void noteText(std::string_view text);

    // The entries to write: all of them on the catalogue's remailer site;
    // else those that carry remailer options or statistics syntax, and the
    // table rows of a page that speaks of remailers.
    std::vector<Entry> result(bool remailerPage) const;
    bool pageMentionsRemailers() const { return m_mentioned; }
    bool empty() const { return m_entries.empty(); }

private:
    void add(std::string address, std::string comment, bool marked, bool row);

    std::vector<Entry> m_entries;
    std::unordered_map<std::string, size_t> m_index;
    bool m_mentioned = false;
};
