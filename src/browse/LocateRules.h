#pragma once

#include "db/Column.h"

#include <string>
#include <string_view>
#include <vector>

namespace db {
class Table;
}
namespace settings {
struct Settings;
}

namespace browse {

inline constexpr const char *NoMatchesFoundMessage = "No matches found";
inline constexpr const char *NoMoreMatchesMessage = "No more matches found";
inline constexpr const char *NoActiveDataSetMessage = "DataSource does not reference an active DataSet";
inline constexpr const char *NoActiveTableMessage = "DataSource does not refer to an active table!";

enum LocateMatchType { ExactMatch = 0, PartialMatchStart = 1, PartialMatchAnywhere = 2 };

// What the locate component remembers for the whole run.
struct LocateState {
    static constexpr size_t MaxSearchValue = 255;

    std::string caption = "Locate Field Value";
    int matchType = PartialMatchStart;
    bool caseSensitive = false;
    bool sortFields = true;
    bool nextIsDefault = true;   // Enter presses Next (otherwise First)
    bool fieldSelection = false; // list only the fields the viewer shows
    bool showMessages = true;    // Locate Next reports a failed search
    std::string fieldName;       // column name of the field last chosen
    std::string searchValue;     // the text last searched for
};

// One search: the field by column name, the value as typed, how to compare.
struct LocateRequest {
    std::string fieldName;
    std::string value;
    int matchType = PartialMatchStart;
    bool caseSensitive = false;
};

// Whether a field's text matches the value. A numeric field under exact match compares
// numbers: fieldNumber is its value and the value must read as a number.
bool locateMatches(std::string_view fieldText, const LocateRequest &request);
bool locateMatchesNumber(double fieldNumber, const LocateRequest &request);

// Visits the records the table shows (its order and filter) from the first one, or from the
// one after the current record, and makes the first match current. A failed search leaves
// the current record where it was. A pending edit is posted first.
bool locateRecord(db::Table &table, const LocateRequest &request, bool fromNext);

// An entry of the field list: the title the user sees and the column it stands for.
struct LocateEntry {
    std::string title;
    std::string columnName;
};
// The fields of the table under their column titles: the display name ("~" shown as a blank)
// of a field the viewer shows, the column name of one it does not. Only the shown ones when
// onlyShown; sorted alphabetically, ignoring case, when sorted.
std::vector<LocateEntry> locateFieldEntries(const settings::Settings &settings, const db::ColumnList &columns,
                                            bool onlyShown, bool sorted);

} // namespace browse
