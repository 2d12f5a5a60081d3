#include "shell/untMain.h"

#include "shell/untStatus.h"

void TForm1::miConfigClick()
{
    // Every close hands back the edits; only "更新" shows them at once.
    const TfmStatus::Edit edit = m_fmStatus->edit(m_settings);
    m_settings = edit.settings;
    if (edit.accepted)
        ApplyViewOptions();
}

void TForm1::ipConfigClick()
{
    miConfig->trigger();
}
