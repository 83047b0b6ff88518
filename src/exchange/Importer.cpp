/*
 * Appends one video per line of a delimited text file or per record of a dBase table, all or
 * nothing. importRecords opens a Session, which reopens the table exclusively when it can and
 * drops its ordering tag. It builds an Appender from the pairing, then runs importText or
 * importDBase, which pass each row of values to Appender::append. On any exception the Appender
 * deletes what it appended, the Session restores the open mode and index, and the error is thrown
 * again as an ExchangeError naming the line or record. getFirstLine and getDBFInfo supply the
 * names the pairing is built from.
 */
#include "exchange/Importer.h"

#include "db/DatabaseError.h"
#include "db/FieldTable.h"
#include "db/Table.h"
#include "db/dbf/DbfFile.h"
#include "exchange/DelimitedReader.h"
#include "exchange/ExchangeError.h"
#include "exchange/LineFormat.h"
#include "exchange/MemoFile.h"
#include "exchange/Progress.h"
#include "platform/Cp1252.h"

#include <climits>
#include <strings.h>

namespace exchange {

namespace {

// Ends in two spaces so that the reason formatProblemMessage appends reads as a sentence of its
// own.
constexpr const char *NotDelimited =
    "The file selected does not appear to be an ASCII delimited text file.  An ASCII delimited file requires "
    "a "
    "unique format of each field being surrounded by double quotes and separated by a comma.  ";
constexpr const char *TooManyFieldsText = "The selected file has too many fields.  There are at least 10 "
                                          "more fields than are required by ReelLedger.";
// Progress is reported once per 256 lines or records, so most lines skip the cost of advance and
// its repaint.
constexpr long ReportEvery = 256;

std::string inQuotes(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::string importName(std::string value)
{
    if (value.empty())
        return BlankFieldName;
    if (value.size() > ImportNameLength)
        value.resize(ImportNameLength);
    return value;
}

// Only spaces are trimmed; tabs and other whitespace stay in the value.
std::string_view trimmedBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Leading blanks, an optional sign and digits; what follows the digits is ignored. Nothing
// when the value does not fit a 32-bit whole number.
std::optional<long long> leadingInteger(std::string_view text)
{
    // The check after each digit stops before the value can grow further. For example, "  -42abc"
    // gives -42, "abc" gives 0, and "3000000000" gives nothing.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX)
            return std::nullopt;
    }
    return negative ? -value : value;
}

// The valid leading part of a number written with "." ("12.5 USD" -> "12.5"), "0" for none.
std::string leadingNumber(std::string_view text)
{
    // Tries ever shorter prefixes from the full length down, so the longest prefix parseNumber
    // accepts wins: "12.5 USD" fails at each length until 4 gives "12.5".
    for (size_t length = text.size(); length > 0; --length)
        if (db::parseNumber(text.substr(0, length), '.'))
            return std::string(trimmedBlanks(text.substr(0, length)));
    return "0";
}

bool hasLetter(std::string_view text)
{
    for (char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            return true;
    return false;
}

// The table's date format with four-digit years, for reading dates out of a dBase source.
db::DateFormat fullYear(db::DateFormat format)
{
    // Each run of y or Y of any length becomes "yyyy" and other runs are copied unchanged, so
    // "dd/MM/yy" becomes "dd/MM/yyyy".
    std::string pattern;
    for (size_t i = 0; i < format.pattern.size();) {
        const char c = format.pattern[i];
        size_t run = 1;
        while (i + run < format.pattern.size() && format.pattern[i + run] == c)
            ++run;
        pattern += (c == 'y' || c == 'Y') ? std::string("yyyy") : format.pattern.substr(i, run);
        i += run;
    }
    format.pattern = pattern;
    return format;
}

// Windows-1252 text of at most 255 characters from a value in either encoding.
std::string cp1252Value(std::string value)
{
    // UTF-8 is converted only when some byte is 0x80 or above and the whole value is valid UTF-8.
    // Pure ASCII reads the same in both encodings, and other bytes are taken as Windows-1252
    // already. The cut comes after conversion, because conversion changes the byte count.
    bool beyondAscii = false;
    for (char c : value)
        beyondAscii = beyondAscii || static_cast<unsigned char>(c) >= 0x80;
    if (beyondAscii && isValidUtf8(value))
        value = platform::cp1252FromUtf8(value);
    if (value.size() > MaxValueLength)
        value.resize(MaxValueLength);
    return value;
}

// Appends videos to the table and remembers them, so that a failure can take them away again.
class Appender {
public:
    Appender(db::Table &table, const ImportRequest &request) : m_table(table)
    {
        // One Target per import field in source order. A pairing outside 1..FieldCount leaves
        // column -1, which append skips. The name only feeds error messages: the caller's display
        // name when fieldNames reaches that field, otherwise the default.
        for (const int field : request.pairing) {
            Target t;
            if (field >= 1 && field <= db::FieldCount) {
                const db::FieldInfo &info = db::fieldInfo(field);
                t.column = table.columnIndex(info.columnName);
                t.kind = info.kind;
                t.name = size_t(field) <= request.fieldNames.size() ? request.fieldNames[size_t(field - 1)]
                                                                    : std::string(info.displayName);
            }
            m_targets.push_back(std::move(t));
        }
    }

    void append(const std::vector<std::string> &values, const std::string &where)
    {
        m_table.append();
        // Only as many values as both the line and the pairing have are stored; the rest are
        // ignored.
        const size_t count = std::min(values.size(), m_targets.size());
        for (size_t i = 0; i < count; ++i)
            if (m_targets[i].column >= 0)
                store(m_targets[i], values[i], where);
        m_table.post();
        // Taken after post, so each entry is the record number of a finished new record for
        // rollBack to find.
        m_appended.push_back(m_table.recNo());
    }

    long count() const { return long(m_appended.size()); }

    // Deletes what was appended. The filter and the order are set aside meanwhile, so every
    // record is reachable and each is next to the one before.
    void rollBack()
    {
        // A value refused by store throws between append and post, leaving a pending record;
        // cancel discards it instead of posting it.
        if (m_table.state() == db::Table::State::Insert || m_table.state() == db::Table::State::Edit)
            m_table.cancel();
        if (m_appended.empty())
            return;
        // Restore puts the filter and index back whether deletion ends normally or throws. It
        // swallows its own DatabaseError so that the exception already in flight is the one that
        // propagates.
        const db::Table::Filter filter = m_table.filter();
        const std::string index = m_table.indexName();
        struct Restore {
            db::Table &table;
            const db::Table::Filter &filter;
            const std::string &index;
            ~Restore()
            {
                try {
                    table.selectIndex(index);
                    table.setFilter(filter);
                } catch (const db::DatabaseError &) {
                }
            }
        } restore{m_table, filter, index};
        m_table.setFilter({});
        m_table.selectIndex("");
        // In ascending order each deletion moves on to the next record to delete.
        std::sort(m_appended.begin(), m_appended.end());
        size_t done = 0;
        try {
            for (; done < m_appended.size(); ++done) {
                const uint32_t recno = m_appended[done];
                // A record that goToRecord does not reach is passed over and still counted as
                // done.
                if (m_table.recNo() == recno || m_table.goToRecord(recno))
                    m_table.deleteRecord();
            }
        } catch (...) {
            // Only the records not yet handled stay listed, so count() then answers how many
            // remain in the table, which importRecords reports.
            m_appended.erase(m_appended.begin(), m_appended.begin() + long(done));
            throw;
        }
        m_appended.clear();
    }

private:
    struct Target {
        int column = -1;
        db::StorageKind kind = db::StorageKind::Text;
        std::string name;
    };

    [[noreturn]] static void refuse(const std::string &where, const std::string &problem)
    {
        throw ExchangeError(where + ": " + problem);
    }

    void store(const Target &t, const std::string &value, const std::string &where)
    {
        switch (t.kind) {
        case db::StorageKind::Text:
            m_table.setText(t.column, value);
            return;
        // A blank value leaves the field empty. Otherwise the parsed value is written back as
        // plain digits, so "  42 kg" stores "42" and "abc" stores "0".
        case db::StorageKind::Integer: {
            if (trimmedBlanks(value).empty())
                return;
            const auto v = leadingInteger(value);
            if (!v)
                refuse(where, inQuotes(value) + " is too large for " + t.name + ".");
            m_table.setText(t.column, std::to_string(*v));
            return;
        }
        case db::StorageKind::Float: {
            const std::string_view text = trimmedBlanks(value);
            if (text.empty())
                return;
            // The whole trimmed text is used when it parses with "."; otherwise its valid leading
            // part is. A DatabaseError from setText becomes the "too large" refusal.
            const std::string number = db::parseNumber(text, '.') ? std::string(text) : leadingNumber(text);
            try {
                m_table.setText(t.column, number);
            } catch (const db::DatabaseError &) {
                refuse(where, inQuotes(value) + " is too large for " + t.name + ".");
            }
            return;
        }
        case db::StorageKind::Date: {
            const db::DateFormat &format = m_table.textFormat().date;
            // Values without the table's date separator, or with any letter, are left empty rather
            // than refused. Only a value that passes this test and then fails to parse stops the
            // import, and a good date is stored reformatted in the table's own format.
            if (value.find(format.separator) == std::string::npos || hasLetter(value))
                return;
            const auto date = format.parse(value);
            if (!date)
                refuse(where, inQuotes(value) + " is not a valid date for " + t.name + ".");
            m_table.setText(t.column, format.format(*date));
            return;
        }
        }
    }

    db::Table &m_table;
    std::vector<Target> m_targets;
    std::vector<uint32_t> m_appended;
};

// The table for the length of an import. When the table can be had exclusively, the tag
// that orders it is dropped for the run and built once at the end; otherwise every post
// keeps it current. Either way, at the end the table is open shared in its order again.
class Session {
public:
    // When the exclusive open is refused, the table is opened shared and m_exclusive stays false,
    // so the tag is left alone. The tag is matched by name without regard to case. It is dropped
    // only when found, which also gives finish the expression it needs to rebuild it. If that step
    // fails, the table is reopened shared with its index before the error is passed on.
    explicit Session(db::Table &table) : m_table(table), m_index(table.indexName())
    {
        m_table.close();
        try {
            m_table.open(db::OpenMode::Exclusive);
            m_exclusive = true;
        } catch (const db::DatabaseError &) {
            m_table.open(db::OpenMode::Shared);
        }
        if (m_exclusive && !m_index.empty()) {
            try {
                for (const db::TagInfo &tag : m_table.indexTags())
                    if (strcasecmp(tag.name.c_str(), m_index.c_str()) == 0)
                        m_expression = tag.expression;
                if (!m_expression.empty()) {
                    m_table.selectIndex("");
                    m_table.deleteIndexTag(m_index);
                }
            } catch (const db::DatabaseError &) {
                m_table.close();
                m_table.selectIndex(m_index);
                m_table.open(db::OpenMode::Shared);
                throw;
            }
        }
        // Posts during the run do not sync; finish turns syncing back on and flushes before any
        // reopen.
        m_table.setSyncOnPost(false);
    }

    void finish()
    {
        m_table.setSyncOnPost(true);
        try {
            m_table.flush();
            if (!m_expression.empty()) {
                // Open afresh: the tag is built from a view of every record now in the file.
                m_table.close();
                m_table.open(db::OpenMode::Exclusive);
                m_table.addIndexTag(m_index, m_expression);
            }
            // Whether or not the open was exclusive, the table ends open shared with its original
            // index selected.
            m_table.close();
            m_table.selectIndex(m_index);
            m_table.open(db::OpenMode::Shared);
        } catch (const db::DatabaseError &) {
            // The records are safe; without its tag the table shows in physical order until
            // it is next opened, which builds the tag again.
            m_table.close();
            m_table.selectIndex("");
            m_table.open(db::OpenMode::Shared);
            throw;
        }
    }

private:
    db::Table &m_table;
    std::string m_index;
    std::string m_expression;
    bool m_exclusive = false;
};

// Progress runs on a 0..1000 scale of bytes read over the file size; the size is at least 1, so an
// empty file divides safely. For example, byte 300 of 1200 reports 250. readLine gets the
// pairing's length so that it can flag a line with extra values.
long importText(const ImportRequest &request, Appender &appender, Progress &progress)
{
    DelimitedReader reader(request.path);
    const uint64_t size = std::max<uint64_t>(reader.size(), 1);
    progress.start(1000);
    ScannedLine line;
    bool first = true;
    long lines = 0;
    while (reader.readLine(line, request.pairing.size())) {
        // Only the very first line read can be the header, even when it is empty; later empty
        // lines are skipped without error.
        const bool header = first && request.skipFirst;
        first = false;
        if (++lines % ReportEvery == 0)
            progress.advance(long(reader.position() * 1000 / size), appender.count());
        if (header || line.isEmpty())
            continue;
        const std::string where = "Line " + std::to_string(reader.lineNumber());
        if (line.extraText)
            throw ExchangeError(where + " has more values than the first line (" +
                                std::to_string(request.pairing.size()) + ").");
        appender.append(line.values, where);
    }
    progress.advance(1000, appender.count());
    return appender.count();
}

// Progress steps are record numbers, and deleted records still advance r. Values are read with "."
// as the decimal separator, which the Appender's number parsing expects, and with four-digit years
// in the table's date order.
long importDBase(const db::Table &table, const ImportRequest &request, Appender &appender, Progress &progress)
{
    const auto source = db::DbfFile::open(request.path, db::OpenMode::ReadOnly);
    const db::ColumnList &columns = source->columns();
    MemoFile memo(request.path, source->header().version);
    // Text in another code page (a DOS table, say) is brought into the program's.
    const db::StoredText stored(request.path, source->header(), columns);
    db::TextFormat format;
    format.date = fullYear(table.textFormat().date);
    format.decimalSeparator = '.';
    const size_t count = std::min(columns.size(), request.pairing.size());
    const uint32_t records = source->recordCount();
    progress.start(long(records));
    std::vector<std::string> values(count);
    for (uint32_t r = 1; r <= records; ++r) {
        const db::Record record(source->record(r), columns, format, &stored);
        if (record.isDeleted())
            continue;
        for (size_t i = 0; i < count; ++i) {
            // Unpaired columns are cleared instead of read, which skips their conversion and keeps
            // a value from the previous record from carrying over.
            if (request.pairing[i] < 1) {
                values[i].clear();
                continue;
            }
            const db::Column &c = columns[i];
            // Memo text comes from the memo file, up to MaxValueLength, in the program's code
            // page. B and G columns import as empty text.
            if (c.type == 'M' || c.type == 'B' || c.type == 'G')
                values[i] = cp1252Value(
                    c.type == 'M' ? stored.codePage().toProgram(memo.text(record.raw(int(i)), MaxValueLength)) : "");
            else
                values[i] = cp1252Value(record.text(int(i)));
        }
        appender.append(values, "Record " + std::to_string(r));
        if (r % ReportEvery == 0)
            progress.advance(long(r), appender.count());
    }
    progress.advance(long(records), appender.count());
    return appender.count();
}

} // namespace

// Only the first line is read. The checks run in order (binary data, then a too-long field among
// the first MaxImportFields, then too many fields, then an unterminated line), and only the first
// problem found is reported. A file with no line at all is Empty.
SourceFields getFirstLine(const std::string &path)
{
    SourceFields fields;
    DelimitedReader reader(path);
    ScannedLine line;
    if (!reader.readLine(line, MaxImportFields, true)) {
        fields.problem = FormatProblem::Empty;
        return fields;
    }
    if (line.binary)
        fields.problem = FormatProblem::Binary;
    else if (line.firstTooLong >= 0 && size_t(line.firstTooLong) < MaxImportFields)
        fields.problem = FormatProblem::FieldTooLong;
    else if (line.count > MaxImportFields)
        fields.problem = FormatProblem::TooManyFields;
    else if (line.unterminated)
        fields.problem = FormatProblem::LineEnd;
    if (fields.problem != FormatProblem::None)
        return fields;
    for (std::string &value : line.values)
        fields.names.push_back(importName(std::move(value)));
    return fields;
}

std::string formatProblemMessage(FormatProblem problem)
{
    switch (problem) {
    case FormatProblem::None:
        return {};
    case FormatProblem::FieldTooLong:
        return std::string(NotDelimited) +
               "The selected file has a field that is greater than 255 characters.";
    case FormatProblem::LineEnd:
        return std::string(NotDelimited) +
               "The selected file had an unexpected end of a line most likely due to an unmatched quote.";
    case FormatProblem::TooManyFields:
        return std::string(NotDelimited) + TooManyFieldsText;
    case FormatProblem::Binary:
        return std::string(NotDelimited) + "The selected file holds binary data, not text.";
    case FormatProblem::Empty:
        return std::string(NotDelimited) + "The selected file is empty.";
    }
    return {};
}

std::vector<std::string> getDBFInfo(const std::string &path)
{
    const auto source = db::DbfFile::open(path, db::OpenMode::ReadOnly);
    if (source->columns().size() > MaxImportFields)
        throw ExchangeError(TooManyFieldsText);
    std::vector<std::string> names;
    // Names are converted before importName cuts them, so the length limit applies to the
    // Windows-1252 text.
    for (const db::Column &c : source->columns())
        names.push_back(importName(cp1252Value(c.name)));
    return names;
}

long importRecords(db::Table &table, const ImportRequest &request, Progress &progress)
{
    // The Session reopens the table before the Appender looks up column indexes, so those indexes
    // belong to the table as it is during the run.
    Session session(table);
    Appender appender(table, request);
    long count = 0;
    try {
        count = request.kind == SourceKind::Text ? importText(request, appender, progress)
                                                 : importDBase(table, request, appender, progress);
    } catch (const std::exception &error) {
        std::string message = error.what();
        try {
            appender.rollBack();
            message += "  No records were imported.";
        } catch (const std::exception &again) {
            // At this point count() is the number of appended records still left in the table
            // after the partial rollback.
            message += "  Of the records imported before, " + std::to_string(appender.count()) +
                       " could not be removed again: " + again.what();
        }
        // The Session has no destructor that restores the table, so finish must run on both paths.
        // Here it runs after rollBack, so any tag is rebuilt over the table with the new records
        // gone.
        session.finish();
        throw ExchangeError(message);
    }
    session.finish();
    return count;
}

} // namespace exchange
