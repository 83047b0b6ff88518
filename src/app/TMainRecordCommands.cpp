// Records commands: the record editor, deletion, list maintenance, export and import.
#include "app/TMain.h"

#include "db/Table.h"
#include "edit/TMyEdit.h"
#include "exchange/TImportFormat.h"
#include "exchange/TMyExport.h"
#include "platform/Messages.h"

#include <QTableView>

void TMain::DoAdd()
{
    runRecordEditor(app::EditorMode::Add);
}

void TMain::DoEdit()
{
    runRecordEditor(app::EditorMode::Edit);
}

void TMain::DoCopy()
{
    runRecordEditor(app::EditorMode::Copy);
}

// Edit, Copy and Delete work on the current record: with none (an empty database, or a
// search that shows nothing) they say so before anything else happens.
bool TMain::hasCurrentRecord(const char *nothingTo)
{
    db::Table &table = m_state.table;
    if (table.isOpen() && !table.isEmpty() && table.recNo() != 0)
        return true;
    platform::MessageRequest request;
    request.text = std::string("There is no record to ") + nothingTo + ".";
    request.caption = "Notice";
    request.icon = platform::Icon::Information;
    m_state.platform.messages.show(request);
    return false;
}

void TMain::runRecordEditor(app::EditorMode mode)
{
    if (mode != app::EditorMode::Add && !hasCurrentRecord(mode == app::EditorMode::Edit ? "edit" : "copy")) {
        DisplayCount();
        return;
    }
    m_state.editorMode = mode;
    if (m_editor) {
        guarded([&] { m_editor->execute(mode); });
        // The editor may have stepped to another record: the grid follows the table.
        selectTableRecord();
    }
    DisplayCount();
}

void TMain::DoDelete()
{
    guarded([this] {
        if (!hasCurrentRecord("delete")) {
            DisplayCount();
            return;
        }
        platform::MessageRequest request;
        request.text = "Delete this record?";
        request.caption = "Confirm";
        request.buttons = platform::Button::Yes | platform::Button::No;
        request.icon = platform::Icon::Question;
        const bool yes = m_state.platform.messages.show(request) == platform::Button::Yes;
        // The counter is refreshed whatever happens to the deletion.
        struct Recount {
            TMain *main;
            ~Recount() { main->DisplayCount(); }
        } recount{this};
        if (yes) {
            gridRowChanged(m_grid->currentIndex().row());
            m_state.table.deleteRecord();
        }
    });
}

void TMain::DoMaintainList(int number)
{
    if (m_editor)
        guarded([this, number] { m_editor->maintainList(number, this); });
}

void TMain::DoImport()
{
    guarded([this] {
        // The import reopens the table: the grid is rebuilt from it.
        exchange::TImportFormat dialog(m_state, [this] { SetViewerOptions(); }, this);
        dialog.exec();
    });
    DisplayCount();
}

void TMain::DoExport()
{
    guarded([this] {
        exchange::TMyExport dialog(m_state, this);
        dialog.exec();
    });
}
