#include "Words.h"

#include <initializer_list>

namespace words {
namespace {

bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

bool contains(std::string_view s, std::string_view w) { return s.find(w) != std::string_view::npos; }

bool any(std::string_view s, std::initializer_list<std::string_view> list)
{
    for (std::string_view w : list)
        if (contains(s, w))
            return true;
    return false;
}

bool anyWordStart(std::string_view s, std::initializer_list<std::string_view> list)
{
    for (std::string_view w : list)
        if (hasWordStart(s, w))
            return true;
    return false;
}

bool anyWord(std::string_view s, std::initializer_list<std::string_view> list)
{
    for (std::string_view w : list)
        if (hasWord(s, w))
            return true;
    return false;
}

}

std::string_view tableWord(Anonymity a)
{
    switch (a) {
    case Anonymity::Elite: return "匿名＋＋";
    case Anonymity::Anonymous: return "匿名";
    case Anonymity::Distorting: return "偽装";
    case Anonymity::Transparent: return "漏れ串";
    case Anonymity::Socks4: return "Socks4";
    case Anonymity::Socks5: return "Socks5";
    case Anonymity::Unknown: break;
    }
    return {};
}

bool isSocks(Anonymity a) { return a == Anonymity::Socks4 || a == Anonymity::Socks5; }

std::string fold(std::string_view text, size_t limit)
{
    std::string out;
    out.reserve(std::min(text.size(), limit));
    bool blank = false;
    for (size_t i = 0; i < text.size() && out.size() < limit; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // U+FF01..U+FF5E (EF BC 81 .. EF BD 9E) are full-width ASCII.
        if (c == 0xEF && i + 2 < text.size()) {
            const unsigned char c1 = static_cast<unsigned char>(text[i + 1]);
            const unsigned char c2 = static_cast<unsigned char>(text[i + 2]);
            int cp = -1;
            if (c1 == 0xBC && c2 >= 0x81 && c2 <= 0xBF)
                cp = 0xFF00 + (c2 - 0x80);
            else if (c1 == 0xBD && c2 >= 0x80 && c2 <= 0x9E)
                cp = 0xFF40 + (c2 - 0x80);
            if (cp >= 0) {
                c = static_cast<unsigned char>(cp - 0xFF00 + 0x20);
                i += 2;
            }
        } else if (c == 0xE3 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80
                   && static_cast<unsigned char>(text[i + 2]) == 0x80) {
            c = ' '; // ideographic space
            i += 2;
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0) {
            c = ' ';
            ++i;
        }
        if (c <= ' ') {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        out += static_cast<char>(c);
    }
    return out;
}

bool hasWordStart(std::string_view s, std::string_view w)
{
    for (size_t p = s.find(w); p != std::string_view::npos; p = s.find(w, p + 1))
        if (p == 0 || !isAlnum(s[p - 1]))
            return true;
    return false;
}

bool hasWord(std::string_view s, std::string_view w)
{
    for (size_t p = s.find(w); p != std::string_view::npos; p = s.find(w, p + 1)) {
        const size_t e = p + w.size();
        if ((p == 0 || !isAlnum(s[p - 1])) && (e >= s.size() || !isAlnum(s[e])))
            return true;
    }
    return false;
}

static Anonymity findFolded(std::string_view s)
{
    if (anyWordStart(s, {"socks5", "socks 5", "socksv5"}))
        return Anonymity::Socks5;
    if (anyWordStart(s, {"socks4", "socks 4", "socksv4"}))
        return Anonymity::Socks4;
    if (hasWordStart(s, "elite") || anyWordStart(s, {"high anonym", "highly anonym", "high-anonym", "high anon"})
        || any(s, {"高匿名", "超匿名", "匿名++", "エリート"}))
        return Anonymity::Elite;
    if (hasWordStart(s, "distort") || contains(s, "偽装"))
        return Anonymity::Distorting;
    if (hasWordStart(s, "transparent") || hasWord(s, "noa")
        || anyWordStart(s, {"not anonym", "non anonym", "non-anonym", "no anonym"})
        || any(s, {"非匿名", "透過", "透明", "漏れ"}))
        return Anonymity::Transparent;
    if (hasWordStart(s, "anonym") || contains(s, "匿名"))
        return Anonymity::Anonymous;
    return Anonymity::Unknown;
}

Anonymity findInText(std::string_view text)
{
    return findFolded(fold(text));
}

Anonymity fromColumnCell(std::string_view text)
{
    const std::string s = fold(text, 128);
    const Anonymity a = findFolded(s);
    if (a != Anonymity::Unknown)
        return a;
    if (hasWordStart(s, "socks"))
        return Anonymity::Socks5;
    if (anyWord(s, {"high", "hia", "l1", "level 1", "level1", "elite proxy"}) || s == "++")
        return Anonymity::Elite;
    if (anyWord(s, {"anm", "anon", "l2", "level 2", "level2", "medium"}))
        return Anonymity::Anonymous;
    if (anyWord(s, {"none", "no", "l3", "level 3", "level3", "low", "transp"}))
        return Anonymity::Transparent;
    return Anonymity::Unknown;
}

Heading heading(std::string_view cell)
{
    const std::string s = fold(cell, 64);
    if (s.empty() || s.size() > 40)
        return Heading::None;
    const bool port = hasWordStart(s, "port") || contains(s, "ポート");
    const bool host = anyWord(s, {"ip", "host", "hostname", "proxy", "proxies", "address", "addr", "server", "ip:port", "ip address"})
        || hasWordStart(s, "ip") || any(s, {"アドレス", "ホスト", "プロキシ", "プロクシ", "サーバ", "串"});
    if (host && port)
        return Heading::HostPort;
    if (port)
        return Heading::Port;
    if (anyWordStart(s, {"anonym", "anon", "level"}) || contains(s, "匿名"))
        return Heading::Anonymity;
    if (host)
        return Heading::Host;
    // "Version" heads the SOCKS version column of socks lists.
    if (anyWord(s, {"type", "types", "protocol", "protocols", "proto", "scheme", "version"}) || any(s, {"種類", "タイプ", "プロトコル", "形式"}))
        return Heading::Type;
    if (anyWordStart(s, {"country", "location", "region", "city"}) || any(s, {"国", "地域", "場所"}))
        return Heading::Country;
    return Heading::None;
}

}
