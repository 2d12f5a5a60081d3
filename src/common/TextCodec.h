#pragma once

#include <QByteArray>
#include <QString>

// Conversion between the program's text (QString) and the bytes of its files,
// which are in code page 932 (Shift_JIS with the Windows extensions).
namespace cp932 {
QString decode(QByteArrayView bytes);
// Characters the code page cannot hold become "?".
QByteArray encode(QStringView text);
// The first byte of a two-byte character.
inline bool isLeadByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
}
