// The proxy check engine on a list file, as the window or the command line
// would run it, with what the benchmarks compare: time, verdicts, peak
// memory, and the longest stall of the thread the results arrive on.
//
//   bench_check LIST CONCURRENCY CONNECT_MS TOTAL_MS [JUDGE_URL] [HINT]
#include "bench/ProcessFigures.h"
#include "evaluation/CheckResultTable.h"
#include "evaluation/ProxyCheckRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: bench_check LIST CONCURRENCY CONNECT_MS TOTAL_MS [JUDGE_URL] [HINT]\n");
        return 2;
    }
    QFile list(args.at(1));
    if (!list.open(QIODevice::ReadOnly))
        return 1;
    const QString hint = args.value(6);
    CheckList entries;
    for (const QByteArray &line : list.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            entries.append(QString::fromLatin1(line.trimmed()), hint);
    }
    CheckSettings s;
    s.concurrency = args.at(2).toInt();
    s.connectTimeoutMs = args.at(3).toInt();
    s.totalTimeoutMs = args.at(4).toInt();
    s.judgeUrl = args.value(5);

    // The heartbeat: the longest gap between two ticks of a 5 ms timer.
    QElapsedTimer beat;
    qint64 longestStall = 0;
    QTimer heart;
    heart.setTimerType(Qt::PreciseTimer);
    qint64 stallAt = 0;
    QElapsedTimer clock;
    QObject::connect(&heart, &QTimer::timeout, [&] {
        const qint64 gap = beat.restart() - 5;
        if (gap > longestStall) {
            longestStall = gap;
            stallAt = clock.elapsed();
        }
    });

    // Results kept by proxy text, as the window keeps them.
    CheckResultTable table;
    int counts[5] = {};
    ProxyCheckRun run;
    QObject::connect(&run, &ProxyCheckRun::resultsReady, [&](const QList<CheckResult> &batch) {
        for (const CheckResult &r : batch) {
            table.set(entries.proxy(r.index), r);
            ++counts[int(r.status)];
        }
    });
    QObject::connect(&run, &ProxyCheckRun::finished, [&](ProxyCheckRun::End end) {
        const qint64 ms = clock.elapsed();
        std::printf("elapsed_ms=%lld end=%d entries=%lld working=%d refused=%d timeout=%d notproxy=%d tampered=%d "
                    "concurrency=%d peak_rss_mb=%.1f longest_stall_ms=%lld stall_at_ms=%lld\n",
                    (long long)ms, int(end), (long long)entries.size(), counts[0], counts[1], counts[2], counts[3],
                    counts[4], run.concurrency(), peakRssKb() / 1024.0, (long long)longestStall, (long long)stallAt);
        app.quit();
    });
    QTimer::singleShot(0, [&] {
        beat.start();
        heart.start(5);
        clock.start();
        if (!run.start(entries, s)) {
            std::fprintf(stderr, "bad judge URL\n");
            app.exit(1);
        }
    });
    return app.exec();
}
