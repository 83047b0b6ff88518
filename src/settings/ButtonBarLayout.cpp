/*
 * Works out, as plain data, what the main window's controls become for a given button bar and
 * client size. The caller applies each entry by control name and leaves unset fields alone.
 * buttonBarLayout builds the full set: the lettered buttons and bevels, the speed panel, the
 * navigator label, the navigator and count labels for the bar, then the viewer rows. resizeLayout
 * returns only what depends on the client size. For a bar outside 1..3, buttonBarLayout returns
 * nothing, while resizeLayout still gives the viewer widths and the label's position.
 */
#include "settings/ButtonBarLayout.h"

#include <algorithm>

namespace settings {

namespace {

// The rows of the layout that depend on the client size: by bar 1..3.
struct ViewerRows {
    int bevelTop;
    int labelTop;
    int gridTop;
    int bevelMargin; // ViewerBevel height = client height - this
    int gridMargin;  // ViewerGrid height = client height - this
};
// Indexed by bar minus one. For bar 1 with a client height of 500, the bevel sits at 34 and is 463
// tall, and the grid sits at 70 and is 423 tall.
constexpr ViewerRows viewerRows[3] = {
    {34, 38, 70, 37, 77},
    {86, 90, 122, 89, 129},
    {4, 8, 40, 7, 47},
};

// Without buttons the navigator keeps this far from the right edge.
constexpr int NavigatorRightOffset = 207;

void addViewerRows(std::vector<ControlPlacement> &out, int buttonBar, ClientSize client)
{
    // Callers check isButtonBar first, so bars 1..3 map to rows 0..2.
    const ViewerRows &r = viewerRows[buttonBar - 1];
    out.push_back({.name = "ViewerBevel", .top = r.bevelTop, .height = client.height - r.bevelMargin});
    out.push_back({.name = "ViewerLabel", .top = r.labelTop});
    out.push_back({.name = "ViewerGrid", .top = r.gridTop, .height = client.height - r.gridMargin});
}

// The placement of a control, added when the layout has none yet: one entry per control.
ControlPlacement &entry(std::vector<ControlPlacement> &out, std::string_view name)
{
    for (ControlPlacement &p : out)
        if (p.name == name)
            return p;
    // Searching first lets resizeLayout update the entries addViewerRows added, instead of adding
    // a second entry for the same control.
    return out.emplace_back(ControlPlacement{.name = name});
}

bool isListed(std::string_view name, const auto &names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

bool isButtonBar(int buttonBar)
{
    return buttonBar >= SpeedButtonBar && buttonBar <= NoButtonBar;
}

std::vector<ControlPlacement> buttonBarLayout(int buttonBar, ClientSize client, bool searchOn,
                                              bool browseOnly)
{
    std::vector<ControlPlacement> out;
    if (!isButtonBar(buttonBar))
        return out;
    const bool lettered = buttonBar == LetteredButtonBar;

    for (std::string_view name : LetteredButtons) {
        // Buttons are visible and enabled only on the lettered bar. EndSearchButton also needs
        // searchOn, and browse-only mode disables the listed four in any case.
        bool enabled = lettered;
        if (name == "EndSearchButton")
            enabled = enabled && searchOn;
        if (browseOnly && isListed(name, BrowseOnlyDisabledButtons))
            enabled = false;
        out.push_back({.name = name, .visible = lettered, .enabled = enabled});
    }
    for (std::string_view bevel : {"Bevel1", "Bevel2", "Bevel3", "Bevel4"})
        out.push_back({.name = bevel, .visible = lettered});

    const bool speed = buttonBar == SpeedButtonBar;
    out.push_back({.name = "SpeedPanel", .visible = speed, .enabled = speed});
    // Only the lettered bar moves the navigator label, to top 20.
    if (lettered)
        out.push_back({.name = "NavigatorLabel", .visible = true, .top = 20});
    else
        out.push_back({.name = "NavigatorLabel", .visible = false});

    switch (buttonBar) {
    case SpeedButtonBar:
        out.push_back({.name = "MyNavigator", .left = 424, .top = 3, .width = 241});
        out.push_back({.name = "SearchOnLabel", .top = 44});
        out.push_back({.name = "CountLabel", .top = 38});
        out.push_back({.name = "Count2Label", .top = 52});
        break;
    case LetteredButtonBar:
        out.push_back({.name = "MyNavigator", .left = 400, .top = 47, .width = 221});
        out.push_back({.name = "SearchOnLabel", .top = 96});
        out.push_back({.name = "CountLabel", .top = 90});
        out.push_back({.name = "Count2Label", .top = 105});
        break;
    default:
        // Without buttons, the navigator follows the right edge: a client 800 wide puts it at 593.
        out.push_back(
            {.name = "MyNavigator", .left = client.width - NavigatorRightOffset, .top = 8, .width = 201});
        out.push_back({.name = "SearchOnLabel", .top = 14});
        out.push_back({.name = "CountLabel", .top = 8});
        out.push_back({.name = "Count2Label", .top = 23});
        break;
    }
    addViewerRows(out, buttonBar, client);
    return out;
}

std::vector<ControlPlacement> resizeLayout(int buttonBar, ClientSize client, int viewerLabelWidth)
{
    std::vector<ControlPlacement> out;
    if (isButtonBar(buttonBar)) {
        addViewerRows(out, buttonBar, client);
        // Only the bar without buttons places its navigator from the client width.
        if (buttonBar == NoButtonBar)
            entry(out, "MyNavigator").left = client.width - NavigatorRightOffset;
    }
    // At a width of 800, the bevel is 794 wide and the grid 786. With a label 121 wide, the
    // label's left is 679 / 2 = 339.
    entry(out, "ViewerBevel").width = client.width - 6;
    entry(out, "ViewerGrid").width = client.width - 14;
    // Integer division truncates toward zero, as the centring rule wants.
    entry(out, "ViewerLabel").left = (client.width - viewerLabelWidth) / 2;
    return out;
}

} // namespace settings
