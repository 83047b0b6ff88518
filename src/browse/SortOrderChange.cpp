#include "browse/SortOrderChange.h"

#include "state/ProgramState.h"
#include "db/DatabaseError.h"
#include "db/VideoDatabase.h"
#include "settings/SettingsLocation.h"

namespace browse {

namespace {

void showError(app::ProgramState &state, const std::string &text)
{
    platform::MessageRequest request;
    request.text = text;
    request.caption = "Error";
    request.buttons = platform::Button::Ok;
    request.icon = platform::Icon::Error;
    state.platform.messages.show(request);
}

void saveSettings(const app::ProgramState &state)
{
    // Browse-only mode switches field editing off for the run only; the file keeps the
    // user's choice even if the program never reaches its own save at exit.
    if (state.browseOnly) {
        settings::Settings stored = state.settings;
        stored.grid.fieldEditing = state.savedFieldEditing;
        stored.save(settings::settingsFilePath());
    } else {
        state.settings.save(settings::settingsFilePath());
    }
}

// After a failed change the old order must be in force again. If the tag was already
// touched it is rebuilt over the old expression; should even that fail, physical order at
// least lets the table open.
void restoreOrder(db::Table &table, const std::string &oldExpression, const std::string &oldIndex,
                  bool indexTouched)
{
    if (!indexTouched) {
        table.close();
        table.selectIndex(oldIndex);
        return;
    }
    try {
        db::replaceSortIndex(table, oldExpression);
        table.close();
    } catch (const db::DatabaseError &) {
        table.close();
        table.selectIndex("");
    }
}

} // namespace

SortOrderOutcome applySortOrder(app::ProgramState &state, const SortLevels &levels,
                                const std::function<void()> &rebuildGrid)
{
    db::Table &table = state.table;
    table.close();
    if (db::dBaseInUse(state.checkTable, table.path())) {
        showError(state, ExclusiveUseMessage);
        table.open(db::OpenMode::Shared);
        if (rebuildGrid)
            rebuildGrid();
        return SortOrderOutcome::InUse;
    }

    const SortLevels oldLevels = state.settings.sortOrder;
    const std::string oldExpression = state.sortExpression;
    const std::string oldIndex = table.indexName();
    bool indexTouched = false;
    try {
        table.open(db::OpenMode::Exclusive);
        state.settings.sortOrder = levels;
        state.sortExpression = BuildSortString(levels);
        indexTouched = true;
        db::replaceSortIndex(table, state.sortExpression);
        saveSettings(state);
        table.close();
        table.open(db::OpenMode::Shared);
        if (rebuildGrid)
            rebuildGrid();
        return SortOrderOutcome::Applied;
    } catch (const db::DatabaseError &) {
        showError(state, SortOrderFailedMessage);
        state.settings.sortOrder = oldLevels;
        state.sortExpression = oldExpression;
        restoreOrder(table, oldExpression, oldIndex, indexTouched);
        table.open(db::OpenMode::Shared);
        if (rebuildGrid)
            rebuildGrid();
        return SortOrderOutcome::Failed;
    }
}

} // namespace browse
