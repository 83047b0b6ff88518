#include "app/ProgramOptions.h"

#include <string>

namespace app {

const std::array<DateFormatChoice, 12> &dateFormatChoices()
{
    static const std::array<DateFormatChoice, 12> choices{{
        {1, "MenuDateMDYSlash", "mm/dd/yy", '/', "m/d/y"},
        {2, "MenuDateMDYDash", "mm-dd-yy", '-', "m/d/y"},
        {3, "MenuDateMDYDot", "mm.dd.yy", '.', "m/d/y"},
        {4, "MenuDateDMYSlash", "dd/mm/yy", '/', "d/m/y"},
        {5, "MenuDateDMYDash", "dd-mm-yy", '-', "d/m/y"},
        {6, "MenuDateDMYDot", "dd.mm.yy", '.', "d/m/y"},
        {7, "MenuDateMDYSlashYr", "mm/dd/yyyy", '/', "m/d/yyyy"},
        {8, "MenuDateMDYDashYr", "mm-dd-yyyy", '-', "m/d/yyyy"},
        {9, "MenuDateMDYDotYr", "mm.dd.yyyy", '.', "m/d/yyyy"},
        {10, "MenuDateDMYSlashYr", "dd/mm/yyyy", '/', "d/m/yyyy"},
        {11, "MenuDateDMYDashYr", "dd-mm-yyyy", '-', "d/m/yyyy"},
        {12, "MenuDateDMYDotYr", "dd.mm.yyyy", '.', "d/m/yyyy"},
    }};
    return choices;
}

std::optional<db::DateFormat> dateFormatFor(int number)
{
    if (number < 1 || number > 12)
        return std::nullopt;
    const DateFormatChoice &c = dateFormatChoices()[static_cast<size_t>(number - 1)];
    return db::DateFormat{c.separator, c.pattern};
}

WindowSizeChoice windowSizeFactor(int windowSize, platform::ScreenSize screen)
{
    struct Size {
        int width, height;
        double factor;
    };
    static constexpr Size Sizes[] = {{640, 480, 1.0}, {800, 600, 1.25}, {1024, 768, 1.6}, {1280, 1024, 2.0}};
    for (const Size &s : Sizes)
        if (s.width == windowSize && screen.width >= s.width && screen.height >= s.height)
            return {s.width, s.factor};
    return {};
}

bool isBrowseSwitch(std::string_view argument)
{
    std::string kept = db::upperCase(argument.substr(0, 30));
    return kept == "/BROWSE";
}

} // namespace app
