// The main window checking a list of many rows: the longest stall of the
// GUI thread (a 5 ms heartbeat) while the check runs and the results arrive,
// the run's time and the process's peak memory.
//
//   bench_checkwindow SPLITTER LIST JUDGE_URL [CONCURRENCY]
#include "components/StringGridEx.h"
#include "shell/ListCheck.h"
#include "shell/PageListView.h"
#include "shell/ProgramBlock.h"
#include "shell/untMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

// CPU time of the calling thread: what a stall costs without other load.
double threadCpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

long peakRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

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
    QDir().mkdir(QStringLiteral("cache"));
    {
        QByteArray table = "Rank\tHost\tType\r\n";
        int rank = 0;
        for (const QByteArray &line : list.readAll().split('\n')) {
            if (!line.trimmed().isEmpty())
                table += QByteArray::number(++rank) + '\t' + line.trimmed() + "\tSocks5\r\n";
        }
        QFile f(QStringLiteral("cache/0001.tmp"));
        f.open(QIODevice::WriteOnly);
        f.write(table + "\r\n");
        QFile c(QStringLiteral("config.ini"));
        c.open(QIODevice::WriteOnly);
        c.write("[CHECK]\r\nJUDGE=" + QByteArray(argv[3]) + "\r\nCONCURRENCY=" + QByteArray(argc > 4 ? argv[4] : "1000")
                + "\r\n");
        QFile s(QStringLiteral("sitename.ini"));
        s.open(QIODevice::WriteOnly);
        s.write("Proxies\r\n");
        QFile site(QStringLiteral("site.ini"));
        site.open(QIODevice::WriteOnly);
        site.write("[CONFIG]\r\nSITE=1\r\n[SITE00]\r\nNAME=Proxies\r\nPAGE=1\r\nC01=0,list\r\nU01=http://127.0.0.1:9/\r\n");
    }

    ProgramBlock block;
    if (!block.start(splitter)) {
        std::fprintf(stderr, "%s\n", qPrintable(block.error()));
        return 1;
    }
    TForm1 *form = block.windows().Form1;
    auto *grid = form->findChild<TStringGridEx *>(QStringLiteral("SG"));
    form->show();
    app.processEvents();
    auto *lvItem = form->findChild<PageListView *>(QStringLiteral("lvItem"));
    lvItem->setCurrentRow(0);
    emit lvItem->itemClicked(lvItem->item(0));
    app.processEvents();

    QElapsedTimer beat;
    QElapsedTimer clock;
    qint64 longest = 0;
    qint64 longestAt = 0;
    QTimer heart;
    heart.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heart, &QTimer::timeout, [&] {
        const qint64 gap = beat.restart() - 5;
        if (gap > longest) {
            longest = gap;
            longestAt = clock.elapsed();
        }
    });
    auto *cancel = form->findChild<QPushButton *>(QStringLiteral("btnCheckCancel"));
    double startCpuMs = 0;
    qint64 startWallMs = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (cancel->isEnabled())
            return;
        std::printf("rows=%d elapsed_ms=%lld longest_stall_ms=%lld stall_at_ms=%lld start_wall_ms=%lld "
                    "start_cpu_ms=%.1f peak_rss_mb=%.1f status=%s\n",
                    grid->RowCount() - 1, (long long)clock.elapsed(), (long long)longest, (long long)longestAt,
                    (long long)startWallMs, startCpuMs, peakRssKb() / 1024.0, "-");
        app.quit();
    });
    QTimer::singleShot(0, [&] {
        beat.start();
        clock.start();
        heart.start(5);
        const double cpu = threadCpuMs();
        QElapsedTimer wall;
        wall.start();
        form->findChild<QAction *>(QStringLiteral("miCheckAll"))->trigger();
        startWallMs = wall.elapsed();
        startCpuMs = threadCpuMs() - cpu;
        poll.start(20);
    });
    return app.exec();
}
