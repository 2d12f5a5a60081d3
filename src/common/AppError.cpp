#include "common/AppError.h"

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
