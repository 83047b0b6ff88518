/*
 * Tests the search rules: turning the cells of each level into saved criteria items, matching
 * records against those items, and refusing bad input. The helper fill lays one level's rows into
 * the cell and operator arrays by field number. The helper saved runs saveLevel once per level and
 * expects each call to save, so most tests start from criteria built through the same entry point.
 * The parameterised match cases check that matches, applied record by record, and the table filter
 * from BuildFilter select the same positions among the eight fixture videos. Further tests cover
 * item layout, the item limit, number parsing, input masks, picker sources and what Doit does to
 * the program state.
 */
#include "browse/SearchRules.h"

#include "VideoFixture.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace browse;

namespace {

// One row of a level as the user fills it: field, operator, cell text.
struct Row {
    // 1-based field number; fill uses field - 1 as the array index, so it must be at least 1 and
    // no larger than the number of cells.
    int field;
    int op;
    // Cell text as typed, including any operator prefix the mask puts in front, such as "= " or ">
    // ".
    const char *cell;
};
using Level = std::vector<Row>;

// Empties every cell and resets every operator before writing the rows, so nothing from an earlier
// level carries over. Fields not listed keep an empty cell and the default operator. If a field
// appears twice, the later row wins.
void fill(CriteriaCells &cells, RowOperators &operators, const Level &level)
{
    cells = {};
    operators = defaultOperators();
    for (const Row &row : level) {
        cells[size_t(row.field - 1)] = row.cell;
        operators[size_t(row.field - 1)] = row.op;
    }
}

// Each level goes through saveLevel in order. A level that does not save is reported with its row
// number, and the loop still goes on to the next level.
app::SearchCriteria saved(const std::vector<Level> &levels)
{
    app::SearchCriteria criteria;
    CriteriaCells cells;
    RowOperators operators;
    for (const Level &level : levels) {
        fill(cells, operators, level);
        // The default date format reads month first: "3/15/1995" saves, while "31/02/2001" is
        // refused in the SaveLevel cases.
        const SaveResult result = saveLevel(criteria, cells, operators, db::DateFormat{});
        EXPECT_EQ(result.kind, SaveResult::Saved) << "row " << result.row;
    }
    return criteria;
}

// One parameterised case. name becomes the test's name, levels holds the criteria as typed, and
// matches lists the expected zero-based positions in ascending order.
struct MatchCase {
    const char *name;
    std::vector<Level> levels;
    std::vector<int> matches; // positions in smallCollection
};

class SearchMatchTest : public testing::TestWithParam<MatchCase> {};

} // namespace

// Criteria typed per row and level, against the eight videos: the same records for the
// single-record rule and for the table's filter.
TEST_P(SearchMatchTest, CriteriaSelectTheExpectedVideos)
{
    const MatchCase &c = GetParam();
    // A fresh fixture for each case, so the table starts with no filter.
    VideoFixture f;
    const app::SearchCriteria criteria = saved(c.levels);

    // Walks physical record numbers 1..physicalRecordCount and stores each hit as r - 1, so record
    // 1 compares as position 0 in c.matches.
    std::vector<int> byRecord;
    for (uint32_t r = 1; r <= f.state.table.physicalRecordCount(); ++r)
        if (matches(criteria, f.state.table.record(r)))
            byRecord.push_back(int(r) - 1);
    EXPECT_EQ(byRecord, c.matches);

    // The same criteria, now as a filter built against the table's columns. shown() and
    // recordCount() must agree with the per-record result, which ties the two ways of evaluating
    // together.
    f.state.table.setFilter(BuildFilter(criteria, f.state.table.columns()));
    EXPECT_EQ(f.shown(), c.matches);
    EXPECT_EQ(f.state.table.recordCount(), long(c.matches.size()));
}

// Worked cases. "AnyLevelMatches" is the union of two levels: drama alone, plus Year = 1990, gives
// {0, 1, 2, 4, 5}. A single level with drama and Year > 1980 narrows this to {0, 5}. "spy  chase"
// with a double blank selects the same {0, 2} as "spy chase". The lambda names each instance after
// its case, for example Criteria/SearchMatchTest.CriteriaSelectTheExpectedVideos/DateAfter.
INSTANTIATE_TEST_SUITE_P(
    Criteria, SearchMatchTest,
    testing::Values(MatchCase{"TitleContainsIgnoringCase", {{{1, 1, "night"}}}, {0, 5}},
                    MatchCase{"BetweenExcludesBothBounds", {{{11, 4, "> 1980 AND < 1990"}}}, {5, 7}},
                    MatchCase{"AnyStarRowSearchesAllSixStars", {{{5, 1, "hanks"}}}, {0}},
                    MatchCase{"KeyWordsAnyWord", {{{26, 1, "spy chase"}}}, {0, 2}},
                    MatchCase{"KeyWordsDoubleBlankStillMatches", {{{26, 1, "spy  chase"}}}, {0, 2}},
                    MatchCase{"RowsOfALevelAllHold", {{{14, 1, "drama"}, {11, 2, "> 1980"}}}, {0, 5}},
                    MatchCase{"AnyLevelMatches", {{{14, 1, "drama"}}, {{11, 1, "= 1990"}}}, {0, 1, 2, 4, 5}},
                    MatchCase{"BlankYearReadsAsZero", {{{11, 3, "< 1950"}}}, {6}},
                    MatchCase{"DateAfter", {{{35, 2, "> 1/1/2000"}}}, {7}},
                    MatchCase{"DateBetween", {{{35, 4, "> 1/1/1990 AND < 12/31/1999"}}}, {0}},
                    MatchCase{
                        "NumberEqualsWholeAndDecimal", {{{28, 1, "= 12"}}, {{28, 1, "= 12.50"}}}, {0, 4}},
                    MatchCase{"NoLevelHolds", {{{1, 1, "zzz"}}, {{11, 1, "= 1234"}}}, {}}),
    [](const testing::TestParamInfo<MatchCase> &info) { return std::string(info.param.name); });

// With no items, matches returns false, so an empty list selects nothing rather than everything.
TEST(SearchRules, AnEmptyListRejectsEveryRecord)
{
    VideoFixture f;
    EXPECT_FALSE(matches(app::SearchCriteria{}, f.state.table.record(1)));
}

// Two levels of four and two rows give seven items, because the between row on field 11 becomes a
// greater item for 1980 and a less item for 1990. Text is trimmed and upper-cased: " night " is
// saved as "NIGHT". Field 3 with op 1 is saved as OpAnyStar, and field 26 as OpAnyWord.
TEST(SearchRules, SavedItemsCarryCodesValuesAndLevelEnds)
{
    const app::SearchCriteria criteria =
        saved({{{1, 1, " night "}, {3, 1, "Lee"}, {11, 4, "> 1980 AND < 1990"}, {26, 1, "spy"}},
               {{35, 1, "= 3/15/1995"}, {14, 1, "drama"}}});
    ASSERT_EQ(criteria.count(), 7);
    const auto &i = criteria.items;
    EXPECT_EQ(i[0], (app::SearchItem{"NIGHT", 0, 0, 1, app::OpContains, false, false}));
    EXPECT_EQ(i[1].op, app::OpAnyStar);
    EXPECT_EQ(i[1].text, "LEE");
    EXPECT_EQ(i[2], (app::SearchItem{"1980", 1980, 0, 11, app::OpGreater, false, false}));
    EXPECT_EQ(i[3], (app::SearchItem{"1990", 1990, 0, 11, app::OpLess, false, false}));
    EXPECT_EQ(i[4].op, app::OpAnyWord);
    // Field 26 is the highest field number in level 1, so its item closes that level.
    EXPECT_TRUE(i[4].endOfLevel);
    // Inside a level the items follow the field order, whatever order the rows were filled.
    EXPECT_EQ(i[5].fieldNo, 14);
    // Field 35 was filled before field 14, yet its item comes last.
    EXPECT_EQ(i[6].fieldNo, 35);
    EXPECT_TRUE(i[6].isDate);
    EXPECT_EQ(i[6].date, (db::Date{1995, 3, 15}.dayNumber()));
    // A date item keeps its day number both as a number and as decimal text.
    EXPECT_EQ(i[6].text, std::to_string((db::Date{1995, 3, 15}.dayNumber())));
    EXPECT_TRUE(i[6].endOfLevel);
    EXPECT_EQ(criteria.levels(), 2);
}

namespace {

// kind is the expected outcome. row is the field number saveLevel reports for an invalid cell, and
// 0 in every other case.
struct SaveCase {
    const char *name;
    Level level;
    SaveResult::Kind kind;
    int row;
};

class SaveLevelTest : public testing::TestWithParam<SaveCase> {};

} // namespace

// Bad input in the level on the screen: the message's outcome, and the levels saved before
// stay as they were.
TEST_P(SaveLevelTest, ReadsOrRefusesTheLevel)
{
    const SaveCase &c = GetParam();
    // One level is saved first, so a refused level can be shown to leave the earlier level
    // untouched. before is compared whole against criteria afterwards.
    app::SearchCriteria criteria = saved({{{14, 1, "drama"}}});
    const app::SearchCriteria before = criteria;
    CriteriaCells cells;
    RowOperators operators;
    fill(cells, operators, c.level);
    const SaveResult result = saveLevel(criteria, cells, operators, db::DateFormat{});
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(result.row, c.row);
    // A refusal must leave criteria equal to before. A save must add at least one item.
    if (c.kind != SaveResult::Saved)
        EXPECT_EQ(criteria, before);
    else
        EXPECT_GT(criteria.count(), before.count());
}

// A cell that holds only its operator or an untouched mask, such as "= " or "> //", counts as
// empty and gives NoCriteria rather than Invalid. Numbers take a decimal point or an exponent, but
// not a thousands separator. In "LaterRowInvalidDropsTheWholeLevel", row 1 is valid, but "= 19 90"
// on field 11 refuses the whole level and reports row 11. Field 20 takes 6 characters: "123456"
// saves and "1234567" is Invalid.
INSTANTIATE_TEST_SUITE_P(
    Cells, SaveLevelTest,
    testing::Values(
        SaveCase{"Empty", {}, SaveResult::NoCriteria, 0},
        SaveCase{"OnlyOperatorLeft", {{11, 1, "= "}, {35, 2, "> //"}}, SaveResult::NoCriteria, 0},
        SaveCase{"UntouchedDateMask", {{35, 1, "= /  /"}}, SaveResult::NoCriteria, 0},
        SaveCase{"UntouchedBetweenDateMask", {{32, 4, "> // AND < //"}}, SaveResult::NoCriteria, 0},
        SaveCase{"ThousandsSeparator", {{34, 1, "= 1,200"}}, SaveResult::Invalid, 34},
        SaveCase{"DecimalPoint", {{34, 1, "= 1200.50"}}, SaveResult::Saved, 0},
        SaveCase{"Exponent", {{34, 1, "= 1.2e3"}}, SaveResult::Saved, 0},
        SaveCase{"NotANumber", {{12, 2, "> ninety"}}, SaveResult::Invalid, 12},
        SaveCase{"DateThatDoesNotExist", {{35, 1, "= 2/31/2001"}}, SaveResult::Invalid, 35},
        SaveCase{"DayFirstDateInMonthFirstFormat", {{35, 1, "= 31/02/2001"}}, SaveResult::Invalid, 35},
        SaveCase{"BetweenNumberOneSide", {{11, 4, "> 1980 AND < "}}, SaveResult::Invalid, 11},
        SaveCase{"BetweenNumberOtherSide", {{11, 4, ">  AND < 1990"}}, SaveResult::Invalid, 11},
        SaveCase{"BetweenDateOneSide", {{35, 4, "> 1/1/2000 AND < //"}}, SaveResult::Invalid, 35},
        SaveCase{"BetweenWithoutAnd", {{11, 4, "1980"}}, SaveResult::Invalid, 11},
        SaveCase{"LaterRowInvalidDropsTheWholeLevel",
                 {{1, 1, "night"}, {11, 1, "= 19 90"}},
                 SaveResult::Invalid,
                 11},
        SaveCase{"TextLongerThanTheField",
                 {{20, 1, "1234567"}}, // Rec Speed holds 6 characters
                 SaveResult::Invalid,
                 20},
        SaveCase{"TextAsLongAsTheField", {{20, 1, "123456"}}, SaveResult::Saved, 0}),
    [](const testing::TestParamInfo<SaveCase> &info) { return std::string(info.param.name); });

// The limit is 75 items over all levels. Level 1 has 40 rows, giving 40 items. Level 2 has 34 rows
// with Year as between, giving 35 items and 75 in all. One more item gives LimitReached, and the
// whole list is emptied, not just the new level.
TEST(SearchRules, SeventySixItemsEmptyTheWholeList)
{
    // 40 rows in level 1; then 35 more items fit, and the 76th (a between row counting twice) does not.
    CriteriaCells cells;
    RowOperators operators = defaultOperators();
    // rowKind picks the text, a fixed date or the numeric cell for each field. Rows beyond rows
    // stay empty. operators is not reset here, so index 10 stays between once it is set.
    auto fillAll = [&](int rows, const char *text, const char *number) {
        cells = {};
        for (int field = 1; field <= rows; ++field)
            cells[size_t(field - 1)] = rowKind(field) == RowKind::Text   ? text
                                       : rowKind(field) == RowKind::Date ? "= 1/1/2000"
                                                                         : number;
    };
    app::SearchCriteria criteria;
    fillAll(40, "a", "= 1");
    ASSERT_EQ(saveLevel(criteria, cells, operators, {}).kind, SaveResult::Saved);
    ASSERT_EQ(criteria.count(), 40);

    fillAll(34, "b", "= 2");
    // Index 10 is field 11, Year.
    cells[10] = "> 1 AND < 3";
    operators[10] = app::OpBetween; // Year counts twice: 35 items, 75 in all
    ASSERT_EQ(saveLevel(criteria, cells, operators, {}).kind, SaveResult::Saved);
    ASSERT_EQ(criteria.count(), 75);

    fillAll(1, "c", "= 3");
    EXPECT_EQ(saveLevel(criteria, cells, operators, {}).kind, SaveResult::LimitReached);
    EXPECT_EQ(criteria.count(), 0);

    // Reached inside one level too: 40 rows, then 36 rows of which one is a between row.
    criteria.clear();
    fillAll(40, "a", "= 1");
    // Default operators, so Year counts once here and level 1 holds 40 items.
    saveLevel(criteria, cells, defaultOperators(), {});
    fillAll(35, "b", "= 2");
    cells[10] = "> 1 AND < 3";
    // operators still holds between at index 10. The 35 rows give 36 items, which with the first
    // 40 passes 75 inside a single level.
    EXPECT_EQ(saveLevel(criteria, cells, operators, {}).kind, SaveResult::LimitReached);
    EXPECT_TRUE(criteria.empty());
}

// Accepted forms: an optional sign, surrounding blanks, a leading or trailing point, and an
// exponent in either case. Rejected forms, which return nullopt: separators, inner blanks, hex,
// inf, an exponent without digits, more than one point, and empty or sign-only text.
TEST(SearchRules, FixedNumberNotation)
{
    const std::pair<const char *, std::optional<double>> cases[] = {
        {"12", 12},    {" -3.5 ", -3.5}, {"+7", 7},  {".5", 0.5},    {"1e3", 1000},
        {"1,200", {}}, {"12.", 12},      {"", {}},   {"-", {}},      {"1.2.3", {}},
        {"0x10", {}},  {"inf", {}},      {"1e", {}}, {"12 000", {}}, {"1.5E-1", 0.15},
    };
    // Streaming text names the failing case in the message.
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(parseFixedNumber(text), expected) << text;
}

// A plain text row has no mask. toQtInputMask turns c into Qt's optional x and drops the ";1"
// suffix. It escapes D, which is a Qt mask character, and turns the date's 99/99/0000 into
// 00?00?9999 with the given separator. In Qt masks, 0 is an optional digit and 9 a required one,
// so the year must be typed in full.
TEST(SearchRules, MasksOfTheCriteriaCells)
{
    EXPECT_EQ(criteriaMask(1, 1), "");
    EXPECT_EQ(criteriaMask(11, 1), "= ccccccccc;1");
    EXPECT_EQ(criteriaMask(11, 4), "\\> ccccccccc \\A\\ND \\< cccccccc");
    EXPECT_EQ(criteriaMask(35, 3), "\\< 99/99/0000;1");
    EXPECT_EQ(toQtInputMask("= ccccccccc;1", '/'), "= xxxxxxxxx");
    EXPECT_EQ(toQtInputMask("\\> ccc \\A\\ND \\< cc", '/'), "\\> xxx \\A\\N\\D \\< xx");
    EXPECT_EQ(toQtInputMask("= 99/99/0000;1", '-'), "= 00-00-9999");
    EXPECT_EQ(toQtInputMask("= 99/99/0000;1", '.'), "= 00.00.9999");

    // Changing the operator rewrites the cell. "= 1990" becomes "> 1990". A between cell switched
    // to equal keeps its first bound. An empty date mask switched to between gives "". A text row
    // keeps its text.
    EXPECT_EQ(cellForOperator("= 1990", 11, app::OpGreater), "> 1990");
    EXPECT_EQ(cellForOperator("> 1980 AND < 1990", 11, app::OpEqual), "= 1980");
    EXPECT_EQ(cellForOperator("= //", 35, app::OpBetween), "");
    EXPECT_EQ(cellForOperator("drama", 14, app::OpBetween), "drama");
    EXPECT_EQ(levelHeading(3), " SEARCH CRITERIA    (Level 3)");
}

// Numeric and date rows (11, 32) offer operators. Rows 1 and 26 offer nothing. Rows 25, 29 and 30
// read list files, and rows 14 and 5 use editor pick lists.
TEST(SearchRules, OptionPickerSources)
{
    EXPECT_EQ(pickerSource(11).kind, PickerSource::Operators);
    EXPECT_EQ(pickerSource(32).kind, PickerSource::Operators);
    EXPECT_EQ(pickerSource(1).kind, PickerSource::Nothing);
    EXPECT_EQ(pickerSource(26).kind, PickerSource::Nothing);
    EXPECT_EQ(pickerSource(25).fileName, "MISC.LST");
    EXPECT_EQ(pickerSource(29).fileName, "OSCAR.LST");
    EXPECT_EQ(pickerSource(30).fileName, "OSCAR.LST");
    const PickerSource category = pickerSource(14);
    EXPECT_EQ(category.kind, PickerSource::EditorList);
    EXPECT_EQ(category.list, db::PickListId::Category);
    EXPECT_EQ(pickerSource(5).list, db::PickListId::Star);
    EXPECT_TRUE(hasOptionButton(14));
    EXPECT_TRUE(hasOptionButton(28));
    EXPECT_FALSE(hasOptionButton(38)); // Writers: no pick list
}

TEST(SearchRules, PickListFileForThePicker)
{
    TempDir dir;
    // Binary mode keeps the "\r\n", so LoadList2 must handle both line endings. It trims entries,
    // drops blank and whitespace-only lines, and returns an empty list for a missing file.
    std::ofstream(dir.file("MISC.LST"), std::ios::binary) << "  Widescreen \r\n\r\n   \nColorized\n";
    EXPECT_EQ(LoadList2(dir.file("MISC.LST")), (std::vector<std::string>{"Widescreen", "Colorized"}));
    EXPECT_TRUE(LoadList2(dir.file("NONE.LST")).empty());
}

// ---- Doit -----------------------------------------------------------------------------------

TEST(SearchRules, DoitFiltersTheTableAndTurnsTheSearchOn)
{
    VideoFixture f;
    f.state.searchCriteria = saved({{{14, 1, "comedy"}}});
    EXPECT_TRUE(Doit(f.state, f.hooks()));
    EXPECT_TRUE(f.state.searchOn);
    EXPECT_EQ(f.shown(), (std::vector<int>{1, 3}));
    EXPECT_EQ(f.state.table.recordCount(), 2);
    // Position 1 is record 2, the first comedy, so the current record is moved onto a match.
    EXPECT_EQ(f.state.table.recNo(), 2u); // the current record is one that matches

    // A second search replaces the first, from the whole table again.
    f.state.searchCriteria = saved({{{11, 1, "= 1970"}}});
    EXPECT_TRUE(Doit(f.state, f.hooks()));
    EXPECT_EQ(f.shown(), (std::vector<int>{2, 3}));
    EXPECT_EQ(f.viewerRebuilds, 1);
}

// No match: Doit returns false, the search is off, the end-search hook runs once, and all eight
// records stay visible.
TEST(SearchRules, DoitWithoutMatchesEndsTheSearch)
{
    VideoFixture f;
    f.state.searchCriteria = saved({{{1, 1, "no such title"}}});
    EXPECT_FALSE(Doit(f.state, f.hooks()));
    EXPECT_FALSE(f.state.searchOn);
    EXPECT_EQ(f.endSearches, 1);
    EXPECT_EQ(f.state.table.recordCount(), 8);
}

// After Doit, clearing state.searchCriteria and refreshing leaves the grid unchanged, so the
// filter does not read that list again after it is built.
TEST(SearchRules, FilterKeepsTheCriteriaItWasBuiltFrom)
{
    VideoFixture f;
    f.state.searchCriteria = saved({{{14, 1, "comedy"}}});
    ASSERT_TRUE(Doit(f.state, f.hooks()));
    // Opening the search window empties the list; the grid goes on showing the search.
    f.state.searchCriteria.clear();
    f.state.table.refresh();
    EXPECT_EQ(f.shown(), (std::vector<int>{1, 3}));
}
