/*
 * Tests TMyEditBox, the dialog that maintains one pick list, on a fixture editor whose directory
 * holds a three-name STAR.LST. Each test opens the dialog for a list number from 1 to
 * PickListCount, works its list, text box and buttons by object name, then checks entries,
 * selection, focus, the editor's combo boxes and the list files. The tests show the star list
 * reaching its file only when the editor later closes, while Oscar and Miscellaneous lists are
 * written as soon as OK is pressed.
 */
#include "EditorFixture.h"

#include "db/PickListTable.h"
#include "edit/TMyEditBox.h"

#include <QListWidget>

#include <filesystem>

namespace {

using Values = std::vector<std::string>;

class EditBoxTest : public EditorFixture {
protected:
    // Reset in TearDown before the base fixture destroys the editor whose pick lists the dialog
    // was given.
    std::unique_ptr<edit::TMyEditBox> box;

    void SetUp() override
    {
        EditorFixture::SetUp();
        // Written before the editor is created, so the star list is on disk when the editor loads
        // its lists.
        writeFile(dir.file("STAR.LST"), "Grant\r\nKelly\r\nStewart\r\n");
        createEditor();
    }
    void TearDown() override
    {
        box.reset();
        EditorFixture::TearDown();
    }

    void openBox(int number)
    {
        box = std::make_unique<edit::TMyEditBox>(state, editor->pickLists(), *db::maintenanceList(number));
        box->show();
    }
    QListWidget *list() const { return box->findChild<QListWidget *>("TheList"); }
    QLineEdit *addInfo() const { return box->findChild<QLineEdit *>("AddInfo"); }
    void press(const char *name) const { box->findChild<QPushButton *>(name)->click(); }
    Values entries() const
    {
        Values out;
        for (int i = 0; i < list()->count(); ++i)
            out.push_back(platform::fromQString(list()->item(i)->text()));
        return out;
    }
};

TEST_F(EditBoxTest, CaptionAndEntryLimitPerList)
{
    // Entry n-1 holds the caption and the text box length limit for list number n, from 1 (Stars)
    // to 17 (Miscellaneous).
    const std::pair<const char *, int> expected[db::PickListCount] = {
        {"Edit \"Stars\" List", 25},           {"Edit \"Producer\" List", 25},
        {"Edit \"Director\" List", 28},        {"Edit \"Released By\" List", 28},
        {"Edit \"Rating\" List", 15},          {"Edit \"Category\" List", 10},
        {"Edit \"Personal Rating\" List", 15}, {"Edit \"Picture\" List", 10},
        {"Edit \"Sound\" List", 10},           {"Edit \"Format\" List", 15},
        {"Edit \"Record Speed\" List", 6},     {"Edit \"Content\" List", 10},
        {"Edit \"Laser Format\" List", 15},    {"Edit \"Oscar Names\" List", 110},
        {"Edit \"Checkout Person\" List", 25}, {"Edit \"Where Purchase\" List", 25},
        {"Edit \"Miscellaneous\" List", 25},
    };
    for (int n = 1; n <= db::PickListCount; ++n) {
        openBox(n);
        EXPECT_EQ(box->windowTitle(), expected[n - 1].first);
        EXPECT_EQ(addInfo()->maxLength(), expected[n - 1].second) << n;
        EXPECT_EQ(addInfo()->text(), "");
    }
}

TEST_F(EditBoxTest, StarsStartFromTheEditorListWithTheFirstEntrySelected)
{
    openBox(1);
    EXPECT_EQ(entries(), (Values{"Grant", "Kelly", "Stewart"}));
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_TRUE(list()->item(0)->isSelected());
    EXPECT_EQ(box->focusWidget(), list());

    // List 4 has no file in the directory, so the dialog opens empty and selects nothing.
    openBox(4); // Released By: no file, nothing to select
    EXPECT_EQ(list()->count(), 0);
    EXPECT_TRUE(list()->selectedItems().isEmpty());
}

TEST_F(EditBoxTest, AddAppendsTrimmedTextWithoutADuplicateCheck)
{
    openBox(1);
    // Added text is trimmed: "  Hepburn " and "Hepburn" both add "Hepburn", all-space text adds
    // nothing, and each press clears the box and gives it the focus again.
    for (const char *typed : {"  Hepburn ", "Hepburn", "   "}) {
        addInfo()->setText(typed);
        press("AddButton");
        EXPECT_EQ(addInfo()->text(), "");
        EXPECT_EQ(box->focusWidget(), addInfo());
    }
    EXPECT_EQ(entries(), (Values{"Grant", "Kelly", "Stewart", "Hepburn", "Hepburn"}));
}

TEST_F(EditBoxTest, DeleteMovesTheSelectionToTheEntryThatTookThePlace)
{
    openBox(1);
    // Deleting the last row (2) selects the new last row (1); deleting row 0 keeps row 0 selected,
    // now "Kelly"; with nothing selected, Delete removes nothing.
    list()->setCurrentRow(2);
    press("DeleteButton");
    EXPECT_EQ(entries(), (Values{"Grant", "Kelly"}));
    EXPECT_EQ(list()->currentRow(), 1);
    EXPECT_TRUE(list()->item(1)->isSelected());

    list()->setCurrentRow(0);
    press("DeleteButton");
    EXPECT_EQ(entries(), Values{"Kelly"});
    EXPECT_EQ(list()->currentRow(), 0);

    list()->clearSelection();
    press("DeleteButton");
    EXPECT_EQ(entries(), Values{"Kelly"});
}

TEST_F(EditBoxTest, OkRefillsEveryStarBoxAndTheFileFollowsAtTheNextClose)
{
    // The editor's grid lists are loaded first, so the grid box values can be compared after OK.
    editor->pickLists().loadGridLists(home);
    openBox(1);
    addInfo()->setText("Hepburn");
    press("AddButton");
    addInfo()->setText("Hepburn");
    press("AddButton");
    list()->setCurrentRow(0);
    press("DeleteButton");
    press("OkButton");
    EXPECT_FALSE(box->isVisible());

    const Values expected{"Kelly", "Stewart", "Hepburn", "Hepburn"};
    // OK copies the edited list into every star combo Star1 to StarBoxCount and into the matching
    // grid box, while STAR.LST still holds the old names.
    for (int i = 1; i <= db::StarBoxCount; ++i) {
        EXPECT_EQ(items(combo(("Star" + std::to_string(i)).c_str())), expected) << i;
        EXPECT_EQ(editor->pickLists().gridBox("MyComboStar" + std::to_string(i))->values(), expected) << i;
    }
    EXPECT_EQ(readFile(dir.file("STAR.LST")), "Grant\r\nKelly\r\nStewart\r\n");

    // The file is rewritten only when the editor is shown and then closed with Cancel.
    open(app::EditorMode::Add);
    click("CancelButton");
    EXPECT_EQ(readFile(dir.file("STAR.LST")), "Kelly\r\nStewart\r\nHepburn\r\nHepburn\r\n");
}

TEST_F(EditBoxTest, CancelChangesNothing)
{
    editor->pickLists().loadGridLists(home);
    openBox(1);
    addInfo()->setText("Hepburn");
    press("AddButton");
    press("CancelButton");
    EXPECT_FALSE(box->isVisible());
    const Values unchanged{"Grant", "Kelly", "Stewart"};
    EXPECT_EQ(items(combo("Star4")), unchanged);
    EXPECT_EQ(editor->pickLists().gridBox("MyComboStar4")->values(), unchanged);
    EXPECT_EQ(readFile(dir.file("STAR.LST")), "Grant\r\nKelly\r\nStewart\r\n");
}

TEST_F(EditBoxTest, OscarsAndMiscellaneousAreReadFromAndWrittenToTheirFilesAtOnce)
{
    // Lists 14 and 17 read their own file when the dialog opens and rewrite it on OK.
    for (const auto &[number, file] : {std::pair{14, "OSCAR.LST"}, std::pair{17, "MISC.LST"}}) {
        SCOPED_TRACE(file);
        writeFile(dir.file(file), "Best Picture\r\n");
        openBox(number);
        EXPECT_EQ(entries(), Values{"Best Picture"});
        addInfo()->setText("Best Score");
        press("AddButton");
        press("OkButton");
        EXPECT_EQ(readFile(dir.file(file)), "Best Picture\r\nBest Score\r\n");
    }
    // Number 18 is past the last of the 17 lists, so execute returns false, here with no parent
    // widget.
    EXPECT_FALSE(edit::TMyEditBox::execute(nullptr, state, editor->pickLists(), 18));
}

} // namespace
