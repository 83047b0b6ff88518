/*
 * Exercises PickList, an ordered list of text values kept in a line-based file. The static parse
 * and serialize work on byte strings, and load and save wrap them around a path: a missing file
 * loads as an empty list, and a failed save returns false and leaves the values untouched. add
 * trims the typed text and appends it only if no entry matches it exactly.
 */
#include "db/PickList.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using db::PickList;

namespace {

// Reads the file in binary mode so line endings are compared byte for byte; a file that cannot be
// opened gives an empty string.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string &path, const std::string &bytes)
{
    // The temporary stream is flushed and closed at the end of this statement, before the caller
    // reads the file back.
    std::ofstream(path, std::ios::binary) << bytes;
}

using Values = std::vector<std::string>;

// name becomes the test's suffix through the lambda passed to INSTANTIATE_TEST_SUITE_P, so each
// must be a distinct, valid identifier.
struct ParseCase {
    const char *name;
    std::string bytes;
    Values expected;
};

class PickListParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PickListParse, ReadsTheFileFormat)
{
    EXPECT_EQ(PickList::parse(GetParam().bytes), GetParam().expected);
}

// CR LF, a lone CR and a lone LF each end a line; lines that are empty or all spaces are dropped,
// but a tab counts as content; byte 0x1A ends the input mid-line, so "Be" is kept and the rest is
// lost; a 300-character line keeps only its first 255.
INSTANTIATE_TEST_SUITE_P(
    Lines, PickListParse,
    ::testing::Values(
        ParseCase{"Empty", "", {}}, ParseCase{"CrLf", "Alpha\r\nBeta\r\n", {"Alpha", "Beta"}},
        ParseCase{"LastLineWithoutEnd", "Alpha\r\nBeta", {"Alpha", "Beta"}},
        ParseCase{"BareCr", "Alpha\rBeta\r", {"Alpha", "Beta"}},
        ParseCase{"BareLf", "Alpha\nBeta\n", {"Alpha", "Beta"}},
        ParseCase{"BlankLinesSkipped", "\r\n   \r\nAlpha\r\n\r\n", {"Alpha"}},
        ParseCase{"SpacesKept", "  Name \r\n", {"  Name "}}, ParseCase{"TabIsNotBlank", "\t\r\n", {"\t"}},
        ParseCase{"EndOfFileByte", "Alpha\r\nBe\x1Ata\r\nGamma\r\n", {"Alpha", "Be"}},
        ParseCase{"LongLineCut", std::string(300, 'x') + "\r\nNext\r\n", {std::string(255, 'x'), "Next"}},
        ParseCase{"WindowsAnsiBytes", "Andr\xE9\r\n", {"Andr\xE9"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PickList, WritesEachValueWithCrLf)
{
    // An empty value still gets its CR LF, so parse would drop that line when reading it back;
    // serialize of an empty list writes nothing.
    EXPECT_EQ(PickList::serialize({"Alpha", " b ", ""}), "Alpha\r\n b \r\n\r\n");
    EXPECT_EQ(PickList::serialize({}), "");
}

struct AddCase {
    const char *name;
    Values list;
    std::string typed;
    Values expected;
};

class PickListAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(PickListAdd, AppendsOnlyNewTrimmedValues)
{
    PickList list(GetParam().list);
    const bool added = list.add(GetParam().typed);
    EXPECT_EQ(list.values(), GetParam().expected);
    // add must return true exactly when the list grew.
    EXPECT_EQ(added, GetParam().expected.size() > GetParam().list.size());
}

// The typed text is trimmed, then compared exactly: case differs and inner spacing both count as
// new values, entries from the file are not trimmed before comparing, and empty or all-space input
// adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Comparison, PickListAdd,
    ::testing::Values(AddCase{"New", {"Ford"}, "Hawks", {"Ford", "Hawks"}},
                      AddCase{"SameSpelling", {"Ford", "Hawks"}, "Hawks", {"Ford", "Hawks"}},
                      AddCase{"TrimmedBeforeComparing", {"Hawks"}, "  Hawks ", {"Hawks"}},
                      AddCase{"OtherCapitalisation", {"Hawks"}, "HAWKS", {"Hawks", "HAWKS"}},
                      AddCase{"FileEntryWithLeadingSpace", {" Hawks"}, "Hawks", {" Hawks", "Hawks"}},
                      AddCase{"InnerSpacesCount", {"Jean Luc"}, "Jean  Luc", {"Jean Luc", "Jean  Luc"}},
                      AddCase{"Empty", {"Ford"}, "", {"Ford"}},
                      AddCase{"OnlySpaces", {"Ford"}, "   ", {"Ford"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PickList, SaveThenLoadRoundTripsAndMissingFileIsEmpty)
{
    TempDir dir;
    // With no file present, pickListPath gives the plain name in the folder, the same path TempDir
    // builds.
    const std::string path = db::pickListPath(dir.path().string(), "STAR.LST");
    EXPECT_EQ(path, dir.file("STAR.LST"));

    PickList list({"Grant", "  Kelly "});
    ASSERT_TRUE(list.save(path));
    // Leading and trailing spaces of a stored value survive the write.
    EXPECT_EQ(readFile(path), "Grant\r\n  Kelly \r\n");

    // load replaces the contents rather than appending, so the stale entry must disappear.
    PickList read({"stale"});
    read.load(path);
    EXPECT_EQ(read, list);

    // A missing file also clears what the list held before.
    read.load(dir.file("NONE.LST"));
    EXPECT_TRUE(read.empty());
}

TEST(PickList, UnwritableFileIsSkippedAndTheListKept)
{
    TempDir dir;
    PickList list({"Grant"});
    // The parent directory does not exist, so save fails and returns false.
    EXPECT_FALSE(list.save(dir.file("missing/STAR.LST")));
    EXPECT_EQ(list.values(), Values{"Grant"});
}

TEST(PickList, LoadReadsWhatAnotherEditorWrote)
{
    TempDir dir;
    // One file mixes a blank line, a padded value, an over-long line and an end-of-file byte right
    // after the last value with no line ending.
    writeFile(dir.file("SOUND.LST"),
              "Stereo\r\n   \r\n  Mono \r\n" + std::string(300, 'a') + "\r\nDolby\x1A");
    PickList list;
    list.load(dir.file("SOUND.LST"));
    EXPECT_EQ(list.values(), (Values{"Stereo", "  Mono ", std::string(255, 'a'), "Dolby"}));
}

} // namespace
