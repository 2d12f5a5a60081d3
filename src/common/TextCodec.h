#pragma once

#include <QByteArray>
#include <QString>

// Conversion between the program's text (QString) and the bytes of its files,
// which are in code page 932 (Shift_JIS with the Windows extensions).
namespace cp932 {
QString decode(QByteArrayView bytes);
// Characters the code page cannot hold become "?".
QByteArray encode(QStringView text);
}
