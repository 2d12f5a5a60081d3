// The main window checking a list of many rows: the longest stall of the
// GUI thread (a 5 ms heartbeat) while the check runs and the results arrive,
// the run's time and the process's peak memory; then the longest stall of
// each thing a user does with the checked list: the working-only view on and
// off, a sort by the total time, the country filter, the page shown again,
// a second run with the working-only view on and a third of the failed ones.
//
//   bench_checkwindow SPLITTER LIST JUDGE_URL [CONCURRENCY]
//
// Rows 127.0.x.y are in one country (JP), all other rows in another (AU).
#include "bench/ProcessFigures.h"
#include "components/StringGridEx.h"
#include "geo/CountryTableBuilder.h"
#include "shell/ListCheck.h"
#include "shell/PageListView.h"
#include "shell/ProgramBlock.h"
#include "shell/untMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <deque>
#include <functional>

namespace {

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The files of a catalogue with one page holding the list.
void writeCatalogue(QFile &list, const QByteArray &judge, const QByteArray &concurrency)
{
    QByteArray table = "Rank\tHost\tType\r\n";
    int rank = 0;
    for (const QByteArray &line : list.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            table += QByteArray::number(++rank) + '\t' + line.trimmed() + "\tSocks5\r\n";
    }
    QDir().mkdir(QStringLiteral("cache"));
    writeFile(QStringLiteral("cache/0001.tmp"), table + "\r\n");
    writeFile(QStringLiteral("config.ini"), "[CHECK]\r\nJUDGE=" + judge + "\r\nCONCURRENCY=" + concurrency + "\r\n");
    writeFile(QStringLiteral("sitename.ini"), "Proxies\r\n");
    writeFile(QStringLiteral("site.ini"),
              "[CONFIG]\r\nSITE=1\r\n[SITE00]\r\nNAME=Proxies\r\nPAGE=1\r\nC01=0,list\r\nU01=http://127.0.0.1:9/\r\n");
    CountryTableBuilder countries;
    // 127.0.0.0-127.0.255.255 and 127.1.0.0-127.255.255.255.
    if (!countries.addV4Ranges("2130706432,2130771967,JP\n2130771968,2147483647,AU\n"))
        qFatal("%s", qPrintable(countries.error()));
    QDir().mkdir(QStringLiteral("geoip"));
    writeFile(QStringLiteral("geoip/country.dat"), countries.build());
}

// Gaps between the beats of a 5 ms timer: the longest since the last
// reset, and every gap over 30 ms since the start with the thread's CPU
// time in it (less than the gap: the thread waited for a processor).
class Heartbeat {
public:
    Heartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 gap = m_beat.restart() - 5;
            const double cpu = threadCpuMs();
            const double gapCpu = cpu - m_cpu;
            m_cpu = cpu;
            if (gap > m_longest) {
                m_longest = gap;
                m_longestAt = m_clock.elapsed();
            }
            if (gap > 30)
                m_over += QStringLiteral("%1@%2/cpu%3,").arg(gap).arg(m_clock.elapsed() - gap).arg(gapCpu, 0, 'f', 0);
        });
    }
    void start()
    {
        m_beat.start();
        m_clock.start();
        m_cpu = threadCpuMs();
        m_timer.start(5);
    }
    void reset() { m_longest = m_longestAt = 0; }
    qint64 longest() const { return m_longest; }
    qint64 longestAt() const { return m_longestAt; }
    qint64 elapsed() const { return m_clock.elapsed(); }
    QString over() const { return m_over.isEmpty() ? QStringLiteral("-") : m_over.chopped(1); }

private:
    QTimer m_timer;
    QElapsedTimer m_beat;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    qint64 m_longestAt = 0;
    double m_cpu = 0;
    QString m_over;
};

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    // Both paths are taken before the run moves to a directory of its own.
    const QString splitter = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QFile list(QString::fromLocal8Bit(argv[2]));
    if (!list.open(QIODevice::ReadOnly))
        return 1;
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    writeCatalogue(list, argv[3], argc > 4 ? argv[4] : "1000");

    ProgramBlock block;
    if (!block.start(splitter)) {
        std::fprintf(stderr, "%s\n", qPrintable(block.error()));
        return 1;
    }
    TForm1 *form = block.windows().Form1;
    auto *grid = form->findChild<TStringGridEx *>(QStringLiteral("SG"));
    auto *check = form->findChild<ListCheck *>(QStringLiteral("pnlCheck"));
    auto *workingOnly = form->findChild<QCheckBox *>(QStringLiteral("chWorkingOnly"));
    auto *country = form->findChild<QComboBox *>(QStringLiteral("cbCountry"));
    auto *lvItem = form->findChild<PageListView *>(QStringLiteral("lvItem"));
    auto *checkAll = form->findChild<QAction *>(QStringLiteral("miCheckAll"));
    auto *recheckFailed = form->findChild<QAction *>(QStringLiteral("miRecheckFailed"));
    form->resize(1000, 700);
    form->show();
    app.processEvents();
    auto openPage = [&] {
        lvItem->setCurrentRow(0);
        emit lvItem->itemClicked(lvItem->item(0));
    };
    openPage();
    app.processEvents();

    auto chooseCountry = [&](const QString &prefix) {
        for (int i = 0; i < country->count(); ++i) {
            if (country->itemText(i).startsWith(prefix)) {
                country->setCurrentIndex(i);
                emit country->activated(i);
                return;
            }
        }
        qFatal("no country choice %s", qPrintable(prefix));
    };
    auto sortByTotal = [&] {
        for (int c = 0; c < grid->ColCount(); ++c) {
            if (grid->Cells(c, 0) == QStringLiteral("応答ms")) {
                emit grid->horizontalHeader()->sectionClicked(c);
                return;
            }
        }
        qFatal("no total time column");
    };
    int shownRows = 0;
    auto countShown = [&] {
        shownRows = 0;
        for (int r = 1; r < grid->RowCount(); ++r)
            shownRows += grid->isRowShown(r);
    };

    Heartbeat heart;
    QString runLine;
    QString ops;
    // What a user does after the run, each followed by a rest in which the
    // view catches up; each one's longest stall is kept.
    struct Step {
        const char *name;
        std::function<void()> act;
    };
    std::deque<Step> steps{
        {"working_on", [&] { workingOnly->click(); }},
        {"sort_total", sortByTotal},
        {"working_off", [&] { workingOnly->click(); }},
        {"country_jp", [&] { chooseCountry(QStringLiteral("JP")); }},
        {"country_all", [&] { chooseCountry(QStringLiteral("すべて")); }},
        {"reshow", openPage},
        {"working_on_again", [&] { workingOnly->click(); }},
    };
    const char *stepName = nullptr;
    std::function<void()> next;
    auto finishStep = [&] {
        if (stepName)
            ops += QStringLiteral("%1_ms=%2 ").arg(QLatin1String(stepName)).arg(heart.longest());
    };
    next = [&] {
        finishStep();
        if (steps.empty()) {
            // The second run, with the working-only view on.
            stepName = nullptr;
            heart.reset();
            checkAll->trigger();
            return;
        }
        Step step = steps.front();
        steps.pop_front();
        stepName = step.name;
        heart.reset();
        step.act();
        QTimer::singleShot(400, next);
    };

    int runs = 0;
    double startCpuMs = 0;
    qint64 startWallMs = 0;
    qint64 runStart = 0;
    QObject::connect(check, &ListCheck::runningChanged, [&](bool running) {
        if (running)
            return;
        const qint64 runMs = heart.elapsed() - runStart;
        // The end of the run and the rest after it are part of the run.
        QTimer::singleShot(300, [&, runMs] {
            if (++runs == 1) {
                countShown();
                runLine = QStringLiteral("rows=%1 elapsed_ms=%2 longest_stall_ms=%3 stall_at_ms=%4 start_wall_ms=%5 "
                                         "start_cpu_ms=%6 peak_rss_mb=%7 shown=%8")
                              .arg(grid->RowCount() - 1)
                              .arg(runMs)
                              .arg(heart.longest())
                              .arg(heart.longestAt())
                              .arg(startWallMs)
                              .arg(startCpuMs, 0, 'f', 1)
                              .arg(peakRssKb() / 1024.0, 0, 'f', 1)
                              .arg(shownRows);
                next();
                return;
            }
            if (runs == 2) {
                countShown();
                ops += QStringLiteral("run2_working_only_stall_ms=%1 run2_ms=%2 shown=%3 ")
                           .arg(heart.longest())
                           .arg(runMs)
                           .arg(shownRows);
                // The third run: the failed ones again.
                heart.reset();
                recheckFailed->trigger();
                return;
            }
            std::printf("%s\n", qPrintable(runLine));
            std::printf("%srun3_failed_only_stall_ms=%lld run3_ms=%lld\n", qPrintable(ops),
                        (long long)heart.longest(), (long long)runMs);
            std::printf("stalls_over_30ms(ms@at/cpu_ms)=%s\n", qPrintable(heart.over()));
            app.quit();
        });
    });
    QObject::connect(check, &ListCheck::runningChanged, [&](bool running) {
        if (running)
            runStart = heart.elapsed();
    });
    QTimer::singleShot(0, [&] {
        heart.start();
        const double cpu = threadCpuMs();
        QElapsedTimer wall;
        wall.start();
        checkAll->trigger();
        startWallMs = wall.elapsed();
        startCpuMs = threadCpuMs() - cpu;
    });
    return app.exec();
}
