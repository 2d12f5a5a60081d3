#include "JsonList.h"

#include "HostPort.h"
#include "ListCollector.h"
#include "PageText.h"
#include "Words.h"

#include <string>
#include <vector>

namespace jsonlist {
namespace {

using words::Anonymity;

enum class Field { Other, Host, Port, Anonymity, Type };
enum class Mode { Document, Script };

// A member name in lower case without separators ("Proxy_IP" -> "proxyip").
std::string normalised(std::string_view key)
{
    std::string k;
    for (char c : key) {
        if (c == '_' || c == '-' || c == ' ')
            continue;
        k += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        if (k.size() > 20)
            break;
    }
    return k;
}

// A member whose value lists proxies ("data", "proxies", "socks5"), as
// against one about something else ("export_address", "geolocation").
bool listsProxies(std::string_view key)
{
    const std::string k = normalised(key);
    if (k.find("prox") != std::string::npos || k.find("socks") != std::string::npos)
        return true;
    for (std::string_view l : {"list", "lista", "data", "items", "result", "results", "response", "rows", "records",
                               "entries", "servers", "http", "https", "ips", "all"})
        if (k == l)
            return true;
    return false;
}

Field fieldOf(std::string_view key)
{
    const std::string k = normalised(key);
    if (k.size() > 20)
        return Field::Other;
    for (std::string_view h : {"ip", "host", "ipaddress", "ipaddr", "addr", "address", "server", "hostname",
                               "proxy", "proxyip", "proxyhost", "proxyaddress", "proxyurl", "url", "ipport", "hostport"})
        if (k == h)
            return Field::Host;
    if (k == "port" || k == "proxyport")
        return Field::Port;
    for (std::string_view a : {"anonymity", "anonymitylevel", "anon", "level", "anonymous"})
        if (k == a)
            return Field::Anonymity;
    for (std::string_view t : {"protocol", "protocols", "type", "types", "scheme", "proxytype"})
        if (k == t)
            return Field::Type;
    return Field::Other;
}

struct Object {
    std::string host;
    int port = 0;
    std::string hostPort; // from a "host:port" string member
    int hostPortPort = 0;
    Anonymity scheme = Anonymity::Unknown;
    Anonymity anonymity = Anonymity::Unknown;
    Anonymity type = Anonymity::Unknown;
};

struct Frame {
    bool object = false;
    std::string key;     // object: the member being read
    bool afterColon = false;
    int owner = -1;      // array: index of the object frame it belongs to
    Field ownerField = Field::Other;
    bool lists = true;   // the value of a member about proxies, or no member's
    Object values;
};

bool isIPv4(const std::string &host) { return !host.empty() && host.find_first_not_of("0123456789.") == std::string::npos; }

class Scanner {
public:
    Scanner(std::string_view text, ListCollector &collector, Mode mode, const PageReader &readPage)
        : m_text(text), m_out(collector), m_mode(mode), m_readPage(readPage)
    {
    }

    void run()
    {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '/' && m_mode == Mode::Script && skipComment())
                continue;
            switch (c) {
            case '{':
            case '[':
                open(c == '{');
                ++m_pos;
                break;
            case '}':
            case ']':
                close();
                ++m_pos;
                break;
            case ':':
                if (!m_stack.empty() && m_stack.back().object)
                    m_stack.back().afterColon = true;
                ++m_pos;
                break;
            case ',':
                if (!m_stack.empty()) {
                    m_stack.back().afterColon = false;
                    m_stack.back().key.clear();
                }
                ++m_pos;
                break;
            case '"':
            case '\'':
                value(readString(c), true);
                break;
            default:
                if ((c >= '0' && c <= '9') || c == '-' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') {
                    const size_t start = m_pos;
                    while (m_pos < m_text.size() && m_text[m_pos] != ',' && m_text[m_pos] != '}' && m_text[m_pos] != ']'
                           && m_text[m_pos] != ':' && static_cast<unsigned char>(m_text[m_pos]) > ' ')
                        ++m_pos;
                    value(std::string(m_text.substr(start, m_pos - start)), false);
                } else {
                    ++m_pos;
                }
            }
        }
    }

private:
    // A comment in a script: "//" to the line end, "/*" to "*/".
    bool skipComment()
    {
        if (m_pos + 1 >= m_text.size())
            return false;
        if (m_text[m_pos + 1] == '/') {
            const size_t nl = m_text.find('\n', m_pos);
            m_pos = nl == std::string_view::npos ? m_text.size() : nl;
            return true;
        }
        if (m_text[m_pos + 1] == '*') {
            const size_t end = m_text.find("*/", m_pos + 2);
            m_pos = end == std::string_view::npos ? m_text.size() : end + 2;
            return true;
        }
        return false;
    }

    void open(bool object)
    {
        if (m_stack.size() >= 512) {
            ++m_ignored;
            return;
        }
        Frame f;
        f.object = object;
        if (!m_stack.empty()) {
            Frame &parent = m_stack.back();
            if (parent.object && parent.afterColon) {
                f.lists = listsProxies(parent.key);
                if (!object) {
                    f.owner = int(m_stack.size()) - 1;
                    f.ownerField = fieldOf(parent.key);
                }
            } else if (!parent.object) {
                f.lists = parent.lists;
                if (!object) {
                    f.owner = parent.owner;
                    f.ownerField = parent.ownerField;
                }
            }
        }
        m_stack.push_back(std::move(f));
    }

    void close()
    {
        if (m_ignored) {
            --m_ignored;
            return;
        }
        if (m_stack.empty())
            return;
        Frame f = std::move(m_stack.back());
        m_stack.pop_back();
        if (!m_stack.empty()) {
            m_stack.back().afterColon = false;
            m_stack.back().key.clear();
        }
        if (!f.object || !f.lists)
            return;
        const Object &o = f.values;
        Anonymity a = words::isSocks(o.type) ? o.type : o.anonymity;
        if (a == Anonymity::Unknown)
            a = o.scheme;
        // In a script only addresses count: "server" and "port" of some
        // configuration are no proxy.
        const bool script = m_mode == Mode::Script;
        if (!o.host.empty() && o.port && (!script || isIPv4(o.host)))
            m_out.add(o.host, o.port, a);
        else if (!o.hostPort.empty() && (!script || isIPv4(o.hostPort)))
            m_out.add(o.hostPort, o.hostPortPort, a);
    }

    // A string value; one that holds a page (table markup) is also read as
    // one, whole.
    std::string readString(char quote)
    {
        ++m_pos;
        size_t limit = 4096;
        bool markup = false;
        if (m_readPage) {
            size_t end = m_pos;
            while (end < m_text.size() && m_text[end] != quote) {
                if (m_text[end] == '\\') {
                    markup = markup || (m_text.substr(end + 1, 5) == "u003c" || m_text.substr(end + 1, 5) == "u003C");
                    ++end;
                } else if (m_text[end] == '<') {
                    markup = true;
                }
                ++end;
            }
            if (markup)
                limit = end - m_pos;
        }
        std::string s = decodeString(quote, limit);
        if (markup && pagetext::holdsTableMarkup(s))
            m_readPage(s);
        return s;
    }

    std::string decodeString(char quote, size_t limit)
    {
        std::string s;
        while (m_pos < m_text.size() && m_text[m_pos] != quote) {
            char c = m_text[m_pos++];
            if (c != '\\' || m_pos >= m_text.size()) {
                if (s.size() < limit)
                    s += c;
                continue;
            }
            c = m_text[m_pos++];
            if (c == 'u') {
                unsigned cp = hex4();
                if (cp >= 0xD800 && cp <= 0xDBFF && m_text.substr(m_pos, 2) == "\\u") {
                    m_pos += 2;
                    const unsigned lo = hex4();
                    cp = (lo >= 0xDC00 && lo <= 0xDFFF) ? 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00) : 0xFFFD;
                } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                    cp = 0xFFFD;
                }
                if (s.size() < limit)
                    appendUtf8(s, cp ? cp : 0x20);
            } else if (s.size() < limit) {
                s += (c == 'n' || c == 't' || c == 'r' || c == 'b' || c == 'f') ? ' ' : c;
            }
        }
        ++m_pos;
        return s;
    }

    unsigned hex4()
    {
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            if (m_pos >= m_text.size())
                return 0xFFFD;
            const char c = m_text[m_pos];
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return 0xFFFD;
            v = v * 16 + unsigned(d);
            ++m_pos;
        }
        return v;
    }

    static void appendUtf8(std::string &s, unsigned cp)
    {
        if (cp < 0x80) {
            s += char(cp);
        } else if (cp < 0x800) {
            s += char(0xC0 | (cp >> 6));
            s += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += char(0xE0 | (cp >> 12));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        } else {
            s += char(0xF0 | (cp >> 18));
            s += char(0x80 | ((cp >> 12) & 0x3F));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        }
    }

    void value(const std::string &v, bool quoted)
    {
        if (m_ignored)
            return;
        if (m_stack.empty()) {
            if (m_mode == Mode::Document)
                m_out.line(v);
            return;
        }
        Frame &f = m_stack.back();
        if (f.object && !f.afterColon) {
            f.key = v;
            return;
        }
        Object *target = nullptr;
        Field field = Field::Other;
        if (f.object) {
            target = &f.values;
            field = fieldOf(f.key);
        } else if (f.owner >= 0 && size_t(f.owner) < m_stack.size() && f.ownerField != Field::Other) {
            target = &m_stack[size_t(f.owner)].values;
            field = f.ownerField;
        }
        if (!target) {
            if (!f.object && f.lists)
                listEntry(v, quoted);
            return;
        }
        Object &o = *target;
        switch (field) {
        case Field::Host:
            if (!setHostPort(o, v) && o.host.empty())
                o.host = hostport::wholeHost(v);
            break;
        case Field::Port:
            if (!o.port)
                o.port = hostport::wholePort(v);
            break;
        case Field::Anonymity:
            if (o.anonymity == Anonymity::Unknown)
                o.anonymity = words::fromColumnCell(v);
            break;
        case Field::Type:
            if (!words::isSocks(o.type))
                o.type = words::fromColumnCell(v);
            break;
        case Field::Other:
            if (quoted && o.hostPort.empty() && listsProxies(f.key))
                setHostPort(o, v);
            break;
        }
    }

    bool setHostPort(Object &o, const std::string &v)
    {
        m_matches.clear();
        hostport::findAll(v, m_matches);
        if (m_matches.empty())
            return false;
        if (o.hostPort.empty()) {
            o.hostPort = m_matches.front().host;
            o.hostPortPort = m_matches.front().port;
            if (m_matches.front().scheme == hostport::Scheme::Socks4)
                o.scheme = Anonymity::Socks4;
            else if (m_matches.front().scheme == hostport::Scheme::Socks5)
                o.scheme = Anonymity::Socks5;
        }
        return true;
    }

    // An entry of a list about proxies: "host:port" strings. In a script
    // only a whole "address:port" string is one.
    void listEntry(const std::string &v, bool quoted)
    {
        if (m_mode == Mode::Document) {
            m_out.line(v);
            return;
        }
        if (!quoted)
            return;
        m_matches.clear();
        hostport::findAll(v, m_matches);
        const std::string_view whole = hostport::trim(v);
        const size_t begin = size_t(whole.data() - v.data());
        if (m_matches.size() == 1 && m_matches[0].begin == begin && m_matches[0].end == begin + whole.size()
            && isIPv4(m_matches[0].host))
            m_out.add(m_matches[0].host, m_matches[0].port, words::Anonymity::Unknown);
    }

    std::string_view m_text;
    ListCollector &m_out;
    Mode m_mode;
    const PageReader &m_readPage;
    size_t m_pos = 0;
    std::vector<Frame> m_stack;
    size_t m_ignored = 0;
    std::vector<hostport::Match> m_matches;
};

}

void scan(std::string_view utf8, ListCollector &collector, const PageReader &readPage)
{
    Scanner(utf8, collector, Mode::Document, readPage).run();
}

void scanScript(std::string_view script, ListCollector &collector)
{
    static const PageReader none;
    Scanner(script, collector, Mode::Script, none).run();
}

}
