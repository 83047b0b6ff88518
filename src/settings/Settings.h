#pragma once

#include "db/FieldTable.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace settings {

class ProfileFile;

inline constexpr int RecentFileCount = 5;
inline constexpr int SortLevelCount = 4;
inline constexpr int LabelGroupCount = 2;
inline constexpr int LabelItemCount = 8;

// The five groups of windows that each have a colour scheme, in file order.
enum WindowGroup { MainGroup, EditGroup, SearchGroup, ReportGroup, ConfigureGroup, WindowGroupCount };

// The slots of a colour scheme, in file order.
enum ColorSlot {
    MainBackground,
    MajorTitle,
    MinorTitle,
    EditBackground,
    EditText,
    ComboBackground,
    ComboText,
    ListBoxBackground,
    ListBoxText,
    RadioBackground,
    RadioText,
    CheckBackground,
    CheckText,
    ColorSlotCount
};

// The fields a label can print, in file order.
enum LabelField {
    LabelRating,
    LabelTitle,
    LabelStartCounter,
    LabelStopCounter,
    LabelMediaNumber,
    LabelPlayTime,
    LabelCategory,
    LabelYearReleased,
    LabelFieldCount
};

// Colours are Windows colour values: red in bits 0-7, green 8-15, blue 16-23.
using ColorScheme = std::array<int, ColorSlotCount>;

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Bounds &) const = default;
};

struct FieldSettings {
    std::string displayName;
    bool shown = false; // a column of the viewer grid
    int width = 0;      // grid column width in characters
    int order = 0;      // position among the grid columns
    bool exported = false;
    int exportOrder = 0;
    bool operator==(const FieldSettings &) const = default;
};

// A font kept with all its attributes (grid title, grid body and label fonts).
struct FontSettings {
    int color = 0;
    std::string name;
    int size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const FontSettings &) const = default;
};

// An interface font: only its typeface and two styles are kept.
struct InterfaceFontSettings {
    std::string name;
    bool bold = false;
    bool italic = false;
    bool operator==(const InterfaceFontSettings &) const = default;
};

struct GridSettings {
    bool showTitles = false;
    int titleColor = 0;
    int titleAlignment = 0; // 1 left, 2 centre, 3 right
    FontSettings titleFont;
    FontSettings font;
    int cellColor = 0;
    bool columnLines = false;
    bool rowLines = false;
    bool rowIndicator = false;
    bool fieldEditing = false;
    bool operator==(const GridSettings &) const = default;
};

struct ReportSettings {
    int lastReport = 0;
    Bounds viewingWindow;
    bool avery5199 = false;
    std::array<bool, LabelFieldCount> labelFields{}; // indexed by LabelField
    int whatToPrint = 0;
    std::array<std::array<std::string, LabelItemCount>, LabelGroupCount> labelItems;
    FontSettings labelFont;
    bool operator==(const ReportSettings &) const = default;
};

// Every value of the settings file. A default-constructed object holds every default; load
// and save go through the key table (SettingKeys.h), so adding a key is one row there.
struct Settings {
    // Every key at its default; the start directory is the default of the last import and
    // export files.
    explicit Settings(std::string_view startDirectory = {});

    // "Misc"
    int buttonBar = 0;
    Bounds mainWindow;
    std::string lastImportFile;
    std::string lastExportFile;
    std::string lastDatabase;
    std::array<std::string, RecentFileCount> recentFiles; // entry 1 first; empty = no entry
    bool showTips = false;
    int windowSize = 0;
    int dateFormat = 0;
    int currencyFormat = 0;
    int numericFormat = 0;

    std::array<FieldSettings, db::FieldCount> fields; // field number n at n - 1

    // "Export" and "Import"
    bool exportFirstRow = false;
    int exportFileType = 0;
    bool importSkipFirst = false;
    int importFileType = 0;

    std::array<int, SortLevelCount> sortOrder{}; // field numbers, 0 = no field at that level

    std::array<ColorScheme, WindowGroupCount> colors{}; // indexed by WindowGroup

    GridSettings grid;

    InterfaceFontSettings editFont;
    InterfaceFontSettings labelFont;
    InterfaceFontSettings buttonFont;

    ReportSettings reports;

    // Reads every key; a missing file, section or key gives the default. Never fails.
    static Settings load(const std::filesystem::path &file, std::string_view startDirectory);
    // Writes every key, keeping whatever else the file holds. A file that cannot be written
    // is skipped without a word.
    void save(const std::filesystem::path &file) const;

    void read(const ProfileFile &profile, std::string_view startDirectory);
    void write(ProfileFile &profile) const;

    bool operator==(const Settings &) const = default;
};

} // namespace settings
