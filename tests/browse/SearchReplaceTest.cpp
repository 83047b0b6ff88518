/*
 * Tests search and replace. checkReplace validates a field number and the search and replacement
 * texts against the field's type and width. It returns the values to use, or a message and the
 * widget to focus. runSearchAndReplace applies checked values to the fixture table, asks through
 * scripted message answers when confirm is set, fills ReplaceCounters and returns an outcome. A
 * forked child killed mid-run shows each record ends old or new and the sort index can be rebuilt
 * in order. The TSearchAndReplace window is checked last, tying validation, the run and the
 * counters together.
 */
#include "browse/SearchReplaceRules.h"
#include "browse/TSearchAndReplace.h"

#include "VideoFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <strings.h>

using namespace browse;
using Kind = platform::ScriptedPlatform::Kind;
using platform::Button;

namespace {

// focus is compared only for a refused case, where it names the widget the user is sent back to.
struct CheckCase {
    const char *name;
    int field;
    const char *search;
    const char *replace;
    const char *message; // nullptr: accepted
    ReplaceCheck::Focus focus;
};

class ReplaceCheckTest : public testing::TestWithParam<CheckCase> {};

} // namespace

TEST_P(ReplaceCheckTest, RefusesBadValuesWithTheirMessage)
{
    const CheckCase &c = GetParam();
    // The date format is month first with "/", so a day-first date such as 31/02/2001 is refused.
    const ReplaceCheck check = checkReplace(c.field, c.search, c.replace, db::DateFormat{'/', "m/d/yyyy"});
    EXPECT_EQ(check.ok, c.message == nullptr);
    if (c.message) {
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.focus, c.focus);
    }
}

// Cases show field 20 is 6 characters wide, so a 7-character search or replacement is refused.
// Number fields refuse blanks, thousands separators and "19900" for Year. An untouched "/  /" date
// mask is refused, and empty text is accepted for a text field.
INSTANTIATE_TEST_SUITE_P(
    Values, ReplaceCheckTest,
    testing::Values(
        CheckCase{"NoField", 0, "a", "b", NoFieldMessage, ReplaceCheck::FieldBox},
        CheckCase{"TextEmptyBoth", 14, "", "", nullptr, ReplaceCheck::FieldBox},
        CheckCase{"TextReplacementLongerThanTheField", 20, "SP", "1234567",
                  "The replacement text is longer than the field (6 characters).  Please correct.",
                  ReplaceCheck::ReplaceText},
        CheckCase{"TextSearchLongerThanTheField", 20, "1234567", "SP",
                  "The search text is longer than the field (6 characters).  Please correct.",
                  ReplaceCheck::SearchText},
        CheckCase{"NumberEmptySearch", 11, " ", "1990", InvalidSearchValueMessage, ReplaceCheck::SearchText},
        CheckCase{"NumberEmptyReplacement", 11, "1990", "", InvalidReplacementValueMessage,
                  ReplaceCheck::ReplaceText},
        CheckCase{"NumberThousandsSeparator", 28, "1,200", "5", InvalidSearchValueMessage,
                  ReplaceCheck::SearchText},
        CheckCase{"NumberNotANumber", 28, "12", "cheap", InvalidReplacementValueMessage,
                  ReplaceCheck::ReplaceText},
        CheckCase{"NumberTooWideForTheField", 11, "1990", "19900", InvalidReplacementValueMessage,
                  ReplaceCheck::ReplaceText},
        CheckCase{"NumberFine", 28, "12.50", "13", nullptr, ReplaceCheck::FieldBox},
        CheckCase{"DateUntouchedMask", 35, "/  /", "1/1/2001", InvalidSearchDateMessage,
                  ReplaceCheck::SearchText},
        CheckCase{"DateThatDoesNotExist", 35, "1/1/2001", "2/31/2001", InvalidReplacementDateMessage,
                  ReplaceCheck::ReplaceText},
        CheckCase{"DateDayFirst", 35, "31/02/2001", "1/1/2001", InvalidSearchDateMessage,
                  ReplaceCheck::SearchText},
        CheckCase{"DateFine", 35, "3/15/1995", "3/16/1995", nullptr, ReplaceCheck::FieldBox}),
    [](const testing::TestParamInfo<CheckCase> &info) { return std::string(info.param.name); });

class ReplaceRunTest : public testing::Test {
protected:
    // Validation runs first and must pass, so tests built on run feed only acceptable input, with
    // the fixture's own date format.
    ReplaceOutcome run(int field, const char *search, const char *replace, bool confirm = false)
    {
        const ReplaceCheck check = checkReplace(field, search, replace, f.state.textFormat.date);
        EXPECT_TRUE(check.ok) << check.message;
        return runSearchAndReplace(f.state, f.hooks(), check.values, confirm, counters);
    }

    VideoFixture f;
    ReplaceCounters counters;
};

TEST_F(ReplaceRunTest, WholeValueIgnoringCase)
{
    // The whole value must match, ignoring case: "Drama" and "drama" change but "Docudrama" does
    // not. All 8 records are processed.
    EXPECT_EQ(run(14, "drama", "Thriller"), ReplaceOutcome::Finished);
    EXPECT_EQ(f.column("Category"), (std::vector<std::string>{"Thriller", "Comedy", "Thriller", "Comedy",
                                                              "Docudrama", "Thriller", "", "Western"}));
    EXPECT_EQ(counters.processed, 8);
    EXPECT_EQ(counters.found, 3);
    EXPECT_EQ(counters.changed, 3);
    const auto calls = f.scripted.callsOf(Kind::Message);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].message.text, ReplaceFinishedMessage);
    EXPECT_EQ(calls[0].message.caption, "Finished");
    // The table is shared again, and the grid was held back during the run.
    EXPECT_EQ(f.state.table.mode(), db::OpenMode::Shared);
    EXPECT_EQ(f.suspended, 0);
}

TEST_F(ReplaceRunTest, EmptySearchFillsEmptiesAndEmptyReplacementBlanks)
{
    // An empty search matches only the empty Category at position 6; an empty replacement blanks
    // both comedies.
    run(14, "", "Unsorted");
    EXPECT_EQ(f.column("Category")[6], "Unsorted");
    EXPECT_EQ(counters.changed, 1);
    run(14, "comedy", "");
    EXPECT_EQ(f.column("Category")[1], "");
    EXPECT_EQ(f.column("Category")[3], "");
}

TEST_F(ReplaceRunTest, NumbersAndDates)
{
    // Numbers match by value, so "12.00" changes the stored twelve but not 12.5; the new value is
    // stored as "13.25".
    run(11, "1970", "1971");
    EXPECT_EQ(f.column("Year")[2], "1971");
    EXPECT_EQ(f.column("Year")[3], "1971");
    run(28, "12.00", "13.25");
    EXPECT_EQ(f.column("ListPrice")[4], "13.25");
    EXPECT_EQ(f.column("ListPrice")[0], "12.5");
    run(35, "3/15/1995", "3/16/1995");
    EXPECT_EQ(f.column("PurchDate")[0], "3/16/1995");
}

TEST_F(ReplaceRunTest, ConfirmationYesNoCancel)
{
    // Drama is at positions 0, 2 and 5.
    f.scripted.answerMessage(Button::Yes);
    // Answers are used in order, one per confirmation: Yes for position 0, No for 2, Yes for 5.
    f.scripted.answerMessage(Button::No);
    f.scripted.answerMessage(Button::Yes);
    EXPECT_EQ(run(14, "drama", "Thriller", true), ReplaceOutcome::Finished);
    EXPECT_EQ(f.column("Category")[0], "Thriller");
    EXPECT_EQ(f.column("Category")[2], "Drama");
    EXPECT_EQ(f.column("Category")[5], "Thriller");
    EXPECT_EQ(counters.found, 3);
    EXPECT_EQ(counters.changed, 2);
    const auto calls = f.scripted.callsOf(Kind::Message);
    ASSERT_EQ(calls.size(), 4u);
    // Four messages means three confirmations plus the finished message, none of them unscripted.
    EXPECT_TRUE(f.scripted.unexpectedCalls().empty());
    EXPECT_EQ(calls[0].message.text, "Item = \"Night Train\".  Change this record?");
    EXPECT_EQ(calls[0].message.caption, "Confirm");
    EXPECT_TRUE(hasButton(calls[0].message.buttons, Button::Cancel));
}

TEST_F(ReplaceRunTest, CancelStopsTheRunAndKeepsWhatChanged)
{
    f.scripted.answerMessage(Button::Yes);
    // Cancel at the second match stops the run. The first change stays, "drama" at 5 is never
    // reached, and the cancelled match is not counted as found.
    f.scripted.answerMessage(Button::Cancel);
    EXPECT_EQ(run(14, "drama", "Thriller", true), ReplaceOutcome::Cancelled);
    EXPECT_EQ(f.column("Category"), (std::vector<std::string>{"Thriller", "Comedy", "Drama", "Comedy",
                                                              "Docudrama", "drama", "", "Western"}));
    EXPECT_EQ(counters.found, 1);
    EXPECT_EQ(counters.changed, 1);
    EXPECT_EQ(f.scripted.callsOf(Kind::Message).size(), 2u); // no "complete" after a Cancel
    EXPECT_EQ(f.state.table.mode(), db::OpenMode::Shared);
}

TEST_F(ReplaceRunTest, NoEveryTimeCountsFoundButChangesNothing)
{
    // One No for each of the three matches; each is counted as found, and nothing changes.
    for (int i = 0; i < 3; ++i)
        f.scripted.answerMessage(Button::No);
    run(14, "drama", "Thriller", true);
    EXPECT_EQ(counters.found, 3);
    EXPECT_EQ(counters.changed, 0);
    EXPECT_EQ(f.column("Category")[0], "Drama");
}

TEST_F(ReplaceRunTest, AnotherProgramHoldingTheTableIsRefused)
{
    // While another process holds the table, the run is refused with InUse. Nothing changes, the
    // table stays open, and the viewer is rebuilt once.
    OtherProcess other(f.path, db::OpenMode::Shared);
    ASSERT_TRUE(other.holding());
    EXPECT_EQ(run(14, "drama", "Thriller"), ReplaceOutcome::InUse);
    const auto calls = f.scripted.callsOf(Kind::Message);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].message.text, ReplaceInUseMessage);
    EXPECT_EQ(calls[0].message.caption, "Error");
    EXPECT_EQ(f.column("Category")[0], "Drama");
    EXPECT_TRUE(f.state.table.isOpen());
    EXPECT_EQ(f.viewerRebuilds, 1);
}

TEST_F(ReplaceRunTest, WithASearchOnEveryRecordChangesAndTheSearchComesBack)
{
    // Doit turns the Comedy search on. The replace still reaches record 0 outside it, and
    // afterwards the search is on again, showing 1 and 3.
    f.state.searchCriteria.items.push_back({"COMEDY", 0, 0, 14, app::OpContains, true, false});
    ASSERT_TRUE(Doit(f.state, f.hooks()));
    run(11, "1990", "1991");
    EXPECT_EQ(f.column("Year")[0], "1991"); // a drama, outside the search
    EXPECT_EQ(f.column("Year")[1], "1991");
    EXPECT_TRUE(f.state.searchOn);
    EXPECT_EQ(f.shown(), (std::vector<int>{1, 3}));
}

TEST_F(ReplaceRunTest, ChangingTheSortFieldNeitherSkipsNorRevisitsAndRebuildsTheIndex)
{
    f.sortByTitle();
    // "A..." sorts first: were the run to follow the index, the record would come round again.
    run(1, "the lost river", "A Lost River");
    // Each of the 8 records is processed once, even though the changed title moves to the front of
    // the sort order.
    EXPECT_EQ(counters.processed, 8);
    EXPECT_EQ(counters.changed, 1);
    EXPECT_EQ(f.state.table.indexName(), db::SortIndexTag);
    EXPECT_EQ(f.shown().front(), 1);
    EXPECT_EQ(f.shown().size(), 8u);
}

// A run killed half way: every record holds the old value or the new one, and the table opens
// with an index that agrees with it.
TEST(ReplaceKill, EveryRecordOldOrNewAndTheIndexConsistent)
{
    // Titles run from "Video 1000" down to "Video 601", so title order is the reverse of physical
    // order.
    std::vector<Video> many(400);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = {{"Title", "Video " + std::to_string(1000 - i)}, {"Category", "Drama"}};
    VideoFixture f(many);
    f.sortByTitle();
    f.state.table.close(); // the child is the only user

    // Forking lets SIGKILL end only the child; the parent then inspects what the child left on
    // disk.
    const pid_t child = fork();
    if (child == 0) {
        f.state.table.open(db::OpenMode::Shared);
        const ReplaceCheck check = checkReplace(14, "drama", "Thriller", f.state.textFormat.date);
        ReplaceCounters counters;
        runSearchAndReplace(f.state, f.hooks(), check.values, false, counters,
                            [](const ReplaceCounters &c, uint32_t) {
                                // The kill comes when processed reaches 150, and the test expects
                                // exactly 150 changed records, so every change reported by then
                                // must already be stored.
                                if (c.processed == 150)
                                    raise(SIGKILL);
                            });
        // _exit ends the child without running the parent's test teardown if the kill never
        // happens.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const auto categories = f.column("Category");
    int changed = 0;
    for (const std::string &c : categories) {
        EXPECT_TRUE(c == "Drama" || c == "Thriller") << c;
        changed += c == "Thriller";
    }
    EXPECT_EQ(changed, 150);

    // Opened as the program opens a database: the sort index is put in place over the records.
    db::replaceSortIndex(f.state.table, f.state.sortExpression);
    f.state.table.open(db::OpenMode::Shared);
    const auto &order = f.state.table.visibleRecords();
    // Equal set and record counts mean every record appears exactly once in the order.
    EXPECT_EQ(std::set<uint32_t>(order.begin(), order.end()).size(), many.size());
    std::string previous;
    for (uint32_t r : order) {
        const std::string title = f.state.table.record(r).text("Title");
        // previous starts empty, which sorts before any title, and each title must not sort before
        // the one before it, ignoring case.
        EXPECT_LE(strcasecmp(previous.c_str(), title.c_str()), 0);
        previous = title;
    }
}

// ---- the window -----------------------------------------------------------------------------

TEST_F(ReplaceRunTest, WindowValidatesRunsAndShowsTheCounters)
{
    TSearchAndReplace window(f.state, f.hooks());
    window.show();
    EXPECT_EQ(window.windowTitle(), "Search and Replace");
    auto *fields = window.findChild<QComboBox *>("FieldBox");
    // Combo index is field number minus one: index 13 is field 14, Category, and index 10 below is
    // field 11, Year.
    ASSERT_EQ(fields->count(), 40);
    EXPECT_EQ(fields->itemText(13), "Category");
    EXPECT_FALSE(window.findChild<QCheckBox *>("ConfirmBox")->isChecked());
    auto *search = window.findChild<QLineEdit *>("SearchText");
    auto *replace = window.findChild<QLineEdit *>("ReplaceText");

    QTest::mouseClick(window.findChild<QPushButton *>("StartButton"), Qt::LeftButton);
    EXPECT_EQ(f.messages().back(), NoFieldMessage);

    fields->setCurrentIndex(10); // Year: a number mask
    EXPECT_FALSE(search->inputMask().isEmpty());
    QTest::keyClicks(search, "1990");
    QTest::keyClicks(replace, "1,991");
    QTest::mouseClick(window.findChild<QPushButton *>("StartButton"), Qt::LeftButton);
    // "1,991" is refused, focus goes to the replacement edit, and Year keeps 1990, so nothing ran.
    EXPECT_EQ(f.messages().back(), InvalidReplacementValueMessage);
    EXPECT_EQ(window.focusWidget(), replace);
    EXPECT_EQ(f.column("Year")[0], "1990");

    fields->setCurrentIndex(13); // Category: the edits empty, limited to the field
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(search->maxLength(), 20);
    QTest::keyClicks(search, "Comedy");
    QTest::keyClicks(replace, "Farce");
    QTest::mouseClick(window.findChild<QPushButton *>("StartButton"), Qt::LeftButton);
    EXPECT_EQ(f.messages().back(), ReplaceFinishedMessage);
    // After a finished run the window hides, and its labels show 8 processed, 2 found and 2
    // changed.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.findChild<QLabel *>("ProcessedCount")->text(), "8");
    EXPECT_EQ(window.findChild<QLabel *>("FoundCount")->text(), "2");
    EXPECT_EQ(window.findChild<QLabel *>("ChangedCount")->text(), "2");
    EXPECT_EQ(f.column("Category")[1], "Farce");
}
