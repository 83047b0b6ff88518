#pragma once

#include "db/Values.h"

#include <optional>
#include <string>
#include <string_view>

namespace edit {

// The texts an update checks, as the controls hold them.
struct UpdateTexts {
    std::string checkDate;
    std::string purchDate;
    std::string listPrice;
    std::string purchPrice;
    std::string playTime;
    std::string year;
};

struct ValidationFailure {
    std::string message;
    int page;                 // notebook page to show
    std::string_view control; // control to put the focus in
};

// The record editor's rules for values before they are written.
class RecordValidation {
public:
    // The first failing check, in the order the editor checks them; nothing when all pass.
    static std::optional<ValidationFailure> check(const UpdateTexts &texts, const db::DateFormat &format);

    // An untouched date mask ("/  /", "-  -" or ".  ." once trimmed) or nothing at all.
    static bool isBlankDate(std::string_view text);
    static bool isDate(std::string_view text, const db::DateFormat &format);
    // Optional sign, digits, optionally a full stop and at least one digit (the digits before
    // it may be absent), optionally an exponent. Always a full stop, whatever the locale.
    static bool isPrice(std::string_view text);
    // Empty, or a whole number with an optional sign.
    static bool isWholeNumberOrEmpty(std::string_view text);

    // What a date edit's text is written as: empty for a blank mask, else the trimmed text.
    static std::string dateForStorage(std::string_view text);
    // A checked price as the table takes it: the table reads no exponents, so those are
    // written out in plain digits.
    static std::string priceForStorage(std::string_view text);
    // A date as the date edits show it: two-digit day and month in the format's order and a
    // four-digit year, so that no century is lost when the record is written back.
    static std::string maskText(const db::Date &date, const db::DateFormat &format);
};

} // namespace edit
