#pragma once

#include "platform/RegionalSettings.h"

#include <string>

namespace reports {

// How a report writes numbers and money: in the U.S. way (format 1) or with the user's
// regional settings (format 2), one choice for money and one for other numbers. No currency
// symbol is ever written.
struct NumberFormats {
    int currencyFormat = 1; // 1 U.S. Dollars, 2 Windows Setting
    int numericFormat = 1;  // 1 U.S. Format, 2 Windows Setting
    platform::RegionalSettings regional;

    // Two decimals (the regional currency digits under format 2), digits grouped.
    std::string currency(double value) const;
    // No decimals, digits grouped.
    std::string number(double value) const;
    // No decimals, no grouping: what a year looks like.
    std::string plain(double value) const;
};

// The formatting rule itself: `decimals` places written with a point, which `decimalSeparator`
// then replaces; with `grouping`, `thousandSeparator` before every group of three digits of
// the integer part; padded on the left with blanks to `minimumWidth`.
std::string formatNumber(double value, int decimals, char decimalSeparator, bool grouping,
                         char thousandSeparator, int minimumWidth = 1);

} // namespace reports
