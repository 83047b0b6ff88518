#pragma once

#include "db/Values.h"

#include <array>
#include <optional>
#include <string_view>

namespace settings {

// One item of the date format menu.
struct DateFormatItem {
    std::string_view menuName; // the menu item's object name
    std::string_view caption;
    int number; // the date format number stored in the settings
    char separator;
    std::string_view pattern; // "/" stands for the separator
};

inline constexpr int DateFormatCount = 12;
const std::array<DateFormatItem, DateFormatCount> &dateFormatItems();

// The item for a date format number 1..12; nothing for any other number.
const DateFormatItem *dateFormatItem(int number);
// The program-wide date format a number gives; nothing for a number outside 1..12.
std::optional<db::DateFormat> dateFormatOf(int number);

// Report currency and numeric formats: 1 U.S., 2 the Windows setting.
enum ReportFormat { UsFormat = 1, WindowsFormat = 2 };
bool isReportFormat(int format);

} // namespace settings
