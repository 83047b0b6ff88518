/*
 * Drives the viewer configuration dialog through real widget events and checks what reaches the
 * program settings and the scripted platform. Each control is found by its object name. The
 * fixture builds the dialog over a program state backed by a scripted platform. That platform
 * answers font, colour and message prompts with queued replies and records every call so a test
 * can inspect it afterwards. Check boxes, radio buttons and the font and colour buttons write to
 * the settings as soon as they are used. The grid pages reach the settings when Exit is accepted,
 * and the rebuild callback counts how many times that happens.
 */
#include "browse/TViewConfig.h"

#include "state/ProgramState.h"
#include "browse/ViewerOptions.h"
#include "platform/qt/QtColor.h"
#include "platform/scripted/ScriptedPlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace browse;
using Kind = platform::ScriptedPlatform::Kind;

namespace {

// Each test gets a fresh dialog over a default program state, and rebuilds counts how often the
// dialog calls the callback it was given.
class TViewConfigTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The help test expects the help file path to be built from this directory.
        state.programDirectory = "/opt/relldg";
        dialog = std::make_unique<TViewConfig>(state, [this] { ++rebuilds; });
        dialog->show();
        dialog->activateWindow();
        // Key and mouse events from the helpers need an active window. A fatal failure here ends
        // SetUp, and gtest then skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    template <typename T> T *child(const char *name) const
    {
        // findChild searches all descendants by object name. A missing name is reported together
        // with that name, and null is returned.
        T *w = dialog->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QTableWidget *grid(const char *name) const { return child<QTableWidget>(name); }
    QString cell(const char *name, int row, int column) const
    {
        // Reads the text a user sees. The cell must already hold an item.
        return grid(name)->item(row, column)->text();
    }
    void click(const char *button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    // Clicks a check box or radio button on its indicator, where a user would.
    void tick(const char *name)
    {
        auto *button = child<QAbstractButton>(name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    // Page indices follow the tab order checked in the first test: 0 Title, 1 Look and Feel, 2
    // Show, 3 Widths, 4 Order, 5 Names.
    void showPage(int page) { child<QTabWidget>("MyTabbedPage")->setCurrentIndex(page); }

    // Types into a grid cell the way a user does: select it, type, press Enter.
    void type(const char *name, int row, int column, const QString &text)
    {
        QTableWidget *g = grid(name);
        g->setFocus();
        g->setCurrentCell(row, column);
        // F2 opens an editor on the current cell, as a user would.
        QTest::keyClick(g, Qt::Key_F2);
        // indexWidget returns the editor that is now open. Null means no editor opened, and the
        // assertion then ends the helper.
        QWidget *editor = g->indexWidget(g->currentIndex());
        ASSERT_NE(editor, nullptr);
        // Selecting the existing text first makes the typed text replace it instead of being
        // appended to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view commits the edit from its queue
    }

    // A double click as the window system delivers it: press, release, press, double click,
    // release.
    void doubleClick(const char *name, int row, int column)
    {
        QTableWidget *g = grid(name);
        // Scrolling first keeps a low row such as 39 inside the viewport, so its visual rectangle
        // gives a real point to click.
        g->scrollToItem(g->item(row, column));
        QWidget *viewport = g->viewport();
        const QPoint at = g->visualItemRect(g->item(row, column)).center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        // The double-click event is built by hand and sent straight to the viewport, at the same
        // point as the surrounding press and release.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &dbl);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }

    // Members initialise top to bottom: platform is taken from scripted, and state from platform.
    // Reordering these lines would use an object before it is constructed.
    platform::ScriptedPlatform scripted;
    platform::Platform platform = scripted.platform();
    app::ProgramState state{platform};
    // Owned by the fixture, so each test's dialog is destroyed along with it.
    std::unique_ptr<TViewConfig> dialog;
    int rebuilds = 0;
};

} // namespace

// Checks the object names, captions and starting values the dialog shows for default settings.
TEST_F(TViewConfigTest, PagesAndControlsCarryTheirNamesAndCaptions)
{
    EXPECT_EQ(dialog->windowTitle(), "Viewer Configuration");
    auto *pages = child<QTabWidget>("MyTabbedPage");
    const char *const tabs[] = {"&Title",        "&Look and Feel", "Fields to &Show",
                                "Field &Widths", "Field &Order",   "Field &Names"};
    ASSERT_EQ(pages->count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pages->tabText(i), tabs[i]);

    // Two buttons share each caption, so the lookup relies on the exact object names, including
    // NewColorBUtton as spelled.
    const std::pair<const char *, const char *> buttons[] = {
        {"ExitButton", "E&xit"},   {"HelpButton", "&Help"},          {"TitleFontButton", "New &Font"},
        {"Button1", "New &Color"}, {"NewColorBUtton", "New &Color"}, {"NewFontButton", "New &Font"},
        {"OrderUp", "&Up"},        {"OrderDown", "&Down"},           {"OrderDefaults", "D&efaults"}};
    for (const auto &[name, caption] : buttons)
        EXPECT_EQ(child<QPushButton>(name)->text(), caption) << name;
    const std::pair<const char *, const char *> checks[] = {{"ShowGridTitle", "Show Column Titles"},
                                                            {"ColumnLines", "Show lines between columns"},
                                                            {"RowLines", "Show lines between rows"},
                                                            {"RowIndicator", "Show current row indicator"},
                                                            {"FieldEditing", "Allow field editing"}};
    for (const auto &[name, caption] : checks)
        EXPECT_EQ(child<QCheckBox>(name)->text(), caption) << name;
    const std::pair<const char *, const char *> radios[] = {
        {"TitleLeft", "Left Justify"}, {"TitleCenter", "Center"}, {"TitleRight", "Right Justify"}};
    for (const auto &[name, caption] : radios)
        EXPECT_EQ(child<QRadioButton>(name)->text(), caption) << name;
    EXPECT_TRUE(child<QRadioButton>("TitleCenter")->isChecked());
    EXPECT_EQ(child<QLineEdit>("TitleFont")->text(), "12pt Arial");
    EXPECT_EQ(child<QLineEdit>("GridFont")->text(), "10pt Arial");
    EXPECT_TRUE(child<QLineEdit>("TitleFont")->isReadOnly());
    // The expected colours are the stored integers passed through toQColor.
    EXPECT_EQ(child<QFrame>("TitleShape")->palette().color(QPalette::Window), platform::toQColor(8553090));
    EXPECT_EQ(child<QFrame>("CellColorShape")->palette().color(QPalette::Window),
              platform::toQColor(12632256));

    const std::pair<const char *, const char *> titles[] = {
        {"FieldsToDisplay", "DISPLAY IT"}, {"FieldWidthGrid", "WIDTH"}, {"FieldNameGrid", "NAME TO USE"}};
    // Each of these three grids has one row per field, 40 in all.
    for (const auto &[name, second] : titles) {
        EXPECT_EQ(grid(name)->rowCount(), 40);
        EXPECT_EQ(grid(name)->horizontalHeaderItem(0)->text(), "FIELD");
        EXPECT_EQ(grid(name)->horizontalHeaderItem(1)->text(), second);
    }
    EXPECT_EQ(cell("FieldsToDisplay", 1, 0), "Star 1");
    EXPECT_EQ(cell("FieldsToDisplay", 1, 1), "Yes");
    EXPECT_EQ(cell("FieldWidthGrid", 11, 1), "15");
    // The FIELD column and the editable name column can differ: row 22 shows "Descriptio" beside
    // the display name "Description".
    EXPECT_EQ(cell("FieldNameGrid", 22, 0), "Descriptio");
    EXPECT_EQ(cell("FieldNameGrid", 22, 1), "Description");
    EXPECT_EQ(grid("FieldOrderGrid")->rowCount(), 40);
    EXPECT_EQ(cell("FieldOrderGrid", 39, 0), "User Defined 2");
}

// These controls change state.settings.grid at once, so each check follows its click directly,
// with no Exit in between.
TEST_F(TViewConfigTest, ChecksRadiosFontsAndColoursChangeTheSettingsAtOnce)
{
    settings::GridSettings &g = state.settings.grid;
    // Titles are shown by default, so one tick turns them off.
    tick("ShowGridTitle");
    EXPECT_FALSE(g.showTitles);
    // FieldEditing and RowLines sit on page 1, which must be current for the clicks to reach them.
    showPage(1);
    tick("FieldEditing");
    EXPECT_TRUE(g.fieldEditing);
    tick("RowLines");
    EXPECT_FALSE(g.rowLines);
    // Ticking row lines leaves column lines as they were.
    EXPECT_TRUE(g.columnLines);
    showPage(0);
    tick("TitleRight");
    // Right justify stores 3 and left justify stores 1. Centre is the radio button selected at
    // start.
    EXPECT_EQ(g.titleAlignment, 3);
    tick("TitleLeft");
    EXPECT_EQ(g.titleAlignment, 1);

    const platform::FontDescription courier{"Courier New", 14, true, false, true, false, 255};
    // The scripted platform gives this description as the answer to the next font prompt.
    scripted.answerFont(courier);
    click("TitleFontButton");
    EXPECT_EQ(g.titleFont, (settings::FontSettings{255, "Courier New", 14, true, false, true, false}));
    EXPECT_EQ(child<QLineEdit>("TitleFont")->text(), "14pt Courier New");
    scripted.answerFont(std::nullopt); // cancelled: nothing changes
    click("TitleFontButton");
    EXPECT_EQ(g.titleFont.name, "Courier New");
    // Both prompts were recorded. The first one started from the title font shown at start, 12
    // point, with effects enabled.
    const auto fonts = scripted.callsOf(Kind::Font);
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_TRUE(fonts[0].font.effects);
    EXPECT_EQ(fonts[0].font.font.family, "Arial");
    EXPECT_EQ(fonts[0].font.font.pointSize, 12);

    scripted.answerColor(platform::rgbColor(10, 20, 30));
    click("Button1");
    EXPECT_EQ(g.titleColor, platform::rgbColor(10, 20, 30));
    EXPECT_EQ(child<QFrame>("TitleShape")->palette().color(QPalette::Window), QColor(10, 20, 30));
    // The colour prompt starts from the title colour that was held before the change.
    EXPECT_EQ(scripted.callsOf(Kind::Color).at(0).color, 8553090);

    showPage(1);
    scripted.answerColor(platform::rgbColor(1, 2, 3));
    click("NewColorBUtton");
    EXPECT_EQ(g.cellColor, platform::rgbColor(1, 2, 3));
    EXPECT_EQ(child<QFrame>("CellColorShape")->palette().color(QPalette::Window), QColor(1, 2, 3));
    scripted.answerFont(platform::FontDescription{"Times New Roman", 9});
    click("NewFontButton");
    EXPECT_EQ(g.font.name, "Times New Roman");
    EXPECT_EQ(child<QLineEdit>("GridFont")->text(), "9pt Times New Roman");
    // Changing the grid font does not touch the title font set earlier.
    EXPECT_EQ(g.titleFont.name, "Courier New");
}

// Width cells are checked on Exit. The values 0, 300 and "abc" become 10 both in the settings and
// in their cells. Surrounding blanks are ignored, so " 42 " is stored as 42.
TEST_F(TViewConfigTest, BadWidthsBecomeTenAndTheCellsShowIt)
{
    showPage(3);
    type("FieldWidthGrid", 0, 1, "0");
    type("FieldWidthGrid", 1, 1, "300");
    type("FieldWidthGrid", 2, 1, "abc");
    type("FieldWidthGrid", 3, 1, " 42 ");
    click("ExitButton");
    EXPECT_FALSE(dialog->isVisible());
    for (int row : {0, 1, 2}) {
        EXPECT_EQ(cell("FieldWidthGrid", row, 1), "10") << row;
        EXPECT_EQ(state.settings.fields[size_t(row)].width, 10) << row;
    }
    EXPECT_EQ(state.settings.fields[3].width, 42);
    // A row that was not edited keeps its default width of 15.
    EXPECT_EQ(state.settings.fields[4].width, 15);
    // One accepted Exit gives exactly one rebuild.
    EXPECT_EQ(rebuilds, 1);
}

// Giving a field another field's name blocks Exit and the close box alike. Each attempt shows an
// error, brings the Names page back with the offending row current and focused, and leaves the
// settings and the rebuild count unchanged.
TEST_F(TViewConfigTest, DuplicateNameIsRefusedAndTheNamesPageShown)
{
    showPage(5);
    type("FieldNameGrid", 2, 1, "Star 1");
    // Leaving the Names page lets the test see that the dialog switches back to it.
    showPage(0);
    const settings::Settings before = state.settings;
    click("ExitButton");
    EXPECT_TRUE(dialog->isVisible());
    // The close box is refused the same way.
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());

    const auto messages = scripted.callsOf(Kind::Message);
    // There is one message for Exit and one for the close box.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message.text, "Two field names have the same name \"Star 1\".  Please change one.");
    EXPECT_EQ(messages[0].message.caption, "Error");
    EXPECT_EQ(child<QTabWidget>("MyTabbedPage")->currentIndex(), 5);
    EXPECT_EQ(grid("FieldNameGrid")->currentRow(), 2);
    EXPECT_TRUE(grid("FieldNameGrid")->hasFocus());
    EXPECT_EQ(state.settings, before);
    EXPECT_EQ(rebuilds, 0);

    // Differing only in capitalisation is fine.
    type("FieldNameGrid", 2, 1, "STAR 1");
    // Once the clash is gone, the same Exit succeeds, stores the new name and rebuilds once.
    click("ExitButton");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(state.settings.fields[2].displayName, "STAR 1");
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(TViewConfigTest, NamesTakeAtMostTwentyCharacters)
{
    showPage(5);
    type("FieldNameGrid", 0, 1, "A title that is far too long");
    // The editor stops at 20 characters, so the cell never holds the longer text.
    EXPECT_EQ(cell("FieldNameGrid", 0, 1), "A title that is far ");
}

// Order is matched to fields by display name at close. After field 2 is renamed to Lead, no row
// names it. The two moves made under its old name are therefore dropped, and it keeps order 2.
TEST_F(TViewConfigTest, RenamedFieldMovedOnTheOrderPageStaysPut)
{
    showPage(5);
    type("FieldNameGrid", 1, 1, "Lead");
    showPage(4);
    grid("FieldOrderGrid")->setCurrentCell(1, 0); // "Star 1": the old name
    click("OrderDown");
    click("OrderDown");
    EXPECT_EQ(cell("FieldOrderGrid", 3, 0), "Star 1");
    // The selection follows the moved row.
    EXPECT_EQ(grid("FieldOrderGrid")->currentRow(), 3);
    click("ExitButton");
    ASSERT_FALSE(dialog->isVisible());
    EXPECT_EQ(state.settings.fields[1].displayName, "Lead");
    EXPECT_EQ(state.settings.fields[1].order, 2);
    const ViewerOptions options = viewerOptions(state.settings, false);
    // The viewer column built from the settings takes the new title.
    EXPECT_EQ(options.columns[1].title, "Lead");
}

// OrderUp on row 0 and OrderDown on row 39 change nothing. Any other move swaps the current row
// with its neighbour and keeps the selection on the moved row.
TEST_F(TViewConfigTest, OrderButtonsMoveTheSelectedRow)
{
    showPage(4);
    QTableWidget *order = grid("FieldOrderGrid");
    order->setCurrentCell(0, 0);
    click("OrderUp"); // first row: nothing
    EXPECT_EQ(cell("FieldOrderGrid", 0, 0), "Title");
    click("OrderDown");
    EXPECT_EQ(cell("FieldOrderGrid", 0, 0), "Star 1");
    EXPECT_EQ(cell("FieldOrderGrid", 1, 0), "Title");
    order->setCurrentCell(39, 0);
    click("OrderDown"); // last row: nothing
    EXPECT_EQ(cell("FieldOrderGrid", 39, 0), "User Defined 2");
    click("OrderUp");
    EXPECT_EQ(cell("FieldOrderGrid", 38, 0), "User Defined 2");
    EXPECT_EQ(order->currentRow(), 38);
    click("ExitButton");
    // Orders are stored 1-based by row: swapping rows 0 and 1 gives Title 2 and Star 1 gives 1,
    // and likewise fields 39 and 40 swap.
    EXPECT_EQ(state.settings.fields[0].order, 2);
    EXPECT_EQ(state.settings.fields[1].order, 1);
    EXPECT_EQ(state.settings.fields[39].order, 39);
    EXPECT_EQ(state.settings.fields[38].order, 40);
}

// Defaults asks for confirmation first. A No answer keeps the rows as moved, and a Yes answer
// restores the default order.
TEST_F(TViewConfigTest, DefaultsAskFirst)
{
    showPage(4);
    grid("FieldOrderGrid")->setCurrentCell(0, 0);
    click("OrderDown");
    scripted.answerMessage(platform::Button::No);
    click("OrderDefaults");
    EXPECT_EQ(cell("FieldOrderGrid", 0, 0), "Star 1");
    EXPECT_EQ(cell("FieldOrderGrid", 1, 0), "Title");

    scripted.answerMessage(platform::Button::Yes);
    click("OrderDefaults");
    EXPECT_EQ(cell("FieldOrderGrid", 0, 0), "Title");
    EXPECT_EQ(cell("FieldOrderGrid", 1, 0), "Star 1");

    const auto messages = scripted.callsOf(Kind::Message);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message.text,
              "This will set the order of fields to the program defaults.  Continue?");
    EXPECT_EQ(messages[0].message.caption, "Re-Order");
    EXPECT_EQ(messages[0].message.buttons, platform::Button::Yes | platform::Button::No);
    // Every prompt was answered by a queued reply.
    EXPECT_TRUE(scripted.unexpectedCalls().empty());
}

// Double clicks flip the second column between Yes and No and do nothing in the first column.
// After every row is turned off and row 5 is toggled on and off again, no field is shown and the
// viewer gets no columns.
TEST_F(TViewConfigTest, DoubleClickTogglesDisplayAndAllOffLeavesNoColumns)
{
    showPage(2);
    doubleClick("FieldsToDisplay", 0, 0); // first column: nothing
    EXPECT_EQ(cell("FieldsToDisplay", 0, 1), "Yes");
    for (int row = 0; row < 40; ++row)
        doubleClick("FieldsToDisplay", row, 1);
    EXPECT_EQ(cell("FieldsToDisplay", 39, 1), "No");
    doubleClick("FieldsToDisplay", 5, 1);
    EXPECT_EQ(cell("FieldsToDisplay", 5, 1), "Yes");
    doubleClick("FieldsToDisplay", 5, 1);
    click("ExitButton");
    ASSERT_FALSE(dialog->isVisible());
    for (const auto &f : state.settings.fields)
        EXPECT_FALSE(f.shown);
    EXPECT_TRUE(viewerOptions(state.settings, false).columns.empty());
}

// Help picks its keyword from the current page, always uses the help file in the program
// directory, and leaves the dialog open.
TEST_F(TViewConfigTest, HelpLooksUpTheShownPage)
{
    const char *const keywords[] = {"Viewer Configuration Title", "Viewer Configuration Look",
                                    "Viewer Configuration Show",  "Viewer Configuration Widths",
                                    "Viewer Configuration Order", "Viewer Configuration Names"};
    for (int page = 0; page < 6; ++page) {
        showPage(page);
        click("HelpButton");
    }
    const auto help = scripted.callsOf(Kind::HelpKeyword);
    ASSERT_EQ(help.size(), 6u);
    for (int page = 0; page < 6; ++page) {
        EXPECT_EQ(help[size_t(page)].keyword, keywords[page]);
        EXPECT_EQ(help[size_t(page)].path, "/opt/relldg/RELLDG.HLP");
    }
    EXPECT_TRUE(dialog->isVisible());
}
