// The table's production index: changing its tags, checking that it matches the table and
// rebuilding it when it does not, pack and regenerate. The index is derived data: whatever
// happens to it, the table is the truth, and every new index is written complete beside the
// old one before it takes its place.

#include "db/DatabaseError.h"
#include "db/Table.h"
#include "db/TableTags.h"
#include "db/io/FileIo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <strings.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace db {

namespace {

std::string inQuotes(const std::string &text) { return "\"" + text + "\""; }

bool exists(const std::string &path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string tableStem(const std::string &path) { return fs::path(path).stem().string(); }

// An index error's text without the file name it starts with, for notices that name the file.
std::string withoutPath(const std::string &problem, const std::string &path)
{
    const std::string prefix = path + ": ";
    return problem.compare(0, prefix.size(), prefix) == 0 ? problem.substr(prefix.size()) : problem;
}

// Keys of the given records (record numbers as listed, or 1..count when none are given),
// numbered 1.. in that order. Large tables are split between two threads: evaluating is
// most of an index build, and each half only reads the mapping and writes its own entries.
std::vector<IndexEntry> keysOf(const DbfFile &file, const IndexExpression &expression, uint32_t count,
                               const std::vector<uint32_t> *records = nullptr)
{
    std::vector<IndexEntry> entries(count);
    auto fill = [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) {
            const uint32_t r = records ? (*records)[i] : i + 1;
            IndexEntry &e = entries[i];
            e.key.reserve(static_cast<size_t>(expression.width()));
            expression.evaluate(file.record(r) + 1, e.key);
            e.record = i + 1;
        }
    };
    constexpr uint32_t SplitAbove = 20000;
    if (count > SplitAbove && std::thread::hardware_concurrency() > 1) {
        // Records appended since the table was mapped would make either thread remap it
        // under the other's feet.
        file.mapRecords();
        const uint32_t half = count / 2;
        std::thread other(fill, half, count);
        fill(0, half);
        other.join();
    } else {
        fill(0, count);
    }
    return entries;
}

IndexExpression compileTagExpression(const std::string &expression, const ColumnList &columns)
{
    IndexExpression e = IndexExpression::compile(expression, columns);
    if (e.resultType() != 'C')
        throw DatabaseError("Index expression " + inQuotes(expression) + " must give a character key.");
    if (e.width() < 1 || e.width() > 100)
        throw DatabaseError("Index expression " + inQuotes(expression) + " gives keys of " +
                            std::to_string(e.width()) + " characters; at most 100 are allowed.");
    return e;
}

// Writes a new file through a buffer; finish() syncs it to disk. Dropped unfinished, the
// file is removed.
class FileWriter {
public:
    explicit FileWriter(std::string path) : m_path(std::move(path))
    {
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (m_fd < 0)
            throw DatabaseError("Cannot write " + inQuotes(m_path) + ": " + std::strerror(errno));
        m_buffer.reserve(Capacity);
    }
    ~FileWriter()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlink(m_path.c_str());
        }
    }
    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

    void write(const char *data, size_t size)
    {
        if (m_buffer.size() + size > Capacity)
            flush();
        m_buffer.append(data, size);
    }
    void finish()
    {
        flush();
        const bool synced = io::fsync(m_fd) == 0;
        const int error = errno;
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        if (!synced || !closed) {
            ::unlink(m_path.c_str());
            throw DatabaseError("Cannot write " + inQuotes(m_path) + ": " + std::strerror(synced ? errno : error));
        }
    }

private:
    static constexpr size_t Capacity = 1u << 20;
    void flush()
    {
        if (const int error = io::writeAll(m_fd, m_buffer.data(), m_buffer.size()))
            throw DatabaseError("Cannot write " + inQuotes(m_path) + ": " + std::strerror(error));
        m_buffer.clear();
    }
    std::string m_path;
    int m_fd = -1;
    std::string m_buffer;
};

} // namespace

// ---- tags -----------------------------------------------------------------------------

void Table::withTemporaryExclusive(const std::function<void(DbfFile &)> &change)
{
    if (m_file) {
        if (m_file->mode() != OpenMode::Exclusive)
            throw DatabaseError("Table " + inQuotes(path()) + " must be opened exclusively to change its indexes.");
        requireBrowse("index change");
        m_file->refuseIfDamaged("change the indexes of");
        change(*m_file);
        return;
    }
    auto file = DbfFile::open(path(), OpenMode::Exclusive);
    file->refuseIfDamaged("change the indexes of");
    change(*file);
}

std::vector<Table::TagPlan> Table::planTags(const DbfFile &file, const MdxFile &index, bool mustCompile) const
{
    std::vector<TagPlan> plans;
    for (const auto &tag : compileTags(file, index)) {
        TagPlan plan;
        plan.info = tag->info;
        if (tag->expression) {
            plan.expression = std::move(tag->expression);
        } else if (mustCompile) {
            throw DatabaseError("Cannot rebuild index tag " + inQuotes(tag->info.name) + ": " + tag->problem);
        } else {
            // Not ours to rebuild: carry it over as it is, or lose it when it cannot be read.
            try {
                plan.entries = index.entries(tag->info.name);
            } catch (const DatabaseError &) {
                continue;
            }
        }
        plans.push_back(std::move(plan));
    }
    return plans;
}

std::unique_ptr<MdxFile> Table::writeIndex(const DbfFile &file, const std::vector<TagPlan> &plans,
                                           const std::string &target, const std::vector<uint32_t> *records) const
{
    const uint32_t count = records ? static_cast<uint32_t>(records->size()) : file.recordCount();
    std::vector<std::pair<TagInfo, std::vector<IndexEntry>>> tags;
    for (const TagPlan &plan : plans) {
        if (plan.expression)
            tags.emplace_back(plan.info, keysOf(file, *plan.expression, count, records));
        else
            tags.emplace_back(plan.info, plan.entries);
    }
    MdxFile::writeFresh(target, tableStem(file.path()), file.header().languageDriver, tags, count);
    return MdxFile::open(target, true);
}

void Table::changeTags(bool needReadable, const std::function<void(const DbfFile &, std::vector<TagPlan> &)> &edit)
{
    withTemporaryExclusive([&](DbfFile &file) {
        removeStaleFiles();
        const std::string existing = indexPath();
        const bool present = file.header().productionIndex && exists(existing);
        std::vector<TagPlan> plans;
        std::string unreadable;
        if (present) {
            try {
                plans = planTags(file, *MdxFile::open(existing, false), false);
            } catch (const DatabaseError &error) {
                if (needReadable)
                    throw;
                unreadable = error.what();
            }
        }
        edit(file, plans);
        const std::string target = exists(existing) ? existing : indexPathForWriting();
        auto index = writeIndex(file, plans, target);
        // Only now that the index is complete may the table announce it.
        if (!file.header().productionIndex)
            file.setProductionIndexFlag(true);
        if (!unreadable.empty())
            m_indexNotice = "The index file " + inQuotes(target) + " could not be read (" +
                            withoutPath(unreadable, existing) + ") and has been rebuilt from the table.";
        if (&file == m_file.get()) {
            m_index = std::move(index);
            m_tags = compileTags(file, *m_index);
            invalidate();
        }
    });
}

void Table::addIndexTag(const std::string &name, const std::string &expression)
{
    if (name.empty() || name.size() > 10)
        throw DatabaseError("Invalid index tag name " + inQuotes(name) + ".");
    changeTags(false, [&](const DbfFile &file, std::vector<TagPlan> &plans) {
        for (const TagPlan &p : plans)
            if (strcasecmp(p.info.name.c_str(), name.c_str()) == 0)
                throw DatabaseError("Index tag " + inQuotes(name) + " already exists in " + inQuotes(indexPath()) +
                                    ".");
        TagPlan plan;
        plan.expression = compileTagExpression(expression, file.columns());
        plan.info = TagInfo{name, expression, 'C', plan.expression->width()};
        plans.push_back(std::move(plan));
    });
}

void Table::replaceIndexTag(const std::string &name, const std::string &expression)
{
    if (name.empty() || name.size() > 10)
        throw DatabaseError("Invalid index tag name " + inQuotes(name) + ".");
    if (m_file && strcasecmp(m_indexName.c_str(), name.c_str()) == 0)
        throw DatabaseError("Cannot replace index tag " + inQuotes(name) + " while it is the table's order.");
    changeTags(false, [&](const DbfFile &file, std::vector<TagPlan> &plans) {
        TagPlan plan;
        plan.expression = compileTagExpression(expression, file.columns());
        plan.info = TagInfo{name, expression, 'C', plan.expression->width()};
        std::erase_if(plans, [&](const TagPlan &p) { return strcasecmp(p.info.name.c_str(), name.c_str()) == 0; });
        plans.push_back(std::move(plan));
    });
}

void Table::deleteIndexTag(const std::string &name)
{
    if (m_file && strcasecmp(m_indexName.c_str(), name.c_str()) == 0)
        throw DatabaseError("Cannot delete index tag " + inQuotes(name) + " while it is the table's order.");
    changeTags(true, [&](const DbfFile &file, std::vector<TagPlan> &plans) {
        const std::string ip = indexPath();
        if (!file.header().productionIndex || !exists(ip))
            throw DatabaseError("Table " + inQuotes(path()) + " has no index tag " + inQuotes(name) + ".");
        const auto gone =
            std::erase_if(plans, [&](const TagPlan &p) { return strcasecmp(p.info.name.c_str(), name.c_str()) == 0; });
        if (gone == 0)
            throw DatabaseError("Index tag " + inQuotes(name) + " does not exist in " + inQuotes(ip) + ".");
    });
}

std::vector<TagInfo> Table::indexTags() const
{
    if (m_index)
        return m_index->tags();
    if (m_file && !m_file->header().productionIndex)
        return {};
    if (!m_file) {
        // Closed: only an index the table's header announces counts.
        unsigned char header[32];
        const int fd = ::open(path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return {};
        const bool read = pread(fd, header, sizeof header, 0) == 32;
        ::close(fd);
        if (!read || header[28] == 0)
            return {};
    }
    const std::string ip = indexPath();
    if (!exists(ip))
        return {};
    try {
        return MdxFile::open(ip, false)->tags();
    } catch (const DatabaseError &) {
        return {}; // an index that cannot be read has no tags we could use
    }
}

bool Table::hasIndexTag(const std::string &name) const
{
    for (const TagInfo &t : indexTags())
        if (strcasecmp(t.name.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

// ---- checking and repair --------------------------------------------------------------

void Table::removeStaleFiles() const
{
    // Left behind by a pack, an index build or a table creation that was cut short. Callers
    // have the table to themselves or hold its write lock, under which these are written.
    const std::string table = path();
    const std::string stem = (fs::path(table).parent_path() / fs::path(table).stem()).string();
    std::vector<std::string> stale = {table + ".pack~", table + ".tmp~"};
    for (const char *ext : {".MDX", ".mdx"})
        for (const char *suffix : {".pack~", ".tmp", ".pack~.tmp"})
            stale.push_back(stem + ext + suffix);
    for (const std::string &p : stale)
        ::unlink(p.c_str());
}

// Empty when the index can be trusted for this table; else what is wrong. Checks the marks,
// then every tag's structure against the table's record count, and hands back the selected
// tag's order. Strict when no one can have appended since the table's header was read (a
// writer holding the write lock). Against a damaged table, whose record count is in doubt,
// only the index's own shape can be checked.
std::string Table::indexProblem(DbfFile &file, const MdxFile &index, bool strict,
                                std::vector<uint32_t> *order) const
{
    const IndexStamp stamp = index.stamp();
    const uint32_t count = file.recordCount();
    const bool damaged = !file.damage().empty();
    if (stamp.updating)
        return "a change to it was cut short";
    if (!damaged && stamp.present && (strict ? stamp.recordCount != count : stamp.recordCount < count))
        return "it covers " + std::to_string(stamp.recordCount) + " records, the table has " + std::to_string(count);
    if (stamp.session && !file.othersHoldSessionLock())
        return "the program that changed it last did not close it";
    std::string problem = index.structureProblem(damaged ? std::nullopt : std::optional<uint32_t>(count));
    if (!problem.empty())
        return problem;
    if (!damaged && !m_indexName.empty() && index.hasTag(m_indexName)) {
        try {
            std::vector<uint32_t> o = index.checkedRecordOrder(m_indexName, count, strict);
            if (order)
                *order = std::move(o);
        } catch (const DatabaseError &error) {
            return error.what();
        }
    }
    return {};
}

std::unique_ptr<MdxFile> Table::attachIndex(DbfFile &file, std::vector<uint32_t> &order)
{
    // A damaged table takes no write lock and no change: its index is looked at, never mended.
    const bool writable = file.mode() != OpenMode::ReadOnly && file.damage().empty();
    const std::string ip = indexPath();
    std::unique_ptr<MdxFile> index;
    std::string problem;
    {
        // Writers look and mend under the write lock, so two never rebuild at once.
        std::optional<DbfFile::WriteLock> write;
        std::optional<DbfFile::ReadLock> read;
        if (writable) {
            write.emplace(file);
            removeStaleFiles();
        } else {
            read.emplace(file);
            file.refresh(); // the count the index is checked against, with no writer in between
        }
        try {
            index = MdxFile::open(ip, writable);
            problem = indexProblem(file, *index, writable, &order);
        } catch (const DatabaseError &error) {
            problem = error.what();
        }
        if (problem.empty())
            return index;
        order.clear();
        if (writable && index) {
            try {
                auto rebuilt = writeIndex(file, planTags(file, *index, false), ip);
                m_indexNotice = "The index file " + inQuotes(ip) + " did not match the table (" +
                                withoutPath(problem, ip) + ") and has been rebuilt from it.";
                return rebuilt;
            } catch (const DatabaseError &error) {
                problem += "; it could not be rebuilt: " + std::string(error.what());
            }
            // Make sure the next user does not take it for sound either.
            try {
                index->beginUpdate();
            } catch (const DatabaseError &) {
            }
        }
    }
    m_indexNotice = "The index file " + inQuotes(ip) + " cannot be used (" + withoutPath(problem, ip) +
                    "); the records are shown in the order they were entered.";
    return nullptr;
}

void Table::rebuildOpenIndex(const std::string &problem)
{
    DbfFile::WriteLock lock(*m_file);
    const std::string ip = m_index->path();
    std::string still;
    try {
        m_index->reload(); // another user may have mended it already
        still = indexProblem(*m_file, *m_index, true, nullptr);
    } catch (const DatabaseError &error) {
        still = error.what();
    }
    if (!still.empty()) {
        m_index = writeIndex(*m_file, planTags(*m_file, *m_index, false), ip);
        m_indexNotice = "The index file " + inQuotes(ip) + " did not match the table (" +
                        withoutPath(problem, ip) + ") and has been rebuilt from it.";
    }
    m_tags = compileTags(*m_file, *m_index);
    invalidate();
}

// Under the write lock, before a post changes anything: an index a dead writer left half
// changed, or one that misses records another program appended, is rebuilt first.
void Table::prepareIndexForChange()
{
    if (!m_index)
        return;
    std::string problem;
    try {
        m_index->reload();
        const IndexStamp stamp = m_index->stamp();
        if (stamp.updating)
            problem = "a change to it was cut short";
        else if (stamp.present && stamp.recordCount != m_file->recordCount())
            problem = "it covers " + std::to_string(stamp.recordCount) + " records, the table has " +
                      std::to_string(m_file->recordCount());
    } catch (const DatabaseError &error) {
        problem = error.what();
    }
    if (!problem.empty()) {
        m_index = writeIndex(*m_file, planTags(*m_file, *m_index, false), m_index->path());
        m_indexNotice = "The index file " + inQuotes(m_index->path()) + " did not match the table (" +
                        withoutPath(problem, m_index->path()) + ") and has been rebuilt from it.";
        invalidate();
    }
    // Another program may have changed the tags since we looked.
    const auto tags = m_index->tags();
    bool same = tags.size() == m_tags.size();
    for (size_t i = 0; same && i < tags.size(); ++i)
        same = tags[i].name == m_tags[i]->info.name && tags[i].expression == m_tags[i]->info.expression;
    if (!same)
        m_tags = compileTags(*m_file, *m_index);
    // Refuse before writing anything rather than leave a tag behind the records.
    for (const auto &tag : m_tags)
        if (!tag->expression)
            throw DatabaseError("Cannot keep index tag " + inQuotes(tag->info.name) + " of " +
                                inQuotes(m_index->path()) + " current: " + tag->problem);
}

void Table::finishSession() noexcept
{
    if (!m_file || !m_index || !m_sessionHeld)
        return;
    try {
        DbfFile::WriteLock lock(*m_file);
        // The last one out makes sure the index is on disk and says so.
        if (!m_file->othersHoldSessionLock()) {
            m_file->sync();
            m_index->reload();
            m_index->endSession();
        }
    } catch (const DatabaseError &) {
        // The mark stays: the next user rebuilds the index, which costs time, not data.
    }
}

// ---- pack and regenerate --------------------------------------------------------------

void Table::pack()
{
    requireBrowse("pack");
    if (m_file->mode() != OpenMode::Exclusive)
        throw DatabaseError("Table " + inQuotes(path()) + " must be opened exclusively to be packed.");
    m_file->refuseIfDamaged("pack");
    std::vector<TagPlan> plans;
    if (m_index)
        plans = planTags(*m_file, *m_index, true);

    const std::string target = m_file->path();
    const DbfHeader &h = m_file->header();
    const size_t recordLength = h.recordLength;

    std::vector<uint32_t> live;
    live.reserve(h.recordCount);
    for (uint32_t r = 1; r <= h.recordCount; ++r)
        if (m_file->record(r)[0] != '*')
            live.push_back(r);
    const auto kept = static_cast<uint32_t>(live.size());

    // The new table: the old header and descriptors as they were, then the live records,
    // streamed through a small buffer so memory stays near the table's own mapping.
    const std::string tableTemp = target + ".pack~";
    {
        std::string header(h.headerLength, '\0');
        const int in = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
        const bool read = in >= 0 && pread(in, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size());
        if (in >= 0)
            ::close(in);
        if (!read)
            throw DatabaseError("Cannot read the header of " + inQuotes(target) + ".");
        for (int i = 0; i < 4; ++i)
            header[4 + static_cast<size_t>(i)] = static_cast<char>((kept >> (8 * i)) & 0xFF);
        FileWriter out(tableTemp);
        out.write(header.data(), header.size());
        for (uint32_t r : live)
            out.write(m_file->record(r), recordLength);
        out.write("\x1A", 1);
        out.finish();
    }

    std::string indexTemp;
    std::string indexTarget;
    if (m_index) {
        indexTarget = m_index->path();
        indexTemp = indexTarget + ".pack~";
        try {
            writeIndex(*m_file, plans, indexTemp, &live);
            // Marked as changing, the old index cannot pass for the new table's should we be
            // stopped between the two renames: the next open rebuilds it.
            m_index->beginUpdate();
        } catch (...) {
            ::unlink(tableTemp.c_str());
            ::unlink(indexTemp.c_str());
            throw;
        }
    }

    // Both files are complete beside the old ones. The table's rename is the step that
    // counts; the index follows.
    if (io::rename(tableTemp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(tableTemp.c_str());
        if (m_index) {
            ::unlink(indexTemp.c_str());
            // When this fails the mark stays, and the next open rebuilds an index that was sound.
            m_index->rollbackUpdate(true);
        }
        throw DatabaseError("Cannot replace " + inQuotes(target) + ": " + std::strerror(error));
    }
    if (m_index && io::rename(indexTemp.c_str(), indexTarget.c_str()) != 0)
        ::unlink(indexTemp.c_str()); // the old index stays marked and is rebuilt on the open below
    io::syncDirectoryOf(target);

    // Our descriptor still points at the old file: open the new one in its place.
    const std::string keepIndex = m_indexName;
    close();
    m_indexName = keepIndex;
    open(OpenMode::Exclusive);
    notify();
}

void Table::regenerateIndexes()
{
    requireBrowse("regenerate indexes");
    if (m_file->mode() != OpenMode::Exclusive)
        throw DatabaseError("Table " + inQuotes(path()) + " must be opened exclusively to rebuild its indexes.");
    m_file->refuseIfDamaged("rebuild the indexes of");
    if (!m_index)
        return;
    m_index = writeIndex(*m_file, planTags(*m_file, *m_index, true), m_index->path());
    m_tags = compileTags(*m_file, *m_index);
    const uint32_t keep = m_recno;
    invalidate();
    if (!keep || !goToRecord(keep))
        first();
    notify();
}

} // namespace db
