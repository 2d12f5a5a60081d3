// The refresh job without any window, as a program on QCoreApplication uses
// it: cancelled at each stage it leaves the earlier table byte for byte, and
// overlapping downloads still split and report in page order.
#include "catalogue/Catalogue.h"
#include "common/Messages.h"
#include "common/TextCodec.h"
#include "download/RefreshJob.h"
#include "download/RefreshLock.h"
#include "download/Splitter.h"
#include "refresh/HttpFixture.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QByteArray kEarlier = "Rank\tProxy\tNote\r\n1\t192.0.2.1:80\tearlier\r\n\r\n";

enum class Stage { BeforeRequest, MidBody, DuringSplit };

}

Q_DECLARE_METATYPE(Stage)

class TestRefreshJob : public QObject {
    Q_OBJECT

    HttpFixture m_server;
    Splitter m_splitter;
    std::unique_ptr<QTemporaryDir> m_dir;

    void catalogue(const QString &pages)
    {
        writeFile(QStringLiteral("site.ini"), cp932::encode(QStringLiteral("[CONFIG]\r\nSITE=1\r\n[SITE00]\r\nNAME=n\r\n") + pages));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_splitter.load(QStringLiteral(TEST_SPLITTER), &error), qPrintable(error));
        QVERIFY(m_server.start());
    }
    void init()
    {
        m_server.clear();
        m_server.onRequest = nullptr;
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(m_dir->path()));
        QVERIFY(QDir().mkpath(QStringLiteral("cache")));
    }

    void cancelKeepsTheEarlierTable_data()
    {
        QTest::addColumn<Stage>("stage");
        QTest::addColumn<bool>("parts");
        for (bool parts : {false, true}) {
            const char *kind = parts ? ", parts" : ", single page";
            QTest::addRow("before the request%s", kind) << Stage::BeforeRequest << parts;
            QTest::addRow("mid-body%s", kind) << Stage::MidBody << parts;
            QTest::addRow("during the split%s", kind) << Stage::DuringSplit << parts;
        }
    }
    void cancelKeepsTheEarlierTable()
    {
        QFETCH(Stage, stage);
        QFETCH(bool, parts);
        m_server.serve("/good", "<!--part-->\nproxy 10.0.0.1:1 new\n");
        m_server.serve("/new", QByteArray(parts ? "<!--part-->\n" : "") + "<!--slow-->\nproxy 10.0.0.2:2 new\n");
        m_server.serve("/stall", HttpFixture::special(HttpFixture::Mode::Stall, QByteArray(3000, 's')));
        const QString last = stage == Stage::MidBody ? QStringLiteral("stall") : QStringLiteral("new");
        catalogue(QStringLiteral("PAGE=1\r\nU01=%1\r\n")
                      .arg(parts ? m_server.url(QStringLiteral("/[good,%1]").arg(last)) : m_server.url(u'/' + last)));
        writeFile(QStringLiteral("cache/0001.tmp"), kEarlier);

        RefreshJob job(m_splitter);
        QSignalSpy pages(&job, &RefreshJob::pageFinished);
        QSignalSpy ended(&job, &RefreshJob::finished);
        if (stage == Stage::MidBody) {
            m_server.onRequest = [&](const QByteArray &target) {
                if (target == "/stall")
                    QTimer::singleShot(200, &job, &RefreshJob::cancel);
            };
        }
        // A splitter that hands its table over leaves the earlier table in
        // place while it splits: a page opened meanwhile shows it.
        QByteArray tableWhileSplit;
        if (stage == Stage::DuringSplit) {
            connect(&job, &RefreshJob::status, &job, [&](const QString &text) {
                if (text == RefreshJob::splittingText() && m_server.targets.last().endsWith("new"))
                    QTimer::singleShot(100, &job, [&] {   // the split takes 500 ms
                        tableWhileSplit = readFile(QStringLiteral("cache/0001.tmp"));
                        job.cancel();
                    });
            });
        }
        QElapsedTimer clock;
        clock.start();
        job.startPage(1, Catalogue(), {false, {}, 20000});
        if (stage == Stage::BeforeRequest)
            job.cancel();
        if (ended.isEmpty())
            QVERIFY(ended.wait(10000));

        QVERIFY(ended.first().first().value<RefreshEnd>().cancelled);
        QVERIFY(pages.isEmpty());
        QVERIFY(!job.isRunning());
        QVERIFY2(clock.elapsed() < 5000, QByteArray::number(clock.elapsed()));
        QCOMPARE(readFile(QStringLiteral("cache/0001.tmp")), kEarlier);
        QVERIFY(!QFile::exists(QStringLiteral("cache/0001.bak")));
        if (stage == Stage::BeforeRequest) {
            QTest::qWait(100);
            QVERIFY(m_server.targets.isEmpty());
        }
        if (stage == Stage::DuringSplit)
            QVERIFY(readFile(QStringLiteral("cache/split-input-0001.bin")).endsWith("2:2 new\n"));   // it did split
        if (stage == Stage::DuringSplit && !parts && m_splitter.handsTables())
            QCOMPARE(tableWhileSplit, kEarlier);
    }

    void destroyedDuringSplitKeepsTheEarlierTable()
    {
        // As when the window closes: the split in progress is waited for and undone.
        m_server.serve("/new", "<!--slow-->\nproxy 10.0.0.2:2 new\n");
        catalogue(QStringLiteral("PAGE=1\r\nU01=%1\r\n").arg(m_server.url(QStringLiteral("/new"))));
        writeFile(QStringLiteral("cache/0001.tmp"), kEarlier);
        {
            RefreshJob job(m_splitter);
            QSignalSpy splitting(&job, &RefreshJob::status);
            job.startPage(1, Catalogue(), {false, {}, 20000});
            QTRY_VERIFY(splitting.contains(QVariantList{RefreshJob::splittingText()}));
            QTest::qWait(100);
        }
        QCOMPARE(readFile(QStringLiteral("cache/0001.tmp")), kEarlier);
        QVERIFY(!QFile::exists(QStringLiteral("cache/0001.bak")));
    }

    void overlappingDownloadsKeepPageOrder()
    {
        // Page 1 answers last; pages 2 to 4 are fetched meanwhile.
        m_server.serve("/1", HttpFixture::special(HttpFixture::Mode::Delayed, "proxy 10.0.0.1:1 one\n", 500));
        QString pages = QStringLiteral("PAGE=4\r\nU01=%1\r\n").arg(m_server.url(QStringLiteral("/1")));
        for (int i = 2; i <= 4; ++i) {
            m_server.serve("/" + QByteArray::number(i), "proxy 10.0.0." + QByteArray::number(i) + ":1 x\n");
            pages += QStringLiteral("U%1=%2\r\n").arg(i, 2, 10, QChar(u'0')).arg(m_server.url(QStringLiteral("/%1").arg(i)));
        }
        catalogue(pages);

        RefreshJob job(m_splitter);
        QList<int> started, finished;
        int requestsBeforeFirstDone = 0;
        connect(&job, &RefreshJob::pageStarted, this, [&](int id) { started.append(id); });
        connect(&job, &RefreshJob::pageFinished, this, [&](int id, RefreshOutcome outcome, const QStringList &messages) {
            if (finished.isEmpty())
                requestsBeforeFirstDone = int(m_server.targets.size());
            QCOMPARE(outcome, RefreshOutcome::Written);
            QVERIFY(messages.isEmpty());
            finished.append(id);
        });
        QSignalSpy ended(&job, &RefreshJob::finished);
        QElapsedTimer clock;
        clock.start();
        job.startAll(Catalogue(), {false, {}, 20000});
        QVERIFY(ended.wait(10000));
        QCOMPARE(started, (QList<int>{1, 2, 3, 4}));
        QCOMPARE(finished, (QList<int>{1, 2, 3, 4}));
        QCOMPARE(requestsBeforeFirstDone, 4);
        QVERIFY(!ended.first().first().value<RefreshEnd>().error);
        for (int i = 1; i <= 4; ++i)
            QVERIFY(readFile(QStringLiteral("cache/000%1.tmp").arg(i)).contains("10.0.0." + QByteArray::number(i)));
    }

    // The next pages, fetched while page 1 is split, are split right after
    // it; a cancel before they are taken up gives them their earlier tables
    // back, and the job ends only once their splits have.
    void cancelUndoesThePagesSplitAhead_data()
    {
        QTest::addColumn<bool>("inReport");   // cancelled as page 1 is reported, else during its split
        QTest::newRow("during the split of page 1") << false;
        QTest::newRow("as page 1 is reported") << true;
    }
    void cancelUndoesThePagesSplitAhead()
    {
        QFETCH(bool, inReport);
        // Page 1 arrives after the others; a slow split takes 500 ms after
        // writing. Page 3 is long: its split writes the table well after it starts.
        m_server.serve("/1", HttpFixture::special(HttpFixture::Mode::Delayed,
                                                  QByteArray(inReport ? "" : "<!--slow-->\n") + "proxy 10.0.0.1:1 new\n", 300));
        m_server.serve("/2", "proxy 10.0.0.2:2 new\n");
        m_server.serve("/3", "<!--slow-->\n" + QByteArray(4 << 20, 'x') + "\nproxy 10.0.0.3:3 new\n");
        QString pages = QStringLiteral("PAGE=3\r\n");
        for (int i = 1; i <= 3; ++i) {
            pages += QStringLiteral("U0%1=%2\r\n").arg(i).arg(m_server.url(QStringLiteral("/%1").arg(i)));
            writeFile(QStringLiteral("cache/000%1.tmp").arg(i), kEarlier);
        }
        catalogue(pages);

        QList<int> finished;
        {
            RefreshJob job(m_splitter);
            connect(&job, &RefreshJob::pageFinished, this, [&](int id) {
                finished.append(id);
                if (inReport)
                    job.cancel();
            });
            connect(&job, &RefreshJob::status, this, [&](const QString &text) {
                if (!inReport && text == RefreshJob::splittingText())
                    QTimer::singleShot(100, &job, &RefreshJob::cancel);
            });
            QSignalSpy ended(&job, &RefreshJob::finished);
            job.startAll(Catalogue(), {false, {}, 20000});
            QVERIFY(ended.wait(10000));
            QVERIFY(ended.first().first().value<RefreshEnd>().cancelled);
            QVERIFY(!job.isRunning());
        }
        // Nothing of the job runs on once it has ended.
        QCOMPARE(finished, inReport ? QList<int>{1} : QList<int>{});
        QCOMPARE(readFile(QStringLiteral("cache/0001.tmp")).contains("10.0.0.1:1"), inReport);
        QCOMPARE(readFile(QStringLiteral("cache/0002.tmp")), kEarlier);
        QCOMPARE(readFile(QStringLiteral("cache/0003.tmp")), kEarlier);
        QCOMPARE(QDir(QStringLiteral("cache")).entryList({QStringLiteral("*.bak")}, QDir::Files), QStringList());
    }

    // What a killed refresh leaves in the cache is mended before the next
    // refresh, whichever page that is: a table set aside goes back to its
    // place, part tables go. The killed process's lock is taken over. The
    // files of a refresh that still runs, here or in another process, are
    // left alone, and the refresh that finds it says so.
    void killedRefreshIsMended_data()
    {
        using Files = QMap<QString, QByteArray>;
        QTest::addColumn<Files>("left");
        QTest::addColumn<Files>("mended");
        QTest::addColumn<bool>("holderAlive");
        const QByteArray part = "Rank\tProxy\tNote\r\n1\t10.0.0.7:7\tpart\r\n\r\n";
        QTest::newRow("killed while a part downloads")
            << Files{{"0001.bak", kEarlier}, {"00010.tmp", part}} << Files{{"0001.tmp", kEarlier}} << false;
        QTest::newRow("killed while a part is split")
            << Files{{"0001.bak", kEarlier}, {"0001.tmp", part}, {"00010.tmp", part}} << Files{{"0001.tmp", kEarlier}}
            << false;
        QTest::newRow("killed while a single page is split")
            << Files{{"0001.bak", kEarlier}, {"0001.tmp", part}} << Files{{"0001.tmp", kEarlier}} << false;
        QTest::newRow("parts of another page")
            << Files{{"0305.tmp", kEarlier}, {"03050.tmp", part}, {"030512.tmp", part}} << Files{{"0305.tmp", kEarlier}}
            << false;
        QTest::newRow("nothing left") << Files{{"0001.tmp", kEarlier}} << Files{{"0001.tmp", kEarlier}} << false;
        QTest::newRow("a refresh that runs")
            << Files{{"0001.bak", kEarlier}, {"00010.tmp", part}} << Files{{"0001.bak", kEarlier}, {"00010.tmp", part}}
            << true;
    }
    void killedRefreshIsMended()
    {
        using Files = QMap<QString, QByteArray>;
        QFETCH(Files, left);
        QFETCH(Files, mended);
        QFETCH(bool, holderAlive);
        RefreshLock running;
        if (holderAlive) {
            running.acquire();
        } else {
            // The lock file of a refresh whose process was killed.
            QProcess killed;
            killed.start(QStringLiteral("sleep"), {QStringLiteral("30")});
            QVERIFY(killed.waitForStarted());
            const QByteArray pid = QByteArray::number(killed.processId());
            killed.kill();
            QVERIFY(killed.waitForFinished());
            writeFile(RefreshLock::filePath(), pid + "\nvelvaro\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        }
        for (auto it = left.cbegin(); it != left.cend(); ++it)
            writeFile(QStringLiteral("cache/") + it.key(), it.value());
        // Page 2's address is refused, so the refresh writes nothing itself.
        catalogue(QStringLiteral("PAGE=2\r\nU02=%1\r\n").arg(m_server.url(QStringLiteral("/nothing"))));
        m_server.serve("/nothing", HttpFixture::page(404, "Not Found", "x"));
        RefreshJob job(m_splitter);
        QSignalSpy pages(&job, &RefreshJob::pageFinished);
        QSignalSpy ended(&job, &RefreshJob::finished);
        job.startPage(2, Catalogue(), {false, {}, 5000});
        QVERIFY(ended.wait(10000));
        const std::optional<AppError> error = ended.first().first().value<RefreshEnd>().error;
        QCOMPARE(error ? error->message() : QString(), holderAlive ? Messages::refreshRunsElsewhere : QString());
        QCOMPARE(pages.size(), holderAlive ? 0 : 1);
        running.release();
        Files found;
        const QDir cache(QStringLiteral("cache"));
        for (const QString &name : cache.entryList(QDir::Files))
            found.insert(name, readFile(cache.filePath(name)));
        QCOMPARE(found, mended);
    }

    // Two refreshes of one data directory: the one that comes second ends at
    // once with the reason, and the first writes every part of its page.
    // Once the first has ended, the second can run.
    void secondRefreshLeavesTheFirstAlone()
    {
        m_server.serve("/a", "<!--part-->\nproxy 10.0.0.1:1 a\n");
        m_server.serve("/b", HttpFixture::special(HttpFixture::Mode::Delayed, "<!--part-->\nproxy 10.0.0.2:2 b\n", 400));
        catalogue(QStringLiteral("PAGE=1\r\nU01=%1\r\n").arg(m_server.url(QStringLiteral("/[a,b]"))));
        writeFile(QStringLiteral("cache/0001.tmp"), kEarlier);

        RefreshJob first(m_splitter), second(m_splitter);
        QSignalSpy firstPages(&first, &RefreshJob::pageFinished);
        QSignalSpy firstEnded(&first, &RefreshJob::finished);
        QSignalSpy secondPages(&second, &RefreshJob::pageFinished);
        QSignalSpy secondEnded(&second, &RefreshJob::finished);
        first.startPage(1, Catalogue(), {false, {}, 5000});
        QTRY_VERIFY(QFile::exists(QStringLiteral("cache/00010.tmp")));
        second.startPage(1, Catalogue(), {false, {}, 5000});
        QVERIFY(secondEnded.wait(5000));
        QCOMPARE(secondEnded.first().first().value<RefreshEnd>().error->message(), Messages::refreshRunsElsewhere);
        QVERIFY(secondPages.isEmpty());
        QVERIFY(firstEnded.wait(5000));
        QCOMPARE(firstPages.first().at(1).value<RefreshOutcome>(), RefreshOutcome::Written);
        QCOMPARE(readFile(QStringLiteral("cache/0001.tmp")), "Rank\tProxy\tNote\r\n1\t10.0.0.1:1\ta\r\n2\t10.0.0.2:2\tb\r\n\r\n");

        second.startPage(1, Catalogue(), {false, {}, 5000});
        QVERIFY(secondEnded.wait(5000));
        QVERIFY(!secondEnded.last().first().value<RefreshEnd>().error);
        QCOMPARE(secondPages.size(), 1);
        QVERIFY(!QFile::exists(RefreshLock::filePath()));
    }

    // A cache that cannot be written ends the refresh before any download,
    // with one message that names the folder in full.
    void unwritableCacheSaysSoOnce()
    {
        QVERIFY(QDir(QStringLiteral("cache")).removeRecursively());
        writeFile(QStringLiteral("cache"), "not a folder");
        m_server.serve("/a", "proxy 10.0.0.1:1 a\n");
        catalogue(QStringLiteral("PAGE=1\r\nU01=%1\r\n").arg(m_server.url(QStringLiteral("/a"))));
        RefreshJob job(m_splitter);
        QSignalSpy pages(&job, &RefreshJob::pageFinished);
        QSignalSpy ended(&job, &RefreshJob::finished);
        job.startPage(1, Catalogue(), {false, {}, 5000});
        QVERIFY(ended.wait(5000));
        QCOMPARE(ended.first().first().value<RefreshEnd>().error->message(),
                 Messages::cacheNotWritable(QDir::current().absoluteFilePath(QStringLiteral("cache"))));
        QVERIFY(pages.isEmpty());
        QVERIFY(m_server.targets.isEmpty());
    }

    // A part table that is gone by the time the parts are merged fails the
    // page: its rows are not silently left out, and the earlier table stays.
    void missingPartFailsTheMerge()
    {
        m_server.serve("/a", "<!--part-->\nproxy 10.0.0.1:1 a\n");
        m_server.serve("/b", "<!--part-->\nproxy 10.0.0.2:2 b\n");
        catalogue(QStringLiteral("PAGE=1\r\nU01=%1\r\n").arg(m_server.url(QStringLiteral("/[a,b]"))));
        writeFile(QStringLiteral("cache/0001.tmp"), kEarlier);

        RefreshJob job(m_splitter);
        connect(&job, &RefreshJob::status, this, [&](const QString &text) {
            if (text == RefreshJob::fetchingText(QStringLiteral("n"), 2, 2))
                QFile::remove(QStringLiteral("cache/00010.tmp"));
        });
        QSignalSpy pages(&job, &RefreshJob::pageFinished);
        QSignalSpy ended(&job, &RefreshJob::finished);
        job.startPage(1, Catalogue(), {false, {}, 5000});
        QVERIFY(ended.wait(10000));
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.first().at(1).value<RefreshOutcome>(), RefreshOutcome::Failed);
        QCOMPARE(pages.first().at(2).toStringList(),
                 QStringList{Messages::partTableMissing(QDir::current().absoluteFilePath(QStringLiteral("cache/00010.tmp")))});
        QCOMPARE(readFile(QStringLiteral("cache/0001.tmp")), kEarlier);
        QCOMPARE(QDir(QStringLiteral("cache")).entryList({QStringLiteral("0001*")}, QDir::Files),
                 QStringList{QStringLiteral("0001.tmp")});
    }
};

QTEST_GUILESS_MAIN(TestRefreshJob)
#include "tst_refreshjob.moc"
