#include "cli/UpdateCommand.h"

#include "catalogue/Catalogue.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "common/Messages.h"
#include "download/RefreshReport.h"


UpdateCommand::UpdateCommand(const Splitter &splitter, const DownloadSettings &settings, Console &console,
                             QObject *parent)
    : QObject(parent), m_job(splitter), m_settings(settings), m_console(console)
{
    connect(&m_job, &RefreshJob::status, this, [this](const QString &text) {
        m_status = text;
        showProgress();
    });
    connect(&m_job, &RefreshJob::pageFinished, this, &UpdateCommand::pageFinished);
    connect(&m_job, &RefreshJob::finished, this, &UpdateCommand::jobFinished);
}

void UpdateCommand::startAll()
{
    m_all = true;
    const Catalogue catalogue;
    m_total = catalogue.updatePageTotal();
    m_job.startAll(catalogue, m_settings);
}

void UpdateCommand::startPages(const QList<int> &pageIds)
{
    m_total = int(pageIds.size());
    m_job.startPages(pageIds, Catalogue(), m_settings);
}

void UpdateCommand::stop()
{
    m_job.cancel();
}

void UpdateCommand::showProgress()
{
    m_console.progress(m_done, m_total, m_status);
}

void UpdateCommand::pageFinished(int pageId, RefreshOutcome outcome, const QStringList &messages)
{
    ++m_done;
    if (outcome != RefreshOutcome::Written)
        m_problem = true;
    if (outcome == RefreshOutcome::Failed)
        ++m_failures;
    // A line for each page that did not go well, naming it and its address;
    // for all pages, once at the end under the headline, as in the window.
    if (RefreshReport::isProblem(outcome, messages)) {
        const QString line = RefreshReport::problemLine(pageId, outcome, messages, true);
        if (m_all)
            m_problems.append(line);
        else
            m_console.error(line);
    }
    showProgress();
}

void UpdateCommand::jobFinished(const RefreshEnd &end)
{
    m_console.endProgress();
    if (end.cancelled) {
        m_console.error(Messages::refreshCancelled);
        emit finished(ExitFailed);
        return;
    }
    if (m_all) {
        const QString headline = RefreshReport::headline(end.error.has_value(), m_failures);
        if (!m_problems.isEmpty())
            m_console.error(headline + u'\r' + m_problems.join(u'\r'));
        else if (!end.error)
            m_console.note(headline);
    }
    if (end.error)
        m_console.error(end.error->message());
    emit finished(end.error || m_problem ? ExitFailed : ExitSuccess);
}
