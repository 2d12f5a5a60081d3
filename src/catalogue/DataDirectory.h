#pragma once

#include <QString>
#include <QStringList>

// The folder the program works in: the catalogue, the icon file, the settings
// and the cache tables. A new one is filled with the default catalogue that
// comes with the program; files already there are never replaced.
class DataDirectory {
public:
    // ${XDG_DATA_HOME:-~/.local/share}/velvaro.
    static QString defaultPath();

    // The default catalogue of a program whose executable lies in programDir:
    // share/velvaro of the installed program, or data/ of the source tree for
    // a program run from its build folder. Empty when there is none.
    static QString defaultCatalogue(const QString &programDir);

    // The files a new data directory receives from the catalogue.
    static const QStringList &seedFiles();

    // Creates dir and its cache folder and copies each seed file dir lacks
    // from catalogue (none when catalogue is empty). False when that fails,
    // with the program's error text naming the file or folder at fault.
    static bool prepare(const QString &dir, const QString &catalogue, QString *error);
};
