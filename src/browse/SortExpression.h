#pragma once

#include "settings/Settings.h"

#include <array>
#include <string>

namespace browse {

using SortLevels = std::array<int, settings::SortLevelCount>;

// The dBase key term of one field: text keys compare their first 20 characters ignoring
// case, whole numbers and money as right-aligned text, dates as year-month-day.
std::string sortKeyTerm(int fieldNumber);

// The index expression of a sort order: the terms of the levels that name a field, primary
// first, joined with "+". Empty when no level names a field (physical order). A level outside
// 1..40 (a hand-edited settings file) names no field.
std::string BuildSortString(const SortLevels &levels);

} // namespace browse
