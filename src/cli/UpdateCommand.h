#pragma once

#include "download/PageDownload.h"
#include "download/RefreshJob.h"

#include <QList>
#include <QObject>
#include <QStringList>

class Console;
class Splitter;

// update --all | PAGE...: refreshes pages as the window does, with its
// refresh job and settings. A page that did not go well is told in a line
// as the window's list after all pages has it, with the page's address; for
// all pages the lines follow the window's closing headline. finished()
// gives the exit status: failed when a page kept its earlier table or the
// update stopped on an error.
class UpdateCommand : public QObject {
    Q_OBJECT
public:
    UpdateCommand(const Splitter &splitter, const DownloadSettings &settings, Console &console,
                  QObject *parent = nullptr);

    void startAll();
    void startPages(const QList<int> &pageIds);
    // Stops: the page in hand keeps its earlier table.
    void stop();

signals:
    void finished(int exitStatus);

private:
    void pageFinished(int pageId, RefreshOutcome outcome, const QStringList &messages);
    void jobFinished(const RefreshEnd &end);
    void showProgress();

    RefreshJob m_job;
    DownloadSettings m_settings;
    Console &m_console;
    bool m_all = false;
    int m_total = 0;
    int m_done = 0;
    int m_failures = 0;        // pages that failed, as the window counts them
    bool m_problem = false;    // a page that kept its earlier table
    QStringList m_problems;    // all pages: the lines of the closing list
    QString m_status;
};
