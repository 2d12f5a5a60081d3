#include "shell/untMain.h"

#include "catalogue/PageId.h"
#include "shell/PageListView.h"

#include <QFile>
#include <QLabel>
#include "shell/untStatus.h"

void TForm1::miConfigClick()
{
    // Every close hands back the edits; only "更新" shows them at once.
    const TfmStatus::Edit edit = fmStatus()->edit(m_settings);
    const bool countriesChanged = edit.settings.countryDb != m_settings.countryDb;
    m_settings = edit.settings;
    // Another country database shows in the list at once: the page is
    // shown again.
    const QList<QListWidgetItem *> selected = lvItem->selectedItems();
    const int page = selectedPageId();
    if (countriesChanged && !selected.isEmpty() && page >= 0 && QFile::exists(PageId::cacheFile(page))) {
        setTitleCaption(page, selected.first()->text());
        ShowCachedList(page);
    }
    if (edit.accepted)
        ApplyViewOptions();
}

void TForm1::ipConfigClick()
{
    miConfig->trigger();
}
