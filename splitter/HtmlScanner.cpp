/*
 * Turns an HTML page into table rows, loose text lines and script data, which go to the collector
 * as they are completed. scan() reads the page's rules, then lets libxml2 pull the text through
 * readFeed() and call back into startElement(), characters(), rawText() and endElement(). These
 * share a stack of open tables, whose innermost one takes the cells, and a stack of hidden flags
 * that decides which text counts. When nesting grows too deep the parser is stopped and started
 * again on the rest, with the open tables kept. Text that itself holds table markup is scanned as
 * a page of its own at the end.
 */
#include "HtmlScanner.h"

#include "JsonList.h"
#include "PageText.h"
#include "TagGuard.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <cstring>
#include <utility>

namespace {

enum class Kind { Other, Table, Row, Cell, Break, Block, Hidden };

// Elements that end a line of text (or separate words inside a cell).
bool isBlock(const char *n)
{
    static const char *const blocks[] = {
        "p", "div", "li", "ul", "ol", "dl", "dt", "dd", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "hr",
        "blockquote", "center", "form", "section", "article", "header", "footer", "nav", "main", "aside",
        "address", "caption", "textarea", "option", "select", "title", "body", "html", "head", "fieldset",
        "legend", "figure", "table", "tbody", "thead", "tfoot", "listing", "xmp", "plaintext", "frameset",
    };
    for (const char *b : blocks)
        if (std::strcmp(n, b) == 0)
            return true;
    return false;
}

Kind kindOf(const char *n)
{
    // The first letter settles the frequent tags without a walk through the isBlock() list. Order
    // matters for names that are in that list too: "select" comes out as Hidden and "table" as
    // Table, not as Block.
    switch (n[0]) {
    case 't':
        if (n[1] == 'd' && n[2] == 0)
            return Kind::Cell;
        if (n[1] == 'h' && n[2] == 0)
            return Kind::Cell;
        if (n[1] == 'r' && n[2] == 0)
            return Kind::Row;
        if (std::strcmp(n, "table") == 0)
            return Kind::Table;
        break;
    case 'b':
        if (n[1] == 'r' && n[2] == 0)
            return Kind::Break;
        break;
    case 's':
    case 'n':
        // Hidden by nature: their text is never shown.
        if (std::strcmp(n, "script") == 0 || std::strcmp(n, "style") == 0 || std::strcmp(n, "select") == 0)
            return Kind::Hidden;
        break;
    case 'a':
        if (n[1] == 0)
            return Kind::Other;
        break;
    case 'f':
    case 'i':
    case 'u':
        if (n[1] == 0 || std::strcmp(n, "font") == 0 || std::strcmp(n, "img") == 0)
            return Kind::Other;
        break;
    default:
        break;
    }
    return isBlock(n) ? Kind::Block : Kind::Other;
}

// The scanner whose parse this is: libxml2 resets the context's own user
// fields when a read starts, but keeps the handler it was given.
HtmlScanner *self(void *ctx) { return static_cast<HtmlScanner *>(static_cast<htmlParserCtxtPtr>(ctx)->sax->_private); }

void onStart(void *ctx, const xmlChar *name, const xmlChar **atts)
{
    self(ctx)->startElement(reinterpret_cast<const char *>(name), reinterpret_cast<const char *const *>(atts));
}
void onEnd(void *ctx, const xmlChar *name) { self(ctx)->endElement(reinterpret_cast<const char *>(name)); }
void onCharacters(void *ctx, const xmlChar *text, int len)
{
    self(ctx)->characters(reinterpret_cast<const char *>(text), len);
}
void onRawText(void *ctx, const xmlChar *text, int len)
{
    self(ctx)->rawText(reinterpret_cast<const char *>(text), len);
}
void onError(void *, xmlErrorPtr) {}

// The page on its way to libxml2, through the TagGuard. What a stopped
// parser had read but not parsed is handed to the next one first.
struct Feed {
    // One Feed serves all the parsers of a scan, so the position and the guard's state run on
    // across restarts. Filtered bytes not yet handed out are those from scratchPos up to
    // scratchLen.
    std::string_view data;
    size_t pos = 0;
    TagGuard guard;
    std::string carry;
    size_t carryPos = 0;
    std::vector<char> scratch;
    size_t scratchPos = 0;
    size_t scratchLen = 0;
};

int readFeed(void *context, char *buffer, int len)
{
    auto *feed = static_cast<Feed *>(context);
    if (len <= 0)
        return 0;
    if (feed->carryPos < feed->carry.size()) {
        const size_t n = std::min(size_t(len), feed->carry.size() - feed->carryPos);
        std::memcpy(buffer, feed->carry.data() + feed->carryPos, n);
        feed->carryPos += n;
        return int(n);
    }
    // A loop, because the guard may leave nothing of a chunk, and a return of 0 would tell libxml2
    // that the page has ended.
    while (feed->scratchPos == feed->scratchLen && feed->pos < feed->data.size()) {
        constexpr size_t chunk = 64 * 1024;
        const size_t take = std::min(chunk, feed->data.size() - feed->pos);
        // The guard writes at most 6 bytes for 5 read.
        feed->scratch.resize(take + take / 4 + 16);
        // A full chunk of 65536 bytes gets 81936 bytes of room, above the 78644 that 6 written for
        // 5 read can need.
        feed->scratchLen = feed->guard.filter(feed->data.data() + feed->pos, take, feed->scratch.data());
        feed->scratchPos = 0;
        feed->pos += take;
    }
    const size_t n = std::min(size_t(len), feed->scratchLen - feed->scratchPos);
    std::memcpy(buffer, feed->scratch.data() + feed->scratchPos, n);
    feed->scratchPos += n;
    return int(n);
}

// The Feed belongs to scan(), which goes on using it after libxml2 has closed the input, so
// nothing is released here.
int closeFeed(void *) { return 0; }

}

HtmlScanner::Table &HtmlScanner::table()
{
    // A row or cell outside any table gets a table made for it, so callers can rely on the
    // reference.
    if (m_tables.empty())
        m_tables.emplace_back();
    return m_tables.back();
}

void HtmlScanner::flushLine()
{
    if (!m_line.empty()) {
        m_collector.line(m_line);
        m_line.clear();
    }
}

void HtmlScanner::flushCell(Table &t)
{
    if (!t.inCell)
        return;
    // While inCell is set, the open cell is cells[used]; closing it just counts it in. The next
    // cell then opens at the following index.
    ++t.used;
    t.inCell = false;
}

void HtmlScanner::flushRow(Table &t)
{
    flushCell(t);
    // A row without cells is not reported. The spans stop at used because both vectors keep
    // entries of earlier, longer rows; the strings are reused by the next row, so the spans hold
    // only during this call.
    if (t.used)
        m_collector.row(std::span<const std::string>(t.cells.data(), t.used),
                        std::span<const unsigned char>(t.scripted.data(), t.used), t.columns);
    t.used = 0;
    t.inRow = false;
}

std::string *HtmlScanner::openCell()
{
    // Only the innermost table counts: text inside a nested table but outside its cells goes to
    // the line, not to the outer table's cell.
    if (m_tables.empty() || !m_tables.back().inCell)
        return nullptr;
    Table &t = m_tables.back();
    return &t.cells[t.used];
}

// A word break in the current cell, or the end of the current line.
void HtmlScanner::separate()
{
    if (std::string *c = openCell()) {
        // Breaks in a row leave a single space and none opens a cell: "a", two breaks and "b" give
        // "a b".
        if (!c->empty() && c->back() != ' ')
            *c += ' ';
    } else {
        flushLine();
    }
}

// style, class and id against the page's rules, and the hidden attribute.
bool HtmlScanner::hides(const char *name, const char *const *atts) const
{
    std::string_view style, classes, id;
    bool hiddenAttribute = false;
    // Names and values alternate and a null name ends the list. An attribute without a value has
    // null in the second place, read here as empty text.
    for (int i = 0; atts[i] && i < 2 * TagGuard::MaxAttributes + 2; i += 2) {
        const char *attribute = atts[i];
        const char *value = atts[i + 1] ? atts[i + 1] : "";
        if (std::strcmp(attribute, "style") == 0)
            style = value;
        else if (std::strcmp(attribute, "class") == 0)
            classes = value;
        else if (std::strcmp(attribute, "id") == 0)
            id = value;
        else if (std::strcmp(attribute, "hidden") == 0)
            hiddenAttribute = true;
    }
    return m_rules.hides(name, classes, id, style, hiddenAttribute);
}

// A run of text that held markup ends at the next tag: a table in it is
// read, with those of the other runs, as a page once this one is done.
void HtmlScanner::endEscapedText()
{
    if (!m_escaping)
        return;
    m_escaping = false;
    if (pagetext::holdsTableMarkup(m_escaped)) {
        m_innerPage += m_escaped;
        m_innerPage += '\n';
    }
    m_escaped.clear();
}

void HtmlScanner::startElement(const char *name, const char *const *attributes)
{
    const Kind kind = kindOf(name);
    const bool inHidden = m_hiddenDepth > 0;
    const bool hidden = kind == Kind::Hidden || (attributes && !inHidden && hides(name, attributes));
    // One flag is pushed per start tag, shown or not, so that endElement() pops the right one.
    // Inside a hidden element the rules are not asked again, since the depth above zero already
    // drops the text.
    m_hidden.push_back(hidden);
    if (hidden)
        ++m_hiddenDepth;
    endEscapedText();
    if (kind == Kind::Hidden) {
        m_raw = std::strcmp(name, "script") == 0 ? Raw::Script : std::strcmp(name, "style") == 0 ? Raw::Style : Raw::None;
        m_script.clear();
        // An open cell has index used, and scripted is grown together with cells, so the entry
        // exists.
        if (m_raw == Raw::Script && !m_tables.empty() && m_tables.back().inCell)
            m_tables.back().scripted[m_tables.back().used] = 1;
    }
    // Hidden elements take their line breaks with them.
    const bool shown = !inHidden && !hidden;

    auto *ctxt = static_cast<htmlParserCtxtPtr>(m_ctxt);
    if (ctxt && ctxt->nameNr > MaxDepth && kind != Kind::Hidden && !m_restart) {
        // Keep what libxml2 has read but not parsed, past this tag's end,
        // then stop it; scan() goes on with a fresh parser from there.
        const xmlChar *cur = ctxt->input->cur;
        const xmlChar *end = ctxt->input->end;
        // libxml2 reports a start tag before it has consumed the closing "/>" or ">". Left in the
        // tail, these characters would reach the next parser as text.
        if (cur < end && *cur == '/')
            ++cur;
        if (cur < end && *cur == '>')
            ++cur;
        m_restartTail.assign(reinterpret_cast<const char *>(cur), size_t(end - cur));
        if (ctxt->input->buf && ctxt->input->buf->raw)
            m_restartTail.append(reinterpret_cast<const char *>(xmlBufContent(ctxt->input->buf->raw)),
                                 xmlBufUse(ctxt->input->buf->raw));
        m_restart = true;
        xmlStopParser(ctxt);
    }

    switch (kind) {
    case Kind::Table:
        if (shown)
            separate();
        // Pushed for a hidden table too, because the end tag pops one either way. The separate()
        // call has to come first, while the outer table is still the innermost and its cell can
        // take the space.
        m_tables.emplace_back();
        break;
    case Kind::Row: {
        flushLine();
        Table &t = table();
        // Closes a row whose end tag is missing, so its cells don't run into the new row.
        flushRow(t);
        t.inRow = true;
        break;
    }
    case Kind::Cell: {
        flushLine();
        Table &t = table();
        flushCell(t);
        t.inRow = true;
        // A hidden cell takes no place: the cells after it move up, as on
        // the screen.
        if (hidden)
            break;
        t.inCell = true;
        // With 1024 cells counted, used drops to 1023 and that cell is opened again; closing it
        // brings used back to 1024, so the row never grows further.
        if (t.used >= 1024) {
            // Keep rows bounded: the rest joins the last cell.
            --t.used;
            t.cells[t.used] += ' ';
        } else {
            if (t.cells.size() <= t.used) {
                t.cells.resize(t.used + 1);
                t.scripted.resize(t.used + 1);
            }
            // The string may still hold text from an earlier row, as flushRow() only resets the
            // count.
            t.cells[t.used].clear();
            t.scripted[t.used] = 0;
        }
        break;
    }
    case Kind::Break:
    case Kind::Block:
        if (shown)
            separate();
        break;
    case Kind::Hidden:
    case Kind::Other:
        break;
    }
}

void HtmlScanner::endElement(const char *name)
{
    bool wasHidden = false;
    // The stack can be empty here, since a restart clears it while elements are still open.
    if (!m_hidden.empty()) {
        wasHidden = m_hidden.back();
        if (wasHidden)
            --m_hiddenDepth;
        m_hidden.pop_back();
    }
    // Worked out after the pop, so m_hiddenDepth counts only the elements around this one.
    const bool shown = !wasHidden && m_hiddenDepth == 0;
    endEscapedText();
    switch (kindOf(name)) {
    case Kind::Table:
        if (!m_tables.empty()) {
            // The row must go out before the table is popped. Afterwards the outer table is the
            // innermost again and its open cell goes on, so rows of a nested table reach the
            // collector before the outer row around them.
            flushRow(m_tables.back());
            m_tables.pop_back();
        }
        if (shown)
            separate();
        break;
    case Kind::Row:
        if (!m_tables.empty())
            flushRow(m_tables.back());
        break;
    case Kind::Cell:
        if (!m_tables.empty())
            flushCell(m_tables.back());
        break;
    case Kind::Block:
        if (shown)
            separate();
        break;
    case Kind::Hidden:
        // Scanned only at the end tag, because the script's text can arrive in several pieces.
        // Without a bracket or brace there is no list or object to look for.
        if (m_raw == Raw::Script && m_script.find_first_of("[{") != std::string::npos)
            jsonlist::scanScript(m_script, m_collector);
        m_raw = Raw::None;
        m_script.clear();
        break;
    default:
        break;
    }
}

// The limit is tested before a piece is added, so a script may pass 4194304 bytes by the length of
// its last piece.
void HtmlScanner::rawText(const char *text, int len)
{
    // Style blocks were read before the page; scripts are kept for their
    // data (within reason).
    if (m_raw == Raw::Script && len > 0 && m_script.size() < (size_t(1) << 22))
        m_script.append(text, size_t(len));
}

void HtmlScanner::characters(const char *text, int len)
{
    if (m_hiddenDepth > 0 || len <= 0)
        return;
    if (!m_isInner) {
        // A run can come in several calls, so once a "<" was seen the later pieces are added even
        // without one. The text still goes to the cell or line below. With m_isInner set nothing
        // is gathered, which keeps the rescan from repeating itself.
        if (m_escaping)
            m_escaped.append(text, size_t(len));
        else if (std::memchr(text, '<', size_t(len))) {
            m_escaping = true;
            m_escaped.assign(text, size_t(len));
        }
    }
    if (std::string *c = openCell()) {
        const size_t start = c->size();
        c->append(text, size_t(len));
        // Starts at the newly added bytes, as the earlier ones have been converted already.
        for (size_t i = start; i < c->size(); ++i) {
            char &ch = (*c)[i];
            if (ch == '\t' || ch == '\n' || ch == '\r')
                ch = ' ';
        }
        return;
    }
    const char *p = text;
    const char *end = text + len;
    while (p < end) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        if (!nl) {
            // The rest without a line break waits in m_line for the next call or tag: "a\nb" sends
            // "a" and keeps "b".
            m_line.append(p, size_t(end - p));
            break;
        }
        m_line.append(p, size_t(nl - p));
        flushLine();
        p = nl + 1;
    }
}

void HtmlScanner::scan(std::string_view utf8)
{
    // Has to run before the parse: hides() needs the rules from the first tag on, and the guard is
    // told below whether there are any.
    m_rules.readPage(utf8);
    xmlInitParser();
    htmlParserCtxtPtr ctxt = htmlNewParserCtxt();
    if (!ctxt)
        return;
    htmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.startElement = onStart;
    sax.endElement = onEnd;
    sax.characters = onCharacters;
    sax.ignorableWhitespace = onCharacters;
    sax.cdataBlock = onRawText; // script and style text
    sax.initialized = XML_SAX2_MAGIC;
    sax._private = this;
    sax.serror = onError;
    // Copied into the handler that the context owns and frees, so the local one is just a
    // template.
    std::memcpy(ctxt->sax, &sax, sizeof sax);
    m_ctxt = ctxt;

    const xmlStructuredErrorFunc oldHandler = xmlStructuredError;
    void *const oldContext = xmlStructuredErrorContext;
    // libxml2 keeps this handler outside the parser context, so the previous pair is saved above
    // and put back after the loop.
    xmlSetStructuredErrorFunc(nullptr, onError);

    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING
        | HTML_PARSE_IGNORE_ENC | HTML_PARSE_NOIMPLIED | HTML_PARSE_NODEFDTD;
    Feed feed;
    feed.data = utf8;
    feed.guard.keepSelectors(!m_rules.empty());
    while (true) {
        m_restart = false;
        htmlDocPtr doc = htmlCtxtReadIO(ctxt, readFeed, closeFeed, &feed, nullptr, "UTF-8", options);
        if (doc)
            xmlFreeDoc(doc);
        if (!m_restart)
            break;
        // The order must follow the page: what the stopped parser held, then the carry it had not
        // fetched, and after that the filtered bytes still in scratch.
        m_restartTail.append(feed.carry, feed.carryPos);
        feed.carry = std::move(m_restartTail);
        feed.carryPos = 0;
        m_restartTail.clear();
        // The next parser starts with no open elements, so the hidden flags and the raw mode start
        // afresh with it. m_tables is left alone, so an open row continues.
        m_hidden.clear();
        m_hiddenDepth = 0;
        m_raw = Raw::None;
    }
    xmlSetStructuredErrorFunc(oldContext, oldHandler);
    m_ctxt = nullptr;
    htmlFreeParserCtxt(ctxt);

    flushLine();
    // Tables never closed by the page still give their last row, innermost first.
    while (!m_tables.empty()) {
        flushRow(m_tables.back());
        m_tables.pop_back();
    }
    // No tag follows the last run of text, so it is ended here, before m_innerPage is tested.
    endEscapedText();
    if (!m_innerPage.empty())
        HtmlScanner(m_collector, true).scan(std::exchange(m_innerPage, std::string()));
}
