#include "common/TextFile.h"

#include "common/AppError.h"
#include "common/Lines.h"
#include "common/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <filesystem>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace TextFile {

QList<QByteArray> splitLines(QByteArrayView bytes)
{
    QList<QByteArray> lines;
    Lines::forEach(bytes, [&](QByteArrayView line) { lines.append(line.toByteArray()); });
    return lines;
}

QStringList splitLines(QStringView text)
{
    QStringList lines;
    Lines::forEach(text, [&](QStringView line) { lines.append(line.toString()); });
    return lines;
}

QByteArray readBytes(const QString &path, qint64 limit)
{
    QFile file(path);
#ifdef Q_OS_UNIX
    // Opened without waiting: opening a pipe for reading waits for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw AppError::cannotOpen(path);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw AppError::notAFile(path);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw AppError::cannotOpen(path);
    }
#else
    if (!QFileInfo(path).isFile())
        throw AppError::notAFile(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::cannotOpen(path);
#endif
    if (limit < 0)
        return file.readAll();
    // A file that grows while it is read stops at the limit all the same.
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        throw AppError::tooLarge(path, limit);
    return bytes;
}

QList<QByteArray> readRawLines(const QString &path)
{
    return splitLines(QByteArrayView(readBytes(path)));
}

QStringList readLines(const QString &path)
{
    const QByteArray bytes = readBytes(path);
    return splitLines(QStringView(cp932::decode(bytes)));
}

namespace {

// The new file takes the permission bits and the owner of the one it
// replaces, before it is renamed into place.
void keepModeAndOwner(QFileDevice &file, const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat old {};
    if (::stat(QFile::encodeName(path).constData(), &old) != 0)
        return;
    const int fd = file.handle();
    // Only root may give a file away; anyone else keeps at least the group.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
        // The new file stays ours, as any file we create would.
    }
    // After the owner: a change of owner clears the set-id bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        throw AppError::cannotWrite(path);
#else
    file.setPermissions(QFile::permissions(path));
#endif
}

// The file whole under a temporary name in its folder, then renamed over
// the old one, without waiting for the disk. A new file gets the usual
// permissions, a replaced one keeps its own.
void replaceBytes(const QString &path, const QByteArray &bytes, bool replacing)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        throw AppError::cannotWrite(path);
    if (replacing)
        keepModeAndOwner(file, path);
    else
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                            | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw AppError::cannotWrite(path);
    file.close();
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(file.fileName().toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), error);
    if (error)
        throw AppError::cannotWrite(path);
    file.setAutoRemove(false);
}

#ifdef Q_OS_UNIX
// A character device or a pipe that is there already (/dev/null,
// /dev/stdout, a named pipe a reader waits on) is written where it is:
// renaming a new file over it would put a plain file in its place. A pipe
// nobody reads is an error, not a wait.
bool writeInPlace(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
        return false;
    // A disk or a socket is no place for a text file, nor for a file renamed over it.
    if (!S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode))
        throw AppError::cannotWrite(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (S_ISFIFO(st.st_mode) ? O_NONBLOCK : 0));
    if (fd < 0)
        throw AppError::cannotWrite(path);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            throw AppError::cannotWrite(path);
        }
        at += n;
        left -= n;
    }
    if (::close(fd) != 0 && errno != EINTR)
        throw AppError::cannotWrite(path);
    return true;
}
#endif

}

void writeBytes(const QString &path, const QByteArray &bytes, Sync sync)
{
#ifdef Q_OS_UNIX
    if (writeInPlace(path, bytes))
        return;
#endif
    // A file without its owner's write bit is read-only, also to root.
    const QFileInfo old(path);
    if (old.exists() && !old.permissions().testFlag(QFileDevice::WriteOwner))
        throw AppError::cannotWrite(path);
    if (sync == Sync::No)
        return replaceBytes(path, bytes, old.exists());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError::cannotWrite(path);
    keepModeAndOwner(file, path);
    // commit() renames even when its own final flush fails: flush first.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        throw AppError::cannotWrite(path);
}

QByteArray joinRawLines(const QList<QByteArray> &lines)
{
    qsizetype size = 0;
    for (const QByteArray &l : lines)
        size += l.size() + 2;
    QByteArray out;
    out.reserve(size);
    for (const QByteArray &l : lines) {
        out.append(l);
        out.append("\r\n", 2);
    }
    return out;
}

QString joinLines(const QStringList &lines)
{
    QString out;
    for (const QString &l : lines) {
        out.append(l);
        out.append(u"\r\n");
    }
    return out;
}

void writeRawLines(const QString &path, const QList<QByteArray> &lines)
{
    writeBytes(path, joinRawLines(lines));
}

void writeLines(const QString &path, const QStringList &lines)
{
    writeBytes(path, cp932::encode(joinLines(lines)));
}

}
