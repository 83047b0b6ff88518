// Feeds arbitrary bytes to the table reader as a .DBF file and reads every field of every
// record. Anything may be refused with DatabaseError; nothing may crash, hang or read out of
// bounds, and a table found damaged must refuse a change without losing a byte.

#include "db/DatabaseError.h"
#include "db/Table.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A real directory, not a memfd: the table finds its file by directory and name.
const std::string &tablePath()
{
    static const std::string path = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "dbf_fuzz-XXXXXX").string();
        if (!mkdtemp(dir.data()))
            abort();
        static const std::string removeAtExit = dir;
        atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removeAtExit, ec);
        });
        return dir + "/FUZZ.DBF";
    }();
    return path;
}

void writeInput(const uint8_t *data, size_t size)
{
    const int fd = ::open(tablePath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || (size > 0 && pwrite(fd, data, size, 0) != ssize_t(size)))
        abort();
    ::close(fd);
}

bool sameAsInput(const uint8_t *data, size_t size)
{
    std::ifstream in(tablePath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.size() == size && (size == 0 || std::memcmp(bytes.data(), data, size) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    writeInput(data, size);
    try {
        db::Table table;
        table.setPath(tablePath());
        table.open(db::OpenMode::ReadOnly);
        const db::ColumnList &columns = table.columns();
        const uint32_t count = table.physicalRecordCount();
        // Whatever the header says, the records must lie inside the file.
        if (count > size)
            abort();
        for (uint32_t r = 1; r <= count; ++r) {
            const db::Record record = table.record(r);
            for (int c = 0; c < int(columns.size()); ++c) {
                if (record.raw(c).size() != size_t(columns[size_t(c)].width))
                    abort();
                record.text(c);
                record.number(c);
                record.date(c);
                record.isEmpty(c);
            }
        }
        // The visible walk must agree with the deletion flags.
        long visible = 0;
        for (table.first(); !table.eof(); table.next()) {
            if (table.current().isDeleted())
                abort();
            ++visible;
        }
        if (visible != table.recordCount())
            abort();
        // A table said to be damaged takes no change: the append is refused and the file
        // keeps every byte.
        table.problems();
        if (!table.damage().empty()) {
            table.close();
            db::Table writer;
            writer.setPath(tablePath());
            writer.open(db::OpenMode::Shared);
            bool refused = false;
            try {
                writer.append();
                writer.post();
            } catch (const db::DatabaseError &) {
                refused = true;
            }
            writer.close();
            if (!refused || !sameAsInput(data, size))
                abort();
        }
    } catch (const db::DatabaseError &) {
    }
    return 0;
}
