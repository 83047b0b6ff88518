/*
 * Turns a double into report text: formatNumber prints it in fixed notation with the requested
 * decimals, swaps in the decimal separator, optionally groups the integer digits and pads on the
 * left. The NumberFormats members only choose its arguments, using the regional separators when
 * their format is 2 and a point with comma grouping otherwise.
 */
#include "reports/NumberFormats.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace reports {

std::string formatNumber(double value, int decimals, char decimalSeparator, bool grouping,
                         char thousandSeparator, int minimumWidth)
{
    if (!std::isfinite(value))
        value = 0;
    // The clamp keeps the precision handed to to_chars within 0..15, so a negative count prints a
    // whole number.
    decimals = std::clamp(decimals, 0, 15);
    // The widest fixed rendering of a double is a sign, about 309 integer digits and at most 15
    // decimals, which fits in 400 characters.
    char buffer[400];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, written.ptr);
    // "-0" and "-0.00" are zero.
    if (text.front() == '-' && text.find_first_of("123456789") == std::string::npos)
        text.erase(0, 1);

    const std::size_t point = text.find('.');
    if (point != std::string::npos)
        text[point] = decimalSeparator;
    if (grouping) {
        const std::size_t digitsStart = text.front() == '-' ? 1 : 0;
        const std::size_t integerEnd = point == std::string::npos ? text.size() : point;
        // Steps left from the end of the integer part, inserting a separator while more than three
        // digits remain ahead of the insertion point. For 1234567.89 the separators go in at 4 and
        // then 1, giving 1,234,567.89.
        for (std::size_t at = integerEnd; at > digitsStart + 3;) {
            at -= 3;
            text.insert(at, 1, thousandSeparator);
        }
    }
    if (static_cast<int>(text.size()) < minimumWidth)
        text.insert(0, std::size_t(minimumWidth) - text.size(), ' ');
    return text;
}

std::string NumberFormats::currency(double value) const
{
    if (currencyFormat == 2)
        return formatNumber(value, regional.currencyDigits, regional.decimalSeparator, true,
                            regional.thousandSeparator);
    return formatNumber(value, 2, '.', true, ',');
}

std::string NumberFormats::number(double value) const
{
    if (numericFormat == 2)
        return formatNumber(value, 0, regional.decimalSeparator, true, regional.thousandSeparator);
    return formatNumber(value, 0, '.', true, ',');
}

std::string NumberFormats::plain(double value) const
{
    return formatNumber(value, 0, numericFormat == 2 ? regional.decimalSeparator : '.', false, ',');
}

} // namespace reports
