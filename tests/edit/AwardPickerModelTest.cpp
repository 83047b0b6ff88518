/*
 * Tests the award picker model through its public calls only: the caption, list file and target
 * control that each picker purpose maps to, loading a list file into entries sorted without regard
 * to case, the comma-joined result of ticked entries, its cut at 255 characters, and preselection
 * from a stored field text. Entries are read back through a helper that marks ticked ones with a
 * star, so one vector comparison checks both order and selection.
 */
#include "edit/AwardPickerModel.h"

#include "EditTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using edit::AwardPickerModel;

namespace {

// Each entry becomes its text with "*" appended when it is ticked, e.g. {"Alpha", "Beta*"}.
std::vector<std::string> texts(const AwardPickerModel &model)
{
    std::vector<std::string> out;
    for (const auto &e : model.entries())
        out.push_back(e.text + (e.selected ? "*" : ""));
    return out;
}

TEST(AwardPickerModel, Purposes)
{
    using edit::PickerPurpose;
    EXPECT_EQ(edit::pickerPurposeInfo(PickerPurpose::Awards).caption, "Oscar Awards");
    EXPECT_EQ(edit::pickerPurposeInfo(PickerPurpose::Awards).listFile, "OSCAR.LST");
    EXPECT_EQ(edit::pickerPurposeInfo(PickerPurpose::Awards).targetControl, "OscarAward");
    EXPECT_EQ(edit::pickerPurposeInfo(PickerPurpose::Nominations).caption, "Oscar Nominations");
    EXPECT_EQ(edit::pickerPurposeInfo(PickerPurpose::Nominations).listFile, "OSCAR.LST");
    EXPECT_EQ(edit::pickerPurposeInfo(PickerPurpose::Nominations).targetControl, "OscarNom");
    EXPECT_EQ(edit::pickerPurposeInfo(PickerPurpose::Miscellaneous).caption, "Miscellaneous");
    EXPECT_EQ(edit::pickerPurposeInfo(PickerPurpose::Miscellaneous).listFile, "MISC.LST");
    EXPECT_EQ(edit::pickerPurposeInfo(PickerPurpose::Miscellaneous).targetControl, "Misc");
}

TEST(AwardPickerModel, LoadsSortedWithoutRegardToCaseAndJoinsInListOrder)
{
    TempDir dir;
    // The file uses CRLF line ends and has a line of spaces, which the expected entries show is
    // dropped; "best Actor" sorts first only because case is ignored.
    writeFile(dir.file("OSCAR.LST"), "Best Score\r\n   \r\nbest Actor\r\nBest Picture\r\n");
    AwardPickerModel model;
    model.load(dir.file("OSCAR.LST"));
    EXPECT_EQ(texts(model), (std::vector<std::string>{"best Actor", "Best Picture", "Best Score"}));
    EXPECT_EQ(model.result(), "");

    // Ticked in another order: the result keeps the list's order.
    model.setSelected(2, true);
    model.setSelected(0, true);
    model.setSelected(1, true);
    EXPECT_EQ(model.result(), "best Actor, Best Picture, Best Score");

    // A missing file leaves no entries at all, not even the three loaded before, so load replaces
    // the list rather than adding to it.
    model.load(dir.file("MISSING.LST"));
    EXPECT_TRUE(model.entries().empty());
}

TEST(AwardPickerModel, ResultIsCutAt255Characters)
{
    AwardPickerModel model;
    // Three 100-character entries joined by ", " would make 304 characters; the result keeps the
    // first 255: 100 A's, ", ", 100 B's, ", " and 51 C's.
    for (char c : std::string("ABC")) {
        model.setSelected(model.insert(std::string(100, c)), true);
    }
    const std::string result = model.result();
    EXPECT_EQ(result.size(), 255u);
    EXPECT_EQ(result, std::string(100, 'A') + ", " + std::string(100, 'B') + ", " + std::string(51, 'C'));
}

TEST(AwardPickerModel, MiscellaneousPreselection)
{
    struct Case {
        const char *name;
        std::vector<std::string> list;
        std::string field;
        std::vector<std::string> expected; // * marks a ticked entry
        std::string result;
    };
    // Field items already in the list are ticked, and unknown ones are inserted in sorted place
    // and ticked. Matching is case-sensitive, spaces after a comma are skipped but spaces before
    // it are kept ("A " and "B  "), and empty items tick nothing.
    const Case cases[] = {
        {"FirstKnownSecondAdded",
         {"Letterboxed", "Widescreen"},
         "Widescreen, Letterboxed",
         {"Letterboxed*", "Widescreen*"},
         "Letterboxed, Widescreen"},
        {"UnknownAddedInSortedPlace",
         {"Alpha", "Gamma"},
         "Beta, Gamma",
         {"Alpha", "Beta*", "Gamma*"},
         "Beta, Gamma"},
        {"OtherCapitalisationIsAnotherEntry",
         {"Restored"},
         "restored",
         {"Restored", "restored*"},
         "restored"},
        {"SpacesAfterCommasDropped", {}, "A ,   B  ,C", {"A *", "B  *", "C*"}, "A , B  , C"},
        {"EmptyItemsNameNothing", {"A"}, "A,, ,B", {"A*", "B*"}, "A, B"},
        {"Empty", {"A"}, "", {"A"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AwardPickerModel model;
        for (const std::string &v : c.list)
            model.insert(v);
        model.preselect(c.field);
        EXPECT_EQ(texts(model), c.expected);
        EXPECT_EQ(model.result(), c.result);
    }
}

TEST(AwardPickerModel, PreselectionReadsAtMost255Characters)
{
    AwardPickerModel model;
    // Only the first 255 characters of the field are read: 250 a's, the ", " separator and then
    // "bcd", so "efgh" never becomes part of an entry.
    model.preselect(std::string(250, 'a') + ", bcdefgh");
    EXPECT_EQ(texts(model), (std::vector<std::string>{std::string(250, 'a') + "*", "bcd*"}));
}

} // namespace
