#pragma once

#include "db/FieldTable.h"
#include "settings/Settings.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace browse {

using FieldCells = std::array<std::string, db::FieldCount>;

// The cells of the configuration dialog's four field pages. Shown, widths and names are in
// field-table order (field n at n - 1); the order rows are in column order.
struct FieldPages {
    FieldCells shown; // "Yes" or "No"
    FieldCells widths;
    FieldCells orderRows; // display names
    FieldCells names;
};

inline constexpr int DisplayNameLength = 20;
inline constexpr int DefaultColumnWidth = 10;
inline constexpr const char *DefaultOrderQuestion =
    "This will set the order of fields to the program defaults.  Continue?";

// The rules of the viewer configuration dialog that need no window.
class ViewerConfigRules {
public:
    explicit ViewerConfigRules(settings::Settings &settings) : m_settings(settings) {}

    // The field pages as the dialog opens.
    FieldPages pages() const;
    // The order rows "Defaults" puts back: the display names in field-table order.
    FieldCells defaultOrderRows() const;

    struct CloseResult {
        bool accepted = true;
        std::string message;   // refused: the duplicate-name message
        int duplicateRow = -1; // refused: the later of the two equal names (0..39)
    };
    // Checks the names and stores the pages in the settings. Refused when two names are equal
    // (compared as stored, cut to 20 characters); then nothing is stored. Width cells that do
    // not hold a width of 1 to 255 are set to "10" as they are stored.
    CloseResult close(FieldPages &pages);

    // "Yes" becomes "No", anything else "Yes".
    static std::string toggledShown(std::string_view cell);
    // Swap the row with its neighbour; answer the row now selected. The first row does not
    // move up, nor the last down.
    static int moveUp(FieldCells &rows, int row);
    static int moveDown(FieldCells &rows, int row);
    // A width cell read as a whole number, leading and trailing blanks ignored; nothing when
    // it is not a width of 1 to 255.
    static std::optional<int> parseWidth(std::string_view cell);
    // "12pt Arial".
    static std::string fontText(const settings::FontSettings &font);
    static std::string duplicateNameMessage(std::string_view name);
    // The help keyword of each of the six pages.
    static std::string helpKeyword(int page);

private:
    settings::Settings &m_settings;
};

} // namespace browse
