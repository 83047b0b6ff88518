#pragma once

#include <string>
#include <string_view>

namespace platform {

// The program's text is Windows-1252. These map it to and from Unicode; the five bytes the
// code page leaves undefined map to the control characters of the same number, so every
// byte survives a round trip.
char32_t unicodeFromCp1252(unsigned char byte);
// The byte for a character, or '?' when the code page has none.
char cp1252FromUnicode(char32_t c);

// For file names and other UTF-8 the system speaks.
std::string utf8FromCp1252(std::string_view text);
std::string cp1252FromUtf8(std::string_view text);

} // namespace platform
