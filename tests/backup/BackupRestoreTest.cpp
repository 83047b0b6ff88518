/*
 * Tests that BackupRestore copies the database table, the pick lists or the report definitions
 * file between the program directory and another folder, and that every refusal leaves the
 * program's files and open table as they were. The fixture supplies a scripted platform that
 * records messages and free-space queries and returns whatever free space a test sets. Counters
 * stand in for the main window's hooks. Each test builds a fresh BackupRestore through work(),
 * calls backup or restore, then checks the files, the recorded messages and captions, and the
 * table's state. RestoreTest adds a different three-title collection in the media folder.
 */
#include "backup/BackupRestore.h"
#include "browse/VideoFixture.h"
#include "db/PickListTable.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportDefinitionsFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/mount.h>

namespace fs = std::filesystem;
using backup::BackupRestore;
using backup::FileSet;
using Kind = platform::ScriptedPlatform::Kind;

namespace {

// Reads in binary so the CR LF line ends survive the comparisons; a missing file gives an empty
// string because the failed stream inserts nothing.
std::string read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write(const std::string &path, const std::string &content)
{
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before any later read.
    std::ofstream(path, std::ios::binary) << content;
}

// Sorted because directory_iterator gives no fixed order, so the result can be compared with
// literal vectors.
std::vector<std::string> names(const fs::path &folder)
{
    std::vector<std::string> out;
    for (const auto &entry : fs::directory_iterator(folder))
        out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The program's own files, byte for byte, to show that a refusal left them alone.
std::map<std::string, std::string> snapshot(const fs::path &folder)
{
    std::map<std::string, std::string> files;
    // Subdirectories are skipped; only the regular files' contents are compared.
    for (const auto &entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = read(entry.path().string());
    return files;
}

// Backup and restore over a small collection in the program directory, with the main
// window's part played by counters.
class BackupRestoreTest : public ::testing::Test, public VideoFixture {
protected:
    // The table path becomes the last database, and the defaults give six report definitions. Only
    // two list files exist, so the lists tests see some of the list set missing.
    BackupRestoreTest()
    {
        state.programDirectory = dir.path().string();
        state.settings.lastDatabase = path;
        sortByTitle();
        reports::WriteDefaultDefinitions(state.programDirectory);
        write(dir.file("STAR.LST"), "Ann Lee\r\nTom Hanks\r\n");
        write(dir.file("MISC.LST"), "Boxed\r\n");
    }

    // A new BackupRestore is built on every call, so hooks and checkHook set by a test take effect
    // on the next call. busy adds one for on and takes one for off, so balanced calls leave
    // busyDepth at 0.
    BackupRestore work()
    {
        backup::BackupHooks h;
        const browse::SearchHooks search = hooks();
        h.endSearch = search.endSearch;
        h.enableEndSearch = search.enableEndSearch;
        h.setViewerOptions = search.setViewerOptions;
        h.saveAllLists = [this] { ++listSaves; };
        h.loadAllLists = [this] { ++listLoads; };
        h.reloadReports = [this] { ++reportReloads; };
        h.databaseChanged = [this](const std::string &name) { caption = name; };
        h.busy = [this](bool on) { busyDepth += on ? 1 : -1; };
        BackupRestore w(state, h);
        // Empty unless a test sets it; the tests use it to shrink the written copy so it no longer
        // matches its source.
        w.setCheckHook(checkHook);
        return w;
    }

    // The caption of each recorded message, in call order, to pair with messages().
    std::vector<std::string> captions() const
    {
        std::vector<std::string> out;
        for (const auto &call : scripted.callsOf(Kind::Message))
            out.push_back(call.message.caption);
        return out;
    }

    // The backup folder, a temporary directory apart from the program directory.
    TempDir media;
    int listSaves = 0, listLoads = 0, reportReloads = 0, busyDepth = 0;
    std::string caption;
    std::function<void(const std::string &)> checkHook;
};

// ---- backup -------------------------------------------------------------------------------

TEST_F(BackupRestoreTest, DatabaseBackupCopiesTheTableAloneAndReopensIt)
{
    ASSERT_TRUE(work().backup(FileSet::Database, media.path().string()));
    EXPECT_EQ(names(media.path()), std::vector<std::string>{"MASTER.DBF"});
    EXPECT_EQ(read(media.file("MASTER.DBF")), read(path));
    // Exactly one message: the notice that the backup finished.
    EXPECT_EQ(messages(), std::vector<std::string>{backup::BackupDoneMessage});
    EXPECT_EQ(captions(), std::vector<std::string>{"Notice"});
    EXPECT_TRUE(state.table.isOpen());
    EXPECT_EQ(state.table.mode(), db::OpenMode::Shared);
    EXPECT_EQ(state.table.recordCount(), 8);
    // Zero means every busy(true) was matched by a busy(false).
    EXPECT_EQ(busyDepth, 0);
    // The free space asked for is the destination's.
    const auto space = scripted.callsOf(Kind::FreeSpace);
    ASSERT_EQ(space.size(), 1u);
    EXPECT_EQ(space[0].path, media.path().string());
}

TEST_F(BackupRestoreTest, DatabaseBackupWithASearchOnShowsTheSameRecordsAfterwards)
{
    // A search for the dramas, put in force the way the search window does.
    browse::CriteriaCells cells{};
    // fieldNumber counts from 1 while the cells count from 0, hence the minus one.
    cells[size_t(db::fieldNumber("Category") - 1)] = "Drama";
    ASSERT_EQ(
        browse::saveLevel(state.searchCriteria, cells, browse::defaultOperators(), state.textFormat.date)
            .kind,
        browse::SaveResult::Saved);
    ASSERT_TRUE(browse::Doit(state, hooks()));
    const std::vector<int> before = shown();
    // At least one record is filtered out, so an unchanged list after the backup shows the search
    // was put back in force.
    ASSERT_LT(before.size(), 8u);

    ASSERT_TRUE(work().backup(FileSet::Database, media.path().string()));
    // The search is ended once for the copy, yet searchOn is true again afterwards.
    EXPECT_EQ(endSearches, 1);
    EXPECT_TRUE(state.searchOn);
    EXPECT_EQ(shown(), before);
}

TEST_F(BackupRestoreTest, TooLittleRoomRefusesBeforeCopyingButAnOldCopyCounts)
{
    const auto size = fs::file_size(path);
    // One byte short of the table's size, with no older copy at the destination to count.
    scripted.setFreeSpace(size - 1);
    EXPECT_FALSE(work().backup(FileSet::Database, media.path().string()));
    EXPECT_EQ(messages(), std::vector<std::string>{backup::BackupNoRoomMessage});
    EXPECT_EQ(captions(), std::vector<std::string>{"Error"});
    EXPECT_TRUE(fs::is_empty(media.path()));
    EXPECT_TRUE(state.table.isOpen());

    // An older copy of the same size on a full drive makes way for the new one.
    write(media.file("MASTER.DBF"), std::string(size, 'x'));
    // With zero free space the copy still fits because the old file's bytes are counted as room:
    // size needed equals 0 free plus the old copy's size.
    scripted.setFreeSpace(0);
    scripted.clearCalls();
    EXPECT_TRUE(work().backup(FileSet::Database, media.path().string()));
    EXPECT_EQ(read(media.file("MASTER.DBF")), read(path));

    // The report definitions have their own message.
    scripted.setFreeSpace(10);
    scripted.clearCalls();
    EXPECT_FALSE(work().backup(FileSet::Reports, media.path().string()));
    EXPECT_EQ(messages(), std::vector<std::string>{backup::BackupReportsNoRoomMessage});
    EXPECT_FALSE(fs::exists(media.file("RELLDG.URP")));
}

TEST_F(BackupRestoreTest, DatabaseInUseElsewhereIsRefused)
{
    // Another holder keeps the table from being taken for the copy; viewerRebuilds shows the
    // browse view was rebuilt after the table was reopened.
    OtherProcess other(path, db::OpenMode::Shared);
    ASSERT_TRUE(other.holding());
    EXPECT_FALSE(work().backup(FileSet::Database, media.path().string()));
    EXPECT_EQ(messages(), std::vector<std::string>{backup::BackupExclusiveMessage});
    EXPECT_TRUE(fs::is_empty(media.path()));
    EXPECT_TRUE(state.table.isOpen());
    EXPECT_GE(viewerRebuilds, 1);
}

TEST_F(BackupRestoreTest, ListsBackupSavesTheEditorsListsAndCopiesThoseThatExist)
{
    ASSERT_TRUE(work().backup(FileSet::Lists, media.path().string()));
    EXPECT_EQ(listSaves, 1);
    EXPECT_EQ(names(media.path()), (std::vector<std::string>{"MISC.LST", "STAR.LST"}));
    EXPECT_EQ(read(media.file("STAR.LST")), read(dir.file("STAR.LST")));
    // A missing list is skipped without a word: only the notice.
    EXPECT_EQ(messages(), std::vector<std::string>{backup::BackupDoneMessage});
    // Backing up the lists makes no free-space query.
    EXPECT_TRUE(scripted.callsOf(Kind::FreeSpace).empty());
}

TEST_F(BackupRestoreTest, ReportsBackupCopiesTheDefinitionsFile)
{
    ASSERT_TRUE(work().backup(FileSet::Reports, media.path().string()));
    EXPECT_EQ(read(media.file("RELLDG.URP")), read(dir.file("RELLDG.URP")));
    // Six definitions, the count WriteDefaultDefinitions left in the program directory.
    EXPECT_EQ(fs::file_size(media.file("RELLDG.URP")), 6 * reports::ReportDefinitionSize);
}

TEST_F(BackupRestoreTest, ACopyThatDoesNotMatchIsAFailureForEverySet)
{
    // The old backup is kept whole; the message says the copy did not match.
    checkHook = [](const std::string &written) { fs::resize_file(written, 10); };
    for (FileSet set : {FileSet::Database, FileSet::Lists, FileSet::Reports}) {
        scripted.clearCalls();
        EXPECT_FALSE(work().backup(set, media.path().string()));
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].rfind(backup::BackupFailedMessage, 0), 0u) << messages()[0];
        EXPECT_NE(messages()[0].find("does not match"), std::string::npos);
        // Checked for each set: the mismatched copy is not left at the destination.
        EXPECT_TRUE(fs::is_empty(media.path()));
    }
    EXPECT_TRUE(state.table.isOpen());
}

TEST_F(BackupRestoreTest, AFolderThatIsGoneFailsWithTheMessage)
{
    // The destination folder does not exist.
    EXPECT_FALSE(work().backup(FileSet::Database, media.file("gone")));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].rfind(backup::BackupFailedMessage, 0), 0u);
    EXPECT_TRUE(state.table.isOpen());
}

// ---- restore ------------------------------------------------------------------------------

// A backup of a different collection in another folder, without its index file.
class RestoreTest : public BackupRestoreTest {
protected:
    RestoreTest()
    {
        // Its table is closed first so the file is complete before it is copied; only the .DBF is
        // copied, so the backup has no index.
        VideoFixture other({{{"Title", "Zulu"}}, {{"Title", "Echo"}}, {{"Title", "Mike"}}});
        other.state.table.close();
        fs::copy_file(other.path, media.file("FILMS.DBF"));
    }
    // The visible records in the fixture's title order, which the expected lists follow.
    std::vector<std::string> titles()
    {
        std::vector<std::string> out;
        for (uint32_t r : state.table.visibleRecords())
            out.push_back(state.table.record(r).text("Title"));
        return out;
    }
};

TEST_F(RestoreTest, ARestoredDatabaseBecomesTheOpenOneWithItsIndexBuilt)
{
    ASSERT_TRUE(work().restore(FileSet::Database, media.file("FILMS.DBF")));
    const std::string installed = dir.file("FILMS.DBF");
    EXPECT_EQ(state.settings.lastDatabase, installed);
    EXPECT_EQ(state.table.path(), installed);
    // The caption is the file name without its extension.
    EXPECT_EQ(caption, "FILMS");
    EXPECT_EQ(state.productionIndexPath, dir.file("FILMS.MDX"));
    // The index is built next to the installed table because the backup carried none.
    EXPECT_TRUE(fs::exists(dir.file("FILMS.MDX")));
    EXPECT_EQ(titles(), (std::vector<std::string>{"Echo", "Mike", "Zulu"}));
    EXPECT_EQ(messages(), std::vector<std::string>{backup::RestoreDoneMessage});
    // The backup itself is only read.
    EXPECT_EQ(names(media.path()), std::vector<std::string>{"FILMS.DBF"});
}

TEST_F(RestoreTest, RestoringTheOpenDatabaseReplacesItAndRebuildsItsIndex)
{
    fs::copy_file(media.file("FILMS.DBF"), media.file("MASTER.DBF"));
    ASSERT_TRUE(work().restore(FileSet::Database, media.file("MASTER.DBF")));
    // The same bytes but for header byte 28: the restored table now has its index.
    std::string restored = read(path), backupCopy = read(media.file("MASTER.DBF"));
    // After the index is built, byte 28 of the header holds 1. The backup's byte is copied in so
    // the rest of the file can be compared whole.
    EXPECT_EQ(restored[28], 1);
    restored[28] = backupCopy[28];
    EXPECT_EQ(restored, backupCopy);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Echo", "Mike", "Zulu"}));
    EXPECT_EQ(state.table.recordCount(), 3);
}

TEST_F(RestoreTest, RefusalsLeaveTheProgramsFilesAsTheyWere)
{
    // Three sources that are refused: one cut 700 bytes short, a text file named .DBF, and a table
    // with a different single field.
    std::string truncated = read(media.file("FILMS.DBF"));
    truncated.resize(truncated.size() - 700);
    write(media.file("CUT.DBF"), truncated);
    write(media.file("TEXT.DBF"), "Title,Year\r\nZulu,1990\r\n");
    {
        db::Table foreign;
        foreign.setPath(media.file("OTHER.DBF"));
        foreign.create({{"NAME", 'C', 20, 0}});
    }
    // Closed so the snapshot reads the files at rest, then reopened for the restores.
    state.table.close();
    const auto before = snapshot(dir.path());
    state.table.open(db::OpenMode::Shared);

    for (const char *name : {"CUT.DBF", "TEXT.DBF", "OTHER.DBF"}) {
        SCOPED_TRACE(name);
        scripted.clearCalls();
        EXPECT_FALSE(work().restore(FileSet::Database, media.file(name)));
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(captions(), std::vector<std::string>{"Error"});
        EXPECT_TRUE(state.table.isOpen());
        EXPECT_EQ(state.table.path(), path);
    }
    // messages() now holds the last pass's message, so only the OTHER.DBF refusal is checked
    // against NotOurDatabaseMessage.
    EXPECT_EQ(messages()[0], backup::NotOurDatabaseMessage);

    // Too little room in the program directory.
    scripted.setFreeSpace(100);
    scripted.clearCalls();
    EXPECT_FALSE(work().restore(FileSet::Database, media.file("FILMS.DBF")));
    EXPECT_EQ(messages(), std::vector<std::string>{backup::RestoreNoRoomMessage});
    // 1 << 40 bytes, 1 TiB, so room is no longer what decides the next step.
    scripted.setFreeSpace(std::uint64_t(1) << 40);

    // A copy that does not match.
    checkHook = [](const std::string &written) { fs::resize_file(written, 10); };
    fs::copy_file(media.file("FILMS.DBF"), media.file("MASTER.DBF"));
    scripted.clearCalls();
    // Restoring over the open table with a mismatched copy fails, and the old eight-record table
    // stays open.
    EXPECT_FALSE(work().restore(FileSet::Database, media.file("MASTER.DBF")));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].rfind(backup::RestoreFailedMessage, 0), 0u);
    EXPECT_TRUE(state.table.isOpen());
    EXPECT_EQ(state.table.recordCount(), 8);

    state.table.close();
    // Compared with the table closed, as in the first snapshot: no refusal changed any file in the
    // program directory.
    EXPECT_EQ(snapshot(dir.path()), before);
}

TEST_F(RestoreTest, TheOpenDatabaseInUseElsewhereIsNotReplaced)
{
    fs::copy_file(media.file("FILMS.DBF"), media.file("MASTER.DBF"));
    const std::string old = read(path);
    // The open table is held by another process, so it is not replaced.
    OtherProcess other(path, db::OpenMode::Shared);
    ASSERT_TRUE(other.holding());
    EXPECT_FALSE(work().restore(FileSet::Database, media.file("MASTER.DBF")));
    EXPECT_EQ(messages(), std::vector<std::string>{backup::RestoreInUseMessage});
    EXPECT_EQ(read(path), old);
    EXPECT_TRUE(state.table.isOpen());
}

TEST_F(RestoreTest, ListsRestoreNamesEachMissingFileAndReloads)
{
    // Every list file except SOUND.LST and MISC.LST goes into the backup, each holding its own
    // name so the restored copy can be recognised.
    for (std::string_view name : db::backupListFiles())
        if (name != "SOUND.LST" && name != "MISC.LST")
            write(media.file(std::string(name)), std::string(name) + " value\r\n");
    // The chosen file only points at the folder; every list in the set is looked for there.
    ASSERT_TRUE(work().restore(FileSet::Lists, media.file("STAR.LST")));
    // One warning for each missing file, in set order, then a notice that some were missed; the
    // restore still reports success.
    EXPECT_EQ(messages(), (std::vector<std::string>{backup::listMissingMessage("SOUND.LST"),
                                                    backup::listMissingMessage("MISC.LST"),
                                                    backup::RestoreListsMissedMessage}));
    EXPECT_EQ(captions(), (std::vector<std::string>{"Warning", "Warning", "Notice"}));
    EXPECT_EQ(messages()[0],
              "The following file \"SOUND.LST\" could not be located on the specified source drive.");
    EXPECT_EQ(read(dir.file("STAR.LST")), "STAR.LST value\r\n");
    EXPECT_EQ(read(dir.file("MISC.LST")), "Boxed\r\n"); // not in the backup: kept
    EXPECT_EQ(listLoads, 1);

    write(media.file("SOUND.LST"), "x\r\n");
    write(media.file("MISC.LST"), "y\r\n");
    scripted.clearCalls();
    // With every list present, only the done notice is shown.
    ASSERT_TRUE(work().restore(FileSet::Lists, media.file("STAR.LST")));
    EXPECT_EQ(messages(), std::vector<std::string>{backup::RestoreListsDoneMessage});
}

TEST_F(RestoreTest, ReportsRestoreTakesTheDefinitionsFileOfTheChosenFolder)
{
    // The backup folder gets six defaults plus one saved definition, so seven after restore proves
    // the file was taken from that folder.
    reports::WriteDefaultDefinitions(media.path().string());
    reports::ReportDefinition extra = reports::defaultDefinitions().front();
    ASSERT_TRUE(reports::SaveDefinition(media.path().string(), 0, true, extra));
    // SOMETHING.URP does not exist; the restore uses the folder of the chosen path.
    ASSERT_TRUE(work().restore(FileSet::Reports, media.file("SOMETHING.URP")));
    EXPECT_EQ(reports::definitionCount(state.programDirectory), 7);
    EXPECT_EQ(reportReloads, 1);
    EXPECT_EQ(messages(), std::vector<std::string>{backup::RestoreDoneMessage});

    // Missing, and cut short.
    const std::string kept = read(dir.file("RELLDG.URP"));
    TempDir empty;
    scripted.clearCalls();
    // A folder without a definitions file.
    EXPECT_FALSE(work().restore(FileSet::Reports, empty.file("RELLDG.URP")));
    EXPECT_EQ(messages(), std::vector<std::string>{backup::RestoreReportsMissingMessage});
    // 3 definitions less 5 bytes is not a whole number of definitions, so the file is called
    // damaged, and the program's file and reload count stay unchanged.
    fs::resize_file(media.file("RELLDG.URP"), 3 * reports::ReportDefinitionSize - 5);
    scripted.clearCalls();
    EXPECT_FALSE(work().restore(FileSet::Reports, media.file("RELLDG.URP")));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("damaged"), std::string::npos);
    EXPECT_EQ(read(dir.file("RELLDG.URP")), kept);
    EXPECT_EQ(reportReloads, 1);
}

// A real file system too small for the table: the free space the system reports refuses it;
// and a copy told there is room still fails cleanly when the disk fills.
TEST_F(BackupRestoreTest, ASmallFileSystemRefusesTheBackup)
{
    const fs::path small = media.path() / "small";
    fs::create_directory(small);
    // A 16 KiB tmpfs; mount needs root, so the test is skipped when it fails.
    if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    // Unmounts on every way out of the test, including failed assertions.
    struct Unmount {
        std::string at;
        ~Unmount() { umount(at.c_str()); }
    } unmount{small.string()};
    db::Table &t = state.table;
    t.close();
    // Opened exclusive to append sixty padding records until the table exceeds the 16 KiB file
    // system.
    t.open(db::OpenMode::Exclusive);
    for (int i = 0; i < 60; ++i) {
        t.append();
        t.setText("Title", "Padding " + std::to_string(i));
        t.post();
    }
    t.close();
    ASSERT_GT(fs::file_size(path), 16u * 1024);

    platform::SystemDiskSpace system;
    // A platform that is scripted but for the disk-space slot, so the free space asked for is the
    // tmpfs's real free space.
    platform::Platform real{scripted, scripted, scripted, scripted, scripted,
                            scripted, scripted, system,   scripted};
    app::ProgramState realState(real);
    realState.programDirectory = state.programDirectory;
    realState.table.setPath(path);
    // The fixture's table is closed at this point, so this second state can open the same file.
    realState.table.open(db::OpenMode::Shared);
    // Empty hooks: no search, list or busy callbacks are wired.
    EXPECT_FALSE(BackupRestore(realState, {}).backup(FileSet::Database, small.string()));
    EXPECT_EQ(messages(), std::vector<std::string>{backup::BackupNoRoomMessage});
    EXPECT_TRUE(fs::is_empty(small));
    realState.table.close();

    scripted.clearCalls();
    t.open(db::OpenMode::Shared);
    // Through work() the scripted free space is used, so the room check passes and the copy meets
    // the full disk. It fails with the backup-failed message and leaves nothing behind.
    EXPECT_FALSE(work().backup(FileSet::Database, small.string()));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].rfind(backup::BackupFailedMessage, 0), 0u) << messages()[0];
    EXPECT_TRUE(fs::is_empty(small));
    EXPECT_TRUE(t.isOpen());
}

} // namespace
