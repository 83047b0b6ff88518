/*
 * Formats single values for the delimited text format and checks bytes for UTF-8. appendQuoted
 * trims a value, then uses plainRun to decide whether the value can go out in one append or must
 * be walked byte by byte. isValidUtf8 works on its own and uses neither of the other two.
 */
#include "exchange/LineFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace exchange {

size_t plainRun(const char *p, size_t n)
{
    // Ones times a byte repeats that byte in all eight lanes. XOR with the quote pattern turns
    // each double quote into a zero byte, and (x - Ones) & ~x & Highs is nonzero exactly when some
    // byte of x is zero. The second term flags bytes below a blank the same way.
    constexpr uint64_t Ones = 0x0101010101010101ull;
    constexpr uint64_t Highs = 0x8080808080808080ull;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        const uint64_t quotes = word ^ (Ones * '"');
        // A flagged word is not skipped. The byte loop below finds the exact stop inside it, so
        // the result equals a plain byte scan. For example, ab"c with n 4 skips the word loop and
        // returns 2.
        if ((((quotes - Ones) & ~quotes) | ((word - Ones * ' ') & ~word)) & Highs)
            break;
    }
    while (i < n && p[i] != '"' && static_cast<unsigned char>(p[i]) >= ' ')
        ++i;
    return i;
}

void appendQuoted(std::string &line, std::string_view value)
{
    // Every control character counts as blank, so trimming also drops a leading or trailing line
    // break.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    size_t begin = 0;
    size_t end = value.size();
    while (begin < end && blank(value[begin]))
        ++begin;
    while (end > begin && blank(value[end - 1]))
        --end;
    const char *p = value.data() + begin;
    const size_t length = end - begin;
    line += '"';
    // The whole trimmed value is plain, so it is copied at once. Both paths cut at MaxValueLength
    // bytes.
    if (plainRun(p, length) == length) {
        line.append(p, std::min(length, MaxValueLength));
    } else {
        size_t kept = 0;
        // kept counts source bytes, so a doubled quote counts once and more than 255 bytes can sit
        // between the quotes. For example, He said "hi" becomes "He said ""hi""".
        for (size_t i = 0; i < length && kept < MaxValueLength; ++i) {
            const char c = p[i];
            if (static_cast<unsigned char>(c) < ' ')
                continue;
            if (c == '"')
                line += '"';
            line += c;
            ++kept;
        }
    }
    line += '"';
}

bool isValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        char32_t c = 0;
        // Leads 0xC0 and 0xC1 fall to the else branch because they could only start overlong
        // two-byte forms. Bytes 0x80 to 0xBF cannot lead at all.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > n)
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        // E0 80 80 decodes to 0, which is below 0x800, so that overlong form fails. ED A0 80
        // decodes to 0xD800, inside the surrogate range.
        if ((length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
            (length == 4 && (c < 0x10000 || c > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

} // namespace exchange
