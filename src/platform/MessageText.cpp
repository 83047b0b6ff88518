/*
 * Finds extra wrap points in message text by counting the non-blank characters since the last
 * blank or break.
 */
#include "platform/MessageText.h"

namespace platform {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

std::vector<std::size_t> extraLineBreaks(std::string_view text, std::size_t longestRun)
{
    std::vector<std::size_t> breaks;
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isBlank(c)) {
            run = 0;
            continue;
        }
        ++run;
        const bool more = i + 1 < text.size() && !isBlank(text[i + 1]);
        // A break is made only before another non-blank, so no break ends a word, and longestRun 0
        // turns off length breaks. For "C:\A\B" the breaks are at offsets 3 and 5.
        if (more && (c == '/' || c == '\\' || (longestRun > 0 && run >= longestRun))) {
            breaks.push_back(i + 1);
            run = 0;
        }
    }
    return breaks;
}

} // namespace platform
