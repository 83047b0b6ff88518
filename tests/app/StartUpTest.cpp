/*
 * Starts the program through the AppTest fixture under different settings files, command lines and
 * database files. Each test checks what was opened, which messages the scripted platform showed,
 * the state of the main window's controls and the settings written back at close. start() runs the
 * fixture's own window on m_state. startAnother() runs another window on a separate ProgramState,
 * for looped cases or a second run. File dialogs are answered ahead of time with answerFile, and
 * the answers are used in the order they were queued.
 */
#include "AppTestSupport.h"

#include "browse/VideoTableModel.h"
#include "db/FieldTable.h"
#include "db/PickLists.h"
#include "db/VideoDatabase.h"
#include "edit/TMyEdit.h"
#include "settings/ProfileFile.h"
#include "settings/SettingKeys.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using Kind = platform::ScriptedPlatform::Kind;

namespace {

// This message is shown when a DBF file's layout is not the program's.
constexpr const char *NotOurs =
    "This DBase file was not created with ReelLedger Rozira 95.  It cannot be opened.  "
    "You may, however, import data from this file using the import function.";
// This message follows a refused recorded database and comes before the open-file dialog.
constexpr const char *LastNotValid = "The last database used as recorded in the INI file is not a valid "
                                     "ReelLedger Rozira 95 file.  You will need to choose a new file.";

// The result is false when the action is missing too, so an absent item reads as hidden.
bool visibleItem(TMain &main, const char *name)
{
    QAction *item = main.findChild<QAction *>(name);
    return item && item->isVisible();
}

} // namespace

class StartUpTest : public AppTest {};

// There is no settings file and no database. MASTER is created, opened shared with 40 columns, and
// everything else is at its default.
TEST_F(StartUpTest, FirstRunCreatesAndOpensMaster)
{
    TMain &main = start();
    ASSERT_TRUE(main.started());
    EXPECT_TRUE(messageTexts().empty());
    ASSERT_TRUE(fs::exists(master()));
    EXPECT_EQ(main.windowTitle(), "ReelLedger Rozira 95 (MASTER)");
    EXPECT_EQ(m_state->settings.lastDatabase, master());
    ASSERT_TRUE(m_state->table.isOpen());
    EXPECT_EQ(m_state->table.mode(), db::OpenMode::Shared);
    EXPECT_EQ(m_state->table.columns().size(), 40u);
    // The default sort order (Star1) is the index in force.
    EXPECT_EQ(m_state->table.indexName(), "NewIndex");
    EXPECT_EQ(m_state->sortExpression, "Upper(Left(Star1,20))");
    EXPECT_EQ(main.findChild<QLabel *>("CountLabel")->text(), "0");
    EXPECT_EQ(main.findChild<QLabel *>("ViewerLabel")->text(), "Video Viewer");
    EXPECT_FALSE(main.findChild<QLabel *>("SearchOnLabel")->isVisible());
    EXPECT_FALSE(visibleItem(main, "MenuExitSep"));
    for (const char *item :
         {"MenuLastFile1", "MenuLastFile2", "MenuLastFile3", "MenuLastFile4", "MenuLastFile5"})
        EXPECT_FALSE(visibleItem(main, item)) << item;
    // Speed buttons by default.
    EXPECT_TRUE(main.findChild<QWidget *>("SpeedPanel")->isVisible());
    EXPECT_FALSE(main.findChild<QPushButton *>("AddButton")->isVisible());
    EXPECT_TRUE(main.findChild<QAction *>("MenuSpeed")->isChecked());
    EXPECT_TRUE(main.findChild<QAction *>("N640x480")->isChecked());
    EXPECT_TRUE(main.findChild<QAction *>("MenuDateMDYSlash")->isChecked());
    EXPECT_TRUE(main.findChild<QAction *>("MenuCurrencyUS")->isChecked());
    EXPECT_FALSE(main.findChild<QAction *>("MenuCurrencyWin")->isChecked());
}

// Each case writes odd values. "2x" still gives button bar 2. "Y" is not yes. Date format 12 is
// the day.month.year form, and currency 7 matches neither menu item yet is written back unchanged.
TEST_F(StartUpTest, OddSettingsValuesAreReadAsTheFileRulesSay)
{
    const struct {
        const char *showTips;
        bool expected;
    } cases[] = {{"yes", true}, {"Y", false}, {"YES", true}, {"no", false}};
    for (const auto &c : cases) {
        // "Field Names" left out: every display name is the default one.
        writeSettings(std::string("[Misc]\nButton Bar=2x\nShow Tips=") + c.showTips +
                      "\nDate Format=12\nCurrency Format=7\nWindow Size=1024\n[Field Order]\nTitle=1\n");
        m_scripted.setScreenSize({800, 600});
        // Each case uses a fresh state and window, so nothing carries over between cases.
        auto state = std::make_unique<app::ProgramState>(m_services);
        auto main = startAnother(*state);
        ASSERT_TRUE(main->started());
        EXPECT_EQ(state->settings.showTips, c.expected) << c.showTips;
        EXPECT_EQ(state->settings.buttonBar, 2);
        EXPECT_TRUE(main->findChild<QAction *>("MenuButtons")->isChecked());
        EXPECT_FALSE(main->findChild<QAction *>("MenuSpeed")->isChecked());
        EXPECT_TRUE(main->findChild<QPushButton *>("DeleteButton")->isVisible());
        EXPECT_TRUE(main->findChild<QPushButton *>("DeleteButton")->isEnabled());
        EXPECT_FALSE(main->findChild<QPushButton *>("EndSearchButton")->isEnabled());
        EXPECT_TRUE(main->findChild<QLabel *>("NavigatorLabel")->isVisible());
        EXPECT_FALSE(main->findChild<QWidget *>("SpeedPanel")->isVisible());
        EXPECT_EQ(main->viewerModel().headerData(1, Qt::Horizontal).toString(), "Star 1");
        EXPECT_EQ(main->viewerModel().headerData(36, Qt::Horizontal).toString(), "Viewed");
        // Date format 12 in force; currency 7 checks neither item.
        EXPECT_TRUE(main->findChild<QAction *>("MenuDateDMYDotYr")->isChecked());
        // Traced: 5 March 2024 formats as 5.3.2024, with no leading zeros.
        EXPECT_EQ(state->textFormat.date.format({2024, 3, 5}), "5.3.2024");
        EXPECT_FALSE(main->findChild<QAction *>("MenuCurrencyUS")->isChecked());
        EXPECT_FALSE(main->findChild<QAction *>("MenuCurrencyWin")->isChecked());
        // 1024 on an 800 x 600 screen: 640 checked, factor 1, the stored size kept.
        EXPECT_TRUE(main->findChild<QAction *>("N640x480")->isChecked());
        // The stored 1024 does not fit the 800 x 600 screen. The menu shows 640 and the factor is
        // 1, yet the stored value is written back unchanged, as checked below.
        EXPECT_DOUBLE_EQ(state->sizeFactor, 1.0);
        main->close();
        // Closing the window writes the settings file, which is then searched for the normalised
        // values.
        const std::string written = readSettings();
        EXPECT_NE(written.find("Window Size=1024"), std::string::npos);
        EXPECT_NE(written.find("Currency Format=7"), std::string::npos);
        EXPECT_NE(written.find(c.expected ? "Show Tips=Yes" : "Show Tips=No"), std::string::npos);
    }
}

TEST_F(StartUpTest, SettingsWrittenAtCloseHoldEveryKeyAndAreReadBackTheSame)
{
    // Lower-case "yes" and upper-case "NO" go in. Only "Yes" and "No" may come out.
    writeSettings("[Misc]\nShow Tips=yes\nButton Bar=3\n[Grid Options]\nField Editing=yes\nRow Lines=NO\n");
    TMain &main = start();
    ASSERT_TRUE(main.started());
    main.close();
    settings::ProfileFile written = settings::ProfileFile::read(settingsFile());
    // Every known key must be written, even ones the input never set.
    for (const settings::SettingKey &k : settings::settingKeys()) {
        const auto value = written.value(k.section, k.key);
        ASSERT_TRUE(value) << k.section << " / " << k.key;
        if (k.kind == settings::ValueKind::YesNo)
            EXPECT_TRUE(*value == "Yes" || *value == "No") << k.key << "=" << *value;
    }
    EXPECT_EQ(written.value("Grid Options", "Field Editing"), "Yes");
    EXPECT_EQ(written.value("Grid Options", "Row Lines"), "No");
    EXPECT_EQ(written.value("Misc", "Last Database"), master());

    // The next run reads what this one wrote.
    app::ProgramState next(m_services);
    auto again = startAnother(next);
    ASSERT_TRUE(again->started());
    // The whole settings struct read by the second run must equal the first run's, so every
    // written value reads back to the same setting.
    EXPECT_EQ(next.settings, m_state->settings);
}

TEST_F(StartUpTest, GridShowsTheConfiguredColumns)
{
    makeVideoDatabase(master(), {"Solo"});
    // Field Order puts Year first and Title second, Display Fields hides Star1, Field Names
    // renames Title to Film, and Row Indicator=No hides the row header.
    writeSettings("[Display Fields]\nStar1=No\n[Field Order]\nYear=1\nTitle=2\nStar1=11\n"
                  "[Field Names]\nTitle=Film\n[Grid Options]\nRow Indicator=No\n");
    TMain &main = start();
    ASSERT_TRUE(main.started());
    auto *grid = main.findChild<QTableView *>("ViewerGrid");
    QHeaderView *header = grid->horizontalHeader();
    // The visual position comes from Field Order, but the logical column numbers stay fixed: Title
    // at 0, Star1 at 1, Year at 10.
    EXPECT_EQ(header->logicalIndex(0), 10); // Year
    EXPECT_EQ(header->logicalIndex(1), 0);  // Title
    EXPECT_TRUE(grid->isColumnHidden(1));   // Star1
    EXPECT_FALSE(grid->isColumnHidden(2));
    EXPECT_EQ(main.viewerModel().headerData(0, Qt::Horizontal).toString(), "Film");
    EXPECT_FALSE(grid->verticalHeader()->isVisible());
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(main.viewerModel().data(main.viewerModel().index(0, 0)).toString(), "Solo");
}

TEST_F(StartUpTest, MissingLastDatabaseFallsBackToMaster)
{
    // A recorded database that no longer exists is replaced by MASTER with no message at all.
    writeSettings("[Misc]\nLast Database=" + homeFile("GONE.DBF") + "\n");
    TMain &main = start();
    ASSERT_TRUE(main.started());
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_EQ(m_state->settings.lastDatabase, master());
    EXPECT_TRUE(fs::exists(master()));
    EXPECT_EQ(main.windowTitle(), "ReelLedger Rozira 95 (MASTER)");
}

TEST_F(StartUpTest, AnUnreadableIndexIsRebuiltAtStartAndTheUserTold)
{
    makeVideoDatabase(master(), {"Zulu", "Alpha"});
    {
        db::Table t;
        t.setPath(master());
        // An index on Upper(Title) is built first so that MASTER.MDX exists before it is
        // overwritten.
        db::replaceSortIndex(t, "Upper(Title)");
    }
    // The index file is replaced with 3000 bytes of filler that cannot be read as an index.
    std::ofstream(homeFile("MASTER.MDX"), std::ios::binary | std::ios::trunc) << std::string(3000, '\x5A');
    writeSettings("[Sort Order]\nPrimary Sort=1\n");
    TMain &main = start();
    ASSERT_TRUE(main.started());
    // There is exactly one Notice, and it names the index file.
    ASSERT_EQ(messageCaptions(), std::vector<std::string>{"Notice"});
    EXPECT_NE(messageTexts()[0].find(homeFile("MASTER.MDX")), std::string::npos) << messageTexts()[0];
    // The index is rebuilt as NewIndex. The grid shows Alpha before Zulu even though the file
    // holds Zulu first.
    EXPECT_EQ(m_state->table.indexName(), "NewIndex");
    EXPECT_EQ(main.viewerModel().data(main.viewerModel().index(0, 0)).toString(), "Alpha");
    EXPECT_EQ(main.viewerModel().data(main.viewerModel().index(1, 0)).toString(), "Zulu");
}

TEST_F(StartUpTest, ForeignLastDatabaseAsksUntilAValidFileIsOpened)
{
    const std::string foreign = homeFile("ADDRESS.DBF");
    makeTable(foreign, textColumns({"NAME", "STREET", "CITY"}));
    const std::string alsoForeign = homeFile("OTHER.DBF");
    makeTable(alsoForeign, textColumns({"A"}));
    const std::string films = homeFile("FILMS.DBF");
    makeVideoDatabase(films, {"Alpha", "Beta"});
    writeSettings("[Misc]\nLast Database=" + foreign + "\n");
    // The answers are used in turn. Traced: ADDRESS.DBF is refused with NotOurs and LastNotValid;
    // OTHER.DBF gives NotOurs; FILMS.TXT gives the file-type message; FILMS.DBF opens. That makes
    // four messages and three dialogs.
    m_scripted.answerFile(alsoForeign);
    m_scripted.answerFile(homeFile("FILMS.TXT"));
    m_scripted.answerFile(films);

    TMain &main = start();
    ASSERT_TRUE(main.started());
    EXPECT_EQ(messageTexts(),
              (std::vector<std::string>{NotOurs, LastNotValid, NotOurs, "Invalid file type selected."}));
    EXPECT_EQ(m_scripted.callsOf(Kind::OpenFile).size(), 3u);
    EXPECT_EQ(m_scripted.callsOf(Kind::OpenFile)[0].file.title, "Open Database File");
    EXPECT_EQ(m_scripted.callsOf(Kind::OpenFile)[0].file.filter, "Database Files (*.DBF)|*.DBF");
    EXPECT_EQ(main.windowTitle(), "ReelLedger Rozira 95 (FILMS)");
    EXPECT_EQ(m_state->settings.lastDatabase, films);
    // The refused file still becomes the first recent entry, so only one recent item and its
    // separator show.
    EXPECT_EQ(m_state->settings.recentFiles[0], foreign);
    EXPECT_TRUE(visibleItem(main, "MenuExitSep"));
    EXPECT_TRUE(visibleItem(main, "MenuLastFile1"));
    EXPECT_FALSE(visibleItem(main, "MenuLastFile2"));
    EXPECT_EQ(main.findChild<QAction *>("MenuLastFile1")->text().toStdString(), "&1   " + foreign);
    EXPECT_EQ(main.findChild<QLabel *>("CountLabel")->text(), "2");
    // MASTER.DBF is never created because a chosen file opened instead.
    EXPECT_FALSE(fs::exists(master())); // never needed
}

TEST_F(StartUpTest, CancellingTheChoiceFallsBackToMaster)
{
    const std::string foreign = homeFile("ADDRESS.DBF");
    makeTable(foreign, textColumns({"NAME"}));
    writeSettings("[Misc]\nLast Database=" + foreign + "\n");
    // nullopt stands for a cancelled dialog. After it the program falls back to MASTER and creates
    // it.
    m_scripted.answerFile(std::nullopt);

    TMain &main = start();
    ASSERT_TRUE(main.started());
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{NotOurs, LastNotValid}));
    EXPECT_EQ(m_state->settings.lastDatabase, master());
    EXPECT_EQ(m_state->settings.recentFiles[0], foreign);
    EXPECT_EQ(main.windowTitle(), "ReelLedger Rozira 95 (MASTER)");
    EXPECT_TRUE(m_state->table.isOpen());
}

TEST_F(StartUpTest, ProgramEndsWhenNeitherTheRecordedFileNorMasterCanBeUsed)
{
    // MASTER.DBF itself of another layout, and the choice cancelled.
    makeTable(master(), textColumns({"NAME"}));
    // With no usable recorded file, MASTER itself refused and the dialog cancelled, start()
    // reports failure.
    m_scripted.answerFile(std::nullopt);
    TMain &main = start();
    EXPECT_FALSE(main.started());
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{NotOurs, LastNotValid}));
    // Nothing is written to settings after a failed start.
    EXPECT_FALSE(fs::exists(settingsFile()));
}

TEST_F(StartUpTest, ProgramEndsWhenMasterCannotBeCreated)
{
    // A program directory that cannot exist: a plain file stands where its parent should be.
    const std::string blocker = homeFile("blocker");
    std::ofstream(blocker) << "x";
    // Under this path the home folder can never be made, because a plain file stands where its
    // parent folder should be.
    setenv("RELLDG_HOME", (blocker + "/home").c_str(), 1);
    TMain &main = start();
    EXPECT_FALSE(main.started());
    const auto texts = messageTexts();
    ASSERT_EQ(texts.size(), 1u);
    // A single Error message names MASTER.DBF.
    EXPECT_NE(texts[0].find("MASTER.DBF"), std::string::npos);
    EXPECT_EQ(messageCaptions()[0], "Error");
    EXPECT_FALSE(m_state->table.isOpen());
    // Closing after a failed start still leaves no settings file.
    main.close();
    EXPECT_FALSE(fs::exists(settingsFile()));
}

TEST_F(StartUpTest, UnreadableLastDatabaseReportsTheEngineErrorThenAsks)
{
    // Text long enough to hold a table header, byte 28 among it.
    const std::string junk = homeFile("JUNK.DBF");
    const std::string text = "this is not a table, only a text file that happens to be named like one\n";
    std::ofstream(junk) << text;
    const std::string films = homeFile("FILMS.DBF");
    makeVideoDatabase(films);
    writeSettings("[Misc]\nLast Database=" + junk + "\n");
    m_scripted.answerFile(films);
    TMain &main = start();
    ASSERT_TRUE(main.started());
    const auto texts = messageTexts();
    ASSERT_EQ(texts.size(), 2u);
    // The engine's own error names the file first. LastNotValid follows, and both are captioned
    // Error.
    EXPECT_NE(texts[0].find("JUNK.DBF"), std::string::npos);
    EXPECT_EQ(texts[1], LastNotValid);
    EXPECT_EQ(messageCaptions(), (std::vector<std::string>{"Error", "Error"}));
    EXPECT_EQ(m_state->settings.lastDatabase, films);
    std::ifstream in(junk, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text); // not a byte written
}

// A file the program may read but not write cannot be the database: its error is said once,
// then that another file is needed.
TEST_F(StartUpTest, ReadOnlyLastDatabaseIsReportedOnceThenAnotherChosen)
{
    const std::string films = homeFile("FILMS.DBF");
    makeVideoDatabase(films, {"Alpha"});
    makeVideoDatabase(master());
    writeSettings("[Misc]\nLast Database=" + films + "\n");
    m_scripted.answerFile(master());
    // FILMS.DBF is made read-only for everyone.
    fs::permissions(films, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // MASTER is opened by the ordinary user below, so everyone gets write access to it.
    fs::permissions(master(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    // The first title is kept to prove afterwards that FILMS.DBF was not changed.
    const std::string before = titlesOf(films).front();
    {
        // Permissions hold for root only through another user.
        AsOrdinaryUser ordinary(homeFile(""), fs::path(settingsFile()).parent_path().string());
        TMain &main = start();
        ASSERT_TRUE(main.started());
    }
    // The messages are read only after the ordinary-user scope has ended.
    const auto texts = messageTexts();
    // The first message is printed on failure to show which error came instead.
    ASSERT_EQ(texts.size(), 2u) << (texts.empty() ? "" : texts[0]);
    EXPECT_NE(texts[0].find("FILMS.DBF"), std::string::npos);
    EXPECT_EQ(texts[1], LastNotValid);
    EXPECT_EQ(m_state->settings.lastDatabase, master());
    EXPECT_EQ(titlesOf(films), std::vector<std::string>{before});
}

TEST_F(StartUpTest, LastDatabaseHeldExclusivelyElsewhereIsReportedAndAnotherChosen)
{
    const std::string films = homeFile("FILMS.DBF");
    makeVideoDatabase(films);
    makeVideoDatabase(master(), {"One"});
    writeSettings("[Misc]\nLast Database=" + films + "\n");
    // HeldTable keeps FILMS.DBF open in exclusive mode for the whole test, so the program's own
    // open of it is refused.
    HeldTable other(films, "exclusive");
    m_scripted.answerFile(master());
    TMain &main = start();
    ASSERT_TRUE(main.started());
    const auto texts = messageTexts();
    ASSERT_EQ(texts.size(), 2u);
    // Only the word "exclusively" is matched, not the full engine message.
    EXPECT_NE(texts[0].find("exclusively"), std::string::npos);
    EXPECT_EQ(texts[1], LastNotValid);
    EXPECT_EQ(m_state->settings.lastDatabase, master());
    // The held file still becomes the first recent entry.
    EXPECT_EQ(m_state->settings.recentFiles[0], films);
}

TEST_F(StartUpTest, BrowseSwitchInAnyCaseOnly)
{
    const struct {
        QStringList arguments;
        bool browse;
    } cases[] = {{{"/BROWSE"}, true}, {{"/browse"}, true}, {{"/BROWSEX"}, false},
                 {{"/B"}, false},     {{}, false},         {{"x", "/BROWSE"}, false}};
    for (const auto &c : cases) {
        // Field Editing=Yes is stored each time, so the browse run's turning it off can be told
        // apart from what is stored.
        writeSettings("[Misc]\nButton Bar=2\n[Grid Options]\nField Editing=Yes\n");
        app::ProgramState state(m_services);
        auto main = startAnother(state, c.arguments);
        ASSERT_TRUE(main->started());
        const QString label = c.arguments.join(' ');
        EXPECT_EQ(state.browseOnly, c.browse) << label.toStdString();
        // A browse run turns off only the commands that change data. Edit, Sort Order and Open
        // stay enabled.
        EXPECT_EQ(main->findChild<QAction *>("MenuDelete")->isEnabled(), !c.browse);
        for (const char *name : {"MenuMaintain", "MenuAdd", "MenuCopy", "MenuViewer"})
            EXPECT_EQ(main->findChild<QAction *>(name)->isEnabled(), !c.browse) << name;
        EXPECT_TRUE(main->findChild<QAction *>("MenuEdit")->isEnabled());
        EXPECT_TRUE(main->findChild<QAction *>("MenuSortOrder")->isEnabled());
        // With Button Bar=2 the speed panel is hidden, so isEnabledTo checks the button's own
        // state relative to the panel rather than its visibility.
        EXPECT_EQ(main->findChild<QToolButton *>("DeleteSpeed")
                      ->isEnabledTo(main->findChild<QWidget *>("SpeedPanel")),
                  !c.browse);
        for (const char *name : {"DeleteButton", "AddButton", "CopyButton", "ViewerButton"})
            EXPECT_EQ(main->findChild<QPushButton *>(name)->isEnabled(), !c.browse) << name;
        EXPECT_TRUE(main->findChild<QPushButton *>("EditButton")->isEnabled());
        EXPECT_TRUE(main->findChild<QPushButton *>("DeleteButton")->isVisible());
        EXPECT_EQ(main->findChild<app::RecordNavigator *>("MyNavigator")->movementOnly(), c.browse);
        EXPECT_TRUE(main->findChild<QAction *>("MenuOpen")->isEnabled());
        // A browse run turns field editing off in memory only. The stored Yes is written back at
        // close.
        EXPECT_EQ(state.settings.grid.fieldEditing, !c.browse);
        main->close();
        // The user's choice survives the browse-only run.
        EXPECT_NE(readSettings().find("Field Editing=Yes"), std::string::npos) << label.toStdString();
    }
}

TEST_F(StartUpTest, FirstRunWritesTheDefaultReportDefinitions)
{
    start();
    // The report definitions are written into the program directory on the first run.
    const fs::path definitions = fs::path(m_state->programDirectory) / "RELLDG.URP";
    ASSERT_TRUE(fs::exists(definitions));
    // Only the size is checked, as six blocks of one fixed size. The bytes are not compared.
    EXPECT_EQ(fs::file_size(definitions), 6u * 20622u);
}

TEST_F(StartUpTest, DatabaseNamedOnTheCommandLineOpensAsOpenDatabaseWould)
{
    makeVideoDatabase(master(), {"One"});
    const std::string films = homeFile("FILMS.DBF");
    makeVideoDatabase(films, {"Alpha", "Beta"});
    const std::string notes = homeFile("NOTES.TXT");
    std::ofstream(notes) << "not a database";
    const struct {
        QStringList arguments;
        std::string opened;
        size_t messages;
    } cases[] = {
        {{QString::fromStdString(films)}, films, 0},
        {{"/BROWSE", QString::fromStdString(films)}, films, 0},
        {{QString::fromStdString(homeFile("GONE.DBF"))}, master(), 1}, // refused: the last one stays
        {{QString::fromStdString(notes)}, master(), 1},
    };
    for (const auto &c : cases) {
        writeSettings("[Misc]\nLast Database=" + master() + "\n");
        // Calls are cleared for each case, so the message count covers only that run.
        m_scripted.clearCalls();
        app::ProgramState state(m_services);
        auto main = startAnother(state, c.arguments);
        ASSERT_TRUE(main->started());
        const std::string label = c.arguments.join(' ').toStdString();
        EXPECT_EQ(state.settings.lastDatabase, c.opened) << label;
        EXPECT_TRUE(state.table.isOpen()) << label;
        EXPECT_EQ(messageTexts().size(), c.messages) << label;
        // A file opened from the command line pushes the previous database, MASTER, to the front
        // of the recent list.
        if (c.opened == films)
            EXPECT_EQ(state.settings.recentFiles[0], master()) << label;
    }
}

// Stored bounds from a larger monitor, or edited by hand, must not leave the window out of
// reach: the title stays on the screen and the size usable; what the window has is stored.
TEST_F(StartUpTest, MainWindowIsPlacedWhereItCanBeReached)
{
    struct Case {
        settings::Bounds stored;
        settings::Bounds placed;
    };
    // The third case caps the size at 1024 x 768. Traced from the second case: 1024 - 800 = 224
    // and 768 - 600 = 168, so the window moves until its right and bottom edges meet those limits.
    // A far-left start becomes 0, and a window that already fits is kept.
    const Case cases[] = {
        {{-5000, 20, 640, -3}, {0, 20, 640, 360}},
        {{3000, 2000, 800, 600}, {224, 168, 800, 600}},
        {{100, 50, 5000, 4000}, {100, 50, 1024, 768}},
        {{30, 40, 700, 500}, {30, 40, 700, 500}},
    };
    makeVideoDatabase(master());
    for (const Case &c : cases) {
        const settings::Bounds &s = c.stored;
        SCOPED_TRACE(testing::Message() << s.left << "," << s.top << " " << s.width << "x" << s.height);
        writeSettings("[Misc]\nMain Window Left=" + std::to_string(s.left) + "\nMain Window Top=" +
                      std::to_string(s.top) + "\nMain Window Width=" + std::to_string(s.width) +
                      "\nMain Window Height=" + std::to_string(s.height) + "\nShow Tips=No\n");
        app::ProgramState state(m_services);
        auto main = startAnother(state);
        ASSERT_TRUE(main->started());
        // The window is shown so that the stored bounds are applied before they are read.
        main->show();
        EXPECT_EQ(settings::Bounds({main->x(), main->y(), main->width(), main->height()}), c.placed);
        main->close();
        const std::string text = readSettings();
        // At close the placed bounds, not the stored ones, are written back.
        EXPECT_NE(text.find("Main Window Left=" + std::to_string(c.placed.left) + "\n"), std::string::npos);
        EXPECT_NE(text.find("Main Window Height=" + std::to_string(c.placed.height) + "\n"),
                  std::string::npos);
    }
}

// The program's own files are used whatever the case of their names, rather than new
// upper-case ones made beside them.
TEST_F(StartUpTest, ProgramFilesAreFoundWhateverTheCaseOfTheirNames)
{
    // Only lower-case names exist here, and the program must find them instead of creating
    // upper-case copies.
    makeVideoDatabase(homeFile("master.dbf"), {"Lower"});
    std::ofstream(homeFile("star.lst"), std::ios::binary) << "Grace Kelly\r\nCary Grant\r\n";
    TMain &main = start();
    ASSERT_TRUE(main.started());
    EXPECT_EQ(m_state->settings.lastDatabase, homeFile("master.dbf"));
    // The caption keeps the case of the name that was found.
    EXPECT_EQ(main.windowTitle(), "ReelLedger Rozira 95 (master)");
    EXPECT_EQ(main.findChild<QLabel *>("CountLabel")->text(), "1");
    EXPECT_EQ(main.recordEditor()->pickLists().editor().list(db::PickListId::Star).values(),
              (std::vector<std::string>{"Grace Kelly", "Cary Grant"}));
    // The report definitions written on the first run keep the name found from then on.
    ASSERT_TRUE(fs::exists(homeFile("RELLDG.URP")));
    // After the first run the report file is renamed to lower case, and a lower-case help file is
    // added.
    fs::rename(homeFile("RELLDG.URP"), homeFile("relldg.urp"));
    std::ofstream(homeFile("relldg.hlp")) << "help";
    main.findChild<QAction *>("MenuContents")->trigger();
    const auto help = m_scripted.callsOf(Kind::HelpContents);
    ASSERT_EQ(help.size(), 1u);
    // The help call must get the lower-case path that exists on disk.
    EXPECT_EQ(help[0].path, homeFile("relldg.hlp"));
    main.close();
    // The first window and table are released so that the second run opens the files afresh.
    m_main.reset();
    m_state->table.close();

    app::ProgramState state(m_services);
    auto again = startAnother(state);
    ASSERT_TRUE(again->started());
    again->close();
    again.reset();
    state.table.close();
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(homeFile("")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // After two runs no upper-case copy of the database, report definitions or star list exists
    // beside the lower-case files.
    for (const char *upper : {"MASTER.DBF", "RELLDG.URP", "STAR.LST"})
        EXPECT_EQ(std::count(names.begin(), names.end(), upper), 0) << upper;
}
