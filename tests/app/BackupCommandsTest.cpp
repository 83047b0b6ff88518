/*
 * Tests the Backup and Restore commands of the main window by driving their modal windows with
 * scripted answers. Each test starts the program on a three-title database sorted by title, with a
 * star list in the home folder, and clears the recorded platform calls so that only the test's own
 * steps are checked. Backup copies the chosen set into a temporary media folder, restore opens a
 * file chosen in a scripted open dialog, and messages, help calls and the main window's grid and
 * count are checked afterwards.
 */
#include "AppTestSupport.h"
#include "ModalDialogs.h"

#include "backup/BackupRestore.h"
#include "backup/TMyBackup.h"
#include "backup/TMyRestore.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using Kind = platform::ScriptedPlatform::Kind;

namespace {

// Reads the whole file in binary mode so copies can be compared byte for byte.
std::string read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Back Up Data and Restore Data from the main window, through their windows.
class BackupCommandsTest : public AppTest {
protected:
    // Titles are appended out of order so that a grid in title order shows the sort setting took
    // effect.
    void SetUp() override
    {
        makeVideoDatabase(master(), {"Charlie", "Alpha", "Bravo"});
        writeSettings("[Sort Order]\nPrimary Sort=1\n");
        // Read by the record editor at start-up; the backup writes its lists out first.
        std::ofstream(homeFile("STAR.LST"), std::ios::binary) << "Ann Lee\r\n";
        ASSERT_TRUE(start().started());
        // Drops the calls made during start-up, so messageTexts() holds only what the test's own
        // steps produce.
        m_scripted.clearCalls();
    }

    // The main window's record count label, as text.
    std::string countLabel() const { return m_main->findChild<QLabel *>("CountLabel")->text().toStdString(); }
    // The first column of each grid row, from top to bottom.
    std::vector<std::string> gridTitles() const
    {
        auto *grid = m_main->findChild<QTableView *>("ViewerGrid");
        std::vector<std::string> titles;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            titles.push_back(grid->model()->index(row, 0).data().toString().toStdString());
        return titles;
    }

    // The folder backups are written to and restores are read from.
    TempDir m_media;
};

TEST_F(BackupCommandsTest, BackupWindowCopiesEachSetToTheChosenFolderAndStaysOpen)
{
    for (const char *name : {"MenuBackup", "MenuRestore"})
        EXPECT_TRUE(m_main->findChild<QAction *>(name)->isEnabled()) << name;
    const std::string media = m_media.path().string();
    // The handler is registered before the menu action opens the modal window, and runs inside it.
    onNextModal<backup::TMyBackup>(m_main.get(), [&](backup::TMyBackup &window) {
        EXPECT_EQ(window.windowTitle(), "Backup");
        EXPECT_TRUE(window.findChild<QRadioButton *>("BackDBF")->isChecked());
        // The directory list opens on the program directory's drive, in a folder of it.
        EXPECT_FALSE(window.directory().empty());
        EXPECT_GT(window.findChild<QListWidget *>("DirBox")->count(), 0);
        window.setDirectory(media);
        EXPECT_EQ(window.directory(), media);
        // After a successful Start the Cancel button reads "&Close"; the window stays open for the
        // next two sets.
        window.findChild<QPushButton *>("StartButton")->click();
        EXPECT_EQ(window.findChild<QPushButton *>("CancelButton")->text(), "&Close");
        window.findChild<QRadioButton *>("BackLST")->click();
        window.findChild<QPushButton *>("StartButton")->click();
        window.findChild<QRadioButton *>("BackURP")->click();
        window.findChild<QPushButton *>("StartButton")->click();
        window.findChild<QPushButton *>("HelpButton")->click();
        window.findChild<QPushButton *>("CancelButton")->click();
    });
    m_main->findChild<QAction *>("MenuBackup")->trigger();

    // Each set must arrive unchanged: the database, the star list written out as "Ann Lee\r\n",
    // and the report file.
    EXPECT_EQ(read(m_media.file("MASTER.DBF")), read(master()));
    EXPECT_EQ(read(m_media.file("STAR.LST")), "Ann Lee\r\n");
    EXPECT_EQ(read(m_media.file("RELLDG.URP")), read(homeFile("RELLDG.URP")));
    // One done message for each of the three Starts.
    EXPECT_EQ(messageTexts(), std::vector<std::string>(3, backup::BackupDoneMessage));
    const auto help = m_scripted.callsOf(Kind::HelpKeyword);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].keyword, "Backup and Restore");
    // Only the last 10 characters are compared, since the help file's folder differs from run to
    // run.
    EXPECT_EQ(help[0].path.substr(help[0].path.size() - 10), "RELLDG.HLP");
    // After the backup the main window still shows all three records in title order.
    EXPECT_EQ(countLabel(), "3");
    EXPECT_EQ(gridTitles(), (std::vector<std::string>{"Alpha", "Bravo", "Charlie"}));
}

TEST_F(BackupCommandsTest, BackupOfADatabaseAnotherProgramHasOpenIsRefused)
{
    // Another process holds the database open in shared mode, so the backup is refused with a
    // message.
    HeldTable other(master(), "shared");
    onNextModal<backup::TMyBackup>(m_main.get(), [&](backup::TMyBackup &window) {
        window.setDirectory(m_media.path().string());
        window.findChild<QPushButton *>("StartButton")->click();
        // The button stays "&Cancel" when nothing was backed up.
        EXPECT_EQ(window.findChild<QPushButton *>("CancelButton")->text(), "&Cancel");
        window.reject();
    });
    m_main->findChild<QAction *>("MenuBackup")->trigger();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{backup::BackupExclusiveMessage});
    // Nothing may reach the media folder, and the main window keeps its open table and rows.
    EXPECT_TRUE(fs::is_empty(m_media.path()));
    EXPECT_TRUE(m_state->table.isOpen());
    EXPECT_EQ(gridTitles(), (std::vector<std::string>{"Alpha", "Bravo", "Charlie"}));
}

TEST_F(BackupCommandsTest, RestoredDatabaseBecomesTheOpenOne)
{
    makeVideoDatabase(m_media.file("FILMS.DBF"), {"Zulu", "Echo"});
    // Answers are used in order: the first Start gets no file, the second gets FILMS.DBF.
    m_scripted.answerFile(std::nullopt); // the first Start is cancelled in the open dialog
    m_scripted.answerFile(m_media.file("FILMS.DBF"));
    onNextModal<backup::TMyRestore>(m_main.get(), [&](backup::TMyRestore &window) {
        EXPECT_EQ(window.windowTitle(), "Restore");
        EXPECT_TRUE(window.findChild<QRadioButton *>("RestoreDBF")->isChecked());
        window.findChild<QPushButton *>("StartButton")->click();
        // A cancelled open dialog leaves the button as "&Cancel"; only the successful second Start
        // turns it to "&Close".
        EXPECT_EQ(window.findChild<QPushButton *>("CancelButton")->text(), "&Cancel");
        window.findChild<QPushButton *>("StartButton")->click();
        EXPECT_EQ(window.findChild<QPushButton *>("CancelButton")->text(), "&Close");
        window.findChild<QPushButton *>("CancelButton")->click();
    });
    m_main->findChild<QAction *>("MenuRestore")->trigger();

    const auto dialogs = m_scripted.callsOf(Kind::OpenFile);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].file.title, "Restore DBF File");
    EXPECT_EQ(dialogs[0].file.filter, "DBase Files (*.DBF)|*.DBF");
    EXPECT_TRUE(dialogs[0].file.options.fileMustExist);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{backup::RestoreDoneMessage});
    // The restored file is copied into the home folder and becomes the open database, with its
    // name in the window title and the settings.
    EXPECT_EQ(m_main->windowTitle(), "ReelLedger Rozira 95 (FILMS)");
    EXPECT_EQ(m_state->settings.lastDatabase, homeFile("FILMS.DBF"));
    EXPECT_EQ(countLabel(), "2");
    EXPECT_EQ(gridTitles(), (std::vector<std::string>{"Echo", "Zulu"}));
}

// Each set opens a dialog with its own title and filter; only the report set offers a file name up
// front. Every dialog is cancelled, so no message may follow.
TEST_F(BackupCommandsTest, RestoreWindowAsksForTheFileOfEachSet)
{
    const struct {
        const char *radio;
        const char *title;
        const char *filter;
        const char *fileName;
    } cases[] = {
        {"RestoreDBF", "Restore DBF File", "DBase Files (*.DBF)|*.DBF", ""},
        {"RestoreLST", "Restore LST Files", "List Files (*.LST)|*.LST", ""},
        {"RestoreURP", "Restore URP File", "Reports Files (*.URP)|*.URP", "RELLDG.URP"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.radio);
        m_scripted.clearCalls();
        m_scripted.answerFile(std::nullopt);
        onNextModal<backup::TMyRestore>(m_main.get(), [&](backup::TMyRestore &window) {
            window.findChild<QRadioButton *>(c.radio)->click();
            window.findChild<QPushButton *>("StartButton")->click();
            window.reject();
        });
        m_main->findChild<QAction *>("MenuRestore")->trigger();
        const auto dialogs = m_scripted.callsOf(Kind::OpenFile);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].file.title, c.title);
        EXPECT_EQ(dialogs[0].file.filter, c.filter);
        EXPECT_EQ(dialogs[0].file.fileName, c.fileName);
        EXPECT_TRUE(messageTexts().empty());
    }
}

} // namespace
