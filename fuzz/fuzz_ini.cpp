// Profile files: any bytes, read as the settings and the catalogue are read,
// then written back with one key changed.
#include "common/IniFile.h"
#include "common/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = QDir::temp().filePath(QStringLiteral("velvaro-fuzz-%1.ini").arg(QCoreApplication::applicationPid()));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    IniFile ini(path);
    for (const char *section : {"FORM", "site", "SITE00", "[", ""})
        for (const char *key : {"TOP", "page", "C01", "=", ""})
            (void)ini.readString(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("d"));
    (void)ini.readInteger(QStringLiteral("SITE"), QStringLiteral("POS"), 0);
    const qsizetype before = TextFile::readRawLines(path).size();
    ini.setString(QStringLiteral("SITE"), QStringLiteral("POS"), QStringLiteral("1"));
    ini.save();
    const qsizetype after = TextFile::readRawLines(path).size();
    // A write adds at most a section and a key line.
    if (after > before + 2)
        __builtin_trap();
    return 0;
}
