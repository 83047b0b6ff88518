/*
 * Table-driven test of browse::cellValueProblem. It returns an empty string when typed text can be
 * stored in a field, and otherwise a message that quotes the text and names the field by the
 * caption passed in. The dayFirst format uses "." in dates with day/month/year order and a decimal
 * comma, so the same text can pass under one format and fail under the other.
 */
#include "browse/CellValueRules.h"

#include <gtest/gtest.h>

namespace {

// Field numbers passed straight to cellValueProblem; no case names the Title field in an expected
// message.
constexpr int Title = 1, Year = 11, ListPrice = 28, CheckDate = 32;

TEST(CellValueRulesTest, NumbersAndDatesAreCheckedAndTheFieldNamedAsTheUserKnowsIt)
{
    db::TextFormat dayFirst;
    dayFirst.date = {'.', "dd/mm/yyyy"};
    dayFirst.decimalSeparator = ',';
    const db::TextFormat usual;
    // Limits shown by the cases: a blank date is accepted, 2/30 is not a real day, spaces around a
    // number are allowed, 19600 is too wide for Year, and List Price takes 999999999.99 but not
    // 1000000000.
    const struct {
        int field;
        const char *text;
        const db::TextFormat &format;
        const char *problem; // empty: stored as typed
    } cases[] = {
        {Title, "Ł anything goes", usual, ""},
        {CheckDate, "3/14/1996", usual, ""},
        {CheckDate, "", usual, ""},
        {CheckDate, "2/30/1996", usual, "\"2/30/1996\" is not a valid date for the field \"Loaned On\"."},
        {CheckDate, "14.03.1996", dayFirst, ""},
        {CheckDate, "3/14/1996", dayFirst, "\"3/14/1996\" is not a valid date for the field \"Loaned On\"."},
        {Year, " 1960 ", usual, ""},
        {Year, "abc", usual, "\"abc\" is not a valid number for the field \"Year\"."},
        {Year, "19600", usual, "\"19600\" is too large for the field \"Year\"."},
        {ListPrice, "12.5", usual, ""},
        {ListPrice, "12,5", dayFirst, ""},
        {ListPrice, "12,5", usual, "\"12,5\" is not a valid number for the field \"List Price\"."},
        {ListPrice, "999999999.99", usual, ""},
        {ListPrice, "1000000000", usual, "\"1000000000\" is too large for the field \"List Price\"."},
    };
    for (const auto &c : cases) {
        const char *name = c.field == CheckDate ? "Loaned On" : c.field == Year ? "Year" : "List Price";
        EXPECT_EQ(browse::cellValueProblem(c.field, c.text, name, c.format), c.problem)
            << c.field << " " << c.text;
    }
}

} // namespace
