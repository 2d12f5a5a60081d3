// Checking every proxy of the shown list.
#include "shell/untMain.h"

#include "components/StringGridEx.h"
#include "shell/ListCheck.h"
#include "shell/PageListView.h"

#include <QAction>

void TForm1::miCheckAllClick()
{
    startCheck(false);
}

void TForm1::miRecheckFailedClick()
{
    startCheck(true);
}

void TForm1::startCheck(bool failedOnly)
{
    const QList<QListWidgetItem *> selected = lvItem->selectedItems();
    const QString name = selected.isEmpty() ? QString() : selected.first()->text();
    QString message;
    if (!pnlCheck->start(selectedPageId(), name, m_settings, failedOnly, message) && !message.isEmpty())
        Prompts::informationOk(this, message);
}

// The check commands need the selected page's list on show, and one check
// at a time.
void TForm1::updateCheckActions()
{
    // A remailer list holds no proxies to check. A page never fetched leaves
    // the rows of the page before under its caption: they are not its own.
    const int page = selectedPageId();
    const bool can = m_proxySource && !SG->Cells(1, 1).isEmpty() && page >= 0 && page == pnlCheck->shownPage()
                     && !pnlCheck->isRunning() && m_pageInReading < 0;
    for (QAction *a : {miCheckAll, miRecheckFailed, miCheckAll2, miRecheckFailed2})
        a->setEnabled(can);
}
