/*
 * Checks text typed into a grid cell against its field's type and width, returning the user's
 * message or an empty string. Blank text and character fields pass at once; dates go through the
 * format's parser; numbers are read with the regional separator, then a full stop, and printed
 * with the field's decimals to test width.
 */
#include "browse/CellValueRules.h"

#include "db/FieldTable.h"

#include <algorithm>
#include <cstdio>

namespace browse {

namespace {

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

} // namespace

std::string cellValueProblem(int field, std::string_view text, std::string_view displayName,
                             const db::TextFormat &format)
{
    const db::FieldInfo &info = db::fieldInfo(field);
    const std::string_view value = db::trimmed(text);
    if (value.empty() || info.type == 'C')
        return {};
    const std::string where = " for the field " + quoted(displayName) + ".";
    if (info.type == 'D')
        return format.date.parse(value) ? std::string() : quoted(value) + " is not a valid date" + where;
    // The table reads numbers with the regional separator, or else with a full stop.
    auto number = db::parseNumber(value, format.decimalSeparator);
    if (!number && format.decimalSeparator != '.')
        number = db::parseNumber(value, '.');
    if (!number)
        return quoted(value) + " is not a valid number" + where;
    char buffer[64];
    // Example: with 2 decimals and size 8, 12345.678 prints "12345.68" (8 characters) and fits,
    // while 123456.7 prints "123456.70" (9) and is too large.
    const int length = std::snprintf(buffer, sizeof buffer, "%.*f", std::max(0, info.decimals), *number);
    if (length < 0 || length > info.size)
        return quoted(value) + " is too large" + where;
    return {};
}

} // namespace browse
