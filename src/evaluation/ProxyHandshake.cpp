#include "evaluation/ProxyHandshake.h"

#include <arpa/inet.h>

namespace ProxyHandshake {

namespace {

void putPort(std::string &s, uint16_t port)
{
    s.push_back(char(port >> 8));
    s.push_back(char(port & 0xff));
}

void putIpv4(std::string &s, uint32_t ip)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        s.push_back(char((ip >> shift) & 0xff));
}

std::string authority(const Target &t)
{
    const std::string host = t.host.find(':') != std::string::npos ? '[' + t.host + ']' : t.host;
    return host + ':' + std::to_string(t.port);
}

}

std::string socks5Greeting()
{
    return std::string("\x05\x01\x00", 3);
}

std::string socks5Connect(const Target &t)
{
    std::string s("\x05\x01\x00", 3);
    unsigned char v4[4];
    unsigned char v6[16];
    if (inet_pton(AF_INET, t.host.c_str(), v4) == 1) {
        s.push_back('\x01');
        s.append(reinterpret_cast<const char *>(v4), 4);
    } else if (inet_pton(AF_INET6, t.host.c_str(), v6) == 1) {
        s.push_back('\x04');
        s.append(reinterpret_cast<const char *>(v6), 16);
    } else {
        s.push_back('\x03');
        s.push_back(char(t.host.size() & 0xff));
        s.append(t.host, 0, 255);
    }
    putPort(s, t.port);
    return s;
}

std::string socks4Connect(uint32_t ipv4, uint16_t port)
{
    std::string s("\x04\x01", 2);
    putPort(s, port);
    putIpv4(s, ipv4);
    s.push_back('\0'); // empty user id
    return s;
}

std::string socks4aConnect(const std::string &host, uint16_t port)
{
    std::string s("\x04\x01", 2);
    putPort(s, port);
    putIpv4(s, 1); // 0.0.0.1: the name follows
    s.push_back('\0');
    s += host;
    s.push_back('\0');
    return s;
}

std::string httpConnect(const Target &t)
{
    const std::string a = authority(t);
    return "CONNECT " + a + " HTTP/1.1\r\nHost: " + a + "\r\n\r\n";
}

std::string judgeGet(const JudgeUrl &judge, std::string_view token, bool absoluteForm)
{
    const QByteArrayView tok(token.data(), qsizetype(token.size()));
    const QByteArray target = absoluteForm ? judge.absolute(tok) : judge.target(tok);
    std::string s = "GET ";
    s.append(target.constData(), size_t(target.size()));
    s += " HTTP/1.1\r\nHost: ";
    s += judge.authority().toStdString();
    s += "\r\nUser-Agent: Mozilla/5.0\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    return s;
}

Answer socks5Method(std::string_view in, size_t &used)
{
    if (in.empty())
        return Answer::More;
    if (in[0] != '\x05')
        return Answer::Foreign;
    if (in.size() < 2)
        return Answer::More;
    used = 2;
    return in[1] == '\0' ? Answer::Granted : Answer::Declined;
}

Answer socks5Reply(std::string_view in, size_t &used)
{
    if (in.empty())
        return Answer::More;
    if (in[0] != '\x05')
        return Answer::Foreign;
    if (in.size() < 5)
        return Answer::More;
    size_t length;
    switch (in[3]) {
    case '\x01': length = 4 + 4 + 2; break;
    case '\x04': length = 4 + 16 + 2; break;
    case '\x03': length = 4 + 1 + size_t(uint8_t(in[4])) + 2; break;
    default:
        // A refusal may leave the address out; anything else is not SOCKS5.
        if (in[1] != '\0') {
            used = in.size();
            return Answer::Declined;
        }
        return Answer::Foreign;
    }
    if (in.size() < length)
        return Answer::More;
    used = length;
    return in[1] == '\0' ? Answer::Granted : Answer::Declined;
}

Answer socks4Reply(std::string_view in, size_t &used)
{
    if (in.empty())
        return Answer::More;
    // The version byte of the answer is 0; a few servers echo 4.
    if (in[0] != '\0' && in[0] != '\x04')
        return Answer::Foreign;
    if (in.size() < 2)
        return Answer::More;
    const uint8_t code = uint8_t(in[1]);
    if (code < 0x5a || code > 0x5d)
        return Answer::Foreign;
    if (in.size() < 8)
        return Answer::More;
    used = 8;
    return code == 0x5a ? Answer::Granted : Answer::Declined;
}

}
