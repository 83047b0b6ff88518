/*
 * Tests the start-up conversion of old database files into the current video table. The old tables
 * are built with dBase layouts of 29 and 26 columns; the program offers to convert each one, and
 * the tests check the questions, which files are deleted, and the field values the mapping
 * carries. Further cases cover the layout check itself, a file of another layout or junk under an
 * old name, a value the new table refuses, and file names in mixed case.
 */
#include "AppTestSupport.h"

#include "app/Conversion.h"
#include "browse/VideoTableModel.h"
#include "db/VideoDatabase.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

// 29 columns; compared with V1Names, MEDIANUM replaces TAPENUM, and MISCELLANE, KEYWORDS and four
// more columns replace the three yes/no columns.
const std::vector<std::string> V2Names{"ID",         "TITLE",      "STAR1",    "STAR2",      "STAR3",
                                       "STAR4",      "PRODUCER",   "DIRECTOR", "RELEASEDBY", "YEAR",
                                       "RUNTIME",    "RATING",     "CATEGORY", "PICTURE",    "SOUND",
                                       "FORMAT",     "PERSONALRA", "MEDIANUM", "RECSPEED",   "COUNTERSTA",
                                       "COUNTERSTO", "DESCRIPTIO", "CONTENT",  "MISCELLANE", "KEYWORDS",
                                       "LASERFORMA", "LISTPRICE",  "OSCARNOM", "OSCARAWARD"};
const std::vector<std::string> V1Names{
    "ID",         "TITLE",      "STAR1",      "STAR2",    "STAR3",     "STAR4",      "PRODUCER",
    "DIRECTOR",   "RELEASEDBY", "YEAR",       "RUNTIME",  "RATING",    "CATEGORY",   "PICTURE",
    "SOUND",      "FORMAT",     "PERSONALRA", "TAPENUM",  "RECSPEED",  "COUNTERSTA", "COUNTERSTO",
    "DESCRIPTIO", "CONTENT",    "CLOSECAPT",  "NOISERED", "SURROUNDSO"};

// Every column is 12 characters of text except YEAR, RUNTIME and LISTPRICE, which become numeric;
// only LISTPRICE has 2 decimals. Offsets run end to end, for example ID at 0, TITLE at 12 and
// STAR1 at 24.
db::ColumnList oldColumns(const std::vector<std::string> &names)
{
    db::ColumnList columns = textColumns(names, 12);
    for (db::Column &c : columns)
        if (c.name == "YEAR" || c.name == "RUNTIME" || c.name == "LISTPRICE") {
            c.type = 'N';
            c.decimals = c.name == "LISTPRICE" ? 2 : 0;
        }
    int offset = 0;
    for (db::Column &c : columns) {
        c.offset = offset;
        offset += c.width;
    }
    return columns;
}

// Each value is the column name in lower case, with numbers for the numeric columns.
std::vector<std::string> oldRow(const std::vector<std::string> &names, const std::string &title)
{
    // The title goes in TITLE, fixed numbers in the numeric columns and yes/no words in mixed case
    // in the three V1 flags; every other column holds "v-" plus its name, so STAR4 holds
    // "v-STAR4".
    std::vector<std::string> row;
    for (const std::string &n : names) {
        if (n == "TITLE")
            row.push_back(title);
        else if (n == "YEAR")
            row.push_back("1984");
        else if (n == "RUNTIME")
            row.push_back("95");
        else if (n == "LISTPRICE")
            row.push_back("19.95");
        else if (n == "CLOSECAPT")
            row.push_back("yes");
        else if (n == "NOISERED")
            row.push_back("No");
        else if (n == "SURROUNDSO")
            row.push_back("YES");
        else
            row.push_back(std::string("v-") + n);
    }
    return row;
}

// The exact question text the tests expect for the 2.X file.
std::string v2Question()
{
    return "A database from a previous version (2.X) has been detected.  Would you like to convert it now?  "
           "NOTE: After conversion the old file will be deleted.  You may wish to make a copy of "
           "\"R2EZO.DBF\" "
           "first.";
}

// The exact question text the tests expect for the 1.X file.
std::string v1Question()
{
    return "A database from a previous version (1.X) has been detected.  Would you like to convert it now?  "
           "NOTE: After conversion the old file will be deleted.  You may wish to make a copy of "
           "\"DAZO.DBF\" "
           "first.";
}

} // namespace

class ConversionTest : public AppTest {
protected:
    // Two records in the V2 table and one in the V1 table, so the converted counts tell the
    // sources apart.
    void makeOldTables()
    {
        makeTable(homeFile("R2EZO.DBF"), oldColumns(V2Names),
                  {oldRow(V2Names, "Two A"), oldRow(V2Names, "Two B")});
        makeTable(homeFile("DAZO.DBF"), oldColumns(V1Names), {oldRow(V1Names, "One A")});
    }
};

// All four Yes/No combinations. Each run removes the new database and its index so that it starts
// fresh, queues the V2 answer before the V1 answer, and uses a new ProgramState.
TEST_F(ConversionTest, BothOldFilesAreOfferedInTurnAndDeletedOnlyWhenConverted)
{
    using B = platform::Button;
    const struct {
        B v2, v1;
        std::vector<std::string> titles;
    } cases[] = {
        {B::Yes, B::Yes, {"One A", "Two A", "Two B"}},
        {B::No, B::Yes, {"One A"}},
        {B::Yes, B::No, {"Two A", "Two B"}},
        {B::No, B::No, {}},
    };
    for (const auto &c : cases) {
        fs::remove(master());
        fs::remove(homeFile("MASTER.MDX"));
        makeOldTables();
        m_scripted.clearCalls();
        m_scripted.answerMessage(c.v2);
        m_scripted.answerMessage(c.v1);
        writeSettings("[Sort Order]\nPrimary Sort=1\n");
        app::ProgramState state(m_services);
        auto main = startAnother(state);
        ASSERT_TRUE(main->started());
        // Both questions come in this order even when the first is refused.
        EXPECT_EQ(messageTexts(), (std::vector<std::string>{v2Question(), v1Question()}));
        EXPECT_EQ(messageCaptions(), (std::vector<std::string>{"Convert", "Convert"}));
        // An old file is deleted only when its conversion was accepted.
        EXPECT_EQ(fs::exists(homeFile("R2EZO.DBF")), c.v2 != B::Yes);
        EXPECT_EQ(fs::exists(homeFile("DAZO.DBF")), c.v1 != B::Yes);
        EXPECT_EQ(main->viewerModel().rowCount(), static_cast<int>(c.titles.size()));
        // The window and table are closed before titlesOf opens the file; titles are sorted
        // because the order of the converted records is not part of the check.
        main.reset();
        state.table.close();
        auto titles = titlesOf(master());
        std::sort(titles.begin(), titles.end());
        EXPECT_EQ(titles, c.titles);
    }
}

// Both conversions accepted; the checks cover carried, renamed, cut and merged fields.
TEST_F(ConversionTest, FieldsAreCarriedByTheMapping)
{
    makeOldTables();
    m_scripted.answerMessage(platform::Button::Yes);
    m_scripted.answerMessage(platform::Button::Yes);
    TMain &main = start();
    ASSERT_TRUE(main.started());
    db::Table &t = m_state->table;
    ASSERT_EQ(t.recordCount(), 3);
    std::map<std::string, uint32_t> byTitle;
    // Records are looked up by title, since the order they were added in is not part of the check.
    for (uint32_t r : t.visibleRecords())
        byTitle[t.record(r).text("Title")] = r;

    const db::Record two = t.record(byTitle.at("Two A"));
    EXPECT_EQ(two.text("Star4"), "v-STAR4");
    EXPECT_EQ(two.text("Star5"), "");
    EXPECT_EQ(two.text("MediaNum"), "v-MEDIANUM");
    EXPECT_EQ(two.text("Year"), "1984");
    EXPECT_EQ(two.text("RunTime"), "95");
    EXPECT_EQ(two.text("ListPrice"), "19.95");
    EXPECT_EQ(two.text("Miscellane"), "v-MISCELLANE");
    EXPECT_EQ(two.text("OscarAward"), "v-OSCARAWARD");
    EXPECT_EQ(two.text("RecSpeed"), "v-RECS"); // cut to the new field's size
    EXPECT_EQ(two.text("CheckOut"), "");

    const db::Record one = t.record(byTitle.at("One A"));
    EXPECT_EQ(one.text("MediaNum"), "v-TAPENUM");
    // The V1 flags "yes" (CLOSECAPT) and "YES" (SURROUNDSO) become these two phrases, while "No"
    // (NOISERED) adds nothing, so the yes test ignores case.
    EXPECT_EQ(one.text("Miscellane"), "Closed Captioned, Surround Sound");
    EXPECT_EQ(one.text("KeyWords"), "");
    EXPECT_EQ(one.text("Content"), "v-CONTENT");
    // The old index file, if any, is left; the old tables are gone.
    EXPECT_FALSE(fs::exists(homeFile("R2EZO.DBF")));
}

// Renaming the first column still passes the V2 check, while swapping two columns or adding one
// fails; a V2 layout never passes as V1, and the check table is closed afterwards.
TEST_F(ConversionTest, LayoutCheckIgnoresTheFirstColumnAndNothingElse)
{
    app::ProgramState state(m_services);
    app::Conversion conversion(state);
    const std::string path = homeFile("OLD.DBF");

    auto names = V2Names;
    names[0] = "WHATEVER";
    makeTable(path, oldColumns(names));
    EXPECT_TRUE(conversion.checkDBaseFormatV2(path));
    EXPECT_FALSE(conversion.checkDBaseFormatV1(path));

    names = V2Names;
    std::swap(names[1], names[2]);
    makeTable(path, oldColumns(names));
    EXPECT_FALSE(conversion.checkDBaseFormatV2(path));

    names = V2Names;
    names.push_back("EXTRA");
    makeTable(path, oldColumns(names));
    EXPECT_FALSE(conversion.checkDBaseFormatV2(path));

    makeTable(path, oldColumns(V1Names));
    EXPECT_TRUE(conversion.checkDBaseFormatV1(path));
    EXPECT_FALSE(state.checkTable.isOpen());
}

// A different layout under an old name brings no question, and the file stays where it is.
TEST_F(ConversionTest, OldFileOfAnotherLayoutIsIgnoredSilently)
{
    makeTable(homeFile("R2EZO.DBF"), textColumns({"A", "B"}), {{"x", "y"}});
    TMain &main = start();
    ASSERT_TRUE(main.started());
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_TRUE(fs::exists(homeFile("R2EZO.DBF")));
}

// Columns start at ID as index 0, so index 9 is YEAR, which is made text so that "nineteen" can be
// stored.
TEST_F(ConversionTest, RefusedValueStopsTheConversionKeepsTheFileAndAddsNothing)
{
    // A year the new numeric column cannot hold: the second record is refused.
    db::ColumnList columns = oldColumns(V2Names);
    for (db::Column &c : columns)
        if (c.name == "YEAR")
            c.type = 'C';
    auto bad = oldRow(V2Names, "Bad");
    bad[9] = "nineteen";
    makeTable(homeFile("R2EZO.DBF"), columns, {oldRow(V2Names, "Good"), bad});
    m_scripted.answerMessage(platform::Button::Yes);
    TMain &main = start();
    ASSERT_TRUE(main.started());
    const auto texts = messageTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], v2Question());
    EXPECT_NE(texts[1].find("nineteen"), std::string::npos);
    // The error message names the refused value, the old file stays, and even the good first
    // record is not kept: the new table is empty and back in Browse state.
    EXPECT_EQ(messageCaptions()[1], "Error");
    EXPECT_TRUE(fs::exists(homeFile("R2EZO.DBF")));
    EXPECT_EQ(m_state->table.recordCount(), 0);
    EXPECT_EQ(m_state->table.state(), db::Table::State::Browse);
}

// File names in lower and mixed case must be found, converted and deleted just like upper-case
// ones.
TEST_F(ConversionTest, OldFilesAreFoundWhateverTheCaseOfTheirNames)
{
    makeTable(homeFile("r2ezo.dbf"), oldColumns(V2Names), {oldRow(V2Names, "Two A")});
    makeTable(homeFile("Dazo.Dbf"), oldColumns(V1Names), {oldRow(V1Names, "One A")});
    m_scripted.answerMessage(platform::Button::Yes);
    m_scripted.answerMessage(platform::Button::Yes);
    TMain &main = start();
    ASSERT_TRUE(main.started());
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{v2Question(), v1Question()}));
    EXPECT_FALSE(fs::exists(homeFile("r2ezo.dbf")));
    EXPECT_FALSE(fs::exists(homeFile("Dazo.Dbf")));
    EXPECT_EQ(main.viewerModel().rowCount(), 2);
}

// A junk file under an old table's name is reported at every start but never written to.
TEST_F(ConversionTest, JunkOldFileIsLeftByteForByte)
{
    const std::string junk = "Not a table at all, just some text someone saved under this name.\n";
    std::ofstream(homeFile("DAZO.DBF"), std::ios::binary) << junk;
    // Two starts in a row: each must report the file again and leave its bytes unchanged.
    for (int run = 0; run < 2; ++run) {
        m_scripted.clearCalls();
        app::ProgramState state(m_services);
        auto main = startAnother(state);
        ASSERT_TRUE(main->started());
        const auto texts = messageTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find("DAZO.DBF"), std::string::npos);
        std::ifstream in(homeFile("DAZO.DBF"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
    }
}
