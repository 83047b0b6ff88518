/*
 * Converts settings file text to and from integers and yes/no flags, reading no further than the
 * first ShortValueLength characters of a value.
 */
#include "settings/ProfileValues.h"

#include <climits>

namespace settings {

int parseInteger(std::string_view value)
{
    value = value.substr(0, ShortValueLength);
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+'))
        negative = value[i++] == '-';
    long long n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        n = n * 10 + (value[i] - '0');
        // Capping at INT_MAX + 1 keeps n from overflowing on long digit runs and still lets a
        // minus sign reach INT_MIN: "-2147483649" gives INT_MIN, "2147483648" gives INT_MAX.
        if (n > static_cast<long long>(INT_MAX) + 1)
            n = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int>(-n);
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

bool parseYesNo(std::string_view value)
{
    value = value.substr(0, ShortValueLength);
    // Any leading or trailing blank changes the length, so " yes" reads as no; the "No" that
    // formatYesNo writes reads as no as well.
    if (value.size() != 3)
        return false;
    auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; };
    return upper(value[0]) == 'Y' && upper(value[1]) == 'E' && upper(value[2]) == 'S';
}

std::string formatInteger(int value)
{
    return std::to_string(value);
}

std::string formatYesNo(bool value)
{
    return value ? "Yes" : "No";
}

} // namespace settings
