#pragma once

#include <array>
#include <string>

namespace app {

// The index expression of a sort order: one key term per level that names a field (1..40),
// joined with "+"; empty when no level does.
std::string buildSortString(const std::array<int, 4> &sortOrder);

} // namespace app
