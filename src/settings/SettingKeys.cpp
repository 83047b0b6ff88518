/*
 * Builds, once, the table of every settings file key: section, name, kind, default text, length
 * limit and a function that finds the matching member of a Settings object. A local Builder
 * appends keys in call order under the section last named, so the table's order is the order Save
 * writes them in. Repeated keys (per field, per colour group and slot, per label item) share one
 * capture-free function each, with an index that the function splits back into array positions.
 * Settings reads and writes members only through this table.
 */
#include "settings/SettingKeys.h"

#include "db/FieldTable.h"
#include "settings/Settings.h"

namespace settings {

namespace {

using Ref = ValueRef (*)(Settings &, int);

// Characters kept for each kind of text key; assign() in Settings cuts both stored and default
// text to them.
constexpr std::size_t PathLength = 249;
constexpr std::size_t DisplayNameLength = 20;
constexpr std::size_t FontNameLength = 149;
constexpr std::size_t LabelItemLength = 15;

// Maps a full-font index to its font: 0 grid title, 1 grid body, any other value the report label
// font, which fullFont(2, 10) relies on.
FontSettings &font(Settings &s, int which)
{
    switch (which) {
    case 0:
        return s.grid.titleFont;
    case 1:
        return s.grid.font;
    default:
        return s.reports.labelFont;
    }
}

// The same index scheme for the three interface fonts, in the order of their section names below.
InterfaceFontSettings &interfaceFont(Settings &s, int which)
{
    switch (which) {
    case 0:
        return s.editFont;
    case 1:
        return s.labelFont;
    default:
        return s.buttonFont;
    }
}

class Builder {
public:
    explicit Builder(std::vector<SettingKey> &keys) : m_keys(keys) {}

    void section(std::string name) { m_section = std::move(name); }

    void integer(std::string key, int fallback, Ref ref, int index = 0)
    {
        // Numeric defaults are kept as the text the file would hold, so they go through the same
        // parsing as stored values.
        add(std::move(key), ValueKind::Integer, std::to_string(fallback), ref, index);
    }
    void color(std::string key, int fallback, Ref ref, int index = 0)
    {
        add(std::move(key), ValueKind::Color, std::to_string(fallback), ref, index);
    }
    void yesNo(std::string key, bool fallback, Ref ref, int index = 0)
    {
        add(std::move(key), ValueKind::YesNo, fallback ? "Yes" : "No", ref, index);
    }
    void text(std::string key, std::size_t length, std::string fallback, Ref ref, int index = 0)
    {
        // add() returns a reference to the vector's last element, valid only until the next
        // push_back, so maxLength is set at once.
        add(std::move(key), ValueKind::Text, std::move(fallback), ref, index).maxLength = length;
    }
    void startDirectory(std::string key, Ref ref)
    {
        SettingKey &k = add(std::move(key), ValueKind::Text, {}, ref, 0);
        k.maxLength = PathLength;
        // The empty default is never used; the flag makes the loader take the start directory
        // instead.
        k.defaultIsStartDirectory = true;
    }

    // The seven keys of a font kept whole; which picks the font (see font()).
    void fullFont(int which, int size)
    {
        // All seven keys share these lambdas; which travels as the index, so font() picks the font
        // whenever the key is read or written.
        color(
            "Color", 0, [](Settings &s, int i) -> ValueRef { return &font(s, i).color; }, which);
        text(
            "Font Name", FontNameLength, "Arial",
            [](Settings &s, int i) -> ValueRef { return &font(s, i).name; }, which);
        integer(
            "Size", size, [](Settings &s, int i) -> ValueRef { return &font(s, i).size; }, which);
        yesNo(
            "Bold", false, [](Settings &s, int i) -> ValueRef { return &font(s, i).bold; }, which);
        yesNo(
            "Italic", false, [](Settings &s, int i) -> ValueRef { return &font(s, i).italic; }, which);
        yesNo(
            "Underline", false, [](Settings &s, int i) -> ValueRef { return &font(s, i).underline; }, which);
        yesNo(
            "Strikeout", false, [](Settings &s, int i) -> ValueRef { return &font(s, i).strikeOut; }, which);
    }

private:
    SettingKey &add(std::string key, ValueKind kind, std::string fallback, Ref ref, int index)
    {
        // Every key takes the current section; maxLength starts at 0 and is set only for text
        // keys.
        m_keys.push_back({m_section, std::move(key), kind, std::move(fallback), 0, false, ref, index});
        return m_keys.back();
    }

    std::vector<SettingKey> &m_keys;
    std::string m_section;
};

std::vector<SettingKey> buildKeys()
{
    std::vector<SettingKey> keys;
    Builder b(keys);

    b.section("Misc");
    b.integer("Button Bar", 1, [](Settings &s, int) -> ValueRef { return &s.buttonBar; });
    b.integer("Main Window Left", 0, [](Settings &s, int) -> ValueRef { return &s.mainWindow.left; });
    b.integer("Main Window Top", 0, [](Settings &s, int) -> ValueRef { return &s.mainWindow.top; });
    b.integer("Main Window Width", 640, [](Settings &s, int) -> ValueRef { return &s.mainWindow.width; });
    b.integer("Main Window Height", 480, [](Settings &s, int) -> ValueRef { return &s.mainWindow.height; });
    b.startDirectory("Last Import File", [](Settings &s, int) -> ValueRef { return &s.lastImportFile; });
    b.startDirectory("Last Export File", [](Settings &s, int) -> ValueRef { return &s.lastExportFile; });
    b.text("Last Database", PathLength, "", [](Settings &s, int) -> ValueRef { return &s.lastDatabase; });
    // Key names start at Last File 1, while the index stays zero-based for recentFiles.
    for (int i = 0; i < RecentFileCount; ++i)
        b.text(
            "Last File " + std::to_string(i + 1), PathLength, "",
            [](Settings &s, int i) -> ValueRef { return &s.recentFiles[size_t(i)]; }, i);
    b.yesNo("Show Tips", true, [](Settings &s, int) -> ValueRef { return &s.showTips; });
    b.integer("Window Size", 640, [](Settings &s, int) -> ValueRef { return &s.windowSize; });
    b.integer("Date Format", 1, [](Settings &s, int) -> ValueRef { return &s.dateFormat; });
    b.integer("Currency Format", 1, [](Settings &s, int) -> ValueRef { return &s.currencyFormat; });
    b.integer("Numeric Format", 1, [](Settings &s, int) -> ValueRef { return &s.numericFormat; });

    // Per-field sections: one key per field, named by its column, in field-table order.
    const auto &fields = db::fieldTable();
    // All six per-field sections walk the field table in the same order, so index i is the same
    // field in each section and in s.fields.
    b.section("Field Names");
    for (int i = 0; i < db::FieldCount; ++i)
        b.text(
            std::string(fields[size_t(i)].columnName), DisplayNameLength,
            std::string(fields[size_t(i)].displayName),
            [](Settings &s, int i) -> ValueRef { return &s.fields[size_t(i)].displayName; }, i);
    b.section("Display Fields");
    for (int i = 0; i < db::FieldCount; ++i)
        b.yesNo(
            std::string(fields[size_t(i)].columnName), true,
            [](Settings &s, int i) -> ValueRef { return &s.fields[size_t(i)].shown; }, i);
    b.section("Field Width");
    for (int i = 0; i < db::FieldCount; ++i)
        b.integer(
            std::string(fields[size_t(i)].columnName), 15,
            [](Settings &s, int i) -> ValueRef { return &s.fields[size_t(i)].width; }, i);
    b.section("Field Order");
    // Both display and export order default to the field's own number in the table.
    for (int i = 0; i < db::FieldCount; ++i)
        b.integer(
            std::string(fields[size_t(i)].columnName), fields[size_t(i)].number,
            [](Settings &s, int i) -> ValueRef { return &s.fields[size_t(i)].order; }, i);
    b.section("Export Fields");
    for (int i = 0; i < db::FieldCount; ++i)
        b.yesNo(
            std::string(fields[size_t(i)].columnName), true,
            [](Settings &s, int i) -> ValueRef { return &s.fields[size_t(i)].exported; }, i);
    b.section("Export Order");
    for (int i = 0; i < db::FieldCount; ++i)
        b.integer(
            std::string(fields[size_t(i)].columnName), fields[size_t(i)].number,
            [](Settings &s, int i) -> ValueRef { return &s.fields[size_t(i)].exportOrder; }, i);

    b.section("Export");
    b.yesNo("First Row", true, [](Settings &s, int) -> ValueRef { return &s.exportFirstRow; });
    b.integer("File Type", 1, [](Settings &s, int) -> ValueRef { return &s.exportFileType; });
    // Export and Import each hold a File Type key; their sections keep them apart.
    b.section("Import");
    b.yesNo("Skip First", true, [](Settings &s, int) -> ValueRef { return &s.importSkipFirst; });
    b.integer("File Type", 1, [](Settings &s, int) -> ValueRef { return &s.importFileType; });

    b.section("Sort Order");
    const char *sortKeys[SortLevelCount] = {"Primary Sort", "Secondary Sort", "Third Level Sort",
                                            "Fourth Level Sort"};
    for (int i = 0; i < SortLevelCount; ++i)
        // The first level defaults to field 2 (Star1), not the title.
        b.integer(
            sortKeys[i], i == 0 ? 2 : 0,
            [](Settings &s, int i) -> ValueRef { return &s.sortOrder[size_t(i)]; }, i);

    const char *groups[WindowGroupCount] = {"Main Window Color", "Edit Window Color", "Search Window Color",
                                            "Report Window Color", "Configure Window Color"};
    struct Slot {
        const char *key;
        int fallback;
    };
    // Key names and defaults in slot order; an entry's position must match the scheme slot it
    // fills.
    const Slot slots[ColorSlotCount] = {
        {"Main Background", 12632256},
        {"Major Title", 0},
        {"Minor Title", 0},
        {"Edit Background", 16777215},
        {"Edit Text", 0},
        {"Combo Background", 16777215},
        {"Combo Text", 0},
        {"List Box Background", 16777215},
        {"List Box Text", 0},
        {"Radio Background", 12632256},
        {"Radio Text", 0},
        {"Check Background", 12632256},
        {"Check Text", 0},
    };
    for (int g = 0; g < WindowGroupCount; ++g) {
        b.section(groups[g]);
        for (int slot = 0; slot < ColorSlotCount; ++slot)
            b.color(
                slots[slot].key, slots[slot].fallback,
                [](Settings &s, int i) -> ValueRef {
                    // The index packs group and slot as group * ColorSlotCount + slot; with 13
                    // slots, index 30 is group 2, slot 4.
                    return &s.colors[size_t(i / ColorSlotCount)][size_t(i % ColorSlotCount)];
                },
                g *ColorSlotCount + slot);
    }

    b.section("Grid Title");
    b.yesNo("Show Titles", true, [](Settings &s, int) -> ValueRef { return &s.grid.showTitles; });
    b.color("Background Color", 8553090, [](Settings &s, int) -> ValueRef { return &s.grid.titleColor; });
    b.integer("Alignment", 2, [](Settings &s, int) -> ValueRef { return &s.grid.titleAlignment; });
    b.section("Grid Title Font");
    // Title and body grid fonts use the same seven key names in separate sections, with default
    // sizes 12 and 10.
    b.fullFont(0, 12);
    b.section("Grid Font");
    b.fullFont(1, 10);
    b.section("Grid Options");
    b.color("Cell Color", 12632256, [](Settings &s, int) -> ValueRef { return &s.grid.cellColor; });
    b.yesNo("Column Lines", true, [](Settings &s, int) -> ValueRef { return &s.grid.columnLines; });
    b.yesNo("Row Lines", true, [](Settings &s, int) -> ValueRef { return &s.grid.rowLines; });
    b.yesNo("Row Indicator", true, [](Settings &s, int) -> ValueRef { return &s.grid.rowIndicator; });
    b.yesNo("Field Editing", false, [](Settings &s, int) -> ValueRef { return &s.grid.fieldEditing; });

    const char *interfaceFonts[] = {"Edit Font", "Label Font", "Button Font"};
    // Interface fonts store only name, bold and italic, with no colour, size or other style keys.
    for (int f = 0; f < 3; ++f) {
        b.section(interfaceFonts[f]);
        b.text(
            "Font Name", FontNameLength, "Arial",
            [](Settings &s, int i) -> ValueRef { return &interfaceFont(s, i).name; }, f);
        b.yesNo(
            "Bold", false, [](Settings &s, int i) -> ValueRef { return &interfaceFont(s, i).bold; }, f);
        b.yesNo(
            "Italic", false, [](Settings &s, int i) -> ValueRef { return &interfaceFont(s, i).italic; }, f);
    }

    b.section("Reports");
    b.integer("Last Report", 0, [](Settings &s, int) -> ValueRef { return &s.reports.lastReport; });
    b.integer("Report Viewing Window Left", 0,
              [](Settings &s, int) -> ValueRef { return &s.reports.viewingWindow.left; });
    b.integer("Report Viewing Window Top", 0,
              [](Settings &s, int) -> ValueRef { return &s.reports.viewingWindow.top; });
    b.integer("Report Viewing Window Width", 640,
              [](Settings &s, int) -> ValueRef { return &s.reports.viewingWindow.width; });
    b.integer("Report Viewing Window Height", 480,
              [](Settings &s, int) -> ValueRef { return &s.reports.viewingWindow.height; });
    b.yesNo("Avery 5199", true, [](Settings &s, int) -> ValueRef { return &s.reports.avery5199; });
    const char *labelKeys[LabelFieldCount] = {
        "Label Rating",       "Label Title",     "Label Start Counter", "Label Stop Counter",
        "Label Media Number", "Label Play Time", "Label Category",      "Label Year Released"};
    for (int i = 0; i < LabelFieldCount; ++i)
        b.yesNo(
            labelKeys[i], true,
            [](Settings &s, int i) -> ValueRef { return &s.reports.labelFields[size_t(i)]; }, i);
    b.integer("What To Print", 1, [](Settings &s, int) -> ValueRef { return &s.reports.whatToPrint; });
    for (int g = 0; g < LabelGroupCount; ++g)
        for (int i = 0; i < LabelItemCount; ++i)
            b.text(
                "Label Item " + std::to_string(g) + std::to_string(i), LabelItemLength, "",
                [](Settings &s, int i) -> ValueRef {
                    // Split back as for colours: index / LabelItemCount is the group, the
                    // remainder the item.
                    return &s.reports.labelItems[size_t(i / LabelItemCount)][size_t(i % LabelItemCount)];
                },
                g *LabelItemCount + i);

    b.section("Report Label Font");
    b.fullFont(2, 10);
    return keys;
}

} // namespace

const std::vector<SettingKey> &settingKeys()
{
    // Built on the first call only; later calls share the same vector, and the function-local
    // static makes that build run once even with concurrent callers.
    static const std::vector<SettingKey> keys = buildKeys();
    return keys;
}

} // namespace settings
