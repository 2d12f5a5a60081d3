#include "download/RefreshLock.h"

#include "common/AppError.h"
#include "common/Messages.h"
#include "download/PartTables.h"

#include <QDir>
#include <QLockFile>

RefreshLock::RefreshLock() = default;

RefreshLock::~RefreshLock() = default;

QString RefreshLock::filePath()
{
    return QDir::current().absoluteFilePath(QStringLiteral("cache/refresh.lock"));
}

void RefreshLock::acquire()
{
    if (isHeld())
        return;
    const QString path = filePath();
    QDir().mkpath(QStringLiteral("cache"));
    auto file = std::make_unique<QLockFile>(path);
    // A refresh may run for as long as it takes: only a lock whose process
    // is gone counts as left behind, never one that is merely old.
    file->setStaleLockTime(0);
    if (!file->tryLock(0)) {
        if (file->error() == QLockFile::LockFailedError)
            throw AppError(Messages::refreshRunsElsewhere);
        throw AppError(Messages::cacheNotWritable(QDir::current().absoluteFilePath(QStringLiteral("cache"))));
    }
    m_file = std::move(file);
    PartTables::recover();
}

void RefreshLock::release()
{
    m_file.reset();   // unlocks
}

bool RefreshLock::isHeld() const
{
    return m_file && m_file->isLocked();
}

void RefreshLock::mendIfIdle()
{
    // Taking the lock syncs its file to disk: not worth it at every start
    // when nothing is left to mend.
    if (PartTables::leftovers().isEmpty())
        return;
    RefreshLock lock;
    try {
        lock.acquire();
    } catch (const AppError &) {
        // A refresh runs elsewhere, or nothing can be written: nothing to mend now.
    }
}
