#include "JsonList.h"

#include "HostPort.h"
#include "ListCollector.h"
#include "Words.h"

#include <string>
#include <vector>

namespace jsonlist {
namespace {

using words::Anonymity;

enum class Field { Other, Host, Port, Anonymity, Type };

Field fieldOf(std::string_view key)
{
    std::string k;
    for (char c : key) {
        if (c == '_' || c == '-' || c == ' ')
            continue;
        k += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        if (k.size() > 20)
            return Field::Other;
    }
    for (std::string_view h : {"ip", "host", "ipaddress", "ipaddr", "addr", "address", "server", "hostname",
                               "proxy", "proxyip", "proxyhost", "proxyaddress", "proxyurl", "url"})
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
    Object values;
};

class Scanner {
public:
    Scanner(std::string_view text, ListCollector &collector) : m_text(text), m_out(collector) {}

    void run()
    {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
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
    void open(bool object)
    {
        if (m_stack.size() >= 512) {
            ++m_ignored;
            return;
        }
        Frame f;
        f.object = object;
        if (!m_stack.empty() && !object) {
            Frame &parent = m_stack.back();
            if (parent.object && parent.afterColon) {
                f.owner = int(m_stack.size()) - 1;
                f.ownerField = fieldOf(parent.key);
            } else if (!parent.object) {
                f.owner = parent.owner;
                f.ownerField = parent.ownerField;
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
        if (!f.object)
            return;
        const Object &o = f.values;
        Anonymity a = words::isSocks(o.type) ? o.type : o.anonymity;
        if (a == Anonymity::Unknown)
            a = o.scheme;
        if (!o.host.empty() && o.port)
            m_out.add(o.host, o.port, a);
        else if (!o.hostPort.empty())
            m_out.add(o.hostPort, o.hostPortPort, a);
    }

    std::string readString(char quote)
    {
        std::string s;
        ++m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != quote) {
            char c = m_text[m_pos++];
            if (c != '\\' || m_pos >= m_text.size()) {
                if (s.size() < 4096)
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
                if (s.size() < 4096)
                    appendUtf8(s, cp ? cp : 0x20);
            } else if (s.size() < 4096) {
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
            stray(v);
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
            stray(v);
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
            if (quoted && o.hostPort.empty())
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

    // A string outside any object: a list of "host:port" strings.
    void stray(const std::string &v) { m_out.line(v); }

    std::string_view m_text;
    ListCollector &m_out;
    size_t m_pos = 0;
    std::vector<Frame> m_stack;
    size_t m_ignored = 0;
    std::vector<hostport::Match> m_matches;
};

}

void scan(std::string_view utf8, ListCollector &collector)
{
    Scanner(utf8, collector).run();
}

}
