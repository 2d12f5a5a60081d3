#include "Remailers.h"

#include "HostPort.h"
#include "Words.h"

#include <algorithm>
#include <sstream>

namespace {

bool isLocalChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || std::string_view("._%+=!#$&'*/?^`{|}~-").find(c) != std::string_view::npos;
}
bool isDomainChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

struct Found {
    size_t begin, end;
    std::string address;
};

std::vector<Found> findAddresses(std::string_view text)
{
    std::vector<Found> out;
    size_t from = 0;
    while (true) {
        const size_t at = text.find('@', from);
        if (at == std::string_view::npos)
            break;
        from = at + 1;
        size_t b = at;
        while (b > 0 && isLocalChar(text[b - 1]) && at - b < 64)
            --b;
        // "$remailer{" keys and quoted forms: the local part starts after
        // any opening quote or bracket.
        while (b < at && (text[b] == '.' || text[b] == '{' || text[b] == '$'))
            ++b;
        size_t e = at + 1;
        while (e < text.size() && isDomainChar(text[e]) && e - at < 254)
            ++e;
        while (e > at + 1 && (text[e - 1] == '.' || text[e - 1] == '-'))
            --e;
        if (b == at || e == at + 1)
            continue;
        const std::string domain = hostport::wholeHost(text.substr(at + 1, e - at - 1));
        if (domain.empty() || domain.find_first_not_of("0123456789.") == std::string::npos)
            continue;
        Found f{b, e, std::string(text.substr(b, at - b)) + '@' + domain};
        // Take the surrounding "<...>" and a "mailto:" with the address.
        if (f.begin > 0 && text[f.begin - 1] == '<' && f.end < text.size() && text[f.end] == '>') {
            --f.begin;
            ++f.end;
        }
        if (f.begin >= 7 && words::fold(text.substr(f.begin - 7, 7)) == "mailto:")
            f.begin -= 7;
        out.push_back(std::move(f));
        from = e;
    }
    return out;
}

std::string collapse(std::string_view text)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (static_cast<unsigned char>(c) <= ' ') {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::string stripPunctuation(std::string s)
{
    const std::string_view edge = " \"';,|:=()[]{}";
    while (!s.empty() && edge.find(s.back()) != std::string_view::npos)
        s.pop_back();
    size_t b = 0;
    while (b < s.size() && edge.find(s[b]) != std::string_view::npos)
        ++b;
    return s.substr(b);
}

bool hasOptions(std::string_view text)
{
    const std::string f = words::fold(text, 4096);
    for (std::string_view w : {"cpunk", "mix", "mixmaster", "eric", "esub", "hsub", "ksub", "latent", "middle",
                               "pgponly", "reord", "remix", "repgp"})
        if (words::hasWord(f, w))
            return true;
    return false;
}

}

void Remailers::noteText(std::string_view text)
{
    if (m_mentioned || text.size() < 8)
        return;
    for (size_t p = 0; (p = text.find("mailer", p)) != std::string_view::npos; ++p)
        if (p >= 2 && (text[p - 1] == 'e' || text[p - 1] == 'E') && (text[p - 2] == 'r' || text[p - 2] == 'R')) {
            m_mentioned = true;
            return;
        }
}

void Remailers::unit(std::string_view text, bool row)
{
    if (text.find('@') == std::string_view::npos)
        return;
    const std::vector<Found> found = findAddresses(text);
    if (found.empty())
        return;
    const std::string_view trimmed = hostport::trim(text);
    if (trimmed.substr(0, 10) == "$remailer{") {
        // $remailer{"name"} = "<name@example.org> cpunk mix ...";
        const size_t q1 = trimmed.find('"');
        const size_t q2 = q1 == std::string_view::npos ? q1 : trimmed.find('"', q1 + 1);
        std::string name;
        if (q2 != std::string_view::npos && q2 < trimmed.find('}'))
            name = std::string(trimmed.substr(q1 + 1, q2 - q1 - 1));
        const Found &f = found.front();
        std::string_view rest = text.substr(f.end);
        const size_t close = rest.rfind('"');
        if (close != std::string_view::npos)
            rest = rest.substr(0, close);
        add(f.address, collapse(name + " " + stripPunctuation(collapse(rest))), true, row);
        return;
    }
    std::string comment;
    size_t pos = 0;
    for (const Found &f : found) {
        comment.append(text.substr(pos, f.begin - pos));
        comment += ' ';
        pos = f.end;
    }
    comment.append(text.substr(pos));
    comment = stripPunctuation(collapse(comment));
    const bool marked = hasOptions(text);
    for (const Found &f : found)
        add(f.address, comment, marked, row);
}

void Remailers::add(std::string address, std::string comment, bool marked, bool row)
{
    // A comment is a few words; keep a runaway line from making it a page.
    if (comment.size() > 512) {
        size_t cut = 512;
        while (cut > 0 && (static_cast<unsigned char>(comment[cut]) & 0xC0) == 0x80)
            --cut;
        comment.resize(cut);
    }
    std::string key = address;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    auto it = m_index.find(key);
    if (it == m_index.end()) {
        m_index.emplace(std::move(key), m_entries.size());
        m_entries.push_back({std::move(address), std::move(comment), marked, row});
        return;
    }
    Entry &e = m_entries[it->second];
    e.marked = e.marked || marked;
    e.row = e.row || row;
    // Add the words the earlier text did not have.
    std::istringstream in(comment);
    std::string word;
    while (in >> word) {
        std::istringstream have(e.comment);
        std::string w;
        bool seen = false;
        while (have >> w && !seen)
            seen = (w == word);
        if (!seen && e.comment.size() < 1024) {
            if (!e.comment.empty())
                e.comment += ' ';
            e.comment += word;
        }
    }
}

std::vector<Remailers::Entry> Remailers::result(bool remailerPage) const
{
    std::vector<Entry> out;
    for (const Entry &e : m_entries)
        if (remailerPage || e.marked || (e.row && m_mentioned))
            out.push_back(e);
    return out;
}
