/*
 * Checks the help texts the program shows. The tips must be 24 distinct non-empty strings of at
 * most 130 characters, numbered 1 to 24, with TipCycle wrapping from 24 back to 1 and randomTip
 * staying in that range. The shipped help file must have a topic for every keyword a window looks
 * up, use only printable ASCII, and be copied unchanged by the build. Help file lookup tries the
 * program directory first, and the About information lists the files in use and the library
 * licences.
 */
#include "browse/ViewerConfigRules.h"
#include "help/AboutInfo.h"
#include "help/Tips.h"
#include "platform/HelpFile.h"
#include "platform/scripted/ScriptedPlatform.h"
#include "state/ProgramState.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

// Reads the whole file as bytes, so CR characters reach the ASCII check unchanged; a missing file
// yields an empty string.
std::string read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Tips, TwentyFourTipsWithinTheirLength)
{
    std::set<std::string_view> distinct;
    for (int n = 1; n <= help::TipCount; ++n) {
        const std::string_view tip = help::tipText(n);
        EXPECT_FALSE(tip.empty()) << n;
        EXPECT_LE(tip.size(), 130u) << n;
        distinct.insert(tip);
    }
    // Twenty-four distinct texts mean no tip repeats another; numbers 0 and 25 lie outside 1–24
    // and give empty text.
    EXPECT_EQ(distinct.size(), 24u);
    EXPECT_EQ(help::tipText(1), "You can rename database fields to your liking.");
    EXPECT_EQ(help::tipText(24),
              "A \"Browse Mode\" is available where a user has access to the data, but cannot change it.");
    EXPECT_TRUE(help::tipText(0).empty());
    EXPECT_TRUE(help::tipText(25).empty());
}

TEST(Tips, NextWrapsAndTwentyFourStepsComeBack)
{
    for (int first : {1, 7, 24}) {
        help::TipCycle cycle(first);
        // The current tip plus 23 calls to next must visit all 24 tips, and the 24th call must
        // return to the starting tip.
        std::set<int> seen{cycle.current()};
        for (int i = 0; i < 23; ++i)
            seen.insert(cycle.next());
        EXPECT_EQ(seen.size(), 24u);
        EXPECT_EQ(cycle.next(), first);
    }
    help::TipCycle last(24);
    EXPECT_EQ(last.next(), 1);
}

TEST(Tips, RandomTipsStayInRange)
{
    std::set<int> drawn;
    for (int i = 0; i < 2000; ++i) {
        const int tip = help::randomTip();
        ASSERT_GE(tip, 1);
        ASSERT_LE(tip, 24);
        drawn.insert(tip);
    }
    // 2000 draws must hit more than 12 of the 24 tips, a loose check that the draws are spread
    // out.
    EXPECT_GT(drawn.size(), 12u);
}

// Every keyword a window looks up has its topic in the help file we ship, with text that
// explains the window, and the contents page lists the topics.
TEST(HelpFile, EveryKeywordFindsItsTopic)
{
    const platform::HelpFile help = platform::HelpFile::parse(read(RELLDG_HELP_SOURCE));
    std::vector<std::string> keywords{"Input Window",      "Search Window", "Export Window",
                                      "Import Window",     "Report Window", "User Defined Reports",
                                      "Backup and Restore"};
    // The six viewer configuration pages each add their own keyword; the last one is "Viewer
    // Configuration Names".
    for (int page = 0; page < 6; ++page)
        keywords.push_back(browse::ViewerConfigRules::helpKeyword(page));
    EXPECT_EQ(keywords.back(), "Viewer Configuration Names");
    for (const std::string &keyword : keywords) {
        SCOPED_TRACE(keyword);
        const platform::HelpFile::Topic *topic = help.find(keyword);
        ASSERT_NE(topic, nullptr);
        // Each topic needs more than 150 characters of text and must be named on the contents
        // page.
        EXPECT_GT(topic->text.size(), 150u);
        EXPECT_NE(help.contents.find(keyword), std::string::npos);
    }
    EXPECT_GT(help.contents.size(), 300u);
    // Text the program holds is Windows-1252: the file keeps to plain ASCII, which is both.
    const std::string raw = read(RELLDG_HELP_SOURCE);
    for (unsigned char c : raw)
        ASSERT_TRUE(c == '\n' || c == '\r' || (c >= 32 && c < 127)) << int(c);
}

TEST(HelpFile, TheBuildPutsTheHelpFileBesideTheProgram)
{
    // The copy the build places beside the program must match the source byte for byte.
    EXPECT_EQ(read(RELLDG_BUILT_HELP), read(RELLDG_HELP_SOURCE));
}

TEST(HelpFile, TheProgramDirectoryComesFirstThenBesideTheExecutable)
{
    TempDir home;
    const auto candidates = platform::helpFileCandidates(home.path().string());
    // There are two candidates, and the program directory's RELLDG.HLP comes first.
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0], home.file("RELLDG.HLP"));
    // None there: the program directory's is named, so that the viewer can say it is missing.
    if (!std::ifstream(candidates[1]))
        EXPECT_EQ(platform::helpFilePath(home.path().string()), home.file("RELLDG.HLP"));
    std::ofstream(home.file("RELLDG.HLP")) << "Contents\n";
    EXPECT_EQ(platform::helpFilePath(home.path().string()), home.file("RELLDG.HLP"));
    // A trailing slash on the directory gives the same path.
    EXPECT_EQ(platform::helpFilePath(home.path().string() + "/"), home.file("RELLDG.HLP"));
}

TEST(About, NamesTheProgramItsVersionAndTheFilesInUse)
{
    platform::ScriptedPlatform scripted;
    platform::Platform services = scripted.platform();
    app::ProgramState state(services);
    state.programDirectory = "/home/ann/videos";
    state.settings.lastDatabase = "/media/usb/FILMS.DBF";
    state.productionIndexPath = "/media/usb/FILMS.MDX";
    const help::AboutInfo info = help::aboutInfo(state, "/home/ann/.config/RELLDG.INI", "6.4.2");
    EXPECT_EQ(info.program, "ReelLedger Rozira 95");
    EXPECT_EQ(info.version, RELLDG_VERSION);
    std::map<std::string, std::string> files;
    for (const auto &line : info.files)
        files[line.label] = line.value;
    EXPECT_EQ(files["Database"], "/media/usb/FILMS.DBF");
    EXPECT_EQ(files["Index"], "/media/usb/FILMS.MDX");
    EXPECT_EQ(files["Report definitions"], "/home/ann/videos/RELLDG.URP");
    EXPECT_EQ(files["Pick lists"], "/home/ann/videos/*.LST");
    EXPECT_EQ(files["Settings"], "/home/ann/.config/RELLDG.INI");
    // Only the file name is checked, since the directory depends on which candidate exists.
    EXPECT_EQ(files["Help"].substr(files["Help"].size() - 10), "RELLDG.HLP");
    ASSERT_FALSE(info.licences.empty());
    // The first licence line names Qt with the version string passed in, and its text mentions the
    // LGPL.
    EXPECT_EQ(info.licences[0].label, "Qt 6.4.2");
    EXPECT_NE(info.licences[0].value.find("LGPL"), std::string::npos);
}

} // namespace
