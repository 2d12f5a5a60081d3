#include "catalogue/DataDirectory.h"

#include "common/AppError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString DataDirectory::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/velvaro");
}

QString DataDirectory::choose(const QString &given)
{
    if (!given.isEmpty())
        return given;
    if (QFileInfo(QStringLiteral("sitename.ini")).isFile())
        return QDir::currentPath();
    return defaultPath();
}

static bool samePlace(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

static QString folderHolding(const QString &folder, const QString &file)
{
    return QFileInfo(folder + u'/' + file).isFile() ? folder : QString();
}

DataDirectory::Seeds DataDirectory::seedsFor(const QString &programDir)
{
    // The installed layout puts the program in a private library folder and
    // the seeds under share; the build defines the path between the two.
    const QString installed = QDir::cleanPath(QDir(programDir).filePath(QStringLiteral(VELVARO_INSTALLED_CATALOGUE)));
    if (QFileInfo(installed + QStringLiteral("/sitename.ini")).isFile())
        return {installed, folderHolding(installed + QStringLiteral("/geoip"), countryTableFiles().first())};
    if (samePlace(programDir, QStringLiteral(VELVARO_BUILD_PROGRAM_DIR)))
        return {QStringLiteral(VELVARO_SOURCE_CATALOGUE),
                folderHolding(programDir + QStringLiteral("/geoip"), countryTableFiles().first())};
    return {};
}

const QStringList &DataDirectory::catalogueFiles()
{
    static const QStringList files{QStringLiteral("sitename.ini"), QStringLiteral("site.ini"),
                                   QStringLiteral("irsc.dll")};
    return files;
}

const QStringList &DataDirectory::countryTableFiles()
{
    static const QStringList files{QStringLiteral("country.dat"), QStringLiteral("NOTICE"),
                                   QStringLiteral("copyright")};
    return files;
}

// Copies source to target through a temporary name, so a reader of target
// sees the old file or the new one.
static bool copyFile(const QString &source, const QString &target, QString *error)
{
    if (!QFileInfo(source).isFile()) {
        *error = AppError::cannotOpen(source).message();
        return false;
    }
    const QString temporary = target + QStringLiteral(".new");
    QFile::remove(temporary);
    if (!QFile::copy(source, temporary)) {
        *error = AppError::cannotWrite(target).message();
        return false;
    }
    QFile::remove(target);
    if (!QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        *error = AppError::cannotWrite(target).message();
        return false;
    }
    return true;
}

static bool makeFolder(const QDir &parent, const QString &name, QString *error)
{
    if (parent.mkpath(name))
        return true;
    *error = AppError::cannotWrite(QDir::cleanPath(parent.absoluteFilePath(name))).message();
    return false;
}

bool DataDirectory::prepare(const QString &dir, const Seeds &seeds, QString *error)
{
    const QDir data(dir);
    if (!makeFolder(data, QStringLiteral("cache"), error))
        return false;
    if (!seeds.catalogue.isEmpty()) {
        for (const QString &name : catalogueFiles()) {
            const QFileInfo target(data.absoluteFilePath(name));
            if (target.exists() || target.isSymLink())
                continue;
            if (!copyFile(QDir(seeds.catalogue).absoluteFilePath(name), target.filePath(), error))
                return false;
        }
    }
    // The country table is the program's, not the user's: a copy that
    // differs from the program's (another table, or a damaged one) is
    // replaced. A copy carries its source's time, so size and time tell
    // without reading the table.
    if (!seeds.countryTable.isEmpty()) {
        if (!makeFolder(data, QStringLiteral("geoip"), error))
            return false;
        for (const QString &name : countryTableFiles()) {
            const QFileInfo source(QDir(seeds.countryTable).absoluteFilePath(name));
            const QFileInfo target(data.absoluteFilePath(QStringLiteral("geoip/") + name));
            if (target.isFile() && target.size() == source.size() && target.lastModified() == source.lastModified())
                continue;
            if (!copyFile(source.filePath(), target.filePath(), error))
                return false;
            QFile copy(target.filePath());
            if (copy.open(QIODevice::ReadWrite))
                copy.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
        }
    }
    return true;
}

bool DataDirectory::enter(const QString &dir, QString *error)
{
    if (!prepare(dir, seedsFor(QCoreApplication::applicationDirPath()), error))
        return false;
    if (!QDir::setCurrent(dir)) {
        *error = AppError::cannotOpen(dir).message();
        return false;
    }
    return true;
}
