#pragma once

#include "ListCollector.h"

#include <string>
#include <string_view>
#include <vector>

// Reads an HTML page (UTF-8) with libxml2's HTML parser as a stream of SAX
// events, without building a tree, and hands its table rows and text lines
// to a ListCollector.
class HtmlScanner {
public:
    explicit HtmlScanner(ListCollector &collector) : m_collector(collector) {}
    void scan(std::string_view utf8);

    // Deepest element nesting handed to libxml2 before it starts afresh:
    // it searches its whole stack of open elements for every end tag.
    static constexpr int MaxDepth = 128;

    // SAX callbacks.
    void startElement(const char *name, const char *const *attributes);
    void endElement(const char *name);
    void characters(const char *text, int len);

private:
    struct Table {
        ListCollector::Columns columns;
        // cells[0..used) are the row's cells; while inCell, cells[used] is
        // the cell being read. Strings are reused from row to row.
        std::vector<std::string> cells;
        size_t used = 0;
        bool inRow = false;
        bool inCell = false;
    };
    void flushLine();
    void flushCell(Table &t);
    void flushRow(Table &t);
    Table &table();
    std::string *openCell();
    void separate();

    ListCollector &m_collector;
    std::vector<Table> m_tables;
    std::string m_line;
    std::vector<unsigned char> m_hidden; // per open element: hides its text
    int m_hiddenDepth = 0;
    bool m_restart = false;
    std::string m_restartTail; // bytes read but not parsed when the parser stopped
    void *m_ctxt = nullptr;    // the libxml2 parser context while scanning
};
