#pragma once

#include "browse/SortExpression.h"

#include <functional>
#include <string>

namespace app {
struct ProgramState;
}

namespace browse {

inline constexpr const char *ExclusiveUseMessage =
    "Creating a new sort order requires exclusive use of the DBase File.  Make sure that the DBase File is "
    "not in use by another program  or that no other users are running the software or that no other "
    "copies of the software are in use.";
inline constexpr const char *SortOrderFailedMessage =
    "Error in implementing sort order.  New sort order not implemented.";

enum class SortOrderOutcome {
    Applied, // the new order is in force and written to the settings file
    InUse,   // someone else has the table open: nothing changed
    Failed,  // the table engine failed: the old order is back in force
};

// Puts a new sort order in force on the open video table: rebuilds the tag NewIndex over the
// new expression with the table held exclusively, writes the settings file and reopens the
// table shared. Both refusals are reported through the platform's messages. The grid is
// rebuilt through rebuildGrid whenever the table has been reopened. An error while reopening
// the table after a refusal is the table layer's and is passed on.
SortOrderOutcome applySortOrder(app::ProgramState &state, const SortLevels &levels,
                                const std::function<void()> &rebuildGrid);

} // namespace browse
