#pragma once

#include "browse/SearchRules.h"
#include "db/Values.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace app {
struct ProgramState;
}

namespace browse {

inline constexpr const char *NoFieldMessage = "No field has been selected.";
inline constexpr const char *InvalidSearchValueMessage = "Invalid search value entered.  Please correct.";
inline constexpr const char *InvalidReplacementValueMessage =
    "Invalid replacement value entered.  Please correct.";
inline constexpr const char *InvalidSearchDateMessage = "Invalid search date entered.  Please correct.";
inline constexpr const char *InvalidReplacementDateMessage =
    "Invalid replacement date entered.  Please correct.";
inline constexpr const char *ReplaceInUseMessage =
    "Search and Replace requires exclusive use of the DBase File.  Make sure that the DBase File is not in "
    "use "
    "by another program  or that no other users are running the software or that no other copies of the "
    "software are in use.";
inline constexpr const char *ReplaceFailedMessage =
    "Error in running search and replace.  Search and replace will be aborted.";
inline constexpr const char *ReplaceFinishedMessage = "Global Search and Replace Complete.";

// The values of a run, checked and converted.
struct ReplaceValues {
    int fieldNo = 0;
    RowKind kind = RowKind::Text;
    std::string searchText;  // text fields: trimmed and upper-cased
    std::string replaceText; // text fields: trimmed
    double searchNumber = 0;
    double replaceNumber = 0;
    db::Date searchDate;
    db::Date replaceDate;
};

struct ReplaceCheck {
    enum Focus { FieldBox, SearchText, ReplaceText };
    bool ok = false;
    std::string message; // when not ok, shown with the caption "Error"
    Focus focus = FieldBox;
    ReplaceValues values;
};

// The validation of Start Search: the field chosen (0 for none) and the two texts as typed.
ReplaceCheck checkReplace(int fieldNo, std::string_view searchText, std::string_view replaceText,
                          const db::DateFormat &dateFormat);

struct ReplaceCounters {
    int processed = 0;
    int found = 0;
    int changed = 0;
};

enum class ReplaceOutcome {
    Finished,  // every record visited
    Cancelled, // the user answered Cancel to a question; changes so far are kept
    InUse,     // another program has the table open: nothing changed
    Failed,    // the table engine failed; the table is open again as before
};

// The run of search and replace on the video table: exclusive use, the sort index dropped
// for the walk and rebuilt afterwards, every record visited in stored order, a search that
// was on set aside and put back. With confirm, each match is asked about (Yes, No, Cancel).
// Progress is called after every record with the counters and the number of records. All
// messages, the final one included, go through the platform's messages.
ReplaceOutcome
runSearchAndReplace(app::ProgramState &state, const SearchHooks &hooks, const ReplaceValues &values,
                    bool confirm, ReplaceCounters &counters,
                    const std::function<void(const ReplaceCounters &, uint32_t total)> &progress = {});

} // namespace browse
