#include "common/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace cp932 {

QString decode(QByteArrayView bytes)
{
    QStringDecoder decoder("windows-31j", QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray encode(QStringView text)
{
    QStringEncoder encoder("windows-31j", QStringEncoder::Flag::Stateless);
    QByteArray out = encoder.encode(text);
    // ICU writes 0xFC 0xFC, a code the page leaves unassigned, for characters
    // it cannot hold; they become "?".
    if (!out.contains("\xFC\xFC"))
        return out;
    QByteArray fixed;
    fixed.reserve(out.size());
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (isLeadByte(out[i]) && i + 1 < out.size()) {
            if (out[i] == '\xFC' && out[i + 1] == '\xFC')
                fixed.append('?');
            else
                fixed.append(out.constData() + i, 2);
            ++i;
        } else {
            fixed.append(out[i]);
        }
    }
    return fixed;
}

}
