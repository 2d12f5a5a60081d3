#include "common/AppError.h"

#include <limits>

AppError AppError::notAnInteger(const QString &text)
{
    return AppError(QStringLiteral("'%1' は整数ではありません").arg(text));
}

AppError AppError::cannotOpen(const QString &path)
{
    return AppError(QStringLiteral("ファイル %1 は開けません").arg(path));
}

AppError AppError::cannotWrite(const QString &path)
{
    return AppError(QStringLiteral("%1 に書き込めません").arg(path));
}

static bool parseInt(const QString &text, int &out)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    if (i == n)
        return false;
    qint64 value = 0;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return false;
    out = int(value);
    return true;
}

int strToInt(const QString &text)
{
    int v = 0;
    if (!parseInt(text, v))
        throw AppError::notAnInteger(text);
    return v;
}

int strToIntDef(const QString &text, int def)
{
    int v = 0;
    return parseInt(text, v) ? v : def;
}
