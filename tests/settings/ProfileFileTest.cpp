/*
 * Tests ProfileFile, which parses INI-style text, looks up values, sets values and writes text
 * back. The first test pins down the lookup rules: case and surrounding blanks do not matter, the
 * first key and the first section of a name win, comment lines and keys before any section are
 * ignored, and a default is returned for missing keys. The second test shows that setValue edits a
 * file while keeping its comments, blank lines and order, and that the text it writes parses back
 * to itself.
 */
#include "settings/ProfileFile.h"

#include <gtest/gtest.h>

using settings::ProfileFile;

TEST(ProfileFileTest, LooksUpLikeTheProfileFunctions)
{
    // stray=1 comes before any section, so no section lookup can find it.
    const ProfileFile p = ProfileFile::parse("stray=1\r\n"
                                             "[Misc]\r\n"
                                             "; Size=9\r\n"
                                             "  Size  =  12  \r\n"
                                             "size=13\r\n"
                                             "Empty=\r\n"
                                             "[ misc ]\r\n"
                                             "Other=x\r\n");
    EXPECT_EQ(p.value("MISC", "SIZE"), "12"); // any case; blanks don't count; first wins
    EXPECT_EQ(p.value("Misc", "Empty"), "");  // present but empty is not missing
    // A line starting with a semicolon is a comment, so it is no key at all.
    EXPECT_EQ(p.value("Misc", "; Size"), std::nullopt);
    // "[ misc ]" matches Misc once blanks and case are ignored, but the earlier section already
    // holds that name.
    EXPECT_EQ(p.value("Misc", "Other"), std::nullopt); // only the first section of a name counts
    EXPECT_EQ(p.value("Misc", "stray"), std::nullopt);
    // The third argument is returned when the section or key is missing.
    EXPECT_EQ(p.value("Nope", "Size", "dflt"), "dflt");
}

TEST(ProfileFileTest, SettingAValueKeepsEverythingElse)
{
    ProfileFile p = ProfileFile::parse("; made by hand\n"
                                       "[A]\n"
                                       "; note\n"
                                       "One=1\n"
                                       "\n"
                                       "[B]\n"
                                       "Two=2\n");
    // Matching ignores case. The existing "One" keeps its spelling and gets the new value.
    p.setValue("a", "ONE", "uno");
    // A new key goes after the section's last key, before the blank line that ends the section.
    p.setValue("A", "Three", "3");
    // A new section is appended at the end, with a blank line before its header.
    p.setValue("C", "Four", "4");
    EXPECT_EQ(p.text(), "; made by hand\n"
                        "[A]\n"
                        "; note\n"
                        "One=uno\n"
                        "Three=3\n"
                        "\n"
                        "[B]\n"
                        "Two=2\n"
                        "\n"
                        "[C]\n"
                        "Four=4\n");
    // What is written reads back the same.
    EXPECT_EQ(ProfileFile::parse(p.text()).text(), p.text());
}
