/*
 * Drives the main window's database commands (Open, New, the recent-files entries, Pack and
 * Rebuild) and checks what the user would see afterwards. The fixture builds two video databases:
 * master holds three titles stored out of order, and FILMS.DBF beside it holds two. It then starts
 * the program sorted by title and clears the recorded platform calls. A test queues its answer
 * with answerFile or answerMessage before running the command, because the command asks the
 * scripted platform and takes whatever answer is queued. A HeldTable keeps a table open elsewhere
 * in the named mode for as long as it lives, which is how the shared and exclusive-use failures
 * are reached.
 */
#include "AppTestSupport.h"

#include "browse/VideoTableModel.h"
#include "db/VideoDatabase.h"

#include <QAction>
#include <QLabel>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace fs = std::filesystem;
using Kind = platform::ScriptedPlatform::Kind;
using B = platform::Button;

namespace {

// Expected when the chosen file is a table but not a video database. Messages are compared as
// whole strings, so any change to the program's wording must be copied here.
constexpr const char *NotOurs =
    "This DBase file was not created with ReelLedger Rozira 95.  It cannot be opened.  "
    "You may, however, import data from this file using the import function.";
// Confirmation asked before packing. Every pack test expects it exactly once per command, and
// before any failure text.
constexpr const char *PackQuestion =
    "Deleted items are not permanently removed from the database until packing "
    "occurs.  Packing simply removes them to free up space.  Continue?";
// Shown with the caption Error after the question, when packing cannot get the table to itself,
// for example while a HeldTable or a second program copy has master open.
constexpr const char *PackFailure = "Unable to pack table.  Packing requires exclusive use of the DBase "
                                    "File.  Make sure that the DBase File is "
                                    "not in use by another program  or that no other users are running the "
                                    "software or that no other copies of "
                                    "the software are in use.";
// Confirmation asked before the index rebuild, even when the rebuild then fails for want of
// exclusive use.
constexpr const char *RebuildQuestion =
    "It is possible for your index files to become corrupted.  As a result, some items may not show up in "
    "the "
    "viewer or in reports.  This will rebuild your index files correctly.  Continue?";
// Failure text for the rebuild. It is paired with RebuildQuestion in the loop of
// PackAndRebuildNeedExclusiveUse.
constexpr const char *RebuildFailure =
    "Unable to reindex table.  Reindexing requires exclusive use of the DBase File.  Make sure that the "
    "DBase "
    "File is not in use by another program  or that no other users are running the software or that no other "
    "copies of the software are in use.";

} // namespace

class DatabaseCommandsTest : public AppTest {
protected:
    // Master's titles are stored as Zulu, Alpha, Mike, so a grid in title order can be told apart
    // from physical order. FILMS has two records, so the count label alone tells which database is
    // open.
    void SetUp() override
    {
        makeVideoDatabase(master(), {"Zulu", "Alpha", "Mike"});
        m_films = homeFile("FILMS.DBF");
        makeVideoDatabase(m_films, {"One", "Two"});
        writeSettings("[Sort Order]\nPrimary Sort=1\n");
        // A fatal failure in SetUp skips the test body, so no test runs against a window that
        // never started.
        ASSERT_TRUE(start().started());
        // Clears the dialogs and messages recorded during start-up, so each test's message checks
        // see only its own calls.
        m_scripted.clearCalls();
    }
    // Count label text: 3 while master is open, 2 for FILMS, 0 for a new database.
    std::string countLabel() const { return m_main->findChild<QLabel *>("CountLabel")->text().toStdString(); }
    // Checks that a refused or failed open left everything as set up. The settings and the caption
    // still name master, the table is open, the count is still 3, and no recent-files entry was
    // pushed.
    void expectStillOnMaster()
    {
        EXPECT_EQ(m_state->settings.lastDatabase, master());
        EXPECT_EQ(m_main->windowTitle(), "ReelLedger Rozira 95 (MASTER)");
        EXPECT_TRUE(m_state->table.isOpen());
        EXPECT_EQ(m_state->settings.recentFiles[0], "");
        EXPECT_EQ(countLabel(), "3");
    }
    // Full path of FILMS.DBF in the test home directory, set in SetUp before the program starts.
    std::string m_films;
};

TEST_F(DatabaseCommandsTest, OpenSwitchesToTheChosenDatabase)
{
    m_scripted.answerFile(m_films);
    m_main->DoOpen();
    EXPECT_TRUE(messageTexts().empty());
    // Reads the options the command passed to the open-file dialog, as the scripted platform
    // recorded them, rather than anything drawn on screen.
    const auto dialog = m_scripted.callsOf(Kind::OpenFile).at(0).file;
    EXPECT_EQ(dialog.defaultExtension, "DBF");
    EXPECT_TRUE(dialog.options.fileMustExist && dialog.options.hideReadOnly);
    EXPECT_EQ(m_main->windowTitle(), "ReelLedger Rozira 95 (FILMS)");
    EXPECT_EQ(m_state->settings.lastDatabase, m_films);
    // Switching pushes the database that was open onto the front of the recent files. The first
    // recent-file menu item then shows it after an &1 accelerator and three spaces.
    EXPECT_EQ(m_state->settings.recentFiles[0], master());
    EXPECT_EQ(m_main->findChild<QAction *>("MenuLastFile1")->text().toStdString(), "&1   " + master());
    EXPECT_EQ(countLabel(), "2");
    EXPECT_EQ(m_state->table.indexName(), "NewIndex");
    EXPECT_TRUE(m_state->table.hasIndexTag("NewIndex"));
    EXPECT_EQ(m_main->viewerModel().data(m_main->viewerModel().index(0, 0)).toString(), "One");
    // The index path is the table path with its extension replaced by MDX.
    EXPECT_EQ(m_state->productionIndexPath, homeFile("FILMS.MDX"));

    // And back through the recent-files entry.
    m_main->findChild<QAction *>("MenuLastFile1")->trigger();
    // Triggering the entry swaps the two databases. Master left the list when it was reopened, so
    // only one entry is filled: FILMS.
    EXPECT_EQ(m_state->settings.lastDatabase, master());
    EXPECT_EQ(m_state->settings.recentFiles[0], m_films);
    EXPECT_EQ(m_state->settings.recentFiles[1], "");
    EXPECT_EQ(countLabel(), "3");
}

TEST_F(DatabaseCommandsTest, OpeningTheOpenDatabaseRebuildsItsIndexAndListsItself)
{
    m_scripted.answerFile(master());
    m_main->DoOpen();
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_EQ(m_state->settings.lastDatabase, master());
    // Unlike a switch, reopening the database already open puts that same database at the front of
    // the recent list.
    EXPECT_EQ(m_state->settings.recentFiles[0], master());
    EXPECT_EQ(m_state->table.indexName(), "NewIndex");
    // Alpha in the first row, not Zulu, shows the grid follows the rebuilt title index.
    EXPECT_EQ(m_main->viewerModel().data(m_main->viewerModel().index(0, 0)).toString(), "Alpha");
}

TEST_F(DatabaseCommandsTest, RefusedChoicesLeaveEverythingAsItWas)
{
    const std::string foreign = homeFile("ADDRESS.DBF");
    makeTable(foreign, textColumns({"NAME"}));
    // The backup is a byte copy of a valid database, so only its extension can be the cause of the
    // refusal.
    fs::copy_file(m_films, homeFile("FILMS.BAK"));
    // Each case pairs an answer with the exact messages expected. A .BAK or .DB name is refused by
    // extension, a table with only a NAME column gets the not-ours text, and nullopt is a
    // cancelled dialog that shows nothing.
    const struct {
        std::optional<std::string> chosen;
        std::vector<std::string> messages;
    } cases[] = {
        {homeFile("FILMS.BAK"), {"Invalid file type selected."}},
        {homeFile("FILMS.DB"), {"Invalid file type selected."}},
        {foreign, {NotOurs}},
        {std::nullopt, {}},
    };
    for (const auto &c : cases) {
        // Calls are cleared in each round, so messageTexts holds only this case's messages.
        m_scripted.clearCalls();
        m_scripted.answerFile(c.chosen);
        m_main->DoOpen();
        // On failure, the streamed text names the case by its path, or as (cancelled).
        EXPECT_EQ(messageTexts(), c.messages) << c.chosen.value_or("(cancelled)");
        expectStillOnMaster();
    }
}

TEST_F(DatabaseCommandsTest, LowerCaseExtensionAndDottedNamesPass)
{
    // The caption names the file up to its first dot; the files used are the ones chosen.
    const std::string lower = homeFile("small.set.dbf");
    makeVideoDatabase(lower, {"x"});
    m_scripted.answerFile(lower);
    m_main->DoOpen();
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_EQ(m_main->windowTitle(), "ReelLedger Rozira 95 (small)");
    EXPECT_EQ(countLabel(), "1");
    EXPECT_EQ(m_state->table.path(), lower);
    // Only the last extension is swapped: small.set.dbf gives small.set.mdx, while the caption
    // stops at the first dot and shows small.
    EXPECT_EQ(m_state->productionIndexPath, homeFile("small.set.mdx"));
    EXPECT_TRUE(std::filesystem::exists(homeFile("small.set.mdx")));
}

TEST_F(DatabaseCommandsTest, OpenWhileAnotherProcessHoldsTheFileExclusively)
{
    // Held exclusively elsewhere for the whole test, so the program's attempt to open FILMS fails.
    HeldTable other(m_films, "exclusive");
    m_scripted.answerFile(m_films);
    m_main->DoOpen();
    const auto texts = messageTexts();
    ASSERT_EQ(texts.size(), 1u);
    // The message must name the file and say it is held exclusively. The rest of its wording is
    // left free.
    EXPECT_NE(texts[0].find("FILMS.DBF"), std::string::npos);
    EXPECT_NE(texts[0].find("exclusively"), std::string::npos);
    EXPECT_EQ(messageCaptions()[0], "Error");
    expectStillOnMaster();
}

TEST_F(DatabaseCommandsTest, OpenWhileAnotherProcessHasItSharedLeavesItsIndexAlone)
{
    // With only a shared hold elsewhere, the open itself succeeds.
    HeldTable other(m_films, "shared");
    m_scripted.answerFile(m_films);
    m_main->DoOpen();
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_EQ(m_state->settings.lastDatabase, m_films);
    // No tag could be added while someone else has it: shown in physical order.
    EXPECT_EQ(m_state->table.indexName(), "");
    // All records are still counted, even though no sort tag could be added.
    EXPECT_EQ(countLabel(), "2");
}

// The index is derived from the table: a damaged one is rebuilt when the database opens, and
// the user is told in a notice. Whether the file is in use elsewhere decides who rebuilds it
// (the sort index replaced on opening, or the open itself); either way the grid is in order.
TEST_F(DatabaseCommandsTest, ADamagedIndexIsRebuiltOnOpeningAndTheUserTold)
{
    const std::string index = homeFile("FILMS.MDX");
    // Two kinds of damage. The first overwrites the first 600 bytes with x characters. The second
    // writes over the root page of the first tag while the table is also held shared elsewhere.
    const struct {
        const char *what;
        bool heldElsewhere;
        std::function<void(std::fstream &)> damage;
    } cases[] = {
        {"header overwritten", false, [](std::fstream &f) { f.seekp(0) << std::string(600, 'x'); }},
        {"root beyond the end, file in use elsewhere", true,
         [](std::fstream &f) {
             // The first tag's header page, whose first word is the root page.
             unsigned char page[4];
             f.seekg(544).read(reinterpret_cast<char *>(page), 4);
             // The page number is the first two bytes read little-endian, and pages are 512 bytes
             // apart. Bytes 3 and 0 therefore give page 3, so the four fixed bytes land at offset
             // 1536.
             f.seekp(512 * (page[0] | page[1] << 8)).write("\xF0\xFF\xFF\x00", 4);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Opened once, FILMS has its sort index; then back to MASTER.
        m_scripted.answerFile(m_films);
        m_main->DoOpen();
        m_scripted.answerFile(master());
        m_main->DoOpen();
        // Without that first open of FILMS no MDX would exist to damage, and the round would prove
        // nothing.
        ASSERT_TRUE(fs::exists(index));
        // The other user has it open before the damage: opening checks the whole index, so
        // one opening after it would mend the index itself.
        std::optional<HeldTable> other;
        if (c.heldElsewhere)
            other.emplace(m_films, "shared");
        {
            // The stream lives only in this block, so the damage is flushed and the file closed
            // before the program reads the index.
            std::fstream f(index, std::ios::in | std::ios::out | std::ios::binary);
            c.damage(f);
        }
        m_scripted.clearCalls();
        m_scripted.answerFile(m_films);
        m_main->DoOpen();
        // Exactly one message, captioned Notice. If there are more, every text is printed to show
        // what else appeared.
        ASSERT_EQ(messageCaptions(), std::vector<std::string>{"Notice"}) << ::testing::PrintToString(messageTexts());
        EXPECT_NE(messageTexts()[0].find(index), std::string::npos) << messageTexts()[0];
        EXPECT_NE(messageTexts()[0].find("rebuilt"), std::string::npos) << messageTexts()[0];
        // The notice carries the information icon, not an error icon.
        EXPECT_EQ(m_scripted.callsOf(Kind::Message)[0].message.icon, platform::Icon::Information);
        EXPECT_EQ(m_state->settings.lastDatabase, m_films);
        EXPECT_EQ(m_state->table.indexName(), "NewIndex");
        EXPECT_EQ(countLabel(), "2");
        // One then Two in the first two rows shows the grid reads through the rebuilt index.
        EXPECT_EQ(m_main->viewerModel().data(m_main->viewerModel().index(0, 0)).toString(), "One");
        EXPECT_EQ(m_main->viewerModel().data(m_main->viewerModel().index(1, 0)).toString(), "Two");
        // Each round ends back on master, so the next round's first open of FILMS is a real
        // switch.
        m_scripted.answerFile(master());
        m_main->DoOpen();
    }
}

TEST_F(DatabaseCommandsTest, OpeningEndsASearch)
{
    // A filter on the open table plus EnableEndSearch puts the window in search mode, as a
    // finished search would.
    m_state->table.setFilter([](const db::Record &r) { return r.text("Title") == "Alpha"; });
    m_main->EnableEndSearch();
    ASSERT_TRUE(m_state->searchOn);
    m_scripted.answerFile(m_films);
    // Opening another database removes the filter, hides the search indicator and disables End
    // Search.
    m_main->DoOpen();
    EXPECT_FALSE(m_state->searchOn);
    EXPECT_FALSE(m_main->findChild<QLabel *>("SearchOnLabel")->isVisible());
    EXPECT_FALSE(m_main->findChild<QAction *>("MenuEndSearch")->isEnabled());
    EXPECT_FALSE(m_state->table.hasFilter());
    // Both FILMS records are counted, so no filter carried over from master.
    EXPECT_EQ(countLabel(), "2");
}

TEST_F(DatabaseCommandsTest, NewDatabaseIsCreatedAndOpened)
{
    const std::string fresh = homeFile("NEW.DBF");
    m_scripted.answerFile(fresh);
    m_main->DoNew();
    EXPECT_TRUE(messageTexts().empty());
    // Options passed to the save dialog: it asks before overwriting and needs an existing
    // directory.
    const auto dialog = m_scripted.callsOf(Kind::SaveFile).at(0).file;
    EXPECT_EQ(dialog.title, "New Database File");
    EXPECT_TRUE(dialog.options.overwritePrompt && dialog.options.pathMustExist);
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_EQ(m_main->windowTitle(), "ReelLedger Rozira 95 (NEW)");
    EXPECT_EQ(countLabel(), "0");
    // The new table has the 40 columns of a video database, starts empty, and already carries the
    // NewIndex sort tag.
    EXPECT_EQ(m_state->table.columns().size(), 40u);
    EXPECT_EQ(m_state->table.indexName(), "NewIndex");
    EXPECT_EQ(m_state->settings.recentFiles[0], master());
}

TEST_F(DatabaseCommandsTest, NewOverTheOpenDatabaseIsRefused)
{
    m_scripted.answerFile(master());
    m_main->DoNew();
    // Creating over the open master is refused with a message naming its full path, quoted.
    EXPECT_EQ(messageTexts(),
              (std::vector<std::string>{"The table \"" + master() +
                                        "\" is currently in use by another program.  New table "
                                        "creation will be aborted."}));
    expectStillOnMaster();
    // Reads the file directly, so all three titles are shown to be still on disk.
    EXPECT_EQ(titlesOf(master()).size(), 3u);
}

TEST_F(DatabaseCommandsTest, NewWithAnotherExtensionEndsTheSearchFirst)
{
    // Search mode is switched on first, to show that New ends it even when the chosen name is then
    // refused.
    m_main->EnableEndSearch();
    m_scripted.answerFile(homeFile("NEW.TXT"));
    m_main->DoNew();
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Invalid file type selected."}));
    EXPECT_FALSE(m_state->searchOn);
    // An invalid extension creates no file at all.
    EXPECT_FALSE(fs::exists(homeFile("NEW.TXT")));
}

TEST_F(DatabaseCommandsTest, RecentEntryWhoseFileIsGoneReportsTheEngineErrorAndStays)
{
    m_scripted.answerFile(m_films);
    m_main->DoOpen();
    m_main->findChild<QAction *>("MenuLastFile1")->trigger(); // back to MASTER; FILMS is entry 1
    ASSERT_EQ(m_state->settings.recentFiles[0], m_films);
    // Removing both the table and its index leaves the recent entry pointing at nothing.
    fs::remove(m_films);
    fs::remove(homeFile("FILMS.MDX"));
    m_scripted.clearCalls();
    // Opens recent entry 1 directly, which now names the missing FILMS.
    m_main->OpenSaveFile(1);
    const auto texts = messageTexts();
    ASSERT_EQ(texts.size(), 1u);
    // The error comes from the table engine and names the missing file. The entry stays in the
    // list and master stays open.
    EXPECT_NE(texts[0].find("FILMS.DBF"), std::string::npos);
    EXPECT_EQ(m_state->settings.recentFiles[0], m_films);
    EXPECT_EQ(m_state->settings.lastDatabase, master());
    EXPECT_TRUE(m_state->table.isOpen());
}

TEST_F(DatabaseCommandsTest, PackRemovesDeletedRecordsAfterConfirmation)
{
    db::Table &t = m_state->table;
    t.first();
    // Deleting only marks the record: the physical count stays 3 until a pack.
    t.deleteRecord();
    ASSERT_EQ(t.physicalRecordCount(), 3u);

    // Answering No leaves all three physical records in place.
    m_scripted.answerMessage(B::No);
    m_main->MenuPackClick();
    EXPECT_EQ(t.physicalRecordCount(), 3u);

    m_scripted.answerMessage(B::Yes);
    m_main->MenuPackClick();
    // The question was asked once per command, No first and Yes second.
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{PackQuestion, PackQuestion}));
    EXPECT_EQ(messageCaptions()[0], "Confirm");
    EXPECT_EQ(t.physicalRecordCount(), 2u);
    // After packing, the table is back in shared mode and the grid shows the two live records.
    EXPECT_EQ(t.mode(), db::OpenMode::Shared);
    EXPECT_EQ(m_main->viewerModel().rowCount(), 2);

    // With nothing deleted it succeeds and changes nothing visible.
    m_scripted.clearCalls();
    m_scripted.answerMessage(B::Yes);
    m_main->MenuPackClick();
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{PackQuestion}));
    EXPECT_EQ(t.recordCount(), 2);
}

TEST_F(DatabaseCommandsTest, RebuildRegeneratesTheIndex)
{
    m_scripted.answerMessage(B::Yes);
    m_main->MenuRebuildClick();
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{RebuildQuestion}));
    EXPECT_EQ(m_state->table.mode(), db::OpenMode::Shared);
    // Row 2 is Zulu, the last title in order, so the grid uses the rebuilt index.
    EXPECT_EQ(m_main->viewerModel().data(m_main->viewerModel().index(2, 0)).toString(), "Zulu");
}

TEST_F(DatabaseCommandsTest, PackAndRebuildNeedExclusiveUse)
{
    // A shared hold on master from elsewhere is enough to block both commands.
    HeldTable other(master(), "shared");
    const struct {
        // Pointer to a TMain command, so one loop can run each command through
        // (m_main.get()->*c.command)().
        void (TMain::*command)();
        const char *question;
        const char *failure;
    } cases[] = {{&TMain::MenuPackClick, PackQuestion, PackFailure},
                 {&TMain::MenuRebuildClick, RebuildQuestion, RebuildFailure}};
    for (const auto &c : cases) {
        m_scripted.clearCalls();
        m_scripted.answerMessage(B::Yes);
        (m_main.get()->*c.command)();
        // The question is still asked; the failure follows it, captioned Error.
        EXPECT_EQ(messageTexts(), (std::vector<std::string>{c.question, c.failure}));
        EXPECT_EQ(messageCaptions()[1], "Error");
        // After the failure the table is reopened shared and still shows all three rows.
        ASSERT_TRUE(m_state->table.isOpen());
        EXPECT_EQ(m_state->table.mode(), db::OpenMode::Shared);
        EXPECT_EQ(m_main->viewerModel().rowCount(), 3);
    }
}

TEST_F(DatabaseCommandsTest, TwoCopiesOfTheProgramShareTheDatabase)
{
    // A second ProgramState over the same services, with its own main window, acts as a second
    // copy of the program on the same master.
    app::ProgramState second(m_services);
    auto other = startAnother(second);
    ASSERT_TRUE(other->started());
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_EQ(second.settings.lastDatabase, master());
    EXPECT_EQ(second.table.mode(), db::OpenMode::Shared);
    EXPECT_EQ(other->viewerModel().rowCount(), 3);

    // Each copy fails to pack while the other holds the table.
    for (TMain *copy : {m_main.get(), other.get()}) {
        m_scripted.clearCalls();
        m_scripted.answerMessage(B::Yes);
        copy->MenuPackClick();
        EXPECT_EQ(messageTexts(), (std::vector<std::string>{PackQuestion, PackFailure}));
    }
    // Records one copy adds are seen by the other.
    m_state->table.append();
    m_state->table.setText("Title", "Added");
    m_state->table.post();
    second.table.refresh();
    EXPECT_EQ(other->viewerModel().rowCount(), 4);

    // Once the other copy has gone, packing works.
    other->close();
    other.reset();
    second.table.close();
    m_scripted.clearCalls();
    m_scripted.answerMessage(B::Yes);
    m_main->MenuPackClick();
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{PackQuestion}));
}
