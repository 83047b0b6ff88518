/*
 * Calendar dates, their stored and displayed text, numbers as text, and upper-casing of text.
 * Dates become day counts through a pair of proleptic Gregorian conversions, and a day number is
 * that count measured from 30 December 1899. Storage uses fixed "YYYYMMDD" text. Display text
 * follows a DateFormat pattern, and parsing reads the day, month and year in the pattern's order.
 * Number text swaps '.' for the configured decimal separator in both directions.
 */
#include "db/Values.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace db {

namespace {

// Civil-from-days and days-from-civil on the proleptic Gregorian calendar.
long daysFromCivil(int y, int m, int d)
{
    // Years are counted from March, so the leap day falls last in the year. January and February
    // count as months of the year before.
    y -= m <= 2;
    // An era is 400 years, which is 146097 days. The shift for negative years makes the division
    // round down rather than toward zero.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Date civilFromDays(long z)
{
    // Moves the count to the same March-based origin that daysFromCivil subtracts, so the two
    // functions invert each other.
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long y = yoe + era * 400;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Months 1 and 2 belong to the March-based year before, so they add one back to the year.
    return Date{static_cast<int>(y + (m <= 2)), m, d};
}

// The origin of day numbers. Counting from it, 1 January 1900 is day 2.
const long Epoch = daysFromCivil(1899, 12, 30);

} // namespace

bool Date::isValid(int year, int month, int day)
{
    // Year 0 is rejected, so the all-zero null date never counts as valid.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Leap years follow the Gregorian rule, with centuries leap only when divisible by 400.
    const int last = month == 2 && leap ? 29 : Days[month - 1];
    return day <= last;
}

int Date::dayNumber() const
{
    if (isNull())
        return 0;
    // The null date gives 0. Because of that, the real day 30 December 1899, whose count is also
    // 0, cannot be told apart from it.
    return static_cast<int>(daysFromCivil(year, month, day) - Epoch);
}

Date Date::fromDayNumber(int days)
{
    // Day number 0 comes back as the null date, never as 30 December 1899.
    if (days == 0)
        return {};
    return civilFromDays(days + Epoch);
}

Date Date::today()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // The date comes from local time, not UTC, using the POSIX localtime_r.
    localtime_r(&now, &local);
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string Date::toStorage() const
{
    if (isNull())
        return std::string(8, ' ');
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", year, month, day);
    return buffer;
}

Date Date::fromStorage(std::string_view bytes)
{
    // Only the first eight bytes are read, and any bytes after them are ignored. "00000000" passes
    // the digit check but fails isValid, so it also gives the null date.
    if (bytes.size() < 8)
        return {};
    int parts[3] = {0, 0, 0};
    const int lengths[3] = {4, 2, 2};
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < lengths[i]; ++k, ++pos) {
            const char c = bytes[pos];
            if (c < '0' || c > '9')
                return {};
            parts[i] = parts[i] * 10 + (c - '0');
        }
    }
    if (!isValid(parts[0], parts[1], parts[2]))
        return {};
    return Date{parts[0], parts[1], parts[2]};
}

std::string DateFormat::format(const Date &date) const
{
    if (date.isNull())
        return {};
    std::string out;
    const std::string &p = pattern;
    // The pattern is read in runs of the same letter, ignoring case. With the separator '-', the
    // pattern "mm/dd/yyyy" turns month 3 and day 5 into "03-05-" followed by the four-digit year.
    for (size_t i = 0; i < p.size();) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(p[i])));
        size_t run = 1;
        while (i + run < p.size() && std::tolower(static_cast<unsigned char>(p[i + run])) == c)
            ++run;
        char buffer[16];
        if (c == 'm' || c == 'd') {
            const int v = c == 'm' ? date.month : date.day;
            std::snprintf(buffer, sizeof buffer, run >= 2 ? "%02d" : "%d", v);
            out += buffer;
        } else if (c == 'y') {
            // A run of three or more 'y' prints the whole year. One or two print the last two
            // digits.
            if (run >= 3)
                std::snprintf(buffer, sizeof buffer, "%04d", date.year);
            else
                std::snprintf(buffer, sizeof buffer, "%02d", date.year % 100);
            out += buffer;
        } else if (c == '/') {
            out.append(run, separator);
        } else {
            // Characters the pattern does not define are copied as they are.
            out.append(p, i, run);
        }
        i += run;
    }
    return out;
}

std::optional<Date> DateFormat::parse(std::string_view text) const
{
    text = trimmed(text);
    // Order of day, month and year as the pattern gives them.
    std::vector<char> order;
    // Repeated letters in a row count once, so "mm/dd/yy" gives the order m, d, y. The pattern
    // must produce exactly three entries.
    for (char c : pattern) {
        const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if ((l == 'd' || l == 'm' || l == 'y') && (order.empty() || order.back() != l))
            order.push_back(l);
    }
    if (order.size() != 3)
        return std::nullopt;

    int values[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    size_t count = 0;
    size_t i = 0;
    while (i < text.size() && count < 3) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        int v = 0;
        int n = 0;
        // Each number is limited to five digits. A sixth digit is then found where a separator
        // should be, so the text is rejected.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && n < 5) {
            v = v * 10 + (text[i] - '0');
            ++i;
            ++n;
        }
        if (n == 0)
            return std::nullopt;
        values[count] = v;
        digits[count] = n;
        ++count;
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i < text.size()) {
            // A separator after the third number is rejected.
            if (text[i] != separator || count == 3)
                return std::nullopt;
            ++i;
        }
    }
    if (i != text.size() || count < 2)
        return std::nullopt;

    Date today = Date::today();
    int day = 0, month = 0, year = today.year;
    size_t k = 0;
    for (char part : order) {
        // With only two numbers, the year entry is skipped and the current year is used.
        if (count == 2 && part == 'y')
            continue; // two numbers: day and month of this year
        if (k >= count)
            return std::nullopt;
        if (part == 'd')
            day = values[k];
        else if (part == 'm')
            month = values[k];
        else {
            year = values[k];
            if (digits[k] <= 2) {
                // Two-digit years: the hundred years from 80 years back to 19 ahead.
                year += today.year - today.year % 100;
                // The year stays within 19 years ahead of today and 80 behind. If the current year
                // is 2040, "70" becomes 2070, which is past 2059, so it turns into 1970. "10"
                // becomes 2010 and is kept.
                if (year > today.year + 19)
                    year -= 100;
                else if (year < today.year - 80)
                    year += 100;
            }
        }
        ++k;
    }
    if (!Date::isValid(year, month, day))
        return std::nullopt;
    return Date{year, month, day};
}

std::string formatNumber(double value, char decimalSeparator)
{
    // Negative zero compares equal to 0, so it also prints as "0".
    if (value == 0)
        return "0"; // and never "-0"
    char buffer[64];
    // Very large or very small values print in exponent form, for example "1e+20".
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string out = buffer;
    if (decimalSeparator != '.')
        for (char &c : out)
            if (c == '.')
                c = decimalSeparator;
    return out;
}

std::optional<double> parseNumber(std::string_view text, char decimalSeparator)
{
    text = trimmed(text);
    if (text.empty())
        return std::nullopt;
    std::string normal;
    normal.reserve(text.size());
    size_t i = 0;
    if (text[0] == '+' || text[0] == '-') {
        // A '+' sign is dropped because std::from_chars does not accept a leading plus.
        if (text[0] == '-')
            normal += '-';
        ++i;
    }
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            normal += c;
            digits = true;
        } else if (c == decimalSeparator && !point) {
            // The text is converted to '.' whatever the separator is, so from_chars always sees
            // its own format. A second separator fails the number.
            normal += '.';
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    double value = 0;
    auto [ptr, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    // Values out of the range of double fail here and give nothing.
    if (ec != std::errc() || ptr != normal.data() + normal.size())
        return std::nullopt;
    return value;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // Trailing NUL bytes are stripped, so padded field bytes trim cleanly. Leading NULs are not
    // stripped.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\0'))
        text.remove_suffix(1);
    return text;
}

} // namespace db

namespace db {

char upperChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z')
        return static_cast<char>(u - 32);
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
        return static_cast<char>(u - 32);
    switch (u) {
    case 0x9A: return static_cast<char>(0x8A);
    case 0x9C: return static_cast<char>(0x8C);
    case 0x9E: return static_cast<char>(0x8E);
    case 0xFF: return static_cast<char>(0x9F);
    // Bytes not matched above come back unchanged.
    default: return c;
    }
}

std::string upperCase(std::string_view text)
{
    std::string out(text);
    // Each byte is converted on its own.
    for (char &c : out)
        c = upperChar(c);
    return out;
}

} // namespace db
