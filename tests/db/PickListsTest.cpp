/*
 * Drives PickLists, which keeps two copies of each pick list, one for the editor and one for the
 * grid, plus a separate writers list. loadAllList fills the editor copy of every list that has
 * grid boxes but only the grid copies marked loadFeedsGrid; loadGridLists then fills the grid copy
 * of every box list. addRecord pushes one record's values into both copies, saveAllLists writes
 * back only the box lists, and maintenance either replaces both in-memory copies or, for lists
 * without boxes, reads and writes the file directly. Each test gets a fresh temporary folder as
 * home.
 */
#include "db/PickLists.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace db;

namespace {

using Values = std::vector<std::string>;

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class PickListsTest : public ::testing::Test {
protected:
    TempDir dir;
    // Initialised from dir, which is declared first; members are built in declaration order, so
    // swapping the two would read an unconstructed TempDir.
    std::string home = dir.path().string();
    PickLists lists;
};

TEST_F(PickListsTest, SavingWithoutFilesCreatesTheFifteenBoxListsEmpty)
{
    // Loading from an empty folder gives empty lists, and saving then writes a file for each box
    // list and none for the rest.
    lists.loadAllList(home);
    lists.saveAllLists(home);
    int files = 0;
    for (const PickListInfo &info : pickListTable()) {
        const bool exists = std::filesystem::exists(dir.file(std::string(info.fileName)));
        EXPECT_EQ(exists, info.hasBoxes()) << info.fileName;
        if (exists) {
            EXPECT_EQ(readFile(dir.file(std::string(info.fileName))), "");
            ++files;
        }
    }
    // The fourteen single-box lists plus the star list with its six boxes make 15.
    EXPECT_EQ(files, 15);
}

TEST_F(PickListsTest, EditorLoadFeedsOnlyTheMarkedGridListsAndGridLoadFeedsAll)
{
    // Each file holds its own title word, so a list read from the wrong file shows the wrong word.
    for (const PickListInfo &info : pickListTable())
        writeFile(dir.file(std::string(info.fileName)), std::string(info.titleWord) + "\r\n");
    lists.loadAllList(home);
    for (const PickListInfo &info : pickListTable()) {
        SCOPED_TRACE(info.fileName);
        const Values fromFile{std::string(info.titleWord)};
        // After loadAllList the editor has content only for box lists, and the grid only for lists
        // marked loadFeedsGrid.
        EXPECT_EQ(lists.editor().list(info.id).values(), info.hasBoxes() ? fromFile : Values{});
        EXPECT_EQ(lists.grid().list(info.id).values(), info.loadFeedsGrid ? fromFile : Values{});
    }
    // After loadGridLists every box list's grid copy is read; lists without boxes stay empty in
    // the grid.
    lists.loadGridLists(home);
    for (const PickListInfo &info : pickListTable())
        EXPECT_EQ(lists.grid().list(info.id).values(),
                  info.hasBoxes() ? Values{std::string(info.titleWord)} : Values{})
            << info.fileName;
}

TEST_F(PickListsTest, StoredRecordGrowsBothCopiesAndTheWriters)
{
    writeFile(dir.file("PRODUCER.LST"), "Selznick\r\n");
    writeFile(dir.file("STAR.LST"), " Grant\r\n");
    lists.loadAllList(home);
    lists.loadGridLists(home);

    RecordListValues v;
    v.producer = "Selznick";
    v.director = "  Hitchcock ";
    v.writer = "Hecht";
    // Empty and all-space stars are skipped, the second "Grant" is a duplicate, and "bergman"
    // differs in case so it is added; the file's " Grant" does not match "Grant", giving " Grant",
    // "Grant", "Bergman", "bergman".
    v.stars = {"Grant", "", "Bergman", "Grant", "bergman", "   "};
    v.checkName = "Pat";
    lists.addRecord(v);

    // Both copies must grow identically.
    for (const PickListSet *set : {&lists.editor(), &lists.grid()}) {
        EXPECT_EQ(set->list(PickListId::Producer).values(), Values{"Selznick"});
        // The padded director is stored trimmed.
        EXPECT_EQ(set->list(PickListId::Director).values(), Values{"Hitchcock"});
        EXPECT_EQ(set->list(PickListId::Star).values(), (Values{" Grant", "Grant", "Bergman", "bergman"}));
        EXPECT_EQ(set->list(PickListId::CheckOut).values(), Values{"Pat"});
        EXPECT_TRUE(set->list(PickListId::Rating).empty());
    }
    // The writer goes only to the writers list, not to any table list.
    EXPECT_EQ(lists.writers().values(), Values{"Hecht"});
    // All six star boxes resolve to the very same grid Star list object, compared by address.
    for (int i = 1; i <= StarBoxCount; ++i)
        EXPECT_EQ(lists.gridBox("MyComboStar" + std::to_string(i)), &lists.grid().list(PickListId::Star));
    EXPECT_EQ(lists.gridBox("MyComboCheckOut")->values(), Values{"Pat"});

    lists.saveAllLists(home);
    // Saving writes the grown lists, keeping the file's original entry with its leading space.
    EXPECT_EQ(readFile(dir.file("STAR.LST")), " Grant\r\nGrant\r\nBergman\r\nbergman\r\n");
    EXPECT_EQ(readFile(dir.file("DIRECT.LST")), "Hitchcock\r\n");
}

TEST_F(PickListsTest, ListenersHearOnlyRealChanges)
{
    std::vector<PickListId> editorHeard, gridHeard;
    lists.editor().setChangeListener([&](PickListId id) { editorHeard.push_back(id); });
    lists.grid().setChangeListener([&](PickListId id) { gridHeard.push_back(id); });
    RecordListValues v;
    v.sound = "Mono";
    // The second identical record changes nothing, so each listener hears Sound exactly once.
    lists.addRecord(v);
    lists.addRecord(v);
    EXPECT_EQ(editorHeard, std::vector<PickListId>{PickListId::Sound});
    EXPECT_EQ(gridHeard, std::vector<PickListId>{PickListId::Sound});
}

TEST_F(PickListsTest, MaintenanceOfABoxListReplacesBothCopiesButWritesNoFile)
{
    RecordListValues v;
    v.stars[0] = "Grant";
    lists.addRecord(v);
    // Menu entry 1 is the Stars list.
    const PickListInfo &stars = *maintenanceList(1);
    // For a box list the entries come from memory: the record added Grant although no STAR.LST
    // exists.
    EXPECT_EQ(lists.maintenanceEntries(stars, home), Values{"Grant"});

    // Duplicates are kept as given; maintenance does not apply add's duplicate check.
    lists.applyMaintenance(stars, {"Kelly", "Kelly"}, home);
    EXPECT_EQ(lists.editor().list(PickListId::Star).values(), (Values{"Kelly", "Kelly"}));
    EXPECT_EQ(lists.grid().list(PickListId::Star).values(), (Values{"Kelly", "Kelly"}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("STAR.LST")));
    lists.saveAllLists(home);
    EXPECT_EQ(readFile(dir.file("STAR.LST")), "Kelly\r\nKelly\r\n");
}

TEST_F(PickListsTest, MaintenanceOfAwardsAndMiscellaneousGoesStraightToTheFile)
{
    // Menu entries 14 and 17 are the Oscars and Miscellaneous lists, neither of which has grid
    // boxes.
    for (int number : {14, 17}) {
        const PickListInfo &list = *maintenanceList(number);
        SCOPED_TRACE(list.fileName);
        const std::string path = dir.file(std::string(list.fileName));
        EXPECT_TRUE(lists.maintenanceEntries(list, home).empty());
        writeFile(path, "Best Picture\r\n\r\n");
        // The blank line is dropped when read.
        EXPECT_EQ(lists.maintenanceEntries(list, home), Values{"Best Picture"});

        lists.applyMaintenance(list, {"Best Picture", "Best Score"}, home);
        EXPECT_EQ(readFile(path), "Best Picture\r\nBest Score\r\n");
        // The file changed, but the editor copy stays empty.
        EXPECT_TRUE(lists.editor().list(list.id).empty());
        lists.saveAllLists(home); // not one of the editor's files
        EXPECT_EQ(readFile(path), "Best Picture\r\nBest Score\r\n");
    }
}

} // namespace
