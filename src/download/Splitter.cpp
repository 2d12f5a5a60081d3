#include "download/Splitter.h"

#include <QDir>
#include <QFileInfo>

QString Splitter::libraryPath(const QString &dir)
{
#ifdef Q_OS_WIN
    return QDir(dir).absoluteFilePath(QStringLiteral("splits.dll"));
#else
    return QDir(dir).absoluteFilePath(QStringLiteral("libsplits.so"));
#endif
}

bool Splitter::load(const QString &absolutePath, QString *error)
{
    if (!QFileInfo(absolutePath).isAbsolute() || !QFileInfo::exists(absolutePath)) {
        if (error)
            *error = QStringLiteral("分割ライブラリ %1 が見つかりません。").arg(absolutePath);
        return false;
    }
    m_library.setFileName(absolutePath);
    if (!m_library.load()) {
        if (error)
            *error = QStringLiteral("分割ライブラリ %1 を読み込めません。\n%2").arg(absolutePath, m_library.errorString());
        return false;
    }
    m_split = reinterpret_cast<Function>(m_library.resolve("SplitStr"));
    m_splitTable = reinterpret_cast<SplitTableFunction>(m_library.resolve("SplitTable"));
    if (!m_split) {
        if (error)
            *error = QStringLiteral("分割ライブラリ %1 に SplitStr がありません。").arg(absolutePath);
        return false;
    }
    return true;
}

int32_t Splitter::SplitStr(const QByteArray &text, int32_t pageId) const
{
    // QByteArray's data is always NUL-terminated.
    return m_split ? m_split(text.constData(), pageId) : -1;
}

namespace {

void SPLITS_CALL keepTable(void *table, const char *bytes, int64_t size)
{
    *static_cast<QByteArray *>(table) = QByteArray(bytes, qsizetype(size));
}

}

int32_t Splitter::SplitTable(const QByteArray &text, int32_t pageId, QByteArray *table) const
{
    return m_splitTable ? m_splitTable(text.constData(), pageId, keepTable, table) : -1;
}
