/*
 * Tests the twelve numbered date formats of the date menu. For each number it checks the menu
 * item's object name and caption, that the format writes 5 March 2024 as shown, and that it parses
 * that same text back to the same date. Numbers outside 1 to 12 must yield a null item and an
 * empty format. Separately, only the report format numbers 1 and 2 are accepted.
 */
#include "settings/DateFormats.h"

#include <gtest/gtest.h>
#include <set>

using namespace settings;

TEST(DateFormatsTest, EachNumberShowsAndReadsItsDates)
{
    struct Case {
        int number;
        const char *menuName;
        const char *caption;
        // Day and month are written without leading zeros even where the caption shows two
        // letters.
        const char *shown; // 5 March 2024
    };
    const Case cases[] = {
        {1, "MenuDateMDYSlash", "mm/dd/yy", "3/5/24"},
        {2, "MenuDateMDYDash", "mm-dd-yy", "3-5-24"},
        {3, "MenuDateMDYDot", "mm.dd.yy", "3.5.24"},
        {4, "MenuDateDMYSlash", "dd/mm/yy", "5/3/24"},
        {5, "MenuDateDMYDash", "dd-mm-yy", "5-3-24"},
        {6, "MenuDateDMYDot", "dd.mm.yy", "5.3.24"},
        {7, "MenuDateMDYSlashYr", "mm/dd/yyyy", "3/5/2024"},
        {8, "MenuDateMDYDashYr", "mm-dd-yyyy", "3-5-2024"},
        {9, "MenuDateMDYDotYr", "mm.dd.yyyy", "3.5.2024"},
        {10, "MenuDateDMYSlashYr", "dd/mm/yyyy", "5/3/2024"},
        {11, "MenuDateDMYDashYr", "dd-mm-yyyy", "5-3-2024"},
        {12, "MenuDateDMYDotYr", "dd.mm.yyyy", "5.3.2024"},
    };
    const db::Date march5{2024, 3, 5};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        // dateFormatItem returns a pointer, and ASSERT stops the case before a null one is
        // dereferenced.
        const DateFormatItem *item = dateFormatItem(c.number);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->menuName, c.menuName);
        EXPECT_EQ(item->caption, c.caption);
        const auto format = dateFormatOf(c.number);
        // dateFormatOf returns a value that tests false when no format exists, so it is checked
        // before its use.
        ASSERT_TRUE(format);
        EXPECT_EQ(format->format(march5), c.shown);
        // Parsing the shown text must give the original date back, making each case a round trip.
        EXPECT_EQ(format->parse(c.shown), march5);
    }
}

TEST(DateFormatsTest, NumbersOutsideTheMenuHaveNoFormat)
{
    // Covers zero, a negative number, the first number past the menu and a far larger one.
    for (int number : {0, -1, 13, 100}) {
        EXPECT_EQ(dateFormatItem(number), nullptr);
        EXPECT_FALSE(dateFormatOf(number));
    }
}

TEST(DateFormatsTest, ReportFormats)
{
    // Of the numbers checked, only 1 and 2 are report formats.
    EXPECT_TRUE(isReportFormat(1));
    EXPECT_TRUE(isReportFormat(2));
    EXPECT_FALSE(isReportFormat(0));
    EXPECT_FALSE(isReportFormat(3));
}
