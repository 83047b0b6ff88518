/*
 * Tests RecordValidation's pure checks on editor text: which price, whole-number and date texts
 * are accepted, how dates and prices are rewritten for storage, how a date is shown in a date
 * edit, and which error check reports first, along with the notebook page and control it points
 * to. A month-first format with slashes and a day-first format with dots cover the
 * format-dependent cases.
 */
#include "edit/RecordValidation.h"

#include <gtest/gtest.h>

using edit::RecordValidation;

namespace {

const db::DateFormat MonthFirst{'/', "m/d/y"};
const db::DateFormat DayFirstDots{'.', "d/m/yyyy"};

TEST(RecordValidation, Prices)
{
    // A price may have a sign, a decimal point, an exponent and surrounding spaces, but needs a
    // digit before any exponent and rejects a trailing point: ".5" passes and "12." fails. Commas
    // and empty text are rejected.
    const std::pair<const char *, bool> cases[] = {
        {"12.5", true}, {"12.", false},     {"12,5", false}, {"", false},   {"   ", false}, {".5", true},
        {"-3", true},   {"+1.25e+3", true}, {"2E-2", true},  {"1e", false}, {"e5", false},  {" 12 ", true},
        {".", false},   {"1.2.3", false},   {"+", false},    {"0", true},   {"$5", false},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(RecordValidation::isPrice(text), valid) << '"' << text << '"';
}

TEST(RecordValidation, WholeNumbers)
{
    // Unlike a price, empty or all-space text counts as a valid whole number, while a bare sign or
    // a space between digits does not.
    const std::pair<const char *, bool> cases[] = {
        {"", true},    {"  ", true},   {"90", true}, {"-5", true},   {"+5", true},
        {"9a", false}, {"1.5", false}, {"+", false}, {"1 2", false}, {" 120 ", true}};
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(RecordValidation::isWholeNumberOrEmpty(text), valid) << '"' << text << '"';
}

TEST(RecordValidation, Dates)
{
    struct Case {
        const char *text;
        const db::DateFormat *format;
        bool valid;
    };
    // An unfilled mask is valid with any separator, while a filled date must be a real day in the
    // format's order: "02/30/1999" fails, and so does "25/12/1999" when read month first. Parts
    // padded with spaces, such as "1 /5 /99  ", are accepted.
    const Case cases[] = {
        {"  /  /    ", &MonthFirst, true},    {"  -  -    ", &MonthFirst, true},
        {"  .  .    ", &DayFirstDots, true},  {"", &MonthFirst, true},
        {"12/25/1999", &MonthFirst, true},    {"25/12/1999", &MonthFirst, false},
        {"02/30/1999", &MonthFirst, false},   {"25.12.1999", &DayFirstDots, true},
        {"12/25/1999", &DayFirstDots, false}, {"1 /5 /99  ", &MonthFirst, true},
        {"ab/cd/efgh", &MonthFirst, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RecordValidation::isDate(c.text, *c.format), c.valid) << '"' << c.text << '"';
    // An unfilled mask is stored as empty text, and a real date loses its surrounding spaces.
    EXPECT_EQ(RecordValidation::dateForStorage("  /  /    "), "");
    EXPECT_EQ(RecordValidation::dateForStorage(" 12/25/1999 "), "12/25/1999");
}

TEST(RecordValidation, FirstFailingCheckWithItsPageAndControl)
{
    const edit::UpdateTexts good{"  /  /    ", "  /  /    ", "0", "0", "", ""};
    EXPECT_FALSE(RecordValidation::check(good, MonthFirst).has_value());

    // Going by the messages, the six texts are check out date, purchase date, list price, purchase
    // price, play time and year, and they are checked in that order. An empty list price fails,
    // while an empty play time or year passes.
    struct Case {
        edit::UpdateTexts texts;
        const char *message;
        int page;
        const char *control;
    };
    // Every later field is bad too, so each case also shows the order of the checks.
    const Case cases[] = {
        {{"13/45/1999", "x", "x", "x", "x", "x"},
         "Invalid check out date specified.  Please correct.",
         2,
         "CheckDate"},
        {{"", "99/99/9999", "x", "x", "x", "x"},
         "Invalid purchase date specified.  Please correct.",
         3,
         "PurchDate"},
        {{"", "", "", "x", "x", "x"}, "Invalid list price specified.  Please correct.", 3, "ListPrice"},
        {{"", "", "1", "12.", "x", "x"},
         "Invalid purchase price specified.  Please correct.",
         3,
         "PurchPrice"},
        {{"", "", "1", "1", "1.5", "x"}, "Invalid play time specified.  Please correct.", 2, "PlayTime"},
        {{"", "", "1", "1", "", "19x9"}, "Invalid year specified.  Please correct.", 0, "YearReleased"},
    };
    for (const Case &c : cases) {
        const auto failure = RecordValidation::check(c.texts, MonthFirst);
        ASSERT_TRUE(failure.has_value()) << c.message;
        EXPECT_EQ(failure->message, c.message);
        EXPECT_EQ(failure->page, c.page);
        EXPECT_EQ(failure->control, c.control);
    }
}

TEST(RecordValidation, DateEditsShowFourDigitYearsInTheFormatsOrder)
{
    // The expected "01/05/1920" shows the fields run year, month, day; a four-digit year is shown
    // even though the pattern's year is "y".
    const db::Date date{1920, 1, 5};
    EXPECT_EQ(RecordValidation::maskText(date, MonthFirst), "01/05/1920");
    EXPECT_EQ(RecordValidation::maskText(date, DayFirstDots), "05.01.1920");
    // A default date gives empty text rather than a zero date.
    EXPECT_EQ(RecordValidation::maskText(db::Date{}, MonthFirst), "");
    // What the date edit shows reads back as the same date, century included.
    EXPECT_EQ(MonthFirst.parse(RecordValidation::maskText(date, MonthFirst)), date);
}

TEST(RecordValidation, PricesWithAnExponentAreWrittenInPlainDigits)
{
    // Only texts with an exponent are rewritten, into plain digits with their spaces gone
    // ("1.25e3" becomes "1250"); " 12.5" is returned exactly as typed, leading space included.
    EXPECT_EQ(RecordValidation::priceForStorage("1.25e3"), "1250");
    EXPECT_EQ(RecordValidation::priceForStorage(" 5E-1 "), "0.5");
    EXPECT_EQ(RecordValidation::priceForStorage(" 12.5"), " 12.5");
}

} // namespace
