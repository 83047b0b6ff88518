/*
 * HelpFile::parse splits a help text into the contents, which is the text before the first
 * bracketed heading, and one topic for each heading line. It accepts both CR LF and LF line ends,
 * trims blank lines around each part, and does not treat brackets in the middle of a line as a
 * heading. find looks a topic up by keyword ignoring case and returns null when no topic matches.
 */
#include "platform/HelpFile.h"

#include <gtest/gtest.h>

using platform::HelpFile;

TEST(HelpFileTest, SplitsTopicsAndFindsThemByKeyword)
{
    const HelpFile help = HelpFile::parse("Welcome.\r\n"
                                          "See the topics.\r\n"
                                          "\r\n"
                                          "[Input Window]\r\n"
                                          "Type the video's details.\r\n"
                                          "[Viewer Configuration Names]\n"
                                          "\n"
                                          "Rename fields [here].\n");
    EXPECT_EQ(help.contents, "Welcome.\nSee the topics.");
    ASSERT_EQ(help.topics.size(), 2u);
    ASSERT_NE(help.find("input window"), nullptr);
    EXPECT_EQ(help.find("input window")->text, "Type the video's details.");
    EXPECT_EQ(help.find("Viewer Configuration Names")->text, "Rename fields [here].");
    EXPECT_EQ(help.find("Search Window"), nullptr);
}
