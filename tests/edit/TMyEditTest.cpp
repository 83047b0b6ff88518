/*
 * Drives the record editor window through EditorFixture and checks what it stores and asks. Each
 * test opens the editor over state.table in Add, Copy or Edit mode, types into or clicks its
 * controls, then checks the stored record, state.editorMode, the messages recorded by the scripted
 * platform and the pick-list files in the fixture directory. A message answer is queued with
 * scripted.answerMessage before the click that raises the question, because the question is asked
 * while that click runs. Table-driven tests call scripted.clearCalls between cases so that
 * messages() holds only the current case's calls. A second group installs an event filter that
 * claims every shortcut override, to show that menu keys still reach their commands from any
 * focused control; it also covers date-mask typing and characters the table cannot hold.
 */
#include "EditorFixture.h"

#include "db/PickListTable.h"
#include "edit/TMyOscarAward.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace {

using app::EditorMode;
using Values = std::vector<std::string>;

// Adds nothing to EditorFixture; it only gives the first group of tests its own suite name.
class EditorTest : public EditorFixture {};

// Add mode starts with an empty title, "0" in the three numeric boxes, a blank date mask and
// CheckOut unticked. Cancel with nothing typed closes silently and adds no record. Closing still
// writes the pick lists: each list's file exists exactly when the list has boxes, and every file
// is empty because no value was typed.
TEST_F(EditorTest, AddThenExitWithoutTypingAsksNothingWritesNothingAndCreatesTheListFiles)
{
    open(EditorMode::Add);
    EXPECT_EQ(edit("Title")->text(), "");
    for (const char *zero : {"PlayTime", "ListPrice", "PurchPrice"})
        EXPECT_EQ(edit(zero)->text(), "0") << zero;
    EXPECT_EQ(edit("CheckDate")->displayText(), "__/__/____");
    EXPECT_FALSE(check("CheckOut")->isChecked());

    click("CancelButton");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(state.table.recordCount(), 0);
    for (const db::PickListInfo &list : db::pickListTable()) {
        const std::string path = dir.file(std::string(list.fileName));
        EXPECT_EQ(std::filesystem::exists(path), list.hasBoxes()) << list.fileName;
        EXPECT_EQ(readFile(path), "");
    }
}

TEST_F(EditorTest, CopyThenUpdateAddsASecondEqualRecordAndLeavesTheSource)
{
    // The description's leading blanks test that the copy keeps values exactly as stored, not
    // trimmed.
    addRecord({{"Title", "Vertigo"},
               {"Star1", "James Stewart"},
               {"Year", "1958"},
               {"ListPrice", "19.95"},
               {"PurchPrice", "0"},
               {"CheckDate", "3/14/1996"},
               {"CheckOut", "Yes"},
               {"Viewed", "No"},
               {"Descriptio", "  leading blanks kept"}});
    state.table.first();
    // The source's record number is taken before the copy exists, because after Update the current
    // record is the copy.
    const uint32_t source = state.table.recNo();

    open(EditorMode::Copy);
    EXPECT_EQ(edit("Title")->text(), "Vertigo");
    // In Copy mode Update appends a new record instead of overwriting the loaded one.
    click("UpdateButton");

    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(state.table.recordCount(), 2);
    const uint32_t copy = state.table.recNo();
    EXPECT_NE(copy, source);
    // After the copy is stored the editor carries on in Edit mode on the new record, with no
    // pending changes.
    EXPECT_EQ(state.editorMode, EditorMode::Edit);
    EXPECT_FALSE(editor->ValuesChanged());
    // Compares every column of the copy with the source column by column; the column name is
    // streamed so a failure names the column that differs.
    for (int column = 0; column < int(state.table.columns().size()); ++column)
        EXPECT_EQ(state.table.record(copy).text(column), state.table.record(source).text(column))
            << state.table.columns()[size_t(column)].name;
    EXPECT_EQ(state.table.record(source).text("Title"), "Vertigo");
}

// Answering No to the move question drops the typed Add record. The move then goes from the
// table's position: after first() on Alpha, Next loads Beta and the editor switches to Edit mode.
TEST_F(EditorTest, AddTypeNextAnsweredNoWritesNothingAndShowsTheNextRecordInEditMode)
{
    for (const char *title : {"Alpha", "Beta", "Gamma"})
        addRecord({{"Title", title}});
    state.table.first();
    open(EditorMode::Add);
    edit("Title")->setText("Typed");
    // Queued before the click, because the question is asked inside the click's handler.
    scripted.answerMessage(Button::No);
    click("NextButton");

    const auto asked = messages();
    ASSERT_EQ(asked.size(), 1u);
    const platform::MessageRequest &q = asked[0];
    EXPECT_EQ(q.text,
              "This record has not been updated yet.  Update this record before moving to the next record?");
    EXPECT_EQ(q.caption, "Warning");
    // Three answers, with No as the default: Yes updates first, No moves without updating, and
    // Cancel stays.
    EXPECT_EQ(q.buttons, Button::Yes | Button::No | Button::Cancel);
    EXPECT_EQ(q.defaultButton, Button::No);
    EXPECT_EQ(q.icon, platform::Icon::Question);
    EXPECT_TRUE(q.beep);
    EXPECT_EQ(state.table.recordCount(), 3);
    EXPECT_EQ(edit("Title")->text(), "Beta");
    EXPECT_EQ(state.editorMode, EditorMode::Edit);
    EXPECT_FALSE(editor->ValuesChanged());
}

// Add and Copy modes ask before any move even when nothing was typed, with the "not been updated
// yet" wording. Edit mode asks with the "Data has changed" wording only after typing. Edit mode
// with no change moves without a question. In every case Cancel keeps the loaded title, the mode
// and the record count.
TEST_F(EditorTest, PreviousAndNextAskByModeAndCancelStays)
{
    struct Case {
        EditorMode mode;
        bool type;
        const char *button;
        const char *question; // nullptr: no question, the move happens
    };
    const Case cases[] = {
        {EditorMode::Add, false, "PrevButton",
         "This record has not been updated yet.  Update this record before moving to the previous record?"},
        {EditorMode::Copy, false, "NextButton",
         "This record has not been updated yet.  Update this record before moving to the next record?"},
        {EditorMode::Edit, true, "PrevButton",
         "Data has changed.  Update this record before moving to the previous record?"},
        {EditorMode::Edit, true, "NextButton",
         "Data has changed.  Update this record before moving to the next record?"},
        {EditorMode::Edit, false, "NextButton", nullptr},
    };
    for (const char *title : {"Alpha", "Beta", "Gamma"})
        addRecord({{"Title", title}});
    for (const Case &c : cases) {
        // Joins the button and the question into the trace label so a failure names its case. The
        // last case has no question, so it gets its own label.
        SCOPED_TRACE(c.button + std::string(c.question ? c.question : " no question"));
        // Clears the previous case's calls so that messages() holds at most this case's question.
        scripted.clearCalls();
        state.table.first();
        // Starting on Beta leaves room both ways; in the no-question case Next must load Gamma.
        state.table.next(); // Beta
        open(c.mode);
        if (c.type)
            edit("UserDef1")->setText("typed");
        const QString before = edit("Title")->text();
        if (c.question)
            scripted.answerMessage(Button::Cancel);
        click(c.button);
        if (c.question) {
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0].text, c.question);
            EXPECT_EQ(edit("Title")->text(), before);
            EXPECT_EQ(state.editorMode, c.mode);
        } else {
            EXPECT_TRUE(messages().empty());
            EXPECT_EQ(edit("Title")->text(), "Gamma");
        }
        EXPECT_EQ(state.table.recordCount(), 3);
        // The editor is hidden so that the next case opens it again in its own mode.
        editor->hide();
    }
}

// At the first record Prev reloads Alpha, dropping the typed change after the No answer. At the
// last record Next reloads Beta. Only one question is recorded across the three clicks, because
// after No the values are freshly loaded and unchanged.
TEST_F(EditorTest, AtEitherEndTheSameRecordIsLoadedAgain)
{
    addRecord({{"Title", "Alpha"}});
    addRecord({{"Title", "Beta"}});
    state.table.first();
    open(EditorMode::Edit);
    edit("Title")->setText("changed, then dropped");
    scripted.answerMessage(Button::No);
    click("PrevButton");
    EXPECT_EQ(edit("Title")->text(), "Alpha");
    click("NextButton");
    click("NextButton");
    EXPECT_EQ(edit("Title")->text(), "Beta");
    EXPECT_EQ(messages().size(), 1u);
}

// Yes runs the update before the move. A validation failure stops the move, keeps the typed values
// and Add mode, and stores nothing. Once the year is corrected the update stores the record and
// the editor switches to Edit mode on it.
TEST_F(EditorTest, YesUpdatesBeforeMovingAndAFailedUpdateStays)
{
    addRecord({{"Title", "Alpha"}});
    state.table.first();
    open(EditorMode::Add);
    edit("Title")->setText("Omega");
    edit("YearReleased")->setText("19x9");
    scripted.answerMessage(Button::Yes);
    click("NextButton");
    // Two messages: the move question first, then the validation error raised by the update that
    // Yes started.
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text, "Invalid year specified.  Please correct.");
    EXPECT_EQ(edit("Title")->text(), "Omega");
    EXPECT_EQ(state.editorMode, EditorMode::Add);
    EXPECT_EQ(state.table.recordCount(), 1);

    edit("YearReleased")->setText("1999");
    scripted.answerMessage(Button::Yes);
    click("NextButton");
    EXPECT_EQ(state.table.recordCount(), 2);
    EXPECT_EQ(stored("Title"), "Omega"); // the new record is last: Next stays on it
    EXPECT_EQ(edit("Title")->text(), "Omega");
    EXPECT_EQ(state.editorMode, EditorMode::Edit);
}

// Each case puts one invalid value into an otherwise default Add record. The cases show that an
// empty list price, a trailing full stop and a decimal comma are all refused. After each error the
// editor shows the tab of the bad field, moves focus to it and stores nothing.
TEST_F(EditorTest, EachValidationMessageShowsItsPageAndFocusAndChangesNothing)
{
    struct Case {
        const char *control;
        const char *text;
        const char *message;
        int page;
    };
    const Case cases[] = {
        {"CheckDate", "13/45/1999", "Invalid check out date specified.  Please correct.", 2},
        {"PurchDate", "02/30/1999", "Invalid purchase date specified.  Please correct.", 3},
        {"ListPrice", "", "Invalid list price specified.  Please correct.", 3},
        {"ListPrice", "12.", "Invalid list price specified.  Please correct.", 3},
        {"ListPrice", "12,5", "Invalid list price specified.  Please correct.", 3},
        {"PurchPrice", "abc", "Invalid purchase price specified.  Please correct.", 3},
        {"PlayTime", "1.5", "Invalid play time specified.  Please correct.", 2},
        {"YearReleased", "19x9", "Invalid year specified.  Please correct.", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + c.text);
        // Resetting the editor makes each case start from a freshly built window with empty pick
        // lists and default values.
        editor.reset();
        scripted.clearCalls();
        open(EditorMode::Add);
        // A producer name is typed first, so that the test can check that a refused update adds
        // nothing to the pick lists.
        combo("Producer")->setEditText("Newman");
        edit(c.control)->setText(c.text);
        // Shows a tab other than the field's own (tab 1 for page-0 fields, tab 0 for the rest), so
        // the page check below proves that the error switched tabs.
        find<QTabWidget>("MyTabbedNoteBook")->setCurrentIndex(c.page == 0 ? 1 : 0);
        click("UpdateButton");

        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text, c.message);
        EXPECT_EQ(messages()[0].caption, "Error");
        EXPECT_EQ(messages()[0].buttons, Button::Ok);
        EXPECT_EQ(page(), c.page);
        EXPECT_EQ(focused(), c.control);
        EXPECT_EQ(state.table.recordCount(), 0);
        EXPECT_TRUE(editor->pickLists().editor().list(db::PickListId::Producer).empty());
        EXPECT_EQ(state.editorMode, EditorMode::Add);
    }
}

// Accepted input is stored as follows: the title exactly as typed, prices parsed even with blanks
// around them (" 7 " becomes 7), an empty play time and year stored empty rather than 0, an
// untouched date stored as null, and check boxes stored as "Yes" or "No".
TEST_F(EditorTest, AcceptedValuesAreStored)
{
    open(EditorMode::Add);
    edit("Title")->setText("  Rope");
    edit("ListPrice")->setText("12.5");
    edit("PurchPrice")->setText(" 7 ");
    edit("PlayTime")->setText("");
    edit("YearReleased")->setText("");
    edit("CheckDate")->setText("12/25/1999");
    check("Viewed")->setChecked(true);
    click("UpdateButton");

    EXPECT_TRUE(messages().empty());
    ASSERT_EQ(state.table.recordCount(), 1);
    EXPECT_EQ(stored("Title"), "  Rope"); // as typed, not trimmed
    EXPECT_EQ(state.table.number("ListPrice"), 12.5);
    EXPECT_EQ(state.table.number("PurchPrice"), 7);
    EXPECT_EQ(stored("RunTime"), "");
    EXPECT_EQ(stored("Year"), "");
    EXPECT_EQ(state.table.date("CheckDate"), (db::Date{1999, 12, 25}));
    EXPECT_TRUE(state.table.date("PurchDate").isNull());
    EXPECT_EQ(stored("Viewed"), "Yes");
    EXPECT_EQ(stored("CheckOut"), "No");
}

// The blank mask always has two, two and four slots, joined by the separator of the table's date
// format. Typed dates are read in the format's field order: "25.12.1999" under d/m/yyyy and
// "12-25-1999" under m/d/yyyy both give 25 December 1999. A date box left at its blank mask is
// stored as a null date.
TEST_F(EditorTest, DateEditsUseTheSeparatorInForceAndABlankMaskIsStoredEmpty)
{
    struct Case {
        db::DateFormat format;
        const char *blank;
        const char *typed;
    };
    const Case cases[] = {{{'/', "m/d/y"}, "__/__/____", "12/25/1999"},
                          {{'-', "m/d/yyyy"}, "__-__-____", "12-25-1999"},
                          {{'.', "d/m/yyyy"}, "__.__.____", "25.12.1999"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.blank);
        db::TextFormat format;
        format.date = c.format;
        // Set on the table before opening, so that the editor builds its date masks from this
        // format.
        state.table.setTextFormat(format);
        open(EditorMode::Add);
        EXPECT_EQ(edit("CheckDate")->displayText(), c.blank);
        edit("PurchDate")->setText(c.typed);
        click("UpdateButton");
        EXPECT_TRUE(messages().empty());
        EXPECT_TRUE(state.table.date("CheckDate").isNull());
        EXPECT_EQ(state.table.date("PurchDate"), (db::Date{1999, 12, 25}));
        editor->hide();
    }
}

// The date is stored directly with its full year. It must load as 01/05/1920 and be written back
// as 1920, not as a century derived from two digits.
TEST_F(EditorTest, DatesKeepTheirCenturyWithATwoDigitYearFormat)
{
    addRecord({{"Title", "Metropolis"}, {"ListPrice", "0"}, {"PurchPrice", "0"}});
    state.table.first();
    state.table.edit();
    state.table.setDate("CheckDate", db::Date{1920, 1, 5});
    state.table.post();
    open(EditorMode::Edit);
    EXPECT_EQ(edit("CheckDate")->displayText(), "01/05/1920");
    click("UpdateButton");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(state.table.date("CheckDate"), (db::Date{1920, 1, 5}));
}

// With a comma as the table's decimal separator, the stored "12,5" is shown as "12.5", and saving
// it gives the number 12.5 again.
TEST_F(EditorTest, PricesLoadWithAFullStopWhateverTheDecimalSeparator)
{
    db::TextFormat format;
    format.decimalSeparator = ',';
    state.table.setTextFormat(format);
    addRecord({{"Title", "Rope"}, {"ListPrice", "12,5"}, {"PurchPrice", "3"}});
    state.table.first();
    open(EditorMode::Edit);
    EXPECT_EQ(edit("ListPrice")->text(), "12.5");
    click("UpdateButton");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(state.table.number("ListPrice"), 12.5);
}

// The record is added without a list price, so the box loads empty. Update refuses it with the
// list price error. After "4" is typed, the second Update succeeds, adding no message, so the
// count stays 1.
TEST_F(EditorTest, EmptyStoredPriceIsRefusedUntilANumberIsTyped)
{
    addRecord({{"Title", "Rope"}, {"PurchPrice", "3"}});
    state.table.first();
    open(EditorMode::Edit);
    EXPECT_EQ(edit("ListPrice")->text(), "");
    click("UpdateButton");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "Invalid list price specified.  Please correct.");
    edit("ListPrice")->setText("4");
    click("UpdateButton");
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(state.table.number("ListPrice"), 4);
}

// Unticking CheckOut empties the date and the name. Ticking it again brings back the values they
// held before. Saving while unticked stores "No", a null date and an empty name.
TEST_F(EditorTest, CheckOutUntickEmptiesAndReTickRestores)
{
    addRecord({{"Title", "Rope"},
               {"CheckOut", "Yes"},
               {"CheckDate", "3/14/1996"},
               {"CheckName", "Pat"},
               {"ListPrice", "1"},
               {"PurchPrice", "1"}});
    state.table.first();
    open(EditorMode::Edit);
    QCheckBox *box = check("CheckOut");
    ASSERT_TRUE(box->isChecked());
    EXPECT_EQ(edit("CheckDate")->displayText(), "03/14/1996");

    box->click();
    EXPECT_EQ(edit("CheckDate")->displayText(), "__/__/____");
    EXPECT_EQ(combo("CheckName")->currentText(), "");
    box->click();
    EXPECT_EQ(edit("CheckDate")->displayText(), "03/14/1996");
    EXPECT_EQ(combo("CheckName")->currentText(), "Pat");

    box->click();
    click("UpdateButton");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(stored("CheckOut"), "No");
    EXPECT_TRUE(state.table.date("CheckDate").isNull());
    EXPECT_EQ(stored("CheckName"), "");
}

// Only the exact text "Yes" ticks a box; the lower-case "yes" leaves CheckOut unticked.
TEST_F(EditorTest, OnlyExactlyYesTicksABox)
{
    addRecord({{"CheckOut", "yes"}, {"Viewed", "Yes"}});
    state.table.first();
    open(EditorMode::Edit);
    EXPECT_FALSE(check("CheckOut")->isChecked());
    EXPECT_TRUE(check("Viewed")->isChecked());
}

// Clear resets the controls to their Add defaults ("0" prices, empty combos), but the editor stays
// in Edit mode. Update therefore overwrites the one record rather than adding another: the year
// becomes empty and the numbers become "0".
TEST_F(EditorTest, ClearInEditModeThenUpdateEmptiesTheRecord)
{
    addRecord(
        {{"Title", "Rope"}, {"Star1", "Stewart"}, {"Viewed", "Yes"}, {"ListPrice", "9"}, {"Year", "1948"}});
    state.table.first();
    open(EditorMode::Edit);
    click("ClearButton");
    EXPECT_EQ(edit("PurchPrice")->text(), "0");
    EXPECT_EQ(combo("Star1")->currentText(), "");
    click("UpdateButton");
    EXPECT_EQ(state.table.recordCount(), 1);
    EXPECT_EQ(stored("Title"), "");
    EXPECT_EQ(stored("Star1"), "");
    EXPECT_EQ(stored("Year"), "");
    EXPECT_EQ(stored("ListPrice"), "0");
    EXPECT_EQ(stored("RunTime"), "0");
    EXPECT_EQ(stored("Viewed"), "No");
}

TEST_F(EditorTest, NewValuesReachEveryBoxOfTheirListAndTheFilesOnClose)
{
    // The lists are written before the editor is created, so that they are its starting contents;
    // " Grace Kelly" keeps its leading blank.
    writeFile(dir.file("STAR.LST"), " Grace Kelly\r\n");
    writeFile(dir.file("PRODUCER.LST"), "Selznick\r\n");
    createEditor();
    // Loads the lists of the grid boxes, so the test can check that those boxes receive the new
    // star values too.
    editor->pickLists().loadGridLists(home);
    open(EditorMode::Add);
    // Three values arrive through key clicks and Star5 through setEditText; both ways add the
    // value to the list on update.
    QTest::keyClicks(combo("Star3")->lineEdit(), "Grace Kelly");
    QTest::keyClicks(combo("Producer")->lineEdit(), "selznick");
    QTest::keyClicks(combo("Writer")->lineEdit(), "Hayes");
    combo("Star5")->setEditText("Selznick");
    click("UpdateExitButton");

    EXPECT_FALSE(editor->isVisible());
    // Comparison is exact: " Grace Kelly" and "Grace Kelly" are both kept, as are "Selznick" and
    // "selznick" in the producer list. "Selznick" also joins the star list because it was entered
    // in a star box. New values follow the file's own entries in box order.
    const Values stars{" Grace Kelly", "Grace Kelly", "Selznick"};
    // Every star box and every grid star box shares the one star list.
    for (int i = 1; i <= db::StarBoxCount; ++i) {
        EXPECT_EQ(items(combo(("Star" + std::to_string(i)).c_str())), stars) << i;
        EXPECT_EQ(editor->pickLists().gridBox("MyComboStar" + std::to_string(i))->values(), stars) << i;
    }
    EXPECT_EQ(items(combo("Producer")), (Values{"Selznick", "selznick"}));
    EXPECT_EQ(items(combo("Writer")), Values{"Hayes"});
    // Files are written on close, one value per CRLF-ended line, existing entries first.
    EXPECT_EQ(readFile(dir.file("STAR.LST")), " Grace Kelly\r\nGrace Kelly\r\nSelznick\r\n");
    EXPECT_EQ(readFile(dir.file("PRODUCER.LST")), "Selznick\r\nselznick\r\n");
    EXPECT_EQ(readFile(dir.file("DIRECT.LST")), "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("WRITERS.LST")));

    // Shown again: the typed text of a box is what the record says, the list stays.
    open(EditorMode::Edit);
    EXPECT_EQ(combo("Star3")->currentText(), "Grace Kelly");
    EXPECT_EQ(items(combo("Star3")), stars);
}

// Enter moves focus along a fixed chain through all four tabs, showing the tab of each control it
// reaches, and wraps from UserDef2 back to Title. The page-3 price and purchase fields are not on
// that chain; a second run starts from ListPrice and leads through them to OscarAward.
TEST_F(EditorTest, EnterWalksTheChainAcrossThePages)
{
    open(EditorMode::Add);
    editor->activateWindow();
    // Clearing here leaves the final check of no calls to see only what the button press did.
    scripted.clearCalls(); // showing measures the screen
    const std::pair<const char *, int> chain[] = {
        {"Star1", 0},       {"Star2", 0},        {"Star3", 0},       {"Star4", 0},        {"Star5", 0},
        {"Star6", 0},       {"YearReleased", 0}, {"Producer", 0},    {"Director", 0},     {"Writer", 0},
        {"ReleasedBy", 0},  {"Category", 1},     {"Rating", 1},      {"PersRating", 1},   {"KeyWords", 1},
        {"Description", 1}, {"Format", 1},       {"LaserFormat", 1}, {"Content", 1},      {"Picture", 1},
        {"Sound", 1},       {"RecordSpeed", 1},  {"MediaNumber", 2}, {"CounterStart", 2}, {"CounterStop", 2},
        {"PlayTime", 2},    {"Viewed", 2},       {"CheckOut", 2},    {"CheckDate", 2},    {"CheckName", 2},
        {"OscarAward", 3},  {"OscarNom", 3},     {"Misc", 3},        {"UserDef1", 3},     {"UserDef2", 3},
        {"Title", 0},
    };
    ASSERT_EQ(focused(), "Title");
    for (const auto &[name, expectedPage] : chain) {
        QTest::keyClick(editor->focusWidget(), Qt::Key_Return);
        ASSERT_EQ(focused(), name);
        EXPECT_EQ(page(), expectedPage) << name;
    }

    find<QTabWidget>("MyTabbedNoteBook")->setCurrentIndex(3);
    edit("ListPrice")->setFocus();
    for (const char *name : {"PurchPrice", "PurchDate", "WherePurch", "OscarAward"}) {
        // The keypad Enter key moves focus the same way Return does.
        QTest::keyClick(editor->focusWidget(), Qt::Key_Enter);
        EXPECT_EQ(focused(), name);
    }

    // On a button Enter moves nothing and presses nothing.
    find<QPushButton>("SelectMisc")->setFocus();
    QTest::keyClick(find<QPushButton>("SelectMisc"), Qt::Key_Return);
    EXPECT_EQ(focused(), "SelectMisc");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(scripted.calls().empty());
}

// The three item labels show the display name of field 0 and the title, joined by ": ". TitleLabel
// shows the display name alone. The labels follow the title box only when focus leaves it, not on
// each keystroke.
TEST_F(EditorTest, TitleLabelsFollowTheTitle)
{
    addRecord({{"Title", "Rope"}});
    state.table.first();
    state.settings.fields[0].displayName = "Name";
    open(EditorMode::Edit);
    editor->activateWindow();
    // The window must be active for the focus change made by Enter to reach the title box, which
    // is what updates the labels.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    for (const char *label : {"LibraryItem", "WorthItem", "WarrantyItem"})
        EXPECT_EQ(find<QLabel>(label)->text(), "Name: Rope") << label;
    EXPECT_EQ(find<QLabel>("TitleLabel")->text(), "Name");

    edit("Title")->setText("Rebecca");
    EXPECT_EQ(find<QLabel>("LibraryItem")->text(), "Name: Rope");
    QTest::keyClick(edit("Title"), Qt::Key_Return); // focus leaves the title
    EXPECT_EQ(find<QLabel>("WorthItem")->text(), "Name: Rebecca");
}

// Exit asks only when data changed. The question has Yes and No with No as the default; No keeps
// the window open and does not write the list files yet. Closing the window asks the same
// question; Yes closes without storing the change and writes the lists.
TEST_F(EditorTest, ExitAsksOnlyWhenChangedAndEveryCloseSavesTheLists)
{
    addRecord({{"Title", "Rope"}});
    state.table.first();
    open(EditorMode::Edit);
    edit("Title")->setText("Changed");
    scripted.answerMessage(Button::No);
    click("CancelButton");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "Data has changed.  Do you want to exit without updating?");
    EXPECT_EQ(messages()[0].caption, "Warning");
    EXPECT_EQ(messages()[0].buttons, Button::Yes | Button::No);
    EXPECT_EQ(messages()[0].defaultButton, Button::No);
    EXPECT_TRUE(messages()[0].beep);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(std::filesystem::exists(dir.file("STAR.LST")));

    // The close box and Escape leave the same way.
    scripted.answerMessage(Button::Yes);
    editor->close();
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(stored("Title"), "Rope");
    EXPECT_TRUE(std::filesystem::exists(dir.file("STAR.LST")));
}

// New with pending changes asks before clearing. Cancel keeps what was typed. No clears the form
// into Add mode with default values and leaves the stored record as it was.
TEST_F(EditorTest, NewRecordAsksWhenChangedThenClearsIntoAddMode)
{
    addRecord({{"Title", "Rope"}, {"RunTime", "80"}});
    state.table.first();
    open(EditorMode::Edit);
    edit("Title")->setText("Changed");
    scripted.answerMessage(Button::Cancel);
    trigger("MenuNew");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "Data has changed.  Update this record before creating new one?");
    EXPECT_EQ(messages()[0].defaultButton, Button::No);
    EXPECT_EQ(edit("Title")->text(), "Changed");

    scripted.answerMessage(Button::No);
    trigger("MenuNew");
    EXPECT_EQ(edit("Title")->text(), "");
    EXPECT_EQ(edit("PlayTime")->text(), "0");
    EXPECT_EQ(state.editorMode, EditorMode::Add);
    EXPECT_FALSE(editor->ValuesChanged());
    EXPECT_EQ(stored("Title"), "Rope");
}

// With browseOnly set, every command that changes data is disabled, while moving, exit and help
// stay enabled. Text typed into a box is then dropped silently on Next and on Exit.
TEST_F(EditorTest, BrowseOnlyDisablesUpdatingAndNeverAsks)
{
    state.browseOnly = true;
    addRecord({{"Title", "Alpha"}});
    addRecord({{"Title", "Beta"}});
    state.table.first();
    open(EditorMode::Edit);
    for (const char *name : {"MenuNew", "MenuClear", "MenuUpdate", "MenuUpdateExit", "MenuCut", "MenuCopy",
                             "MenuPaste", "MenuDelete"})
        EXPECT_FALSE(find<QAction>(name)->isEnabled()) << name;
    for (const char *name : {"UpdateExitButton", "UpdateButton", "ClearButton"})
        EXPECT_FALSE(find<QPushButton>(name)->isEnabled()) << name;
    for (const char *name : {"MenuPrevious", "MenuNext", "MenuExit", "MenuHelp"})
        EXPECT_TRUE(find<QAction>(name)->isEnabled()) << name;

    edit("Title")->setText("typed");
    trigger("MenuNext");
    EXPECT_EQ(edit("Title")->text(), "Beta");
    edit("Title")->setText("typed");
    trigger("MenuExit");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(messages().empty());
}

TEST_F(EditorTest, ARefusedPostIsReportedAndLeavesTableAndModeAsTheyWere)
{
    // Reopening the table read-only makes the post fail inside Update.
    state.table.close();
    state.table.open(db::OpenMode::ReadOnly);
    open(EditorMode::Add);
    edit("Title")->setText("Rope");
    click("UpdateButton");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].caption, "Error");
    // The message must name the read-only state; the full text is streamed on failure.
    EXPECT_NE(messages()[0].text.find("reading only"), std::string::npos) << messages()[0].text;
    // The failed post is undone: the table is back in Browse state, the editor stays in Add mode
    // and stays open.
    EXPECT_EQ(state.table.state(), db::Table::State::Browse);
    EXPECT_EQ(state.editorMode, EditorMode::Add);
    EXPECT_TRUE(editor->isVisible());
}

// On an empty table Next has no record to load after the No answer. The typed title and Add mode
// remain, and only the move question is recorded.
TEST_F(EditorTest, NextOnAnEmptyTableStaysWithWhatWasTyped)
{
    open(EditorMode::Add);
    edit("Title")->setText("First");
    scripted.answerMessage(Button::No);
    click("NextButton");
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(edit("Title")->text(), "First");
    EXPECT_EQ(state.editorMode, EditorMode::Add);
}

// Help is one platform call that opens RELLDG.HLP in the fixture directory at the "Input Window"
// keyword.
TEST_F(EditorTest, HelpOpensTheInputWindowTopic)
{
    open(EditorMode::Add);
    trigger("MenuHelp");
    const auto calls = scripted.callsOf(Kind::HelpKeyword);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].path, dir.file("RELLDG.HLP"));
    EXPECT_EQ(calls[0].keyword, "Input Window");
}

// Cut, Paste and Delete act on the focused text, whether in a line edit or in a combo's line edit.
// A date box ignores Delete and Cut, so its text stays.
TEST_F(EditorTest, EditMenuWorksOnPlainEditsAndCombosButNotOnDates)
{
    open(EditorMode::Add);
    QLineEdit *title = edit("Title");
    title->setText("Hello World");
    title->setFocus();
    title->selectAll();
    trigger("MenuCut");
    EXPECT_EQ(title->text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "Hello World");

    combo("Director")->setFocus();
    trigger("MenuPaste");
    EXPECT_EQ(combo("Director")->currentText(), "Hello World");
    combo("Director")->lineEdit()->setSelection(0, 6);
    trigger("MenuDelete");
    EXPECT_EQ(combo("Director")->currentText(), "World");

    QLineEdit *date = edit("CheckDate");
    date->setText("12/25/1999");
    date->setFocus();
    date->selectAll();
    trigger("MenuDelete");
    trigger("MenuCut");
    EXPECT_EQ(date->displayText(), "12/25/1999");
}

// The picker is modal, so the click at the line below does not return until the dialog closes. A
// zero-delay single shot queues the dialog's handling to run inside that modal loop. The list is
// sorted, and no item is preselected because the field's old value is not in it. Cancel leaves the
// field's text as loaded.
TEST_F(EditorTest, SelectButtonsFillTheirFieldFromThePicker)
{
    writeFile(dir.file("OSCAR.LST"), "Best Score\r\nBest Picture\r\n");
    addRecord({{"Title", "Rope"}, {"OscarAward", "Old Award"}, {"Miscellane", "Restored"}});
    state.table.first();
    open(EditorMode::Edit);

    QString caption;
    int preselected = -1;
    QTimer::singleShot(0, [&] {
        auto *picker = qobject_cast<edit::TMyOscarAward *>(QApplication::activeModalWidget());
        // A fatal assertion inside the lambda ends only the lambda, not the test.
        ASSERT_NE(picker, nullptr);
        caption = picker->windowTitle();
        auto *list = picker->findChild<QListWidget *>("OscarList");
        preselected = int(list->selectedItems().size());
        list->item(1)->setSelected(true); // Best Score, sorted after Best Picture
        picker->findChild<QPushButton *>("OkButton")->click();
    });
    click("SelectOscarAward");
    EXPECT_EQ(caption, "Oscar Awards");
    EXPECT_EQ(preselected, 0);
    EXPECT_EQ(edit("OscarAward")->text(), "Best Score");
    EXPECT_TRUE(editor->ValuesChanged());

    QTimer::singleShot(0, [&] {
        auto *picker = qobject_cast<edit::TMyOscarAward *>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        caption = picker->windowTitle();
        picker->findChild<QListWidget *>("OscarList")->clearSelection();
        picker->findChild<QPushButton *>("CancelButton")->click();
    });
    click("SelectMisc");
    EXPECT_EQ(caption, "Miscellaneous");
    EXPECT_EQ(edit("Misc")->text(), "Restored");
}

} // namespace

namespace {

using EditorKeysTest = EditorFixture;

// A control that claims every key for its own bindings, as a text box does with the platform's
// Emacs-like keys (Ctrl+U clears the line, Ctrl+E goes to its end, Ctrl+H rubs out).
class ClaimsEveryKey : public QObject {
protected:
    // Accepting a ShortcutOverride tells Qt that the widget wants the key itself, which normally
    // keeps the key from triggering a shortcut. Returning true stops the event there. Every other
    // event passes through unchanged.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        event->accept();
        return true;
    }
};

// A control's own key bindings must not swallow the menu's keys: each reaches its command
// from any kind of control.
TEST_F(EditorKeysTest, MenuKeysReachTheirCommandsWhateverControlHasTheFocus)
{
    // Two records give Next somewhere to go from Alpha.
    addRecord({{"Title", "Alpha"}, {"ListPrice", "0"}, {"PurchPrice", "0"}});
    addRecord({{"Title", "Beta"}, {"ListPrice", "0"}, {"PurchPrice", "0"}});
    // Each case's check shows what its key did: Ctrl+U stores and closes, Ctrl+R stores and stays
    // open, Ctrl+E clears into Add mode, Ctrl+L clears but stays in Edit, Ctrl+N loads Beta and
    // Ctrl+H calls help once.
    const struct {
        const char *control; // focused; its text box takes the typing
        const char *typed;   // nullptr: nothing typed
        QKeyCombination keys;
        std::function<void()> check;
    } cases[] = {
        {"Title", "Psycho", Qt::CTRL | Qt::Key_U,
         [this] {
             EXPECT_FALSE(editor->isVisible());
             EXPECT_EQ(stored("Title"), "Psycho");
         }},
        {"YearReleased", "1960", Qt::CTRL | Qt::Key_R,
         [this] {
             EXPECT_TRUE(editor->isVisible());
             EXPECT_EQ(stored("Year"), "1960");
         }},
        {"Star1", nullptr, Qt::CTRL | Qt::Key_E,
         [this] {
             EXPECT_EQ(state.editorMode, app::EditorMode::Add);
             EXPECT_EQ(edit("Title")->text(), "");
         }},
        {"Description", nullptr, Qt::CTRL | Qt::Key_L,
         [this] {
             EXPECT_EQ(state.editorMode, app::EditorMode::Edit);
             EXPECT_EQ(edit("Title")->text(), "");
         }},
        {"KeyWords", nullptr, Qt::CTRL | Qt::Key_N, [this] { EXPECT_EQ(edit("Title")->text(), "Beta"); }},
        {"CheckName", nullptr, Qt::CTRL | Qt::Key_H,
         [this] { EXPECT_EQ(scripted.callsOf(Kind::HelpKeyword).size(), 1u); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control);
        // Hides the previous case's editor so that each case reopens it on a fresh showing.
        if (editor)
            editor->hide();
        // Rewinds to Alpha so that Ctrl+N lands on Beta and the update cases overwrite Alpha.
        state.table.first();
        open(app::EditorMode::Edit);
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        // Cleared after showing, so that the help check counts only the call made by the key.
        scripted.clearCalls();
        focusOn(c.control);
        QWidget *target = editor->focusWidget();
        // The filter lives for one iteration; a destroyed filter object is removed from the widget
        // by Qt.
        ClaimsEveryKey claims;
        target->installEventFilter(&claims);
        if (c.typed) {
            // Ctrl+A selects the loaded text, so the typed text replaces it.
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier); // the menu has no Ctrl+A
            QTest::keyClicks(target, c.typed);
        }
        // Splits the combination into the key and its modifiers, which is the form QTest takes.
        QTest::keyClick(target, c.keys.key(), c.keys.keyboardModifiers());
        c.check();
    }
}

// Ticking Checked Out fills the date box, which left its cursor past the mask: a date typed
// after Enter must still land in it.
TEST_F(EditorKeysTest, ADateBoxReachedByEnterTakesADateTypedFromItsStart)
{
    open(app::EditorMode::Add);
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    focusOn("CheckOut");
    // Space ticks the box, which fills the date box.
    QTest::keyClick(check("CheckOut"), Qt::Key_Space);
    ASSERT_TRUE(check("CheckOut")->isChecked());
    QTest::keyClick(check("CheckOut"), Qt::Key_Return);
    ASSERT_EQ(focused(), "CheckDate");
    // Only the digits are typed; the mask supplies the separators.
    QTest::keyClicks(editor->focusWidget(), "03151996");
    EXPECT_EQ(edit("CheckDate")->displayText(), "03/15/1996");
}

// What the table cannot hold never reaches a box, typed or pasted; what the box shows is
// what is stored.
TEST_F(EditorKeysTest, BoxesRefuseCharactersTheTableCannotHold)
{
    // The cases expect two behaviours. Typing drops just the characters the table cannot hold and
    // keeps the rest. A paste holding any such character is refused whole and leaves the box
    // empty, while a paste the table can hold arrives intact. All five boxes are filled before a
    // single Update stores them.
    open(app::EditorMode::Add);
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    const struct {
        const char *control, *column;
        bool pasted;
        const char *input, *shown;
    } cases[] = {
        {"Title", "Title", false, "\u0141\u00f3d\u017a", "\u00f3d"},
        {"Star1", "Star1", false, "\u03a9mega", "mega"},
        {"Description", "Descriptio", true, "\u4e2d text", ""},
        {"KeyWords", "KeyWords", true, "caf\u00e9 \u20ac", "caf\u00e9 \u20ac"},
        {"CheckName", "CheckName", true, "Ann \U0001F600", ""},
    };
    for (const auto &c : cases) {
        focusOn(c.control);
        if (c.pasted) {
            QApplication::clipboard()->setText(QString::fromUtf8(c.input));
            trigger("MenuPaste");
        } else {
            // Sent as typed key input, so it reaches the box one character at a time.
            typeText(editor->focusWidget(), QString::fromUtf8(c.input));
        }
    }
    click("UpdateButton");
    ASSERT_TRUE(messages().empty());
    for (const auto &c : cases) {
        QWidget *w = find<QWidget>(c.control);
        // Combos are read through currentText and plain boxes through text.
        const QString shown = qobject_cast<QComboBox *>(w) ? static_cast<QComboBox *>(w)->currentText()
                                                            : static_cast<QLineEdit *>(w)->text();
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.control;
        // The stored column, converted back with platform::toQString, must match the box exactly,
        // so nothing is dropped between showing and storing.
        EXPECT_EQ(platform::toQString(stored(c.column)), shown) << c.control;
    }
}

} // namespace
