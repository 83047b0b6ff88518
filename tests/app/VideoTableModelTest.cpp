/*
 * Checks that browse::VideoTableModel shows a db::Table's visible records as rows and 40 columns,
 * titled from the settings' display names. SetUp builds the same data for each test: it creates a
 * fresh table in a temporary directory, opens it shared and appends three records. The tests then
 * change the table directly, by editing, appending, deleting, filtering, reindexing or closing it.
 * They check that the model follows, either on its own or after reload() or resume(). Where
 * QAbstractItemModelTester is used, it checks the model's consistency and reports breaches as Qt
 * warnings.
 */
#include "browse/VideoTableModel.h"
#include "db/Table.h"
#include "db/VideoDatabase.h"
#include "platform/TestApplication.h"
#include "settings/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

class VideoTableModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        application();
        m_table.setPath(m_dir.file("V.DBF"));
        m_table.create(db::videoColumns());
        m_table.open(db::OpenMode::Shared);
        // Insertion order is Zulu, alpha, Mike, while case-folded title order is alpha, Mike,
        // Zulu, so a reindex visibly reorders the rows. The Viewed values Yes, No and empty cover
        // each check state.
        const std::pair<const char *, const char *> rows[] = {{"Zulu", "Yes"}, {"alpha", "No"}, {"Mike", ""}};
        for (const auto &[title, viewed] : rows) {
            m_table.append();
            m_table.setText("Title", title);
            m_table.setText("Viewed", viewed);
            m_table.setText("Year", "1999");
            m_table.post();
        }
    }
    // Asks for the default display role; a cell with no value reads as an empty string.
    QString text(const browse::VideoTableModel &model, int row, int column) const
    {
        return model.data(model.index(row, column)).toString();
    }

    TempDir m_dir;
    db::Table m_table;
    settings::Settings m_settings;
};

TEST_F(VideoTableModelTest, RowsAreTheVisibleRecordsInTheTablesOrder)
{
    browse::VideoTableModel model(m_table, m_settings);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    // With no index selected, rows follow record order, so Zulu is row 0 and Mike row 2. Column 10
    // is Year and reads right-aligned.
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 40);
    EXPECT_EQ(text(model, 0, 0), "Zulu");
    EXPECT_EQ(text(model, 2, 0), "Mike");
    EXPECT_EQ(text(model, 0, 10), "1999");
    EXPECT_EQ(model.data(model.index(0, 10), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);

    // The index tag is added and selected only while the table is closed. reload() then rebuilds
    // the rows in Upper(Left(Title,20)) order: alpha, Mike, Zulu. So recordAt(0) is 2, because
    // alpha was the second record appended, and rowOf(1) is 2, because Zulu is now last. A row
    // past the end gives record 0 and an unknown record gives row -1.
    m_table.close();
    m_table.addIndexTag("NewIndex", "Upper(Left(Title,20))");
    m_table.selectIndex("NewIndex");
    m_table.open(db::OpenMode::Shared);
    model.reload();
    EXPECT_EQ(text(model, 0, 0), "alpha");
    EXPECT_EQ(text(model, 1, 0), "Mike");
    EXPECT_EQ(model.recordAt(0), 2u);
    EXPECT_EQ(model.rowOf(1), 2);
    EXPECT_EQ(model.recordAt(3), 0u);
    EXPECT_EQ(model.rowOf(99), -1);
}

TEST_F(VideoTableModelTest, HeadersAreTheDisplayNames)
{
    m_settings.fields[0].displayName = "Film";
    browse::VideoTableModel model(m_table, m_settings);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Film");
    EXPECT_EQ(model.headerData(18, Qt::Horizontal).toString(), "Media #");
    // refreshHeaders() rereads the display names and announces them with a single
    // headerDataChanged.
    QSignalSpy spy(&model, &QAbstractItemModel::headerDataChanged);
    m_settings.fields[0].displayName = "Movie";
    model.refreshHeaders();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Movie");
}

TEST_F(VideoTableModelTest, YesNoFieldsAreCheckBoxes)
{
    browse::VideoTableModel model(m_table, m_settings);
    // Yes maps to Checked, and No and empty both map to Unchecked. The check-box column offers no
    // display text, and a text column offers no check state.
    const int viewed = 36;
    EXPECT_EQ(model.data(model.index(0, viewed), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.data(model.index(1, viewed), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model.data(model.index(2, viewed), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(model.data(model.index(0, viewed), Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::CheckStateRole).isValid());
}

TEST_F(VideoTableModelTest, FollowsChangesToTheTable)
{
    browse::VideoTableModel model(m_table, m_settings);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(text(model, 0, 0), "Zulu"); // cached now
    m_table.first();
    m_table.edit();
    m_table.setText("Title", "Yankee");
    m_table.post();
    EXPECT_EQ(text(model, 0, 0), "Yankee");

    m_table.append();
    m_table.setText("Title", "Echo");
    m_table.post();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(text(model, 3, 0), "Echo");

    m_table.first();
    m_table.deleteRecord();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(text(model, 0, 0), "alpha");

    m_table.setFilter([](const db::Record &r) { return r.text("Title") == "Echo"; });
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(text(model, 0, 0), "Echo");

    // Suspended, one reload at the end.
    m_table.setFilter({});
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // While suspended, the five appends cause no reset and the row count stays 3. resume() resets
    // once and then shows 8 rows: the three left plus five.
    model.suspend();
    for (int i = 0; i < 5; ++i) {
        m_table.append();
        m_table.setText("Title", "Bulk");
        m_table.post();
    }
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(model.rowCount(), 3);
    model.resume();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 8);

    // A closed table shows nothing and breaks nothing.
    m_table.close();
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
    model.reload();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(VideoTableModelTest, ManyRowsAreReadThroughTheBlockCache)
{
    // Posts are not synced one by one; a single flush() follows the appends, before the model is
    // built over them.
    m_table.setSyncOnPost(false);
    for (int i = 0; i < 3000; ++i) {
        m_table.append();
        m_table.setText("Title", "T" + std::to_string(i));
        m_table.post();
    }
    m_table.flush();
    browse::VideoTableModel model(m_table, m_settings);
    ASSERT_EQ(model.rowCount(), 3003);
    // Far apart and back again, past the cache's capacity.
    for (int row : {3002, 0, 1500, 2999, 64, 63, 3002})
        EXPECT_EQ(text(model, row, 0), row < 3 ? QString() + (row == 0   ? "Zulu"
                                                              : row == 1 ? "alpha"
                                                                         : "Mike")
                                               : "T" + QString::number(row - 3))
            << row;
    for (int row = 0; row < 3003; row += 50)
        ASSERT_FALSE(text(model, row, 0).isEmpty()) << row;
    EXPECT_EQ(text(model, 3002, 0), "T2999");
}
