/*
 * Runs Import and Export from the main window's menu, drives their modal windows with onNextModal
 * handlers, and checks the results. Imported records must appear in the count and in the grid in
 * title order, and the export must write them in that order. Master starts with Charlie and Alpha
 * sorted by title, so each new title has to land between or after the existing ones.
 */
#include "AppTestSupport.h"
#include "ModalDialogs.h"

#include "exchange/TImportFormat.h"
#include "exchange/TMyExport.h"
#include "exchange/TMyImport.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QTableView>

#include <fstream>

namespace {

// Import and Export from the main window: the commands run their windows, and after an
// import the count and the grid show the new records in sort order.
class ExchangeCommandsTest : public AppTest {
protected:
    void SetUp() override
    {
        makeVideoDatabase(master(), {"Charlie", "Alpha"});
        writeSettings("[Sort Order]\nPrimary Sort=1\n");
        ASSERT_TRUE(start().started());
        m_scripted.clearCalls();
    }

    std::string countLabel() const { return m_main->findChild<QLabel *>("CountLabel")->text().toStdString(); }
    // Reads the first column of every row through the grid's own model, so the result is the order
    // the user sees.
    std::vector<std::string> gridTitles() const
    {
        auto *grid = m_main->findChild<QTableView *>("ViewerGrid");
        std::vector<std::string> titles;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            titles.push_back(grid->model()->index(row, 0).data().toString().toStdString());
        return titles;
    }
};

TEST_F(ExchangeCommandsTest, ImportAddsRecordsThatTheGridAndTheCountShow)
{
    // Each import and export menu item and speed button is looked up by name. It must exist and be
    // enabled, whether it is an action or a widget.
    for (const char *name : {"MenuImport", "MenuExport", "ImportSpeed", "ExportSpeed"}) {
        QObject *control = m_main->findChild<QObject *>(name);
        ASSERT_NE(control, nullptr) << name;
        if (auto *action = qobject_cast<QAction *>(control))
            EXPECT_TRUE(action->isEnabled()) << name;
        else
            EXPECT_TRUE(qobject_cast<QWidget *>(control)->isEnabled()) << name;
    }
    const std::string file = homeFile("IN.TXT");
    // A quoted file with CRLF line ends: a header row, then two titles.
    std::ofstream(file, std::ios::binary) << "\"Title\"\r\n\"Bravo\"\r\n\"Delta\"\r\n";
    m_scripted.answerFile(file);
    // The handlers are nested: the format window's handler registers the pairing window's handler
    // before it clicks File, because that click opens the pairing window modally and a handler
    // must already be waiting.
    onNextModal<exchange::TImportFormat>(m_main.get(), [](exchange::TImportFormat &format) {
        onNextModal<exchange::TMyImport>(&format, [](exchange::TMyImport &pairing) {
            pairing.findChild<QAbstractButton *>("StartButton")->click();
        });
        format.findChild<QAbstractButton *>("FileButton")->click();
    });
    m_main->findChild<QAction *>("MenuImport")->trigger();
    // Four records now: Bravo and Delta fall in title order around Alpha and Charlie.
    EXPECT_EQ(countLabel(), "4");
    EXPECT_EQ(gridTitles(), (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta"}));

    m_scripted.answerFile(homeFile("OUT.TXT"));
    onNextModal<exchange::TMyExport>(m_main.get(), [](exchange::TMyExport &window) {
        window.findChild<QAbstractButton *>("StartExportButton")->click();
    });
    m_main->findChild<QAction *>("MenuExport")->trigger();
    std::ifstream in(homeFile("OUT.TXT"), std::ios::binary);
    std::string header;
    // The first line is read and set aside as the header. The next line must begin with the quoted
    // title Alpha followed by a comma.
    std::getline(in, header);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.substr(0, 8), "\"Alpha\",");
}

} // namespace
