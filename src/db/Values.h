#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace db {

// A calendar date; the null date (all zero) is the empty date, "date 0".
struct Date {
    int year = 0;
    int month = 0;
    int day = 0;

    bool isNull() const { return year == 0 && month == 0 && day == 0; }
    static bool isValid(int year, int month, int day);
    // Days since 30 December 1899 (the day-number form other parts of the program compare
    // and print); 0 for the null date.
    int dayNumber() const;
    static Date fromDayNumber(int days);
    static Date today();

    // "YYYYMMDD" as a dBase date column holds it; eight blanks for the null date.
    std::string toStorage() const;
    // Accepts "YYYYMMDD"; blanks, zeros or anything unreadable give the null date.
    static Date fromStorage(std::string_view bytes);

    friend bool operator==(const Date &, const Date &) = default;
};

// The program-wide date format: a separator and a short pattern in which "/" stands for the
// separator, "m"/"d" are month and day without a leading zero ("mm"/"dd" with one), "y" or
// "yy" a two-digit year and "yyyy" a four-digit year.
struct DateFormat {
    char separator = '/';
    std::string pattern = "m/d/y";

    std::string format(const Date &date) const; // empty text for the null date
    // Day, month and year in the pattern's order, split at the separator; two-digit years
    // fall in the hundred years around today. Nothing when it is not a valid calendar date.
    std::optional<Date> parse(std::string_view text) const;

    friend bool operator==(const DateFormat &, const DateFormat &) = default;
};

// How field values read and write as text: the date format in force and the decimal separator.
struct TextFormat {
    DateFormat date;
    char decimalSeparator = '.';
};

// Shortest general form with up to 15 significant digits ("12.5", "12", "1234567.89").
std::string formatNumber(double value, char decimalSeparator = '.');
// Accepts an optional sign, digits and one decimal separator (blanks around are ignored);
// nothing for anything else.
std::optional<double> parseNumber(std::string_view text, char decimalSeparator = '.');

// Leading and trailing blanks removed.
std::string_view trimmed(std::string_view text);

} // namespace db

namespace db {
// Upper case for Windows-1252 text: ASCII letters and the accented letters of the code page.
char upperChar(char c);
std::string upperCase(std::string_view text);
} // namespace db
