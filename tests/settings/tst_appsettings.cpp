// config.ini as one value: the sixteen reads with their defaults and the
// conversion error that ends them, and the one write that keeps the rest.
#include "settings/AppSettings.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

class TestAppSettings : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("config.ini")); }
    static AppSettings start()
    {
        AppSettings s;
        s.window = QRect(403, 450, 573, 513);
        return s;
    }

private slots:
    void init() { QFile::remove(path()); }

    void load_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<int>("read");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<bool>("hideInfo");

        QTest::newRow("empty file: the readers' defaults")
            << QByteArray() << int(AppSettings::KeyCount) << QString() << QRect(0, 0, 700, 540) << 0
            << "127.0.0.1" << 30000 << false;
        QTest::newRow("all set")
            << QByteArray("[FORM]\r\nTOP=20\r\nLEFT=30\r\nWIDTH=640\r\nHEIGHT=480\r\n[VIEW]\r\nTHEME=1\r\nINFO=1\r\n"
                          "[MAIL]\r\nHOST=smtp.example\r\n[SITE]\r\nTIMEOUT=5000\r\n")
            << int(AppSettings::KeyCount) << QString() << QRect(30, 20, 640, 480) << 1 << "smtp.example" << 5000 << true;
        QTest::newRow("time-out and Boolean that are no numbers")
            << QByteArray("[SITE]\r\nTIMEOUT=abc\r\n[VIEW]\r\nINFO=x\r\n") << int(AppSettings::KeyCount) << QString()
            << QRect(0, 0, 700, 540) << 0 << "127.0.0.1" << 30000 << false;
        QTest::newRow("bad LEFT: only TOP read")
            << QByteArray("[FORM]\r\nTOP=10\r\nLEFT=ten\r\n[VIEW]\r\nTHEME=1\r\n[MAIL]\r\nHOST=h\r\n") << 1
            << "'ten' は整数ではありません" << QRect(403, 10, 573, 513) << 0 << QString() << 30000 << false;
        QTest::newRow("bad THEME: view read before it, mail not")
            << QByteArray("[VIEW]\r\nINFO=1\r\nTHEME=dark\r\n[MAIL]\r\nHOST=h\r\n") << int(AppSettings::Theme)
            << "'dark' は整数ではありません" << QRect(0, 0, 700, 540) << 0 << QString() << 30000 << true;
        QTest::newRow("bad POS") << QByteArray("[SITE]\r\nPOS=1.5\r\n") << int(AppSettings::PagePosition)
                                 << "'1.5' は整数ではありません" << QRect(0, 0, 700, 540) << 0 << QString() << 30000 << false;
    }
    void load()
    {
        QFETCH(QByteArray, config);
        QFETCH(int, read);
        QFETCH(QString, error);
        QFETCH(QRect, window);
        QFETCH(int, theme);
        QFETCH(QString, host);
        QFETCH(int, timeout);
        QFETCH(bool, hideInfo);
        writeFile(path(), config);

        const AppSettings::Loaded loaded = AppSettings::load(path(), start());
        QCOMPARE(loaded.read, read);
        QCOMPARE(loaded.error ? loaded.error->message() : QString(), error);
        QCOMPARE(loaded.settings.window, window);
        QCOMPARE(loaded.settings.theme, theme);
        QCOMPARE(loaded.settings.mailHost, host);
        QCOMPARE(loaded.settings.timeoutMs, timeout);
        QCOMPARE(loaded.settings.hideInfo, hideInfo);
    }

    // The check settings are read leniently, whatever stopped the strict keys.
    void checkSection_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("judge");
        QTest::addColumn<int>("concurrency");
        QTest::addColumn<int>("connect");
        QTest::addColumn<int>("total");
        const QString def = QStringLiteral(VELVARO_JUDGE_URL);
        QTest::newRow("no section: defaults") << QByteArray() << def << 1000 << 3000 << 10000;
        QTest::newRow("all set") << QByteArray("[CHECK]\r\nJUDGE=http://j/\r\nCONCURRENCY=4096\r\nCONNECT=500\r\nTOTAL=900\r\n")
                                 << "http://j/" << 4096 << 500 << 900;
        QTest::newRow("no judge") << QByteArray("[CHECK]\r\nJUDGE=\r\n") << QString() << 1000 << 3000 << 10000;
        QTest::newRow("out of range, not numbers") << QByteArray("[CHECK]\r\nCONCURRENCY=5000\r\nCONNECT=x\r\nTOTAL=0\r\n")
                                                   << def << 1000 << 3000 << 10000;
        QTest::newRow("after a bad strict key") << QByteArray("[FORM]\r\nTOP=x\r\n[CHECK]\r\nCONCURRENCY=7\r\n")
                                                << def << 7 << 3000 << 10000;
    }

    void checkSection()
    {
        QFETCH(QByteArray, config);
        QFETCH(QString, judge);
        QFETCH(int, concurrency);
        QFETCH(int, connect);
        QFETCH(int, total);
        writeFile(path(), config);
        const AppSettings s = AppSettings::load(path(), AppSettings()).settings;
        QCOMPARE(s.judgeUrl, judge);
        QCOMPARE(s.checkConcurrency, concurrency);
        QCOMPARE(s.checkConnectMs, connect);
        QCOMPARE(s.checkTotalMs, total);
    }

    void saveWritesEveryKeyAndKeepsTheRest()
    {
        // A line that does not survive decoding (0xED40) and other sections stay byte for byte.
        writeFile(path(), "; note \xed\x40\r\n[MAIL]\r\nHOST=old\r\nX=\xed\x40\r\n\r\n[KEEP]\r\nme = 1 \r\n");
        AppSettings s = start();
        s.site = -1;
        s.pagePos = 3;
        s.hideIconBar = true;
        s.theme = -1;
        s.mailHost = QStringLiteral("smtp.例.jp");
        s.mailSign = QStringLiteral("a^b");
        s.timeoutMs = 12300;
        s.proxyAddr = QStringLiteral("10.0.0.1:8080");
        s.judgeUrl = QStringLiteral("http://127.0.0.5:8000/env");
        s.checkConcurrency = 2000;
        s.save(path());
        QCOMPARE(readFile(path()),
                 QByteArray("; note \xed\x40\r\n[MAIL]\r\nHOST=smtp.\x97\xe1.jp\r\nX=\xed\x40\r\nUSER=\r\nSIGN=a^b\r\n\r\n"
                            "[KEEP]\r\nme = 1 \r\n"
                            "[FORM]\r\nTOP=450\r\nLEFT=403\r\nWIDTH=573\r\nHEIGHT=513\r\n"
                            "[SITE]\r\nSITE=-1\r\nPOS=3\r\nTIMEOUT=12300\r\nLIMIT=300\r\n"
                            "[VIEW]\r\nICON=1\r\nINFO=0\r\nTHEME=-1\r\n"
                            "[TRAN]\r\nUSE=0\r\nADDR=10.0.0.1:8080\r\n"
                            "[CHECK]\r\nJUDGE=http://127.0.0.5:8000/env\r\nCONCURRENCY=2000\r\nCONNECT=3000\r\nTOTAL=10000\r\n"));
        const AppSettings::Loaded back = AppSettings::load(path(), AppSettings());
        QVERIFY(!back.error);
        QCOMPARE(back.settings, s);
    }

    // The country database is written once named, and emptied when cleared.
    void countryDatabaseIsWrittenOnceNamed()
    {
        AppSettings s;
        s.save(path());
        QVERIFY(!readFile(path()).contains("COUNTRY"));
        s.countryDb = QStringLiteral("/data/国.mmdb");
        s.save(path());
        QVERIFY(readFile(path()).endsWith("[COUNTRY]\r\nMMDB=/data/\x8d\x91.mmdb\r\n"));
        QCOMPARE(AppSettings::load(path(), AppSettings()).settings.countryDb, s.countryDb);
        s.countryDb.clear();
        s.save(path());
        QVERIFY(readFile(path()).endsWith("[COUNTRY]\r\nMMDB=\r\n"));
        QCOMPARE(AppSettings::load(path(), AppSettings()).settings.countryDb, QString());
    }

    void failedSaveKeepsTheOldFile()
    {
        // All or nothing: a write cut short (by a file-size limit) leaves the old file.
        const QByteArray old = "[MAIL]\r\nHOST=old\r\n";
        writeFile(path(), old);
        AppSettings s;
        s.mailSign = QString(8000, u'x');
        struct rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        struct rlimit small = limit;
        small.rlim_cur = 4096;
        signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        try {
            s.save(path());
        } catch (const AppError &e) {
            error = e.message();
        }
        setrlimit(RLIMIT_FSIZE, &limit);
        QCOMPARE(error, QStringLiteral("%1 に書き込めません").arg(path()));
        QCOMPARE(readFile(path()), old);
    }
};

QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
