#include "shell/untMain.h"

#include "shell/ListCheck.h"

#include "shell/PageListView.h"

#include <QComboBox>

void TForm1::ReadSettings()
{
    AppSettings start = m_settings;
    start.window = m_outer;
    const AppSettings::Loaded loaded = AppSettings::load(AppSettings::filePath(), start);
    m_settings = loaded.settings;
    m_settingsRead = loaded.read;
    if (loaded.has(AppSettings::Top))
        setOuterGeometry(m_settings.window);
    if (loaded.has(AppSettings::Site)) {
        const int site = m_settings.site;
        cbSite->setCurrentIndex(site >= 0 && site < cbSite->count() ? site : -1);
        cbSiteChange();
    }
    if (loaded.has(AppSettings::PagePosition)) {
        lvItem->clearSelection();
        if (m_settings.pagePos >= 0 && m_settings.pagePos < lvItem->count())
            lvItem->setCurrentRow(m_settings.pagePos);
    }
    if (loaded.error)
        throw *loaded.error;
}

void TForm1::FormCloseQuery(bool &CanClose)
{
    CanClose = true;
    // A check that runs ends here; what it found so far is kept.
    pnlCheck->cancel();
    AppSettings s = m_settings;
    s.window = outerBounds();
    s.site = cbSite->currentIndex();
    s.save(AppSettings::filePath(), m_settingsRead);
}
