#include "common/AppError.h"

AppError AppError::notAnInteger(const QString &text)
{
    return AppError(QStringLiteral("'%1' は整数ではありません").arg(text));
}

AppError AppError::cannotOpen(const QString &path)
{
    return AppError(QStringLiteral("ファイル %1 は開けません").arg(path));
}

AppError AppError::notAFile(const QString &path)
{
    return AppError(QStringLiteral("%1 はファイルではないため読み込めません").arg(path));
}

AppError AppError::tooLarge(const QString &path, qint64 limitBytes)
{
    return AppError(QStringLiteral("ファイル %1 は大きすぎます（%2 MB を超えています）")
                        .arg(path).arg(limitBytes / (1024 * 1024)));
}

AppError AppError::cannotWrite(const QString &path)
{
    return AppError(QStringLiteral("%1 に書き込めません").arg(path));
}
