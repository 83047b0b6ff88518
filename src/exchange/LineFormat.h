#pragma once

#include <string>
#include <string_view>

namespace exchange {

// The longest value a delimited line carries.
inline constexpr size_t MaxValueLength = 255;

// Appends one value as the delimited format writes it: control characters dropped (a line
// break inside a value would end the record when it is read back), blanks trimmed at both
// ends, at most 255 characters, every double quote doubled, the whole enclosed in double
// quotes. The caller puts the commas between values and CR LF after the last.
void appendQuoted(std::string &line, std::string_view value);

// How many bytes from p on are neither double quotes nor control characters: the part of a
// value that needs no care, found eight bytes at a time.
size_t plainRun(const char *p, size_t n);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates); plain ASCII
// is. Windows-1252 text with accented letters almost never passes.
bool isValidUtf8(std::string_view bytes);

} // namespace exchange
