/*
 * extraLineBreaks returns the positions where a line may be broken in text that has no blanks
 * there. A run longer than longestRun gets a chance every longestRun characters, so "abcdefghij"
 * with 4 gives 4 and 8. Each path separator, / or \, gets a chance just after it, even in short
 * runs, except at the end of the text.
 */
#include "platform/MessageText.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(MessageTextTest, LongWordsAndPathsGetBreakChances)
{
    const std::string longPath = "/home/user/" + std::string(30, 'a') + "/FILM.DBF";
    struct Case {
        std::string text;
        std::size_t longestRun;
        std::vector<std::size_t> breaks;
    };
    const Case cases[] = {
        {"Short words only, nothing to do.", 10, {}},
        {"abcdefghij", 4, {4, 8}},
        {"abcd efgh", 4, {}}, // a run ending at a blank needs no break
        {"Table \"/a/b.DBF\" is bad", 40, {8, 10}},
        {"C:\\DATA\\X.DBF", 40, {3, 8}},
        {"ends in a slash/", 40, {}},
        {longPath, 40, {1, 6, 11, 42}},
        {"", 5, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(extraLineBreaks(c.text, c.longestRun), c.breaks);
    }
}
