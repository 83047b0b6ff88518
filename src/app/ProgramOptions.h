#pragma once

#include "db/Values.h"
#include "platform/Screen.h"

#include <array>
#include <optional>
#include <string_view>

namespace app {

// One entry of the Date Format menu.
struct DateFormatChoice {
    int number;
    const char *itemName; // menu item
    const char *caption;
    char separator;
    const char *pattern; // "/" stands for the separator
};
const std::array<DateFormatChoice, 12> &dateFormatChoices();
// The date format of a date format number 1..12; nothing for any other number.
std::optional<db::DateFormat> dateFormatFor(int number);

// The window-size factor for the stored window size on a screen of the given size, and the
// size whose menu item is checked: an unknown size, or one the screen is too small for,
// gives 640 and 1.0.
struct WindowSizeChoice {
    int size = 640;
    double factor = 1.0;
    bool operator==(const WindowSizeChoice &) const = default;
};
WindowSizeChoice windowSizeFactor(int windowSize, platform::ScreenSize screen);

// Whether the command-line argument asks for browse-only mode: its first 30 characters,
// upper-cased, are exactly "/BROWSE".
bool isBrowseSwitch(std::string_view argument);

} // namespace app
