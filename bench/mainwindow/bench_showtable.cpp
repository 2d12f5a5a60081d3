// Showing a cached table of many rows against only reading, decoding and
// splitting the same file into fields. A show is timed from the click until
// the title gives the row count and the grid is painted, and so is the
// longest time the window's thread was busy in one go meanwhile (the click
// itself, one turn of the event loop, or the painting), the worst of the runs. With a cell size, rows 1 and 2 get one
// cell of that many bytes each (host and anonymity column). "countries"
// shows it with the column 国 from the country table built beside the
// program (bin/geoip/country.dat); "filter" then times choosing the largest
// country in the country filter; "checked" shows it with a check result for
// every row (cache/0001.chk); "sorted" does too, the list sorted by the
// total time before (the sort is kept when the page is shown again);
// "unique" shows it with a text in the third column that differs on each
// row, as a time of the last check does.
// Usage: bench_showtable <splitter library> read|show|countries|filter|checked|sorted|unique [rows [cell bytes]]
#include "catalogue/CacheTable.h"
#include "evaluation/CheckResultTable.h"
#include "shell/ProgramBlock.h"
#include "components/StringGridEx.h"
#include "common/TextCodec.h"
#include "shell/untMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLatin1(argv[2]);
    const int rows = argc > 3 ? atoi(argv[3]) : 100000;
    const qsizetype cellBytes = argc > 4 ? atoll(argv[4]) : 0;
    const bool unique = mode == QLatin1String("unique");
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QDir().mkdir(QStringLiteral("cache"));
    {
        const char *words[] = {"匿名＋＋", "匿名", "偽装", "漏れ串", "Socks4", "Socks5", ""};
        QString text = QStringLiteral("Rank\tHost\tanonymity\r\n");
        if (cellBytes > 0) {
            QString latin(cellBytes, u'x');
            for (qsizetype i = 0; i < latin.size(); ++i)
                latin[i] = QChar(char16_t(u'a' + i % 26));
            text += QStringLiteral("1\t%1\t匿名\r\n").arg(latin);
            text += QStringLiteral("2\t10.0.0.2:80\t%1\r\n").arg(QStringLiteral("匿名").repeated(cellBytes / 4));
        }
        for (int i = cellBytes > 0 ? 3 : 1; i <= rows; ++i)
            text += QStringLiteral("%1\t%2.%3.%4.%5:%6\t%7\r\n").arg(i).arg(i % 223 + 1).arg(i / 7 % 256).arg(i / 13 % 256)
                        .arg(i % 256).arg(1024 + i % 60000)
                        .arg(unique ? QStringLiteral("%1 秒前").arg(i * 7) : QString::fromUtf8(words[i % 7]));
        text += QStringLiteral("\r\n");
        QFile f(QStringLiteral("cache/0001.tmp"));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(cp932::encode(text));
    }
    const bool sorted = mode == QLatin1String("sorted");
    if (mode == QLatin1String("checked") || sorted) {
        CheckResultTable results;
        results.reserve(rows);
        for (int i = 1; i <= rows; ++i) {
            CheckResult r;
            r.status = i % 3 ? CheckStatus::Working : CheckStatus::TimedOut;
            r.protocol = i % 3 ? ProxyProtocol::Http : ProxyProtocol::None;
            r.anonymity = i % 3 ? Anonymity::Anonymous : Anonymity::Unknown;
            r.connectMs = i % 3 ? 100 + i % 900 : -1;
            r.totalMs = i % 3 ? 300 + i % 2000 : -1;
            r.exitAddress = i % 3 ? QStringLiteral("192.0.2.%1").arg(i % 256) : QString();
            results.set(QStringLiteral("%1.%2.%3.%4:%5").arg(i % 223 + 1).arg(i / 7 % 256).arg(i / 13 % 256)
                            .arg(i % 256).arg(1024 + i % 60000), r);
        }
        results.write(CheckResultTable::fileOf(1));
    }
    QFile::copy(QStringLiteral("/dev/null"), QStringLiteral("config.ini"));
    const bool countries = mode == QLatin1String("countries") || mode == QLatin1String("filter");
    if (countries) {
        QDir().mkdir(QStringLiteral("geoip"));
        if (!QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/geoip/country.dat"),
                         QStringLiteral("geoip/country.dat"))) {
            std::fprintf(stderr, "no country table beside the program\n");
            return 1;
        }
    }
    {
        QFile names(QStringLiteral("sitename.ini")), site(QStringLiteral("site.ini"));
        if (!names.open(QIODevice::WriteOnly) || !site.open(QIODevice::WriteOnly))
            return 1;
        names.write("bench\r\n");
        site.write("[SITE00]\r\nPAGE=1\r\nC01=0,bench\r\n");
    }

    ProgramBlock block;
    if (!block.start(QString::fromLocal8Bit(argv[1])))
        return 1;
    TForm1 *form = block.windows().Form1;
    auto *pages = form->findChild<QListWidget *>(QStringLiteral("lvItem"));
    auto *grid = form->findChild<TStringGridEx *>(QStringLiteral("SG"));
    form->show();
    app.processEvents();

    auto *title = form->findChild<QLabel *>(QStringLiteral("lblTitle"));
    const auto shown = [title] { return title->text().endsWith(QStringLiteral(" 件")); };
    if (mode == QLatin1String("filter") || sorted) {
        emit pages->itemClicked(pages->item(0));
        while (!shown())
            app.processEvents();
    }
    if (sorted) {
        int total = -1;
        for (int c = 0; c < grid->ColCount(); ++c) {
            if (grid->Cells(c, 0) == QStringLiteral("応答ms"))
                total = c;
        }
        if (total < 0)
            return 1;
        emit grid->horizontalHeader()->sectionClicked(total);
    }
    const int runs = 5;
    qint64 best = -1;
    qint64 busiest = -1;   // the longest stretch of the window's thread in any run
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (mode == QLatin1String("read")) {
            const CacheTable table = CacheTable::read(QStringLiteral("cache/0001.tmp"));
            if (table.lineCount() != rows + 2)
                return 1;

        } else if (mode == QLatin1String("filter")) {
            auto *combo = form->findChild<QComboBox *>(QStringLiteral("cbCountry"));
            if (!combo || combo->count() < 3)
                return 1;
            // From the largest country to all rows and back.
            combo->setCurrentIndex(i % 2 ? 0 : 1);
            emit combo->activated(combo->currentIndex());
            app.processEvents();
        } else {
            // A click on the page shows its table; the window may show it
            // later, from the event loop.
            QElapsedTimer stretch;
            stretch.start();
            emit pages->itemClicked(pages->item(0));
            qint64 longest = stretch.elapsed();
            while (!shown()) {
                if (t.elapsed() > 60000)
                    return 1;
                stretch.restart();
                app.processEvents();
                longest = qMax(longest, stretch.elapsed());
            }
            stretch.restart();
            grid->viewport()->repaint();
            longest = qMax(longest, stretch.elapsed());
            if (grid->RowCount() != rows + 1 || (countries && grid->ColCount() != 4))
                return 1;
            busiest = qMax(busiest, longest);
        }        const qint64 ms = t.elapsed();
        best = best < 0 ? ms : qMin(best, ms);
    }
    std::printf("%s %d rows: best of %d runs %lld ms", qPrintable(mode), rows, runs, static_cast<long long>(best));
    if (busiest >= 0)
        std::printf(", window's thread busy at most %lld ms in one go", static_cast<long long>(busiest));
    std::printf("\n");
    return 0;
}
