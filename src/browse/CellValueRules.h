#pragma once

#include "db/Values.h"

#include <string>
#include <string_view>

namespace browse {

// Why text typed into a grid cell cannot be stored in its field, as a sentence naming the
// field by the name the user knows it by; empty when it can. Text fields take anything (it
// is cut to the field); a number or date field takes blanks, or a number or calendar date
// under the format in force, and a number must fit the field's width.
std::string cellValueProblem(int field, std::string_view text, std::string_view displayName,
                             const db::TextFormat &format);

} // namespace browse
