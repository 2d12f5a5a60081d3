#pragma once

#include <cstddef>

// Copies HTML bytes on their way to the parser and keeps, of the attributes
// of start tags, only the ones the scanner reads ("style", "hidden" and, on
// pages with style rules, "class" and "id"), at most MaxAttributes of them. That spares libxml2 the work of copying every
// class and link, and bounds its attribute bookkeeping: it compares every
// attribute of a tag with every other one, so a tag with a million
// attributes would keep it busy for hours. Comments and script or style
// text pass unchanged, as the parser reads them.
class TagGuard {
public:
    static constexpr int MaxAttributes = 16;

    // Copies src to dst (room for n bytes) and returns the bytes written.
    size_t filter(const char *src, size_t n, char *dst);
    void reset() { *this = TagGuard(); }
    // Also keep "class" and "id" (the page has style rules to match).
    void keepSelectors(bool keep) { m_keepSelectors = keep; }

private:
    enum class State { Text, Lt, Name, Tag, AttrName, AfterName, AfterEq, Quoted, Unquoted, Comment, Raw };
    void endTag(char *dst, size_t &out);
    void endName(char *dst, size_t &out);

    State m_state = State::Text;
    char m_quote = 0;
    int m_kept = 0;
    bool m_keep = false;
    int m_nameLen = 0;
    char m_name[8] = {};
    int m_match = 0;        // progress through "-->" or "</script"
    bool m_rawNext = false; // the tag being read opens script or style
    bool m_rawScript = true;
    int m_ltBang = 0;       // progress through "<!--"
    bool m_keepSelectors = false;
};
