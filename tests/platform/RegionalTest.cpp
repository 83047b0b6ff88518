/*
 * Checks how currency samples and locales become RegionalSettings. A sample string gives a
 * position code or a negative-currency code, and QtRegional::fromLocale fills the symbol, country,
 * separators, position and digits.
 */
#include "platform/RegionalSettings.h"
#include "platform/qt/QtRegional.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(RegionalTest, CurrencyFormsGiveTheWindowsCodes)
{
    // Each sample gives one code. Positive samples give -1 as their negative code, and negative
    // ones give -1 as their position; a doubled symbol, as in "1 $$", matches neither.
    const std::tuple<const char *, int, int> cases[] = {
        {"$1", 0, -1},   {"1 $", 3, -1},    {"-$1", -1, 1},   {"-1 $", -1, 8},
        {"($1)", -1, 0}, {"(1 $)", -1, 15}, {"1 $$", -1, -1},
    };
    for (const auto &[sample, position, negative] : cases) {
        EXPECT_EQ(currencyPositionCode(sample), position) << sample;
        EXPECT_EQ(negativeCurrencyCode(sample), negative) << sample;
    }
    // An empty string gives a space; otherwise the first character is taken.
    EXPECT_EQ(separatorFrom(""), ' ');
    EXPECT_EQ(separatorFrom(".,"), '.');
}

TEST(RegionalTest, LocalesGiveTheirNumberSettings)
{
    EXPECT_EQ(QtRegional::fromLocale(QLocale::c()), RegionalSettings{});

    const RegionalSettings us = QtRegional::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.currencySymbol, "$");
    EXPECT_EQ(us.decimalSeparator, '.');
    EXPECT_EQ(us.thousandSeparator, ',');
    EXPECT_EQ(us.currencyPosition, 0);
    EXPECT_EQ(us.currencyDigits, 2);

    const RegionalSettings de = QtRegional::fromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.currencySymbol, "\x80"); // the euro sign of the code page
    EXPECT_EQ(de.country, "Germany");
    EXPECT_EQ(de.decimalSeparator, ',');
    EXPECT_EQ(de.thousandSeparator, '.');
    EXPECT_EQ(de.currencyPosition, 3);
    EXPECT_EQ(de.negativeCurrency, 8);

    EXPECT_EQ(QtRegional::fromLocale(QLocale(QLocale::Japanese, QLocale::Japan)).currencyDigits, 0);
}
