/*
 * Tests for viewerOptions, which turns settings::Settings and a browse-only flag into the grid's
 * column list and look, and for inPlaceEditor, which picks a cell editor by field number. fieldsOf
 * and range reduce results to plain int vectors, so a whole column order is checked in one
 * EXPECT_EQ. Each test starts from a default Settings and changes a few members, so its
 * expectations rest on those defaults: every field shown in field-table order, with titles and the
 * row indicator on.
 */
#include "browse/ViewerOptions.h"

#include <gtest/gtest.h>

using namespace browse;

namespace {

// Lists the field number of each column, in column order.
std::vector<int> fieldsOf(const ViewerOptions &options)
{
    std::vector<int> fields;
    for (const ViewerColumn &c : options.columns)
        fields.push_back(c.field);
    return fields;
}

// Inclusive at both ends: range(1, 40) holds 40 numbers, and it is empty when from exceeds to.
std::vector<int> range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

} // namespace

TEST(ViewerOptionsTest, DefaultsShowEveryFieldInFieldTableOrder)
{
    settings::Settings s;
    // The fields array is indexed by field number minus one, so fields[13] is field 14; with every
    // field shown it is also column 13.
    s.fields[13].displayName = "Genre";
    s.fields[0].width = 42;
    const ViewerOptions options = viewerOptions(s, false);
    EXPECT_EQ(fieldsOf(options), range(1, 40));
    EXPECT_EQ(options.columns[0].title, "Title");
    EXPECT_EQ(options.columns[0].width, 42);
    EXPECT_EQ(options.columns[13].title, "Genre");
    EXPECT_EQ(options.columns[13].width, 15);
    EXPECT_TRUE(options.showTitles);
    EXPECT_TRUE(options.rowIndicator);
    EXPECT_FALSE(options.editing);
    EXPECT_EQ(options.titleAlignment, TitleAlignment::Center);
}

TEST(ViewerOptionsTest, EveryDisplayFlagOffLeavesNoColumns)
{
    settings::Settings s;
    for (auto &f : s.fields)
        f.shown = false;
    EXPECT_TRUE(viewerOptions(s, false).columns.empty());
}

TEST(ViewerOptionsTest, ColumnsFollowTheOrderAndSkipHiddenFields)
{
    settings::Settings s;
    // Reverses the order: field n gets position FieldCount + 1 - n, so field 1 is last and the
    // last field comes first.
    for (int n = 1; n <= db::FieldCount; ++n)
        s.fields[size_t(n - 1)].order = db::FieldCount + 1 - n;
    s.fields[39].shown = false; // UserDef2, first in order
    s.fields[2].shown = false;  // Star2
    std::vector<int> expected;
    for (int n = 39; n >= 1; --n)
        if (n != 3)
            expected.push_back(n);
    EXPECT_EQ(fieldsOf(viewerOptions(s, false)), expected);
}

TEST(ViewerOptionsTest, PositionsNobodyHoldsTakeTitleAndTiedFieldsAreNotLost)
{
    settings::Settings s;
    s.fields[1].order = 5; // Star1 ties with Star4; nobody holds position 2
    // 1 Title, 2 nobody (Title, already placed), 3 Star2, 4 Star3, 5 Star1 (first of the
    // tie), 6.. as usual; Star4 only follows at the end.
    std::vector<int> expected{1, 3, 4, 2};
    for (int n = 6; n <= 40; ++n)
        expected.push_back(n);
    // The tie lost by field 5 is not dropped; the field is appended after every held position.
    expected.push_back(5);
    EXPECT_EQ(fieldsOf(viewerOptions(s, false)), expected);

    // Title hidden: a position nobody holds shows nothing.
    s.fields[0].shown = false;
    // Removes field 1 from the front, because the unheld position 2 no longer has Title to stand
    // in.
    expected.erase(expected.begin());
    EXPECT_EQ(fieldsOf(viewerOptions(s, false)), expected);
}

TEST(ViewerOptionsTest, EveryFieldHasOneColumnWhateverTheOrders)
{
    settings::Settings s;
    // All fields claim position 7, so positions 1 to 6 are unheld and Title fills the first of
    // them once.
    for (auto &f : s.fields)
        f.order = 7;
    const std::vector<int> fields = fieldsOf(viewerOptions(s, false));
    EXPECT_EQ(fields.front(), 1); // positions 1..6: Title stands in, once
    std::vector<int> sorted = fields;
    std::sort(sorted.begin(), sorted.end());
    // Sorting and comparing with range(1, 40) shows that each field appears exactly once, whatever
    // the tie order.
    EXPECT_EQ(sorted, range(1, 40));
}

TEST(ViewerOptionsTest, WidthsOutsideOneTo255BecomeTen)
{
    // Each pair is a stored width and the shown width: 1, 255 and 60 pass through, while 0, 256
    // and -3 fall outside 1 to 255 and become 10.
    const std::pair<int, int> cases[] = {{1, 1}, {255, 255}, {60, 60}, {0, 10}, {256, 10}, {-3, 10}};
    for (const auto &[stored, shown] : cases) {
        settings::Settings s;
        s.fields[0].width = stored;
        EXPECT_EQ(viewerOptions(s, false).columns[0].width, shown) << stored;
    }
}

TEST(ViewerOptionsTest, BrowseOnlyModeAllowsNoEditing)
{
    struct Case {
        bool setting, browseOnly, editing;
    };
    // Editing appears only when the setting is on and the mode is not browse-only; every other
    // combination gives false.
    for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        settings::Settings s;
        s.grid.fieldEditing = c.setting;
        EXPECT_EQ(viewerOptions(s, c.browseOnly).editing, c.editing) << c.setting << c.browseOnly;
        // Checks that viewerOptions leaves the grid setting itself unchanged.
        EXPECT_EQ(s.grid.fieldEditing, c.setting);
    }
}

TEST(ViewerOptionsTest, LooksComeFromTheGridSettings)
{
    settings::Settings s;
    s.grid.showTitles = false;
    s.grid.rowIndicator = false;
    s.grid.rowLines = false;
    s.grid.columnLines = true;
    s.grid.cellColor = 0x123456;
    s.grid.titleColor = 0x654321;
    s.grid.titleFont = {255, "Courier New", 14, true, false, true, false};
    s.grid.font = {0, "Times New Roman", 9, false, true, false, true};
    const ViewerOptions o = viewerOptions(s, false);
    EXPECT_FALSE(o.showTitles);
    EXPECT_FALSE(o.rowIndicator);
    EXPECT_FALSE(o.rowLines);
    EXPECT_TRUE(o.columnLines);
    EXPECT_EQ(o.cellColor, 0x123456);
    EXPECT_EQ(o.titleColor, 0x654321);
    EXPECT_EQ(o.titleFont, s.grid.titleFont);
    EXPECT_EQ(o.font, s.grid.font);

    // Stored values 1 to 3 map to Left, Center and Right; 0 and 4 give no alignment.
    const std::pair<int, std::optional<TitleAlignment>> alignments[] = {{1, TitleAlignment::Left},
                                                                        {2, TitleAlignment::Center},
                                                                        {3, TitleAlignment::Right},
                                                                        {0, std::nullopt},
                                                                        {4, std::nullopt}};
    for (const auto &[stored, alignment] : alignments) {
        s.grid.titleAlignment = stored;
        EXPECT_EQ(viewerOptions(s, false).titleAlignment, alignment) << stored;
    }
}

TEST(ViewerOptionsTest, InPlaceEditorsByField)
{
    struct Case {
        int field;
        CellEditor kind;
        std::string_view combo;
    };
    // Each case gives a field number, the expected editor kind, and the combo name, which is empty
    // for Text and CheckBox editors.
    const Case cases[] = {
        {1, CellEditor::Text, ""},
        {2, CellEditor::PickList, "MyComboStar1"},
        {7, CellEditor::PickList, "MyComboStar6"},
        {10, CellEditor::PickList, "MyComboReleaseBy"},
        {11, CellEditor::Text, ""},
        {14, CellEditor::PickList, "MyComboCategory"},
        {18, CellEditor::PickList, "MyComboPersRating"},
        {25, CellEditor::Text, ""}, // Miscellaneous has a pick list, but not in the grid
        {27, CellEditor::PickList, "MyComboLaserFormat"},
        {31, CellEditor::CheckBox, ""},
        {33, CellEditor::PickList, "MyComboCheckOut"},
        {36, CellEditor::PickList, "MyComboWherePurch"},
        {37, CellEditor::CheckBox, ""},
        {40, CellEditor::Text, ""},
    };
    for (const Case &c : cases) {
        const InPlaceEditor e = inPlaceEditor(c.field);
        EXPECT_EQ(e.kind, c.kind) << c.field;
        EXPECT_EQ(e.comboName, c.combo) << c.field;
    }
    int pickLists = 0;
    for (int n = 1; n <= db::FieldCount; ++n)
        pickLists += inPlaceEditor(n).kind == CellEditor::PickList;
    // Counts pick-list editors across every field number, fixing the total at 20.
    EXPECT_EQ(pickLists, 20);
}
