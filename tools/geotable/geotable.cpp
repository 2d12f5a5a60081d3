// Turns the plain-text range files of Debian's tor-geoipdb into the
// program's compact country table, with a notice that carries the data's
// licence and origin:
//   geotable <geoip> <geoip6> <country table out> <notice out>
// Exits with 1 and a message naming the file and line on bad input.

#include "geo/CountryTableBuilder.h"

#include "common/AppError.h"
#include "common/TextFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "geotable: %s\n", qPrintable(message));
    return 1;
}

// The comment lines at the top of a range file: where the data comes from
// and under which licence.
QByteArray headerComment(const QByteArray &text)
{
    QByteArray out;
    for (const QByteArray &line : text.split('\n')) {
        if (!line.startsWith('#'))
            break;
        out += line + '\n';
    }
    return out;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return fail(QStringLiteral("usage: geotable <geoip> <geoip6> <table out> <notice out>"));
    try {
        const QByteArray v4 = TextFile::readBytes(args[1]);
        const QByteArray v6 = TextFile::readBytes(args[2]);
        CountryTableBuilder builder;
        if (!builder.addV4Ranges(v4))
            return fail(args[1] + QStringLiteral(", ") + builder.error());
        if (!builder.addV6Ranges(v6))
            return fail(args[2] + QStringLiteral(", ") + builder.error());
        const QByteArray table = builder.build();
        if (table.isEmpty())
            return fail(QStringLiteral("too many ranges or country codes for the table"));
        const QByteArray notice =
            "The country table beside this file (country.dat) was made from the range\n"
            "files usr/share/tor/geoip and geoip6 of Debian's package tor-geoipdb. It is\n"
            "adapted from the database named below and shared under the same licence,\n"
            "CC BY-SA 4.0: https://creativecommons.org/licenses/by-sa/4.0/\n"
            "The package's own copyright file is beside it as \"copyright\".\n"
            "\n"
            "The header of the range files:\n"
            "\n"
            + headerComment(v4);
        TextFile::writeBytes(args[3], table);
        TextFile::writeBytes(args[4], notice);
    } catch (const AppError &e) {
        return fail(e.message());
    }
    return 0;
}
