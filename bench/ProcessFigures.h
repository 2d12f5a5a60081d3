#pragma once
// Figures the benchmarks read about their own process on Linux.
#include <QByteArray>
#include <QFile>

#include <ctime>

// Processor time of the calling thread in milliseconds: what a stall cost
// that thread, without the time the system gave to other programs.
inline double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The process's peak resident memory in KB (VmHWM), or -1.
inline long peakRssKb()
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
