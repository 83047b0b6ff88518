/*
 * Converts text between the Windows-1252 code page and Unicode code points, and between whole
 * Windows-1252 strings and UTF-8. Only the 32 bytes 0x80..0x9F need the table. Every other byte is
 * its own code point, so the two single-character functions carry the two string ones.
 */
#include "platform/Cp1252.h"

namespace platform {

namespace {

// 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char32_t unicodeFromCp1252(unsigned char byte)
{
    return (byte >= 0x80 && byte < 0xA0) ? High[byte - 0x80] : byte;
}

char cp1252FromUnicode(char32_t c)
{
    // Bytes below 0x80 and from 0xA0 to 0xFF stand for themselves. Only code points in 0x80..0x9F
    // or above 0xFF reach the linear search of the 32 table entries.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (High[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

std::string utf8FromCp1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Every code point this yields fits in 16 bits, so a byte needs at most three UTF-8 bytes. For
    // example, 0xE9 becomes 0xC0|(0xE9>>6) = 0xC3 followed by 0x80|(0xE9&0x3F) = 0xA9.
    for (unsigned char byte : text) {
        const char32_t c = unicodeFromCp1252(byte);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string cp1252FromUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 0xC3 has top bits 110, so its length is 2. A
        // continuation byte or any other stray lead gives 0, which the check below treats as
        // malformed.
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        char32_t c = length == 1   ? lead
                     : length == 2 ? (lead & 0x1F)
                     : length == 3 ? (lead & 0x0F)
                                   : (lead & 0x07);
        // A sequence cut short by the end of the text is malformed too. After a bad continuation
        // byte only the lead is skipped, so the bytes after it are read again as leads.
        bool valid = length > 0 && i + size_t(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
            valid = (next & 0xC0) == 0x80;
            // For 0xC3 0xA9, c goes from 0x03 to (0x03<<6)|0x29 = 0xE9.
            c = (c << 6) | (next & 0x3F);
        }
        // A malformed sequence costs one byte and one '?'.
        out += valid ? cp1252FromUnicode(c) : '?';
        i += valid ? size_t(length) : 1;
    }
    return out;
}

} // namespace platform
