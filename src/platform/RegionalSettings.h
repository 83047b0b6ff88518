#pragma once

#include <string>
#include <string_view>

namespace platform {

// The user's regional number settings, with the meanings and defaults the Windows "intl"
// profile section has.
struct RegionalSettings {
    std::string currencySymbol = "$";      // sCurrency, at most 3 characters
    std::string country = "United States"; // sCountry, at most 40 characters
    char decimalSeparator = '.';           // sDecimal
    char thousandSeparator = ',';          // sThousand
    int currencyPosition = 0;              // iCurrency: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    int countryCode = 1;                   // iCountry
    int digits = 2;                        // iDigits
    int currencyDigits = 2;                // iCurrDigits
    int negativeCurrency = 0;              // iNegCurr: 0 "($1)" ... 15 "(1 $)"
    bool operator==(const RegionalSettings &) const = default;
};

// Where the program gets them from: the user's locale.
class Regional {
public:
    virtual ~Regional() = default;
    virtual RegionalSettings regionalSettings() = 0;
};

// A separator is one character; an empty one reads as a blank.
char separatorFrom(std::string_view value);
// The iCurrency and iNegCurr codes of a locale's way of writing one unit of currency, with
// the amount written "1" and the symbol "$" ("-1 $", "($1)"); -1 for a form that has none.
int currencyPositionCode(std::string_view sample);
int negativeCurrencyCode(std::string_view sample);

} // namespace platform
