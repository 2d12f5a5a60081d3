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

// The check commands need a shown list, and one check at a time.
void TForm1::updateCheckActions()
{
    // A remailer list holds no proxies to check.
    const bool can = m_proxySource && !SG->Cells(1, 1).isEmpty() && selectedPageId() >= 0 && !pnlCheck->isRunning()
                     && m_pageInReading < 0;
    for (QAction *a : {miCheckAll, miRecheckFailed, miCheckAll2, miRecheckFailed2})
        a->setEnabled(can);
}
