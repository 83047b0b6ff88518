#pragma once

#include "db/FieldTable.h"
#include "settings/Settings.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace browse {

enum class TitleAlignment { Left = 1, Center = 2, Right = 3 };

// How a grid cell is edited in place.
enum class CellEditor {
    Text,     // plain text
    PickList, // a drop-down box of the main window filled from the field's pick list
    CheckBox, // ticked stores "Yes", unticked "No"
};

struct InPlaceEditor {
    CellEditor kind = CellEditor::Text;
    std::string_view comboName; // PickList: the main window's box, e.g. "MyComboCategory"
};

InPlaceEditor inPlaceEditor(int fieldNumber);

struct ViewerColumn {
    int field = 0;     // field number 1..40
    std::string title; // the field's display name
    int width = 0;     // in characters
    InPlaceEditor editor;
};

// Everything the viewer grid shows and how, worked out from the settings. Besides these the
// grid always lets Tab move between cells, keeps its selection visible without the focus,
// asks before deleting a row and does not let columns be resized with the mouse.
struct ViewerOptions {
    bool showTitles = false;
    bool rowIndicator = false;
    bool rowLines = false;
    bool columnLines = false;
    bool editing = false;        // cells edited in place; otherwise clicking selects the whole row
    settings::FontSettings font; // cells and the in-place boxes
    settings::FontSettings titleFont;
    int cellColor = 0; // Windows colour values
    int titleColor = 0;
    std::optional<TitleAlignment> titleAlignment; // nothing: leave the grid's as it is
    std::vector<ViewerColumn> columns;            // shown fields, leftmost first
};

// Every field once, in column order. Position j holds the first field (in field-table order)
// whose order setting is j, or Title when none has it. A field already placed is not placed
// again, and fields that ties left without a position follow at the end in field-table
// order, so no field is lost or doubled.
std::array<int, db::FieldCount>
columnOrder(const std::array<settings::FieldSettings, db::FieldCount> &fields);

// A stored width outside 1..255 (only a hand-edited file has one) is read as 10, the width
// the configuration dialog puts in its place.
int columnWidth(int storedWidth);

// Browse-only mode allows no editing, whatever the setting says.
ViewerOptions viewerOptions(const settings::Settings &settings, bool browseOnly);

} // namespace browse
