/*
 * Tests the backup copy routines. copyFile is checked to make an exact copy over an older file and
 * report progress. It must refuse a copy damaged before its check, and it must keep the old file
 * and leave no extra file when a write fails or the destination cannot take the copy. The smaller
 * helpers are checked too: crc32 chaining, the hasRoom free-space rule, path joining, and the
 * folder tree from directoryEntries. Each copy test works in fresh TempDir folders and compares
 * the folder's sorted listing, so a temporary file left behind fails the test.
 */
#include "backup/FileCopy.h"
#include "backup/DirectoryList.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace backup;

namespace {

// Content is deterministic: the same size and seed always give the same bytes, so a failure
// repeats from run to run. Each byte takes any value from 0 to 255, so a copy that treats the data
// as text would show up.
std::string bytes(size_t size, unsigned seed = 7)
{
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (char &c : out)
        c = char(random() & 0xFF);
    return out;
}

void write(const std::string &path, const std::string &content)
{
    // The unnamed stream is flushed and closed at the end of this statement, so the file is
    // complete before the caller copies or reads it.
    std::ofstream(path, std::ios::binary) << content;
}

std::string read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    // Streaming the whole buffer copies every byte, embedded nulls included, which a line-by-line
    // read would not.
    s << in.rdbuf();
    return s.str();
}

// Names in a folder, so that a test sees a temporary file left behind.
std::vector<std::string> names(const fs::path &folder)
{
    std::vector<std::string> out;
    for (const auto &entry : fs::directory_iterator(folder))
        out.push_back(entry.path().filename().string());
    // Sorting makes the comparison with an expected vector independent of the order in which the
    // directory is iterated.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(FileCopy, Crc32OfTheCheckString)
{
    // The first argument is the running checksum: 0 starts afresh, and the result of one call can
    // be passed to the next to continue over more data.
    EXPECT_EQ(crc32(0, "123456789", 9), 0xCBF43926u);
    // Continued over two pieces, the same as over the whole.
    EXPECT_EQ(crc32(crc32(0, "1234", 4), "56789", 5), 0xCBF43926u);
}

class CopySizes : public ::testing::TestWithParam<size_t> {};

TEST_P(CopySizes, CopiesByteForByteWithProgressToTheEnd)
{
    TempDir from, to;
    const std::string content = bytes(GetParam());
    write(from.file("A.DBF"), content);
    write(to.file("A.DBF"), "older copy");
    // last starts at 1 rather than 0, so the zero-byte case passes only if a report with done == 0
    // actually arrives.
    std::uint64_t last = 1, total = 0;
    int reports = 0;
    CopyOptions options;
    options.progress = [&](std::uint64_t done, std::uint64_t all) {
        EXPECT_LE(done, all);
        last = done;
        total = all;
        ++reports;
    };
    const CopyResult result = copyFile(from.file("A.DBF"), to.file("A.DBF"), options);
    ASSERT_TRUE(result.ok) << result.problem;
    EXPECT_EQ(read(to.file("A.DBF")), content);
    EXPECT_EQ(last, content.size());
    EXPECT_EQ(total, content.size());
    // This expects at least one report per 64 KiB plus one. For 1000003 bytes, 1000003 / 65536 =
    // 15, so at least 16 reports; for an empty file, at least 1.
    EXPECT_GE(reports, 1 + int(content.size() / (64 * 1024)));
    // Only the destination's own name may remain, so any intermediate file used during the copy
    // must be gone.
    EXPECT_EQ(names(to.path()), std::vector<std::string>{"A.DBF"});
    EXPECT_EQ(digestOf(to.file("A.DBF")), digestOf(from.file("A.DBF")));
}

// The sizes cover an empty file, a single byte, less than 64 KiB, exactly 65536, one byte over at
// 65537, and a large size that is not a multiple of 65536.
INSTANTIATE_TEST_SUITE_P(Sizes, CopySizes, ::testing::Values(0, 1, 2048, 65536, 65537, 1000003));

TEST(FileCopy, ACopyThatDoesNotMatchIsRefusedAndTheOldFileStays)
{
    // Each damage is handed to copyFile as beforeCheck; the test then expects the copy to be
    // reported as not matching.
    struct Damage {
        const char *name;
        void (*apply)(const std::string &path);
    };
    const Damage damages[] = {
        {"a byte changed",
         [](const std::string &p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(100);
             // XOR with 0x55 always changes a byte, so the byte at offset 100 is sure to differ.
             // The file keeps one position for both reading and writing, so peek reads the byte
             // that put then overwrites.
             f.put('\x55' ^ char(f.peek()));
         }},
        {"cut short", [](const std::string &p) { fs::resize_file(p, 1000); }},
        {"grown", [](const std::string &p) { std::ofstream(p, std::ios::binary | std::ios::app) << "x"; }},
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.name);
        TempDir from, to;
        const std::string content = bytes(5000);
        write(from.file("LIST.LST"), content);
        write(to.file("LIST.LST"), "older copy");
        CopyOptions options;
        options.beforeCheck = damage.apply;
        const CopyResult result = copyFile(from.file("LIST.LST"), to.file("LIST.LST"), options);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.problem.find("does not match"), std::string::npos) << result.problem;
        // A refused copy must leave the older destination exactly as it was, leave no second file
        // beside it, and leave the source untouched.
        EXPECT_EQ(read(to.file("LIST.LST")), "older copy");
        EXPECT_EQ(names(to.path()), std::vector<std::string>{"LIST.LST"});
        EXPECT_EQ(read(from.file("LIST.LST")), content);
    }
}

// A file-size limit makes the writes fail partway, as a full disk would.
TEST(FileCopy, AWriteThatFailsMidwayLeavesNoHalfFile)
{
    TempDir from, to;
    const std::string content = bytes(300000);
    write(from.file("BIG.DBF"), content);
    write(to.file("BIG.DBF"), "older copy");

    // The current limits are saved so they can be put back right after the one call under test.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process when a write goes past the file-size limit. Ignoring it
    // makes the write fail with an error instead, which copyFile must report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    // 100000 bytes is about a third of the 300000-byte source, so the copy fails partway. The
    // limit applies to every file the process writes.
    limit.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const CopyResult result = copyFile(from.file("BIG.DBF"), to.file("BIG.DBF"));
    // The limit and handler are restored before any checks run, because the reads below and later
    // tests write and read files.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.problem.find("Cannot write"), std::string::npos) << result.problem;
    EXPECT_EQ(read(to.file("BIG.DBF")), "older copy");
    EXPECT_EQ(names(to.path()), std::vector<std::string>{"BIG.DBF"});
    EXPECT_EQ(read(from.file("BIG.DBF")), content);
}

TEST(FileCopy, FoldersThatCannotTakeTheCopy)
{
    TempDir from, to;
    write(from.file("A.URP"), "definitions");
    write(to.file("plain"), "a file, not a folder");
    fs::create_directory(to.path() / "locked");
    // Read and execute without write: for an ordinary user the folder can be listed but no file
    // can be created in it.
    fs::permissions(to.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const struct {
        const char *name;
        std::string destination;
    } cases[] = {
        {"missing folder", to.file("gone/A.URP")},
        // root may write anywhere: for root a file stands where the folder should be
        {"read-only folder", geteuid() == 0 ? to.file("plain/A.URP") : to.file("locked/A.URP")},
        {"missing source", to.file("B.URP")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the missing-source case points at a source that was never written.
        const std::string source =
            std::string(c.name) == "missing source" ? from.file("NONE.URP") : from.file("A.URP");
        const CopyResult result = copyFile(source, c.destination);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.problem.empty());
        EXPECT_FALSE(fs::exists(c.destination));
    }
    fs::permissions(to.path() / "locked", fs::perms::owner_all);
    // The locked folder must still be empty, proving no partial copy was created there.
    EXPECT_TRUE(fs::is_empty(to.path() / "locked"));
}

TEST(FileCopy, RoomTest)
{
    // Each case gives free space (nullopt meaning unknown), the new size, and the size of the file
    // being replaced. The cases agree with fitting when free plus replaced is at least the size: 0
    // + 1000 >= 1000 fits, but 10 + 989 = 999 does not. Unknown free space is treated as room.
    const struct {
        std::optional<std::uint64_t> free;
        std::uint64_t size;
        std::optional<std::uint64_t> replaced;
        bool fits;
    } cases[] = {
        {1000, 1000, std::nullopt, true},
        {999, 1000, std::nullopt, false},
        {0, 1000, 1000, true}, // over an old copy of the same size on a full drive
        {10, 1000, 989, false},
        {std::nullopt, 1000, std::nullopt, true},
        {0, 0, std::nullopt, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hasRoom(c.free, c.size, c.replaced), c.fits)
            << c.free.value_or(-1) << " " << c.size << " " << c.replaced.value_or(-1);
}

TEST(FileCopy, PathsInARootHaveOneSeparator)
{
    // A separator is added only when the folder does not already end in one, so "/" and
    // "/media/usb/" both give a single slash.
    EXPECT_EQ(pathIn("/", "MASTER.DBF"), "/MASTER.DBF");
    EXPECT_EQ(pathIn("/media/usb", "MASTER.DBF"), "/media/usb/MASTER.DBF");
    EXPECT_EQ(pathIn("/media/usb/", "MASTER.DBF"), "/media/usb/MASTER.DBF");
    // directoryOf keeps "/" for a file at the root instead of returning an empty string.
    EXPECT_EQ(directoryOf("/MASTER.DBF"), "/");
    EXPECT_EQ(directoryOf("/a/b/C.LST"), "/a/b");
    EXPECT_EQ(fileNameOf("/a/b/C.LST"), "C.LST");
}

TEST(DirectoryList, OpenFoldersDownToTheCurrentThenItsSubfolders)
{
    // Expected listing: the root and each folder down to the current one are open; the current
    // folder's subfolders follow closed, Alpha before zeta regardless of case. The hidden folder,
    // the file and the sibling "other" do not appear.
    TempDir root;
    for (const char *d : {"a/b/zeta", "a/b/Alpha", "a/b/.hidden", "a/other"})
        fs::create_directories(root.path() / d);
    write(root.file("a/b/file.txt"), "x");
    const std::string r = root.path().string();
    const auto entries = directoryEntries(r, r + "/a/b");
    std::vector<std::string> lines;
    for (const auto &e : entries)
        lines.push_back(std::string(size_t(e.depth), ' ') + (e.open ? "+" : "-") + e.name);
    EXPECT_EQ(lines, (std::vector<std::string>{"+" + root.path().filename().string(), " +a", "  +b",
                                               "   -Alpha", "   -zeta"}));
    // Entries carry full paths: entries[3] is Alpha, under the current folder.
    EXPECT_EQ(entries[3].path, r + "/a/b/Alpha");

    // Outside the drive: its root.
    const auto outside = directoryEntries(r + "/a", "/usr");
    ASSERT_FALSE(outside.empty());
    EXPECT_EQ(outside.front().path, r + "/a");
    EXPECT_TRUE(outside.front().open);
    // The file system's root is "/", its children one level down.
    const auto top = directoryEntries("/", "/");
    // This relies on the real file system root having at least one subfolder.
    ASSERT_GT(top.size(), 1u);
    EXPECT_EQ(top.front().name, "/");
    // A last slash at index 0 means the second entry's path sits directly under "/".
    EXPECT_EQ(top[1].path.rfind('/'), 0u);
}

} // namespace
