/*
 * Checks the picker dialog that lists Oscar or miscellaneous entries with ticks and returns the
 * ticked ones as one comma-separated text. Each test writes the list file (OSCAR.LST or MISC.LST)
 * into a temporary program directory, opens the picker for a purpose and a field value, clicks
 * rows or buttons found by object name, and compares the title, the rows and the returned text.
 * For Awards and Nominations the field's entries are not ticked or added, while Miscellaneous adds
 * and ticks them. shown() reads the list back with a trailing "*" on each selected row.
 */
#include "edit/TMyOscarAward.h"
#include "EditTestSupport.h"
#include "state/ProgramState.h"
#include "platform/Text.h"
#include "platform/scripted/ScriptedPlatform.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using edit::PickerPurpose;
using edit::TMyOscarAward;

class PickerTest : public ::testing::Test {
protected:
    TempDir dir;
    platform::ScriptedPlatform scripted;
    // Members are initialised in declaration order, so scripted must come before services and
    // services before state, which is built from it.
    platform::Platform services = scripted.platform();
    app::ProgramState state{services};
    std::unique_ptr<TMyOscarAward> picker;

    void SetUp() override
    {
        // Runs before any picker widget is made. The program directory then points at the
        // temporary folder, so files written with dir.file are the lists the picker reads.
        application();
        state.programDirectory = dir.path().string();
    }

    void openPicker(PickerPurpose purpose, const QString &field)
    {
        // Assigning a new picker destroys any earlier one; the last one lives until the fixture
        // goes away.
        picker = std::make_unique<TMyOscarAward>(state, purpose, field);
        picker->show();
    }
    QListWidget *list() const { return picker->findChild<QListWidget *>("OscarList"); }
    // One string per row in list order, with "*" appended when the row is selected, e.g.
    // "Restored*" for a ticked row.
    std::vector<std::string> shown() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < list()->count(); ++i)
            out.push_back(platform::fromQString(list()->item(i)->text()) +
                          (list()->item(i)->isSelected() ? "*" : ""));
        return out;
    }
    // Finds the button by its object name, such as "OkButton" or "CancelButton", and clicks it.
    void press(const char *name) const { picker->findChild<QPushButton *>(name)->click(); }
};

TEST_F(PickerTest, MissingListGivesAnEmptyListAndOkEmptiesTheField)
{
    // No OSCAR.LST exists in the folder, and "Best Picture" from the field is not turned into a
    // row.
    openPicker(PickerPurpose::Awards, "Best Picture");
    EXPECT_EQ(picker->windowTitle(), "Oscar Awards");
    EXPECT_EQ(list()->count(), 0);
    press("OkButton");
    EXPECT_EQ(picker->result(), QDialog::Accepted);
    // Accepting with nothing ticked gives an empty text, which replaces the field's earlier value.
    EXPECT_EQ(picker->resultText(), "");
}

TEST_F(PickerTest, AwardsOpenUntickedAndClicksToggleIntoAlphabeticalOrder)
{
    writeFile(dir.file("OSCAR.LST"), "Best Score\r\nbest Actor\r\nBest Picture\r\nBest Director\r\n");
    openPicker(PickerPurpose::Nominations, "Best Score, Best Picture");
    EXPECT_EQ(picker->windowTitle(), "Oscar Nominations");
    // Rows are sorted without regard to case ("best Actor" before "Best Director"), and neither
    // field entry is ticked.
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"best Actor", "Best Director", "Best Picture", "Best Score"}));

    auto clickRow = [&](int row) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(list()->item(row)).center());
    };
    // Ticks every row, starting from the last. Row 2 is Best Picture, so the extra click leaves
    // three ticked.
    for (int row : {3, 0, 1, 2})
        clickRow(row);
    clickRow(2); // a second click unticks
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"best Actor*", "Best Director*", "Best Picture", "Best Score*"}));
    press("OkButton");
    // Ticked rows are joined with ", " in list order, not in click order.
    EXPECT_EQ(picker->resultText(), "best Actor, Best Director, Best Score");
}

TEST_F(PickerTest, MiscellaneousTicksWhatTheFieldHoldsWithoutTouchingTheFile)
{
    writeFile(dir.file("MISC.LST"), "Restored\r\nWidescreen\r\n");
    openPicker(PickerPurpose::Miscellaneous, "Restored, Letterboxed");
    EXPECT_EQ(picker->windowTitle(), "Miscellaneous");
    // "Letterboxed" comes only from the field, yet it is merged into the sorted list and ticked,
    // like "Restored".
    EXPECT_EQ(shown(), (std::vector<std::string>{"Letterboxed*", "Restored*", "Widescreen"}));
    press("OkButton");
    EXPECT_EQ(picker->resultText(), "Letterboxed, Restored");
    // The added entry is not written back to the list file.
    EXPECT_EQ(readFile(dir.file("MISC.LST")), "Restored\r\nWidescreen\r\n");
}

TEST_F(PickerTest, CancelGivesNoResult)
{
    writeFile(dir.file("MISC.LST"), "Restored\r\n");
    openPicker(PickerPurpose::Miscellaneous, "Restored");
    // Unticks everything first, so the empty result comes from Cancel and not from an empty
    // choice.
    list()->clearSelection();
    press("CancelButton");
    EXPECT_EQ(picker->result(), QDialog::Rejected);
    EXPECT_EQ(picker->resultText(), "");
}

} // namespace
