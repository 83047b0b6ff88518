/*
 * Checks the texts of an update before they are stored and converts some for storage. check runs
 * the tests in a fixed order and reports the first failure with its message, notebook page and
 * control to focus. A date must be blank or parse with the date format, a price must be a decimal
 * number with an optional exponent, and play time and year must be empty or whole numbers. The
 * storage helpers empty blank dates and rewrite prices that use exponents.
 */
#include "edit/RecordValidation.h"

#include "db/PickList.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace edit {

namespace {

bool isDigit(char c)
{
    // Only the ASCII digits 0 to 9 count as digits.
    return c >= '0' && c <= '9';
}

// Consumes a run of digits; answers how many.
size_t digits(std::string_view text, size_t &pos)
{
    // pos is left just past the run of digits, so callers can go on parsing from there.
    const size_t start = pos;
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    return pos - start;
}

} // namespace

std::optional<ValidationFailure> RecordValidation::check(const UpdateTexts &t, const db::DateFormat &format)
{
    // With several bad fields, this order decides which one is reported. The page numbers agree
    // with the pages in editorControls: CheckDate 2, PurchDate 3, ListPrice 3, PurchPrice 3,
    // PlayTime 2, YearReleased 0.
    if (!isDate(t.checkDate, format))
        return ValidationFailure{"Invalid check out date specified.  Please correct.", 2, "CheckDate"};
    if (!isDate(t.purchDate, format))
        return ValidationFailure{"Invalid purchase date specified.  Please correct.", 3, "PurchDate"};
    if (!isPrice(t.listPrice))
        return ValidationFailure{"Invalid list price specified.  Please correct.", 3, "ListPrice"};
    if (!isPrice(t.purchPrice))
        return ValidationFailure{"Invalid purchase price specified.  Please correct.", 3, "PurchPrice"};
    if (!isWholeNumberOrEmpty(t.playTime))
        return ValidationFailure{"Invalid play time specified.  Please correct.", 2, "PlayTime"};
    if (!isWholeNumberOrEmpty(t.year))
        return ValidationFailure{"Invalid year specified.  Please correct.", 0, "YearReleased"};
    return std::nullopt;
}

bool RecordValidation::isBlankDate(std::string_view text)
{
    const std::string_view t = db::trimSpaces(text);
    // A date mask left unfilled still holds its separators with spaces between, for example "/
    // /", after trimming.
    return t.empty() || t == "/  /" || t == "-  -" || t == ".  .";
}

bool RecordValidation::isDate(std::string_view text, const db::DateFormat &format)
{
    return isBlankDate(text) || format.parse(db::trimSpaces(text)).has_value();
}

bool RecordValidation::isPrice(std::string_view text)
{
    const std::string_view t = db::trimSpaces(text);
    size_t pos = 0;
    // After the sign, "12.5", "-.5" and "1e3" pass, while "12.", ".", "" and "1e" fail.
    if (pos < t.size() && (t[pos] == '+' || t[pos] == '-'))
        ++pos;
    const size_t whole = digits(t, pos);
    size_t fraction = 0;
    if (pos < t.size() && t[pos] == '.') {
        ++pos;
        fraction = digits(t, pos);
        if (fraction == 0)
            return false;
    }
    if (whole == 0 && fraction == 0)
        return false;
    // An exponent is only looked for after a mantissa that had at least one digit.
    if (pos < t.size() && (t[pos] == 'e' || t[pos] == 'E')) {
        ++pos;
        if (pos < t.size() && (t[pos] == '+' || t[pos] == '-'))
            ++pos;
        if (digits(t, pos) == 0)
            return false;
    }
    return pos == t.size();
}

bool RecordValidation::isWholeNumberOrEmpty(std::string_view text)
{
    const std::string_view t = db::trimSpaces(text);
    if (t.empty())
        return true;
    size_t pos = 0;
    if (t[0] == '+' || t[0] == '-')
        ++pos;
    // A lone sign fails because at least one digit is required, while "1959" and "-3" pass.
    return digits(t, pos) > 0 && pos == t.size();
}

std::string RecordValidation::dateForStorage(std::string_view text)
{
    return isBlankDate(text) ? std::string() : std::string(db::trimSpaces(text));
}

std::string RecordValidation::priceForStorage(std::string_view text)
{
    // Text without an exponent is stored as typed, even untrimmed. Text with one is converted, so
    // "1.5e1" becomes 15 before formatNumber writes it.
    if (text.find_first_of("eE") == std::string_view::npos)
        return std::string(text);
    const std::string t(db::trimSpaces(text));
    return db::formatNumber(std::strtod(t.c_str(), nullptr));
}

std::string RecordValidation::maskText(const db::Date &date, const db::DateFormat &format)
{
    if (date.isNull())
        return {};
    // The day comes first when the pattern has a d before any m, or has a d but no m. With
    // "dd/mm/yyyy", 5 March 1996 gives "05/03/1996"; otherwise it gives "03/05/1996".
    const size_t d = format.pattern.find_first_of("dD");
    const size_t m = format.pattern.find_first_of("mM");
    const bool dayFirst = d != std::string::npos && (m == std::string::npos || d < m);
    char buffer[32];
    // Day and month are padded to two digits and the year to four, with the format's separator
    // between them.
    std::snprintf(buffer, sizeof buffer, "%02d%c%02d%c%04d", dayFirst ? date.day : date.month,
                  format.separator, dayFirst ? date.month : date.day, format.separator, date.year);
    return buffer;
}

} // namespace edit
