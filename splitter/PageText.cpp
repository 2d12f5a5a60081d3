#include "PageText.h"

#include "HostPort.h"

#include <QStringDecoder>

#include <uchardet/uchardet.h>

#include <algorithm>
#include <cstring>

namespace pagetext {
namespace {

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

// Whether s, with ASCII letters in lower case, is lower.
bool equalsLower(std::string_view s, std::string_view lower)
{
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != lower[i])
            return false;
    }
    return true;
}

bool isLabelChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || c == '.' || c == ':';
}

// The label after "charset" or "encoding" at pos: blanks, "=", blanks, an
// optional quote, then the label.
std::string labelAfter(std::string_view s, size_t pos)
{
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\n' || s[pos] == '\r'))
        ++pos;
    if (pos >= s.size() || s[pos] != '=')
        return {};
    ++pos;
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '"' || s[pos] == '\''))
        ++pos;
    size_t end = pos;
    while (end < s.size() && isLabelChar(s[end]) && end - pos < 40)
        ++end;
    return std::string(s.substr(pos, end - pos));
}

// <meta charset=...>, <meta http-equiv content="...; charset=...">, and the
// XML declaration of XHTML pages, in the first bytes of the page.
QByteArray declaredCharset(std::string_view head)
{
    const std::string lower = lowerAscii(head);
    if (lower.compare(0, 5, "<?xml") == 0) {
        const size_t end = lower.find("?>");
        const size_t enc = lower.find("encoding");
        if (enc != std::string::npos && enc < end) {
            const QByteArray codec = codecForLabel(labelAfter(lower, enc + 8));
            if (!codec.isEmpty())
                return codec;
        }
    }
    for (size_t meta = lower.find("<meta"); meta != std::string::npos; meta = lower.find("<meta", meta + 5)) {
        const size_t close = lower.find('>', meta);
        const std::string_view tag = std::string_view(lower).substr(meta, close == std::string::npos ? 1024 : close - meta);
        const size_t cs = tag.find("charset");
        if (cs == std::string_view::npos)
            continue;
        const QByteArray codec = codecForLabel(labelAfter(tag, cs + 7));
        if (!codec.isEmpty())
            return codec;
    }
    return {};
}

// Every byte above 0x7F is half of a double-byte character (or a half-width
// katakana); a cut-off last character counts as well-formed.
bool wellFormedShiftJis(std::string_view s)
{
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80 || (c >= 0xA1 && c <= 0xDF))
            continue;
        if (!((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)))
            return false;
        if (++i >= s.size())
            break;
        const auto t = static_cast<unsigned char>(s[i]);
        if (t < 0x40 || t == 0x7F || t > 0xFC)
            return false;
    }
    return true;
}

bool wellFormedEucJp(std::string_view s)
{
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80)
            continue;
        const int trail = c == 0x8F ? 2 : 1;
        if (c != 0x8E && c != 0x8F && (c < 0xA1 || c > 0xFE))
            return false;
        for (int k = 0; k < trail; ++k) {
            if (++i >= s.size())
                return true;
            const auto t = static_cast<unsigned char>(s[i]);
            if (t < 0xA1 || t > 0xFE)
                return false;
        }
    }
    return true;
}

QByteArray sniff(std::string_view bytes, bool *validUtf8)
{
    bool ascii = true;
    bool escape = false;
    for (unsigned char c : bytes.substr(0, 1 << 20)) {
        if (c >= 0x80) {
            ascii = false;
            break;
        }
        if (c == 0x1B)
            escape = true;
    }
    if (ascii && escape)
        return "ISO-2022-JP";
    if (isValidUtf8(bytes)) {
        if (validUtf8)
            *validUtf8 = true;
        return "UTF-8";
    }
    uchardet_t detector = uchardet_new();
    QByteArray codec;
    if (detector) {
        if (uchardet_handle_data(detector, bytes.data(), std::min<size_t>(bytes.size(), 1 << 20)) == 0) {
            uchardet_data_end(detector);
            codec = codecForLabel(uchardet_get_charset(detector));
        }
        uchardet_delete(detector);
    }
    if (codec == "windows-31j" || codec == "EUC-JP" || codec == "ISO-2022-JP")
        return codec;
    // Short Japanese texts often read as some Western code page to the
    // detector. This is a Japanese program: well-formed Shift_JIS or EUC-JP
    // wins over that guess.
    const std::string_view head = bytes.substr(0, 1 << 20);
    if (wellFormedShiftJis(head))
        return "windows-31j";
    if (wellFormedEucJp(head))
        return "EUC-JP";
    return codec.isEmpty() ? QByteArray("windows-31j") : codec;
}

}

QByteArray codecForLabel(std::string_view label)
{
    const std::string l = lowerAscii(label);
    if (l.empty())
        return {};
    if (l == "utf-8" || l == "utf8" || l == "unicode-1-1-utf-8" || l.compare(0, 6, "utf-16") == 0 || l == "ascii"
        || l == "us-ascii")
        return "UTF-8";
    if (l == "shift_jis" || l == "shift-jis" || l == "sjis" || l == "x-sjis" || l == "ms_kanji" || l == "csshiftjis"
        || l == "windows-31j" || l == "cp932" || l == "ms932" || l == "x-ms-cp932" || l == "shift_jis-2004"
        || l == "shift_jisx0213")
        return "windows-31j";
    if (l == "euc-jp" || l == "x-euc-jp" || l == "eucjp" || l == "cseucpkdfmtjapanese" || l == "euc-jis-2004")
        return "EUC-JP";
    if (l == "iso-2022-jp" || l == "csiso2022jp" || l == "jis")
        return "ISO-2022-JP";
    if (l == "iso-8859-1" || l == "latin1" || l == "l1" || l == "windows-1252" || l == "cp1252")
        return "windows-1252";
    QStringDecoder probe(l.c_str());
    return probe.isValid() ? QByteArray::fromStdString(l) : QByteArray();
}

bool isValidUtf8(std::string_view s)
{
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    const unsigned char *end = p + s.size();
    while (p < end) {
        // Eight ASCII bytes at a time.
        while (end - p >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            if (w & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int n;
        unsigned lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            n = 1;
        else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else
            return false;
        if (end - p <= n)
            return false;
        if (p[1] < lo || p[1] > hi)
            return false;
        for (int k = 2; k <= n; ++k)
            if ((p[k] & 0xC0) != 0x80)
                return false;
        p += n + 1;
    }
    return true;
}

static QByteArray charsetOf(std::string_view s, bool *validUtf8, bool knownValid = false)
{
    if (knownValid) {
        // Valid UTF-8: only a label can say otherwise.
        if (s.size() >= 3 && std::memcmp(s.data(), "\xEF\xBB\xBF", 3) == 0)
            return "UTF-8";
        const QByteArray declared = declaredCharset(s.substr(0, 8192));
        if (!declared.isEmpty())
            return declared;
        *validUtf8 = true;
        return "UTF-8";
    }
    if (s.size() >= 3 && std::memcmp(s.data(), "\xEF\xBB\xBF", 3) == 0)
        return "UTF-8";
    const QByteArray declared = declaredCharset(s.substr(0, 8192));
    if (!declared.isEmpty())
        return declared;
    return sniff(s, validUtf8);
}

QByteArray charsetOf(QByteArrayView bytes)
{
    return charsetOf(std::string_view(bytes.data(), size_t(bytes.size())), nullptr);
}

static Text decode(std::string_view s, bool knownValid, bool ascii);

Text decode(QByteArrayView bytes)
{
    return decode(std::string_view(bytes.data(), size_t(bytes.size())), false, false);
}

namespace {

struct Scan {
    size_t length = 0;
    bool valid = true;  // UTF-8
    bool ascii = true;
    bool escape = false;
};

// strlen() and the UTF-8 check in one pass. Reads whole aligned words, which
// may reach past the terminating NUL but never past the page it lies in.
__attribute__((no_sanitize("address"))) Scan scanText(const char *text)
{
    constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    auto hasZero = [](uint64_t w) { return (w - ones) & ~w & highs; };
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    Scan scan;
    auto plain = [&](uint64_t w) { return (w & highs) | hasZero(w) | hasZero(w ^ (ones * 0x1B)); };
    while (true) {
        // Four words at a time: an aligned block never crosses a page.
        if ((reinterpret_cast<uintptr_t>(p) & 31) == 0) {
            uint64_t w[4];
            std::memcpy(w, p, 32);
            if (!(plain(w[0]) | plain(w[1]) | plain(w[2]) | plain(w[3]))) {
                p += 32;
                continue;
            }
        }
        if ((reinterpret_cast<uintptr_t>(p) & 7) == 0) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            if (!plain(w)) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c == 0)
            break;
        if (c < 0x80) {
            scan.escape = scan.escape || c == 0x1B;
            ++p;
            continue;
        }
        scan.ascii = false;
        if (!scan.valid) {
            ++p;
            continue;
        }
        int n;
        unsigned lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            lo = c == 0xE0 ? 0xA0 : 0x80;
            hi = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            lo = c == 0xF0 ? 0x90 : 0x80;
            hi = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            scan.valid = false;
            ++p;
            continue;
        }
        // A NUL is no continuation byte, so this never reads past the end.
        int k = 1;
        if (p[1] < lo || p[1] > hi)
            scan.valid = false;
        else
            for (k = 2; k <= n; ++k)
                if ((p[k] & 0xC0) != 0x80) {
                    scan.valid = false;
                    break;
                }
        p += scan.valid ? n + 1 : 1;
    }
    scan.length = size_t(reinterpret_cast<const char *>(p) - text);
    return scan;
}

}

Text decode(const char *bytes)
{
    const Scan scan = scanText(bytes);
    const std::string_view s(bytes, scan.length);
    if (scan.ascii && scan.escape)
        return decode(s, false, false);
    return decode(s, scan.valid, scan.ascii);
}

static Text decode(std::string_view s, bool knownValid, bool)
{
    Text text;
    bool valid = false;
    const QByteArray codec = charsetOf(s, &valid, knownValid);
    if (s.size() >= 3 && std::memcmp(s.data(), "\xEF\xBB\xBF", 3) == 0)
        s.remove_prefix(3);
    if (codec == "UTF-8" && (valid || knownValid || isValidUtf8(s))) {
        text.utf8 = s;
        return text;
    }
    QStringDecoder decoder(codec.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder("windows-31j");
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Latin1);
    text.owned.reserve(qsizetype(s.size() + s.size() / 2));
    constexpr size_t chunk = 1 << 20;
    for (size_t pos = 0; pos < s.size(); pos += chunk) {
        const QString part = decoder.decode(QByteArrayView(s.data() + pos, qsizetype(std::min(chunk, s.size() - pos))));
        text.owned.append(part.toUtf8());
    }
    text.owned.append(QString(decoder.decode(QByteArrayView())).toUtf8());
    // Decoders hand undecodable bytes on as control characters in places;
    // NUL would end the text early.
    text.owned.replace('\0', ' ');
    if (text.owned.startsWith("\xEF\xBB\xBF"))
        text.owned.remove(0, 3);
    text.utf8 = std::string_view(text.owned.constData(), size_t(text.owned.size()));
    return text;
}

// "[2001:db8::1]:8080": a list of IPv6 proxies, not a JSON array (which
// has no colon outside its strings).
static bool opensWithIPv6(std::string_view text)
{
    const size_t close = text.substr(0, 48).find(']');
    return close != std::string_view::npos && !hostport::wholeHost(text.substr(0, close + 1)).empty();
}

bool holdsTableMarkup(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size()) {
        const void *lt = std::memchr(text.data() + pos, '<', text.size() - pos);
        if (!lt)
            return false;
        pos = size_t(static_cast<const char *>(lt) - text.data()) + 1;
        if (pos + 2 >= text.size() || (text[pos] | 0x20) != 't')
            continue;
        const char c = char(text[pos + 1] | 0x20);
        size_t end = pos + 2;
        if (c == 'a' && text.size() - pos >= 5 && equalsLower(text.substr(pos, 5), "table"))
            end = pos + 5;
        else if (c != 'd' && c != 'r' && c != 'h')
            continue;
        if (end < text.size()) {
            const char n = text[end];
            if (n == '>' || n == ' ' || n == '\t' || n == '\n' || n == '\r' || n == '/')
                return true;
        }
    }
    return false;
}

Kind kindOf(std::string_view utf8)
{
    size_t i = 0;
    while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) <= ' ')
        ++i;
    if (i < utf8.size() && (utf8[i] == '{' || (utf8[i] == '[' && !opensWithIPv6(utf8.substr(i)))))
        return Kind::Json;
    const std::string_view head = utf8.substr(0, 65536);
    static const std::string_view tags[] = {
        "<html", "<head", "<body", "<!doctype", "<table", "<tr>", "<tr ", "<td", "<th>", "<div", "<p>", "<p ", "<br",
        "<pre", "<meta", "<title", "<span", "<a href", "<ul", "<li>", "<font", "<center", "<h1", "<h2", "<h3",
        "<?xml", "<!--", "<script", "<style", "<link", "<form", "<b>", "<tbody", "<textarea", "<hr", "<img",
    };
    // Any of the tags, in any case, at some '<' of the head.
    for (size_t lt = head.find('<'); lt != std::string_view::npos; lt = head.find('<', lt + 1)) {
        const std::string_view at = head.substr(lt);
        for (const std::string_view tag : tags)
            if (at.size() >= tag.size() && equalsLower(at.substr(0, tag.size()), tag))
                return Kind::Html;
    }
    // A page that opens with some other tag ("<a ...>"), not with a mail
    // address in angle brackets.
    if (i + 1 < utf8.size() && utf8[i] == '<') {
        const char c = utf8[i + 1];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '!' || c == '?') {
            const size_t close = head.find('>', i);
            const size_t at = head.find('@', i);
            if (at == std::string::npos || (close != std::string::npos && close < at))
                return Kind::Html;
        }
    }
    return Kind::Plain;
}

}
