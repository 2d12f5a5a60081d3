#include "cli/CheckCommand.h"

#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/ShownTable.h"
#include "common/AppError.h"
#include "common/Messages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

CheckCommand::CheckCommand(Console &console, bool json, QObject *parent)
    : QObject(parent), m_console(console), m_json(json)
{
    connect(&m_run, &ProxyCheckRun::resultsReady, this, [this](const QList<CheckResult> &batch) {
        for (const CheckResult &r : batch)
            m_results.set(m_entries.proxy(r.index), r);
    });
    connect(&m_run, &ProxyCheckRun::progress, this, [this](int checked, int working, int failed) {
        m_console.progress(checked, int(m_entries.size()),
                           Messages::checkCounts(checked, int(m_entries.size()), working, failed));
    });
    connect(&m_run, &ProxyCheckRun::finished, this, &CheckCommand::runFinished);
}

bool CheckCommand::start(int pageId, const ShownTable &table, const CheckSettings &settings)
{
    m_pageId = pageId;
    m_hostHeading = table.headings().value(1);
    m_judgeUrl = settings.judgeUrl;
    // The row's own text after the proxy may name its protocol.
    m_entries = CheckList(1, 2, int(table.headings().size()));
    for (const QStringList &row : table.rows()) {
        if (!row.value(1).isEmpty())
            m_entries.appendRow(row);
    }
    if (!m_run.start(m_entries, settings)) {
        m_console.error(Messages::judgeNotHttp(m_run.error()));
        return false;
    }
    if (!m_run.fileLimit().enough())
        m_console.note(Messages::fewerChecksAtOnce(m_run.fileLimit().hard, m_run.concurrency()));
    return true;
}

void CheckCommand::stop()
{
    m_run.cancel();
}

void CheckCommand::runFinished(ProxyCheckRun::End end)
{
    m_console.endProgress();
    // Whatever was learnt is kept, a stopped run's results too; the results
    // of earlier runs, and of a window's run meanwhile, stay for the others.
    if (end != ProxyCheckRun::End::JudgeFailed) {
        try {
            CheckResultTable::update(CheckResultTable::fileOf(m_pageId), m_results);
        } catch (const AppError &e) {
            m_console.error(e.message());
            emit finished(ExitFailed);
            return;
        }
    }
    switch (end) {
    case ProxyCheckRun::End::Completed:
        printResults();
        m_console.note(Messages::checkDone(m_run.workingCount()));
        emit finished(ExitSuccess);
        return;
    case ProxyCheckRun::End::Cancelled:
        m_console.error(Messages::checkCancelled);
        break;
    case ProxyCheckRun::End::JudgeFailed:
        m_console.error(m_judgeUrl + QStringLiteral(": ")
                        + (m_run.judgeAnswered() ? Messages::judgeNotAJudge : Messages::judgeUnreachable).trimmed());
        break;
    }
    emit finished(ExitFailed);
}

void CheckCommand::printResults()
{
    if (m_json) {
        QJsonArray list;
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            const QString proxy = m_entries.proxy(i);
            const CheckResult *r = m_results.find(proxy);
            if (!r)
                continue;
            list.append(QJsonObject{
                {QStringLiteral("proxy"), proxy},
                {QStringLiteral("status"), statusToken(r->status)},
                {QStringLiteral("protocol"), protocolName(r->protocol)},
                {QStringLiteral("connectMs"), r->connectMs < 0 ? QJsonValue() : QJsonValue(r->connectMs)},
                {QStringLiteral("totalMs"), r->totalMs < 0 ? QJsonValue() : QJsonValue(r->totalMs)},
                {QStringLiteral("anonymity"), anonymityWord(r->anonymity)},
                {QStringLiteral("exitAddress"), r->exitAddress},
            });
        }
        const QJsonObject out{{QStringLiteral("page"), m_pageId},
                              {QStringLiteral("working"), m_run.workingCount()},
                              {QStringLiteral("results"), list}};
        m_console.outBytes(QJsonDocument(out).toJson(QJsonDocument::Indented));
        return;
    }
    QString text = m_hostHeading + u'\t' + Messages::checkHeadings.join(u'\t') + u'\n';
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const QString proxy = m_entries.proxy(i);
        const CheckResult *r = m_results.find(proxy);
        if (!r)
            continue;
        text += proxy + u'\t' + resultCells(*r).join(u'\t') + u'\n';
    }
    m_console.out(text);
}
