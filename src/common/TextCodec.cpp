#include "TextCodec.h"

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
    return out;
}

}
