/*
 * Checks a search-and-replace request and runs it over the whole table. checkReplace turns the
 * typed texts into ReplaceValues by the field's row kind, or returns a message with the box to
 * focus. runSearchAndReplace closes the table and refuses when dBaseInUse reports it in use;
 * otherwise it clears the filter, reopens the table exclusively, drops the sort tag, and walks
 * every record, asking about each match when confirm is set. Whatever the walk did, it then
 * rebuilds the sort index and reopens the table shared with the previous search filter before
 * showing a failure or completion message. Counters are reset at the start and sent to progress
 * after each record.
 */
#include "browse/SearchReplaceRules.h"

#include "db/DatabaseError.h"
#include "db/FieldTable.h"
#include "db/Table.h"
#include "db/VideoDatabase.h"
#include "state/ProgramState.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace browse {

namespace {

// Carries only the message and the box to focus; ok is not set here, unlike the success path at
// the end of checkReplace.
ReplaceCheck refuse(const std::string &message, ReplaceCheck::Focus focus)
{
    ReplaceCheck check;
    check.message = message;
    check.focus = focus;
    return check;
}

// With "search text" and 30 this gives "The search text is longer than the field (30 characters).
// Please correct.".
std::string tooLongMessage(const char *what, int size)
{
    return std::string("The ") + what + " is longer than the field (" + std::to_string(size) +
           " characters).  Please correct.";
}

// Whether a number can stand in the field: written with the field's decimals it must fit
// the field's size.
bool fitsField(double value, const db::FieldInfo &field)
{
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%.*f", std::max(0, field.decimals), value);
    // isfinite turns away infinities and NaN, whose short printed forms would pass the width test.
    // Example: with size 6 and 2 decimals, 123.456 prints "123.46" (6) and fits, while 1234.5
    // prints "1234.50" (7) and does not.
    return std::isfinite(value) && n > 0 && n <= field.size;
}

void show(app::ProgramState &state, const std::string &text, const char *caption, platform::Icon icon)
{
    platform::MessageRequest request;
    request.text = text;
    request.caption = caption;
    request.buttons = platform::Button::Ok;
    request.icon = icon;
    state.platform.messages.show(request);
}

} // namespace

ReplaceCheck checkReplace(int fieldNo, std::string_view searchText, std::string_view replaceText,
                          const db::DateFormat &dateFormat)
{
    // Field numbers run from 1 to db::FieldCount; anything else focuses the field box.
    if (fieldNo < 1 || fieldNo > db::FieldCount)
        return refuse(NoFieldMessage, ReplaceCheck::FieldBox);
    const db::FieldInfo &field = db::fieldInfo(fieldNo);
    // Both texts are trimmed before any length or parse check.
    const std::string search(db::trimmed(searchText));
    const std::string replace(db::trimmed(replaceText));

    ReplaceCheck check;
    check.values.fieldNo = fieldNo;
    check.values.kind = rowKind(fieldNo);
    switch (check.values.kind) {
    case RowKind::Text:
        // A longer text could never be found, or would be cut when stored.
        if (static_cast<int>(search.size()) > field.size)
            return refuse(tooLongMessage("search text", field.size), ReplaceCheck::SearchText);
        if (static_cast<int>(replace.size()) > field.size)
            return refuse(tooLongMessage("replacement text", field.size), ReplaceCheck::ReplaceText);
        // Only the search text is upper-cased, matching recordMatches, which upper-cases the
        // record's text; the replacement is stored as typed.
        check.values.searchText = db::upperCase(search);
        check.values.replaceText = replace;
        break;
    case RowKind::Number: {
        const auto from = parseFixedNumber(search);
        // An empty search text is refused even where parseFixedNumber would accept it.
        if (search.empty() || !from)
            return refuse(InvalidSearchValueMessage, ReplaceCheck::SearchText);
        const auto to = parseFixedNumber(replace);
        // The replacement must also fit the field's width and decimals, as fitsField prints it.
        if (replace.empty() || !to || !fitsField(*to, field))
            return refuse(InvalidReplacementValueMessage, ReplaceCheck::ReplaceText);
        check.values.searchNumber = *from;
        check.values.replaceNumber = *to;
        break;
    }
    case RowKind::Date: {
        // Text that isUntouchedDate accepts is refused with the same message as a date that will
        // not parse.
        const auto from = isUntouchedDate(search) ? std::nullopt : parseUserDate(search, dateFormat);
        if (!from)
            return refuse(InvalidSearchDateMessage, ReplaceCheck::SearchText);
        const auto to = isUntouchedDate(replace) ? std::nullopt : parseUserDate(replace, dateFormat);
        if (!to)
            return refuse(InvalidReplacementDateMessage, ReplaceCheck::ReplaceText);
        check.values.searchDate = *from;
        check.values.replaceDate = *to;
        break;
    }
    }
    // ok is set only after every check of the field's kind has passed.
    check.ok = true;
    return check;
}

namespace {

bool recordMatches(const db::Table &table, int column, const ReplaceValues &values)
{
    const db::Record record = table.current();
    switch (values.kind) {
    case RowKind::Text:
        return db::upperCase(record.text(column)) == values.searchText;
    case RowKind::Number:
        // Numbers are compared for exact equality of their double values.
        return record.number(column) == values.searchNumber;
    case RowKind::Date:
        return record.date(column) == values.searchDate;
    }
    return false;
}

enum class Answer { Yes, No, Cancel };

// Any button other than Yes or No, closing the box included, counts as Cancel.
Answer ask(app::ProgramState &state, const std::string &title)
{
    platform::MessageRequest request;
    request.text = "Item = \"" + title + "\".  Change this record?";
    request.caption = "Confirm";
    request.buttons = platform::Button::Yes | platform::Button::No | platform::Button::Cancel;
    request.icon = platform::Icon::Question;
    switch (state.platform.messages.show(request)) {
    case platform::Button::Yes:
        return Answer::Yes;
    case platform::Button::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

void store(db::Table &table, const std::string &columnName, const ReplaceValues &values)
{
    // Any exception while setting or posting cancels the edit before it is rethrown, so the record
    // is not left in edit mode.
    table.edit();
    try {
        switch (values.kind) {
        case RowKind::Text:
            table.setText(columnName, values.replaceText);
            break;
        case RowKind::Number:
            table.setNumber(columnName, values.replaceNumber);
            break;
        case RowKind::Date:
            table.setDate(columnName, values.replaceDate);
            break;
        }
        table.post();
    } catch (...) {
        table.cancel();
        throw;
    }
}

// Puts the table back in shared use with the sort index and the search that was on.
void reopenShared(app::ProgramState &state, const SearchHooks &hooks, bool searchWasOn)
{
    db::Table &table = state.table;
    // The filter is cleared before the open, and built again after it over the reopened table's
    // columns.
    table.close();
    if (searchWasOn)
        table.setFilter({}); // set again below, over the columns of the reopened table
    table.open(db::OpenMode::Shared);
    if (searchWasOn)
        table.setFilter(BuildFilter(state.searchCriteria, table.columns()));
    if (hooks.setViewerOptions)
        hooks.setViewerOptions();
}

} // namespace

ReplaceOutcome
runSearchAndReplace(app::ProgramState &state, const SearchHooks &hooks, const ReplaceValues &values,
                    bool confirm, ReplaceCounters &counters,
                    const std::function<void(const ReplaceCounters &, uint32_t total)> &progress)
{
    db::Table &table = state.table;
    table.close();
    // When dBaseInUse reports the table in use, it is reopened shared with its viewer options
    // reapplied, and the counters are left as they were.
    if (db::dBaseInUse(state.checkTable, table.path())) {
        show(state, ReplaceInUseMessage, "Error", platform::Icon::Error);
        table.open(db::OpenMode::Shared);
        if (hooks.setViewerOptions)
            hooks.setViewerOptions();
        return ReplaceOutcome::InUse;
    }

    // Counters are reset only once the in-use check has passed.
    counters = {};
    // The run sees every record; the search comes back afterwards from the stored criteria.
    const bool searchWasOn = state.searchOn;
    table.setFilter({});
    try {
        table.open(db::OpenMode::Exclusive);
        std::error_code ec;
        // The sort tag is dropped only when the index file exists; replaceSortIndex builds it
        // again after the walk.
        if (std::filesystem::exists(table.indexPath(), ec)) {
            table.selectIndex("");
            if (table.hasIndexTag(db::SortIndexTag))
                table.deleteIndexTag(db::SortIndexTag);
        }
    } catch (const db::DatabaseError &) {
        show(state, ReplaceFailedMessage, "Error", platform::Icon::Error);
        // When the shared reopen after a failed exclusive open also fails, the table is closed and
        // that error goes to the caller.
        try {
            reopenShared(state, hooks, searchWasOn);
        } catch (const db::DatabaseError &) {
            table.close();
            throw;
        }
        return ReplaceOutcome::Failed;
    }
    if (hooks.setViewerOptions)
        hooks.setViewerOptions();

    // Each record is posted on its own; the grid reads the table once at the end.
    if (hooks.suspendGrid)
        hooks.suspendGrid();
    ReplaceOutcome outcome = ReplaceOutcome::Finished;
    bool failed = false;
    try {
        const std::string columnName(db::fieldInfo(values.fieldNo).columnName);
        const int column = table.columnIndex(columnName);
        // total is read before the walk; processed reaches it on a full walk but not after Cancel,
        // which breaks before processed is counted.
        const uint32_t total = static_cast<uint32_t>(table.recordCount());
        // One sync at the end instead of one per record; a record is written whole either way.
        table.setSyncOnPost(false);
        for (table.first(); !table.eof(); table.next()) {
            if (recordMatches(table, column, values)) {
                Answer answer = Answer::Yes;
                if (confirm)
                    answer = ask(state, table.current().text("Title"));
                if (answer == Answer::Cancel) {
                    outcome = ReplaceOutcome::Cancelled;
                    break;
                }
                // found counts each match answered Yes or No, changed only the Yes ones: 5 matches
                // with 2 Yes and 3 No give found 5, changed 2.
                ++counters.found;
                if (answer == Answer::Yes) {
                    store(table, columnName, values);
                    ++counters.changed;
                }
            }
            ++counters.processed;
            if (progress)
                progress(counters, total);
        }
        // Syncing is turned back on and the table flushed once for the whole walk.
        table.setSyncOnPost(true);
        table.flush();
    } catch (const db::DatabaseError &) {
        // A database error ends the walk; syncing comes back on but nothing is flushed here.
        table.setSyncOnPost(true);
        failed = true;
        outcome = ReplaceOutcome::Failed;
    }

    // Whatever happened in the walk, the sort index is rebuilt and the table shared again.
    try {
        // Runs after a finished, cancelled or failed walk alike.
        db::replaceSortIndex(table, state.sortExpression);
    } catch (const db::DatabaseError &) {
        failed = true;
        outcome = ReplaceOutcome::Failed;
        // When the rebuild fails the table is closed and no index is selected, so reopenShared
        // starts from a closed table.
        table.close();
        table.selectIndex("");
    }
    // The grid resumes before the table is reopened shared.
    if (hooks.resumeGrid)
        hooks.resumeGrid();
    reopenShared(state, hooks, searchWasOn);
    // One failure message is shown however many steps failed; a cancelled run shows no message.
    if (failed)
        show(state, ReplaceFailedMessage, "Error", platform::Icon::Error);
    else if (outcome == ReplaceOutcome::Finished)
        show(state, ReplaceFinishedMessage, "Finished", platform::Icon::Information);
    return outcome;
}

} // namespace browse
