#include "shell/untMain.h"

#include "shell/untStatus.h"

void TForm1::miConfigClick()
{
    // Every close copies the dialog into the fields; only "更新" shows them at once.
    if (m_fmStatus->exec() == QDialog::Accepted)
        ApplyViewOptions();
}

void TForm1::ipConfigClick()
{
    miConfig->trigger();
}
