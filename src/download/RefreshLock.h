#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Only one refresh at a time works in the cache of a data directory, in this
// process or another: a refresh holds the lock file in the cache directory
// while it runs. A lock its process left behind when it was killed is taken
// over, and what that refresh left half done is mended then (see
// PartTables::recover()): files a live refresh works on are never touched.
class RefreshLock {
public:
    RefreshLock();
    ~RefreshLock();
    RefreshLock(const RefreshLock &) = delete;
    RefreshLock &operator=(const RefreshLock &) = delete;

    // The lock file of the data directory in the current directory.
    static QString filePath();

    // Takes the lock and mends the cache. Throws AppError when another
    // refresh holds it or the cache directory cannot be written.
    void acquire();
    void release();
    bool isHeld() const;

    // At start-up: mends the cache unless a refresh runs elsewhere.
    static void mendIfIdle();

private:
    std::unique_ptr<QLockFile> m_file;
};
