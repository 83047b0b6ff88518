/*
 * Drives the main window's viewer grid with mouse and key events. It checks that the grid view,
 * the browse::VideoTableModel behind it, the program state's table and its settings stay in
 * agreement. SetUp writes a master database of three videos and two pick-list files; each test
 * then calls startWith, which writes settings with Title as the primary sort, starts the program
 * and clears recorded platform calls. Helpers find a row by title, read a cell's edit text or the
 * stored record behind it, click cells and look up the open in-place editor. Dialogs are answered
 * through onNextModal before the action that opens them, and message boxes through m_scripted,
 * whose recorded calls the tests inspect.
 */
#include "AppTestSupport.h"
#include "ModalDialogs.h"

#include "browse/TMySortOrder.h"
#include "browse/TViewConfig.h"
#include "browse/VideoTableModel.h"
#include "db/PickListTable.h"
#include "db/PickLists.h"
#include "edit/TMyEdit.h"
#include "state/ProgramState.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <fstream>
#include <functional>
#include <numeric>
#include <optional>

namespace {

using Titles = std::vector<std::string>;
using Values = std::vector<std::string>;

// Grid columns are the fields in field-table order.
constexpr int TitleColumn = 0;
// Star1 to Star6 occupy columns 1 to 6; the tests name the first, third and fifth.
constexpr int Star1Column = 1;
constexpr int Star3Column = 3;
constexpr int Star5Column = 5;
constexpr int YearColumn = 10;
constexpr int CategoryColumn = 13;
constexpr int CounterStartColumn = 20;
constexpr int ListPriceColumn = 27;
constexpr int CheckDateColumn = 31;
constexpr int CheckOutColumn = 30;
constexpr int ViewedColumn = 36;

class ViewerGridTest : public AppTest {
protected:
    void SetUp() override
    {
        makeVideoDatabase(master());
        db::Table table;
        table.setPath(master());
        table.open(db::OpenMode::Exclusive);
        // Record numbers follow append order (Charlie, Alpha, Bravo), which differs from title
        // order, so a row and its record can be told apart. Only Charlie has a category, only
        // Bravo was viewed, and none is checked out.
        const struct {
            const char *title, *year, *category, *viewed;
        } videos[] = {{"Charlie", "1960", "Drama", "No"}, {"Alpha", "1990", "", "No"}, {"Bravo", "1980", "", "Yes"}};
        for (const auto &v : videos) {
            table.append();
            table.setText("Title", v.title);
            table.setText("Year", v.year);
            table.setText("Category", v.category);
            table.setText("Viewed", v.viewed);
            table.setText("CheckOut", "No");
            table.post();
        }
        // The pick lists use CR LF line endings and are written in binary mode so the endings
        // reach the files unchanged: two categories, Drama and Comedy, and one star name.
        std::ofstream(homeFile("CATEGORY.LST"), std::ios::binary) << "Drama\r\nComedy\r\n";
        std::ofstream(homeFile("STAR.LST"), std::ios::binary) << "Grace Kelly\r\n";
    }

    void startWith(const std::string &settings, const QStringList &arguments = {})
    {
        // Primary Sort=1 sorts by Title, because the sort dialog numbers column c as c + 1; so the
        // rows start as Alpha, Bravo, Charlie. Recorded calls are cleared after start so each test
        // sees only the calls its own actions cause.
        writeSettings("[Sort Order]\nPrimary Sort=1\n" + settings);
        ASSERT_TRUE(start(arguments).started());
        m_scripted.clearCalls();
    }

    QTableView *grid() const { return m_main->findChild<QTableView *>("ViewerGrid"); }
    browse::VideoTableModel &model() const { return m_main->viewerModel(); }
    Titles gridTitles() const
    {
        Titles titles;
        for (int row = 0; row < model().rowCount(); ++row)
            titles.push_back(text(row, TitleColumn));
        return titles;
    }
    std::string text(int row, int column) const
    {
        return model().index(row, column).data(Qt::EditRole).toString().toStdString();
    }
    int rowOf(const std::string &title) const
    {
        const Titles titles = gridTitles();
        // A title not in the grid yields rowCount(), one past the last row.
        return int(std::find(titles.begin(), titles.end(), title) - titles.begin());
    }
    std::string stored(const std::string &title, const char *column) const
    {
        // Reads the record from the program state's table by record number, so it shows what was
        // written there rather than what the model displays.
        return m_state->table.record(model().recordAt(rowOf(title))).text(column);
    }
    // Logical columns shown, left to right.
    std::vector<int> shownColumns() const
    {
        std::vector<int> shown;
        QHeaderView *header = grid()->horizontalHeader();
        // Walks visual positions, so columns moved by their order setting appear where the user
        // sees them; hidden sections are skipped.
        for (int visual = 0; visual < header->count(); ++visual)
            if (const int logical = header->logicalIndex(visual); !grid()->isColumnHidden(logical))
                shown.push_back(logical);
        return shown;
    }

    QPoint cellCentre(int row, int column) const
    {
        const QModelIndex index = model().index(row, column);
        // Scrolls first so the returned point lies inside the viewport, where a click can land.
        grid()->scrollTo(index);
        return grid()->visualRect(index).center();
    }
    void click(int row, int column) const
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(row, column));
    }
    // Double-clicks a cell, as the user opens its in-place editor.
    void doubleClick(int row, int column) const
    {
        const QPoint at = cellCentre(row, column);
        // A single click first makes the cell current, then the double click at the same point
        // opens its editor.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
    }
    // The open in-place editor of that kind, or null.
    template <typename Editor> Editor *openEditor() const
    {
        // Deferred deletes are delivered first, so editors already scheduled for deletion are gone
        // before the search. For any editor type, children of a combo box are skipped, so the
        // box's own line edit is never returned in place of the box.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (Editor *e : grid()->viewport()->findChildren<Editor *>())
            if (e->isVisible() && !qobject_cast<QComboBox *>(e->parentWidget()))
                return e;
        return nullptr;
    }
    static Values items(const QComboBox *box)
    {
        Values values;
        for (int i = 0; i < box->count(); ++i)
            values.push_back(box->itemText(i).toStdString());
        return values;
    }
    db::PickLists &lists() const { return m_main->recordEditor()->pickLists(); }
};

TEST_F(ViewerGridTest, ViewerConfigurationRetitlesAndHidesColumns)
{
    startWith("");
    ASSERT_FALSE(grid()->isColumnHidden(Star1Column));
    // The dialog's answer is queued before the menu action opens it: rename Title to Film, set
    // Star1's display flag to No, then exit.
    onNextModal<browse::TViewConfig>(m_main.get(), [](browse::TViewConfig &dialog) {
        dialog.findChild<QTableWidget *>("FieldNameGrid")->item(TitleColumn, 1)->setText("Film");
        dialog.findChild<QTableWidget *>("FieldsToDisplay")->item(Star1Column, 1)->setText("No");
        dialog.findChild<QAbstractButton *>("ExitButton")->click();
    });
    m_main->findChild<QAction *>("MenuViewer")->trigger();
    EXPECT_EQ(grid()->model()->headerData(TitleColumn, Qt::Horizontal).toString(), "Film");
    EXPECT_TRUE(grid()->isColumnHidden(Star1Column));
    // Hiding one column leaves FieldCount - 1 shown, with Title still leftmost and its new name
    // saved in the settings; the rows are unchanged.
    EXPECT_EQ(shownColumns().size(), size_t(db::FieldCount - 1));
    EXPECT_EQ(shownColumns().front(), TitleColumn);
    EXPECT_EQ(m_state->settings.fields[TitleColumn].displayName, "Film");
    EXPECT_EQ(gridTitles(), (Titles{"Alpha", "Bravo", "Charlie"}));
}

TEST_F(ViewerGridTest, ColumnsFollowDisplayFlagsOrderAndWidths)
{
    startWith("");
    // With default settings every field shows, in field order 0 to FieldCount - 1.
    std::vector<int> defaultOrder(db::FieldCount);
    std::iota(defaultOrder.begin(), defaultOrder.end(), 0);
    ASSERT_EQ(shownColumns(), defaultOrder);

    // The default order minus the listed columns.
    auto without = [&](std::initializer_list<int> gone) {
        std::vector<int> left;
        for (int c : defaultOrder)
            if (std::find(gone.begin(), gone.end(), c) == gone.end())
                left.push_back(c);
        return left;
    };
    std::vector<int> yearFirst = defaultOrder;
    std::swap(yearFirst[0], yearFirst[YearColumn]);
    const struct {
        const char *label;
        std::function<void(settings::Settings &)> change;
        std::vector<int> shown;
    } cases[] = {
        {"stars hidden",
         [](settings::Settings &s) {
             for (int c = Star1Column; c <= Star1Column + 5; ++c)
                 s.fields[size_t(c)].shown = false;
         },
         without({1, 2, 3, 4, 5, 6})},
        {"year and title swap places",
         [](settings::Settings &s) {
             // Order values are 1-based positions: Year at 1 goes first, and Title at 11 takes
             // position 10, Year's old place, which gives the swapped order.
             s.fields[YearColumn].order = 1;
             s.fields[TitleColumn].order = YearColumn + 1;
         },
         yearFirst},
        {"every display flag off",
         [](settings::Settings &s) {
             for (auto &f : s.fields)
                 f.shown = false;
         },
         {}},
    };
    for (const auto &c : cases) {
        // Each case starts from the settings as they were and restores them afterwards, so the
        // cases do not add up; every layout keeps all three rows.
        settings::Settings kept = m_state->settings;
        c.change(m_state->settings);
        m_main->SetViewerOptions();
        EXPECT_EQ(shownColumns(), c.shown) << c.label;
        EXPECT_EQ(model().rowCount(), 3) << c.label;
        m_state->settings = kept;
    }

    // Widths are characters of the cell font.
    m_state->settings.fields[TitleColumn].width = 30;
    m_state->settings.fields[YearColumn].width = 4;
    m_main->SetViewerOptions();
    const int charWidth = QFontMetrics(grid()->font()).averageCharWidth();
    // Title at 30 and Year at 4 characters differ by exactly 26 character widths, so both carry
    // the same extra padding. The Year column is at least its 4 characters wide.
    EXPECT_EQ(grid()->columnWidth(TitleColumn) - grid()->columnWidth(YearColumn), 26 * charWidth);
    EXPECT_GE(grid()->columnWidth(YearColumn), 4 * charWidth);
    EXPECT_EQ(grid()->horizontalHeader()->sectionResizeMode(TitleColumn), QHeaderView::Fixed);
    EXPECT_TRUE(grid()->tabKeyNavigation());
}

TEST_F(ViewerGridTest, LookFollowsTheGridSettings)
{
    // White cells, title row and row marker off, lines between columns but not rows.
    startWith("[Grid Title]\nShow Titles=No\n[Grid Font]\nFont Name=Courier New\nSize=14\n"
              "[Grid Options]\nCell Color=16777215\nRow Lines=No\nColumn Lines=Yes\nRow Indicator=No\n");
    // Show Titles=No hides the column header, and Row Indicator=No hides the row header.
    EXPECT_FALSE(grid()->horizontalHeader()->isVisible());
    EXPECT_FALSE(grid()->verticalHeader()->isVisible());
    EXPECT_EQ(grid()->palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(grid()->font().family(), "Courier New");
    EXPECT_EQ(grid()->font().pointSize(), 14);

    // An empty cell away from the selection: its right edge carries a line, its foot none.
    QCoreApplication::processEvents();
    // Events are processed first, so the grab shows the grid painted with these settings. Row 1's
    // Star1 cell is empty and off the selection, so any non-white pixel on its edges is a grid
    // line.
    const QImage image = grid()->viewport()->grab().toImage();
    const QRect cell = grid()->visualRect(model().index(1, Star1Column));
    const QColor base(255, 255, 255);
    EXPECT_NE(image.pixelColor(cell.right(), cell.center().y()), base);
    EXPECT_EQ(image.pixelColor(cell.center().x(), cell.bottom()), base);

    // The settings are flipped and reapplied, and the cell is measured again because showing both
    // headers shifts it within the viewport.
    m_state->settings.grid.rowLines = true;
    m_state->settings.grid.columnLines = false;
    m_state->settings.grid.showTitles = true;
    m_state->settings.grid.rowIndicator = true;
    m_main->SetViewerOptions();
    QCoreApplication::processEvents();
    const QImage again = grid()->viewport()->grab().toImage();
    const QRect moved = grid()->visualRect(model().index(1, Star1Column));
    EXPECT_EQ(again.pixelColor(moved.right(), moved.center().y()), base);
    EXPECT_NE(again.pixelColor(moved.center().x(), moved.bottom()), base);
    EXPECT_TRUE(grid()->horizontalHeader()->isVisible());
    EXPECT_TRUE(grid()->verticalHeader()->isVisible());

    // The row indicator marks the current row only.
    click(2, TitleColumn);
    std::vector<bool> marked;
    for (int row = 0; row < model().rowCount(); ++row)
        marked.push_back(!model().headerData(row, Qt::Vertical).toString().isEmpty());
    EXPECT_EQ(marked, (std::vector<bool>{false, false, true}));
}

TEST_F(ViewerGridTest, SortOrderReordersTheGrid)
{
    startWith("");
    ASSERT_EQ(gridTitles(), (Titles{"Alpha", "Bravo", "Charlie"}));
    // Sorts first by Category, then by Year; combo index c + 1 names column c.
    onNextModal<browse::TMySortOrder>(m_main.get(), [](browse::TMySortOrder &dialog) {
        dialog.findChild<QComboBox *>("ComboBox1")->setCurrentIndex(0);
        dialog.findChild<QComboBox *>("ComboBox2")->setCurrentIndex(CategoryColumn + 1);
        dialog.findChild<QComboBox *>("ComboBox3")->setCurrentIndex(YearColumn + 1);
        dialog.findChild<QAbstractButton *>("OkButton")->click();
    });
    m_main->findChild<QAction *>("MenuSortOrder")->trigger();
    // Blank categories first, then by year.
    EXPECT_EQ(gridTitles(), (Titles{"Bravo", "Alpha", "Charlie"}));
    // The second key is saved as Category's combo index.
    EXPECT_EQ(m_state->settings.sortOrder[1], CategoryColumn + 1);

    // Only the second key is set this time, to Viewed; the SpeedSetOrder button opens the same
    // dialog as the menu.
    onNextModal<browse::TMySortOrder>(m_main.get(), [](browse::TMySortOrder &dialog) {
        dialog.findChild<QComboBox *>("ComboBox1")->setCurrentIndex(0);
        dialog.findChild<QComboBox *>("ComboBox2")->setCurrentIndex(ViewedColumn + 1);
        dialog.findChild<QAbstractButton *>("OkButton")->click();
    });
    m_main->findChild<QToolButton *>("SpeedSetOrder")->click();
    EXPECT_EQ(gridTitles(), (Titles{"Charlie", "Alpha", "Bravo"})); // "No" before "Yes", then by year
    // After the reorder, the grid's current row still points at the table's current record.
    EXPECT_EQ(model().recordAt(grid()->currentIndex().row()), m_state->table.recNo());
}

TEST_F(ViewerGridTest, PickListCellsEditThroughTheirGridBox)
{
    // Field Editing=Yes selects single cells, so each cell can open its own editor.
    startWith("[Grid Options]\nField Editing=Yes\n");
    EXPECT_EQ(grid()->selectionBehavior(), QAbstractItemView::SelectItems);
    const int alpha = rowOf("Alpha");
    doubleClick(alpha, CategoryColumn);
    auto *box = openEditor<QComboBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), "MyComboCategory");
    EXPECT_TRUE(box->isEditable());
    EXPECT_EQ(items(box), (Values{"Drama", "Comedy"}));
    EXPECT_EQ(box->font(), grid()->font());
    // Choosing Comedy, which is already listed, and leaving with Tab stores it in both the record
    // and the cell, and leaves the list unchanged.
    box->setCurrentIndex(1);
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(stored("Alpha", "Category"), "Comedy");
    EXPECT_EQ(text(alpha, CategoryColumn), "Comedy");
    EXPECT_EQ(lists().gridBox("MyComboCategory")->values(), (Values{"Drama", "Comedy"}));

    // A name typed that the box did not offer joins the list all six star boxes share.
    doubleClick(alpha, Star3Column);
    box = openEditor<QComboBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), "MyComboStar3");
    // Kim Novak was not offered, so it is added to the list that all StarBoxCount star boxes
    // share, checked box by box below.
    QTest::keyClicks(box->lineEdit(), "Kim Novak");
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(stored("Alpha", "Star3"), "Kim Novak");
    for (int n = 1; n <= db::StarBoxCount; ++n)
        EXPECT_EQ(lists().gridBox("MyComboStar" + std::to_string(n))->values(), (Values{"Grace Kelly", "Kim Novak"}))
            << n;
    doubleClick(rowOf("Bravo"), Star5Column);
    box = openEditor<QComboBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), "MyComboStar5");
    EXPECT_EQ(items(box), (Values{"Grace Kelly", "Kim Novak"}));
    // Same letters, other case: a value of its own.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), "kim novak");
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(stored("Bravo", "Star5"), "kim novak");
    // The list keeps both spellings, and neither addition raised a message.
    EXPECT_EQ(lists().gridBox("MyComboStar1")->values(), (Values{"Grace Kelly", "Kim Novak", "kim novak"}));
    EXPECT_TRUE(m_scripted.callsOf(platform::ScriptedPlatform::Kind::Message).empty());
}

TEST_F(ViewerGridTest, CheckBoxCellsStoreYesAndNo)
{
    startWith("[Grid Options]\nField Editing=Yes\n");
    // Each case presses Space on a current check-box cell. The stored field should flip between
    // Yes and No, the check state should follow, and no editor should open. The cases cover both
    // directions and a second check-box column.
    const struct {
        const char *title;
        int column;
        const char *field;
        const char *before, *after;
    } cases[] = {{"Alpha", ViewedColumn, "Viewed", "No", "Yes"},
                 {"Bravo", ViewedColumn, "Viewed", "Yes", "No"},
                 {"Charlie", CheckOutColumn, "CheckOut", "No", "Yes"}};
    for (const auto &c : cases) {
        const int row = rowOf(c.title);
        ASSERT_EQ(stored(c.title, c.field), c.before);
        click(row, c.column);
        ASSERT_EQ(grid()->currentIndex(), model().index(row, c.column));
        QTest::keyClick(grid(), Qt::Key_Space);
        EXPECT_EQ(stored(c.title, c.field), c.after) << c.title;
        EXPECT_EQ(model().index(row, c.column).data(Qt::CheckStateRole).toInt(),
                  std::string(c.after) == "Yes" ? Qt::Checked : Qt::Unchecked);
        EXPECT_EQ(openEditor<QWidget>(), nullptr) << "a check box opens no editor";
    }
}

TEST_F(ViewerGridTest, TextCellsAreCutToTheFieldAndRefusedValuesReported)
{
    startWith("[Grid Options]\nField Editing=Yes\n");
    const int charlie = rowOf("Charlie");
    // The CounterStart editor takes at most 8 characters, so of the nine digits typed the first
    // eight are stored, in the field named CounterSta.
    doubleClick(charlie, CounterStartColumn);
    auto *edit = openEditor<QLineEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 8);
    QTest::keyClicks(edit, "123456789");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(stored("Charlie", "CounterSta"), "12345678");
    EXPECT_TRUE(m_scripted.callsOf(platform::ScriptedPlatform::Kind::Message).empty());

    // Not a number: reported, and the record keeps its year.
    doubleClick(charlie, YearColumn);
    edit = openEditor<QLineEdit>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "abc");
    QTest::keyClick(edit, Qt::Key_Tab);
    // Exactly one message appears, captioned Error and naming the typed text. The year stays 1960
    // and the table is back in Browse state rather than left editing.
    const auto messages = m_scripted.callsOf(platform::ScriptedPlatform::Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message.caption, "Error");
    EXPECT_NE(messages[0].message.text.find("abc"), std::string::npos);
    EXPECT_EQ(stored("Charlie", "Year"), "1960");
    EXPECT_EQ(m_state->table.state(), db::Table::State::Browse);
}

TEST_F(ViewerGridTest, WithoutEditingRowsAreSelectedAndNothingIsEdited)
{
    // Editing is turned off either by the setting or by /BROWSE with the setting on. Each case
    // rebuilds the window and the program state so it starts fresh.
    const struct {
        const char *label;
        const char *settings;
        QStringList arguments;
    } cases[] = {{"editing off", "[Grid Options]\nField Editing=No\n", {}},
                 {"browse only", "[Grid Options]\nField Editing=Yes\n", {"/BROWSE"}}};
    for (const auto &c : cases) {
        m_main.reset();
        m_state = std::make_unique<app::ProgramState>(m_services);
        startWith(c.settings, c.arguments);
        EXPECT_EQ(grid()->selectionBehavior(), QAbstractItemView::SelectRows) << c.label;
        const int alpha = rowOf("Alpha");
        click(alpha, YearColumn);
        // Clicking any cell selects its whole row and makes Alpha the table's current record.
        EXPECT_TRUE(grid()->selectionModel()->isRowSelected(alpha, {})) << c.label;
        EXPECT_EQ(m_state->table.text("Title"), "Alpha");

        // Neither a double click nor a typed key opens an editor. Space does not toggle Viewed, no
        // cell is editable, and setData refuses a change.
        for (int column : {CategoryColumn, YearColumn}) {
            doubleClick(alpha, column);
            QTest::keyClick(grid(), Qt::Key_X);
            EXPECT_EQ(openEditor<QWidget>(), nullptr) << c.label << " " << column;
        }
        click(alpha, ViewedColumn);
        QTest::keyClick(grid(), Qt::Key_Space);
        EXPECT_EQ(stored("Alpha", "Viewed"), "No") << c.label;
        EXPECT_EQ(stored("Alpha", "Year"), "1990") << c.label;
        EXPECT_FALSE(model().flags(model().index(alpha, CategoryColumn)) & Qt::ItemIsEditable);
        EXPECT_FALSE(model().setData(model().index(alpha, TitleColumn), "Changed"));
        EXPECT_EQ(stored("Alpha", "Title"), "Alpha");
    }
}

TEST_F(ViewerGridTest, CtrlDeleteInTheGridAsksBeforeDeletingTheRow)
{
    using B = platform::Button;
    // With /BROWSE no question is asked and nothing is deleted. Otherwise the scripted answer
    // decides whether Bravo goes, and the count label follows the rows.
    const struct {
        const char *label;
        QStringList arguments;
        std::optional<B> answer; // none: nothing is asked
        Titles left;
    } cases[] = {{"browse only", {"/BROWSE"}, std::nullopt, {"Alpha", "Bravo", "Charlie"}},
                 {"answered No", {}, B::No, {"Alpha", "Bravo", "Charlie"}},
                 {"answered Yes", {}, B::Yes, {"Alpha", "Charlie"}}};
    for (const auto &c : cases) {
        m_main.reset();
        m_state = std::make_unique<app::ProgramState>(m_services);
        startWith("", c.arguments);
        click(rowOf("Bravo"), YearColumn);
        // The window is activated and the grid focused so that Ctrl+Delete is delivered to the
        // grid inside an active window.
        m_main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
        grid()->setFocus();
        if (c.answer)
            m_scripted.answerMessage(*c.answer);
        QTest::keyClick(grid(), Qt::Key_Delete, Qt::ControlModifier);
        // Only the question for the scripted answer may appear, and no call may be unexpected.
        const std::vector<std::string> asked = messageTexts();
        EXPECT_EQ(asked, c.answer ? std::vector<std::string>{"Delete this record?"} : std::vector<std::string>{})
            << c.label;
        EXPECT_EQ(gridTitles(), c.left) << c.label;
        EXPECT_EQ(m_main->findChild<QLabel *>("CountLabel")->text().toInt(), int(c.left.size())) << c.label;
        EXPECT_TRUE(m_scripted.unexpectedCalls().empty()) << c.label;
    }
}

// Qt's warnings while an object lives.
class QtWarnings {
public:
    // Installing returns the handler that was in place, and the destructor puts it back; copying
    // is deleted so that only one instance restores it.
    QtWarnings() { s_previous = qInstallMessageHandler(&QtWarnings::handle); }
    ~QtWarnings() { qInstallMessageHandler(s_previous); }
    QtWarnings(const QtWarnings &) = delete;
    QtWarnings &operator=(const QtWarnings &) = delete;
    // A function-local static, so all instances and the handler share one list that outlives each
    // instance; the tests clear it themselves.
    static std::vector<std::string> &seen()
    {
        static std::vector<std::string> messages;
        return messages;
    }

private:
    // Keeps warning, critical and fatal messages and drops debug and info ones; nothing is passed
    // on to the previous handler.
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            seen().push_back(message.toStdString());
    }
    static inline QtMessageHandler s_previous = nullptr;
};

TEST_F(ViewerGridTest, AnEditThatMovesTheRecordKeepsItCurrentAtItsNewRow)
{
    startWith("[Grid Options]\nField Editing=Yes\nRow Indicator=Yes\n");
    QtWarnings warnings;
    // The cases run in sequence, each renaming the previous case's result, so the record moves:
    // Delta goes last, Able first, and Baker second, between Able and Bravo.
    const struct {
        const char *before, *after;
        Qt::Key key;
        int column; // current afterwards
        Titles order;
    } cases[] = {
        {"Alpha", "Delta", Qt::Key_Return, TitleColumn, {"Bravo", "Charlie", "Delta"}},
        {"Delta", "Able", Qt::Key_Enter, TitleColumn, {"Able", "Bravo", "Charlie"}},
        {"Charlie", "Baker", Qt::Key_Tab, TitleColumn + 1, {"Able", "Baker", "Bravo"}},
        {"Bravo", "Bravo Two", Qt::Key_Return, TitleColumn, {"Able", "Baker", "Bravo Two"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.after);
        QtWarnings::seen().clear();
        doubleClick(rowOf(c.before), TitleColumn);
        auto *edit = openEditor<QLineEdit>();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, c.after);
        QTest::keyClick(edit, c.key);
        // Events are processed so that a deferred end of the edit completes before the checks.
        QCoreApplication::processEvents();

        EXPECT_EQ(gridTitles(), c.order);
        const QModelIndex current = grid()->currentIndex();
        // The current cell follows the record to its new row, and the table's current record is
        // the renamed one.
        EXPECT_EQ(current.row(), rowOf(c.after));
        EXPECT_EQ(current.column(), c.column);
        EXPECT_EQ(m_state->table.text("Title"), c.after);
        // Only the current row carries the row indicator.
        for (int row = 0; row < model().rowCount(); ++row)
            EXPECT_EQ(model().headerData(row, Qt::Vertical).toString().isEmpty(), row != current.row()) << row;
        // Return and Enter close the editor; Tab moves on to the next column, where an editor may
        // be open.
        if (c.key != Qt::Key_Tab)
            EXPECT_EQ(openEditor<QWidget>(), nullptr);
        EXPECT_EQ(QtWarnings::seen(), std::vector<std::string>{});
        // Any editor left open by Tab is escaped, so the next case's double click starts clean.
        if (QWidget *open = openEditor<QWidget>())
            QTest::keyClick(open, Qt::Key_Escape);
    }
}

// A number or date the field cannot take is refused naming the field as the grid shows it,
// and stays in its editor to be corrected, however the user tried to leave the cell.
TEST_F(ViewerGridTest, ARefusedNumberOrDateStaysInItsEditorToBeCorrected)
{
    // Field Names renames CheckDate to Loaned On, the name the date message must show.
    startWith("[Grid Options]\nField Editing=Yes\n[Field Names]\nCheckDate=Loaned On\n");
    m_main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
    const struct {
        int column;
        const char *field;
        const char *wrong;
        std::function<void()> leave; // tries to leave the cell
        const char *message;
        const char *right, *stored;
    } cases[] = {
        {CheckDateColumn, "CheckDate", "2/30/1996", [this] { QTest::keyClick(openEditor<QLineEdit>(), Qt::Key_Return); },
         "\"2/30/1996\" is not a valid date for the field \"Loaned On\".", "3/14/1996", "3/14/96"},
        {YearColumn, "Year", "abc", [this] { QTest::keyClick(openEditor<QLineEdit>(), Qt::Key_Tab); },
         "\"abc\" is not a valid number for the field \"Year\".", "1961", "1961"},
        {ListPriceColumn, "ListPrice", "12,5", [this] { click(rowOf("Bravo"), TitleColumn); },
         "\"12,5\" is not a valid number for the field \"List Price\".", "12.5", "12.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        m_scripted.clearCalls();
        const int alpha = rowOf("Alpha");
        // The value stored before the edit, used to check that the refused entry leaves it
        // unchanged.
        const std::string before = stored("Alpha", c.field);
        doubleClick(alpha, c.column);
        QLineEdit *edit = openEditor<QLineEdit>();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, c.wrong);
        c.leave();
        QCoreApplication::processEvents();

        // One message appears, using the grid's field name. The record is unchanged, and the same
        // cell stays current with its editor still holding the wrong text.
        EXPECT_EQ(messageTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(stored("Alpha", c.field), before);
        edit = openEditor<QLineEdit>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text().toStdString(), c.wrong);
        EXPECT_EQ(grid()->currentIndex(), model().index(alpha, c.column));

        // Correcting the value and pressing Return stores it and closes the editor without adding
        // a message; the date is stored as 3/14/96, with a two-digit year.
        edit->selectAll();
        QTest::keyClicks(edit, c.right);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents(); // Enter ends an edit from the event loop
        EXPECT_EQ(stored("Alpha", c.field), c.stored);
        EXPECT_EQ(openEditor<QWidget>(), nullptr);
        EXPECT_EQ(messageTexts().size(), 1u);
    }
}

// Characters the table's code page lacks never enter an in-place editor.
void typeText(QWidget *target, const QString &text)
{
    // Sends each character as text on an unknown key, so only the text reaches the widget's input
    // handling. A high surrogate is sent together with its low partner as one character, and i
    // then skips the partner.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length - 1;
    }
}

TEST_F(ViewerGridTest, InPlaceEditorsRefuseCharactersTheTableCannotHold)
{
    startWith("[Grid Options]\nField Editing=Yes\n");
    const struct {
        int column;
        const char *typed;
        const char *shown;
    } cases[] = {{TitleColumn, "\u0141\u00f3d\u017a", "\u00f3d"}, {CategoryColumn, "\u03a9 Drama \u4e2d", " Drama "}};
    // Only the characters in shown survive the typing; the category case keeps its spaces and the
    // word between them.
    for (const auto &c : cases) {
        doubleClick(rowOf("Alpha"), c.column);
        QWidget *editor = c.column == CategoryColumn ? static_cast<QWidget *>(openEditor<QComboBox>())
                                                     : static_cast<QWidget *>(openEditor<QLineEdit>());
        ASSERT_NE(editor, nullptr) << c.column;
        // For a combo box the typing goes to its line edit; Escape then abandons the edit.
        QLineEdit *line = c.column == CategoryColumn ? static_cast<QComboBox *>(editor)->lineEdit()
                                                     : static_cast<QLineEdit *>(editor);
        line->clear();
        typeText(line, QString::fromUtf8(c.typed));
        EXPECT_EQ(line->text(), QString::fromUtf8(c.shown)) << c.column;
        QTest::keyClick(editor, Qt::Key_Escape);
    }
}

// A drop-down list opens wide enough for its longest entry, however narrow its column.
TEST_F(ViewerGridTest, InPlaceListsOpenAsWideAsTheirLongestEntry)
{
    // A Category width of 5 characters makes the closed box narrower than the longest entry; this
    // is asserted first, so the test really measures the widening.
    startWith("[Grid Options]\nField Editing=Yes\n[Field Width]\nCategory=5\n");
    const std::string longest = "Science fiction and fantasy";
    // The entry is added to the grid's category pick list before the editor opens.
    lists().grid().add(*db::pickListByGridBox("MyComboCategory"), longest);
    doubleClick(rowOf("Alpha"), CategoryColumn);
    auto *box = openEditor<QComboBox>();
    ASSERT_NE(box, nullptr);
    ASSERT_LT(box->width(), QFontMetrics(box->view()->font()).horizontalAdvance(QString::fromStdString(longest)));
    box->showPopup();
    QWidget *popup = box->view()->window();
    ASSERT_TRUE(popup->isVisible());
    const int needed = QFontMetrics(box->view()->font()).horizontalAdvance(QString::fromStdString(longest));
    // The open list's viewport fits the entry's text width, while the popup stays within the
    // screen's available width.
    EXPECT_GE(box->view()->viewport()->width(), needed);
    EXPECT_LE(popup->width(), box->screen()->availableGeometry().width());
    box->hidePopup();
    QTest::keyClick(box, Qt::Key_Escape);
}

// The menu's Ctrl+C (copy the record) wins over the cell editor's copying, and what was typed
// in the cell is stored before the command runs.
TEST_F(ViewerGridTest, MenuKeysWinOverTheCellEditorAndFindTheTypingStored)
{
    startWith("[Grid Options]\nField Editing=Yes\n");
    m_main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
    doubleClick(rowOf("Alpha"), TitleColumn);
    QLineEdit *edit = openEditor<QLineEdit>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "Aardvark");
    // The dialog hook records the editor mode and the Title that the copy dialog shows, then
    // cancels.
    std::optional<app::EditorMode> mode;
    std::string shown;
    onNextModal<edit::TMyEdit>(m_main.get(), [&](edit::TMyEdit &editor) {
        mode = m_state->editorMode;
        shown = editor.findChild<QLineEdit *>("Title")->text().toStdString();
        editor.findChild<QAbstractButton *>("CancelButton")->click();
    });
    // Ctrl+C pressed inside the line edit reaches the menu command, which finds Aardvark already
    // stored. After cancelling, the grid lists Aardvark first in title order.
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(mode, app::EditorMode::Copy);
    EXPECT_EQ(shown, "Aardvark");
    EXPECT_EQ(gridTitles(), (Titles{"Aardvark", "Bravo", "Charlie"}));
}

} // namespace
