#pragma once

#include <QString>
#include <QStringList>

// The folder the program works in: the catalogue, the icon file, the settings,
// the cache tables and the country table. A new one is filled with the default
// catalogue that comes with the program, and the program's country table is
// kept current there.
class DataDirectory {
public:
    // What comes with the program: folders, empty when there is none.
    struct Seeds {
        QString catalogue;     // sitename.ini, site.ini, irsc.dll
        QString countryTable;  // country.dat with its NOTICE and copyright
    };

    // ${XDG_DATA_HOME:-~/.local/share}/velvaro.
    static QString defaultPath();
    // The data directory to use: the one given, else the current directory
    // when it holds a catalogue (sitename.ini), else defaultPath().
    static QString choose(const QString &given);

    // The seeds of a program whose executable lies in programDir: under
    // share/velvaro for the installed program; for a program run from its
    // build folder, data/ of the source tree and the table the build made.
    static Seeds seedsFor(const QString &programDir);

    // The files a new data directory receives from the catalogue.
    static const QStringList &catalogueFiles();
    // The country table's files, kept in the data directory's geoip folder.
    static const QStringList &countryTableFiles();

    // Creates dir and its cache folder and copies each catalogue file dir
    // lacks (files already there are never replaced); copies the country
    // table where dir has none or an older one. False when that fails, with
    // the program's error text naming the file or folder at fault.
    static bool prepare(const QString &dir, const Seeds &seeds, QString *error);

    // Prepares dir with the seeds of the running program and makes it the
    // current directory, which every data file is named relative to.
    static bool enter(const QString &dir, QString *error);
};
