/*
 * Tests the rules behind the viewer configuration dialog without any widgets: turning settings
 * into the text cells of each page, reading edited cells back on close, and the helpers for moving
 * order rows, toggling Yes and No, font labels and help keywords. Most tests take pages() from
 * default settings, edit some cells, and call close(). close() either stores every page into the
 * settings or refuses with a duplicate-name message and changes nothing. Field index i in the
 * settings is field number i+1 and row i on each page.
 */
#include "browse/ViewerConfigRules.h"

#include <gtest/gtest.h>

using namespace browse;

namespace {

// Returns the default display name of a 1-based field number, taken from a fresh Settings.
std::string nameOf(int field)
{
    return settings::Settings().fields[size_t(field - 1)].displayName;
}

} // namespace

TEST(ViewerConfigRulesTest, PagesShowTheSettings)
{
    settings::Settings s;
    s.fields[2].shown = false;
    s.fields[3].width = 33;
    s.fields[4].displayName = "Lead";
    // Swapping the orders puts the last field in the first order row and Title in the last.
    std::swap(s.fields[0].order, s.fields[39].order);
    const FieldPages pages = ViewerConfigRules(s).pages();
    EXPECT_EQ(pages.shown[1], "Yes");
    EXPECT_EQ(pages.shown[2], "No");
    EXPECT_EQ(pages.widths[3], "33");
    EXPECT_EQ(pages.widths[0], "15");
    EXPECT_EQ(pages.names[4], "Lead");
    // Order rows list the fields in column order.
    EXPECT_EQ(pages.orderRows[0], "User Defined 2");
    // Row 4 lists field 5 under its new name.
    EXPECT_EQ(pages.orderRows[4], "Lead");
    EXPECT_EQ(pages.orderRows[39], "Title");
}

// When Star 1's order ties with Title's, Title stays in row 0 and Star 1 moves to the last row, so
// each field still appears once.
TEST(ViewerConfigRulesTest, OrderRowsListEachFieldOnceEvenWhenOrdersTie)
{
    settings::Settings s;
    s.fields[1].order = 1; // Star1 ties with Title
    const FieldPages pages = ViewerConfigRules(s).pages();
    EXPECT_EQ(pages.orderRows[0], "Title");
    EXPECT_EQ(pages.orderRows[1], "Star 2");
    EXPECT_EQ(pages.orderRows[39], "Star 1");
    // Closing with those rows gives every field a position of its own again.
    FieldPages closing = pages;
    ASSERT_TRUE(ViewerConfigRules(s).close(closing).accepted);
    EXPECT_EQ(s.fields[0].order, 1);
    // close numbers the rows 1 to 40. Star 1, in the last row, gets 40, and Star 2 moves up to 2.
    EXPECT_EQ(s.fields[1].order, 40);
    EXPECT_EQ(s.fields[2].order, 2);
}

// One rename and what close should report: the quoted name and the duplicate's 0-based row, or
// null when the rename is allowed.
struct DuplicateCase {
    int field; // renamed
    const char *newName;
    const char *reported; // nothing when accepted
    int row;
};

class DuplicateNameTest : public testing::TestWithParam<DuplicateCase> {};

TEST_P(DuplicateNameTest, EqualNamesAreRefusedAndNothingIsStored)
{
    const DuplicateCase &c = GetParam();
    settings::Settings s;
    ViewerConfigRules rules(s);
    FieldPages pages = rules.pages();
    pages.names[size_t(c.field - 1)] = c.newName;
    // A bad width shows that a refused close also leaves the cells uncorrected.
    pages.widths[0] = "abc";
    const settings::Settings before = s;
    const ViewerConfigRules::CloseResult result = rules.close(pages);
    if (!c.reported) {
        EXPECT_TRUE(result.accepted);
        // Accepted names are stored cut to 20 characters.
        EXPECT_EQ(s.fields[size_t(c.field - 1)].displayName, std::string(c.newName).substr(0, 20));
        return;
    }
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(result.message,
              std::string("Two field names have the same name \"") + c.reported + "\".  Please change one.");
    EXPECT_EQ(result.duplicateRow, c.row);
    EXPECT_EQ(s, before);
    EXPECT_EQ(pages.widths[0], "abc");
}

// The reported row is the later one of the pair: renaming field 3 reports its own row 2, and
// renaming field 1 to Year reports Year's row 10. Comparison is exact, so a change of case or a
// trailing blank is allowed.
INSTANTIATE_TEST_SUITE_P(
    Names, DuplicateNameTest,
    testing::Values(DuplicateCase{3, "Star 1", "Star 1", 2},  // Star2 renamed to Star1's name
                    DuplicateCase{1, "Year", "Year", 10},     // the later row is the one shown
                    DuplicateCase{3, "star 1", nullptr, -1},  // case counts
                    DuplicateCase{3, "Star 1 ", nullptr, -1}, // so do blanks
                    DuplicateCase{26, "Description and more", nullptr, -1})); // 20 characters

// Names are compared after the 20-character cut, so two names that differ only past it clash. The
// message quotes the cut name and the later row, 39.
TEST(ViewerConfigRulesTest, NamesEqualInTheirFirstTwentyCharactersAreRefused)
{
    settings::Settings s;
    ViewerConfigRules rules(s);
    FieldPages pages = rules.pages();
    pages.names[38] = "Notes of the collector A";
    pages.names[39] = "Notes of the collector B";
    const auto result = rules.close(pages);
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(result.message,
              "Two field names have the same name \"Notes of the collect\".  Please change one.");
    EXPECT_EQ(result.duplicateRow, 39);
}

// A width must be a number from 1 to 255 once surrounding blanks are trimmed, and a leading + is
// accepted. Anything else, such as -5, 256, 12abc, blanks or an overflowing number, gives 10. A
// good cell keeps its text, so " 12 " still reads " 12 ".
TEST(ViewerConfigRulesTest, WidthsOutsideOneTo255OrNotNumbersBecomeTen)
{
    const std::pair<const char *, int> cases[] = {
        {"0", 10},   {"300", 10}, {"abc", 10},  {"", 10},     {"   ", 10}, {"12abc", 10},      {"-5", 10},
        {"256", 10}, {"1", 1},    {"255", 255}, {" 12 ", 12}, {"+7", 7},   {"99999999999", 10}};
    settings::Settings s;
    ViewerConfigRules rules(s);
    FieldPages pages = rules.pages();
    // Case i goes into field i's width cell, so the 13 cases fill the first 13 fields.
    for (size_t i = 0; i < std::size(cases); ++i)
        pages.widths[i] = cases[i].first;
    ASSERT_TRUE(rules.close(pages).accepted);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int expected = cases[i].second;
        EXPECT_EQ(s.fields[i].width, expected) << '"' << cases[i].first << '"';
        // A corrected cell reads "10"; a good one keeps its text.
        EXPECT_EQ(pages.widths[i], expected == 10 ? "10" : cases[i].first) << '"' << cases[i].first << '"';
    }
}

// Only the exact text Yes shows a field: "yes", "No" and an empty cell all hide it.
TEST(ViewerConfigRulesTest, ShownExactlyWhenTheCellHoldsYes)
{
    settings::Settings s;
    ViewerConfigRules rules(s);
    FieldPages pages = rules.pages();
    pages.shown[0] = "No";
    pages.shown[1] = "yes";
    pages.shown[2] = "";
    ASSERT_TRUE(rules.close(pages).accepted);
    EXPECT_FALSE(s.fields[0].shown);
    EXPECT_FALSE(s.fields[1].shown);
    EXPECT_FALSE(s.fields[2].shown);
    EXPECT_TRUE(s.fields[3].shown);
}

TEST(ViewerConfigRulesTest, OrderIsReadBackByName)
{
    settings::Settings s;
    ViewerConfigRules rules(s);
    FieldPages pages = rules.pages();
    // moveUp and moveDown return the row the moved entry ends on.
    ASSERT_EQ(ViewerConfigRules::moveDown(pages.orderRows, 0), 1); // Title after Star 1
    pages.names[4] = "Lead";                                       // renamed: found under no row
    ASSERT_EQ(ViewerConfigRules::moveUp(pages.orderRows, 4), 3);   // Star 4 moved up, under its old name
    ASSERT_TRUE(rules.close(pages).accepted);
    // Two fields can end with the same order. Star 3 is matched by name to row 4 and gets 5, while
    // the renamed field matches no row and keeps its 5.
    EXPECT_EQ(s.fields[0].order, 2);
    EXPECT_EQ(s.fields[1].order, 1);
    EXPECT_EQ(s.fields[4].displayName, "Lead");
    EXPECT_EQ(s.fields[4].order, 5); // stays put
    EXPECT_EQ(s.fields[3].order, 5); // Star 3 took row 4
}

TEST(ViewerConfigRulesTest, NamesAreStoredCutToTwentyCharacters)
{
    settings::Settings s;
    ViewerConfigRules rules(s);
    FieldPages pages = rules.pages();
    pages.names[0] = "A title that is far too long";
    ASSERT_TRUE(rules.close(pages).accepted);
    EXPECT_EQ(s.fields[0].displayName, "A title that is far ");
}

// Moving up from row 0, moving down from row 39, and row -1 all leave the rows unchanged and
// return the row given. A real move swaps the entry with its neighbour.
TEST(ViewerConfigRulesTest, MovingStopsAtTheEnds)
{
    FieldCells rows;
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = nameOf(int(i) + 1);
    const FieldCells before = rows;
    EXPECT_EQ(ViewerConfigRules::moveUp(rows, 0), 0);
    EXPECT_EQ(ViewerConfigRules::moveDown(rows, 39), 39);
    EXPECT_EQ(ViewerConfigRules::moveUp(rows, -1), -1); // nothing selected
    EXPECT_EQ(rows, before);
    EXPECT_EQ(ViewerConfigRules::moveUp(rows, 39), 38);
    EXPECT_EQ(rows[38], "User Defined 2");
    EXPECT_EQ(rows[39], "User Defined 1");
}

// The default rows list the current display names in field-table order and ignore the stored
// orders.
TEST(ViewerConfigRulesTest, DefaultOrderUsesTheStoredNamesInFieldTableOrder)
{
    settings::Settings s;
    s.fields[1].displayName = "Lead";
    s.fields[1].order = 30;
    s.fields[29].order = 2;
    const FieldCells rows = ViewerConfigRules(s).defaultOrderRows();
    EXPECT_EQ(rows[1], "Lead");
    EXPECT_EQ(rows[29], "Oscar Award");
}

// toggledShown gives No only for the exact text Yes and Yes for anything else. fontText puts the
// point size and "pt" before the family, and helpKeyword maps pages 0 to 5 to one keyword each.
TEST(ViewerConfigRulesTest, SmallTexts)
{
    EXPECT_EQ(ViewerConfigRules::toggledShown("Yes"), "No");
    EXPECT_EQ(ViewerConfigRules::toggledShown("No"), "Yes");
    EXPECT_EQ(ViewerConfigRules::toggledShown("yes"), "Yes");
    EXPECT_EQ(ViewerConfigRules::toggledShown(""), "Yes");
    EXPECT_EQ(ViewerConfigRules::fontText({0, "Arial", 12}), "12pt Arial");
    EXPECT_EQ(ViewerConfigRules::fontText({0, "Times New Roman", 9}), "9pt Times New Roman");
    const char *const keywords[] = {"Viewer Configuration Title", "Viewer Configuration Look",
                                    "Viewer Configuration Show",  "Viewer Configuration Widths",
                                    "Viewer Configuration Order", "Viewer Configuration Names"};
    for (int page = 0; page < 6; ++page)
        EXPECT_EQ(ViewerConfigRules::helpKeyword(page), keywords[page]);
}
