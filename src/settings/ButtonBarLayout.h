#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace settings {

// The main window's button bar.
enum ButtonBar { SpeedButtonBar = 1, LetteredButtonBar = 2, NoButtonBar = 3 };
bool isButtonBar(int buttonBar);

// The ten lettered buttons, and those that add or remove records or change the viewer, which
// stay disabled in browse-only mode.
inline constexpr std::array<std::string_view, 10> LetteredButtons{
    "AddButton",       "EditButton",   "CopyButton",   "DeleteButton", "SearchButton",
    "EndSearchButton", "ReportButton", "ViewerButton", "HelpButton",   "ButtonExit"};
inline constexpr std::array<std::string_view, 4> BrowseOnlyDisabledButtons{"AddButton", "CopyButton",
                                                                           "DeleteButton", "ViewerButton"};

// What a layout sets on one control of the main window, found by its name; anything left empty
// stays as it is.
struct ControlPlacement {
    std::string_view name;
    std::optional<bool> visible{};
    std::optional<bool> enabled{};
    std::optional<int> left{};
    std::optional<int> top{};
    std::optional<int> width{};
    std::optional<int> height{};
    bool operator==(const ControlPlacement &) const = default;
};

struct ClientSize {
    int width = 0;
    int height = 0;
};

// Everything setting the button bar changes: which controls show and are enabled, and where
// the navigator, the count labels and the viewer go. Empty for a bar outside 1..3, which
// leaves the form as designed.
std::vector<ControlPlacement> buttonBarLayout(int buttonBar, ClientSize client, bool searchOn,
                                              bool browseOnly);

// What a resize changes: the viewer's rows of the bar's layout again (and the navigator's left
// without buttons), then the viewer's widths and the viewer label centred, given its width.
std::vector<ControlPlacement> resizeLayout(int buttonBar, ClientSize client, int viewerLabelWidth);

} // namespace settings
