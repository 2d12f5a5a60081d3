#include "shell/untMain.h"

#include "shell/Messages.h"
#include "common/AppError.h"
#include "download/DownloadError.h"
#include "catalogue/Catalogue.h"
#include "download/PageDownloader.h"
#include "catalogue/PageId.h"
#include "shell/PageListView.h"
#include "download/PageRefresh.h"
#include "shell/Prompts.h"
#include "download/Splitter.h"
#include "common/TextFile.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

#include <algorithm>

namespace {


// Sets a flag for as long as it lives.
class FlagScope {
public:
    explicit FlagScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
};

// The hourglass while a page is fetched and split; " 完了" and the normal
// cursor on every way out.
class RefreshScope {
public:
    explicit RefreshScope(TForm1 &form) : m_form(form) { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~RefreshScope()
    {
        m_form.setStatusText(0, QStringLiteral(" 完了"));
        QApplication::restoreOverrideCursor();
    }
    RefreshScope(const RefreshScope &) = delete;
    RefreshScope &operator=(const RefreshScope &) = delete;

private:
    TForm1 &m_form;
};

// How far the update of all pages has come, in the status bar.
class AllUpdateProgress {
public:
    AllUpdateProgress(TForm1 &form, int total)
    {
        m_bar = form.SB->findChild<QProgressBar *>(QStringLiteral("pbAllUpd"));
        if (!m_bar) {
            m_bar = new QProgressBar(form.SB);
            m_bar->setObjectName(QStringLiteral("pbAllUpd"));
            m_bar->setFixedWidth(160);
            m_bar->setFormat(QStringLiteral("%v / %m"));
            form.SB->addPermanentWidget(m_bar);
        }
        m_bar->setRange(0, std::max(total, 1));
        m_bar->setValue(0);
        m_bar->show();
    }
    ~AllUpdateProgress() { m_bar->hide(); }
    AllUpdateProgress(const AllUpdateProgress &) = delete;
    AllUpdateProgress &operator=(const AllUpdateProgress &) = delete;

    void step() { m_bar->setValue(std::min(m_bar->value() + 1, m_bar->maximum())); }

private:
    QProgressBar *m_bar = nullptr;
};

// While it lives, closing the window ends the download that waits, so the
// window closes at once and the refresh gives up quietly.
class CloseWatch : public QObject {
public:
    explicit CloseWatch(TForm1 &form) : m_form(form) { m_form.installEventFilter(this); }
    ~CloseWatch() override { m_form.removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_form && event->type() == QEvent::Close)
            m_form.abortDownloads();
        return false;
    }

private:
    TForm1 &m_form;
};

// One page, without the guard against a second refresh (the caller holds it).
int refreshOne(TForm1 &form, int pageId)
{
    const CloseWatch closing(form);
    const Catalogue catalogue;
    const PageRefresh refresh(pageId, catalogue.siteName(pageId), catalogue.pageAddress(pageId));

    const RefreshScope scope(form);
    const PageRefresh::Outcome outcome = refresh.run(
        [&form](const QString &url) {
            QByteArray text;
            form.DownloadHtml(url, text);
            return text;
        },
        [&form](const QByteArray &text, int id) { return int(form.splitter().SplitStr(text, id)); },
        [&form](const QString &text) { form.setStatusText(0, text); },
        form.FHtml);
    if (!outcome.aborted) {
        for (const QString &message : outcome.messages)
            Prompts::informationOk(&form, message);
    }
    return outcome.result;
}

// Double-click on a page and "最新の状態に更新(&R)".
void refreshSelected(TForm1 &form)
{
    if (form.FBusy || form.FRefreshing)
        return;
    const QList<QListWidgetItem *> selected = form.lvItem->selectedItems();
    if (selected.isEmpty())
        return;
    const int pageId = form.selectedPageId();
    if (pageId < 0)
        return;

    const FlagScope busy(form.FBusy);
    form.lblTitle->setText(selected.first()->text());
    const int result = form.RefreshPage(pageId);
    if (form.downloadsAborted())
        return;
    if (result == 0)
        Prompts::information(&form, Messages::formatChanged);
    form.ShowCachedList(pageId);
}

}

int TForm1::RefreshPage(int PageId)
{
    // Two refreshes at once would share the part tables.
    if (FRefreshing)
        return -1;
    const FlagScope refreshing(FRefreshing);
    return refreshOne(*this, PageId);
}

void TForm1::DownloadHtml(const QString &url, QByteArray &html)
{
    if (m_downloadsAborted)
        throw DownloadError(DownloadError::Kind::Aborted, QStringLiteral("ダウンロードを中止しました。"));
    PageDownloader downloader({m_settings.useProxy, m_settings.proxyAddr, m_settings.timeoutMs});
    html = downloader.fetch(url);
}

void TForm1::abortDownloads()
{
    m_downloadsAborted = true;
    PageDownloader::abortAll();
}

void TForm1::lvItemDblClick()
{
    refreshSelected(*this);
}

void TForm1::miUpdateClick()
{
    refreshSelected(*this);
}

void TForm1::ipAllUpdClick()
{
    if (FRefreshing)
        return;
    const FlagScope refreshing(FRefreshing);

    const Catalogue catalogue;
    const int sites = catalogue.updateSiteCount();
    // Only for the progress bar; the loop below reads each count strictly.
    int total = 0;
    for (int s = 0; s < sites; ++s)
        total += std::max(0, catalogue.pageCountOrZero(s));

    const CloseWatch closing(*this);
    int failures = 0;
    {
        AllUpdateProgress progress(*this, total);
        for (int s = 0; s < sites; ++s) {
            const int pages = catalogue.pageCount(s);
            for (int p = 1; p <= pages; ++p) {
                const int result = refreshOne(*this, s * 100 + p);
                if (m_downloadsAborted)
                    return;
                if (result == 0)
                    Prompts::information(this, Messages::formatChanged);
                else if (result < 0)
                    ++failures;
                progress.step();
            }
        }
    }
    Prompts::information(this, failures == 0 ? Messages::allUpdated
                                              : Messages::someFailed);
}

void TForm1::auth_sClick()
{
    if (FRefreshing)
        return;
    if (selectedPageId() != 2) {
        Prompts::plain(this, Messages::notOnThisPage);
        return;
    }
    const QString file = Prompts::openFile(this, Messages::chooseFileTitle,
                                           Messages::chooseFileFilter, DOpen);
    if (file.isEmpty())
        return;
    QByteArray bytes = TextFile::readBytes(file);
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    // Every line, the last one included, ends with CR LF.
    splitter().SplitStr(TextFile::joinRawLines(TextFile::splitLines(QByteArrayView(bytes))), 2);
    Prompts::plain(this, Messages::fileHandedOver);
}
