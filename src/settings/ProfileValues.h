#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace settings {

// How the settings file's values read and write. Short values are read through a buffer of
// this many characters, as the program always did.
inline constexpr std::size_t ShortValueLength = 14;

// Leading blanks, an optional sign, then the digits up to the first other character; 0 when
// there are none. Values beyond the integer range stop at its ends.
int parseInteger(std::string_view value);
// Yes exactly when the value reads "YES" in any case.
bool parseYesNo(std::string_view value);
std::string formatInteger(int value);
std::string formatYesNo(bool value);

} // namespace settings
