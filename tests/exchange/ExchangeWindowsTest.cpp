// The export window, the import format window and the pairing window, with real widgets and
// the scripted platform answering dialogs.

#include "ExchangeFixture.h"
#include "exchange/TImportFormat.h"
#include "exchange/TMyExport.h"
#include "exchange/TMyImport.h"
#include "platform/scripted/ScriptedPlatform.h"
#include "state/ProgramState.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>

using namespace exchange;
using Kind = platform::ScriptedPlatform::Kind;
using Button = platform::Button;

namespace {

// Acts on the next modal dialog once its event loop runs; a dialog left open fails the test.
template <typename Dialog> void onNextModal(QObject *context, std::function<void(Dialog &)> step)
{
    // A zero-delay timer fires only when an event loop runs. Here that is the loop of the modal
    // dialog opened by the next click, so the step runs while the dialog is up. Tying the timer to
    // context drops the call if that object is already gone.
    QTimer::singleShot(0, context, [step] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<Dialog *>(modal);
        // A missing modal, or one of another class, fails the test with the expected class name
        // and skips the step.
        EXPECT_NE(dialog, nullptr) << "expected a " << Dialog::staticMetaObject.className();
        if (dialog)
            step(*dialog);
        // A dialog still visible after the step is closed as rejected. That ends its exec, so the
        // test goes on and reports the failure.
        if (auto *open = qobject_cast<QDialog *>(modal); open && open->isVisible()) {
            ADD_FAILURE() << open->metaObject()->className() << " was left open";
            open->done(QDialog::Rejected);
        }
    });
}

// A cell with no item reads as an empty string, so it compares equal to "".
QString cell(QTableWidget *grid, int row, int column)
{
    QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

// Builds its own video table on state, not the base fixture's table. This SetUp replaces the base
// one, so MASTER.DBF is never made.
class ExchangeWindowsTest : public ExchangeFixture {
protected:
    platform::ScriptedPlatform scripted;
    platform::Platform services = scripted.platform();
    app::ProgramState state{services};

    void SetUp() override
    {
        state.programDirectory = dir.path().string();
        // Title (field 1) is shown as "Film", so grids head row 0 with "Film", while hidden fields
        // keep their column names.
        state.settings.fields[0].shown = true;
        state.settings.fields[0].displayName = "Film";
        makeDatabase(state.table, "VIDEOS.DBF");
        // The table holds three records: "He said…", "Big" and "Nothing else". Later counts of 3
        // and 4 start from these.
        for (const Video &v : awkwardVideos())
            appendVideo(state.table, v);
    }

    // Looks the widget up by object name and records a failure if it is missing. It still returns
    // null, so the caller must not use it then.
    template <typename T> T *child(QWidget &window, const char *name)
    {
        T *found = window.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // One "caption: text" string per message the scripted platform showed, in order. An Ok answer
    // shows as "Ok: …".
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto &call : scripted.callsOf(Kind::Message))
            texts.push_back(call.message.caption + ": " + call.message.text);
        return texts;
    }
};

TEST_F(ExchangeWindowsTest, ExportWindowShowsTheChoices)
{
    // Star 1 is not exported, so row 1 reads "No".
    state.settings.fields[1].exported = false;
    TMyExport window(state);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Export");
    auto *grid = child<QTableWidget>(window, "ExportGrid");
    ASSERT_EQ(grid->rowCount(), 40);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "FIELD");
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "EXPORT IT");
    EXPECT_EQ(cell(grid, 0, 0), "Film");
    EXPECT_EQ(cell(grid, 0, 1), "Yes");
    EXPECT_EQ(cell(grid, 1, 1), "No");
    for (const char *name :
         {"UpButton", "DownButton", "DefaultsButton", "StartExportButton", "ExitButton", "HelpButton"})
        child<QPushButton>(window, name);
    EXPECT_TRUE(child<QRadioButton>(window, "ExportEntire")->isChecked());
    // No search is on, so the search scope cannot be chosen and the whole table is the scope.
    EXPECT_FALSE(child<QRadioButton>(window, "ExportSearch")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>(window, "AsciiFile")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(window, "FirstRow")->isVisible());
    EXPECT_EQ(child<QProgressBar>(window, "MyGauge")->value(), 0);

    // Choosing dBase hides and disables the first-row box. Going back to delimited text enables it
    // again.
    child<QRadioButton>(window, "DBaseFile")->click();
    EXPECT_FALSE(child<QCheckBox>(window, "FirstRow")->isVisible());
    EXPECT_FALSE(child<QCheckBox>(window, "FirstRow")->isEnabled());
    child<QRadioButton>(window, "AsciiFile")->click();
    EXPECT_TRUE(child<QCheckBox>(window, "FirstRow")->isEnabled());
}

TEST_F(ExchangeWindowsTest, GridEditsGoToTheSettingsOnClose)
{
    TMyExport window(state);
    window.show();
    auto *grid = child<QTableWidget>(window, "ExportGrid");
    auto *up = child<QPushButton>(window, "UpButton");
    auto *down = child<QPushButton>(window, "DownButton");

    // Up on the first row and Down on the last change nothing.
    grid->setCurrentCell(0, 1);
    up->click(); // nothing above the first row
    EXPECT_EQ(cell(grid, 0, 0), "Film");
    grid->setCurrentCell(39, 1);
    down->click(); // nothing below the last
    EXPECT_EQ(cell(grid, 39, 0), "User Defined 2");

    grid->setCurrentCell(0, 1);
    down->click();
    EXPECT_EQ(cell(grid, 0, 0), "Star 1");
    EXPECT_EQ(cell(grid, 1, 0), "Film");
    // The current row follows the moved field, so another click would move Film further.
    EXPECT_EQ(grid->currentRow(), 1);
    // A double-click on the EXPORT IT cell flips it, and so does Space on the current row (Star 2
    // below).
    emit grid->cellDoubleClicked(1, 1);
    EXPECT_EQ(cell(grid, 1, 1), "No");
    grid->setCurrentCell(2, 1);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(cell(grid, 2, 1), "No");
    child<QRadioButton>(window, "DBaseFile")->click();

    // Answering No to the question keeps the moved order.
    scripted.answerMessage(Button::No);
    child<QPushButton>(window, "DefaultsButton")->click();
    EXPECT_EQ(cell(grid, 0, 0), "Star 1");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0],
              "Re-Order: This will set the order of fields to the program defaults.  Continue?");

    // Exit writes the grid and the file type back to the settings. Film is at position 2 and not
    // exported, Star 1 is at position 1, Star 2 is not exported, and dBase is stored as file type
    // 2.
    child<QPushButton>(window, "ExitButton")->click();
    EXPECT_EQ(state.settings.fields[0].exportOrder, 2);
    EXPECT_FALSE(state.settings.fields[0].exported);
    EXPECT_EQ(state.settings.fields[1].exportOrder, 1);
    EXPECT_FALSE(state.settings.fields[2].exported);
    EXPECT_EQ(state.settings.exportFileType, 2);

    // A new window starts from the stored settings. There Yes restores the default order and
    // exports every field, while the stored file type keeps dBase checked.
    TMyExport again(state);
    again.show();
    scripted.answerMessage(Button::Yes);
    child<QPushButton>(again, "DefaultsButton")->click();
    auto *grid2 = child<QTableWidget>(again, "ExportGrid");
    EXPECT_EQ(cell(grid2, 0, 0), "Film");
    EXPECT_EQ(cell(grid2, 1, 1), "Yes");
    EXPECT_TRUE(child<QRadioButton>(again, "DBaseFile")->isChecked());
}

TEST_F(ExchangeWindowsTest, RefusalsKeepTheWindowOpen)
{
    for (auto &f : state.settings.fields)
        f.exported = false;
    TMyExport window(state);
    window.show();
    // Nothing is exported, so Start refuses before asking for a file.
    child<QPushButton>(window, "StartExportButton")->click();
    EXPECT_EQ(messages(), (std::vector<std::string>{"Error: No fields selected for export."}));
    EXPECT_TRUE(scripted.callsOf(Kind::SaveFile).empty());

    scripted.clearCalls();
    // Exports one field again. The dBase type is kept, but the chosen name ends in .TXT, so the
    // refusal comes after the save dialog, whose settings are checked below.
    emit child<QTableWidget>(window, "ExportGrid")->cellDoubleClicked(0, 1);
    child<QRadioButton>(window, "DBaseFile")->click();
    scripted.answerFile(dir.file("OUT.TXT"));
    child<QPushButton>(window, "StartExportButton")->click();
    EXPECT_EQ(messages(), (std::vector<std::string>{"Error: Invalid file type selected."}));
    const auto dialogs = scripted.callsOf(Kind::SaveFile);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].file.title, "Export Data");
    EXPECT_EQ(dialogs[0].file.filter, "DBase (*.DBF)|*.DBF");
    EXPECT_EQ(dialogs[0].file.defaultExtension, "DBF");
    EXPECT_TRUE(dialogs[0].file.options.overwritePrompt);
    EXPECT_TRUE(dialogs[0].file.options.pathMustExist);

    scripted.clearCalls();
    // A cancelled file choice shows nothing, keeps the window open and writes no file.
    scripted.answerFile(std::nullopt); // cancelled
    child<QPushButton>(window, "StartExportButton")->click();
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.TXT")));
}

TEST_F(ExchangeWindowsTest, ExportWithASearchOnWritesTheMatchesAndCloses)
{
    const int year = state.table.columnIndex("Year");
    // Years 1950 and empty fail "> 1960", so only Big (2001) matches.
    state.table.setFilter([year](const db::Record &r) { return r.number(year) > 1960; });
    state.searchOn = true;
    for (auto &f : state.settings.fields)
        f.exported = false;
    state.settings.fields[0].exported = true;  // Film, shown: its display name heads it
    state.settings.fields[17].exported = true; // hidden: its column name heads it
    state.settings.fields[17].shown = false;
    TMyExport window(state);
    window.show();
    EXPECT_TRUE(child<QRadioButton>(window, "ExportSearch")->isEnabled());
    // With a search on, the search scope is enabled and chosen from the start.
    EXPECT_TRUE(child<QRadioButton>(window, "ExportSearch")->isChecked());
    scripted.answerFile(dir.file("OUT.TXT"));
    child<QPushButton>(window, "StartExportButton")->click();
    EXPECT_EQ(messages(), (std::vector<std::string>{"Ok: Export Complete."}));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The header uses the display name of the shown field and the column name of the hidden one.
    // Big has no rating, so its value is "".
    EXPECT_EQ(readFile(dir.file("OUT.TXT")), "\"Film\",\"PersonalRa\"\r\n\"Big\",\"\"\r\n");
    EXPECT_EQ(state.settings.lastExportFile, dir.file("OUT.TXT"));

    TMyExport entire(state);
    entire.show();
    child<QRadioButton>(entire, "ExportEntire")->click();
    // Unticking the box changes the setting at once, before any export.
    child<QCheckBox>(entire, "FirstRow")->click();
    EXPECT_FALSE(state.settings.exportFirstRow);
    scripted.answerFile(dir.file("ALL.TXT"));
    child<QPushButton>(entire, "StartExportButton")->click();
    // Without the header line, the whole table starts with Big, the first record in index order.
    EXPECT_EQ(readFile(dir.file("ALL.TXT")).substr(0, 7), "\"Big\",\"");
    // Exporting the whole table leaves the search filter in place.
    EXPECT_EQ(state.table.recordCount(), 1); // the search is still on
}

TEST_F(ExchangeWindowsTest, ImportPairsTheFieldsAndAppends)
{
    writeFile(dir.file("IN.TXT"), "\"Name\",\"Lead\",\"Year\"\r\n\"New one\",\"Somebody\",\"1999\"\r\n");
    // Counts calls of the callback passed to the format window. A successful import calls it once.
    int rebuilt = 0;
    TImportFormat format(state, [&] { ++rebuilt; });
    format.show();
    EXPECT_EQ(format.windowTitle(), "Import Format");
    EXPECT_TRUE(child<QRadioButton>(format, "AsciiDelimited")->isChecked());
    child<QRadioButton>(format, "AsciiDelimited")->click();
    scripted.answerFile(dir.file("IN.TXT"));
    // Queued before the click below, because that click opens the pairing window modally and
    // returns only after it closes.
    onNextModal<TMyImport>(&format, [&](TMyImport &pairing) {
        EXPECT_EQ(pairing.windowTitle(), "Ascii Delimited Text Import");
        auto *grid = pairing.findChild<QTableWidget *>("ImportGrid");
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->rowCount(), 40);
        EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "USE");
        EXPECT_EQ(cell(grid, 0, 0), "Film");
        // Column 0 lists the database fields, column 1 the source names and column 2 their use.
        // Rows past the three names read "<EMPTY>" with no use.
        EXPECT_EQ(cell(grid, 1, 1), "Lead");
        EXPECT_EQ(cell(grid, 3, 1), "<EMPTY>");
        EXPECT_EQ(cell(grid, 3, 2), "");
        EXPECT_TRUE(pairing.findChild<QCheckBox *>("SkipFirst")->isChecked());
        // Year down to the Year row, Lead not used.
        grid->setCurrentCell(2, 1);
        // Eight moves take Year from row 2 to row 10, the row of the Year field.
        for (int i = 0; i < 8; ++i)
            pairing.findChild<QPushButton *>("DownButton")->click();
        EXPECT_EQ(cell(grid, 10, 1), "Year");
        emit grid->cellDoubleClicked(1, 2);
        EXPECT_EQ(cell(grid, 1, 2), "No");
        pairing.findChild<QPushButton *>("StartButton")->click();
    });
    child<QPushButton>(format, "FileButton")->click();
    // After a successful import the format window closes too. The table gains one record (3 + 1),
    // and the settings remember the file and type 1 for delimited text.
    EXPECT_EQ(messages(), (std::vector<std::string>{"Ok: Import Complete."}));
    EXPECT_FALSE(format.isVisible());
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(state.table.recordCount(), 4);
    ASSERT_TRUE(state.table.locate("Title", "New one"));
    EXPECT_EQ(state.table.text("Year"), "1999");
    // Lead was switched off, so Star 1 stays empty even though the file has a value for it.
    EXPECT_EQ(state.table.text("Star1"), "");
    EXPECT_EQ(state.settings.lastImportFile, dir.file("IN.TXT"));
    EXPECT_EQ(state.settings.importFileType, 1);
}

TEST_F(ExchangeWindowsTest, ImportFormatRefusals)
{
    writeFile(dir.file("BAD.TXT"), "Name,Year\r\n");
    // Passing a null callback is accepted here.
    TImportFormat format(state, nullptr);
    format.show();
    scripted.answerFile(dir.file("BAD.TXT"));
    child<QPushButton>(format, "FileButton")->click();
    ASSERT_EQ(messages().size(), 1u);
    // rfind at position 0 checks that the message starts with the format error, which comes first
    // under the "Error" caption.
    EXPECT_EQ(messages()[0].rfind(
                  "Error: The file selected does not appear to be an ASCII delimited text file.", 0),
              0u);
    EXPECT_NE(messages()[0].find("  The selected file had an unexpected end of a line most likely due to an "
                                 "unmatched quote."),
              std::string::npos);

    scripted.clearCalls();
    // The dBase type is chosen but the file is .TXT. The open dialog still runs with the dBase
    // filter and then refuses, keeping the window open.
    child<QRadioButton>(format, "DBFFormat")->click();
    scripted.answerFile(dir.file("BAD.TXT"));
    child<QPushButton>(format, "FileButton")->click();
    EXPECT_EQ(messages(), (std::vector<std::string>{"Error: Invalid file type selected."}));
    const auto dialogs = scripted.callsOf(Kind::OpenFile);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].file.filter, "DBase  (*.DBF)|*.DBF");
    EXPECT_TRUE(dialogs[0].file.options.fileMustExist);
    EXPECT_TRUE(format.isVisible());
    child<QPushButton>(format, "CancelButton")->click();
    // Cancel still stores the chosen import type, 2 for dBase.
    EXPECT_EQ(state.settings.importFileType, 2);
}

TEST_F(ExchangeWindowsTest, AFailedImportSaysWhyAndKeepsThePairingWindow)
{
    writeFile(dir.file("IN.TXT"), "\"Name\",\"Date\"\r\n\"x\",\"1/1/2000\"\r\n\"y\",\"2/30/2000\"\r\n");
    TImportFormat format(state, nullptr);
    format.show();
    scripted.answerFile(dir.file("IN.TXT"));
    onNextModal<TMyImport>(&format, [&](TMyImport &pairing) {
        auto *grid = pairing.findChild<QTableWidget *>("ImportGrid");
        grid->setCurrentCell(1, 1);
        // Thirty-three moves take Date from row 1 to row 34, the Purch Date field.
        for (int i = 1; i < 34; ++i)
            pairing.findChild<QPushButton *>("DownButton")->click();
        pairing.findChild<QPushButton *>("StartButton")->click();
        // A failed import keeps the pairing window open, so Exit is clicked to close it.
        EXPECT_TRUE(pairing.isVisible());
        pairing.findChild<QPushButton *>("ExitButton")->click();
    });
    child<QPushButton>(format, "FileButton")->click();
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"Error: Line 3: \"2/30/2000\" is not a valid date for Purch "
                                        "Date.  No records were imported."}));
    EXPECT_EQ(state.table.recordCount(), 3);
}
