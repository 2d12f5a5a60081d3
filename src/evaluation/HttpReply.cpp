#include "evaluation/HttpReply.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

using State = HttpReply::State;

bool equalsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); });
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Joins the chunks of a chunked body; More while the last chunk is missing.
State unchunk(std::string_view in, std::string &out)
{
    out.clear();
    for (;;) {
        const size_t eol = in.find('\n');
        if (eol == std::string_view::npos)
            return in.size() > 64 ? State::Foreign : State::More;
        std::string_view sizeText = trimmed(in.substr(0, eol));
        sizeText = sizeText.substr(0, sizeText.find(';'));
        size_t size = 0;
        const auto [end, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16);
        if (ec != std::errc() || end != sizeText.data() + sizeText.size() || sizeText.empty())
            return State::Foreign;
        in.remove_prefix(eol + 1);
        if (size == 0)
            return State::Complete; // trailers are not needed
        if (out.size() + size > HttpReply::MaxBody)
            return State::TooLarge;
        if (in.size() < size + 1)
            return State::More;
        out.append(in.substr(0, size));
        in.remove_prefix(size);
        if (in.substr(0, 2) == "\r\n")
            in.remove_prefix(2);
        else if (in.substr(0, 1) == "\n")
            in.remove_prefix(1);
        else if (in.size() >= 2)
            return State::Foreign;
        else
            return State::More;
    }
}

}

HttpReply HttpReply::read(std::string_view in, bool wantBody, bool eof)
{
    HttpReply r;
    constexpr std::string_view prefix = "HTTP/";
    if (in.substr(0, prefix.size()) != prefix.substr(0, std::min(in.size(), prefix.size()))) {
        r.state = State::Foreign;
        return r;
    }
    size_t end = in.find("\r\n\r\n");
    size_t blank = 4;
    const size_t lf = in.find("\n\n");
    if (lf != std::string_view::npos && (end == std::string_view::npos || lf < end)) {
        end = lf;
        blank = 2;
    }
    if (end == std::string_view::npos) {
        r.state = in.size() > MaxHeader ? State::Foreign : eof ? State::Foreign : State::More;
        return r;
    }
    if (end > MaxHeader) {
        r.state = State::Foreign;
        return r;
    }
    r.headerEnd = end + blank;
    // "HTTP/1.1 200 OK"
    const std::string_view head = in.substr(0, end);
    const size_t sp = head.find(' ');
    int code = 0;
    if (sp == std::string_view::npos || head.size() < sp + 4
        || std::from_chars(head.data() + sp + 1, head.data() + sp + 4, code).ptr != head.data() + sp + 4
        || code < 100 || code > 999) {
        r.state = State::Foreign;
        return r;
    }
    r.status = code;
    if (!wantBody) {
        r.state = State::Complete;
        return r;
    }

    bool chunked = false;
    long long length = -1;
    size_t pos = head.find('\n');
    while (pos != std::string_view::npos && pos < head.size()) {
        const size_t next = head.find('\n', pos + 1);
        const std::string_view line = head.substr(pos + 1, (next == std::string_view::npos ? head.size() : next) - pos - 1);
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos) {
            const std::string_view name = trimmed(line.substr(0, colon));
            const std::string_view value = trimmed(line.substr(colon + 1));
            if (equalsNoCase(name, "transfer-encoding") && value.size() >= 7
                && equalsNoCase(value.substr(value.size() - 7), "chunked"))
                chunked = true;
            else if (equalsNoCase(name, "content-length"))
                std::from_chars(value.data(), value.data() + value.size(), length);
        }
        pos = next;
    }

    const std::string_view rest = in.substr(r.headerEnd);
    if (chunked) {
        r.state = unchunk(rest, r.body);
        if (r.state == State::More && eof)
            r.state = State::Truncated;
        return r;
    }
    if (length >= 0) {
        if (size_t(length) > MaxBody) {
            r.state = State::TooLarge;
        } else if (rest.size() >= size_t(length)) {
            r.body.assign(rest.substr(0, size_t(length)));
            r.state = State::Complete;
        } else {
            r.state = eof ? State::Truncated : State::More;
        }
        return r;
    }
    if (rest.size() > MaxBody) {
        r.state = State::TooLarge;
    } else if (eof) {
        r.body.assign(rest);
        r.state = State::Complete;
    }
    return r;
}
