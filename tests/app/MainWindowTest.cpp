/*
 * Drives the main window through its menus, buttons and record navigator in gtest fixtures,
 * checking captions, shortcuts, button layout, the search-on state, deletion, help, printer setup,
 * exit and the recent-file list. Platform services such as message boxes, help and printer setup
 * go through a scripted platform: it records each call, and its answers are set before the command
 * that needs them. Browse dialogs are modal, so each one is driven by an onNextModal callback
 * registered before the command that opens it. A second fixture starts on an empty database to
 * check the messages given when there is no record.
 */
#include "AppTestSupport.h"
#include "ModalDialogs.h"

#include "app/RecentFiles.h"
#include "browse/TMyLocateDlg.h"
#include "browse/TMySearch.h"
#include "browse/TSearchAndReplace.h"
#include "browse/VideoTableModel.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest/QTest>

using Kind = platform::ScriptedPlatform::Kind;
using B = platform::Button;

class MainWindowTest : public AppTest {
protected:
    void SetUp() override
    {
        // The titles are stored out of order. With this sort setting the grid shows Alpha, Bravo,
        // Charlie, which is the order the navigator and delete tests rely on.
        makeVideoDatabase(master(), {"Charlie", "Alpha", "Bravo"});
        writeSettings("[Sort Order]\nPrimary Sort=1\n");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // window that failed to start.
        ASSERT_TRUE(start().started());
        // Clearing the calls made at startup means callsOf, messageTexts and unexpectedCalls see
        // only what the test itself caused.
        m_scripted.clearCalls();
    }
    // Returns null when no action has that object name; callers either assert on the result or
    // rely on the name being present.
    QAction *item(const char *name) const { return m_main->findChild<QAction *>(name); }
    std::string countLabel() const { return m_main->findChild<QLabel *>("CountLabel")->text().toStdString(); }
    QTableView *grid() const { return m_main->findChild<QTableView *>("ViewerGrid"); }
    // Reads the table's current record rather than the grid selection. The navigator test compares
    // the two separately.
    std::string currentTitle() const { return m_state->table.current().text("Title"); }
};

TEST_F(MainWindowTest, MenusCarryTheirCaptionsAndShortcuts)
{
    const struct {
        const char *name;
        const char *caption;
        const char *shortcut;
    } items[] = {
        {"MenuNew", "&New Database", "Ctrl+W"},
        {"MenuOpen", "&Open Database", "Ctrl+O"},
        {"MenuBackup", "&Back Up Data", "Ctrl+B"},
        {"MenuRestore", "&Restore Data", "Ctrl+Y"},
        {"MenuPrint", "&Print", "Ctrl+P"},
        {"MenuPrinterSetup", "Printer &Setup", "Ctrl+U"},
        {"MenuExit", "E&xit", "Ctrl+X"},
        {"MenuAdd", "&Add", "Ctrl+A"},
        {"MenuEdit", "&Edit", "Ctrl+E"},
        {"MenuCopy", "&Copy", "Ctrl+C"},
        {"MenuDelete", "&Delete", "Ctrl+D"},
        {"MenuImport", "&Import", "Ctrl+M"},
        {"MenuExport", "E&xport", "Ctrl+T"},
        {"MenuSearch", "&Search (Query)", "Ctrl+S"},
        {"MenuEndSearch", "&End Search", "Ctrl+I"},
        {"MenuFind", "&Locate", "Ctrl+L"},
        {"MenuFindNext", "Locate &Next", "Ctrl+N"},
        {"MenuReports", "&Reports", "Ctrl+R"},
        {"MenuViewer", "&Viewer", "Ctrl+V"},
        {"MenuSortOrder", "Sort &Order", "Ctrl+Q"},
        {"N640x480", "640 x 480", "Shift+F1"},
        {"N1280x1024", "1280 x 1024", "Shift+F4"},
        {"MenuSpeed", "&Speed Buttons", "Ctrl+F1"},
        {"MenuButtons", "&Lettered Buttons", "Ctrl+F2"},
        {"MenuNoButtons", "&None", "Ctrl+F3"},
        {"MenuMainColor", "&Main Window Color", "Ctrl+F4"},
        {"MenuAllColor", "&ALL Windows Color", "Ctrl+F9"},
        {"MenuMaintainStars", "&Stars", ""},
        {"MenuMaintainMisc", "&Miscellaneous", ""},
        {"MenuCurrencyUS", "&U.S. Dollars", ""},
        {"MenuNumericWin", "&Windows Setting", ""},
        {"MenuDateDMYDotYr", "dd.mm.yyyy", ""},
        {"MenuLabelFont", "&Label Font", "Shift+F8"},
        {"MenuButtonFont", "&Button Font", "Shift+F10"},
        {"MenuSearchReplace", "&Search and Replace", "Ctrl+F"},
        {"MenuRebuild", "&Rebuild Indexes", ""},
        {"MenuPack", "&Pack Database", ""},
        {"MenuContents", "&Contents", "Ctrl+H"},
        {"MenuTips", "&Review \"Tips of the Day\"", ""},
        {"MenuAbout", "&About", ""},
    };
    // Stopping at the first missing action keeps the next two lines from dereferencing null. The
    // name is streamed so the failing entry can be identified.
    for (const auto &i : items) {
        QAction *a = item(i.name);
        ASSERT_TRUE(a) << i.name;
        EXPECT_EQ(a->text().toStdString(), i.caption) << i.name;
        // An empty expected string means the action has no shortcut at all.
        EXPECT_EQ(a->shortcut().toString().toStdString(), i.shortcut) << i.name;
    }
    QStringList top;
    for (QAction *a : m_main->menuBar()->actions())
        top << a->text();
    // The order of the top-level menus is checked as it appears on the menu bar.
    EXPECT_EQ(top, (QStringList{"&File", "&Records", "Navi&gate", "&Options", "&Tools", "&Help"}));
    // Only the item count and the first entry of each submenu are pinned here; the other items are
    // checked by name above.
    EXPECT_EQ(m_main->findChild<QMenu *>("MenuMaintain")->actions().size(), 17);
    EXPECT_EQ(m_main->findChild<QMenu *>("MenuDateFormat")->actions().size(), 12);
    EXPECT_EQ(m_main->findChild<QMenu *>("MenuMaintain")->actions().first()->text(), "&Stars");
}

TEST_F(MainWindowTest, SpeedButtonsInOrderWithTheirHints)
{
    const std::pair<const char *, const char *> speeds[] = {{"NewSpeed", "New Database"},
                                                            {"OpenSpeed", "Open Database"},
                                                            {"AddSpeed", "Add Record"},
                                                            {"EditSpeed", "Edit Record"},
                                                            {"CopySpeed", "Copy Record"},
                                                            {"DeleteSpeed", "Delete Record"},
                                                            {"ImportSpeed", "Import Records"},
                                                            {"ExportSpeed", "Export Records"},
                                                            {"SearchSpeed", "Search Records"},
                                                            {"EndSearchSpeed", "End Search"},
                                                            {"LocateSpeed", "Locate Record"},
                                                            {"LocateNextSpeed", "Locate Next Record"},
                                                            {"ReportSpeed", "Reports"},
                                                            {"ViewerSpeed", "Viewer Configuration"},
                                                            {"ColorSpeed", "Color Setup"},
                                                            {"SpeedSetOrder", "Set Sorting Order"},
                                                            {"HelpSpeed", "Help"}};
    // These are the left edges of the buttons, in the same order as speeds. Most steps are 24
    // pixels, but the steps before Add, Search and Help are 28, leaving a small gap between
    // groups.
    const int lefts[] = {0, 24, 52, 76, 100, 124, 148, 172, 200, 224, 248, 272, 296, 320, 344, 368, 396};
    auto *panel = m_main->findChild<QWidget *>("SpeedPanel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->height(), 31);
    // Checking the exact count ensures no tool button exists on the panel beyond the listed ones.
    EXPECT_EQ(panel->findChildren<QToolButton *>().size(), 17);
    for (size_t i = 0; i < std::size(speeds); ++i) {
        auto *b = panel->findChild<QToolButton *>(speeds[i].first);
        ASSERT_TRUE(b) << speeds[i].first;
        EXPECT_EQ(b->toolTip().toStdString(), speeds[i].second);
        // Every speed button is 25 by 25 pixels, with its top 2 pixels below the top of the
        // 31-pixel panel.
        EXPECT_EQ(b->geometry(), QRect(lefts[i], 2, 25, 25)) << speeds[i].first;
    }
    const std::pair<const char *, const char *> lettered[] = {
        {"AddButton", "&Add"},        {"EditButton", "&Edit"},     {"CopyButton", "&Copy"},
        {"DeleteButton", "&Delete"},  {"SearchButton", "&Search"}, {"EndSearchButton", "E&nd Srch"},
        {"ReportButton", "&Reports"}, {"ViewerButton", "&Viewer"}, {"HelpButton", "He&lp"},
        {"ButtonExit", "E&xit"}};
    for (const auto &[name, caption] : lettered)
        EXPECT_EQ(m_main->findChild<QPushButton *>(name)->text().toStdString(), caption) << name;
}

TEST_F(MainWindowTest, ButtonBarChoices)
{
    // Looks each widget up by name on every call, so a missing name would dereference null.
    auto visible = [this](const char *name) { return m_main->findChild<QWidget *>(name)->isVisible(); };
    const struct {
        const char *menuItem;
        int bar;
        bool speed, lettered, navigatorLabel;
    } cases[] = {{"MenuButtons", 2, false, true, true},
                 {"MenuNoButtons", 3, false, false, false},
                 {"MenuSpeed", 1, true, false, false}};
    // Each choice stores its own number in settings.buttonBar, becomes the checked item and shows
    // only its own controls. The grid stays visible in all three cases.
    for (const auto &c : cases) {
        item(c.menuItem)->trigger();
        EXPECT_EQ(m_state->settings.buttonBar, c.bar);
        EXPECT_TRUE(item(c.menuItem)->isChecked());
        EXPECT_EQ(visible("SpeedPanel"), c.speed) << c.menuItem;
        EXPECT_EQ(visible("AddButton"), c.lettered) << c.menuItem;
        EXPECT_EQ(visible("Bevel1"), c.lettered) << c.menuItem;
        // The navigator label appears only with the lettered buttons; it is hidden under both the
        // speed bar and no buttons.
        EXPECT_EQ(visible("NavigatorLabel"), c.navigatorLabel) << c.menuItem;
        EXPECT_TRUE(visible("ViewerGrid"));
    }
    // With no buttons the navigator keeps its distance from the right edge.
    item("MenuNoButtons")->trigger();
    // The layout is checked after a resize, so the offsets must hold at a width other than the
    // starting one.
    m_main->resize(900, 500);
    auto *client = m_main->centralWidget();
    auto *navigator = m_main->findChild<QWidget *>("MyNavigator");
    // For a client area 900 pixels wide, this places the navigator at x 693 and makes the grid 886
    // pixels wide.
    EXPECT_EQ(navigator->x(), client->width() - 207);
    EXPECT_EQ(grid()->width(), client->width() - 14);
}

TEST_F(MainWindowTest, EndSearchControlsFollowTheSearchOnFlag)
{
    item("MenuButtons")->trigger();
    auto *button = m_main->findChild<QPushButton *>("EndSearchButton");
    auto *speed = m_main->findChild<QToolButton *>("EndSearchSpeed");
    auto *label = m_main->findChild<QLabel *>("SearchOnLabel");
    auto *panel = m_main->findChild<QWidget *>("SpeedPanel");
    // isEnabledTo(panel) checks the tool button's own enabled state and ignores the panel's. The
    // speed panel is hidden here because the lettered buttons were chosen.
    EXPECT_FALSE(button->isEnabled() || speed->isEnabledTo(panel) || item("MenuEndSearch")->isEnabled());
    EXPECT_FALSE(label->isVisible());

    // The filter is set on the table directly, so the test calls EnableEndSearch and DisplayCount
    // itself to bring the controls and the count up to date.
    m_state->table.setFilter([](const db::Record &r) { return r.text("Title") != "Alpha"; });
    m_main->EnableEndSearch();
    m_main->DisplayCount();
    EXPECT_TRUE(button->isEnabled() && speed->isEnabledTo(panel) && item("MenuEndSearch")->isEnabled());
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), "SEARCH ON");
    // Two records pass the filter, Bravo and Charlie.
    EXPECT_EQ(countLabel(), "2");

    // Ending the search drops the filter: the count and the grid model both go back to all three
    // records.
    item("MenuEndSearch")->trigger();
    EXPECT_FALSE(m_state->searchOn);
    EXPECT_FALSE(button->isEnabled() || speed->isEnabledTo(panel) || item("MenuEndSearch")->isEnabled());
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(countLabel(), "3");
    EXPECT_EQ(m_main->viewerModel().rowCount(), 3);
}

TEST_F(MainWindowTest, DeleteAsksAndRecountsEitherWay)
{
    auto *navigator = m_main->findChild<app::RecordNavigator *>("MyNavigator");
    // The set of records changes behind the counter's back: the recount after No shows it.
    m_state->table.setFilter([](const db::Record &r) { return r.text("Title") != "Charlie"; });
    ASSERT_EQ(countLabel(), "3");
    // With Charlie hidden, the last record in sort order is Bravo.
    navigator->button(app::RecordNavigator::Last)->click();
    ASSERT_EQ(currentTitle(), "Bravo");
    m_scripted.answerMessage(B::No);
    m_main->DoDelete();
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Delete this record?"}));
    EXPECT_EQ(messageCaptions(), (std::vector<std::string>{"Confirm"}));
    // Although the answer was No, the delete command still recounts, so the label now reports the
    // 2 records that pass the filter.
    EXPECT_EQ(countLabel(), "2");
    EXPECT_EQ(m_state->table.recordCount(), 2);

    m_state->table.setFilter({});
    navigator->button(app::RecordNavigator::First)->click();
    // Without the filter the order is Alpha, Bravo, Charlie, so First followed by Next lands on
    // Bravo.
    navigator->button(app::RecordNavigator::Next)->click();
    ASSERT_EQ(currentTitle(), "Bravo");
    m_scripted.answerMessage(B::Yes);
    // The speed button reaches the same delete path as DoDelete. The Yes answer was set just
    // before the click.
    m_main->findChild<QToolButton *>("DeleteSpeed")->click();
    EXPECT_EQ(countLabel(), "2");
    EXPECT_EQ(m_main->viewerModel().rowCount(), 2);
    std::vector<std::string> titles;
    for (int r = 0; r < 2; ++r)
        titles.push_back(
            m_main->viewerModel().data(m_main->viewerModel().index(r, 0)).toString().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"Alpha", "Charlie"}));
    // The physical count stays at 3 because deletion marks the record rather than removing it.
    // Only the counts and the grid drop to 2.
    EXPECT_EQ(m_state->table.physicalRecordCount(), 3u); // marked, not removed
    EXPECT_TRUE(m_scripted.unexpectedCalls().empty());
}

TEST_F(MainWindowTest, NavigatorMovesThroughTheGridRows)
{
    auto *navigator = m_main->findChild<app::RecordNavigator *>("MyNavigator");
    const struct {
        app::RecordNavigator::Button button;
        const char *title;
    } steps[] = {{app::RecordNavigator::Last, "Charlie"}, {app::RecordNavigator::Next, "Charlie"},
                 {app::RecordNavigator::Prior, "Bravo"},  {app::RecordNavigator::First, "Alpha"},
                 {app::RecordNavigator::Prior, "Alpha"},  {app::RecordNavigator::Next, "Bravo"}};
    // Next on the last row and Prior on the first row leave the position unchanged. After each
    // click the grid's current row must map back to the table's record number.
    for (const auto &s : steps) {
        navigator->button(s.button)->click();
        EXPECT_EQ(currentTitle(), s.title);
        EXPECT_EQ(m_main->viewerModel().recordAt(grid()->currentIndex().row()), m_state->table.recNo());
    }
}

TEST_F(MainWindowTest, HelpShowsTheContentsOfTheHelpFile)
{
    // The lettered bar is chosen first so that the Help button is shown before it is clicked.
    item("MenuButtons")->trigger();
    m_main->findChild<QPushButton *>("HelpButton")->click();
    item("MenuContents")->trigger();
    const auto calls = m_scripted.callsOf(Kind::HelpContents);
    // Both the Help button and the Contents menu item reach the platform's help call. Only the
    // first call's path is checked.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].path, homeFile("RELLDG.HLP"));
}

TEST_F(MainWindowTest, PrinterSetupGoesToThePlatform)
{
    // The scripted answer must be in place before the trigger that asks for it.
    m_scripted.answerPrinterSetup(true);
    item("MenuPrinterSetup")->trigger();
    EXPECT_EQ(m_scripted.callsOf(Kind::PrinterSetup).size(), 1u);
}

TEST_F(MainWindowTest, ExitClosesTheWindowAndWritesTheBounds)
{
    m_main->move(30, 40);
    m_main->resize(700, 500);
    item("MenuExit")->trigger();
    EXPECT_FALSE(m_main->isVisible());
    // Only the size entries are checked; the position set by move is not inspected.
    const std::string text = readSettings();
    EXPECT_NE(text.find("Main Window Width=700"), std::string::npos);
    EXPECT_NE(text.find("Main Window Height=500"), std::string::npos);
}

TEST_F(MainWindowTest, RecentFilesMenuShowsOnlyTheEntriesThere)
{
    // There are five slots, and empty strings mark unused ones.
    m_state->settings.recentFiles = {"/a/ONE.DBF", "", "/c/THREE.DBF", "", ""};
    m_main->SetMenuLastFiles();
    // Only non-empty slots get a visible menu item. The item keeps its slot number, so the third
    // path appears as item 3 even though slot 2 is empty.
    EXPECT_TRUE(item("MenuExitSep")->isVisible());
    EXPECT_TRUE(item("MenuLastFile1")->isVisible());
    EXPECT_FALSE(item("MenuLastFile2")->isVisible());
    EXPECT_TRUE(item("MenuLastFile3")->isVisible());
    EXPECT_EQ(item("MenuLastFile3")->text(), "&3   /c/THREE.DBF");

    m_main->DoLastFiles("/x/LEFT.DBF", "/c/THREE.DBF");
    // Tracing the call: LEFT goes to the front, THREE is dropped and the remaining entries close
    // up. So {ONE, "", THREE, "", ""} becomes {LEFT, ONE, "", "", ""}.
    EXPECT_EQ(m_state->settings.recentFiles, (app::RecentFileList{"/x/LEFT.DBF", "/a/ONE.DBF", "", "", ""}));
    EXPECT_FALSE(item("MenuLastFile3")->isVisible());
}

TEST_F(MainWindowTest, SearchLocateAndReplaceRunFromTheirCommands)
{
    for (const char *name : {"MenuSearch", "MenuFind", "MenuFindNext", "MenuSearchReplace"})
        EXPECT_TRUE(item(name)->isEnabled()) << name;

    // Search: the grid and the count show the matching records, under "SEARCH ON".
    onNextModal<browse::TMySearch>(m_main.get(), [](browse::TMySearch &search) {
        // Enters "r" in column 2 of the first search row, then moves the current cell away from
        // the edited cell before pressing OK.
        search.findChild<QTableWidget *>("SearchGrid")->item(0, 2)->setText("r");
        search.findChild<QTableWidget *>("SearchGrid")->setCurrentCell(13, 2);
        QTest::mouseClick(search.findChild<QPushButton *>("OkButton"), Qt::LeftButton);
    });
    item("MenuSearch")->trigger();
    EXPECT_TRUE(m_state->searchOn);
    EXPECT_TRUE(m_main->findChild<QLabel *>("SearchOnLabel")->isVisible());
    // Alpha has no "r", so only Bravo and Charlie match.
    EXPECT_EQ(countLabel(), "2"); // Bravo and Charlie
    EXPECT_EQ(m_main->viewerModel().rowCount(), 2);

    // Locate moves the grid to the record found; Locate Next goes on from there.
    onNextModal<browse::TMyLocateDlg>(m_main.get(), [](browse::TMyLocateDlg &locate) {
        auto *fields = locate.findChild<QComboBox *>("FieldNameComboBox");
        fields->setCurrentIndex(fields->findText("Title"));
        QTest::keyClicks(locate.findChild<QLineEdit *>("SearchValue"), "r");
        // With a match anywhere in the Title field, "r" finds the same two records the search left
        // in the grid.
        locate.findChild<QRadioButton *>("PartialMatchAnyBtn")->setChecked(true);
        QTest::mouseClick(locate.findChild<QPushButton *>("FirstButton"), Qt::LeftButton);
    });
    item("MenuFind")->trigger();
    EXPECT_EQ(currentTitle(), "Bravo");
    // Grid rows count within the filtered set, so Bravo is row 0 and Charlie is row 1.
    EXPECT_EQ(grid()->currentIndex().row(), 0);
    item("MenuFindNext")->trigger();
    EXPECT_EQ(currentTitle(), "Charlie");
    EXPECT_EQ(grid()->currentIndex().row(), 1);
    // At the last match the position is kept, and the only sign of the miss is the platform
    // message.
    item("MenuFindNext")->trigger(); // the last match: it stays
    EXPECT_EQ(currentTitle(), "Charlie");
    EXPECT_EQ(messageTexts().back(), "No more matches found");

    // A search window left with Exit ends the search it emptied.
    onNextModal<browse::TMySearch>(m_main.get(), [](browse::TMySearch &search) {
        QTest::mouseClick(search.findChild<QPushButton *>("ExitButton"), Qt::LeftButton);
    });
    // Leaving with Exit clears the search-on flag, hides the label and restores the full count.
    item("MenuSearch")->trigger();
    EXPECT_FALSE(m_state->searchOn);
    EXPECT_FALSE(m_main->findChild<QLabel *>("SearchOnLabel")->isVisible());
    EXPECT_EQ(countLabel(), "3");
}

// Builds the database with no records and writes no sort setting, so the grid and the count start
// at zero.
class EmptyDatabaseTest : public AppTest {
protected:
    void SetUp() override
    {
        makeVideoDatabase(master());
        ASSERT_TRUE(start().started());
        m_scripted.clearCalls();
    }
};

// With no current record, Edit, Copy and Delete say there is nothing to work on before asking
// anything or opening the editor.
TEST_F(EmptyDatabaseTest, RecordCommandsSayThereIsNoRecordFirst)
{
    struct Case {
        const char *command;
        const char *text;
    };
    // DeleteSpeed is a tool button rather than an action. It is listed so that the speed-bar path
    // is checked as well as the menu.
    const Case cases[] = {
        {"MenuDelete", "There is no record to delete."},
        {"MenuEdit", "There is no record to edit."},
        {"MenuCopy", "There is no record to copy."},
        {"DeleteSpeed", "There is no record to delete."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // Clearing the calls inside the loop leaves messageTexts holding only the current
        // command's message.
        m_scripted.clearCalls();
        // A dialog opening here would wait for the user: close it and fail instead.
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << dialog->metaObject()->className() << " opened";
                dialog->done(QDialog::Rejected);
                dialog->hide();
            }
        });
        // The timer repeats every 20 ms until the loop iteration ends and the guard is destroyed.
        guard.start(20);
        // findChild returns null for a name that belongs to a tool button, and in that case the
        // button is clicked instead.
        if (auto *action = m_main->findChild<QAction *>(c.command))
            action->trigger();
        else
            m_main->findChild<QToolButton *>(c.command)->click();
        EXPECT_EQ(messageTexts(), std::vector<std::string>{c.text});
        // Each command must show exactly one message, captioned Notice, and must not ask a
        // question or open the editor first.
        EXPECT_EQ(messageCaptions(), std::vector<std::string>{"Notice"});
        EXPECT_EQ(m_main->findChild<QLabel *>("CountLabel")->text(), "0");
    }
}
