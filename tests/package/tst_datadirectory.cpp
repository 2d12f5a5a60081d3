// A new data directory receives the default catalogue; a user's files are
// never replaced.
#include "catalogue/DataDirectory.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class DataDirectoryTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_catalogue;

private slots:
    void initTestCase()
    {
        QVERIFY(m_catalogue.isValid());
        writeFile(m_catalogue.filePath(QStringLiteral("sitename.ini")), "sites\r\n");
        writeFile(m_catalogue.filePath(QStringLiteral("site.ini")), "[CONFIG]\r\nSITE=1\r\n");
        writeFile(m_catalogue.filePath(QStringLiteral("irsc.dll")), QByteArray("\0\0\1\0", 4));
    }

    // Each row: files the data directory holds before (name=bytes), whether
    // a catalogue is given, what each file holds after ("" = absent).
    void prepare_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<bool>("withCatalogue");
        QTest::addColumn<QStringList>("after");

        QTest::newRow("new directory") << QStringList{} << true
                                       << QStringList{"sitename.ini=sites\r\n", "site.ini=[CONFIG]\r\nSITE=1\r\n"};
        QTest::newRow("the user's files stay")
            << QStringList{"site.ini=mine", "config.ini=[SITE]"} << true
            << QStringList{"sitename.ini=sites\r\n", "site.ini=mine", "config.ini=[SITE]"};
        QTest::newRow("no catalogue") << QStringList{} << false << QStringList{"sitename.ini=", "site.ini="};
    }

    void prepare()
    {
        QFETCH(QStringList, before);
        QFETCH(bool, withCatalogue);
        QFETCH(QStringList, after);
        QTemporaryDir home;
        const QString dir = home.filePath(QStringLiteral("a/velvaro"));
        if (!before.isEmpty())
            QVERIFY(QDir().mkpath(dir));
        for (const QString &file : before)
            writeFile(dir + u'/' + file.section(u'=', 0, 0), file.section(u'=', 1).toUtf8());

        QString error;
        QVERIFY2(DataDirectory::prepare(dir, withCatalogue ? m_catalogue.path() : QString(), &error), qPrintable(error));
        QVERIFY(QFileInfo(dir + QStringLiteral("/cache")).isDir());
        for (const QString &file : after) {
            const QString path = dir + u'/' + file.section(u'=', 0, 0);
            const QByteArray bytes = file.section(u'=', 1).toUtf8();
            QCOMPARE(QFileInfo::exists(path), !bytes.isEmpty());
            if (!bytes.isEmpty())
                QCOMPARE(readFile(path), bytes);
        }
        QCOMPARE(QFileInfo::exists(dir + QStringLiteral("/irsc.dll")), withCatalogue);
    }

    void failuresNameTheFileAtFault_data()
    {
        QTest::addColumn<QString>("catalogueFile");  // removed from a copy of the catalogue
        QTest::addColumn<bool>("blockedDirectory");
        QTest::addColumn<QString>("message");        // %1 the data directory, %2 the catalogue

        QTest::newRow("catalogue lacks a file") << "site.ini" << false << "ファイル %2/site.ini は開けません";
        QTest::newRow("directory cannot be made") << "" << true << "%1/cache に書き込めません";
    }

    void failuresNameTheFileAtFault()
    {
        QFETCH(QString, catalogueFile);
        QFETCH(bool, blockedDirectory);
        QFETCH(QString, message);
        QTemporaryDir home;
        const QString catalogue = home.filePath(QStringLiteral("catalogue"));
        QVERIFY(QDir().mkpath(catalogue));
        for (const QString &name : DataDirectory::seedFiles())
            if (name != catalogueFile)
                QVERIFY(QFile::copy(m_catalogue.filePath(name), catalogue + u'/' + name));
        // A plain file where a folder would have to be made.
        if (blockedDirectory)
            writeFile(home.filePath(QStringLiteral("file")), "x");
        const QString dir = home.filePath(blockedDirectory ? QStringLiteral("file/velvaro") : QStringLiteral("data"));

        QString error;
        QVERIFY(!DataDirectory::prepare(dir, catalogue, &error));
        QCOMPARE(error, QString(message).replace(QStringLiteral("%1"), dir).replace(QStringLiteral("%2"), catalogue));
    }

    // Programs run from the build folder seed from the source tree's data/.
    void buildFolderUsesTheSourceCatalogue()
    {
        const QString catalogue = DataDirectory::defaultCatalogue(QCoreApplication::applicationDirPath());
        for (const QString &name : DataDirectory::seedFiles())
            QVERIFY2(QFileInfo(catalogue + u'/' + name).isFile(), qPrintable(catalogue + u'/' + name));
        QTemporaryDir elsewhere;
        QCOMPARE(DataDirectory::defaultCatalogue(elsewhere.path()), QString());
    }
};

QTEST_GUILESS_MAIN(DataDirectoryTest)
#include "tst_datadirectory.moc"
