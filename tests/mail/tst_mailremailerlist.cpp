/*
 * Checks two steps of reading the remailer list: deriving the table's file name from the SITE
 * entry in site.ini, and cutting the table into the items offered for choice. Both tests are
 * driven by data rows and work on files written into a temporary directory that init() makes
 * current, because the names are relative.
 */
#include "catalogue/Catalogue.h"
#include "common/AppError.h"
#include "output/MailRemailerList.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>


class TestMailRemailerList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fileName_data();
    void fileName();
    void items_data();
    void items();

private:
    QTemporaryDir m_dir;
};

// Runs before each data row. The directory is shared by them all, so site.ini is removed to keep
// one row's file from reaching the next.
void TestMailRemailerList::init()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir::setCurrent(m_dir.path()));
    QFile::remove(QStringLiteral("site.ini"));
}

void TestMailRemailerList::fileName_data()
{
    QTest::addColumn<QByteArray>("siteIni");   // empty: no file
    QTest::addColumn<QString>("result");       // file name, or the error text
    QTest::newRow("no site.ini") << QByteArray() << "'' は整数ではありません";
    QTest::newRow("no key") << QByteArray("[CONFIG]\r\nSITE=3\r\n") << "'n/a' は整数ではありません";
    // Written in lower case, yet the error quotes '7x' and not 'n/a': section and key are found
    // whatever their case.
    QTest::newRow("not a number") << QByteArray("[remailer]\r\nsite=7x\r\n") << "'7x' は整数ではありません";
    // The number is padded to two digits and followed by "01": 7 gives 0701, and 12 in the next
    // row gives 1201, its blanks ignored.
    QTest::newRow("seven") << QByteArray("[REMAILER]\r\nSITE=7\r\n") << "cache/0701.tmp";
    QTest::newRow("twelve") << QByteArray("[REMAILER]\r\nSITE= 12 \r\n") << "cache/1201.tmp";
}

void TestMailRemailerList::fileName()
{
    QFETCH(QByteArray, siteIni);
    QFETCH(QString, result);
    if (!siteIni.isEmpty())
        writeFile(QStringLiteral("site.ini"), siteIni);
    // A row expects either a name or an error, and both are compared with the same column, so a
    // wrong outcome fails on its text.
    try {
        QCOMPARE(Catalogue().remailerListFile(), result);
    } catch (const AppError &e) {
        QCOMPARE(e.message(), result);
    }
}

void TestMailRemailerList::items_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("items");
    // The first and last lines are dropped, and each row loses its text up to the first TAB. The
    // second TAB stays in the item. The bytes in the last comment are code page 932.
    QTest::newRow("heading, two rows, closing line")
        << QByteArray("Rank\tAddress\tComment\r\n1\t<a@x.example>\tfast\r\n2\t<b@y.example>\t\x93\xfa\x96\x7b\r\n\r\n")
        << QStringList{"<a@x.example>\tfast", "<b@y.example>\t日本"};
    QTest::newRow("line without TAB taken whole")
        << QByteArray("H\nplain@z.example\n3\tc@z\n\n") << QStringList{"plain@z.example", "c@z"};
    QTest::newRow("CR line ends") << QByteArray("H\r1\tr@x\r\r") << QStringList{"r@x"};
    QTest::newRow("heading and closing only") << QByteArray("H\r\n\r\n") << QStringList{};
    // A single line is heading and closing line at once; the result must be empty and not an
    // error.
    QTest::newRow("one line") << QByteArray("H\r\n") << QStringList{};
}

void TestMailRemailerList::items()
{
    QFETCH(QByteArray, table);
    QFETCH(QStringList, items);
    writeFile(QStringLiteral("table.tmp"), table);
    QCOMPARE(MailRemailerList::items(QStringLiteral("table.tmp")), items);
}

QTEST_GUILESS_MAIN(TestMailRemailerList)
#include "tst_mailremailerlist.moc"
