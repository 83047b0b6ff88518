// The relldg-db command-line inspector, run as a program on a small database.

#include "db/Table.h"
#include "db/VideoDatabase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace db;

namespace {

// Wraps the text in single quotes for the shell. Each embedded single quote becomes '\'' (close
// the quote, an escaped quote, reopen), so it's becomes 'it'\''s'. This lets paths and index
// expressions with spaces, commas or parentheses reach the tool as one argument each.
std::string shellQuoted(const std::string &text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Reads the whole file as raw bytes. A missing file gives an empty string because the stream fails
// at once. The tests compare these strings to show that a command left a file byte for byte as it
// was.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// std::getline drops each newline, and a final newline adds no empty entry, so "a\nb\n" gives two
// lines.
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Splits on any run of whitespace, so how the info output pads its columns does not matter to the
// comparisons.
std::vector<std::string> words(const std::string &line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// One line of the dump: quoted fields, quotes doubled inside.
std::vector<std::string> csvFields(const std::string &line)
{
    std::vector<std::string> fields;
    size_t i = 0;
    // Every field must open with a double quote. The inner loop copies characters up to a lone
    // quote and turns a doubled quote into one, so "Alien, the ""original""" yields Alien, the
    // "original". A comma inside the quotes stays in the field, because only the closing quote
    // ends it.
    while (i < line.size()) {
        EXPECT_EQ(line[i], '"') << line;
        std::string field;
        for (++i; i < line.size(); ++i) {
            if (line[i] == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"')
                    field += line[++i];
                else
                    break;
            } else {
                field += line[i];
            }
        }
        fields.push_back(field);
        // After the break, i sits on the closing quote. Skipping two characters lands on the next
        // field's opening quote. After the last field, i passes the end of the line and the loop
        // stops.
        i += 2; // closing quote and comma
    }
    return fields;
}

// The exit status from runCommand, the captured standard output, and the text the tool wrote to
// standard error, for one run of the tool.
struct Result {
    int status;
    std::string out;
    std::string err;
};

class InspectorTest : public ::testing::Test {
protected:
    // dir is declared before dbPath, so it is constructed first. dbPath's initializer calls
    // dir.file and needs it to exist.
    TempDir dir;
    std::string dbPath = dir.file("VIDEOS.DBF");

    Result run(const std::vector<std::string> &args)
    {
        // The tool's path comes from RELLDG_DB_TOOL and is quoted like every argument, so the
        // command is a single shell line.
        std::string command = shellQuoted(RELLDG_DB_TOOL);
        for (const std::string &a : args)
            command += " " + shellQuoted(a);
        // Standard error goes to a file in the test directory, which the redirection overwrites on
        // each run. That file is read back once the command has finished, while runCommand
        // captures standard output into r.out.
        const std::string errPath = dir.file("stderr.txt");
        Result r;
        r.status = runCommand(command + " 2>" + shellQuoted(errPath), &r.out);
        r.err = readFile(errPath);
        return r;
    }

    // Created by the inspector, filled here: titles with a comma and quotes, one deleted.
    void makeDatabase()
    {
        // The table file is made by the tool's own create command, so every test also exercises
        // create. The Table class then fills it directly.
        const Result created = run({"create", dbPath});
        ASSERT_EQ(created.status, 0) << created.err;
        ASSERT_TRUE(std::filesystem::exists(dbPath));
        Table t;
        t.setPath(dbPath);
        t.open(OpenMode::Shared);
        // The second title holds both a comma and double quotes, which exercises the dump's
        // quoting. The four years are all different, so the year index has a single right order.
        const std::pair<const char *, const char *> videos[] = {{"Casablanca", "1942"},
                                                                {"Alien, the \"original\"", "1979"},
                                                                {"Brazil", "1985"},
                                                                {"Metropolis", "1927"}};
        for (const auto &[title, year] : videos) {
            t.append();
            t.setText("Title", title);
            t.setText("Year", year);
            t.post();
        }
        // goToRecord counts from 1, so record 3 is Brazil. The deleted record stays in the file
        // with its mark, which is why info later reports 4 records with 1 deleted.
        ASSERT_TRUE(t.goToRecord(3));
        t.deleteRecord();
    }

    // Deletion mark and title of each dump line after the column names.
    std::vector<std::string> dumped(const std::vector<std::string> &args)
    {
        // The first output line holds the column names and is skipped. Each remaining line must
        // have 41 fields: the deletion mark plus the 40 columns. A live row's mark field is empty
        // and a deleted row's is "*", so the rows come out as "Casablanca|1942" and
        // "*Brazil|1985".
        const Result r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> rows;
        const std::vector<std::string> all = lines(r.out);
        EXPECT_FALSE(all.empty());
        for (size_t i = 1; i < all.size(); ++i) {
            const std::vector<std::string> f = csvFields(all[i]);
            EXPECT_EQ(f.size(), 41u) << all[i];
            // This guard keeps a short row from being indexed past its end. Its wrong size is
            // already reported by the check just above.
            if (f.size() > 11)
                rows.push_back(f[0] + f[1] + "|" + f[11]); // TITLE is column 1, YEAR column 11
        }
        return rows;
    }
};

TEST_F(InspectorTest, InfoListsColumnsCountsAndTag)
{
    makeDatabase();
    // reindex with only an expression makes a tag named NEWINDEX, as the tag line checked below
    // shows.
    ASSERT_EQ(run({"reindex", dbPath, "Upper(Left(Title,20))"}).status, 0);
    const Result r = run({"info", dbPath});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> out = lines(r.out);
    const ColumnList columns = videoColumns();
    // The expected count is three header lines, one line per column, then the index file line and
    // one tag line: 3 + 40 + 2 = 45. So out[43] is the index line and out[44] is the tag line.
    ASSERT_EQ(out.size(), 3 + columns.size() + 2);
    EXPECT_EQ(out[0], "file: " + dbPath);
    EXPECT_EQ(out[1], "records: 4 (1 deleted)");
    EXPECT_EQ(out[2], "columns: 40");
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column &c = columns[i];
        // Each column line gives the 1-based column number, the upper-cased name, the type letter,
        // the width and the decimals, in that order.
        EXPECT_EQ(words(out[3 + i]),
                  (std::vector<std::string>{std::to_string(i + 1), upperCase(c.name), std::string(1, c.type),
                                            std::to_string(c.width), std::to_string(c.decimals)}));
    }
    EXPECT_EQ(out[43], "index: " + dir.file("VIDEOS.MDX"));
    // The tag reports key type C and key length 20, matching Left(Title,20). The expression is
    // echoed exactly as it was passed.
    EXPECT_EQ(words(out[44]),
              (std::vector<std::string>{"tag", "NEWINDEX", "C", "20", "Upper(Left(Title,20))"}));

    // Without an index the tag lines give way to "none".
    ASSERT_EQ(run({"create", dbPath}).status, 0);
    // Running create again over the indexed table leaves no records. It also leaves a single
    // "index: none" line where the index and tag lines were, so the output has 3 + 40 + 1 lines.
    const std::vector<std::string> fresh = lines(run({"info", dbPath}).out);
    ASSERT_EQ(fresh.size(), 3 + columns.size() + 1);
    EXPECT_EQ(fresh[1], "records: 0 (0 deleted)");
    EXPECT_EQ(fresh.back(), "index: none");
}

TEST_F(InspectorTest, DumpReindexAndPack)
{
    makeDatabase();
    const Result header = run({"dump", dbPath});
    ASSERT_FALSE(header.out.empty());
    // The header names the deletion column DELETED, followed by the 40 column names in upper case.
    std::vector<std::string> names = csvFields(lines(header.out)[0]);
    ASSERT_EQ(names.size(), 41u);
    EXPECT_EQ(names[0], "DELETED");
    EXPECT_EQ(names[1], "TITLE");
    EXPECT_EQ(names[40], "USERDEF2");

    // Physical order is the order in which records were appended. The deleted record is still
    // listed, with its mark.
    const std::vector<std::string> physical = {"Casablanca|1942", "Alien, the \"original\"|1979",
                                               "*Brazil|1985", "Metropolis|1927"};
    EXPECT_EQ(dumped({"dump", dbPath}), physical);

    ASSERT_EQ(run({"reindex", dbPath, "Upper(Left(Title,20))"}).status, 0);
    // The tag is asked for as "NewIndex" and still found, so the tool matches tag names regardless
    // of case. The keys upper-case the title, giving ALIEN, BRAZIL, CASABLANCA, METROPOLIS. The
    // deleted row keeps its place in that order.
    EXPECT_EQ(dumped({"dump", dbPath, "--tag", "NewIndex"}),
              (std::vector<std::string>{"Alien, the \"original\"|1979", "*Brazil|1985", "Casablanca|1942",
                                        "Metropolis|1927"}));
    EXPECT_EQ(dumped({"dump", dbPath}), physical);

    // A second reindex replaces the tag under the same name NEWINDEX. STR(Year,8,0) gives
    // right-aligned digits of equal width, so text order equals numeric order: 1927, 1942, 1979,
    // 1985. reindex prints nothing on standard output.
    const Result byYear = run({"reindex", dbPath, "STR(Year,8,0)"});
    ASSERT_EQ(byYear.status, 0) << byYear.err;
    EXPECT_EQ(byYear.out, "");
    EXPECT_EQ(dumped({"dump", dbPath, "--tag", "NEWINDEX"}),
              (std::vector<std::string>{"Metropolis|1927", "Casablanca|1942", "Alien, the \"original\"|1979",
                                        "*Brazil|1985"}));

    // pack drops Brazil, leaving 3 records with none deleted. The dump by tag must still follow
    // year order without Brazil, so pack has to bring the index in line with the packed table.
    const Result packed = run({"pack", dbPath});
    ASSERT_EQ(packed.status, 0) << packed.err;
    EXPECT_EQ(lines(run({"info", dbPath}).out)[1], "records: 3 (0 deleted)");
    EXPECT_EQ(
        dumped({"dump", dbPath, "--tag", "NEWINDEX"}),
        (std::vector<std::string>{"Metropolis|1927", "Casablanca|1942", "Alien, the \"original\"|1979"}));
    EXPECT_EQ(
        dumped({"dump", dbPath}),
        (std::vector<std::string>{"Casablanca|1942", "Alien, the \"original\"|1979", "Metropolis|1927"}));
}

TEST_F(InspectorTest, BadArgumentsGiveUsage)
{
    makeDatabase();
    // Each case has either a wrong number of arguments, an unknown command, an option with no
    // value, or an unknown option. Every case must exit with status 2, print nothing on standard
    // output, and give the full usage text. The byte comparison after the loop shows that no case
    // touched the table, including create with an extra argument.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"info"},
        {"info", dbPath, "extra"},
        {"frobnicate", dbPath},
        {"dump", dbPath, "--tag"},
        {"dump", dbPath, "--bag", "NEWINDEX"},
        {"reindex", dbPath},
        {"pack"},
        {"create", dbPath, dbPath},
    };
    const std::string before = readFile(dbPath);
    for (const auto &args : cases) {
        std::string shown;
        for (const std::string &a : args)
            shown += " " + a;
        SCOPED_TRACE("relldg-db" + shown);
        const Result r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // rfind with a start position of 0 can only match at the very beginning, so this checks
        // that the error text starts with the usage line.
        EXPECT_EQ(r.err.rfind("usage: relldg-db info FILE\n", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("relldg-db pack FILE"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(readFile(dbPath) == before);
}

TEST_F(InspectorTest, BadFilesGiveOneLineNamingTheFile)
{
    makeDatabase();
    const std::string missing = dir.file("MISSING.DBF");
    // Ten bytes of text, too short to be a table. The test later requires that no command changed
    // them.
    const std::string damaged = dir.file("DAMAGED.DBF");
    std::ofstream(damaged, std::ios::binary) << "0123456789";
    // The parent directories do not exist, so create has nowhere to put the file.
    const std::string nowhere = dir.file("no/such/dir/NEW.DBF");
    struct Case {
        std::vector<std::string> args;
        std::string file; // the one the message must name
    };
    // Every case must exit with status 1 and name the file at fault. For an unknown tag, that is
    // the table path, not the index.
    const Case cases[] = {
        {{"info", missing}, missing},
        {{"info", damaged}, damaged},
        {{"dump", damaged}, damaged},
        {{"dump", missing, "--tag", "NEWINDEX"}, missing},
        {{"dump", dbPath, "--tag", "NOSUCHTAG"}, dbPath},
        {{"pack", damaged}, damaged},
        {{"reindex", damaged, "Upper(Title)"}, damaged},
        {{"create", nowhere}, nowhere},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 1);
        ASSERT_FALSE(r.err.empty());
        // The first newline must be the last character, so the message is exactly one line that
        // ends in a newline.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_EQ(r.err.rfind("relldg-db: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
    }
    // info and dump on the missing file must not create it, and nothing may rewrite the damaged
    // file.
    EXPECT_EQ(readFile(damaged), "0123456789");
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// Reads a little-endian 32-bit value, starting from the highest byte and shifting left, so the
// bytes 01 00 00 00 give 1. b.at throws instead of reading past the end of the string.
uint32_t get32(const std::string &b, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(b.at(at + size_t(i)));
    return v;
}

void writeFile(const std::string &path, const std::string &bytes)
{
    // Truncates first, so the file holds exactly the given bytes afterwards.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A table whose header counts none of its 300 records, and an index whose keys are out of
// order: the maintenance commands leave them as they are, the dump says what is wrong.
TEST_F(InspectorTest, DamagedFilesAreLeftAsTheyAreAndSaidToBe)
{
    // The table is created empty by the tool, then 300 records are appended through Table. The
    // block ends before the tool runs on the file again.
    ASSERT_EQ(run({"create", dbPath}).status, 0);
    {
        Table t;
        t.setPath(dbPath);
        t.open(OpenMode::Exclusive);
        t.setSyncOnPost(false);
        for (int i = 0; i < 300; ++i) {
            t.append();
            // n = i*7 % 300 hits each of 0..299 exactly once, because 7 and 300 share no factor (i
            // = 43 gives 301 % 300 = 1). All titles are therefore distinct, and their sorted order
            // differs from the append order.
            t.setText("Title", "Video " + std::to_string(i * 7 % 300));
            t.post();
        }
    }
    ASSERT_EQ(run({"reindex", dbPath, "Upper(Left(Title,20))"}).status, 0);
    // Copies of the good table and index are kept so each damage can be compared against them and
    // then undone.
    const std::string sound = readFile(dbPath);
    const std::string mdxPath = dir.file("VIDEOS.MDX");
    const std::string soundIndex = readFile(mdxPath);

    std::string uncounted = sound;
    // This zeroes the four bytes at offset 4 of the table, after which the tool reports a count of
    // 0 against the 300 records the file holds.
    std::fill_n(uncounted.begin() + 4, 4, '\0');
    writeFile(dbPath, uncounted);
    // Both pack and reindex must refuse with status 1, name the table, state the mismatch, and
    // leave both the table and the index byte for byte unchanged.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"pack", dbPath}, {"reindex", dbPath, "Upper(Title)"}}) {
        SCOPED_TRACE(args[0]);
        const Result r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(dbPath), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("counts 0 records but the file holds 300"), std::string::npos) << r.err;
        EXPECT_TRUE(readFile(dbPath) == uncounted) << "the table was changed";
        EXPECT_TRUE(readFile(mdxPath) == soundIndex) << "the index was changed";
    }
    // dump still prints its column-name line but no rows, and it exits with status 1 and the same
    // message.
    const Result dump = run({"dump", dbPath});
    EXPECT_EQ(dump.status, 1);
    EXPECT_EQ(lines(dump.out).size(), 1u) << "only the column names: the header counts no records";
    EXPECT_NE(dump.err.find("counts 0 records but the file holds 300"), std::string::npos) << dump.err;

    // The first two entries of the first leaf swapped: every page is fine, the order is not.
    writeFile(dbPath, sound);
    // Offset 544 gives the first tag's header page, and that header's first word gives the root
    // page. Page numbers times 512 are byte offsets. For the 20-byte key, an entry is (20 + 4 + 3)
    // / 4 * 4 = 24 bytes.
    std::string swapped = soundIndex;
    size_t node = 512 * size_t(get32(swapped, 512 * size_t(get32(swapped, 544))));
    const size_t entryLength = 24;
    // A node begins with its key count n, and its entries start at byte 8. The word just after the
    // n entries is the trailing child, which is zero in a leaf. Until a leaf is reached, the loop
    // follows the child of the first entry.
    while (get32(swapped, node + 8 + get32(swapped, node) * entryLength) != 0)
        node = 512 * size_t(get32(swapped, node + 8)); // down the left-most children to a leaf
    // This swaps the whole first and second entries of the leaf, record numbers included. The
    // titles are distinct, so the pair is then strictly out of order.
    std::swap_ranges(swapped.begin() + long(node + 8), swapped.begin() + long(node + 8 + entryLength),
                     swapped.begin() + long(node + 8 + entryLength));
    writeFile(mdxPath, swapped);
    // With the tag out of order, dump prints nothing at all, not even the column names. It exits
    // with status 1, names the index file, says "out of order", and leaves the index as it found
    // it.
    const Result byTag = run({"dump", dbPath, "--tag", "NEWINDEX"});
    EXPECT_EQ(byTag.status, 1);
    EXPECT_EQ(byTag.out, "");
    EXPECT_NE(byTag.err.find(mdxPath), std::string::npos) << byTag.err;
    EXPECT_NE(byTag.err.find("out of order"), std::string::npos) << byTag.err;
    EXPECT_TRUE(readFile(mdxPath) == swapped);
    // Regeneration, here through reindex, mends it.
    ASSERT_EQ(run({"reindex", dbPath, "Upper(Left(Title,20))"}).status, 0);
    // All 300 records are listed again after the rebuild.
    EXPECT_EQ(dumped({"dump", dbPath, "--tag", "NEWINDEX"}).size(), 300u);
}

} // namespace
