#include "catalogue/PageId.h"

#include <QDir>

namespace PageId {

int of(int siteIndex, int pageIndex)
{
    return siteIndex * 100 + pageIndex + 1;
}

QString text(int pageId)
{
    if (pageId < 0)
        return u'-' + QString::number(-qint64(pageId)).rightJustified(4, u'0');
    return QString::number(pageId).rightJustified(4, u'0');
}

QString siteSection(int pageId)
{
    return QStringLiteral("SITE") + text(pageId).left(2);
}

QString pageKey(QChar prefix, int pageId)
{
    return prefix + text(pageId).right(2);
}

QString siteSectionOfIndex(int siteIndex)
{
    const QString digits = QString::number(qAbs(siteIndex)).rightJustified(2, u'0');
    return QStringLiteral("SITE") + (siteIndex < 0 ? QStringLiteral("-") : QString()) + digits;
}

QString fullPath(const QString &cacheFile)
{
    return QDir::current().absoluteFilePath(cacheFile);
}

QString cacheFile(int pageId)
{
    return QStringLiteral("cache/") + text(pageId) + QStringLiteral(".tmp");
}

QString partFile(int pageId, int part)
{
    return QStringLiteral("cache/") + text(pageId) + QString::number(part) + QStringLiteral(".tmp");
}

}
