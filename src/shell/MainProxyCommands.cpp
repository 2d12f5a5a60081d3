// Commands on the shown proxy list: response time, the desktop proxy
// setting, PAC and text export, the clipboard, and pages for the browser.

#include "shell/untMain.h"

#include "shell/ListCheck.h"

#include "common/Messages.h"
#include "evaluation/BrowserAddress.h"
#include "catalogue/Catalogue.h"
#include "common/Numbers.h"
#include "output/ListExport.h"
#include "output/PacScript.h"
#include "evaluation/ResponseTime.h"
#include "components/StringGridEx.h"
#include "output/SystemProxy.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include <functional>

namespace {

// Column 1 of every data row in view, in row order.
QStringList proxyColumn(const TStringGridEx &grid, const std::function<bool(int)> &inView)
{
    QStringList out;
    for (int r = 1; r < grid.RowCount(); ++r)
        if (inView(r))
            out.append(grid.Cells(1, r));
    return out;
}

bool listShown(const TStringGridEx &grid)
{
    return !grid.Cells(1, 1).isEmpty();
}

QString currentProxy(const TStringGridEx &grid)
{
    return grid.Cells(1, grid.Row());
}

// Every data row's proxy and kind, of the rows in view, in row order.
ProxyList proxyRows(const TStringGridEx &grid, const ListCheck &check, const std::function<bool(int)> &inView)
{
    ProxyList out;
    for (int r = 1; r < grid.RowCount(); ++r)
        if (inView(r))
            out.append({grid.Cells(1, r), check.rowKind(r)});
    return out;
}

// The save dialog is shared by the two file exports and keeps its filter.
int saveDialogFilter = 0;

// Asks for a file and writes the grid's list into it with save.
void saveList(QWidget *parent, const TStringGridEx &grid, const QString &title, const QString &filter,
              const QString &ext, const std::function<void(const QString &)> &save)
{
    if (!listShown(grid)) {
        Prompts::informationOk(parent, Messages::nothingToWrite);
        return;
    }
    Prompts::SaveOptions options;
    options.directory = QDir::currentPath();
    options.confirmOverwrite = false;
    options.filterIndex = &saveDialogFilter;
    const QString path = Prompts::saveFile(parent, title, filter, ext, QString(), options);
    if (path.isEmpty())
        return;
    save(path);
    Prompts::informationOk(parent, Messages::written(path));
}

void openInBrowser(const QString &address)
{
    const QUrl url = BrowserAddress::webUrl(address);
    if (!url.isEmpty())
        QDesktopServices::openUrl(url);
}

}

void TForm1::miSpeedClick()
{
    // One measurement at a time.
    if (measurement()->isRunning())
        return;
    if (!listShown(*SG)) {
        Prompts::informationOk(this, Messages::noProxySelected);
        return;
    }
    const ProxyEndpoint target = ProxyEndpoint::fromCell(currentProxy(*SG));
    int port = 0;
    try {
        port = strToInt(target.portText);
    } catch (const AppError &) {
        // As after any measurement: no status text.
        setStatusText(0, QString());
        throw;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setStatusText(0, Messages::measuring);
    measurement()->start(target.host, port);
}

// The measurement's end: the figure or the failure while the progress text
// still shows, then no text and the normal cursor.
void TForm1::measured(std::optional<qint64> ms)
{
    Prompts::informationOk(this, ms ? Messages::measured(*ms) : Messages::notMeasured);
    setStatusText(0, QString());
    QApplication::restoreOverrideCursor();
}

void TForm1::IEProxyE1Click()
{
    const QString cell = currentProxy(*SG);
    if (cell.isEmpty()) {
        Prompts::informationOk(this, Messages::nothingToSet);
        return;
    }
    const std::unique_ptr<SystemProxy> proxy = SystemProxy::platform();
    Prompts::informationOk(this, proxy->setProxy(cell, pnlCheck->rowKind(SG->Row())).message(Messages::proxySet));
}

void TForm1::IEProxyE2Click()
{
    IEProxyE1->trigger();
}

void TForm1::IEProxyD1Click()
{
    const std::unique_ptr<SystemProxy> proxy = SystemProxy::platform();
    Prompts::informationOk(this, proxy->switchOff().message(Messages::proxyOff));
}

void TForm1::miSavePacClick()
{
    saveList(this, *SG, QStringLiteral("PAC のファイル出力"),
             QStringLiteral("PAC ファイル (*.pac)|*.pac|すべてのファイル (*.*)|*.*"), QStringLiteral("pac"),
             [this](const QString &path) { PacScript::save(path, proxyRows(*SG, *pnlCheck, rowsInView())); });
}

void TForm1::N7Click()
{
    const QString cell = currentProxy(*SG);
    if (cell.isEmpty()) {
        Prompts::informationOk(this, Messages::nothingToCopy);
        return;
    }
    QGuiApplication::clipboard()->setText(cell);
    Prompts::informationOk(this, Messages::rowCopied);
}

void TForm1::L1Click()
{
    if (!listShown(*SG)) {
        Prompts::informationOk(this, Messages::nothingToCopy);
        return;
    }
    QGuiApplication::clipboard()->setText(ListExport::text(proxyColumn(*SG, rowsInView())));
    Prompts::informationOk(this, Messages::listCopied);
}

void TForm1::miListSaveClick()
{
    saveList(this, *SG, QStringLiteral("リストのファイル出力"),
             QStringLiteral("テキストファイル (*.txt)|*.txt|すべてのファイル (*.*)|*.*"), QStringLiteral("txt"),
             [this](const QString &path) { ListExport::save(path, proxyColumn(*SG, rowsInView())); });
}

// The variants for working proxies only, fastest first, as the last check
// of the shown list found them.
void TForm1::miListSaveFastClick()
{
    if (pnlCheck->workingFastestFirst().isEmpty()) {
        Prompts::informationOk(this, Messages::nothingToWrite);
        return;
    }
    saveList(this, *SG, QStringLiteral("リストのファイル出力"),
             QStringLiteral("テキストファイル (*.txt)|*.txt|すべてのファイル (*.*)|*.*"), QStringLiteral("txt"),
             [this](const QString &path) { ListExport::save(path, pnlCheck->workingFastestFirst()); });
}

void TForm1::miSavePacFastClick()
{
    if (pnlCheck->workingFastestFirst().isEmpty()) {
        Prompts::informationOk(this, Messages::nothingToWrite);
        return;
    }
    saveList(this, *SG, QStringLiteral("PAC のファイル出力"),
             QStringLiteral("PAC ファイル (*.pac)|*.pac|すべてのファイル (*.*)|*.*"), QStringLiteral("pac"),
             [this](const QString &path) { PacScript::save(path, pnlCheck->workingFastestFirstKinds()); });
}

void TForm1::miKakunin_kunClick()
{
    openInBrowser(QStringLiteral(VELVARO_CHECKER_URL_1));
}

void TForm1::miShindan_kunClick()
{
    openInBrowser(QStringLiteral(VELVARO_CHECKER_URL_2));
}

void TForm1::miCallPageClick()
{
    const int pageId = selectedPageId();
    if (pageId < 0)
        return;
    // A multi-part page opens its first part.
    openInBrowser(Catalogue().pageAddress(pageId).firstUrl());
}
