#include "output/ListExport.h"

#include "common/TextCodec.h"
#include "common/TextFile.h"

namespace ListExport {

QString text(const QStringList &proxies)
{
    QString out;
    for (const QString &p : proxies) {
        if (p.isEmpty())
            continue;
        out += p;
        out += u"\r\n";
    }
    return out;
}

QByteArray fileBytes(const QStringList &proxies)
{
    return cp932::encode(text(proxies));
}

void save(const QString &path, const QStringList &proxies)
{
    TextFile::writeBytes(path, fileBytes(proxies));
}

}
