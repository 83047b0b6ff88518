// relldg-db: look into and maintain video database files from the command line.

#include "db/DatabaseError.h"
#include "db/Table.h"
#include "db/VideoDatabase.h"
#include "platform/Messages.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Printed on standard error with status 2 when the arguments fit no command, and on standard
// output with status 0 for --help or -h.
const char *Usage = "usage: relldg-db info FILE\n"
                    "       relldg-db dump FILE [--tag NAME]\n"
                    "       relldg-db create FILE\n"
                    "       relldg-db reindex FILE EXPRESSION\n"
                    "       relldg-db pack FILE\n";

// Messages go to standard error: there is no one to ask.
class ConsoleMessages : public platform::Messages {
public:
    // Writes the request's text after the tool's prefix and answers Ok at once, whatever buttons
    // the request offers; the caption is not printed.
    platform::Button show(const platform::MessageRequest &request) override
    {
        std::cerr << "relldg-db: " << request.text << '\n';
        return platform::Button::Ok;
    }
};

// What is wrong with an open table, on standard error; the status to end with.
int reportProblems(const db::Table &table)
{
    // Returns 1 as soon as the table reports any problem, so a command can finish its work and
    // still end with status 1.
    const std::vector<std::string> problems = table.problems();
    for (const std::string &problem : problems)
        std::fprintf(stderr, "relldg-db: %s\n", problem.c_str());
    return problems.empty() ? 0 : 1;
}

// Wraps the value in double quotes and doubles each quote inside it; for example a"b becomes
// "a""b".
std::string csvField(const std::string &value)
{
    std::string out = "\"";
    for (char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Walks every physical record number from 1 to the physical count, so the total includes deleted
// records; 10 records with 2 marked print as "records: 10 (2 deleted)".
int info(const std::string &path)
{
    db::Table table;
    table.setPath(path);
    table.open(db::OpenMode::ReadOnly);
    const auto &columns = table.columns();
    const uint32_t total = table.physicalRecordCount();
    uint32_t deleted = 0;
    for (uint32_t r = 1; r <= total; ++r)
        if (table.record(r).isDeleted())
            ++deleted;
    std::printf("file: %s\n", table.path().c_str());
    std::printf("records: %u (%u deleted)\n", total, deleted);
    std::printf("columns: %zu\n", columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto &c = columns[i];
        std::printf("  %2zu %-10s %c %3d %d\n", i + 1, c.name.c_str(), c.type, c.width, c.decimals);
    }
    // An empty tag list is printed as no index, and the index path is printed only when there are
    // tags.
    const auto tags = table.indexTags();
    if (tags.empty()) {
        std::printf("index: none\n");
    } else {
        std::printf("index: %s\n", table.indexPath().c_str());
        for (const auto &t : tags)
            std::printf("  tag %-10s %c %3d %s\n", t.name.c_str(), t.keyType, t.keyLength, t.expression.c_str());
    }
    return reportProblems(table);
}

// The tag is selected before the table is opened, and rows follow orderedRecords; deleted records
// are still written, marked "*" in the first column.
int dump(const std::string &path, const std::string &tag)
{
    db::Table table;
    table.setPath(path);
    table.selectIndex(tag);
    table.open(db::OpenMode::ReadOnly);
    const std::vector<uint32_t> order = table.orderedRecords();
    // Checked only when a tag was asked for; a dump without a tag has no order to vouch for.
    if (!tag.empty() && table.indexSetAside()) {
        // The index failed its check: rows in physical order would pass for the tag's order.
        reportProblems(table);
        std::fprintf(stderr, "relldg-db: nothing dumped: the order of tag %s cannot be trusted.\n", tag.c_str());
        return 1;
    }
    const auto &columns = table.columns();
    // The header row: a DELETED column followed by each column name, quoted the same way as the
    // values.
    std::string line = "\"DELETED\"";
    for (const auto &c : columns)
        line += "," + csvField(c.name);
    std::puts(line.c_str());
    for (uint32_t r : order) {
        const db::Record rec = table.record(r);
        line = rec.isDeleted() ? "\"*\"" : "\"\"";
        for (size_t i = 0; i < columns.size(); ++i)
            line += "," + csvField(rec.text(static_cast<int>(i)));
        std::puts(line.c_str());
    }
    return reportProblems(table);
}

// makeNewDB gets two separate tables and console messages; a false result becomes status 1.
int create(const std::string &path)
{
    db::Table createTable, checkTable;
    ConsoleMessages messages;
    return db::makeNewDB(createTable, checkTable, messages, path) ? 0 : 1;
}

// The table gets only its path here; any failure inside replaceSortIndex reaches main as an
// exception, so a normal return always means status 0.
int reindex(const std::string &path, const std::string &expression)
{
    db::Table table;
    table.setPath(path);
    db::replaceSortIndex(table, expression);
    return 0;
}

// Exclusive mode is requested before the pack.
int pack(const std::string &path)
{
    db::Table table;
    table.setPath(path);
    table.open(db::OpenMode::Exclusive);
    table.pack();
    return 0;
}

} // namespace

// A command runs only with its exact argument count, and --tag must be the third argument;
// anything else gets the usage text and status 2. Database and standard exceptions are printed
// with the prefix and end with status 1.
int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    auto usage = [] {
        std::fputs(Usage, stderr);
        return 2;
    };
    if (args.empty())
        return usage();
    const std::string &command = args[0];
    try {
        if (command == "info" && args.size() == 2)
            return info(args[1]);
        if (command == "dump" && args.size() == 2)
            return dump(args[1], "");
        if (command == "dump" && args.size() == 4 && args[2] == "--tag")
            return dump(args[1], args[3]);
        if (command == "create" && args.size() == 2)
            return create(args[1]);
        if (command == "reindex" && args.size() == 3)
            return reindex(args[1], args[2]);
        if (command == "pack" && args.size() == 2)
            return pack(args[1]);
        if (command == "--help" || command == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        return usage();
    } catch (const db::DatabaseError &error) {
        std::fprintf(stderr, "relldg-db: %s\n", error.what());
        return 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "relldg-db: %s\n", error.what());
        return 1;
    }
}
