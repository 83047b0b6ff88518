/*
 * Tests the search window, TMySearch, by driving its grid with the keyboard and mouse over the
 * VideoFixture table. SetUp gives the Category pick list three entries, builds and shows the
 * window, and finds SearchGrid. type moves to a row's criteria column, column 2, and types into
 * its editor, while cell reads the text the grid kept. Tests check the layout, Ok, Exit and Find
 * More, messages recorded by the scripted platform, level headings, the item limit, and the
 * operator and value pickers. The pickers open as modal TSearchOptions dialogs, answered through
 * handlers registered with onNextModal before the click.
 */
#include "browse/TMySearch.h"
#include "browse/TSearchOptions.h"

#include "VideoFixture.h"
#include "app/ModalDialogs.h"
#include "db/PickLists.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace browse;
using Kind = platform::ScriptedPlatform::Kind;

namespace {

class TMySearchTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Set before the window is built, which is given a pointer to lists.
        lists.assign(db::PickListId::Category, {"Comedy", "Drama", "Western"});
        window = std::make_unique<TMySearch>(f.state, f.hooks(), &lists);
        window->show();
        grid = window->findChild<QTableWidget *>("SearchGrid");
        ASSERT_NE(grid, nullptr);
    }

    // Types into a row's criteria cell with the keyboard, as the user does.
    void type(int field, const char *text)
    {
        // Row is field - 1 and column 2 is the criteria column. The test then expects the editor
        // named "CriteriaEdit" to be open.
        grid->setCurrentCell(field - 1, 2);
        QLineEdit *editor = window->cellEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->objectName(), "CriteriaEdit");
        QTest::keyClicks(editor, text);
    }
    // The item's stored text, not the editor's, so it changes only once the grid has stored the
    // edit.
    QString cell(int field) { return grid->item(field - 1, 2)->text(); }
    void click(const char *button)
    {
        QTest::mouseClick(window->findChild<QPushButton *>(button), Qt::LeftButton);
    }
    QString heading() { return grid->horizontalHeaderItem(2)->text(); }

    VideoFixture f;
    db::PickListSet lists;
    // Declared after f and lists, so the window is destroyed before the state and lists it was
    // given.
    std::unique_ptr<TMySearch> window;
    QTableWidget *grid = nullptr;
};

} // namespace

TEST_F(TMySearchTest, GridOfFieldRowsWithButtonsForOperatorsAndLists)
{
    EXPECT_EQ(window->windowTitle(), "Search");
    EXPECT_EQ(grid->rowCount(), 40);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), " FIELD");
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "");
    EXPECT_EQ(heading(), " SEARCH CRITERIA    (Level 1)");
    EXPECT_EQ(grid->item(0, 0)->text(), " Title");
    EXPECT_EQ(grid->item(39, 0)->text(), " User Defined 2");
    EXPECT_EQ(grid->columnWidth(0), 200);
    EXPECT_EQ(grid->columnWidth(2), 378);
    for (const char *name : {"OkButton", "ExitButton", "ClearButton", "MoreButton", "HelpButton"})
        EXPECT_NE(window->findChild<QPushButton *>(name), nullptr) << name;
    EXPECT_EQ(window->findChild<QPushButton *>("MoreButton")->text(), "&Find More");
    // The button column is painted grey with "..." where a row has a picker.
    const QImage image = grid->viewport()->grab().toImage();
    const QRect yearButton = grid->visualRect(grid->model()->index(10, 1));
    const QRect titleButton = grid->visualRect(grid->model()->index(0, 1));
    EXPECT_EQ(QColor(image.pixel(yearButton.topLeft() + QPoint(2, 2))), QColor(128, 128, 128));
    EXPECT_NE(QColor(image.pixel(titleButton.topLeft() + QPoint(2, 2))), QColor(128, 128, 128));
}

TEST_F(TMySearchTest, TypedCriteriaAreAppliedByOk)
{
    // The year mask puts "= " in front, so the typed "1970" is stored as "= 1970".
    type(11, "1970");
    type(14, "comedy");
    EXPECT_EQ(cell(11), "= 1970"); // stored when the cursor left the row
    click("OkButton");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->applied());
    EXPECT_TRUE(f.state.searchOn);
    // Comedy and Year 1970 on one level leave only position 3.
    EXPECT_EQ(f.shown(), (std::vector<int>{3}));
}

// An empty level: the NoCriteria message with caption "Error", the window stays open and no search
// starts.
TEST_F(TMySearchTest, OkWithoutCriteriaAppliesNothing)
{
    click("OkButton");
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(f.state.searchOn);
    const auto calls = f.scripted.callsOf(Kind::Message);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].message.text, NoCriteriaMessage);
    EXPECT_EQ(calls[0].message.caption, "Error");
}

TEST_F(TMySearchTest, InvalidCriterionKeepsTheTextAndPointsAtTheRow)
{
    type(1, "night");
    type(34, "1,200");
    // The cursor returns to row 0 first, so the move to row 33 (field 34) can only come from the
    // invalid-cell check.
    grid->setCurrentCell(0, 2);
    click("OkButton");
    EXPECT_EQ(f.messages(), (std::vector<std::string>{InvalidCriteriaMessage}));
    EXPECT_EQ(grid->currentRow(), 33);
    EXPECT_EQ(cell(34), "= 1,200");
    EXPECT_EQ(cell(1), "night");
    EXPECT_TRUE(f.state.searchCriteria.empty());
    EXPECT_FALSE(f.state.searchOn);
}

// Find More saves "no such video" as level 1, and Ok saves "nor this one" as level 2. No record
// matches, so a Notice is shown, the criteria are cleared, the heading goes back to Level 1 and
// all eight records stay.
TEST_F(TMySearchTest, NoMatchesClearsTheCriteriaAndStays)
{
    type(1, "no such video");
    click("MoreButton");
    type(1, "nor this one");
    click("OkButton");
    const auto calls = f.scripted.callsOf(Kind::Message);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].message.text, NoMatchesMessage);
    EXPECT_EQ(calls[0].message.caption, "Notice");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(cell(1), "");
    EXPECT_EQ(heading(), " SEARCH CRITERIA    (Level 1)");
    EXPECT_FALSE(f.state.searchOn);
    EXPECT_EQ(f.state.table.recordCount(), 8);
}

// Nine Find More clicks reach level 10, where Find More is disabled. An empty tenth level is
// refused while the nine saved levels stay. After the tenth title is typed, the ten levels
// together select all eight records.
TEST_F(TMySearchTest, TenLevelsAtMostAndOkAppliesThemAll)
{
    const char *const titles[] = {"night", "lost",    "blue",   "comedy", "docu",
                                  "late",  "no year", "summer", "x",      "y"};
    for (int level = 1; level <= 9; ++level) {
        type(1, titles[level - 1]);
        click("MoreButton");
        EXPECT_EQ(cell(1), "");
        EXPECT_EQ(heading(), QString(" SEARCH CRITERIA    (Level %1)").arg(level + 1));
    }
    EXPECT_FALSE(window->findChild<QPushButton *>("MoreButton")->isEnabled());
    // An empty tenth level: refused, the nine saved stay.
    click("OkButton");
    EXPECT_EQ(f.messages().back(), NoCriteriaMessage);
    EXPECT_EQ(f.state.searchCriteria.levels(), 9);
    EXPECT_FALSE(window->findChild<QPushButton *>("MoreButton")->isEnabled());
    type(1, titles[9]);
    click("OkButton");
    EXPECT_EQ(f.state.searchCriteria.levels(), 10);
    EXPECT_TRUE(f.state.searchOn);
    EXPECT_EQ(f.shown(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// Cells are set directly, not typed. Level 1 gives 40 items, and 36 rows at level 2 give 36 more,
// 76 in all. Over the limit, every level is cleared and the window goes back to Level 1.
TEST_F(TMySearchTest, SeventySixItemsClearEveryLevel)
{
    for (int field = 1; field <= 40; ++field)
        grid->item(field - 1, 2)
            ->setText(rowKind(field) == RowKind::Text   ? "a"
                      : rowKind(field) == RowKind::Date ? "= 1/1/2000"
                                                        : "= 1");
    click("MoreButton");
    ASSERT_EQ(heading(), " SEARCH CRITERIA    (Level 2)");
    for (int field = 1; field <= 36; ++field)
        grid->item(field - 1, 2)
            ->setText(rowKind(field) == RowKind::Text   ? "b"
                      : rowKind(field) == RowKind::Date ? "= 1/1/2000"
                                                        : "= 2");
    click("OkButton");
    EXPECT_EQ(f.messages(), (std::vector<std::string>{TooManyItemsMessage}));
    EXPECT_EQ(heading(), " SEARCH CRITERIA    (Level 1)");
    EXPECT_EQ(cell(1), "");
    EXPECT_TRUE(f.state.searchCriteria.empty());
    EXPECT_FALSE(f.state.searchOn);
}

TEST_F(TMySearchTest, OperatorPickerChangesTheRowsMaskAndBetweenExcludesTheBounds)
{
    type(11, "1980");
    bool picked = false;
    // Registered before the click because the picker is modal. The list offers four operators,
    // starts on the row's own operator, and picks the fourth, between.
    onNextModal<TSearchOptions>(window.get(), [&](TSearchOptions &picker) {
        picked = true;
        EXPECT_EQ(picker.windowTitle(), "Search Options");
        EXPECT_EQ(picker.findChild<QLabel *>("FieldNameLabel")->text(), "Year");
        auto *list = picker.findChild<QListWidget *>("ListBox1");
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ(list->item(3)->text(), " > X < ");
        EXPECT_EQ(list->currentRow(), 0); // the row's operator, " = "
        list->setCurrentRow(3);
        QTest::mouseClick(picker.findChild<QPushButton *>("OkButton"), Qt::LeftButton);
    });
    const QRect button = grid->visualRect(grid->model()->index(10, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, button.center());
    ASSERT_TRUE(picked);
    EXPECT_EQ(window->rowOperator(11), app::OpBetween);
    EXPECT_EQ(grid->currentRow(), 10);

    // The open editor now has the between mask, the value typed so far kept as its first half.
    QLineEdit *editor = window->cellEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "> 1980 AND < ");
    // indexOf('<') + 2 skips the '<' and the blank after it, putting the cursor where the second
    // bound goes.
    editor->setCursorPosition(int(editor->displayText().indexOf('<')) + 2);
    QTest::keyClicks(editor, "1990");
    EXPECT_EQ(editor->text(), "> 1980 AND < 1990");
    click("OkButton");
    EXPECT_TRUE(f.state.searchOn);
    // As in the rules test, "> 1980 AND < 1990" excludes both bounds and gives {5, 7}.
    EXPECT_EQ(f.shown(), (std::vector<int>{5, 7}));
}

// Cancel leaves the Category cell empty. Ok with row 1 picks "Drama", the second of the three
// entries set in SetUp, and moves the current row to 13. Row 1 has no list, so no modal dialog
// opens.
TEST_F(TMySearchTest, ValuePickerFillsTheCellAndCancelChangesNothing)
{
    onNextModal<TSearchOptions>(window.get(), [&](TSearchOptions &picker) {
        auto *list = picker.findChild<QListWidget *>("ListBox1");
        ASSERT_EQ(list->count(), 3);
        list->setCurrentRow(1);
        QTest::mouseClick(picker.findChild<QPushButton *>("CancelButton"), Qt::LeftButton);
    });
    window->openOptions(14);
    EXPECT_EQ(cell(14), "");
    onNextModal<TSearchOptions>(window.get(), [&](TSearchOptions &picker) {
        picker.findChild<QListWidget *>("ListBox1")->setCurrentRow(1);
        QTest::mouseClick(picker.findChild<QPushButton *>("OkButton"), Qt::LeftButton);
    });
    window->openOptions(14);
    EXPECT_EQ(cell(14), "Drama");
    EXPECT_EQ(grid->currentRow(), 13);
    // A text row without a list has no picker.
    window->openOptions(1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Exit hides the window without applying: applied() is false, no search starts and all eight
// records stay.
TEST_F(TMySearchTest, ExitAppliesNothing)
{
    type(1, "night");
    click("ExitButton");
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->applied());
    EXPECT_FALSE(f.state.searchOn);
    EXPECT_EQ(f.state.table.recordCount(), 8);
}
