/*
 * Holds the twelve entries of the date format menu and turns a stored date format number into its
 * menu item or into the program-wide db::DateFormat. Lookups go by position, since each entry's
 * number is its place in the table plus one.
 */
#include "settings/DateFormats.h"

namespace settings {

const std::array<DateFormatItem, DateFormatCount> &dateFormatItems()
{
    static const std::array<DateFormatItem, DateFormatCount> items{{
        {"MenuDateMDYSlash", "mm/dd/yy", 1, '/', "m/d/y"},
        {"MenuDateMDYDash", "mm-dd-yy", 2, '-', "m/d/y"},
        {"MenuDateMDYDot", "mm.dd.yy", 3, '.', "m/d/y"},
        {"MenuDateDMYSlash", "dd/mm/yy", 4, '/', "d/m/y"},
        {"MenuDateDMYDash", "dd-mm-yy", 5, '-', "d/m/y"},
        {"MenuDateDMYDot", "dd.mm.yy", 6, '.', "d/m/y"},
        {"MenuDateMDYSlashYr", "mm/dd/yyyy", 7, '/', "m/d/yyyy"},
        {"MenuDateMDYDashYr", "mm-dd-yyyy", 8, '-', "m/d/yyyy"},
        {"MenuDateMDYDotYr", "mm.dd.yyyy", 9, '.', "m/d/yyyy"},
        {"MenuDateDMYSlashYr", "dd/mm/yyyy", 10, '/', "d/m/yyyy"},
        {"MenuDateDMYDashYr", "dd-mm-yyyy", 11, '-', "d/m/yyyy"},
        {"MenuDateDMYDotYr", "dd.mm.yyyy", 12, '.', "d/m/yyyy"},
    }};
    return items;
}

const DateFormatItem *dateFormatItem(int number)
{
    if (number < 1 || number > DateFormatCount)
        return nullptr;
    // Number 1 is element 0; for example 7 gives the mm/dd/yyyy entry.
    return &dateFormatItems()[size_t(number - 1)];
}

std::optional<db::DateFormat> dateFormatOf(int number)
{
    const DateFormatItem *item = dateFormatItem(number);
    if (!item)
        return std::nullopt;
    // Copies the pattern into an owned string next to the item's separator.
    return db::DateFormat{item->separator, std::string(item->pattern)};
}

bool isReportFormat(int format)
{
    // Any other value, 0 included, is not a report format.
    return format == UsFormat || format == WindowsFormat;
}

} // namespace settings
