// A new data directory receives the default catalogue; a user's files are
// never replaced; the program's country table is kept current.
#include <sys/stat.h>
#include "catalogue/DataDirectory.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class DataDirectoryTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_seeds;
    DataDirectory::Seeds seeds() const
    {
        return {m_seeds.filePath(QStringLiteral("catalogue")), m_seeds.filePath(QStringLiteral("geoip"))};
    }

    // Writes name=bytes entries below dir, each with the modification time
    // of the given age in days.
    static void put(const QString &dir, const QStringList &files, int ageDays = 0)
    {
        for (const QString &file : files) {
            const QString path = dir + u'/' + file.section(u'=', 0, 0);
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            writeFile(path, file.section(u'=', 1).toUtf8());
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-ageDays), QFileDevice::FileModificationTime));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_seeds.isValid());
        put(seeds().catalogue, {"sitename.ini=sites\r\n", "site.ini=[CONFIG]\r\n", "irsc.dll=icons"});
        put(seeds().countryTable, {"country.dat=table 2", "NOTICE=notice 2", "copyright=copyright 2"}, 10);
    }

    // Each row: files the data directory holds before (name=bytes, age in
    // days), the seeds given, what each file holds after ("" = absent).
    void prepare_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("ageDays");
        QTest::addColumn<bool>("withSeeds");
        QTest::addColumn<QStringList>("after");

        const QStringList fresh{"sitename.ini=sites\r\n", "site.ini=[CONFIG]\r\n", "irsc.dll=icons",
                                "geoip/country.dat=table 2", "geoip/NOTICE=notice 2", "geoip/copyright=copyright 2"};
        QTest::newRow("new directory") << QStringList{} << 0 << true << fresh;
        QTest::newRow("no seeds") << QStringList{} << 0 << false
                                  << QStringList{"sitename.ini=", "site.ini=", "geoip/country.dat="};
        QTest::newRow("the user's files stay, even when older")
            << QStringList{"site.ini=mine", "config.ini=[SITE]"} << 30 << true
            << QStringList{"sitename.ini=sites\r\n", "site.ini=mine", "config.ini=[SITE]"};
        QTest::newRow("an older country table is replaced")
            << QStringList{"geoip/country.dat=table 1", "geoip/NOTICE=notice 1"} << 30 << true
            << QStringList{"geoip/country.dat=table 2", "geoip/NOTICE=notice 2", "geoip/copyright=copyright 2"};
        QTest::newRow("a newer country table is replaced too")
            << QStringList{"geoip/country.dat=table 3", "geoip/NOTICE=notice 3", "geoip/copyright=copyright 3"}
            << 1 << true
            << QStringList{"geoip/country.dat=table 2", "geoip/NOTICE=notice 2", "geoip/copyright=copyright 2"};
        QTest::newRow("a damaged table of another size")
            << QStringList{"geoip/country.dat=\x01\xff garbage bytes"} << 1 << true << fresh.mid(3);
    }

    void prepare()
    {
        QFETCH(QStringList, before);
        QFETCH(int, ageDays);
        QFETCH(bool, withSeeds);
        QFETCH(QStringList, after);
        QTemporaryDir home;
        const QString dir = home.filePath(QStringLiteral("a/velvaro"));
        put(dir, before, ageDays);

        QString error;
        QVERIFY2(DataDirectory::prepare(dir, withSeeds ? seeds() : DataDirectory::Seeds{}, &error), qPrintable(error));
        QVERIFY(QFileInfo(dir + QStringLiteral("/cache")).isDir());
        for (const QString &file : after) {
            const QString path = dir + u'/' + file.section(u'=', 0, 0);
            const QByteArray bytes = file.section(u'=', 1).toUtf8();
            QCOMPARE(QFileInfo::exists(path), !bytes.isEmpty());
            if (!bytes.isEmpty())
                QCOMPARE(readFile(path), bytes);
        }
        QCOMPARE(QDir(dir + QStringLiteral("/geoip")).entryList(QDir::Files).size(), withSeeds ? 3 : 0);
    }

    // A table damaged in place, same size, is replaced; a good copy is left
    // as it is at the next start, without being copied again.
    void damagedCountryTableIsReplaced()
    {
        QTemporaryDir home;
        const QString dir = home.filePath(QStringLiteral("velvaro"));
        QString error;
        QVERIFY2(DataDirectory::prepare(dir, seeds(), &error), qPrintable(error));
        const QString table = dir + QStringLiteral("/geoip/country.dat");
        put(dir, {"geoip/country.dat=tXbXe 2"}, 0);
        QVERIFY2(DataDirectory::prepare(dir, seeds(), &error), qPrintable(error));
        QCOMPARE(readFile(table), QByteArray("table 2"));
        // A copy goes through a new file: the same file means no copy.
        auto fileId = [&table] {
            struct stat st {};
            return ::stat(QFile::encodeName(table).constData(), &st) == 0 ? qint64(st.st_ino) : -1;
        };
        const qint64 before = fileId();
        QVERIFY2(DataDirectory::prepare(dir, seeds(), &error), qPrintable(error));
        QCOMPARE(fileId(), before);
    }

    void failuresNameTheFileAtFault_data()
    {
        QTest::addColumn<QString>("missingSeed");     // left out of a copy of the catalogue
        QTest::addColumn<bool>("blockedDirectory");
        QTest::addColumn<QString>("message");         // %1 the data directory, %2 the catalogue

        QTest::newRow("catalogue lacks a file") << "site.ini" << false << "ファイル %2/site.ini は開けません";
        QTest::newRow("directory cannot be made") << "" << true << "%1/cache に書き込めません";
    }

    void failuresNameTheFileAtFault()
    {
        QFETCH(QString, missingSeed);
        QFETCH(bool, blockedDirectory);
        QFETCH(QString, message);
        QTemporaryDir home;
        const QString catalogue = home.filePath(QStringLiteral("catalogue"));
        QVERIFY(QDir().mkpath(catalogue));
        for (const QString &name : DataDirectory::catalogueFiles())
            if (name != missingSeed)
                QVERIFY(QFile::copy(seeds().catalogue + u'/' + name, catalogue + u'/' + name));
        // A plain file where a folder would have to be made.
        if (blockedDirectory)
            writeFile(home.filePath(QStringLiteral("file")), "x");
        const QString dir = home.filePath(blockedDirectory ? QStringLiteral("file/velvaro") : QStringLiteral("data"));

        QString error;
        QVERIFY(!DataDirectory::prepare(dir, {catalogue, QString()}, &error));
        QCOMPARE(error, QString(message).replace(QStringLiteral("%1"), dir).replace(QStringLiteral("%2"), catalogue));
    }

    // The folder a program works in: the one given, a folder with a
    // catalogue it starts in, or the user's data directory.
    void choose_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("catalogueHere");
        QTest::addColumn<QString>("chosen");   // "given", "here" or "default"

        QTest::newRow("given") << "/some/where" << true << "given";
        QTest::newRow("a catalogue here") << "" << true << "here";
        QTest::newRow("no catalogue here") << "" << false << "default";
    }

    void choose()
    {
        QFETCH(QString, given);
        QFETCH(bool, catalogueHere);
        QFETCH(QString, chosen);
        QTemporaryDir here, xdg;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(here.path()));
        if (catalogueHere)
            writeFile(QStringLiteral("sitename.ini"), "sites\r\n");
        qputenv("XDG_DATA_HOME", xdg.path().toLocal8Bit());
        const QString result = DataDirectory::choose(given);
        QDir::setCurrent(previous);
        const QString expected = chosen == u"given" ? given
                                 : chosen == u"here" ? here.path()
                                                     : xdg.path() + QStringLiteral("/velvaro");
        QCOMPARE(QFileInfo(result).absoluteFilePath(), QFileInfo(expected).absoluteFilePath());
    }

    // Programs run from the build folder seed from the source tree's data/.
    void buildFolderUsesTheSourceCatalogue()
    {
        const QString catalogue = DataDirectory::seedsFor(QCoreApplication::applicationDirPath()).catalogue;
        for (const QString &name : DataDirectory::catalogueFiles())
            QVERIFY2(QFileInfo(catalogue + u'/' + name).isFile(), qPrintable(catalogue + u'/' + name));
        QTemporaryDir elsewhere;
        QCOMPARE(DataDirectory::seedsFor(elsewhere.path()).catalogue, QString());
    }
};

QTEST_GUILESS_MAIN(DataDirectoryTest)
#include "tst_datadirectory.moc"
