#include "db/Table.h"

#include "db/DatabaseError.h"
#include "db/expr/IndexExpression.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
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

bool isNumericType(char type) { return type == 'N' || type == 'F'; }

// A numeric column's value; blanks (or bytes that are no number) read as nothing. Some
// writers put large or small values of F (and N) columns in exponent form: "1.5E+03".
std::optional<double> storedNumber(std::string_view raw)
{
    raw = trimmed(raw);
    if (raw.empty())
        return std::nullopt;
    const size_t e = raw.find_first_of("Ee");
    if (e == std::string_view::npos)
        return parseNumber(raw, '.');
    const auto mantissa = parseNumber(raw.substr(0, e), '.');
    std::string_view exponent = raw.substr(e + 1);
    if (!mantissa || exponent.empty())
        return std::nullopt;
    const bool negative = exponent[0] == '-';
    if (exponent[0] == '-' || exponent[0] == '+')
        exponent.remove_prefix(1);
    if (exponent.empty() || exponent.size() > 4 ||
        !std::all_of(exponent.begin(), exponent.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Read as one decimal text, so "1.5E+03" is exactly 1500.
    const std::string normal = std::string(trimmed(raw.substr(0, e))) + "e" + (negative ? "-" : "") +
                               std::string(exponent);
    const char *begin = normal.data() + (normal[0] == '+' ? 1 : 0);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, normal.data() + normal.size(), value);
    if (ec != std::errc() || ptr != normal.data() + normal.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

// ---- Record ---------------------------------------------------------------------------

int Record::index(std::string_view name) const
{
    const int i = findColumn(*m_columns, name);
    if (i < 0)
        throw DatabaseError("Field " + inQuotes(std::string(name)) + " not found.");
    return i;
}

std::string_view Record::raw(int column) const
{
    const Column &c = (*m_columns)[static_cast<size_t>(column)];
    return {m_bytes + 1 + c.offset, static_cast<size_t>(c.width)};
}

bool Record::isEmpty(int column) const
{
    return trimmed(raw(column)).empty();
}

std::string Record::text(int column) const
{
    const Column &c = (*m_columns)[static_cast<size_t>(column)];
    std::string_view r = raw(column);
    if (isNumericType(c.type)) {
        const auto v = storedNumber(r);
        return v ? formatNumber(*v, m_format->decimalSeparator) : std::string();
    }
    if (c.type == 'D')
        return m_format->date.format(Date::fromStorage(r));
    if (c.type == 'M')
        return m_text ? m_text->memo(r) : std::string();
    while (!r.empty() && (r.back() == ' ' || r.back() == '\0'))
        r.remove_suffix(1);
    return m_text ? m_text->text(r) : std::string(r);
}

double Record::number(int column) const
{
    const Column &c = (*m_columns)[static_cast<size_t>(column)];
    if (c.type == 'D')
        return Date::fromStorage(raw(column)).dayNumber();
    return storedNumber(raw(column)).value_or(0.0);
}

Date Record::date(int column) const
{
    const Column &c = (*m_columns)[static_cast<size_t>(column)];
    if (c.type != 'D')
        return {};
    return Date::fromStorage(raw(column));
}

// ---- Table ----------------------------------------------------------------------------

struct Table::TagState {
    TagInfo info;
    std::optional<IndexExpression> expression;
    std::string problem; // why this tag cannot be kept current, when it cannot
};

Table::Table() = default;
Table::~Table() = default;

void Table::setLocation(const std::string &directory, const std::string &tableName)
{
    if (isOpen())
        throw DatabaseError("Cannot change the location of an open table.");
    m_directory = directory;
    m_tableName = tableName;
}

void Table::setPath(const std::string &path)
{
    const fs::path p = fs::absolute(fs::path(path));
    setLocation(p.parent_path().string(), p.filename().string());
}

std::string Table::path() const
{
    const fs::path base = fs::path(m_directory) / m_tableName;
    if (m_tableName.find('.') != std::string::npos)
        return base.string();
    const std::string upper = base.string() + ".DBF";
    const std::string lower = base.string() + ".dbf";
    if (!exists(upper) && exists(lower))
        return lower;
    return upper;
}

namespace {
std::string stemOf(const std::string &tablePath)
{
    const fs::path p(tablePath);
    return (p.parent_path() / p.stem()).string();
}
} // namespace

std::string Table::indexPath() const
{
    const std::string stem = stemOf(path());
    for (const char *ext : {".MDX", ".mdx"})
        if (exists(stem + ext))
            return stem + ext;
    return indexPathForWriting();
}

std::string Table::indexPathForWriting() const
{
    const std::string ext = fs::path(path()).extension().string();
    const bool lower = !ext.empty() && std::all_of(ext.begin() + 1, ext.end(), [](char c) {
        return !std::isupper(static_cast<unsigned char>(c));
    }) && std::any_of(ext.begin(), ext.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
    return stemOf(path()) + (lower ? ".mdx" : ".MDX");
}

OpenMode Table::mode() const
{
    requireOpen("mode");
    return m_file->mode();
}

void Table::requireOpen(const char *operation) const
{
    if (!m_file)
        throw DatabaseError(std::string("Cannot perform this operation on a closed table (") + operation + ").");
}

void Table::requireBrowse(const char *operation) const
{
    requireOpen(operation);
    if (m_state != State::Browse)
        throw DatabaseError(std::string("Table is in edit or insert mode (") + operation + ").");
}

std::vector<std::unique_ptr<Table::TagState>> Table::compileTags(const DbfFile &file, const MdxFile &index) const
{
    std::vector<std::unique_ptr<TagState>> tags;
    for (const TagInfo &info : index.tags()) {
        auto tag = std::make_unique<TagState>();
        tag->info = info;
        try {
            IndexExpression e = IndexExpression::compile(info.expression, file.columns());
            if (info.keyType != 'C' || e.resultType() != 'C')
                tag->problem = "only character keys are kept current";
            else if (e.width() != info.keyLength)
                tag->problem = "its key length does not match its expression";
            else
                tag->expression.emplace(std::move(e));
        } catch (const DatabaseError &error) {
            tag->problem = error.what();
        }
        tags.push_back(std::move(tag));
    }
    return tags;
}

void Table::open(OpenMode mode)
{
    if (m_file)
        return;
    if (m_tableName.empty())
        throw DatabaseError("No table name is set.");
    auto file = DbfFile::open(path(), mode);
    std::unique_ptr<MdxFile> index;
    std::vector<std::unique_ptr<TagState>> tags;
    std::string indexProblem;
    if (file->header().productionIndex) {
        const std::string ip = indexPath();
        if (!exists(ip))
            throw DatabaseError("Index file " + inQuotes(ip) + " of table " + inQuotes(path()) + " does not exist.");
        DbfFile::ReadLock guard(*file);
        file->refresh(); // the count the index is checked against, with no writer in between
        index = MdxFile::open(ip, mode != OpenMode::ReadOnly);
        tags = compileTags(*file, *index);
        // An index that fails its check does not match the table: no order is read from it
        // and no change is written into it; pack and regeneration build it afresh.
        // Against a damaged table only the index's own shape can be checked.
        const std::string problem = index->structureProblem(
            file->damage().empty() ? std::optional<uint32_t>(file->recordCount()) : std::nullopt);
        if (!problem.empty())
            indexProblem = "Index file " + inQuotes(ip) + " of table " + inQuotes(path()) +
                           " does not match the table: " + problem + ".";
    }
    if (!m_indexName.empty() && (!index || !index->hasTag(m_indexName)))
        throw DatabaseError("Index tag " + inQuotes(m_indexName) + " does not exist in " + inQuotes(path()) + ".");
    if (!m_indexName.empty() && !indexProblem.empty())
        throw DatabaseError(indexProblem);
    m_file = std::move(file);
    m_index = std::move(index);
    m_tags = std::move(tags);
    m_indexProblem = std::move(indexProblem);
    m_text = std::make_unique<StoredText>(m_file->path(), m_file->header(), m_file->columns());
    m_state = State::Browse;
    invalidate();
    first();
}

void Table::close()
{
    m_indexProblem.clear();
    m_text.reset();
    m_index.reset();
    m_file.reset();
    m_tags.clear();
    m_state = State::Inactive;
    m_buffer.clear();
    m_order.clear();
    m_visible.clear();
    m_orderValid = m_visibleValid = false;
    m_recno = 0;
    m_position = 0;
    m_eof = m_bof = true;
}

const ColumnList &Table::columns() const
{
    requireOpen("field definitions");
    return m_file->columns();
}

int Table::columnIndex(std::string_view name) const
{
    const int i = findColumn(columns(), name);
    if (i < 0)
        throw DatabaseError("Field " + inQuotes(std::string(name)) + " not found in " + inQuotes(path()) + ".");
    return i;
}

void Table::create(const ColumnList &columns)
{
    if (isOpen())
        throw DatabaseError("Cannot create table " + inQuotes(path()) + " while it is open.");
    const std::string target = path();
    const std::string stem = stemOf(target);
    DbfFile::create(target, columns);
    // The old table's index belongs to records that are gone.
    for (const char *ext : {".MDX", ".mdx"})
        ::unlink((stem + ext).c_str());
}

// ---- index tags -----------------------------------------------------------------------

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

namespace {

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
        const uint32_t half = count / 2;
        std::thread other(fill, half, count);
        fill(0, half);
        other.join();
    } else {
        fill(0, count);
    }
    return entries;
}

std::vector<IndexEntry> allEntries(const DbfFile &file, const IndexExpression &expression)
{
    return keysOf(file, expression, file.recordCount());
}

std::string tableStem(const std::string &path) { return fs::path(path).stem().string(); }

} // namespace

void Table::addIndexTag(const std::string &name, const std::string &expression)
{
    if (name.empty() || name.size() > 10)
        throw DatabaseError("Invalid index tag name " + inQuotes(name) + ".");
    withTemporaryExclusive([&](DbfFile &file) {
        IndexExpression e = IndexExpression::compile(expression, file.columns());
        if (e.resultType() != 'C')
            throw DatabaseError("Index expression " + inQuotes(expression) + " must give a character key.");
        if (e.width() < 1 || e.width() > 100)
            throw DatabaseError("Index expression " + inQuotes(expression) + " gives keys of " +
                                std::to_string(e.width()) + " characters; at most 100 are allowed.");
        std::unique_ptr<MdxFile> index;
        const std::string existing = indexPath();
        if (file.header().productionIndex && exists(existing)) {
            index = MdxFile::open(existing, true);
            if (index->hasTag(name))
                throw DatabaseError("Index tag " + inQuotes(name) + " already exists in " + inQuotes(existing) + ".");
        } else {
            const std::string fresh = indexPathForWriting();
            MdxFile::createEmpty(fresh, tableStem(path()), file.header().languageDriver);
            index = MdxFile::open(fresh, true);
        }
        TagInfo info;
        info.name = name;
        info.expression = expression;
        info.keyType = 'C';
        info.keyLength = e.width();
        index->addTag(info, allEntries(file, e));
        if (!file.header().productionIndex)
            file.setProductionIndexFlag(true);
        if (&file == m_file.get()) {
            m_index = std::move(index);
            m_tags = compileTags(file, *m_index);
            invalidate();
        }
    });
}

void Table::deleteIndexTag(const std::string &name)
{
    withTemporaryExclusive([&](DbfFile &file) {
        const std::string ip = indexPath();
        if (!file.header().productionIndex || !exists(ip))
            throw DatabaseError("Table " + inQuotes(path()) + " has no index tag " + inQuotes(name) + ".");
        if (&file == m_file.get() && strcasecmp(m_indexName.c_str(), name.c_str()) == 0)
            throw DatabaseError("Cannot delete index tag " + inQuotes(name) + " while it is the table's order.");
        auto index = MdxFile::open(ip, true);
        if (!index->hasTag(name))
            throw DatabaseError("Index tag " + inQuotes(name) + " does not exist in " + inQuotes(ip) + ".");
        index->deleteTag(name);
        if (index->tags().empty()) {
            // Blocks are never reused, so start the file afresh rather than let every
            // change of sort order leave a whole tree behind.
            index.reset();
            MdxFile::createEmpty(ip, tableStem(path()), file.header().languageDriver);
            index = MdxFile::open(ip, true);
        }
        if (&file == m_file.get()) {
            m_index = std::move(index);
            m_tags = compileTags(file, *m_index);
        }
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
    return MdxFile::open(ip, false)->tags();
}

bool Table::hasIndexTag(const std::string &name) const
{
    for (const TagInfo &t : indexTags())
        if (strcasecmp(t.name.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

void Table::selectIndex(const std::string &tagName)
{
    if (m_file) {
        requireBrowse("select index");
        if (!tagName.empty() && (!m_index || !m_index->hasTag(tagName)))
            throw DatabaseError("Index tag " + inQuotes(tagName) + " does not exist in " + inQuotes(path()) + ".");
        if (!tagName.empty() && !m_indexProblem.empty())
            throw DatabaseError(m_indexProblem);
    }
    m_indexName = tagName;
    if (m_file) {
        const uint32_t keep = m_recno;
        invalidate();
        if (!keep || !goToRecord(keep))
            first();
    }
}

void Table::setFilter(Filter filter)
{
    m_filter = std::move(filter);
    m_visibleValid = false;
    notify();
}

// ---- order and navigation -------------------------------------------------------------

void Table::invalidate()
{
    m_orderValid = false;
    m_visibleValid = false;
}

void Table::notify()
{
    if (m_changed)
        m_changed();
}

void Table::loadIndex()
{
    m_order.clear();
    const uint32_t count = m_file->recordCount();
    if (m_indexName.empty()) {
        m_order.resize(count);
        for (uint32_t r = 0; r < count; ++r)
            m_order[r] = r + 1;
    } else {
        DbfFile::ReadLock guard(*m_file);
        m_order = m_index->recordOrder(m_indexName);
        // A damaged or stale index may name records that are not there: leave them out.
        std::erase_if(m_order, [count](uint32_t r) { return r == 0 || r > count; });
    }
    m_orderValid = true;
}

const std::vector<uint32_t> &Table::order()
{
    if (!m_orderValid)
        loadIndex();
    return m_order;
}

const std::vector<uint32_t> &Table::orderedRecords()
{
    requireOpen("ordered records");
    return order();
}

bool Table::isVisible(uint32_t recno) const
{
    const char *bytes = m_file->record(recno);
    if (bytes[0] == '*')
        return false;
    if (!m_filter)
        return true;
    return m_filter(Record(bytes, m_file->columns(), m_format, m_text.get()));
}

bool Table::seekFrom(size_t position, int step)
{
    const auto &o = order();
    for (long p = static_cast<long>(position); p >= 0 && p < static_cast<long>(o.size()); p += step) {
        if (isVisible(o[static_cast<size_t>(p)])) {
            m_position = static_cast<size_t>(p);
            m_recno = o[m_position];
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

size_t Table::positionOf(uint32_t recno)
{
    const auto &o = order();
    if (m_position < o.size() && o[m_position] == recno)
        return m_position;
    const auto it = std::find(o.begin(), o.end(), recno);
    return it == o.end() ? o.size() : static_cast<size_t>(it - o.begin());
}

void Table::first()
{
    requireBrowse("first");
    if (!seekFrom(0, 1)) {
        m_recno = 0;
        m_position = 0;
    }
    m_bof = true;
    m_eof = m_recno == 0;
}

void Table::last()
{
    requireBrowse("last");
    const auto &o = order();
    if (o.empty() || !seekFrom(o.size() - 1, -1)) {
        m_recno = 0;
        m_position = 0;
        m_bof = true;
    }
    m_eof = true;
}

void Table::next()
{
    requireBrowse("next");
    if (m_recno == 0) {
        m_eof = true;
        return;
    }
    const size_t p = positionOf(m_recno);
    const size_t from = p < order().size() ? p + 1 : 0;
    if (!seekFrom(from, 1))
        m_eof = true;
}

void Table::prior()
{
    requireBrowse("prior");
    if (m_recno == 0) {
        m_bof = true;
        return;
    }
    const size_t p = positionOf(m_recno);
    if (p == 0 || p >= order().size() || !seekFrom(p - 1, -1))
        m_bof = true;
}

bool Table::isEmpty()
{
    return recordCount() == 0;
}

bool Table::goToRecord(uint32_t recno)
{
    requireBrowse("go to record");
    if (recno == 0 || recno > m_file->recordCount() || !isVisible(recno))
        return false;
    const size_t p = positionOf(recno);
    if (p >= order().size())
        return false;
    m_position = p;
    m_recno = recno;
    m_eof = m_bof = false;
    return true;
}

const std::vector<uint32_t> &Table::visibleRecords()
{
    requireOpen("record count");
    if (!m_visibleValid) {
        const auto &o = order();
        m_visible.clear();
        m_visible.reserve(o.size());
        for (uint32_t r : o)
            if (isVisible(r))
                m_visible.push_back(r);
        m_visibleValid = true;
    }
    return m_visible;
}

long Table::recordCount()
{
    return static_cast<long>(visibleRecords().size());
}

uint32_t Table::physicalRecordCount() const
{
    requireOpen("record count");
    return m_file->recordCount();
}

Record Table::current() const
{
    requireOpen("field access");
    if (m_state == State::Edit || m_state == State::Insert)
        return Record(m_buffer.data(), m_file->columns(), m_format, m_text.get());
    if (m_recno == 0)
        throw DatabaseError("Table " + inQuotes(path()) + " has no current record.");
    return Record(m_file->record(m_recno), m_file->columns(), m_format, m_text.get());
}

Record Table::record(uint32_t recno) const
{
    requireOpen("field access");
    return Record(m_file->record(recno), m_file->columns(), m_format, m_text.get());
}

// ---- editing --------------------------------------------------------------------------

void Table::refuseIfIndexDamaged() const
{
    if (!m_indexProblem.empty())
        throw DatabaseError(m_indexProblem + "  Regenerate the indexes first.");
}

const StoredText &Table::storedText() const
{
    requireOpen("stored text");
    return *m_text;
}

std::string Table::damage() const
{
    requireOpen("damage");
    return m_file->damage();
}

std::vector<std::string> Table::problems() const
{
    requireOpen("problems");
    std::vector<std::string> out;
    const std::string damage = m_file->damage();
    if (!damage.empty())
        out.push_back("Table " + inQuotes(path()) + " is damaged: " + damage +
                      ". It is shown as far as it can be read and cannot be changed.");
    if (!m_indexProblem.empty())
        out.push_back(m_indexProblem);
    const std::string text = m_text->problem();
    if (!text.empty())
        out.push_back("Table " + inQuotes(path()) + ": " + text + ".");
    return out;
}

Table::State Table::state() const
{
    return m_file ? m_state : State::Inactive;
}

void Table::append()
{
    requireBrowse("append");
    if (m_file->mode() == OpenMode::ReadOnly)
        throw DatabaseError("Table " + inQuotes(path()) + " is open for reading only.");
    // Refused before anything is typed; post checks again under the write lock.
    m_file->refuseIfDamaged("append to");
    refuseIfIndexDamaged();
    m_buffer.assign(static_cast<size_t>(m_file->recordLength()), ' ');
    m_original.clear();
    m_state = State::Insert;
}

void Table::edit()
{
    requireBrowse("edit");
    if (m_file->mode() == OpenMode::ReadOnly)
        throw DatabaseError("Table " + inQuotes(path()) + " is open for reading only.");
    if (m_recno == 0)
        throw DatabaseError("Table " + inQuotes(path()) + " has no current record to edit.");
    m_file->refuseIfDamaged("edit");
    refuseIfIndexDamaged();
    m_buffer.assign(m_file->record(m_recno), static_cast<size_t>(m_file->recordLength()));
    m_original = m_buffer;
    m_state = State::Edit;
}

void Table::cancel()
{
    if (m_state == State::Edit || m_state == State::Insert)
        m_state = State::Browse;
    m_buffer.clear();
}

void Table::keepTagsCurrent(const std::string *oldBytes, const std::string &newBytes, uint32_t recno)
{
    if (!m_index)
        return;
    std::string oldKey, newKey;
    for (const auto &tag : m_tags) {
        tag->expression->evaluate(newBytes.data() + 1, newKey);
        if (oldBytes) {
            tag->expression->evaluate(oldBytes->data() + 1, oldKey);
            if (oldKey == newKey)
                continue;
            m_index->removeKey(tag->info.name, oldKey, recno);
        }
        m_index->insertKey(tag->info.name, newKey, recno);
    }
}

void Table::post()
{
    requireOpen("post");
    if (m_state != State::Edit && m_state != State::Insert)
        throw DatabaseError("Table " + inQuotes(path()) + " is not in edit or insert mode.");
    {
        DbfFile::WriteLock lock(*m_file);
        refuseIfIndexDamaged();
        if (m_index) {
            // Another program may have changed the tags since we looked.
            m_index->reload();
            auto tags = m_index->tags();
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
        m_buffer[0] = ' ';
        if (m_state == State::Insert) {
            const uint32_t recno = m_file->appendRecord(m_buffer);
            keepTagsCurrent(nullptr, m_buffer, recno);
            m_recno = recno;
        } else {
            const std::string old(m_file->record(m_recno), static_cast<size_t>(m_file->recordLength()));
            std::string bytes = m_buffer;
            bytes[0] = old[0]; // editing never undeletes
            m_file->writeRecord(m_recno, bytes);
            keepTagsCurrent(&old, bytes, m_recno);
        }
        if (m_syncOnPost)
            m_file->sync();
    }
    // An edited record keeps its place in physical order: only an index order can change,
    // and re-reading the order after every record would make bulk edits quadratic.
    const bool orderKept = m_state == State::Edit && m_indexName.empty();
    m_state = State::Browse;
    m_buffer.clear();
    if (orderKept)
        m_visibleValid = false;
    else
        invalidate();
    m_eof = m_bof = false;
    notify();
}

void Table::setField(int column, std::string_view value)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw DatabaseError("Table " + inQuotes(path()) + " is not in edit or insert mode.");
    const ColumnList &cols = m_file->columns();
    if (column < 0 || column >= static_cast<int>(cols.size()))
        throw DatabaseError("Field number " + std::to_string(column + 1) + " out of range.");
    const Column &c = cols[static_cast<size_t>(column)];
    char *target = m_buffer.data() + 1 + c.offset;
    const size_t width = static_cast<size_t>(c.width);
    std::string stored(width, ' ');
    if (isNumericType(c.type)) {
        const std::string_view t = trimmed(value);
        if (!t.empty()) {
            auto v = parseNumber(t, m_format.decimalSeparator);
            if (!v && m_format.decimalSeparator != '.')
                v = parseNumber(t, '.');
            if (!v)
                throw DatabaseError("'" + std::string(value) + "' is not a valid number for field " + c.name + ".");
            char buffer[64];
            const int n = std::snprintf(buffer, sizeof buffer, "%*.*f", c.width, c.decimals, *v);
            if (n < 0 || static_cast<size_t>(n) > width)
                throw DatabaseError("Value " + std::string(t) + " does not fit in field " + c.name + ".");
            stored.assign(buffer, static_cast<size_t>(n));
        }
    } else if (c.type == 'D') {
        const std::string_view t = trimmed(value);
        if (!t.empty()) {
            const auto d = m_format.date.parse(t);
            if (!d)
                throw DatabaseError("'" + std::string(value) + "' is not a valid date for field " + c.name + ".");
            stored = d->toStorage();
        }
    } else if (c.type == 'M') {
        throw DatabaseError("Memo field " + c.name + " of table " + inQuotes(path()) + " cannot be changed here.");
    } else {
        // Text is cut to the column, never refused, unless the table's code page cannot hold it.
        const auto converted = m_text->codePage().toStored(value.substr(0, std::min(width, value.size())));
        if (!converted)
            throw DatabaseError("'" + std::string(value) + "' has characters that table " + inQuotes(path()) +
                                " (code page " + std::to_string(m_text->codePage().number()) +
                                ") cannot hold, in field " + c.name + ".");
        stored.replace(0, converted->size(), *converted);
    }
    std::memcpy(target, stored.data(), width);
}

void Table::setText(int column, std::string_view value)
{
    requireOpen("field access");
    setField(column, value);
}

void Table::setText(std::string_view column, std::string_view value)
{
    setText(columnIndex(column), value);
}

void Table::setNumber(std::string_view column, double value)
{
    const int i = columnIndex(column);
    const Column &c = m_file->columns()[static_cast<size_t>(i)];
    if (c.type == 'D') {
        setText(i, m_format.date.format(Date::fromDayNumber(static_cast<int>(value))));
        return;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", isNumericType(c.type) ? c.decimals : 0, value);
    std::string text = buffer;
    if (m_format.decimalSeparator != '.')
        std::replace(text.begin(), text.end(), '.', m_format.decimalSeparator);
    setText(i, text);
}

void Table::setDate(std::string_view column, const Date &value)
{
    const int i = columnIndex(column);
    const Column &c = m_file->columns()[static_cast<size_t>(i)];
    if (c.type == 'D') {
        if (m_state != State::Edit && m_state != State::Insert)
            throw DatabaseError("Table " + inQuotes(path()) + " is not in edit or insert mode.");
        const std::string stored = value.toStorage();
        std::memcpy(m_buffer.data() + 1 + c.offset, stored.data(), 8);
        return;
    }
    setText(i, m_format.date.format(value));
}

void Table::flush()
{
    requireOpen("flush");
    m_file->sync();
}

void Table::deleteRecord()
{
    requireBrowse("delete");
    if (m_file->mode() == OpenMode::ReadOnly)
        throw DatabaseError("Table " + inQuotes(path()) + " is open for reading only.");
    if (m_recno == 0)
        throw DatabaseError("Table " + inQuotes(path()) + " has no current record to delete.");
    const uint32_t gone = m_recno;
    const size_t p = positionOf(gone);
    {
        DbfFile::WriteLock lock(*m_file);
        m_file->setDeleted(gone, true);
        if (m_syncOnPost)
            m_file->sync();
    }
    m_visibleValid = false;
    // Move on to the next record, or the one before when it was the last.
    if (!seekFrom(p + 1, 1) && !(p > 0 && seekFrom(p - 1, -1))) {
        m_recno = 0;
        m_eof = m_bof = true;
    }
    notify();
}

void Table::refresh()
{
    requireOpen("refresh");
    m_file->refresh();
    if (m_index) {
        DbfFile::ReadLock guard(*m_file);
        m_index->reload();
        m_tags = compileTags(*m_file, *m_index);
    }
    const uint32_t keep = m_recno;
    invalidate();
    if (m_state == State::Browse && (!keep || !goToRecord(keep)))
        first();
    notify();
}

// ---- pack and regenerate --------------------------------------------------------------

namespace {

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
        const bool synced = fsync(m_fd) == 0;
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        if (!synced || !closed) {
            ::unlink(m_path.c_str());
            throw DatabaseError("Cannot write " + inQuotes(m_path) + ".");
        }
    }

private:
    static constexpr size_t Capacity = 1u << 20;
    void flush()
    {
        size_t done = 0;
        while (done < m_buffer.size()) {
            const ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw DatabaseError("Cannot write " + inQuotes(m_path) + ": " + std::strerror(errno));
            }
            done += static_cast<size_t>(n);
        }
        m_buffer.clear();
    }
    std::string m_path;
    int m_fd = -1;
    std::string m_buffer;
};

} // namespace

void Table::pack()
{
    requireBrowse("pack");
    if (m_file->mode() != OpenMode::Exclusive)
        throw DatabaseError("Table " + inQuotes(path()) + " must be opened exclusively to be packed.");
    m_file->refuseIfDamaged("pack");
    for (const auto &tag : m_tags)
        if (!tag->expression)
            throw DatabaseError("Cannot rebuild index tag " + inQuotes(tag->info.name) + ": " + tag->problem);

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
        std::vector<std::pair<TagInfo, std::vector<IndexEntry>>> tags;
        for (const auto &tag : m_tags) {
            std::vector<IndexEntry> entries = keysOf(*m_file, *tag->expression, kept, &live);
            tags.emplace_back(tag->info, std::move(entries));
        }
        try {
            MdxFile::writeFresh(indexTemp, tableStem(target), h.languageDriver, tags);
        } catch (...) {
            ::unlink(tableTemp.c_str());
            throw;
        }
    }

    // Both files are complete beside the old ones; swap them in.
    if (std::rename(tableTemp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(tableTemp.c_str());
        if (!indexTemp.empty())
            ::unlink(indexTemp.c_str());
        throw DatabaseError("Cannot replace " + inQuotes(target) + ": " + std::strerror(error));
    }
    if (!indexTemp.empty() && std::rename(indexTemp.c_str(), indexTarget.c_str()) != 0)
        throw DatabaseError("Cannot replace " + inQuotes(indexTarget) + ": " + std::strerror(errno) +
                            "; rebuild the indexes.");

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
    std::vector<std::pair<TagInfo, std::vector<IndexEntry>>> tags;
    for (const auto &tag : m_tags) {
        if (!tag->expression)
            throw DatabaseError("Cannot rebuild index tag " + inQuotes(tag->info.name) + ": " + tag->problem);
        tags.emplace_back(tag->info, allEntries(*m_file, *tag->expression));
    }
    const std::string ip = m_index->path();
    MdxFile::writeFresh(ip, tableStem(m_file->path()), m_file->header().languageDriver, tags);
    m_index = MdxFile::open(ip, true);
    m_tags = compileTags(*m_file, *m_index);
    m_indexProblem.clear();
    const uint32_t keep = m_recno;
    invalidate();
    if (!keep || !goToRecord(keep))
        first();
    notify();
}

// ---- locate ---------------------------------------------------------------------------

bool Table::locate(std::string_view column, std::string_view value, const LocateOptions &options)
{
    requireBrowse("locate");
    const int c = columnIndex(column);
    const std::string wanted = options.caseInsensitive ? upperCase(value) : std::string(value);
    if (wanted.empty() && options.match != LocateMatch::Exact)
        return false;
    const auto &o = order();
    size_t start = 0;
    if (options.fromNext) {
        if (m_recno == 0)
            return false;
        start = positionOf(m_recno) + 1;
    }
    for (size_t p = start; p < o.size(); ++p) {
        const uint32_t r = o[p];
        if (!isVisible(r))
            continue;
        std::string t = record(r).text(c);
        if (options.caseInsensitive)
            t = upperCase(t);
        bool hit = false;
        switch (options.match) {
        case LocateMatch::Exact: hit = t == wanted; break;
        case LocateMatch::Prefix: hit = t.compare(0, wanted.size(), wanted) == 0; break;
        case LocateMatch::Anywhere: hit = t.find(wanted) != std::string::npos; break;
        }
        if (hit) {
            m_position = p;
            m_recno = r;
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

} // namespace db
