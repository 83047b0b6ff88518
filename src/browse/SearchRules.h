#pragma once

#include "db/FieldTable.h"
#include "db/PickListTable.h"
#include "db/Table.h"
#include "db/Values.h"
#include "state/SearchCriteria.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {
struct ProgramState;
}

namespace browse {

inline constexpr const char *NoCriteriaMessage = "No search criteria entered.";
inline constexpr const char *InvalidCriteriaMessage = "Invalid search criteria entered.  Please correct.";
inline constexpr const char *TooManyItemsMessage =
    "More than 75 search items have been entered.  This exceeds the maximum allowable.  Search criteria will "
    "be cleared.";
inline constexpr const char *NoMatchesMessage = "No valid matches found.  Search Criteria will be cleared.";

// The parts of the main window that searching and replacing drive: its search-on display,
// ending a search, rebuilding the grid over a reopened table, and holding the grid back
// while many records change.
struct SearchHooks {
    std::function<void()> enableEndSearch;  // search-on flag, label and End Search commands on
    std::function<void()> endSearch;        // DoEndSearch
    std::function<void()> setViewerOptions; // SetViewerOptions
    std::function<void()> suspendGrid;
    std::function<void()> resumeGrid;
};

enum class RowKind { Text, Number, Date };
RowKind rowKind(int fieldNo);
// Number and date rows choose an operator; text rows with a pick list choose a value.
bool hasOptionButton(int fieldNo);

// The program's fixed number notation: optional sign, digits with "." as decimal point,
// optional exponent. No thousands separators, nothing else around it but blanks.
std::optional<double> parseFixedNumber(std::string_view text);

// A date as the user typed it, in the date format in force; nothing for one that does not
// exist (31/02/2001) or is not a date.
std::optional<db::Date> parseUserDate(std::string_view text, const db::DateFormat &format);
// Blank, or a date mask nobody typed into (only separators and blanks left).
bool isUntouchedDate(std::string_view text);

// One level as the search window holds it: the criteria cell and the operator (1..4) of
// each field row, index 0 being field 1.
using CriteriaCells = std::array<std::string, db::FieldCount>;
using RowOperators = std::array<int, db::FieldCount>;
RowOperators defaultOperators();

struct SaveResult {
    enum Kind {
        Saved,        // the level's items are appended, the last one ending the level
        NoCriteria,   // no row held a criterion; nothing appended
        Invalid,      // a row's criterion cannot be read; the level's items are dropped again
        LimitReached, // more than 75 items: the whole list is emptied
    } kind = Saved;
    int row = 0; // Invalid: the offending field row, 1..40
};

// SaveFields without the window: reads the rows of one level into the criteria list.
SaveResult saveLevel(app::SearchCriteria &criteria, const CriteriaCells &cells, const RowOperators &operators,
                     const db::DateFormat &dateFormat);

// The edit mask of a criteria cell in the mask notation of the criteria grid ("c" any
// character, "9" optional digit, "0" required digit, "/" date separator, "\" literal next,
// ";1" keep literals). Text rows have none: their length is limited to the field's size.
std::string criteriaMask(int fieldNo, int op);
// The same mask for a Qt line edit.
std::string toQtInputMask(std::string_view mask, char dateSeparator);
// A cell's text as it should stand under a new operator: the value (or the first value of a
// between row) kept, the operator characters replaced.
std::string cellForOperator(std::string_view cell, int fieldNo, int newOp);

// The value of a number or date cell under its operator, operator characters removed; for a
// between row its two values.
struct CellValues {
    std::string first;
    std::string second; // between rows only
};
CellValues cellValues(const std::string &cell, int op);

// " SEARCH CRITERIA    (Level 3)"
std::string levelHeading(int level);

// The operators the option picker offers, codes 1..4 in order.
inline constexpr std::array<const char *, 4> OperatorChoices{" = ", " > ", " < ", " > X < "};

// What the option picker lists for a row.
struct PickerSource {
    enum Kind { Nothing, Operators, ListFile, EditorList } kind = Nothing;
    std::string fileName;                       // ListFile
    db::PickListId list = db::PickListId::Star; // EditorList
};
PickerSource pickerSource(int fieldNo);

// A pick-list file read for the option picker: one value a line, each trimmed, blank lines
// skipped; a file that cannot be read gives nothing.
std::vector<std::string> LoadList2(const std::string &path);

// Whether the record meets the criteria (BuildFilter for one record). An empty list rejects.
bool matches(const app::SearchCriteria &criteria, const db::Record &record);
// The table filter for the criteria over a table of these columns: the same answers as
// matches, with the columns and upper-cased criteria worked out once.
db::Table::Filter BuildFilter(const app::SearchCriteria &criteria, const db::ColumnList &columns);

// Doit: puts the stored criteria in force on the video table. Answers whether any record
// matched; when none did the search is ended again.
bool Doit(app::ProgramState &state, const SearchHooks &hooks);

} // namespace browse
