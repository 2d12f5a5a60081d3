/*
 * Collects from a page's style blocks which simple selectors hide or show elements, then tells for
 * one element at a time whether it is hidden. readPage cuts the blocks out of the HTML and
 * readSheet splits each into rules; declarations reduces a rule's body to two states, which
 * addRule files under keys that a plain map lookup can find. hides builds the same keys from an
 * element's name, classes and id, and a Pick per property chooses the winner. Reading adds to the
 * maps without clearing them, and it has to be done before hides is asked.
 */
#include "StyleRules.h"

#include <cstring>

namespace {

// Bounds the selectors stored over the life of the object, so that a huge sheet cannot grow the
// maps without end. A selector that repeats a key counts again; those past the limit are ignored.
constexpr size_t MaxRules = 100000;

// Changes ASCII letters alone, so the bytes of multi-byte UTF-8 characters stay as they are.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string lowerCopy(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = lower(c);
    return out;
}

// s starts with word, ignoring case.
bool startsWithNoCase(std::string_view s, std::string_view word)
{
    if (s.size() < word.size())
        return false;
    // Just s is lowered here, so word has to be given in lower case.
    for (size_t i = 0; i < word.size(); ++i)
        if (lower(s[i]) != word[i])
            return false;
    return true;
}

// The position of the first "</name" at or after pos, ignoring case; npos if none.
size_t findEndTag(std::string_view s, size_t pos, std::string_view name)
{
    // memchr jumps from one '<' to the next; one that begins no such end tag, as in "a<b", is
    // stepped over.
    while (pos < s.size()) {
        const void *lt = std::memchr(s.data() + pos, '<', s.size() - pos);
        if (!lt)
            return std::string_view::npos;
        pos = size_t(static_cast<const char *>(lt) - s.data());
        if (pos + 1 < s.size() && s[pos + 1] == '/' && startsWithNoCase(s.substr(pos + 2), name))
            return pos;
        ++pos;
    }
    return std::string_view::npos;
}

// Whether the text holds "<style" in any case: a quick look for its rare
// letter y, then at what stands around it.
bool holdsStyleTag(std::string_view text)
{
    const char *base = text.data();
    const size_t n = text.size();
    // The position of the next c as a pointer, or null at the end; the test of from also covers an
    // empty text.
    auto next = [&](size_t from, char c) {
        return from < n ? static_cast<const char *>(std::memchr(base + from, c, n - from)) : nullptr;
    };
    const char *lowerY = next(0, 'y');
    const char *upperY = next(0, 'Y');
    while (lowerY || upperY) {
        // Takes whichever y comes first in the text; a null pointer means that case has run out.
        const char *y = (!upperY || (lowerY && lowerY < upperY)) ? lowerY : upperY;
        const size_t i = size_t(y - base);
        // The y is the fourth character of "<style": for a tag at 10 it is found at i = 13, and i
        // - 3 = 10 is the '<'. The two bounds keep the look inside the text.
        if (i >= 3 && i + 2 < n && base[i - 3] == '<' && lower(base[i - 2]) == 's' && lower(base[i - 1]) == 't'
            && lower(base[i + 1]) == 'l' && lower(base[i + 2]) == 'e')
            return true;
        // The other pointer still marks the next y of its own case, so the text is searched at
        // most once for each case.
        if (y == lowerY)
            lowerY = next(i + 1, 'y');
        else
            upperY = next(i + 1, 'Y');
    }
    return false;
}

// A CSS identifier without escapes; a leading digit makes no identifier.
bool isIdent(std::string_view s)
{
    if (s.empty())
        return false;
    size_t i = 0;
    // One leading '-' may stand before the first real character: "-x" passes, "-" and "-1" fail.
    if (s[0] == '-')
        ++i;
    if (i >= s.size() || (s[i] >= '0' && s[i] <= '9'))
        return false;
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up belong to UTF-8 characters, which CSS allows in names. A blank, ':',
        // '>' or further '.' fails here, which is how addRule turns away the selectors it cannot
        // store.
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || u >= 0x80))
            return false;
    }
    return true;
}

// A style tag's media attribute that keeps it from a screen ("print", a
// width query): such blocks are skipped.
bool forOtherMedia(std::string_view tag)
{
    // The limit of 512 bytes bounds the copy. The views below point into t, so it has to outlive
    // them.
    const std::string t = lowerCopy(tag.substr(0, 512));
    const size_t m = t.find("media");
    if (m == std::string::npos)
        return false;
    size_t v = t.find('=', m);
    if (v == std::string::npos)
        return false;
    std::string_view value = std::string_view(t).substr(v + 1);
    value = trim(value);
    if (!value.empty() && (value[0] == '"' || value[0] == '\'')) {
        const char q = value[0];
        value.remove_prefix(1);
        value = value.substr(0, value.find(q));
    } else {
        value = value.substr(0, value.find_first_of(" \t\r\n>"));
    }
    value = trim(value);
    // A missing or empty value means every medium. The whole value is compared, so a list such as
    // "screen, print" counts as other media.
    return !(value.empty() || value == "all" || value == "screen");
}

}

void StyleRules::Pick::offer(const Value &v, int weight)
{
    // A state of 0 leaves the pick as it was. specificity starts at -1, so the first set value
    // wins even with weight 0; at equal weight the higher order wins, and at equal order the value
    // offered last.
    if (v.state && (weight > specificity || (weight == specificity && v.order >= order))) {
        state = v.state;
        specificity = weight;
        order = v.order;
    }
}

// Reduces a declaration block to the two properties of interest. Later declarations overwrite
// earlier ones: "display:none; display:block" gives state 2. A property not mentioned keeps state
// 0, which tells the callers to leave other rules' values alone.
StyleRules::Effect StyleRules::declarations(std::string_view block, uint32_t order)
{
    Effect e;
    while (!block.empty()) {
        const size_t semi = block.find(';');
        const std::string_view decl = block.substr(0, semi);
        // The block is advanced before any continue below, so that a skipped declaration cannot
        // stall the loop.
        block = semi == std::string_view::npos ? std::string_view() : block.substr(semi + 1);
        const size_t colon = decl.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string property = lowerCopy(trim(decl.substr(0, colon)));
        if (property != "display" && property != "visibility")
            continue;
        std::string value = lowerCopy(trim(decl.substr(colon + 1)));
        // Cuts off a priority mark so that the plain value can be compared: "none !important"
        // becomes "none".
        const size_t bang = value.find('!');
        if (bang != std::string::npos)
            value = std::string(trim(std::string_view(value).substr(0, bang)));
        if (property == "display") {
            // Every display value but "none" shows the element. An empty value sets nothing, and
            // for visibility an unknown word sets nothing either.
            if (!value.empty())
                e.display = {uint8_t(value == "none" ? 1 : 2), order};
        } else if (value == "hidden" || value == "collapse") {
            e.visibility = {1, order};
        } else if (value == "visible") {
            e.visibility = {2, order};
        }
    }
    return e;
}

// Stores effect under each selector of a comma-separated list. Selectors beyond an element name, a
// class or id, or an element with one of these are dropped, while the rest of the list is still
// stored.
void StyleRules::addRule(std::string_view selectors, const Effect &effect)
{
    // Overwrites just the properties this rule sets, so "td{display:none}" followed by
    // "td{visibility:hidden}" keeps both. No order is compared: rules arrive in rising order, and
    // one key in one map stands for one specificity.
    auto merge = [&](std::unordered_map<std::string, Effect> &map, std::string key) {
        Effect &e = map[std::move(key)];
        if (effect.display.state)
            e.display = effect.display;
        if (effect.visibility.state)
            e.visibility = effect.visibility;
    };
    while (!selectors.empty()) {
        const size_t comma = selectors.find(',');
        const std::string_view s = trim(selectors.substr(0, comma));
        selectors = comma == std::string_view::npos ? std::string_view() : selectors.substr(comma + 1);
        if (s.empty() || s.size() > 256 || m_rules >= MaxRules)
            continue;
        // "TD.c" splits into element "TD" and rest "c" and is stored as "td.c". In "a.b.c" the
        // rest is "b.c", which is no identifier, so it is dropped.
        const size_t mark = s.find_first_of(".#");
        const std::string_view element = s.substr(0, mark);
        const std::string_view rest = mark == std::string_view::npos ? std::string_view() : s.substr(mark + 1);
        if (!element.empty() && !isIdent(element))
            continue;
        if (mark != std::string_view::npos && !isIdent(rest))
            continue; // compound selectors, combinators, pseudo-classes, escapes
        ++m_rules;
        // Element names are lowered to match the names given to hides; class and id names keep
        // their case and are matched exactly.
        const std::string name = lowerCopy(element);
        if (mark == std::string_view::npos)
            merge(m_elements, name);
        else if (!name.empty())
            merge(m_elements, name + s[mark] + std::string(rest));
        else if (s[mark] == '.')
            merge(m_classes, std::string(rest));
        else
            merge(m_ids, std::string(rest));
    }
}

// Walks the sheet with i at the start of the next item between rules. Each branch moves i forward,
// and an unclosed comment, at-rule or block ends the reading at the end of the sheet.
void StyleRules::readSheet(std::string_view css)
{
    size_t i = 0;
    while (i < css.size()) {
        const char c = css[i];
        if (isBlank(c)) {
            ++i;
        } else if (css.compare(i, 2, "/*") == 0) {
            const size_t end = css.find("*/", i + 2);
            i = end == std::string_view::npos ? css.size() : end + 2;
        } else if (css.compare(i, 4, "<!--") == 0) {
            i += 4;
        } else if (css.compare(i, 3, "-->") == 0) {
            i += 3;
        } else if (c == '@') {
            // At-rules are skipped whole (@font-face, @import, @media for
            // print or some width), but for "@media screen" and "@media all".
            const size_t stop = css.find_first_of(";{", i);
            // A ';' before any '{' ends an at-rule without a block, such as @import.
            if (stop == std::string_view::npos || css[stop] == ';') {
                i = stop == std::string_view::npos ? css.size() : stop + 1;
                continue;
            }
            const std::string prelude = lowerCopy(trim(css.substr(i, stop - i)));
            int depth = 0;
            // Starts on the opening brace, so depth becomes 1 at once and falls to 0 at its
            // partner; the braces of inner rules cancel out. i ends on the closing brace, or at
            // the end of the sheet.
            for (i = stop; i < css.size(); ++i) {
                if (css[i] == '{')
                    ++depth;
                else if (css[i] == '}' && --depth == 0)
                    break;
            }
            // The prelude has to match exactly, so "@media screen and (max-width: 600px)" stays
            // skipped. m_inMedia lets the call nest one level deep: an @media block inside another
            // is skipped, which bounds the recursion.
            if ((prelude == "@media screen" || prelude == "@media all") && !m_inMedia) {
                m_inMedia = true;
                readSheet(css.substr(stop + 1, i - stop - 1));
                m_inMedia = false;
            }
            ++i;
        } else {
            const size_t open = css.find('{', i);
            if (open == std::string_view::npos)
                break;
            const size_t close = css.find('}', open + 1);
            const std::string_view block = css.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
            // Counted across all blocks of the page and from 1, which leaves 0 for the hidden
            // attribute and inline styles.
            const Effect e = declarations(block, ++m_order);
            // Rules that say nothing about showing are left out, so they neither fill the maps nor
            // use up MaxRules.
            if (e.display.state || e.visibility.state)
                addRule(css.substr(i, open - i), e);
            i = close == std::string_view::npos ? css.size() : close + 1;
        }
    }
}

void StyleRules::readPage(std::string_view html)
{
    // Most big list pages have no style block: one quick look first.
    if (!holdsStyleTag(html))
        return;
    size_t pos = 0;
    while (pos < html.size()) {
        const void *lt = std::memchr(html.data() + pos, '<', html.size() - pos);
        if (!lt)
            break;
        pos = size_t(static_cast<const char *>(lt) - html.data()) + 1;
        if (pos >= html.size())
            break;
        const char next = html[pos];
        // Comments are jumped over so that a style block inside one is not read. After any other
        // "<!" the search goes on from the '!'.
        if (next == '!') {
            if (html.compare(pos, 3, "!--") == 0) {
                const size_t end = html.find("-->", pos + 3);
                pos = end == std::string_view::npos ? html.size() : end + 3;
            }
            continue;
        }
        // Script elements are recognised too, so that their text is passed over and a "<style" in
        // a script string is not taken for a tag.
        const bool style = (next == 's' || next == 'S') && startsWithNoCase(html.substr(pos), "style");
        const bool script = !style && (next == 's' || next == 'S') && startsWithNoCase(html.substr(pos), "script");
        if (!style && !script)
            continue;
        const size_t nameEnd = pos + (style ? 5 : 6);
        // The name has to end here: "<styled>" is no style tag.
        if (nameEnd < html.size() && !isBlank(html[nameEnd]) && html[nameEnd] != '>' && html[nameEnd] != '/')
            continue;
        const size_t tagEnd = html.find('>', nameEnd);
        if (tagEnd == std::string_view::npos)
            break;
        // Without an end tag the content runs to the end of the page.
        const size_t end = findEndTag(html, tagEnd + 1, style ? "style" : "script");
        const std::string_view content = html.substr(tagEnd + 1, end == std::string_view::npos ? std::string_view::npos : end - tagEnd - 1);
        if (style && !forOtherMedia(html.substr(nameEnd, tagEnd - nameEnd)))
            readSheet(content);
        pos = end == std::string_view::npos ? html.size() : end + 2;
    }
}

bool StyleRules::hides(std::string_view name, std::string_view classes, std::string_view id, std::string_view style,
                       bool hiddenAttribute) const
{
    // The two properties are decided apart, so they may be won by different rules. Weights follow
    // CSS specificity: 1 for an element, 10 for a class, 100 for an id, and their sums. With
    // ".c{display:none} td.c{display:block}", a td of class c gets hide at 10, then show at 11,
    // and is shown.
    Pick display, visibility;
    std::string key;
    // The rule stored under key, if any, with the weight of its selector.
    auto offer = [&](const std::unordered_map<std::string, Effect> &map, int specificity) {
        if (map.empty())
            return;
        const auto it = map.find(key);
        if (it != map.end()) {
            display.offer(it->second.display, specificity);
            visibility.offer(it->second.visibility, specificity);
        }
    };
    // Weight 0 lets any matching rule that sets display override the attribute.
    if (hiddenAttribute)
        display.offer({1, 0}, 0);
    key.assign(name);
    offer(m_elements, 1);
    // Takes one class name at a time. offer looks up whatever key holds, so key has to be set
    // before each call.
    while (!classes.empty() && (!m_classes.empty() || !m_elements.empty())) {
        while (!classes.empty() && isBlank(classes.front()))
            classes.remove_prefix(1);
        size_t n = 0;
        while (n < classes.size() && !isBlank(classes[n]))
            ++n;
        const std::string_view cls = classes.substr(0, n);
        classes.remove_prefix(n);
        if (cls.empty())
            break;
        key.assign(cls);
        offer(m_classes, 10);
        key.assign(name).append(1, '.').append(cls);
        offer(m_elements, 11);
    }
    id = trim(id);
    if (!id.empty()) {
        key.assign(id);
        offer(m_ids, 100);
        key.assign(name).append(1, '#').append(id);
        offer(m_elements, 101);
    }
    if (!style.empty()) {
        // Order 0 does no harm here: no other source offers the weight 1000, so order is not what
        // decides.
        const Effect own = declarations(style, 0);
        display.offer(own.display, 1000);
        visibility.offer(own.visibility, 1000);
    }
    return display.state == 1 || visibility.state == 1;
}

bool StyleRules::styleHides(std::string_view style)
{
    const Effect e = declarations(style, 0);
    return e.display.state == 1 || e.visibility.state == 1;
}
