#pragma once

#include "evaluation/CheckResultTable.h"
#include "evaluation/ProxyCheckRun.h"

#include <QObject>

class Console;
class ShownTable;

// check PAGE: checks every proxy of the page's list as the window's check
// does, keeps the results in the page's check file beside the earlier ones,
// and prints them in list order: TAB text with the window's columns, or
// JSON. finished() gives the exit status: failed when the run could not
// start, the judge could not be reached or the run was stopped.
class CheckCommand : public QObject {
    Q_OBJECT
public:
    CheckCommand(Console &console, bool json, QObject *parent = nullptr);

    // False, with the message shown, when the run cannot start.
    bool start(int pageId, const ShownTable &table, const CheckSettings &settings);
    void stop();

signals:
    void finished(int exitStatus);

private:
    void runFinished(ProxyCheckRun::End end);
    void printResults();

    Console &m_console;
    bool m_json = false;
    ProxyCheckRun m_run;
    int m_pageId = -1;
    QString m_hostHeading;
    QString m_judgeUrl;
    CheckList m_entries;
    CheckResultTable m_results;
};
