#include "output/PacScript.h"

#include "common/TextCodec.h"
#include "common/TextFile.h"

#include <QStringList>

namespace PacScript {

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            out.append(u'\\');
            out.append(c);
        } else if (u == u'\r') {
            out.append(u"\\r");
        } else if (u == u'\n') {
            out.append(u"\\n");
        } else if (u < 0x20 || u == 0x7f || u == 0x2028 || u == 0x2029) {
            // Other control characters and JavaScript's own line terminators.
            out.append(QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0')));
        } else {
            out.append(c);
        }
    }
    return out;
}

namespace {

QString entry(const ListedProxy &proxy)
{
    const QString address = escaped(proxy.address);
    switch (proxy.kind) {
    case ProxyKind::Socks5:
        return QStringLiteral("SOCKS5 ") + address + QStringLiteral("; SOCKS ") + address + u';';
    case ProxyKind::Socks4:
        return QStringLiteral("SOCKS ") + address + u';';
    case ProxyKind::Http:
        break;
    }
    return QStringLiteral("PROXY ") + address + u';';
}

}

QString build(const ProxyList &proxies)
{
    QStringList entries;
    for (const ListedProxy &p : proxies)
        if (!p.address.isEmpty())
            entries.append(entry(p));
    const QString n = QString::number(entries.size());

    QString line = QStringLiteral("function FindProxyForURL(url,host){proxy=new Array(") + n + QStringLiteral(");");
    for (qsizetype i = 0; i < entries.size(); ++i)
        line += QStringLiteral("proxy[") + QString::number(i) + QStringLiteral("]=\"") + entries.at(i) + QStringLiteral("\";");
    line += QStringLiteral("num=Math.floor(Math.random()*") + n + QStringLiteral(");return proxy[num]+\"");
    line += entries.join(QString());
    line += QStringLiteral("\";}");
    return line;
}

QByteArray fileBytes(const ProxyList &proxies)
{
    return cp932::encode(build(proxies)) + QByteArrayLiteral("\r\n");
}

void save(const QString &path, const ProxyList &proxies)
{
    TextFile::writeBytes(path, fileBytes(proxies));
}

}
