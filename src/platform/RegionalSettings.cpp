/*
 * Maps a locale's currency samples to the intl codes by their position in fixed tables of forms.
 */
#include "platform/RegionalSettings.h"

#include <array>

namespace platform {

namespace {

constexpr std::array<std::string_view, 4> PositiveForms = {"$1", "1$", "$ 1", "1 $"};
// Each form's index is its iNegCurr code, so "-1 $", at index 8, gives 8.
constexpr std::array<std::string_view, 16> NegativeForms = {
    "($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
    "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)",
};

// Matching is exact, spacing included; a sample that is in no table gives -1.
template <size_t N> int indexOf(const std::array<std::string_view, N> &forms, std::string_view sample)
{
    for (size_t i = 0; i < N; ++i)
        if (forms[i] == sample)
            return int(i);
    return -1;
}

} // namespace

char separatorFrom(std::string_view value)
{
    // Only the first character counts; longer values are cut to it.
    return value.empty() ? ' ' : value.front();
}

int currencyPositionCode(std::string_view sample)
{
    return indexOf(PositiveForms, sample);
}

int negativeCurrencyCode(std::string_view sample)
{
    return indexOf(NegativeForms, sample);
}

} // namespace platform
