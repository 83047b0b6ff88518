/*
 * Reads and changes one dBASE-style table file, with an optional production MDX index, through a
 * cursor over an ordered list of record numbers. Record views one record's raw bytes and turns a
 * column into text, a number or a date, using the table's format and stored text. Table resolves
 * paths, opens the file and index, and builds the order from the selected tag or from physical
 * order. It filters that order to visible records and moves a cursor over it. Changes go through a
 * byte buffer, from append or edit to post, which writes index keys and then the record under the
 * file's write lock. The order and visible caches are rebuilt lazily after invalidate.
 */
#include "db/Table.h"

#include "db/DatabaseError.h"
#include "db/TableTags.h"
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
    // Without an E or e, parseNumber with '.' decides alone.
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
    // The exponent must be one to four digits after an optional sign, so "1E+" and "1E12345" read
    // as nothing.
    if (exponent.empty() || exponent.size() > 4 ||
        !std::all_of(exponent.begin(), exponent.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Read as one decimal text, so "1.5E+03" is exactly 1500.
    const std::string normal = std::string(trimmed(raw.substr(0, e))) + "e" + (negative ? "-" : "") +
                               std::string(exponent);
    // from_chars takes no leading '+', so it is skipped: "+2.5E1" is parsed from "2.5e1" as 25.
    const char *begin = normal.data() + (normal[0] == '+' ? 1 : 0);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, normal.data() + normal.size(), value);
    // Text left after the parsed part, a parse error, or a value that is not finite reads as
    // nothing.
    if (ec != std::errc() || ptr != normal.data() + normal.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

// ---- Record ---------------------------------------------------------------------------

int Record::index(std::string_view name) const
{
    // Throws DatabaseError for an unknown name rather than returning -1.
    const int i = findColumn(*m_columns, name);
    if (i < 0)
        throw DatabaseError("Field " + inQuotes(std::string(name)) + " not found.");
    return i;
}

std::string_view Record::raw(int column) const
{
    const Column &c = (*m_columns)[static_cast<size_t>(column)];
    // Byte 0 of a record is the deletion flag, so column offsets count from byte 1; the column
    // number is not range-checked here.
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
    // Character columns lose trailing blanks and NULs before the stored text converts them;
    // numeric columns that are blank or hold no number give an empty string.
    while (!r.empty() && (r.back() == ' ' || r.back() == '\0'))
        r.remove_suffix(1);
    return m_text ? m_text->text(r) : std::string(r);
}

double Record::number(int column) const
{
    // Date columns give their day number. Every other column is read as a stored number, with 0.0
    // when it is blank or holds no number.
    const Column &c = (*m_columns)[static_cast<size_t>(column)];
    if (c.type == 'D')
        return Date::fromStorage(raw(column)).dayNumber();
    return storedNumber(raw(column)).value_or(0.0);
}

Date Record::date(int column) const
{
    const Column &c = (*m_columns)[static_cast<size_t>(column)];
    // A column that is not a date gives a default Date rather than throwing.
    if (c.type != 'D')
        return {};
    return Date::fromStorage(raw(column));
}

// ---- Table ----------------------------------------------------------------------------

Table::Table() = default;

Table::~Table()
{
    close();
}

void Table::setLocation(const std::string &directory, const std::string &tableName)
{
    if (isOpen())
        throw DatabaseError("Cannot change the location of an open table.");
    m_directory = directory;
    m_tableName = tableName;
    // Clearing the notice drops the reason an index of the earlier location was set aside.
    m_indexNotice.clear();
}

void Table::setPath(const std::string &path)
{
    // A relative path is made absolute against the current directory now, so a later change of
    // directory does not move the table.
    const fs::path p = fs::absolute(fs::path(path));
    setLocation(p.parent_path().string(), p.filename().string());
}

std::string Table::path() const
{
    const fs::path base = fs::path(m_directory) / m_tableName;
    // A name with a dot is used as given. Otherwise .DBF is preferred, and .dbf is used only when
    // that file exists and the .DBF one does not; with neither, the .DBF name is returned so the
    // table can be created.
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
    // An existing .MDX beside the table comes first, then .mdx; with neither, the name a new index
    // would be given.
    const std::string stem = stemOf(path());
    for (const char *ext : {".MDX", ".mdx"})
        if (exists(stem + ext))
            return stem + ext;
    return indexPathForWriting();
}

std::string Table::indexPathForWriting() const
{
    const std::string ext = fs::path(path()).extension().string();
    // The index extension follows the case of the table's extension: .dbf gives .mdx, while .DBF
    // or a mixed .Dbf gives .MDX. The dot is skipped in the first test and cannot count as a
    // lower-case letter in the second.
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
    // Every tag gets a TagState. Only a character tag whose compiled expression is character and
    // as wide as the stored key length gets an expression; each other tag keeps a problem text. A
    // compile error becomes that tag's problem instead of failing the open.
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
    // Opening an open table does nothing. Everything is built in locals and moved into members
    // only after every check has passed, so a throw leaves the table closed.
    if (m_file)
        return;
    if (m_tableName.empty())
        throw DatabaseError("No table name is set.");
    auto file = DbfFile::open(path(), mode);
    std::unique_ptr<MdxFile> index;
    std::vector<std::unique_ptr<TagState>> tags;
    std::vector<uint32_t> order;
    if (file->header().productionIndex) {
        const std::string ip = indexPath();
        // A header that names a production index refuses to open without the index file.
        if (!exists(ip))
            throw DatabaseError("Index file " + inQuotes(ip) + " of table " + inQuotes(path()) + " does not exist.");
        // A null result sets the index aside; attachIndex may also fill order with the record
        // order of the selected tag.
        index = attachIndex(*file, order);
        if (index)
            tags = compileTags(*file, *index);
    }
    // An index that could not be used leaves physical order, with the notice saying why.
    const bool indexSetAside = file->header().productionIndex && !index;
    // A requested tag must exist, unless the index was set aside, in which case physical order is
    // shown with the notice instead.
    if (!m_indexName.empty() && !indexSetAside && (!index || !index->hasTag(m_indexName)))
        throw DatabaseError("Index tag " + inQuotes(m_indexName) + " does not exist in " + inQuotes(path()) + ".");
    m_file = std::move(file);
    m_index = std::move(index);
    m_tags = std::move(tags);
    m_text = std::make_unique<StoredText>(m_file->path(), m_file->header(), m_file->columns());
    m_state = State::Browse;
    invalidate();
    // The order is reused only when it covers every record; otherwise the first call to order()
    // reads it again through loadIndex.
    if (m_index && !m_indexName.empty() && order.size() == m_file->recordCount()) {
        // Checking the index walked the selected tag already (unless it was rebuilt).
        m_order = std::move(order);
        m_orderValid = true;
    }
    // Ends on the first visible record, or with record number 0 and both bof and eof set when none
    // is visible.
    first();
}

void Table::close()
{
    // The stored text goes before the session ends and the file closes; every cursor field returns
    // to its closed value, so the next open starts fresh.
    m_text.reset();
    finishSession();
    m_sessionHeld = false;
    m_indexNotice.clear();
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
    // The path is taken before creating, so the index removal uses the same stem. unlink results
    // are ignored, so an absent index is no error.
    const std::string target = path();
    const std::string stem = stemOf(target);
    DbfFile::create(target, columns);
    // The old table's index belongs to records that are gone.
    for (const char *ext : {".MDX", ".mdx"})
        ::unlink((stem + ext).c_str());
}

void Table::selectIndex(const std::string &tagName)
{
    // On a closed table the name is only stored, and open checks it. On an open table the current
    // record is kept when it is still visible; otherwise the cursor goes to the first record.
    if (m_file) {
        requireBrowse("select index");
        // An index set aside has no order to give: say why rather than that the tag is missing.
        if (!tagName.empty() && indexSetAside())
            throw DatabaseError(m_indexNotice);
        if (!tagName.empty() && (!m_index || !m_index->hasTag(tagName)))
            throw DatabaseError("Index tag " + inQuotes(tagName) + " does not exist in " + inQuotes(path()) + ".");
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
    // Only the visible list is dropped; the record order does not depend on the filter.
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
    // Fills m_order with record numbers in the selected tag's order, or with 1..recordCount in
    // physical order. The index is reloaded and walked under a read lock, so no writer changes it
    // during the walk.
    m_order.clear();
    const uint32_t count = m_file->recordCount();
    if (!m_indexName.empty() && m_index) {
        std::string problem;
        {
            DbfFile::ReadLock guard(*m_file);
            try {
                m_index->reload();
                if (m_index->stamp().updating)
                    problem = "a change to it was cut short"; // by a writer that died: ours is waiting
                else // a checked walk costs little more than reading the order
                    m_order = m_index->checkedRecordOrder(m_indexName, count, false);
            } catch (const DatabaseError &error) {
                problem = error.what();
            }
        }
        if (problem.empty()) {
            m_orderValid = true;
            return;
        }
        m_order.clear();
        // Only a writable table may rebuild; the rebuilt order is walked again under a new read
        // lock.
        if (m_file->mode() != OpenMode::ReadOnly) {
            try {
                rebuildOpenIndex(problem);
                DbfFile::ReadLock guard(*m_file);
                m_order = m_index->checkedRecordOrder(m_indexName, m_file->recordCount(), false);
                m_orderValid = true;
                return;
            } catch (const DatabaseError &error) {
                problem += "; it could not be rebuilt: " + std::string(error.what());
            }
        }
        // Never a partial view: physical order, and say so.
        const std::string prefix = m_index->path() + ": ";
        // Drops a leading "<index path>: " from the error text so the notice does not name the
        // path twice.
        if (problem.compare(0, prefix.size(), prefix) == 0)
            problem.erase(0, prefix.size());
        m_indexNotice = "The index file " + inQuotes(m_index->path()) + " cannot be used (" + problem +
                        "); the records are shown in the order they were entered.";
        // With m_index and m_tags emptied, later posts skip key upkeep and indexSetAside reports
        // true.
        m_index.reset();
        m_tags.clear();
        m_order.clear();
    }
    // For example, 3 records give the order {1, 2, 3}; deleted records stay in the order and are
    // hidden by isVisible.
    const uint32_t total = m_file->recordCount();
    m_order.resize(total);
    for (uint32_t r = 0; r < total; ++r)
        m_order[r] = r + 1;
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
    // A '*' in the flag byte marks a deleted record, which stays hidden whatever the filter says.
    if (bytes[0] == '*')
        return false;
    if (!m_filter)
        return true;
    return m_filter(Record(bytes, m_file->columns(), m_format, m_text.get()));
}

bool Table::seekFrom(size_t position, int step)
{
    const auto &o = order();
    // Walks from position by step (+1 or -1) to the first visible record and moves the cursor
    // there; when none is found the cursor stays where it was. The index is signed so that
    // stepping below 0 ends the loop.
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
    // The cached position is checked first to avoid a linear search; a record not in the order
    // gives o.size().
    if (m_position < o.size() && o[m_position] == recno)
        return m_position;
    const auto it = std::find(o.begin(), o.end(), recno);
    return it == o.end() ? o.size() : static_cast<size_t>(it - o.begin());
}

void Table::first()
{
    requireBrowse("first");
    // bof is always set after first, and eof only when nothing is visible.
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
    // The mirror of first: eof is always set, and bof only when nothing is visible.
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
    // When the current record is no longer in the order (position o.size()), the search starts
    // again from the beginning of the order.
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
    // At position 0, or with a record that is not in the order, only bof is set and the cursor
    // stays put.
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
    // Fails for 0, for numbers past the file and for deleted or filtered records, leaving the
    // cursor as it was.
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
    // The visible record numbers in order, cached until invalidate, a filter change, a post or a
    // delete drops them.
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
    // While editing or inserting, fields read the unposted buffer, so values set with setText can
    // be read back before post.
    if (m_state == State::Edit || m_state == State::Insert)
        return Record(m_buffer.data(), m_file->columns(), m_format, m_text.get());
    if (m_recno == 0)
        throw DatabaseError("Table " + inQuotes(path()) + " has no current record.");
    return Record(m_file->record(m_recno), m_file->columns(), m_format, m_text.get());
}

Record Table::record(uint32_t recno) const
{
    requireOpen("field access");
    // Reads any record by number, including deleted or filtered ones.
    return Record(m_file->record(recno), m_file->columns(), m_format, m_text.get());
}

// ---- editing --------------------------------------------------------------------------

bool Table::indexSetAside() const
{
    return m_file && m_file->header().productionIndex && !m_index;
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
    // Gathers file damage, the notice of a set-aside index and stored-text problems as ready
    // messages; the list is empty when there are none.
    std::vector<std::string> out;
    const std::string damage = m_file->damage();
    if (!damage.empty())
        out.push_back("Table " + inQuotes(path()) + " is damaged: " + damage +
                      ". It is shown as far as it can be read and cannot be changed.");
    if (indexSetAside() && !m_indexNotice.empty())
        out.push_back(m_indexNotice);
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
    // The buffer starts as all blanks, which also means a clear deletion flag; m_original stays
    // empty for an insert.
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
    // The buffer copies the current record's bytes, including its flag byte.
    m_buffer.assign(m_file->record(m_recno), static_cast<size_t>(m_file->recordLength()));
    m_original = m_buffer;
    m_state = State::Edit;
}

void Table::cancel()
{
    // Nothing reaches the file before post, so cancel only drops the buffer and the cursor stays
    // on its record.
    if (m_state == State::Edit || m_state == State::Insert)
        m_state = State::Browse;
    m_buffer.clear();
}

void Table::keepTagsCurrent(const std::string *oldBytes, const std::string &newBytes, uint32_t recno)
{
    if (!m_index)
        return;
    // Keys are evaluated from the bytes after the flag. For an edit, a tag whose key did not
    // change is skipped; otherwise the old key is removed before the new one goes in. An append
    // only inserts.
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

// Writes one posted record: the index first, then the table, whose write is the step that
// makes the change count. A failure anywhere takes back what was written, so the table is as
// it was and the post can be made again; a program stopped half way leaves the index marked
// as changing, and the next user rebuilds it from the table, with or without the record.
void Table::writeChange(const std::string *oldBytes, const std::string &bytes, uint32_t recno, bool &treeFault)
{
    treeFault = false;
    const uint32_t countBefore = m_file->recordCount();
    if (m_index) {
        // The session lock is taken on the first indexed write and is held until close calls
        // finishSession.
        if (!m_sessionHeld) {
            m_file->holdSessionLock();
            m_sessionHeld = true;
        }
        m_index->beginUpdate();
    }
    // These two flags record how far the change got, and so what the catch block must take back.
    bool indexDone = false;
    bool tableTouched = false;
    try {
        keepTagsCurrent(oldBytes, bytes, recno);
        indexDone = true;
        tableTouched = true;
        if (oldBytes)
            m_file->writeRecord(recno, bytes);
        else
            m_file->appendRecord(bytes);
        if (m_syncOnPost)
            m_file->sync();
    } catch (...) {
        // An edit writes the old bytes back and an append is undone. If either fails, restored
        // becomes false, and it also turns false when the index rollback reports failure.
        bool restored = true;
        if (tableTouched) {
            try {
                if (oldBytes)
                    m_file->writeRecord(recno, *oldBytes);
                else
                    m_file->undoAppend();
            } catch (const DatabaseError &) {
                restored = false;
            }
        }
        if (m_index) {
            // A tree that did not take the change (rather than a disk that would not take the
            // writes) stays marked, to be rebuilt before it is used again.
            const bool treeProblem = !indexDone && !m_index->updateWriteFailed();
            restored = m_index->rollbackUpdate(restored && !treeProblem) && restored;
            // treeFault lets post rebuild and retry only when everything was taken back and the
            // fault lay in the tree rather than in the writes.
            treeFault = restored && treeProblem;
        }
        throw;
    }
    if (m_index) {
        try {
            m_index->endUpdate(m_file->recordCount());
        } catch (const DatabaseError &) {
            // The change is complete; a mark left set only makes the next user rebuild.
        }
    }
}

void Table::post()
{
    // The record number of an insert is taken as recordCount + 1 inside the write lock.
    requireOpen("post");
    if (m_state != State::Edit && m_state != State::Insert)
        throw DatabaseError("Table " + inQuotes(path()) + " is not in edit or insert mode.");
    {
        DbfFile::WriteLock lock(*m_file);
        prepareIndexForChange();
        // The flag byte is cleared so that an inserted record is never written as deleted.
        m_buffer[0] = ' ';
        if (m_state == State::Insert) {
            const uint32_t recno = m_file->recordCount() + 1;
            bool treeFault = false;
            try {
                writeChange(nullptr, m_buffer, recno, treeFault);
            } catch (const DatabaseError &) {
                if (!treeFault)
                    throw;
                // The tree was out of step with the table: rebuild it and try once more.
                rebuildOpenIndex("it did not take the new record");
                prepareIndexForChange();
                // The retry happens once; a second failure propagates.
                writeChange(nullptr, m_buffer, recno, treeFault);
            }
            m_recno = recno;
        } else {
            const std::string old(m_file->record(m_recno), static_cast<size_t>(m_file->recordLength()));
            std::string bytes = m_buffer;
            bytes[0] = old[0]; // editing never undeletes
            bool treeFault = false;
            try {
                writeChange(&old, bytes, m_recno, treeFault);
            } catch (const DatabaseError &) {
                if (!treeFault)
                    throw;
                rebuildOpenIndex("it did not hold the record under its old key");
                prepareIndexForChange();
                writeChange(&old, bytes, m_recno, treeFault);
            }
        }
    }
    // An edited record keeps its place in physical order: only an index order can change,
    // and re-reading the order after every record would make bulk edits quadratic.
    const bool orderKept = m_state == State::Edit && (m_indexName.empty() || !m_index);
    m_state = State::Browse;
    m_buffer.clear();
    // Only an edit without an active index order keeps the order; inserts and indexed edits drop
    // the order too.
    if (orderKept)
        m_visibleValid = false;
    else
        invalidate();
    // The cursor stays on the posted record, and an insert has moved it to the new record number.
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
    // Numbers are parsed with the format's separator, then with '.', and printed right-aligned
    // with the column's decimals: width 8, 2 decimals and "3,5" with ',' give "    3.50". A value
    // that needs more than the width is refused.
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
        // A blank value leaves the column blank; any other value goes through the format's date
        // parser and is stored in storage form.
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
        // The cut counts bytes of the given text, before the code page converts it.
        if (!converted)
            throw DatabaseError("'" + std::string(value) + "' has characters that table " + inQuotes(path()) +
                                " (code page " + std::to_string(m_text->codePage().number()) +
                                ") cannot hold, in field " + c.name + ".");
        stored.replace(0, converted->size(), *converted);
    }
    // Every call writes the whole column width, so a shorter value clears what was there.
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
    // Date columns take value as a day number. Other columns get value printed with the column's
    // decimals (none for a non-numeric column) and the format's separator, then parsed again by
    // setField: 2.5 in a 1-decimal column with ',' becomes "2,5".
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
    // A date column gets the storage bytes of value directly, without text parsing; any other
    // column gets the formatted date as text.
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
    // The position is taken before the change, because the deleted record leaves the visible list
    // but keeps its place in the order.
    const size_t p = positionOf(gone);
    {
        DbfFile::WriteLock lock(*m_file);
        try {
            m_file->setDeleted(gone, true);
            if (m_syncOnPost)
                m_file->sync();
        } catch (const DatabaseError &) {
            // Whatever part reached the file, the record is to stay as it was.
            try {
                m_file->setDeleted(gone, false);
            } catch (const DatabaseError &) {
            }
            throw;
        }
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
    // Reads the file again and reloads the index, compiling the tag expressions anew. During edit
    // or insert the cursor is left alone; in browse mode it returns to the same record while that
    // record is still visible.
    requireOpen("refresh");
    m_file->refresh();
    if (m_index) {
        DbfFile::ReadLock guard(*m_file);
        try {
            m_index->reload();
            m_tags = compileTags(*m_file, *m_index);
        } catch (const DatabaseError &) {
            // Reading the order finds it and mends or sets the index aside.
        }
    }
    const uint32_t keep = m_recno;
    invalidate();
    if (m_state == State::Browse && (!keep || !goToRecord(keep)))
        first();
    notify();
}

// ---- locate ---------------------------------------------------------------------------

bool Table::locate(std::string_view column, std::string_view value, const LocateOptions &options)
{
    // Compares the column text of each visible record in order, upper-casing both sides when
    // caseInsensitive is set. An empty value matches nothing except under Exact, where it finds
    // blank fields. fromNext starts after the current record and fails when there is none.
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
        // For example, "STAR" finds "STAR WARS" as a prefix, and "WARS" finds it under Anywhere.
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
