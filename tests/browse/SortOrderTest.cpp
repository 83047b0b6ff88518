/*
 * Tests the sort order dialog and applySortOrder against a real five-video table created for each
 * test in a temporary directory, with RELLDG_WINDIR set to that directory. SetUp creates and fills
 * the table, then startWith puts an order in force: the settings levels, the expression, the sort
 * index tag, and the table reopened shared. Tests choose levels in the four combo boxes, click Ok
 * or Cancel, and check the settings, the expression, the index tag, the record order, the rebuild
 * count and the messages recorded by the scripted platform. OtherProcess forks a child that keeps
 * the table open in a given mode, to test what happens when the table is in use.
 */
#include "browse/SortOrderChange.h"
#include "browse/TMySortOrder.h"

#include "state/ProgramState.h"
#include "db/DatabaseError.h"
#include "db/VideoDatabase.h"
#include "platform/scripted/ScriptedPlatform.h"
#include "settings/SettingsLocation.h"
#include "support/TempDir.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace browse;
using Kind = platform::ScriptedPlatform::Kind;

namespace {

struct Video {
    const char *title;
    int year;
};

// Physical order; sorted by title (ignoring case, first 20 characters) it is 3 1 2 4 0.
const Video Videos[] = {
    {"zorro", 1975},
    {"the quick brown fox Zebra", 1990},
    {"THE QUICK BROWN FOX alpha", 1950}, // same key as the one before: stays after it
    {"Apple", 2001},
    {"THE QUICK BROWN FOX JUMPS", 1960}, // same key again
};

// Another process holding the table open, until the object goes away.
class OtherProcess {
public:
    // Two pipes carry one byte each way. The child opens the table and writes 'x'. It then blocks
    // reading until the destructor writes, keeping the table open all that time. If opening
    // throws, the child writes 'e' instead. The parent blocks until that first byte arrives, so
    // when the constructor returns the child either holds the table or has failed.
    OtherProcess(const std::string &path, db::OpenMode mode)
    {
        if (pipe(m_toParent) != 0 || pipe(m_toChild) != 0)
            throw std::runtime_error("pipe");
        // fork returns 0 in the child, which runs the branch below and never returns from it.
        m_child = fork();
        if (m_child == 0) {
            char c = 'x';
            try {
                db::Table t;
                t.setPath(path);
                t.open(mode);
                (void)!write(m_toParent[1], &c, 1);
                (void)!read(m_toChild[0], &c, 1);
            } catch (...) {
                c = 'e';
                (void)!write(m_toParent[1], &c, 1);
            }
            // _exit ends the child without running the atexit handlers and static destructors it
            // inherited from the test process.
            _exit(0);
        }
        char c = 0;
        (void)!read(m_toParent[0], &c, 1);
        // holding() is true only if the child reported that the open succeeded.
        m_holding = c == 'x';
    }
    // The write releases the child: its Table leaves scope, closes, and the child exits. waitpid
    // waits for that, so the table is free once the destructor returns. The parent then closes all
    // four pipe ends.
    ~OtherProcess()
    {
        (void)!write(m_toChild[1], "x", 1);
        waitpid(m_child, nullptr, 0);
        for (int fd : {m_toParent[0], m_toParent[1], m_toChild[0], m_toChild[1]})
            close(fd);
    }
    bool holding() const { return m_holding; }

private:
    // Each array holds a read end and a write end. m_toParent carries the child's report, and
    // m_toChild carries the release.
    int m_toParent[2]{};
    int m_toChild[2]{};
    pid_t m_child = -1;
    bool m_holding = false;
};

class SortOrderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The final 1 overwrites any value already set. TearDown removes the variable again.
        setenv("RELLDG_WINDIR", dir.path().c_str(), 1);
        path = dir.file("MASTER.DBF");
        // ASSERT ends SetUp if the new table cannot be made.
        ASSERT_TRUE(db::makeNewDB(state.createTable, state.checkTable, platform.messages, path));
        db::Table t;
        t.setPath(path);
        // Exclusive mode while the five rows are appended. Each row needs append, the field sets
        // and then post.
        t.open(db::OpenMode::Exclusive);
        for (const Video &v : Videos) {
            t.append();
            t.setText("Title", v.title);
            t.setNumber("Year", v.year);
            t.post();
        }
        t.close();
        startWith({2, 0, 0, 0}); // Star1: all blank, so physical order within it
    }
    void TearDown() override { unsetenv("RELLDG_WINDIR"); }

    // The order in force when the dialog opens, as the main window sets it up.
    void startWith(const SortLevels &levels)
    {
        // The table is closed while the index is replaced, then reopened shared, the mode the
        // tests expect after an order is applied.
        state.table.close();
        state.table.setPath(path);
        state.settings.sortOrder = levels;
        state.sortExpression = BuildSortString(levels);
        db::replaceSortIndex(state.table, state.sortExpression);
        state.table.open(db::OpenMode::Shared);
    }

    // Visible records as zero-based positions, so record 1 is 0 to match the Videos array.
    std::vector<int> order()
    {
        std::vector<int> rows;
        for (uint32_t r : state.table.visibleRecords())
            rows.push_back(int(r) - 1);
        return rows;
    }

    // The tag name is compared ignoring case. "(none)" means no sort tag exists.
    std::string tagExpression()
    {
        for (const db::TagInfo &t : state.table.indexTags())
            if (strcasecmp(t.name.c_str(), db::SortIndexTag) == 0)
                return t.expression;
        return "(none)";
    }

    bool settingsWritten() const { return std::filesystem::exists(settings::settingsFilePath()); }

    // The callback counts every rebuild the dialog asks for.
    std::unique_ptr<TMySortOrder> showDialog()
    {
        auto dialog = std::make_unique<TMySortOrder>(state, [this] { ++rebuilds; });
        dialog->show();
        return dialog;
    }

    // The combo index is the field number, because index 0 is "<NONE>". Level i goes to ComboBox(i
    // + 1).
    static void choose(TMySortOrder &dialog, const SortLevels &levels)
    {
        for (size_t i = 0; i < levels.size(); ++i)
            dialog.findChild<QComboBox *>(QString("ComboBox%1").arg(i + 1))->setCurrentIndex(levels[i]);
    }
    static void click(QWidget &dialog, const char *button)
    {
        QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
    }

    TempDir dir;
    std::string path;
    platform::ScriptedPlatform scripted;
    platform::Platform platform = scripted.platform();
    // state is built on platform, which comes from scripted, so messages shown through state are
    // recorded by scripted.
    app::ProgramState state{platform};
    int rebuilds = 0;
};

} // namespace

TEST_F(SortOrderTest, ListsOfferNoneThenTheDisplayNamesAndShowTheSettings)
{
    // fields[13] is field 14, so "Genre" should be item 14 of every list.
    state.settings.fields[13].displayName = "Genre";
    // 99 is outside 1..40, so chosenLevels reads that level back as 0.
    state.settings.sortOrder = {14, 0, 99, 40};
    auto dialog = showDialog();
    EXPECT_EQ(dialog->windowTitle(), "Sort Order");
    const char *const labels[] = {"Primary Sort", "Secondary Sort", "Third Level Sort", "Fourth Level Sort"};
    for (int i = 0; i < 4; ++i) {
        auto *list = dialog->findChild<QComboBox *>(QString("ComboBox%1").arg(i + 1));
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->isEditable());
        // "<NONE>" plus 40 fields.
        ASSERT_EQ(list->count(), 41);
        EXPECT_EQ(list->itemText(0), "<NONE>");
        EXPECT_EQ(list->itemText(1), "Title");
        EXPECT_EQ(list->itemText(14), "Genre");
        EXPECT_EQ(list->itemText(40), "User Defined 2");
        EXPECT_EQ(dialog->findChild<QLabel *>(QString("LabelSort%1").arg(i + 1))->text(), labels[i]);
    }
    // A level naming no field shows as "<NONE>".
    EXPECT_EQ(dialog->chosenLevels(), (SortLevels{14, 0, 0, 40}));
    EXPECT_EQ(dialog->findChild<QPushButton *>("OkButton")->text(), "&Ok");
    EXPECT_EQ(dialog->findChild<QPushButton *>("CancelButton")->text(), "&Cancel");
}

struct AppliedCase {
    SortLevels levels;
    const char *expression;
    std::vector<int> order;
};

class SortOrderAppliedTest : public SortOrderTest, public testing::WithParamInterface<AppliedCase> {};

TEST_P(SortOrderAppliedTest, OkPutsTheOrderInForceAndWritesTheSettings)
{
    const AppliedCase &c = GetParam();
    auto dialog = showDialog();
    scripted.clearCalls(); // showing measures the screen
    choose(*dialog, c.levels);
    click(*dialog, "OkButton");

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // A successful apply shows no message at all.
    EXPECT_TRUE(scripted.calls().empty());
    EXPECT_EQ(state.settings.sortOrder, c.levels);
    EXPECT_EQ(state.sortExpression, c.expression);
    EXPECT_TRUE(state.table.isOpen());
    EXPECT_EQ(state.table.mode(), db::OpenMode::Shared);
    EXPECT_EQ(order(), c.order);
    EXPECT_EQ(rebuilds, 1);
    ASSERT_TRUE(settingsWritten());
    EXPECT_EQ(settings::Settings::load(settings::settingsFilePath(), "").sortOrder, c.levels);
    // An empty expression means physical order, with no index in use.
    if (*c.expression) {
        EXPECT_EQ(state.table.indexName(), db::SortIndexTag);
        EXPECT_EQ(tagExpression(), c.expression);
    } else {
        EXPECT_EQ(state.table.indexName(), ""); // physical order; the old tag is simply not used
    }
}

// By Year: 1975, 1990, 1950, 2001, 1960 sort as 1950, 1960, 1975, 1990, 2001, which is {2, 4, 0,
// 1, 3}. By Title then Year: positions 1, 2 and 4 share the key "THE QUICK BROWN FOX " (20
// characters), so their years 1990, 1950 and 1960 order them 2, 4, 1. With Apple first and zorro
// last, that gives {3, 2, 4, 1, 0}.
INSTANTIATE_TEST_SUITE_P(
    Orders, SortOrderAppliedTest,
    testing::Values(
        // Title ignores capitalisation and everything after the 20th character.
        AppliedCase{{1, 0, 0, 0}, "Upper(Left(Title,20))", {3, 1, 2, 4, 0}},
        AppliedCase{{0, 0, 0, 0}, "", {0, 1, 2, 3, 4}},
        AppliedCase{{0, 11, 0, 0}, "STR(Year,8,0)", {2, 4, 0, 1, 3}},
        AppliedCase{{1, 1, 0, 0}, "Upper(Left(Title,20))+Upper(Left(Title,20))", {3, 1, 2, 4, 0}},
        AppliedCase{{1, 0, 0, 11}, "Upper(Left(Title,20))+STR(Year,8,0)", {3, 2, 4, 1, 0}}));

TEST_F(SortOrderTest, CancelLeavesSettingsAndIndexAlone)
{
    startWith({1, 0, 0, 0});
    auto dialog = showDialog();
    choose(*dialog, {11, 0, 0, 0});
    click(*dialog, "CancelButton");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(state.settings.sortOrder, (SortLevels{1, 0, 0, 0}));
    EXPECT_EQ(state.sortExpression, "Upper(Left(Title,20))");
    EXPECT_EQ(tagExpression(), "Upper(Left(Title,20))");
    EXPECT_EQ(order(), (std::vector<int>{3, 1, 2, 4, 0}));
    EXPECT_FALSE(settingsWritten());
    EXPECT_EQ(rebuilds, 0);
}

class SortOrderInUseTest : public SortOrderTest, public testing::WithParamInterface<db::OpenMode> {};

// With a shared holder, Ok gives one message, and the table stays open in the old order after one
// rebuild. With an exclusive holder, the reopen fails as well: two messages, and the table is left
// closed. In both cases the settings, the expression and the tag on disk stay as they were.
TEST_P(SortOrderInUseTest, AnotherProgramHoldingTheTableChangesNothing)
{
    startWith({1, 0, 0, 0});
    const bool exclusive = GetParam() == db::OpenMode::Exclusive;
    if (exclusive)
        state.table.close(); // we could not have it open beside an exclusive holder
    // Lives until the end of the test, so the child holds the table through every check below.
    OtherProcess other(path, GetParam());
    ASSERT_TRUE(other.holding());

    auto dialog = showDialog();
    choose(*dialog, {11, 0, 0, 0});
    click(*dialog, "OkButton");

    // On failure the dialog stays open so the user can choose again.
    EXPECT_TRUE(dialog->isVisible());
    const auto messages = scripted.callsOf(Kind::Message);
    ASSERT_EQ(messages.size(), exclusive ? 2u : 1u);
    EXPECT_EQ(messages[0].message.text, ExclusiveUseMessage);
    EXPECT_EQ(messages[0].message.caption, "Error");
    if (exclusive) {
        // Reopening fails too: the engine's own error, reported as such.
        EXPECT_EQ(messages[1].message.caption, "Error");
        EXPECT_FALSE(state.table.isOpen());
    } else {
        EXPECT_TRUE(state.table.isOpen());
        EXPECT_EQ(order(), (std::vector<int>{3, 1, 2, 4, 0}));
        EXPECT_EQ(rebuilds, 1);
    }
    EXPECT_EQ(state.settings.sortOrder, (SortLevels{1, 0, 0, 0}));
    EXPECT_EQ(state.sortExpression, "Upper(Left(Title,20))");
    EXPECT_FALSE(settingsWritten());
    // A separate Table on the same path reads the tags from the file, not from state.table.
    db::Table look;
    look.setPath(path);
    EXPECT_TRUE(look.hasIndexTag(db::SortIndexTag));
    ASSERT_EQ(look.indexTags().size(), 1u);
    EXPECT_EQ(look.indexTags()[0].expression, "Upper(Left(Title,20))");
}

INSTANTIATE_TEST_SUITE_P(Holders, SortOrderInUseTest,
                         testing::Values(db::OpenMode::Shared, db::OpenMode::Exclusive));

// Field 1 alone gives a table with only Title, so an index on Year (field 11) fails inside the
// engine. The old order must then be reopened and rebuilt once.
TEST_F(SortOrderTest, EngineFailureRestoresTheOldOrder)
{
    // A table lacking the Year column: an index over Year cannot be built.
    const std::string other = dir.file("TITLES.DBF");
    db::Table create;
    create.setPath(other);
    db::ColumnList columns{db::columnFor(1)};
    create.create(columns);
    create.open(db::OpenMode::Exclusive);
    for (const Video &v : Videos) {
        create.append();
        create.setText("Title", v.title);
        create.post();
    }
    create.close();
    // startWith and the dialog now use the Title-only table.
    path = other;
    startWith({1, 0, 0, 0});

    auto dialog = showDialog();
    choose(*dialog, {11, 0, 0, 0});
    click(*dialog, "OkButton");

    EXPECT_TRUE(dialog->isVisible());
    const auto messages = scripted.callsOf(Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message.text, "Error in implementing sort order.  New sort order not implemented.");
    EXPECT_EQ(messages[0].message.caption, "Error");
    EXPECT_EQ(state.settings.sortOrder, (SortLevels{1, 0, 0, 0}));
    EXPECT_EQ(state.sortExpression, "Upper(Left(Title,20))");
    EXPECT_FALSE(settingsWritten());
    EXPECT_TRUE(state.table.isOpen());
    EXPECT_EQ(state.table.mode(), db::OpenMode::Shared);
    EXPECT_EQ(state.table.indexName(), db::SortIndexTag);
    EXPECT_EQ(tagExpression(), "Upper(Left(Title,20))");
    EXPECT_EQ(order(), (std::vector<int>{3, 1, 2, 4, 0}));
    EXPECT_EQ(rebuilds, 1);
}

// In a browse-only run, the settings file gets fieldEditing from savedFieldEditing (true), while
// the in-memory setting stays false.
TEST_F(SortOrderTest, BrowseOnlyRunWritesTheUsersFieldEditing)
{
    state.browseOnly = true;
    state.savedFieldEditing = true;
    state.settings.grid.fieldEditing = false;
    EXPECT_EQ(applySortOrder(state, {1, 0, 0, 0}, {}), SortOrderOutcome::Applied);
    EXPECT_TRUE(settings::Settings::load(settings::settingsFilePath(), "").grid.fieldEditing);
    EXPECT_FALSE(state.settings.grid.fieldEditing);
}
