#pragma once

#include "download/RefreshJob.h"
#include "shell/untMain.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

// Runs trigger and, when it started a refresh in the window, waits until the
// refresh has ended (the window's handlers have run by then) and the page it
// shows is shown.
inline void runRefresh(QObject *window, const std::function<void()> &trigger)
{
    auto *job = window->findChild<RefreshJob *>(QStringLiteral("refreshJob"));
    QVERIFY2(job, "the window has no refresh job");
    QSignalSpy ended(job, &RefreshJob::finished);
    trigger();
    if (ended.isEmpty() && job->isRunning())
        QVERIFY(ended.wait(60000));
    auto *form = qobject_cast<TForm1 *>(window);
    QVERIFY2(form, "not the main window");
    QSignalSpy shown(form, &TForm1::pageShown);
    if (form->readingPage())
        QVERIFY(shown.wait(10000));
}
