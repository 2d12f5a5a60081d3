#include "shell/untMain.h"

#include "components/StringGridEx.h"
#include "shell/untStatus.h"

void TForm1::miConfigClick()
{
    // Every close hands back the edits; only "更新" shows them at once.
    const TfmStatus::Edit edit = m_fmStatus->edit(m_settings);
    const bool countriesChanged = edit.settings.countryDb != m_settings.countryDb;
    m_settings = edit.settings;
    // Another country database shows in the list at once.
    if (countriesChanged && !SG->Cells(1, 1).isEmpty()) {
        if (m_countryCol >= 0)
            SG->setColCount(m_countryCol);
        showCountries();
        fitColumns(selectedPageId());
    }
    if (edit.accepted)
        ApplyViewOptions();
}

void TForm1::ipConfigClick()
{
    miConfig->trigger();
}
