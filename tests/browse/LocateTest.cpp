/*
 * Tests Locate at three levels. locateMatches decides whether one field value matches, and
 * locateFieldEntries builds the list of fields. locateRecord moves the fixture table's current
 * record. Last comes the TMyLocateDlg dialog, driven through the TMyLocateDialog component. A
 * callback given to onNextModal does the user's part inside the dialog that Execute or FindNext
 * opens, and shown messages are read back from the fixture. The component keeps its settings in
 * locate() between calls, which is how later FindNext calls reuse what the dialog chose.
 */
#include "browse/LocateRules.h"
#include "browse/TMyLocateDlg.h"

#include "VideoFixture.h"
#include "app/ModalDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace browse;
using Kind = platform::ScriptedPlatform::Kind;

namespace {

// One locateMatches case: field text, searched value, match type, case sensitivity and the
// expected result.
struct MatchCase {
    const char *text;
    const char *value;
    int matchType;
    bool caseSensitive;
    bool matches;
};

} // namespace

TEST(LocateRules, MatchTypesAndCase)
{
    const MatchCase cases[] = {
        {"Night Train", "night", PartialMatchStart, false, true},
        {"The Night", "night", PartialMatchStart, false, false}, // the word later on: not at the beginning
        {"The Night", "night", PartialMatchAnywhere, false, true},
        {"The Night", "night", PartialMatchAnywhere, true, false},
        {"The Night", "Night", PartialMatchAnywhere, true, true},
        {"Night Train", "night train", ExactMatch, false, true},
        {"Night Train", "Night", ExactMatch, false, false},
        {"", "", ExactMatch, false, true}, // an empty value finds an empty field
        {"", "", PartialMatchStart, false, false},
        {"abc", "", PartialMatchAnywhere, false, false},
        {"\xC9t\xE9", "\xE9T\xC9", ExactMatch, false, true}, // accented letters of the code page
    };
    // From these cases, an empty value matches only an empty field under ExactMatch and never
    // matches under either partial type.
    for (const MatchCase &c : cases)
        EXPECT_EQ(locateMatches(c.text, {"Title", c.value, c.matchType, c.caseSensitive}), c.matches)
            << c.text << " / " << c.value << " / " << c.matchType;
}

// With both flags false, all 40 fields come back in column order. Shown fields use their display
// name with "~" removed; hidden ones use the column name, as STAR1 does. With both flags true,
// only the two shown fields remain, sorted by title.
TEST(LocateRules, FieldListShowsTitlesOfShownFieldsAndColumnNamesOfOthers)
{
    VideoFixture f;
    for (auto &field : f.state.settings.fields)
        field.shown = false;
    f.state.settings.fields[0].shown = true;
    f.state.settings.fields[0].displayName = "Film~Title";
    f.state.settings.fields[13].shown = true; // Category
    const auto all = locateFieldEntries(f.state.settings, f.state.table.columns(), false, false);
    ASSERT_EQ(all.size(), 40u);
    EXPECT_EQ(all[0].title, "Film Title");
    EXPECT_EQ(all[0].columnName, "TITLE");
    EXPECT_EQ(all[1].title, "STAR1");
    EXPECT_EQ(all[13].title, "Category");

    const auto shownSorted = locateFieldEntries(f.state.settings, f.state.table.columns(), true, true);
    ASSERT_EQ(shownSorted.size(), 2u);
    EXPECT_EQ(shownSorted[0].title, "Category");
    EXPECT_EQ(shownSorted[1].title, "Film Title");
    EXPECT_EQ(shownSorted[1].columnName, "TITLE");
}

class LocateTest : public testing::Test {
protected:
    // Only the first field is shown, so the dialog's field box lists TITLE as "Title".
    void SetUp() override
    {
        for (auto &field : f.state.settings.fields)
            field.shown = false;
        f.state.settings.fields[0].shown = true; // the list names it "Title"
    }

    bool locate(const char *field, const char *value, int type, bool next = false, bool caseSensitive = false)
    {
        // With next false the search starts at the first record in the current order; with true it
        // starts after the current record.
        return locateRecord(f.state.table, {field, value, type, caseSensitive}, next);
    }
    // recNo is one-based; current() gives the zero-based position used in the expectations and
    // comments.
    int current() const { return int(f.state.table.recNo()) - 1; }

    VideoFixture f;
};

TEST_F(LocateTest, FirstInTheSortOrderThenNextUntilTheEnd)
{
    f.sortByTitle();
    // Titles with "night", in title order: "late night show" (5), then "Night Train" (0).
    ASSERT_TRUE(locate("Title", "night", PartialMatchAnywhere));
    EXPECT_EQ(current(), 5);
    ASSERT_TRUE(locate("Title", "night", PartialMatchAnywhere, true));
    EXPECT_EQ(current(), 0);
    // After the last match: not found, and the current record stays on it (no wrapping round).
    EXPECT_FALSE(locate("Title", "night", PartialMatchAnywhere, true));
    EXPECT_EQ(current(), 0);
}

TEST_F(LocateTest, AFailedSearchNeverMovesTheCurrentRecord)
{
    // goToRecord takes a one-based number, so record 4 reads back as position 3.
    ASSERT_TRUE(f.state.table.goToRecord(4));
    EXPECT_FALSE(locate("Title", "nothing like it", PartialMatchAnywhere));
    EXPECT_EQ(current(), 3);
    EXPECT_FALSE(locate("", "Blue", PartialMatchStart)); // no field chosen
    EXPECT_EQ(current(), 3);
}

TEST_F(LocateTest, NumbersAndDatesAsTextAndNumericExactMatch)
{
    // Under ExactMatch a number field compares by value, so "12.00" finds the stored twelve and
    // text that is not a number finds nothing. Under PartialMatchStart the value is compared as
    // text, so "198" finds a year starting with it.
    EXPECT_TRUE(locate("ListPrice", "12.5", ExactMatch));
    EXPECT_EQ(current(), 0);
    EXPECT_TRUE(locate("ListPrice", "12.00", ExactMatch)); // numeric: a stored twelve
    EXPECT_EQ(current(), 4);
    EXPECT_FALSE(locate("ListPrice", "twelve", ExactMatch));
    EXPECT_EQ(current(), 4);
    EXPECT_TRUE(locate("ListPrice", "12.5", PartialMatchStart)); // as text
    EXPECT_EQ(current(), 0);
    EXPECT_TRUE(locate("PurchDate", "1/1/2001", ExactMatch));
    EXPECT_EQ(current(), 7);
    EXPECT_TRUE(locate("Year", "198", PartialMatchStart));
    EXPECT_EQ(current(), 4);
}

TEST_F(LocateTest, UnderASearchOnlyMatchingRecordsAreVisited)
{
    app::SearchCriteria comedies;
    // With the Category filter applied, the night titles are outside it and the "o" titles are
    // found only among the visible comedies, at 1 and then 3.
    comedies.items.push_back({"COMEDY", 0, 0, 14, app::OpContains, true, false});
    f.state.table.setFilter(BuildFilter(comedies, f.state.table.columns()));
    EXPECT_FALSE(locate("Title", "night", PartialMatchAnywhere));
    ASSERT_TRUE(locate("Title", "o", PartialMatchAnywhere));
    EXPECT_EQ(current(), 1);
    ASSERT_TRUE(locate("Title", "o", PartialMatchAnywhere, true));
    EXPECT_EQ(current(), 3);
}

// ---- the dialog and the component -------------------------------------------------------------

namespace {

// The field is picked by its shown title, and the value is typed key by key after clearing, so the
// edit handles it as user input.
void choose(TMyLocateDlg &d, const char *title, const char *value, const char *button)
{
    auto *fields = d.findChild<QComboBox *>("FieldNameComboBox");
    fields->setCurrentIndex(fields->findText(title));
    QLineEdit *edit = d.findChild<QLineEdit *>("SearchValue");
    edit->clear();
    QTest::keyClicks(edit, value);
    d.findChild<QRadioButton *>(button)->setChecked(true);
}

void click(QWidget &w, const char *name)
{
    // Buttons are looked up by object name, so a renamed button makes this dereference a null
    // pointer.
    QTest::mouseClick(w.findChild<QPushButton *>(name), Qt::LeftButton);
}

} // namespace

TEST_F(LocateTest, DialogShowsTheStateAndFindsWithFirst)
{
    // Settings placed in locate() before Execute must appear in the dialog: "TITLE" shows as
    // "Title" and the value as typed.
    TMyLocateDialog component(f.state);
    component.locate().fieldName = "TITLE";
    component.locate().searchValue = "lost";
    bool checked = false;
    onNextModal<TMyLocateDlg>(nullptr, [&](TMyLocateDlg &d) {
        checked = true;
        EXPECT_EQ(d.windowTitle(), "Locate Field Value");
        EXPECT_EQ(d.findChild<QComboBox *>("FieldNameComboBox")->currentText(), "Title");
        EXPECT_EQ(d.findChild<QLineEdit *>("SearchValue")->text(), "lost");
        EXPECT_TRUE(d.findChild<QRadioButton *>("PartialMatchStartBtn")->isChecked());
        EXPECT_FALSE(d.findChild<QCheckBox *>("CaseSensitiveCheckBox")->isChecked());
        EXPECT_TRUE(d.findChild<QPushButton *>("NextButton")->isDefault());
        EXPECT_EQ(d.focusWidget(), d.findChild<QLineEdit *>("SearchValue"));
        // Not found: the message, and the dialog stays.
        click(d, "FirstButton");
        EXPECT_TRUE(d.isVisible());
        choose(d, "Title", "the", "PartialMatchStartBtn");
        click(d, "FirstButton");
    });
    EXPECT_TRUE(component.Execute(nullptr));
    EXPECT_TRUE(checked);
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(f.messages(), (std::vector<std::string>{NoMatchesFoundMessage}));
    EXPECT_EQ(component.locate().searchValue, "the");
    EXPECT_EQ(component.locate().fieldName, "TITLE");
}

TEST_F(LocateTest, LocateNextBeforeAnyLocateOpensTheDialog)
{
    TMyLocateDialog component(f.state);
    // Even with nextIsDefault false, FindNext with no earlier search opens the dialog with Next as
    // the default button.
    component.locate().nextIsDefault = false;
    bool opened = false;
    onNextModal<TMyLocateDlg>(nullptr, [&](TMyLocateDlg &d) {
        opened = true;
        EXPECT_TRUE(d.findChild<QPushButton *>("NextButton")->isDefault());
        click(d, "BitBtn1");
    });
    EXPECT_FALSE(component.FindNext(nullptr));
    EXPECT_TRUE(opened);
}

TEST_F(LocateTest, CancelKeepsTheChangedSettingsForLocateNext)
{
    TMyLocateDialog component(f.state);
    // The choices survive the cancel: the match type stays PartialMatchAnywhere for later FindNext
    // calls, and the record does not move.
    onNextModal<TMyLocateDlg>(nullptr, [&](TMyLocateDlg &d) {
        choose(d, "Title", "o", "PartialMatchAnyBtn");
        click(d, "BitBtn1");
    });
    EXPECT_FALSE(component.Execute(nullptr));
    EXPECT_EQ(component.locate().matchType, PartialMatchAnywhere);
    EXPECT_EQ(current(), 0);

    // Title order is physical here: "The Lost River" (1), "Blue Moon" (2), "Comedy Hour" (3), ...
    EXPECT_TRUE(component.FindNext(nullptr));
    EXPECT_EQ(current(), 1);
    EXPECT_TRUE(component.FindNext(nullptr));
    EXPECT_EQ(current(), 2);
    // Record 8 is the last, so FindNext has nothing after it; it shows NoMoreMatchesMessage and
    // stays at position 7.
    ASSERT_TRUE(f.state.table.goToRecord(8));
    EXPECT_FALSE(component.FindNext(nullptr)); // at the end: reported, and it stays
    EXPECT_EQ(current(), 7);
    EXPECT_EQ(f.messages(), (std::vector<std::string>{NoMoreMatchesMessage}));

    // With showMessages off the failure is silent, so the message count stays at 1.
    component.locate().showMessages = false;
    EXPECT_FALSE(component.FindNext(nullptr));
    EXPECT_EQ(f.messages().size(), 1u);
}

TEST_F(LocateTest, NextInTheDialogAtTheEndReportsNoMoreMatches)
{
    TMyLocateDialog component(f.state);
    // Record 6 is position 5, "late night show"; the only other night title is at position 0,
    // before it, so Next finds nothing.
    ASSERT_TRUE(f.state.table.goToRecord(6));
    onNextModal<TMyLocateDlg>(nullptr, [&](TMyLocateDlg &d) {
        choose(d, "Title", "night", "PartialMatchAnyBtn");
        click(d, "NextButton"); // "late night show" is record 6 itself: nothing after it
        EXPECT_TRUE(d.isVisible());
        click(d, "BitBtn1");
    });
    // Execute returns false because the dialog was closed with BitBtn1 after the failed Next.
    EXPECT_FALSE(component.Execute(nullptr));
    EXPECT_EQ(current(), 5);
    EXPECT_EQ(f.messages(), (std::vector<std::string>{NoMoreMatchesMessage}));
}

TEST_F(LocateTest, WithoutAnOpenTableBothCommandsSayWhy)
{
    // With the table closed the two commands report differently. Execute shows
    // NoActiveDataSetMessage captioned "Error"; FindNext shows NoActiveTableMessage with a warning
    // icon.
    f.state.table.close();
    TMyLocateDialog component(f.state);
    EXPECT_FALSE(component.Execute(nullptr));
    component.locate().searchValue = "x";
    EXPECT_FALSE(component.FindNext(nullptr));
    const auto calls = f.scripted.callsOf(Kind::Message);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].message.text, NoActiveDataSetMessage);
    EXPECT_EQ(calls[0].message.caption, "Error");
    EXPECT_EQ(calls[1].message.text, NoActiveTableMessage);
    EXPECT_EQ(calls[1].message.icon, platform::Icon::Warning);
}
