// Navigate commands on the viewer: search, locate, search and replace, the viewer's
// configuration and the sort order.
#include "app/TMain.h"

#include "browse/TMySortOrder.h"
#include "browse/TViewConfig.h"

void TMain::DoSearch() {}

void TMain::DoEndSearch()
{
    guarded([this] {
        DisableEndSearch();
        db::Table &table = m_state.table;
        table.setFilter({});
        table.close();
        table.open(db::OpenMode::Shared);
        SetViewerOptions();
        DisplayCount();
    });
}

void TMain::DoFind() {}

void TMain::DoFindNext() {}

void TMain::DoSearchReplace() {}

// Start-up makes the locate component here once it is part of the program.
void TMain::createLocateComponent() {}

void TMain::DoViewer()
{
    guarded([this] {
        browse::TViewConfig dialog(
            m_state, [this] { SetViewerOptions(); }, this);
        dialog.exec();
    });
}

void TMain::DoSortOrder()
{
    guarded([this] {
        browse::TMySortOrder dialog(
            m_state, [this] { SetViewerOptions(); }, this);
        dialog.exec();
    });
}
