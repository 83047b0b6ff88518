/*
 * Drives the main window's record commands as a user would. The fixture seeds a three-title
 * database, two pick-list files and settings, then starts the program. Tests find controls by
 * object name and trigger them. A modal dialog blocks the triggering call in its own event loop,
 * so each test queues an onNextModal step before the trigger; the step reads the dialog and clicks
 * its closing button. Results are read from the grid, the count label, the shared table cursor in
 * m_state and the scripted platform's call log.
 */
#include "AppTestSupport.h"
#include "ModalDialogs.h"

#include "browse/VideoTableModel.h"
#include "db/PickLists.h"
#include "edit/TMyEdit.h"
#include "edit/TMyEditBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include <fstream>

namespace {

using Titles = std::vector<std::string>;

// Add, Edit and Copy run the record editor over the main window's grid; List Maintenance
// edits the editor's lists.
class RecordCommandsTest : public AppTest {
protected:
    void SetUp() override
    {
        // The titles are stored as Charlie, Alpha, Bravo, so the file order differs from the
        // alphabetical grid order the tests expect.
        makeVideoDatabase(master(), {"Charlie", "Alpha", "Bravo"});
        {
            // The editor refuses to store a record whose prices are blank.
            db::Table table;
            table.setPath(master());
            table.open(db::OpenMode::Exclusive);
            for (table.first(); !table.eof(); table.next()) {
                table.edit();
                table.setText("ListPrice", "0");
                table.setText("PurchPrice", "0");
                table.post();
            }
        }
        // Binary mode keeps the CRLF line ends exactly as written.
        std::ofstream(homeFile("PRODUCER.LST"), std::ios::binary) << "Selznick\r\nKorda\r\n";
        std::ofstream(homeFile("STAR.LST"), std::ios::binary) << "Grace Kelly\r\n";
        // Button Bar=2 shows the lettered buttons that several tests click by name.
        writeSettings("[Sort Order]\nPrimary Sort=1\n[Misc]\nButton Bar=2\n");
        ASSERT_TRUE(start().started());
        // Start-up calls are dropped, so each later unexpectedCalls check covers only what the
        // test itself did.
        m_scripted.clearCalls();
    }

    QTableView *grid() const { return m_main->findChild<QTableView *>("ViewerGrid"); }
    std::string countLabel() const { return m_main->findChild<QLabel *>("CountLabel")->text().toStdString(); }
    // Column 0 holds the title. Rows are read in grid order, not file order.
    Titles gridTitles() const
    {
        Titles titles;
        for (int row = 0; row < grid()->model()->rowCount(); ++row)
            titles.push_back(grid()->model()->index(row, 0).data().toString().toStdString());
        return titles;
    }
    std::string currentGridTitle() const { return grid()->currentIndex().siblingAtColumn(0).data().toString().toStdString(); }
    // Setting the grid's current index moves the shared table cursor, and the last assertion
    // checks that they agree. A fatal assertion here returns only from this helper, not from the
    // calling test.
    void selectRow(const std::string &title) const
    {
        const Titles titles = gridTitles();
        const auto found = std::find(titles.begin(), titles.end(), title);
        ASSERT_NE(found, titles.end()) << title;
        grid()->setCurrentIndex(grid()->model()->index(int(found - titles.begin()), 0));
        ASSERT_EQ(m_state->table.text("Title"), title);
    }
    // A menu item or a button, as the user would use it.
    void run(const char *command) const
    {
        // Object names are looked up across both menus and buttons. Anything that is not an action
        // is clicked as a button.
        QObject *control = m_main->findChild<QObject *>(command);
        ASSERT_NE(control, nullptr) << command;
        if (auto *action = qobject_cast<QAction *>(control))
            action->trigger();
        else
            qobject_cast<QAbstractButton *>(control)->click();
    }

    // Records what the editor showed on opening. The mode is read from the shared state while the
    // editor is still up.
    struct EditorVisit {
        std::string shownTitle;
        app::EditorMode mode{};
    };
    // Runs a command that shows the editor, types a title (unless null) and updates and exits.
    EditorVisit runEditor(const char *command, const char *typed)
    {
        EditorVisit visit;
        onNextModal<edit::TMyEdit>(m_main.get(), [&](edit::TMyEdit &editor) {
            auto *title = editor.findChild<QLineEdit *>("Title");
            visit.shownTitle = title->text().toStdString();
            visit.mode = m_state->editorMode;
            if (typed)
                title->setText(typed);
            editor.findChild<QAbstractButton *>("UpdateExitButton")->click();
        });
        run(command);
        return visit;
    }
};

TEST_F(RecordCommandsTest, AddGrowsTheCountAndTheGridShowsTheNewRowInSortOrder)
{
    ASSERT_EQ(countLabel(), "3");
    // Charlie is selected first, so the blank title below proves Add does not copy the current
    // record.
    selectRow("Charlie");
    const EditorVisit visit = runEditor("MenuAdd", "Beta");
    EXPECT_EQ(visit.mode, app::EditorMode::Add);
    EXPECT_EQ(visit.shownTitle, "");
    // Beta lands between Alpha and Bravo, and both the grid row and the table cursor move to the
    // new record.
    EXPECT_EQ(countLabel(), "4");
    EXPECT_EQ(gridTitles(), (Titles{"Alpha", "Beta", "Bravo", "Charlie"}));
    EXPECT_EQ(currentGridTitle(), "Beta");
    EXPECT_EQ(m_state->table.text("Title"), "Beta");

    // The button and the speed button run the same command.
    runEditor("AddButton", "Delta");
    EXPECT_EQ(countLabel(), "5");
    EXPECT_EQ(currentGridTitle(), "Delta");
    EXPECT_TRUE(m_scripted.unexpectedCalls().empty());
}

// Alpha becomes Zulu and moves to the end of the grid. The count stays at 3, and in the file the
// second record is overwritten where it lies.
TEST_F(RecordCommandsTest, EditChangesTheRowAndItMovesToItsPlace)
{
    selectRow("Alpha");
    const EditorVisit visit = runEditor("EditButton", "Zulu");
    EXPECT_EQ(visit.mode, app::EditorMode::Edit);
    EXPECT_EQ(visit.shownTitle, "Alpha");
    EXPECT_EQ(countLabel(), "3");
    EXPECT_EQ(gridTitles(), (Titles{"Bravo", "Charlie", "Zulu"}));
    EXPECT_EQ(currentGridTitle(), "Zulu");
    // Changed where it lies in the file, not added.
    EXPECT_EQ(titlesOf(master()), (Titles{"Charlie", "Zulu", "Bravo"}));
}

TEST_F(RecordCommandsTest, CopyAddsASecondRecordFromTheCurrentOne)
{
    selectRow("Bravo");
    // The source record number is kept to prove that the row shown afterwards is a different
    // record.
    const uint32_t source = m_state->table.recNo();
    const EditorVisit visit = runEditor("CopyButton", nullptr);
    EXPECT_EQ(visit.mode, app::EditorMode::Copy);
    EXPECT_EQ(visit.shownTitle, "Bravo");
    EXPECT_EQ(countLabel(), "4");
    EXPECT_EQ(gridTitles(), (Titles{"Alpha", "Bravo", "Bravo", "Charlie"}));
    // recordAt maps the current grid row to its record number. That number must match the table
    // cursor and differ from the source, so two Bravo rows mean a real second record.
    const uint32_t shown = m_main->viewerModel().recordAt(grid()->currentIndex().row());
    EXPECT_EQ(shown, m_state->table.recNo());
    EXPECT_NE(shown, source);
}

// Some dialog titles differ from their menu captions, such as Oscars with "Oscar Names" and Where
// Purchased with "Where Purchase".
TEST_F(RecordCommandsTest, ListMaintenanceOffersTheSeventeenListsInMenuOrder)
{
    const struct {
        const char *item;
        const char *caption;
        const char *dialog;
    } lists[] = {
        {"MenuMaintainStars", "&Stars", "Edit \"Stars\" List"},
        {"MenuMaintainProducer", "&Producer", "Edit \"Producer\" List"},
        {"MenuMaintainDirector", "&Director", "Edit \"Director\" List"},
        {"MenuMaintainReleasedBy", "&Released By", "Edit \"Released By\" List"},
        {"MenuMaintainRating", "Ra&ting", "Edit \"Rating\" List"},
        {"MenuMaintainCategory", "Cate&gory", "Edit \"Category\" List"},
        {"MenuMaintainPersRating", "Perso&nal Rating", "Edit \"Personal Rating\" List"},
        {"MenuMaintainPicture", "P&icture", "Edit \"Picture\" List"},
        {"MenuMaintainSound", "So&und", "Edit \"Sound\" List"},
        {"MenuMaintainFormat", "&Format", "Edit \"Format\" List"},
        {"MenuMaintainRecSpeed", "R&ecord Speed", "Edit \"Record Speed\" List"},
        {"MenuMaintainContent", "&Content", "Edit \"Content\" List"},
        {"MenuMaintainLaser", "&Laser Format", "Edit \"Laser Format\" List"},
        {"MenuMaintainOscars", "&Oscars", "Edit \"Oscar Names\" List"},
        {"MenuMaintainCheckOut", "Chec&k Out Person", "Edit \"Checkout Person\" List"},
        {"MenuMaintainWherePurch", "&Where Purchased", "Edit \"Where Purchase\" List"},
        {"MenuMaintainMisc", "&Miscellaneous", "Edit \"Miscellaneous\" List"},
    };
    auto *menu = m_main->findChild<QMenu *>("MenuMaintain");
    ASSERT_TRUE(menu->menuAction()->isEnabled());
    const QList<QAction *> items = menu->actions();
    // The count is asserted first so that items[i] stays in range in the loop.
    ASSERT_EQ(items.size(), int(std::size(lists)));
    for (size_t i = 0; i < std::size(lists); ++i) {
        QAction *item = items[int(i)];
        EXPECT_EQ(item->objectName().toStdString(), lists[i].item);
        EXPECT_EQ(item->text().toStdString(), lists[i].caption);
        EXPECT_TRUE(item->isEnabled()) << lists[i].item;
        std::string caption;
        // A fresh step is queued for every item, and each dialog is cancelled so its list is left
        // unchanged.
        onNextModal<edit::TMyEditBox>(m_main.get(), [&](edit::TMyEditBox &dialog) {
            caption = dialog.windowTitle().toStdString();
            dialog.findChild<QAbstractButton *>("CancelButton")->click();
        });
        item->trigger();
        EXPECT_EQ(caption, lists[i].dialog) << lists[i].item;
    }
}

TEST_F(RecordCommandsTest, GridBoxesComeFromTheListFilesAndFollowListMaintenance)
{
    db::PickLists &lists = m_main->recordEditor()->pickLists();
    // The producer list is not among those the editor's load feeds: the window filled it.
    EXPECT_EQ(lists.gridBox("MyComboProducer")->values(), (Titles{"Selznick", "Korda"}));

    // The step types a name, adds it, then confirms with Ok.
    onNextModal<edit::TMyEditBox>(m_main.get(), [](edit::TMyEditBox &dialog) {
        dialog.findChild<QLineEdit *>("AddInfo")->setText("Kim Novak");
        dialog.findChild<QAbstractButton *>("AddButton")->click();
        dialog.findChild<QAbstractButton *>("OkButton")->click();
    });
    run("MenuMaintainStars");
    // After one change to the Stars list, every star box from 1 to StarBoxCount and the editor's
    // own Star list hold the same two names in the same order.
    for (int box = 1; box <= db::StarBoxCount; ++box)
        EXPECT_EQ(lists.gridBox("MyComboStar" + std::to_string(box))->values(),
                  (Titles{"Grace Kelly", "Kim Novak"}))
            << box;
    EXPECT_EQ(lists.editor().list(db::PickListId::Star).values(), (Titles{"Grace Kelly", "Kim Novak"}));
}

// A control that claims every key for its own bindings, as the grid does with Ctrl+A and a
// text box with the platform's Emacs-like keys (Ctrl+U clears the line).
class ClaimsEveryKey : public QObject {
protected:
    // Accepting ShortcutOverride tells Qt that the widget takes the key itself, so a window-level
    // shortcut for that key does not fire through the usual path. The test below needs the
    // commands to work anyway.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        event->accept();
        return true;
    }
};

// As a new user does it: Ctrl+A over the grid, a title typed, Ctrl+U in the title box.
TEST_F(RecordCommandsTest, AddAndUpdateAndExitByTheirKeysFromTheGridAndTheTitleBox)
{
    // claims is declared first, so it outlives both widgets it filters.
    ClaimsEveryKey claims;
    m_main->activateWindow();
    // Key events reach only the active window, so the clicks below wait until the main window is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
    grid()->setFocus();
    grid()->installEventFilter(&claims);
    bool editorSeen = false;
    onNextModal<edit::TMyEdit>(m_main.get(), [&](edit::TMyEdit &editor) {
        editorSeen = true;
        editor.activateWindow();
        // A failed assertion returns only from the step. onNextModal then fails the test and
        // closes the editor that was left open.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &editor; }));
        auto *title = editor.findChild<QLineEdit *>("Title");
        ASSERT_EQ(editor.focusWidget(), title);
        title->installEventFilter(&claims);
        QTest::keyClicks(title, "Psycho");
        // Ctrl+U in the title box is expected to update and exit, not clear the line, since the
        // new title is kept below.
        QTest::keyClick(title, Qt::Key_U, Qt::ControlModifier);
    });
    // This call returns only after the editor opened by Ctrl+A has closed.
    QTest::keyClick(grid(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(editorSeen);
    EXPECT_EQ(countLabel(), "4");
    EXPECT_EQ(currentGridTitle(), "Psycho");
    EXPECT_TRUE(m_scripted.unexpectedCalls().empty());
}

} // namespace
