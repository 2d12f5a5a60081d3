#pragma once

#include "ListCollector.h"
#include "StyleRules.h"

#include <string>
#include <string_view>
#include <vector>

// Reads an HTML page (UTF-8) with libxml2's HTML parser as a stream of SAX
// events, without building a tree, and hands its table rows and text lines
// to a ListCollector. It reads the page as a person sees it: elements that
// the page hides (inline style, the hidden attribute, the page's own style
// rules) drop out and the visible text around them joins up. Scripts are
// never run; the data literals in them are read. A table carried as escaped
// text (an XML answer) is unescaped once and read as a page of its own.
class HtmlScanner {
public:
    explicit HtmlScanner(ListCollector &collector, bool innerPage = false)
        : m_collector(collector), m_isInner(innerPage)
    {
    }
    void scan(std::string_view utf8);

    // Deepest element nesting handed to libxml2 before it starts afresh:
    // it searches its whole stack of open elements for every end tag.
    static constexpr int MaxDepth = 128;

    // SAX callbacks.
    void startElement(const char *name, const char *const *attributes);
    void endElement(const char *name);
    void characters(const char *text, int len);
    void rawText(const char *text, int len); // script and style content

private:
    struct Table {
        ListCollector::Columns columns;
        // cells[0..used) are the row's cells; while inCell, cells[used] is
        // the cell being read. Strings are reused from row to row.
        std::vector<std::string> cells;
        std::vector<unsigned char> scripted; // per cell: holds a script
        size_t used = 0;
        bool inRow = false;
        bool inCell = false;
    };
    enum class Raw { None, Script, Style };

    void flushLine();
    void flushCell(Table &t);
    void flushRow(Table &t);
    Table &table();
    std::string *openCell();
    void separate();
    bool hides(const char *name, const char *const *attributes) const;
    void endEscapedText();

    ListCollector &m_collector;
    const bool m_isInner; // a page found inside another: not searched for more
    StyleRules m_rules;
    std::vector<Table> m_tables;
    std::string m_line;
    std::vector<unsigned char> m_hidden; // per open element: hides its text
    int m_hiddenDepth = 0;
    Raw m_raw = Raw::None;
    std::string m_script;                // the text of the script being read
    bool m_escaping = false;             // reading text that holds markup
    std::string m_escaped;
    std::string m_innerPage;             // the escaped tables, read once this page is done
    bool m_restart = false;
    std::string m_restartTail; // bytes read but not parsed when the parser stopped
    void *m_ctxt = nullptr;    // the libxml2 parser context while scanning
};
