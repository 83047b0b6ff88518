/*
 * Builds the colour schemes the colour dialog works with and maps its mode numbers onto window
 * groups. Colours are ints packed by rgb(), and a scheme holds one per slot. defaultColorScheme()
 * and presetScheme() both assign every slot; the preset form copies six given colours out to their
 * related slots. groupOfMode() is the one mapping from a mode to a group, and isColorMode(),
 * schemeForMode() and storeScheme() reuse it, handling AllWindowsMode themselves.
 */
#include "settings/ColorSchemes.h"

namespace settings {

namespace {

// Packs red into the lowest byte, green into the next and blue into the third; for example rgb(0,
// 0, 128) is 128 << 16 = 8388608. Each argument must be 0..255, or it spills into its neighbour's
// byte.
constexpr int rgb(int red, int green, int blue)
{
    return red | (green << 8) | (blue << 16);
}

constexpr int Silver = rgb(192, 192, 192);
constexpr int White = rgb(255, 255, 255);
constexpr int Black = 0;

} // namespace

ColorScheme defaultColorScheme()
{
    ColorScheme s{};
    s[MainBackground] = Silver;
    s[MajorTitle] = Black;
    s[MinorTitle] = Black;
    s[EditBackground] = White;
    s[EditText] = Black;
    s[ComboBackground] = White;
    s[ComboText] = Black;
    s[ListBoxBackground] = White;
    s[ListBoxText] = Black;
    s[RadioBackground] = Silver;
    s[RadioText] = Black;
    s[CheckBackground] = Silver;
    s[CheckText] = Black;
    return s;
}

const std::array<ColorPreset, ColorPresetCount> &colorPresets()
{
    // Built on the first call and shared by reference. Each entry gives name, window, major,
    // minor, edit background, edit text and radio text, in ColorPreset's field order.
    static const std::array<ColorPreset, ColorPresetCount> presets{{
        {"Monochrome", rgb(255, 255, 255), rgb(0, 0, 0), rgb(0, 0, 0), rgb(255, 255, 255), rgb(0, 0, 0),
         rgb(0, 0, 0)},
        {"Gray Mist", rgb(192, 192, 192), rgb(0, 0, 0), rgb(0, 0, 0), rgb(255, 255, 255), rgb(0, 0, 0),
         rgb(0, 0, 0)},
        {"Midnight Black", rgb(0, 0, 0), rgb(192, 192, 192), rgb(255, 255, 255), rgb(127, 127, 127),
         rgb(0, 0, 0), rgb(255, 255, 255)},
        {"Desert Sunset", rgb(255, 255, 128), rgb(0, 0, 0), rgb(0, 0, 0), rgb(255, 255, 0), rgb(0, 0, 0),
         rgb(0, 0, 0)},
        {"Easter Pastel", rgb(255, 128, 255), rgb(0, 0, 255), rgb(0, 0, 0), rgb(128, 0, 128),
         rgb(0, 255, 255), rgb(0, 0, 0)},
        {"Ocean Blue", rgb(0, 255, 255), rgb(255, 0, 0), rgb(0, 0, 0), rgb(255, 255, 255), rgb(0, 0, 128),
         rgb(0, 0, 0)},
        {"Fiery Red", rgb(255, 0, 0), rgb(0, 0, 128), rgb(0, 0, 0), rgb(255, 255, 255), rgb(255, 0, 0),
         rgb(0, 0, 0)},
        {"Christmas Season", rgb(0, 255, 0), rgb(255, 255, 255), rgb(255, 0, 0), rgb(255, 0, 0),
         rgb(255, 255, 255), rgb(255, 0, 0)},
        {"Wine", rgb(128, 0, 64), rgb(255, 0, 0), rgb(255, 0, 255), rgb(128, 0, 128), rgb(255, 0, 0),
         rgb(255, 0, 255)},
        {"More Pastels", rgb(0, 255, 128), rgb(255, 0, 255), rgb(128, 0, 128), rgb(0, 255, 255),
         rgb(0, 0, 255), rgb(128, 0, 128)},
        {"Green Glow", rgb(0, 0, 0), rgb(0, 255, 0), rgb(0, 255, 0), rgb(0, 255, 0), rgb(0, 0, 0),
         rgb(0, 255, 0)},
        {"Camouflage", rgb(128, 128, 0), rgb(0, 128, 0), rgb(127, 127, 127), rgb(0, 128, 128),
         rgb(192, 192, 192), rgb(127, 127, 127)},
    }};
    return presets;
}

ColorScheme presetScheme(const ColorPreset &preset)
{
    ColorScheme s{};
    s[MainBackground] = preset.window;
    s[MajorTitle] = preset.major;
    s[MinorTitle] = preset.minor;
    s[EditBackground] = preset.editBack;
    s[EditText] = preset.editText;
    s[RadioText] = preset.radioText;
    // These copies read slots set just above, so they must stay after the six direct assignments;
    // each chained assignment sets both of its targets, e.g. list box and combo backgrounds both
    // take the edit background.
    s[ListBoxBackground] = s[ComboBackground] = s[EditBackground];
    s[ListBoxText] = s[ComboText] = s[EditText];
    s[RadioBackground] = s[CheckBackground] = s[MainBackground];
    s[CheckText] = s[RadioText];
    return s;
}

std::optional<WindowGroup> groupOfMode(int mode)
{
    // Modes start at 1 while groups start at 0, so mode 3 gives group 2; 0, negatives and
    // AllWindowsMode give nothing.
    if (mode >= 1 && mode <= WindowGroupCount)
        return WindowGroup(mode - 1);
    return std::nullopt;
}

bool isColorMode(int mode)
{
    return groupOfMode(mode) || mode == AllWindowsMode;
}

ColorScheme schemeForMode(const Settings &settings, int mode)
{
    // value_or makes any mode that names no group read the main group's scheme rather than fail.
    return settings.colors[size_t(groupOfMode(mode).value_or(MainGroup))];
}

bool storeScheme(Settings &settings, int mode, const ColorScheme &scheme)
{
    if (mode == AllWindowsMode) {
        // Every group gets the scheme, the main one included, so the caller is told to repaint.
        settings.colors.fill(scheme);
        return true;
    }
    const auto group = groupOfMode(mode);
    // A mode that is neither a group nor all windows leaves every scheme as it was.
    if (!group)
        return false;
    settings.colors[size_t(*group)] = scheme;
    return *group == MainGroup;
}

} // namespace settings
