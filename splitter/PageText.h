#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <string>
#include <string_view>

// The charset of a downloaded page, found the way browsers do (byte order
// mark, <meta> or XML declaration, then content sniffing), and the page
// decoded to UTF-8.
namespace pagetext {

// A codec name QStringDecoder knows: "UTF-8", "windows-31j", "EUC-JP", ...
QByteArray charsetOf(QByteArrayView bytes);
// The codec for a charset label of a page, empty when unknown.
QByteArray codecForLabel(std::string_view label);

bool isValidUtf8(std::string_view bytes);

struct Text {
    std::string_view utf8; // refers to the input or to owned
    QByteArray owned;
};
// The text as UTF-8 without a byte order mark. Valid UTF-8 input is not
// copied; the result then refers to the bytes passed in.
Text decode(QByteArrayView bytes);
// The same for a NUL-terminated text: finds its end and checks it for UTF-8
// in one pass over the bytes.
Text decode(const char *text);

enum class Kind { Html, Json, Plain };
Kind kindOf(std::string_view utf8);

// Table markup in a text ("<table", "<tr", "<td" or "<th" as a tag): an
// answer that carries a page as escaped text.
bool holdsTableMarkup(std::string_view text);

}
