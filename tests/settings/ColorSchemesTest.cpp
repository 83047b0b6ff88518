/*
 * Tests the colour-scheme functions without the dialog. It covers the default scheme, the preset
 * list and its order, how a preset fills the 13 slots of a scheme, and which stored scheme each
 * dialog mode starts from. It also covers which groups storeScheme overwrites and whether it
 * reports that the main window needs repainting. A local helper finds presets by name, and another
 * fills every group with a different constant so that any mix-up between groups shows up in the
 * comparisons.
 */
#include "settings/ColorSchemes.h"

#include <gtest/gtest.h>

using namespace settings;

namespace {

const ColorPreset &preset(std::string_view name)
{
    for (const ColorPreset &p : colorPresets())
        if (p.name == name)
            return p;
    // The missing name is put in the message so a failed lookup says which preset it was.
    throw std::runtime_error("no preset " + std::string(name));
}

Settings distinctSchemes()
{
    Settings s;
    // Every slot of group g holds 1000 + g, for example 1000 throughout group 0 and 1004
    // throughout group 4.
    for (int g = 0; g < WindowGroupCount; ++g)
        s.colors[size_t(g)].fill(1000 + g);
    return s;
}

} // namespace

TEST(ColorSchemesTest, DefaultSchemeIsTheSettingsFileDefaultOfEveryGroup)
{
    // One value per slot, 13 in all. A default-constructed Settings must hold this scheme in every
    // group.
    const ColorScheme expected{12632256, 0, 0,        16777215, 0,        16777215, 0,
                               16777215, 0, 12632256, 0,        12632256, 0};
    EXPECT_EQ(defaultColorScheme(), expected);
    const Settings fresh;
    for (const ColorScheme &scheme : fresh.colors)
        EXPECT_EQ(scheme, expected);
}

TEST(ColorSchemesTest, PresetsInMenuOrder)
{
    const char *names[] = {"Monochrome",    "Gray Mist",    "Midnight Black", "Desert Sunset",
                           "Easter Pastel", "Ocean Blue",   "Fiery Red",      "Christmas Season",
                           "Wine",          "More Pastels", "Green Glow",     "Camouflage"};
    // Checking the count first keeps the indexed loop below within both arrays.
    ASSERT_EQ(colorPresets().size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(colorPresets()[i].name, names[i]);
}

TEST(ColorSchemesTest, PresetSetsItsSixColoursAndDerivesTheRest)
{
    // Desert Sunset's window colour is RGB(255, 255, 128), which Windows numbers 8454143.
    const ColorScheme desert = presetScheme(preset("Desert Sunset"));
    EXPECT_EQ(desert, (ColorScheme{8454143, 0, 0, 65535, 0, 65535, 0, 65535, 0, 8454143, 0, 8454143, 0}));

    const ColorScheme camouflage = presetScheme(preset("Camouflage"));
    // Thirteen values, one per slot, showing how Camouflage's six colours are spread over the
    // derived slots.
    EXPECT_EQ(camouflage, (ColorScheme{32896, 32768, 8355711, 8421376, 12632256, 8421376, 12632256, 8421376,
                                       12632256, 32896, 8355711, 32896, 8355711}));
}

TEST(ColorSchemesTest, EveryPresetKeepsSamplesInStep)
{
    // Each preset's derived slots must repeat its own colours: the window colour for the radio and
    // check backgrounds, the edit colours for the combo and list boxes, and the radio text colour
    // for the check text.
    for (const ColorPreset &p : colorPresets()) {
        SCOPED_TRACE(std::string(p.name));
        const ColorScheme s = presetScheme(p);
        EXPECT_EQ(s[MainBackground], p.window);
        EXPECT_EQ(s[MajorTitle], p.major);
        EXPECT_EQ(s[MinorTitle], p.minor);
        EXPECT_EQ(s[RadioText], p.radioText);
        EXPECT_EQ(s[ComboBackground], p.editBack);
        EXPECT_EQ(s[ListBoxBackground], p.editBack);
        EXPECT_EQ(s[ComboText], p.editText);
        EXPECT_EQ(s[ListBoxText], p.editText);
        EXPECT_EQ(s[RadioBackground], p.window);
        EXPECT_EQ(s[CheckBackground], p.window);
        EXPECT_EQ(s[CheckText], p.radioText);
    }
}

TEST(ColorSchemesTest, DialogStartsFromTheGroupOrTheMainScheme)
{
    const Settings s = distinctSchemes();
    // Single-window modes read their own group. The all-windows mode reads the main group.
    EXPECT_EQ(schemeForMode(s, 1), s.colors[MainGroup]);
    EXPECT_EQ(schemeForMode(s, 2), s.colors[EditGroup]);
    EXPECT_EQ(schemeForMode(s, 5), s.colors[ConfigureGroup]);
    EXPECT_EQ(schemeForMode(s, AllWindowsMode), s.colors[MainGroup]);
}

TEST(ColorSchemesTest, StoringTouchesOnlyTheModesGroups)
{
    struct Case {
        int mode;
        std::vector<WindowGroup> changed;
        bool repaintMain;
    };
    // Modes 0 and 7 lie outside the menu, so they must change no group and return false.
    const Case cases[] = {
        {1, {MainGroup}, true},
        {2, {EditGroup}, false},
        {3, {SearchGroup}, false},
        {4, {ReportGroup}, false},
        {5, {ConfigureGroup}, false},
        {6, {MainGroup, EditGroup, SearchGroup, ReportGroup, ConfigureGroup}, true},
        {0, {}, false},
        {7, {}, false},
    };
    const ColorScheme gray = presetScheme(preset("Gray Mist"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // Rebuilt for each case, so one case's writes cannot leak into the next.
        const Settings before = distinctSchemes();
        Settings s = before;
        // The return value of storeScheme is the repaint flag: true only when MainGroup was
        // written.
        EXPECT_EQ(storeScheme(s, c.mode, gray), c.repaintMain);
        for (int g = 0; g < WindowGroupCount; ++g) {
            const bool changed =
                std::find(c.changed.begin(), c.changed.end(), WindowGroup(g)) != c.changed.end();
            EXPECT_EQ(s.colors[size_t(g)], changed ? gray : before.colors[size_t(g)]) << "group " << g;
        }
    }
}
