#pragma once

#include "download/RefreshJob.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

// Runs trigger and, when it started a refresh in the window, waits until the
// refresh has ended (the window's handlers have run by then).
inline void runRefresh(QObject *window, const std::function<void()> &trigger)
{
    auto *job = window->findChild<RefreshJob *>(QStringLiteral("refreshJob"));
    QVERIFY2(job, "the window has no refresh job");
    QSignalSpy ended(job, &RefreshJob::finished);
    trigger();
    if (ended.isEmpty() && job->isRunning())
        QVERIFY(ended.wait(60000));
}
