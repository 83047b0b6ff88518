#pragma once

#include "db/FieldTable.h"
#include "settings/Settings.h"

#include <array>

namespace app {

// How the grid arranges the 40 field columns from the viewer settings: columns are walked in
// order position 1..40; the field holding a position (the first one, Title when none does)
// is hidden when not displayed, else moved to the next free place among the shown columns.
struct ViewerColumns {
    std::array<int, db::FieldCount> sequence{}; // field numbers, left to right (hidden ones included)
    std::array<bool, db::FieldCount> shown{};   // by field number - 1
    std::array<int, db::FieldCount> width{};    // in characters, by field number - 1
};

ViewerColumns viewerColumns(const settings::Settings &settings);

} // namespace app
