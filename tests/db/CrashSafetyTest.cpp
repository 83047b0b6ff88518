// The table and its production index never disagree, whatever stops the program: a child
// process runs a short session of appends, edits and deletes (or a pack, or a change of the
// sort index) and is stopped at its n-th write, for every n; or that write fails as on a full
// disk. The next open must show every posted record exactly once, and the sort index must
// list the records exactly as a fresh build from the table would.

#include "db/DatabaseError.h"
#include "db/Table.h"
#include "db/VideoDatabase.h"
#include "db/expr/IndexExpression.h"
#include "db/io/FileIo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace db;

namespace {

const char *const Expression = "Upper(Left(Title,20))+STR(Year,8,0)";
const char *const OtherExpression = "Upper(Left(Director,12))+Upper(Left(Title,20))";

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a record holds that the checks look at; records are told apart by MediaNum.
struct Row {
    std::string id;
    std::string title;
    bool deleted = false;
    bool operator==(const Row &) const = default;
};
using Model = std::vector<Row>; // in physical order

struct Operation {
    enum Kind { Append, Edit, Delete } kind;
    uint32_t record = 0; // edits and deletes: the record they change
    std::string id;
    std::string title;
};

std::string seedTitle(int i) { return "Video " + std::to_string(i * 7919 % 61); }

// Twenty-five operations on the 200 seed records: edits among the first hundred (which are
// never deleted), deletes among the last fifty.
std::vector<Operation> workload()
{
    std::vector<Operation> ops;
    for (int i = 0; i < 25; ++i) {
        Operation op;
        switch (i % 5) {
        case 0:
        case 3:
            op.kind = Operation::Append;
            op.id = "N" + std::to_string(i);
            op.title = "Video " + std::to_string(i * 13 % 61);
            break;
        case 1:
        case 4:
            op.kind = Operation::Edit;
            op.record = uint32_t(1 + i * 37 % 100);
            op.title = "Changed " + std::to_string(i);
            break;
        default:
            op.kind = Operation::Delete;
            op.record = uint32_t(102 + i * 3); // none of the records the seed deleted

        }
        ops.push_back(op);
    }
    return ops;
}

void applyOp(Model &model, const Operation &op)
{
    switch (op.kind) {
    case Operation::Append: model.push_back({op.id, op.title, false}); break;
    case Operation::Edit: model[op.record - 1].title = op.title; break;
    case Operation::Delete: model[op.record - 1].deleted = true; break;
    }
}

void run(Table &t, const Operation &op)
{
    if (op.kind == Operation::Append) {
        t.append();
        t.setText("MediaNum", op.id);
        t.setText("Title", op.title);
        t.setText("Year", "1999");
        t.post();
        return;
    }
    if (!t.goToRecord(op.record))
        throw DatabaseError("record " + std::to_string(op.record) + " is not visible");
    if (op.kind == Operation::Delete) {
        t.deleteRecord();
        return;
    }
    t.edit();
    t.setText("Title", op.title);
    t.post();
}

Model rowsOf(Table &t)
{
    Model rows;
    for (uint32_t r = 1; r <= t.physicalRecordCount(); ++r) {
        const Record rec = t.record(r);
        rows.push_back({rec.text("MediaNum"), rec.text("Title"), rec.isDeleted()});
    }
    return rows;
}

// The order a fresh build gives: keys of every record, equal keys by record number.
std::vector<uint32_t> freshOrder(Table &t, const std::string &expression)
{
    const IndexExpression e = IndexExpression::compile(expression, t.columns());
    std::vector<std::pair<std::string, uint32_t>> keyed;
    for (uint32_t r = 1; r <= t.physicalRecordCount(); ++r)
        keyed.emplace_back(e.evaluate(t.record(r).bytes() + 1), r);
    std::sort(keyed.begin(), keyed.end());
    std::vector<uint32_t> order;
    for (const auto &k : keyed)
        order.push_back(k.second);
    return order;
}

std::vector<std::string> filesIn(const fs::path &dir)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A child's account of itself, read by the parent from a pipe.
struct ChildReport {
    int status = 0;
    std::string log; // one letter per event: 'A' an operation acknowledged, 'F' one that failed
};

ChildReport inChild(const std::function<void(int out)> &body)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe");
    const pid_t child = fork();
    if (child == 0) {
        ::close(fds[0]);
        int code = 0;
        try {
            body(fds[1]);
        } catch (const std::exception &e) {
            const std::string text = std::string("X") + e.what();
            ssize_t ignored = ::write(fds[1], text.data(), text.size());
            (void)ignored;
            code = 3;
        }
        _exit(code);
    }
    ::close(fds[1]);
    ChildReport report;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        report.log.append(buffer, size_t(n));
    ::close(fds[0]);
    waitpid(child, &report.status, 0);
    return report;
}

void tell(int out, char what)
{
    ssize_t ignored = ::write(out, &what, 1);
    (void)ignored;
}

bool killedAtThePlannedWrite(const ChildReport &r)
{
    return WIFEXITED(r.status) && WEXITSTATUS(r.status) == io::KilledExitCode;
}
bool finished(const ChildReport &r) { return WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0; }

// How many writes a run makes when nothing stops it.
long writesOf(const std::function<void()> &body)
{
    const ChildReport report = inChild([&](int out) {
        io::setFaultPlan(0, io::Fault::None);
        body();
        const std::string count = std::to_string(io::operationCount());
        ssize_t ignored = ::write(out, count.data(), count.size());
        (void)ignored;
    });
    if (!finished(report))
        throw std::runtime_error("the run failed: " + report.log);
    return std::stol(report.log);
}

class CrashSafetyTest : public ::testing::Test {
protected:
    TempDir seedDir;
    std::string seedTable = seedDir.file("MASTER.DBF");
    std::string seedIndex = seedDir.file("MASTER.MDX");
    Model seedModel;
    std::vector<Operation> ops = workload();

    static void SetUpTestSuite() { io::setSyncsPerformed(false); }
    static void TearDownTestSuite() { io::setSyncsPerformed(true); }

    void SetUp() override
    {
        Table t;
        t.setPath(seedTable);
        t.create(videoColumns());
        replaceSortIndex(t, Expression);
        t.open(OpenMode::Exclusive);
        t.setSyncOnPost(false);
        for (int i = 0; i < 200; ++i) {
            t.append();
            const std::string id = "S" + std::to_string(i + 1);
            t.setText("MediaNum", id);
            t.setText("Title", seedTitle(i));
            t.setText("Director", "Director " + std::to_string(i % 17));
            t.setText("Year", std::to_string(1950 + i % 50));
            t.post();
            seedModel.push_back({id, seedTitle(i), false});
        }
        // Some deleted records, for pack to remove.
        for (uint32_t r = 101; r <= 200; r += 9) {
            t.goToRecord(r);
            t.deleteRecord();
            seedModel[r - 1].deleted = true;
        }
    }

    // A fresh copy of the seed database.
    std::string copySeed(const TempDir &dir) const
    {
        fs::copy_file(seedTable, dir.file("MASTER.DBF"));
        fs::copy_file(seedIndex, dir.file("MASTER.MDX"));
        return dir.file("MASTER.DBF");
    }

    Model modelAfter(const Model &start, size_t count) const
    {
        Model m = start;
        for (size_t i = 0; i < count && i < ops.size(); ++i)
            applyOp(m, ops[i]);
        return m;
    }

    // The workload in one session on the table at path.
    void session(const std::string &path, int out, bool retryFailures)
    {
        Table t;
        t.setPath(path);
        t.selectIndex(SortIndexTag);
        t.open(OpenMode::Shared);
        for (size_t i = 0; i < ops.size(); ++i) {
            try {
                run(t, ops[i]);
            } catch (const DatabaseError &) {
                if (!retryFailures)
                    throw;
                tell(out, 'F');
                // Nothing of the failed operation may be left in the table.
                t.cancel();
                Table look;
                look.setPath(path);
                look.open(OpenMode::ReadOnly);
                if (rowsOf(look) != modelAfter(seedModel, i))
                    throw DatabaseError("the failed operation left a change behind");
                run(t, ops[i]);
            }
            tell(out, 'A');
        }
    }

    // Opens the database as the program next would and checks it against the allowed states:
    // every record once, as one of the models says, and the sort index over one of the
    // expressions, listing the records as a fresh build from the table would. Answers
    // whether the index had to be rebuilt.
    bool checkReopened(const std::string &path, const std::vector<Model> &states,
                       const std::vector<std::string> &expressions)
    {
        Table t;
        t.setPath(path);
        t.selectIndex(SortIndexTag);
        t.open(OpenMode::Shared);
        const Model rows = rowsOf(t);
        EXPECT_TRUE(std::find(states.begin(), states.end(), rows) != states.end())
            << "the table holds " << rows.size() << " records, in none of the states allowed";
        const auto tags = t.indexTags();
        EXPECT_EQ(tags.size(), 1u);
        const std::string expression = tags.empty() ? "" : tags[0].expression;
        EXPECT_TRUE(std::find(expressions.begin(), expressions.end(), expression) != expressions.end())
            << expression;
        EXPECT_EQ(t.orderedRecords(), freshOrder(t, expression));
        EXPECT_EQ(filesIn(fs::path(path).parent_path()), (std::vector<std::string>{"MASTER.DBF", "MASTER.MDX"}))
            << "files left behind";
        return !t.indexNotice().empty();
    }

    // Runs the workload in a child stopped at its n-th write, for every write it makes, and
    // checks what the parent opens next. With a witness, another user of this process has
    // the table open with a change of its own, as when two copies of the program share a
    // catalogue: then the index is not rebuilt merely because a program ended unclosed.
    void stopAtEveryWrite(bool witness)
    {
        // The witness's own change, made before the session starts.
        auto prepare = [&](const TempDir &dir, Table &other) {
            const std::string path = copySeed(dir);
            if (witness) {
                other.setPath(path);
                other.open(OpenMode::Shared);
                run(other, Operation{Operation::Edit, 2, "", "Witnessed"});
            }
            return path;
        };
        Model start = seedModel;
        if (witness)
            applyOp(start, Operation{Operation::Edit, 2, "", "Witnessed"});
        long writes = 0;
        {
            TempDir dir;
            Table other;
            const std::string path = prepare(dir, other);
            writes = writesOf([&] { session(path, -1, false); });
        }
        int rebuilds = 0;
        for (long n = 1; n <= writes; ++n) {
            SCOPED_TRACE("stopped at write " + std::to_string(n));
            TempDir dir;
            Table other;
            const std::string path = prepare(dir, other);
            const ChildReport report = inChild([&](int out) {
                io::setFaultPlan(n, io::Fault::Kill);
                session(path, out, false);
            });
            ASSERT_TRUE(killedAtThePlannedWrite(report)) << report.log;
            const size_t done = report.log.size();
            rebuilds += checkReopened(path, {modelAfter(start, done), modelAfter(start, done + 1)}, {Expression});
            if (HasFailure())
                return;
        }
        EXPECT_GT(writes, 100);
        std::printf("[ stopped at each of %ld writes; %d next opens rebuilt the index ]\n", writes, rebuilds);
    }
};

TEST_F(CrashSafetyTest, PostsAreWholeOrAbsentWhereverTheProgramStops)
{
    stopAtEveryWrite(false);
}

TEST_F(CrashSafetyTest, AnotherUserStillOpenDoesNotHideAHalfDoneChange)
{
    stopAtEveryWrite(true);
}

TEST_F(CrashSafetyTest, AFailedWriteLeavesTheTableAsItWasAndThePostCanBeRepeated)
{
    long writes = 0;
    {
        TempDir dir;
        const std::string path = copySeed(dir);
        writes = writesOf([&] { session(path, -1, false); });
    }
    int failures = 0;
    for (long n = 1; n <= writes; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " failed");
        TempDir dir;
        const std::string path = copySeed(dir);
        const ChildReport report = inChild([&](int out) {
            io::setFaultPlan(n, io::Fault::NoSpace);
            session(path, out, true);
        });
        ASSERT_TRUE(finished(report)) << report.log;
        ASSERT_EQ(std::count(report.log.begin(), report.log.end(), 'A'), long(ops.size())) << report.log;
        failures += int(std::count(report.log.begin(), report.log.end(), 'F'));
        checkReopened(path, {modelAfter(seedModel, ops.size())}, {Expression});
        if (HasFailure())
            return;
    }
    EXPECT_GT(failures, 100);
    std::printf("[ %ld writes failed in turn; %d operations failed, were taken back and repeated ]\n", writes,
                failures);
}

TEST_F(CrashSafetyTest, PackStoppedOrFailingAtAnyStepLeavesTheOldTableOrTheNewOne)
{
    Model packed;
    for (const Row &r : seedModel)
        if (!r.deleted)
            packed.push_back(r);
    auto pack = [](const std::string &path) {
        Table t;
        t.setPath(path);
        t.selectIndex(SortIndexTag);
        t.open(OpenMode::Exclusive);
        t.pack();
    };
    long writes = 0;
    {
        TempDir dir;
        const std::string path = copySeed(dir);
        writes = writesOf([&] { pack(path); });
    }
    for (io::Fault fault : {io::Fault::Kill, io::Fault::NoSpace}) {
        for (long n = 1; n <= writes; ++n) {
            SCOPED_TRACE((fault == io::Fault::Kill ? "stopped at write " : "failed write ") + std::to_string(n));
            TempDir dir;
            const std::string path = copySeed(dir);
            const std::string tableBefore = readFile(path), indexBefore = readFile(dir.file("MASTER.MDX"));
            const ChildReport report = inChild([&](int out) {
                io::setFaultPlan(n, fault);
                try {
                    pack(path);
                } catch (const DatabaseError &) {
                    tell(out, 'F');
                    // A failed pack leaves both files exactly as they were.
                    if (readFile(path) != tableBefore || readFile(dir.file("MASTER.MDX")) != indexBefore)
                        throw DatabaseError("the failed pack changed the files");
                    pack(path);
                }
                tell(out, 'A');
            });
            if (fault == io::Fault::Kill)
                ASSERT_TRUE(killedAtThePlannedWrite(report)) << report.log;
            else
                ASSERT_TRUE(finished(report) && report.log.back() == 'A') << report.log;
            checkReopened(path, fault == io::Fault::Kill ? std::vector<Model>{seedModel, packed} : std::vector<Model>{packed},
                          {Expression});
            if (HasFailure())
                return;
        }
    }
    EXPECT_GT(writes, 5);
    std::printf("[ pack stopped at, and failed at, each of its %ld writes ]\n", writes);
}

TEST_F(CrashSafetyTest, ChangingTheSortIndexKeepsTheOldOneUntilTheNewOneIsComplete)
{
    auto change = [](const std::string &path) {
        Table t;
        t.setPath(path);
        replaceSortIndex(t, OtherExpression);
    };
    long writes = 0;
    {
        TempDir dir;
        const std::string path = copySeed(dir);
        writes = writesOf([&] { change(path); });
    }
    for (io::Fault fault : {io::Fault::Kill, io::Fault::NoSpace}) {
        for (long n = 1; n <= writes; ++n) {
            SCOPED_TRACE((fault == io::Fault::Kill ? "stopped at write " : "failed write ") + std::to_string(n));
            TempDir dir;
            const std::string path = copySeed(dir);
            const std::string indexBefore = readFile(dir.file("MASTER.MDX"));
            const ChildReport report = inChild([&](int out) {
                io::setFaultPlan(n, fault);
                try {
                    change(path);
                } catch (const DatabaseError &) {
                    tell(out, 'F');
                    if (readFile(dir.file("MASTER.MDX")) != indexBefore)
                        throw DatabaseError("the failed change altered the index");
                    change(path);
                }
                tell(out, 'A');
            });
            if (fault == io::Fault::Kill) {
                ASSERT_TRUE(killedAtThePlannedWrite(report)) << report.log;
                checkReopened(path, {seedModel}, {Expression, OtherExpression});
            } else {
                ASSERT_TRUE(finished(report) && report.log.back() == 'A') << report.log;
                checkReopened(path, {seedModel}, {OtherExpression});
            }
            if (HasFailure())
                return;
        }
    }
    EXPECT_GT(writes, 2);
}

// Index builds split the keys between two threads above 20,000 records; records appended in
// the same open lay past the table's mapping, which neither thread may remap under the other.
TEST_F(CrashSafetyTest, TagsBuildAfterLargeAppendsInOneOpen)
{
    for (int round = 0; round < 3; ++round) {
        TempDir dir;
        Table t;
        t.setPath(dir.file("LARGE.DBF"));
        t.create(videoColumns());
        replaceSortIndex(t, Expression);
        t.selectIndex(SortIndexTag);
        t.open(OpenMode::Exclusive);
        t.setSyncOnPost(false);
        for (int i = 0; i < 20500; ++i) {
            t.append();
            t.setText("Title", seedTitle(i) + " " + std::to_string(i % 97));
            t.setText("Director", "Director " + std::to_string(i % 31));
            t.post();
        }
        t.regenerateIndexes();
        EXPECT_EQ(t.orderedRecords(), freshOrder(t, Expression));
        t.addIndexTag("BYDIRECTOR", OtherExpression);
        t.selectIndex("BYDIRECTOR");
        EXPECT_EQ(t.orderedRecords(), freshOrder(t, OtherExpression));
    }
}

// Another program appended to the table without touching the index: the next open sees the
// index does not cover the table, and rebuilds it (or, reading only, keeps physical order).
TEST_F(CrashSafetyTest, AppendsByAnotherProgramAreNoticed)
{
    TempDir dir;
    const std::string path = copySeed(dir);
    {
        std::string bytes = readFile(path);
        const uint32_t count = uint8_t(bytes[4]) | uint8_t(bytes[5]) << 8;
        const size_t headerLength = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
        const size_t recordLength = uint8_t(bytes[10]) | uint8_t(bytes[11]) << 8;
        std::string record = bytes.substr(headerLength, recordLength);
        record.replace(1, 7, "Aaaaaaa"); // sorts first
        bytes.insert(headerLength + count * recordLength, record);
        bytes[4] = char(count + 1);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    const std::string indexBefore = readFile(dir.file("MASTER.MDX"));
    {
        Table reader;
        reader.setPath(path);
        reader.selectIndex(SortIndexTag);
        reader.open(OpenMode::ReadOnly);
        EXPECT_EQ(reader.orderedRecords().size(), 201u);
        EXPECT_TRUE(std::is_sorted(reader.orderedRecords().begin(), reader.orderedRecords().end()))
            << "not physical order";
        EXPECT_NE(reader.indexNotice().find("MASTER.MDX"), std::string::npos) << reader.indexNotice();
    }
    EXPECT_EQ(readFile(dir.file("MASTER.MDX")), indexBefore);
    Table t;
    t.setPath(path);
    t.selectIndex(SortIndexTag);
    t.open(OpenMode::Shared);
    EXPECT_NE(t.indexNotice().find("rebuilt"), std::string::npos) << t.indexNotice();
    EXPECT_EQ(t.orderedRecords().front(), 201u);
    EXPECT_EQ(t.orderedRecords(), freshOrder(t, Expression));
}

} // namespace
