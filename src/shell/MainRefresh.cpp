#include "shell/untMain.h"

#include "catalogue/Catalogue.h"
#include "components/StringGridEx.h"
#include "common/TextFile.h"
#include "download/PageDownload.h"
#include "download/RefreshJob.h"
#include "download/RefreshReport.h"
#include "download/Splitter.h"
#include "common/Messages.h"
#include "shell/ListCheck.h"
#include "shell/PageListView.h"
#include "shell/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QProgressBar>
#include <QStatusBar>

#include <algorithm>
#include <utility>

namespace {

const QString kDone = QStringLiteral(" 完了");

}

void TForm1::connectRefresh()
{
    m_refreshJob = new RefreshJob(m_splitter, this);
    m_refreshJob->setObjectName(QStringLiteral("refreshJob"));
    // A refresh that runs can always be stopped: the button beside the
    // progress, or Esc. The page in hand keeps its earlier table.
    acCancelRefresh = new QAction(QStringLiteral("中止"), this);
    acCancelRefresh->setObjectName(QStringLiteral("acCancelRefresh"));
    acCancelRefresh->setShortcut(Qt::Key_Escape);
    acCancelRefresh->setToolTip(QStringLiteral("取得を中止する (Esc)"));
    acCancelRefresh->setEnabled(false);
    addAction(acCancelRefresh);
    connect(acCancelRefresh, &QAction::triggered, m_refreshJob, &RefreshJob::cancel);
    btCancel = new QToolButton(SB);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setDefaultAction(acCancelRefresh);
    btCancel->hide();
    // Between the two panels, after the progress of all pages.
    SB->insertWidget(1, btCancel);
    connect(m_refreshJob, &RefreshJob::pageStarted, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_pageInHand = true;
    });
    connect(m_refreshJob, &RefreshJob::status, this, [this](const QString &text) { setStatusText(0, text); });
    connect(m_refreshJob, &RefreshJob::pageFinished, this,
            [this](int pageId, RefreshOutcome outcome, const QStringList &messages) {
                guard([&] { refreshPageFinished(pageId, outcome, messages); });
            });
    connect(m_refreshJob, &RefreshJob::finished, this,
            [this](const RefreshEnd &end) { guard([&] { refreshFinished(end); }); });
}

DownloadSettings TForm1::downloadSettings() const
{
    return DownloadSettings::of(m_settings);
}

bool TForm1::refreshing() const
{
    return m_refreshJob->isRunning();
}

void TForm1::startPageRefresh(RefreshOrigin origin, int pageId)
{
    m_refreshOrigin = origin;
    // The refresh may set the table aside while it runs, and shows the page
    // when it is done: a reading of the page's table started just before is
    // not wanted.
    if (m_pageInReading == pageId)
        dropPageInReading();
    m_refreshJob->startPage(pageId, Catalogue(), downloadSettings());
    showRefreshRunning(true);
}

void TForm1::showRefreshRunning(bool running)
{
    // The button takes its room from panel 0; panel 1 keeps its place.
    SBPanel1->setMinimumWidth(running ? SBPanel1->width() : 0);
    acCancelRefresh->setEnabled(running);
    btCancel->setVisible(running);
}

void TForm1::refreshPageFinished(int pageId, RefreshOutcome outcome, const QStringList &messages)
{
    if (outcome == RefreshOutcome::Written)
        pnlCheck->listReplaced(pageId);
    // All pages: what went wrong is told once, at the end.
    const bool allPages = m_refreshOrigin == RefreshOrigin::AllPages;
    if (allPages && RefreshReport::isProblem(outcome, messages))
        m_allProblems.append(RefreshReport::problemLine(pageId, outcome, messages));
    for (const QString &message : allPages ? QStringList() : messages)
        Prompts::informationOk(this, message);
    // The page is done: " 完了" and the normal cursor, whatever came of it.
    setStatusText(0, kDone);
    if (m_pageInHand) {
        m_pageInHand = false;
        QApplication::restoreOverrideCursor();
    }
    if (outcome == RefreshOutcome::FormatChanged && !allPages)
        Prompts::information(this, Messages::formatChanged);
    // Another page was opened meanwhile: its caption stays over its rows.
    if (!allPages && pageId != m_titlePage)
        return;
    switch (m_refreshOrigin) {
    case RefreshOrigin::Update:
        ShowCachedList(pageId);
        break;
    case RefreshOrigin::OpenPage:
        ShowCachedList(pageId, [this] {
            if (SG->RowCount() > 2)
                SG->setRow(1);
        });
        break;
    case RefreshOrigin::AllPages:
        if (outcome == RefreshOutcome::Failed)
            ++m_allFailures;
        if (m_allProgress)
            m_allProgress->setValue(std::min(m_allProgress->value() + 1, m_allProgress->maximum()));
        break;
    }
}

void TForm1::refreshFinished(const RefreshEnd &end)
{
    if (m_pageInHand) {
        m_pageInHand = false;
        setStatusText(0, kDone);
        QApplication::restoreOverrideCursor();
    }
    const RefreshOrigin origin = m_refreshOrigin;
    showRefreshRunning(false);
    if (m_allProgress) {
        m_allProgress->hide();
        SBPanel1->setMinimumWidth(0);
    }
    const QStringList problems = std::exchange(m_allProblems, {});
    if (end.cancelled) {
        setStatusText(0, Messages::refreshCancelled);
        return;
    }
    if (origin == RefreshOrigin::AllPages) {
        const QString headline = RefreshReport::headline(end.error.has_value(), m_allFailures);
        if (!problems.isEmpty())
            Prompts::informationList(this, headline, problems);
        else if (!end.error)
            Prompts::information(this, headline);
    }
    if (end.error)
        throw *end.error;
}

// Double-click on a page and "最新の状態に更新(&R)".
void TForm1::refreshSelected()
{
    if (refreshing())
        return;
    const QList<QListWidgetItem *> selected = lvItem->selectedItems();
    if (selected.isEmpty())
        return;
    const int pageId = selectedPageId();
    if (pageId < 0)
        return;
    setTitleCaption(pageId, selected.first()->text());
    startPageRefresh(RefreshOrigin::Update, pageId);
}

void TForm1::lvItemDblClick()
{
    refreshSelected();
}

void TForm1::miUpdateClick()
{
    refreshSelected();
}

void TForm1::ipAllUpdClick()
{
    if (refreshing())
        return;
    const Catalogue catalogue;
    const int total = catalogue.updatePageTotal();
    // A section between the two panels while the update runs: it takes its
    // room from panel 0, and panel 1 keeps its width and the local address.
    SBPanel1->setMinimumWidth(SBPanel1->width());
    if (!m_allProgress) {
        m_allProgress = new QProgressBar(SB);
        m_allProgress->setObjectName(QStringLiteral("pbAllUpd"));
        m_allProgress->setFixedWidth(100);
        m_allProgress->setFormat(QStringLiteral("%v / %m"));
        SB->insertWidget(1, m_allProgress);
    }
    m_allProgress->setRange(0, std::max(total, 1));
    m_allProgress->setValue(0);
    m_allProgress->show();
    m_allFailures = 0;
    m_allProblems.clear();
    m_refreshOrigin = RefreshOrigin::AllPages;
    m_refreshJob->startAll(catalogue, downloadSettings());
    showRefreshRunning(true);
}

void TForm1::auth_sClick()
{
    if (refreshing())
        return;
    if (selectedPageId() != 2) {
        Prompts::plain(this, Messages::notOnThisPage);
        return;
    }
    const QString file = Prompts::openFile(this, Messages::chooseFileTitle,
                                           Messages::chooseFileFilter, DOpen);
    if (file.isEmpty())
        return;
    // A list file is held to the size of a downloaded page.
    QByteArray bytes = TextFile::readBytes(file, PageFetcher::MaxBodySize);
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    // Every line, the last one included, ends with CR LF.
    m_splitter.SplitStr(TextFile::joinRawLines(TextFile::splitLines(QByteArrayView(bytes))), 2);
    Prompts::plain(this, Messages::fileHandedOver);
}
