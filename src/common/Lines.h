#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <string_view>

// The program's one line splitter: a line ends at CR LF, LF or CR; a final
// line break does not start another line, and text after the last break is
// the last line. Works on QStringView, QByteArrayView and std::string_view;
// each line is handed to f as a view into the text.
namespace Lines {

namespace detail {
inline bool isBreak(QChar c) { return c == u'\r' || c == u'\n'; }
inline bool isBreak(char c) { return c == '\r' || c == '\n'; }
inline bool isCr(QChar c) { return c == u'\r'; }
inline bool isCr(char c) { return c == '\r'; }
inline bool isLf(QChar c) { return c == u'\n'; }
inline bool isLf(char c) { return c == '\n'; }
inline QStringView slice(QStringView v, qsizetype from, qsizetype n) { return v.sliced(from, n); }
inline QByteArrayView slice(QByteArrayView v, qsizetype from, qsizetype n) { return v.sliced(from, n); }
inline std::string_view slice(std::string_view v, size_t from, size_t n) { return v.substr(from, n); }
}

template <typename View, typename F> void forEach(View text, F &&f)
{
    using detail::isBreak;
    const auto n = text.size();
    decltype(text.size()) start = 0;
    for (decltype(text.size()) i = 0; i < n; ++i) {
        if (!isBreak(text[i]))
            continue;
        f(detail::slice(text, start, i - start));
        if (detail::isCr(text[i]) && i + 1 < n && detail::isLf(text[i + 1]))
            ++i;
        start = i + 1;
    }
    if (start < n)
        f(detail::slice(text, start, n - start));
}

// Whether the text holds a CR or an LF: it would not stay one line in a
// file or a protocol line.
inline bool hasBreak(QStringView text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

}
