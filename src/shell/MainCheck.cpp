// Checking every proxy of the shown list.
#include "shell/untMain.h"

#include "components/StringGridEx.h"
#include "shell/ListCheck.h"

#include <QAction>

void TForm1::miCheckAllClick()
{
    QString message;
    if (!pnlCheck->start(selectedPageId(), m_settings, false, message) && !message.isEmpty())
        Prompts::informationOk(this, message);
}

void TForm1::miRecheckFailedClick()
{
    QString message;
    if (!pnlCheck->start(selectedPageId(), m_settings, true, message) && !message.isEmpty())
        Prompts::informationOk(this, message);
}

// The check commands need a shown list, and one check at a time.
void TForm1::updateCheckActions()
{
    const bool can = !SG->Cells(1, 1).isEmpty() && selectedPageId() >= 0 && !pnlCheck->isRunning()
                     && m_pageInReading < 0;
    for (QAction *a : {miCheckAll, miRecheckFailed, miCheckAll2, miRecheckFailed2})
        a->setEnabled(can);
}
