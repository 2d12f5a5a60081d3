#include "output/SystemProxy.h"

#include "common/TextCodec.h"

bool SystemProxy::setProxy(const QString &cellText, ProxyKind kind)
{
    const QString proxy = trimmed(cellText);
    if (cp932::encode(proxy).size() > MaxTextLength)
        return false;
    return switchOn(proxy, kind);
}

QString SystemProxy::trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.sliced(begin, end - begin);
}
