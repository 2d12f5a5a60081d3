#include "catalogue/DataDirectory.h"

#include "common/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString DataDirectory::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/velvaro");
}

static bool samePlace(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QString DataDirectory::defaultCatalogue(const QString &programDir)
{
    // The installed layout puts the program in a private library folder and
    // the catalogue under share; the build defines the path between the two.
    const QString installed = QDir::cleanPath(QDir(programDir).filePath(QStringLiteral(VELVARO_INSTALLED_CATALOGUE)));
    if (QFileInfo(installed + QStringLiteral("/sitename.ini")).isFile())
        return installed;
    if (samePlace(programDir, QStringLiteral(VELVARO_BUILD_PROGRAM_DIR)))
        return QStringLiteral(VELVARO_SOURCE_CATALOGUE);
    return {};
}

const QStringList &DataDirectory::seedFiles()
{
    static const QStringList files{QStringLiteral("sitename.ini"), QStringLiteral("site.ini"),
                                   QStringLiteral("irsc.dll")};
    return files;
}

bool DataDirectory::prepare(const QString &dir, const QString &catalogue, QString *error)
{
    const QDir data(dir);
    if (!data.mkpath(QStringLiteral("cache"))) {
        *error = AppError::cannotWrite(QDir::cleanPath(data.absoluteFilePath(QStringLiteral("cache")))).message();
        return false;
    }
    if (catalogue.isEmpty())
        return true;
    for (const QString &name : seedFiles()) {
        const QString target = data.absoluteFilePath(name);
        if (QFileInfo(target).exists() || QFileInfo(target).isSymLink())
            continue;
        const QString source = QDir(catalogue).absoluteFilePath(name);
        if (!QFileInfo(source).isFile()) {
            *error = AppError::cannotOpen(source).message();
            return false;
        }
        if (!QFile::copy(source, target)) {
            *error = AppError::cannotWrite(target).message();
            return false;
        }
    }
    return true;
}
