// site.ini and sitename.ini through the one class that reads them.
#include "catalogue/Catalogue.h"
#include "common/AppError.h"
#include "common/TextCodec.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestCatalogue : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The value, or the error's text.
    template <typename F> static QString outcome(F &&f)
    {
        try {
            return QString::number(f());
        } catch (const AppError &e) {
            return e.message();
        }
    }

private slots:
    void init()
    {
        QVERIFY(QDir::setCurrent(m_dir.path()));
        QFile::remove(QStringLiteral("site.ini"));
        QFile::remove(QStringLiteral("sitename.ini"));
    }

    void counts_data()
    {
        QTest::addColumn<QByteArray>("siteIni");   // empty: no file
        QTest::addColumn<QString>("sites");
        QTest::addColumn<QString>("pages");        // of source 1
        QTest::addColumn<int>("pagesOrZero");
        QTest::addColumn<QString>("remailer");     // read with the menus' default "00"
        QTest::addColumn<QString>("remailerList");
        QTest::newRow("no site.ini") << QByteArray() << "0" << "0" << 0 << "'' は整数ではありません"
                                     << "'' は整数ではありません";
        QTest::newRow("keys missing") << QByteArray("[X]\r\n") << "0" << "0" << 0 << "0" << "'n/a' は整数ではありません";
        QTest::newRow("all set") << QByteArray("[CONFIG]\r\nSITE=3\r\n[REMAILER]\r\nSITE= 7 \r\n[SITE01]\r\nPAGE=4\r\n")
                                 << "3" << "4" << 4 << "7" << "cache/0701.tmp";
        QTest::newRow("not numbers") << QByteArray("[config]\r\nsite=x\r\n[REMAILER]\r\nSITE=2b\r\n[SITE01]\r\nNAME=\x93\xf1\r\nPAGE=zwei\r\n")
                                     << "'x' は整数ではありません" << "取得先「二」（SITE01）のページ数 PAGE=zwei は整数ではありません。" << 0
                                     << "'2b' は整数ではありません" << "'2b' は整数ではありません";
        QTest::newRow("too many sources") << QByteArray("[CONFIG]\r\nSITE=101\r\n")
                                          << "site.ini の [CONFIG] SITE=101 は多すぎます。取得先は 100 まで登録できます。"
                                          << "0" << 0 << "0" << "'n/a' は整数ではありません";
        QTest::newRow("too many pages") << QByteArray("[SITE01]\r\nNAME=B\r\nPAGE=150\r\n") << "0"
                                        << "取得先「B」（SITE01）のページ数 PAGE=150 は多すぎます。ページは 1 つの取得先に 99 まで登録できます。"
                                        << 0 << "0" << "'n/a' は整数ではありません";
    }
    void counts()
    {
        QFETCH(QByteArray, siteIni);
        QFETCH(QString, sites);
        QFETCH(QString, pages);
        QFETCH(int, pagesOrZero);
        QFETCH(QString, remailer);
        QFETCH(QString, remailerList);
        if (!siteIni.isEmpty())
            writeFile(QStringLiteral("site.ini"), siteIni);
        const Catalogue c;
        QCOMPARE(c.exists(), !siteIni.isEmpty());
        QCOMPARE(outcome([&] { return c.updateSiteCount(); }), sites);
        QCOMPARE(outcome([&] { return c.pageCount(1); }), pages);
        QCOMPARE(c.pageCountOrZero(1), pagesOrZero);
        QCOMPARE(outcome([&] { return c.remailerSite(QStringLiteral("00")); }), remailer);
        try {
            QCOMPARE(c.remailerListFile(), remailerList);
        } catch (const AppError &e) {
            QCOMPARE(e.message(), remailerList);
        }
    }

    void pages()
    {
        writeFile(QStringLiteral("site.ini"),
                  cp932::encode(u"[SITE01]\r\nNAME=名前\r\nPAGE=4\r\nC01=0,page one\r\nC02=1,two, with comma\r\n"
                                u"C04=x,bad\r\nU02=http://h/list?p=[1, \"2,3\"]\r\nU03=http://h/single\r\n"));
        const Catalogue c;
        const Catalogue::PageEntry one = c.pageEntry(1, 1);
        QCOMPARE(one.caption, QStringLiteral("page one"));
        QCOMPARE(one.image(), 0);
        QCOMPARE(c.pageEntry(1, 2).caption, QStringLiteral("two, with comma"));
        QCOMPARE(c.pageEntry(1, 2).image(), 1);
        const Catalogue::PageEntry missing = c.pageEntry(1, 3);
        QVERIFY(!missing.set);
        QCOMPARE(missing.caption, QStringLiteral("未設定"));
        QCOMPARE(missing.image(), -1);
        QCOMPARE(c.pageEntry(1, 4).caption, QStringLiteral("bad"));
        QCOMPARE(outcome([&] { return c.pageEntry(1, 4).image(); }), QStringLiteral("'x' は整数ではありません"));

        QCOMPARE(c.siteName(102), QStringLiteral("名前"));
        QCOMPARE(c.pageAddress(102).urls(), (QStringList{"http://h/list?p=1", "http://h/list?p=2,3"}));
        QCOMPARE(c.pageAddress(103).urls(), QStringList{"http://h/single"});
        QCOMPARE(c.pageAddress(101).urls(), QStringList{QString()});
        QCOMPARE(c.siteName(1), QString());
    }

    void siteNames()
    {
        try {
            Catalogue::siteNames();
            QFAIL("no error");
        } catch (const AppError &e) {
            QVERIFY(e.message().startsWith(QStringLiteral("ファイル ")));
        }
        writeFile(QStringLiteral("sitename.ini"), cp932::encode(u"A\r\n\nサイトC"));
        bool cut = true;
        QCOMPARE(Catalogue::siteNames(&cut), (QStringList{"A", "", "サイトC"}));
        QVERIFY(!cut);

        // Sources past the hundredth would share the first two digits of
        // their pages' numbers with another source.
        QByteArray lines;
        for (int i = 0; i < 105; ++i)
            lines += "source " + QByteArray::number(i) + "\r\n";
        writeFile(QStringLiteral("sitename.ini"), lines);
        const QStringList names = Catalogue::siteNames(&cut);
        QVERIFY(cut);
        QCOMPARE(names.size(), Catalogue::MaxSites);
        QCOMPARE(names.last(), QStringLiteral("source 99"));
    }
};

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
