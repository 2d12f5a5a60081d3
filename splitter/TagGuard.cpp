/*
 * Filters HTML through a state machine that looks at each byte in the light of m_state. Text,
 * comments, end tags and script or style content are copied; inside a start tag the name is copied
 * and each attribute is held back until endName has judged it. All progress lives in the members,
 * so a page may be given to filter in pieces that break anywhere, even within a name or a value.
 * The pieces have to come in order, with reset before another page; reset also clears the choice
 * made by keepSelectors, which has to be made again afterwards.
 */
#include "TagGuard.h"

#include <cstring>

namespace {
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool endsName(char c) { return isBlank(c) || c == '>' || c == '/'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
}

void TagGuard::endTag(char *dst, size_t &out)
{
    // m_rawNext was settled when the tag name ended. m_match is shared by comments and raw text,
    // so it has to start from 0 here.
    dst[out++] = '>';
    m_state = m_rawNext ? State::Raw : State::Text;
    m_match = 0;
}

// An attribute name is complete: keep it when the scanner reads it.
void TagGuard::endName(char *dst, size_t &out)
{
    // The length is tested first: m_name holds the first 8 characters at most, while m_nameLen
    // goes on counting, so a longer name cannot match by its beginning.
    const bool wanted = (m_nameLen == 5 && std::memcmp(m_name, "style", 5) == 0)
        || (m_nameLen == 6 && std::memcmp(m_name, "hidden", 6) == 0)
        || (m_keepSelectors
            && ((m_nameLen == 5 && std::memcmp(m_name, "class", 5) == 0) || (m_nameLen == 2 && std::memcmp(m_name, "id", 2) == 0)));
    // m_keep also decides whether the '=' and the value that follow are copied.
    m_keep = wanted && m_kept < MaxAttributes;
    if (!m_keep)
        return;
    ++m_kept;
    dst[out++] = ' ';
    std::memcpy(dst + out, m_name, size_t(m_nameLen));
    out += size_t(m_nameLen);
}

// The output is never longer than the input: a kept attribute is written
// as " name" when its name ends, and at least one blank (or the tag name's
// end) came before it in the input.
size_t TagGuard::filter(const char *src, size_t n, char *dst)
{
    size_t out = 0;
    size_t i = 0;
    while (i < n) {
        const char c = src[i];
        // A case that ends in break has its byte copied at the foot of the loop. One that ends in
        // continue has dealt with i itself, or leaves it in place so that the new state looks at
        // the same byte again.
        switch (m_state) {
        case State::Text: {
            const void *lt = std::memchr(src + i, '<', n - i);
            const size_t stop = lt ? size_t(static_cast<const char *>(lt) - src) : n;
            std::memmove(dst + out, src + i, stop - i);
            out += stop - i;
            i = stop;
            if (i < n) {
                dst[out++] = '<';
                ++i;
                m_state = State::Lt;
                m_ltBang = 0;
            }
            continue;
        }
        case State::Lt:
            if (m_ltBang > 0) {
                // "<!" seen: a comment only if "--" follows.
                if (c == '-' && m_ltBang < 3) {
                    // m_ltBang is 1 after "<!", 2 after "<!-" and 3 after "<!--". Anything else,
                    // such as a doctype, goes on as text.
                    if (++m_ltBang == 3) {
                        m_state = State::Comment;
                        m_match = 0;
                    }
                } else {
                    m_state = State::Text;
                    continue;
                }
            } else if (c == '!') {
                m_ltBang = 1;
            } else if (isLetter(c)) {
                // The letter is not consumed, as it is the first one of the name. The counts are
                // cleared for the new tag.
                m_state = State::Name;
                m_nameLen = 0;
                m_kept = 0;
                m_rawNext = false;
                continue;
            } else {
                // End tags come this way, since '/' is no letter, and pass unchanged. In "<<b" the
                // second '<' is looked at again as text.
                m_state = State::Text;
                continue;
            }
            break;
        case State::Name:
            if (isBlank(c) || c == '>' || c == '/') {
                // Has to be settled now, because attribute names will overwrite m_name.
                // m_rawScript matters just when m_rawNext is set, and then a length of 6 means
                // script and 5 means style.
                m_rawNext = (m_nameLen == 6 && std::memcmp(m_name, "script", 6) == 0)
                    || (m_nameLen == 5 && std::memcmp(m_name, "style", 5) == 0);
                m_rawScript = m_nameLen == 6;
                m_state = State::Tag;
                continue;
            }
            // The name's run of characters at once.
            for (; i < n && !endsName(src[i]); ++i) {
                if (m_nameLen < int(sizeof m_name))
                    m_name[m_nameLen] = lower(src[i]);
                ++m_nameLen;
                dst[out++] = src[i];
            }
            continue;
        case State::Tag:
            // Blanks between attributes are dropped, as endName writes one of its own: without
            // keepSelectors, <td class="a" style = "x"> becomes <td style="x">.
            ++i;
            if (c == '>') {
                endTag(dst, out);
            } else if (c == '/') {
                dst[out++] = '/';
            } else if (c == '=') {
                // An '=' without a name before it: its value is skipped.
                m_keep = false;
                m_state = State::AfterEq;
            } else if (!isBlank(c)) {
                m_state = State::AttrName;
                m_nameLen = 1;
                m_name[0] = lower(c);
            }
            continue;
        case State::AttrName:
            if (isBlank(c) || c == '=' || c == '>' || c == '/') {
                endName(dst, out);
                m_state = State::AfterName;
                continue;
            }
            for (; i < n && !endsName(src[i]) && src[i] != '='; ++i) {
                if (m_nameLen < int(sizeof m_name))
                    m_name[m_nameLen] = lower(src[i]);
                // The count stops at 100, far above any wanted length, so an endless name cannot
                // overflow it.
                m_nameLen = m_nameLen < 100 ? m_nameLen + 1 : m_nameLen;
            }
            continue;
        case State::AfterName:
            if (isBlank(c)) {
                ++i;
            } else if (c == '=') {
                if (m_keep)
                    dst[out++] = '=';
                m_state = State::AfterEq;
                ++i;
            } else {
                // No value follows, so a kept "hidden" stands alone, and this byte is read as the
                // next part of the tag.
                m_state = State::Tag;
            }
            continue;
        case State::AfterEq:
            if (isBlank(c)) {
                ++i;
                continue;
            }
            if (c == '>') {
                m_state = State::Tag;
                continue;
            }
            // The first byte of the value is written here, be it a quote or not. Blanks after the
            // '=' have been dropped.
            m_state = (c == '"' || c == '\'') ? State::Quoted : State::Unquoted;
            m_quote = c;
            if (m_keep)
                dst[out++] = c;
            ++i;
            continue;
        case State::Quoted: {
            // Copy or skip the value up to and including its closing quote.
            const void *q = std::memchr(src + i, m_quote, n - i);
            // A '>' inside quotes does not end the tag. If the closing quote is not in this piece,
            // the state stays Quoted and the next call goes on looking.
            const size_t stop = q ? size_t(static_cast<const char *>(q) - src) + 1 : n;
            if (m_keep) {
                std::memcpy(dst + out, src + i, stop - i);
                out += stop - i;
            }
            if (q)
                m_state = State::Tag;
            i = stop;
            continue;
        }
        case State::Unquoted:
            // A '/' does not end the value, so href=/a/b is passed over whole.
            if (isBlank(c) || c == '>') {
                m_state = State::Tag;
                continue;
            }
            if (m_keep)
                dst[out++] = c;
            ++i;
            continue;
        case State::Comment:
            // Ends at "-->".
            if (c == '-')
                m_match = m_match < 2 ? m_match + 1 : 2;
            else if (c == '>' && m_match == 2)
                m_state = State::Text;
            else
                m_match = 0;
            break;
        case State::Raw: {
            // Ends at "</script" or "</style".
            const char *end = m_rawScript ? "</script" : "</style";
            const int len = m_rawScript ? 8 : 7;
            if (lower(c) == end[m_match]) {
                if (++m_match == len)
                    m_state = State::Text;
            } else {
                // '<' occurs just at the start of the pattern, so after a mismatch the match can
                // restart only there: in "<</script" the second '<' counts as 1 again.
                m_match = (c == '<') ? 1 : 0;
            }
            break;
        }
        }
        dst[out++] = c;
        ++i;
    }
    return out;
}
