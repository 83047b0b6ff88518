#pragma once

#include "settings/Settings.h"

#include <array>
#include <optional>
#include <string_view>

namespace settings {

// Colour configuration modes: one per window group (group + 1), and all windows at once.
inline constexpr int AllWindowsMode = 6;

// The scheme every group starts with.
ColorScheme defaultColorScheme();

// A predefined combination: the six colours it sets; the other slots follow from them.
struct ColorPreset {
    std::string_view name;
    int window;    // slot 0
    int major;     // slot 1
    int minor;     // slot 2
    int editBack;  // slot 3
    int editText;  // slot 4
    int radioText; // slot 10
};

inline constexpr int ColorPresetCount = 12;
const std::array<ColorPreset, ColorPresetCount> &colorPresets();

// The scheme a preset gives: its six colours, combos and lists like the edit box, radio and
// check backgrounds like the window, check text like radio text. Every slot is set, so the
// result does not depend on the scheme it replaces.
ColorScheme presetScheme(const ColorPreset &preset);

// The group a mode 1..5 stands for; nothing for all windows or anything else.
std::optional<WindowGroup> groupOfMode(int mode);
bool isColorMode(int mode);

// The scheme the colour dialog starts from: the group's own, or the main one for all windows.
ColorScheme schemeForMode(const Settings &settings, int mode);

// Stores an accepted scheme for the mode. Returns true when the main window's colours changed,
// so it must repaint now; the other groups take it the next time their windows are shown.
bool storeScheme(Settings &settings, int mode, const ColorScheme &scheme);

} // namespace settings
