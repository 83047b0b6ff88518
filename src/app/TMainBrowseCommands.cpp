// Navigate commands on the viewer: search, locate, search and replace, the viewer's
// configuration and the sort order.
#include "app/TMain.h"

#include "browse/TMyLocateDlg.h"
#include "browse/TMySearch.h"
#include "browse/TMySortOrder.h"
#include "browse/TSearchAndReplace.h"
#include "browse/TViewConfig.h"
#include "browse/VideoTableModel.h"
#include "edit/TMyEdit.h"

browse::SearchHooks TMain::searchHooks()
{
    browse::SearchHooks hooks;
    hooks.enableEndSearch = [this] { EnableEndSearch(); };
    hooks.endSearch = [this] { DoEndSearch(); };
    hooks.setViewerOptions = [this] { SetViewerOptions(); };
    hooks.suspendGrid = [this] { m_model->suspend(); };
    hooks.resumeGrid = [this] { m_model->resume(); };
    return hooks;
}

void TMain::DoSearch()
{
    guarded([this] {
        browse::TMySearch dialog(m_state, searchHooks(), m_editor ? &m_editor->pickLists().editor() : nullptr,
                                 this);
        dialog.exec();
        // The window emptied the criteria of a search that was on: left without a new one,
        // that search ends.
        if (!dialog.applied() && m_state.searchOn)
            DoEndSearch();
        selectTableRecord();
        DisplayCount();
    });
}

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

void TMain::DoFind()
{
    guarded([this] {
        if (m_locate && m_locate->Execute(this))
            selectTableRecord();
    });
}

void TMain::DoFindNext()
{
    guarded([this] {
        if (m_locate && m_locate->FindNext(this))
            selectTableRecord();
    });
}

void TMain::DoSearchReplace()
{
    guarded([this] {
        browse::TSearchAndReplace dialog(m_state, searchHooks(), this);
        dialog.exec();
        DisplayCount();
    });
}

// The locate component is made once at start-up and keeps its settings for the run.
void TMain::createLocateComponent()
{
    m_locate = std::make_unique<browse::TMyLocateDialog>(m_state);
}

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
