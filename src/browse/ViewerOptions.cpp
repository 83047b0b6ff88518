/*
 * Works out from the settings how the viewer grid shows and edits each field. inPlaceEditor picks
 * a field's editor by its column name, columnOrder turns the per-field order settings into an
 * arrangement of every field number, and viewerOptions combines these with the grid settings and
 * the stored widths into the list of shown columns.
 */
#include "browse/ViewerOptions.h"

#include <strings.h>

namespace browse {

namespace {

struct PickListColumn {
    std::string_view column;
    std::string_view combo;
};

// Matched against the field table's column names without regard to case; the second name becomes
// the combo box's object name, and each of the six star columns has a box of its own.
constexpr PickListColumn PickListColumns[] = {
    {"Category", "MyComboCategory"},
    {"Rating", "MyComboRating"},
    {"CheckName", "MyComboCheckOut"},
    {"Star1", "MyComboStar1"},
    {"Star2", "MyComboStar2"},
    {"Star3", "MyComboStar3"},
    {"Star4", "MyComboStar4"},
    {"Star5", "MyComboStar5"},
    {"Star6", "MyComboStar6"},
    {"Director", "MyComboDirector"},
    {"Picture", "MyComboPicture"},
    {"Sound", "MyComboSound"},
    {"Format", "MyComboFormat"},
    {"PersonalRa", "MyComboPersRating"},
    {"RecSpeed", "MyComboRecSpeed"},
    {"Content", "MyComboContent"},
    {"LaserForma", "MyComboLaserFormat"},
    {"WherePurch", "MyComboWherePurch"},
    {"Producer", "MyComboProducer"},
    {"ReleasedBy", "MyComboReleaseBy"},
};

bool sameName(std::string_view a, std::string_view b)
{
    // The lengths are compared first because strncasecmp over the shorter size alone would match a
    // prefix.
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

InPlaceEditor inPlaceEditor(int fieldNumber)
{
    const std::string_view column = db::fieldInfo(fieldNumber).columnName;
    for (const PickListColumn &p : PickListColumns)
        if (sameName(column, p.column))
            return {CellEditor::PickList, p.combo};
    // These two yes/no fields are ticked in the cell; they are not in the pick-list table, so the
    // order of the checks does not matter for them.
    if (sameName(column, "CheckOut") || sameName(column, "Viewed"))
        return {CellEditor::CheckBox, {}};
    // Every other field gets the default: a text editor with no box name.
    return {};
}

std::array<int, db::FieldCount> columnOrder(const std::array<settings::FieldSettings, db::FieldCount> &fields)
{
    std::array<int, db::FieldCount> order{};
    std::array<bool, db::FieldCount> placed{};
    size_t next = 0;
    // place skips a field already placed, so at most FieldCount fields are written and next never
    // runs past the end of order.
    auto place = [&](int field) {
        if (!placed[size_t(field - 1)]) {
            placed[size_t(field - 1)] = true;
            order[next++] = field;
        }
    };
    for (int j = 1; j <= db::FieldCount; ++j) {
        // For example, if no field has order 5, Title goes at position 5, or nothing does when
        // Title is already placed, and the later fields move up one.
        int field = 1; // Title stands in for a position nobody has
        for (int n = 1; n <= db::FieldCount; ++n) {
            if (fields[size_t(n - 1)].order == j) {
                field = n;
                break;
            }
        }
        place(field);
    }
    // The fields left out by ties or skipped positions follow here in field-table order.
    for (int n = 1; n <= db::FieldCount; ++n)
        place(n);
    return order;
}

int columnWidth(int storedWidth)
{
    // For example, 0 or 300 become 10, while 255 stays 255.
    return storedWidth >= 1 && storedWidth <= 255 ? storedWidth : 10;
}

ViewerOptions viewerOptions(const settings::Settings &settings, bool browseOnly)
{
    const settings::GridSettings &grid = settings.grid;
    ViewerOptions options;
    options.showTitles = grid.showTitles;
    options.rowIndicator = grid.rowIndicator;
    options.rowLines = grid.rowLines;
    options.columnLines = grid.columnLines;
    options.editing = grid.fieldEditing && !browseOnly;
    options.font = grid.font;
    options.titleFont = grid.titleFont;
    options.cellColor = grid.cellColor;
    options.titleColor = grid.titleColor;
    // An alignment outside 1..3 leaves titleAlignment empty, so the grid keeps its own.
    if (grid.titleAlignment >= 1 && grid.titleAlignment <= 3)
        options.titleAlignment = TitleAlignment(grid.titleAlignment);

    // Hidden fields are dropped after ordering, so the shown columns keep their relative order.
    for (int field : columnOrder(settings.fields)) {
        const settings::FieldSettings &f = settings.fields[size_t(field - 1)];
        if (!f.shown)
            continue;
        options.columns.push_back({field, f.displayName, columnWidth(f.width), inPlaceEditor(field)});
    }
    return options;
}

} // namespace browse
