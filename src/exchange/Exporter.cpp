/*
 * Writes the video table's records to a comma-separated text file or to a new dBase file, in the
 * table's order and for the fields the caller chose. Both paths refuse the open database's own
 * files, map each field to its table column once, collect the record numbers up front and report
 * progress every ReportEvery records. Text output builds lines in a memory chunk that goes to
 * OutputFile about every mebibyte. dBase output creates an empty file at OutputFile's temporary
 * path, appends converted records in batches, has OutputFile commit it and removes .MDX indexes
 * beside the target.
 */
#include "exchange/Exporter.h"

#include "db/DatabaseError.h"
#include "db/FieldTable.h"
#include "db/Table.h"
#include "db/VideoDatabase.h"
#include "db/dbf/DbfFile.h"
#include "exchange/ExchangeError.h"
#include "exchange/LineFormat.h"
#include "exchange/OutputFile.h"
#include "exchange/Progress.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace exchange {

namespace {

// Records between two reports to the window: often enough for a smooth gauge, rarely
// enough to cost nothing.
constexpr long ReportEvery = 512;
constexpr size_t ChunkSize = 1u << 20;

std::string inQuotes(const std::string &path)
{
    return "\"" + path + "\"";
}

bool isNumeric(char type)
{
    return type == 'N' || type == 'F';
}

// Every byte up to and including the space is trimmed from both ends, so control bytes go too.
std::string_view stripped(std::string_view raw)
{
    while (!raw.empty() && static_cast<unsigned char>(raw.front()) <= ' ')
        raw.remove_prefix(1);
    while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= ' ')
        raw.remove_suffix(1);
    return raw;
}

// The stored digits of a number column in their shortest form ("12.5000" -> "12.5"), as
// the table's own text would give them with "." for the decimal point. False for anything
// unusual, which then goes the general way.
bool appendStoredNumber(std::string &out, std::string_view raw)
{
    // An empty or blank field gives true with nothing appended, so the text export writes it as
    // empty quotes.
    raw = stripped(raw);
    if (raw.empty())
        return true;
    bool negative = false;
    if (raw.front() == '-') {
        negative = true;
        raw.remove_prefix(1);
    }
    const size_t point = raw.find('.');
    std::string_view whole = raw.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : raw.substr(point + 1);
    auto digits = [](std::string_view s) {
        for (char c : s)
            if (c < '0' || c > '9')
                return false;
        return true;
    };
    // A lone sign or point, a second point or any other character makes this give up: "-" and
    // "1.2.3" both return false.
    if ((whole.empty() && fraction.empty()) || !digits(whole) || !digits(fraction))
        return false;
    while (!whole.empty() && whole.front() == '0')
        whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    size_t leadingZeros = 0;
    while (whole.empty() && leadingZeros < fraction.size() && fraction[leadingZeros] == '0')
        ++leadingZeros;
    // Beyond 15 significant digits, 15 whole digits or tiny values the general form differs.
    if (whole.size() + fraction.size() - leadingZeros > 15 || whole.size() > 15 || leadingZeros >= 4)
        return false;
    // A value that is all zeros, such as "-000.00", comes out as plain 0 without its sign.
    if (whole.empty() && fraction.empty()) {
        out += '0';
        return true;
    }
    if (negative)
        out += '-';
    if (whole.empty())
        out += '0';
    else
        out += whole;
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
    return true;
}

// The date format in force with the year always in four digits.
class DateWriter {
public:
    explicit DateWriter(const db::DateFormat &format) : m_separator(format.separator)
    {
        const std::string &p = format.pattern;
        for (size_t i = 0; i < p.size();) {
            // Each run of one letter, compared without case, forms one part: "dd" pads the day, a
            // single "d" does not, and a run of y of any length prints the whole year.
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(p[i])));
            size_t run = 1;
            while (i + run < p.size() && std::tolower(static_cast<unsigned char>(p[i + run])) == c)
                ++run;
            if (c == 'd' || c == 'm')
                m_parts.push_back({c, run >= 2, {}});
            else if (c == 'y')
                m_parts.push_back({'y', true, {}});
            else if (c == '/')
                m_parts.push_back({'/', false, std::string(run, m_separator)});
            else
                m_parts.push_back({'-', false, p.substr(i, run)});
            i += run;
        }
    }

    void append(std::string &out, std::string_view raw) const
    {
        const db::Date d = db::Date::fromStorage(raw);
        if (d.isNull())
            return;
        for (const Part &part : m_parts) {
            switch (part.kind) {
            case 'd':
                two(out, d.day, part.padded);
                break;
            case 'm':
                two(out, d.month, part.padded);
                break;
            case 'y': {
                char buffer[8];
                const auto r = std::to_chars(buffer, buffer + sizeof buffer, d.year);
                for (auto n = r.ptr - buffer; n < 4; ++n)
                    out += '0';
                out.append(buffer, r.ptr);
                break;
            }
            default:
                out += part.text;
            }
        }
    }

private:
    struct Part {
        char kind;
        bool padded;
        std::string text;
    };
    static void two(std::string &out, int value, bool padded)
    {
        // The tens digit appears for values from 10 on or when padded: 7 gives 7 or 07, and 12
        // gives 12.
        if (value >= 10 || padded)
            out += char('0' + value / 10 % 10);
        out += char('0' + value % 10);
    }
    char m_separator;
    std::vector<Part> m_parts;
};

// An exported field: where it sits in the video table.
struct Source {
    int column;
    db::Column layout;
};

std::vector<Source> sourcesOf(const db::Table &table, const std::vector<int> &fields)
{
    std::vector<Source> sources;
    for (int field : fields) {
        const int column = table.columnIndex(db::fieldInfo(field).columnName);
        sources.push_back({column, table.columns()[size_t(column)]});
    }
    return sources;
}

// Record numbers to write, in the table's order.
std::vector<uint32_t> recordsToExport(db::Table &table, bool searchOnly)
{
    // A search-only export takes visibleRecords as they stand; otherwise deleted records are
    // dropped from the full ordered list.
    if (searchOnly)
        return table.visibleRecords();
    std::vector<uint32_t> records;
    const auto &all = table.orderedRecords();
    records.reserve(all.size());
    for (uint32_t r : all)
        if (!table.record(r).isDeleted())
            records.push_back(r);
    return records;
}

bool sameFile(const std::string &a, const std::string &b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

void refuseOpenDatabase(const db::Table &table, const std::string &path)
{
    // The target is compared with the table file and with its index file, and a match with either
    // stops the export before anything is created.
    if (sameFile(path, table.path()) || sameFile(path, table.indexPath()))
        throw ExchangeError("Cannot export to " + inQuotes(path) + ": it is the open database.");
}

} // namespace

long exportText(db::Table &table, const ExportRequest &request, Progress &progress)
{
    refuseOpenDatabase(table, request.path);
    const std::vector<Source> sources = sourcesOf(table, request.fields);
    const std::vector<uint32_t> records = recordsToExport(table, request.searchOnly);
    const DateWriter dates(table.textFormat().date);
    progress.start(long(records.size()));

    OutputFile out(request.path);
    std::string chunk;
    // The extra 64 KiB leaves room for the record that pushes a chunk past ChunkSize before it is
    // written out.
    chunk.reserve(ChunkSize + 64 * 1024);
    if (request.firstRow) {
        for (size_t i = 0; i < request.titles.size(); ++i) {
            if (i > 0)
                chunk += ',';
            appendQuoted(chunk, request.titles[i]);
        }
        chunk += "\r\n";
    }
    std::string value;
    long written = 0;
    for (uint32_t recno : records) {
        const db::Record record = table.record(recno);
        bool first = true;
        for (const Source &s : sources) {
            if (!first)
                chunk += ',';
            first = false;
            const std::string_view raw = record.raw(s.column);
            if (isNumeric(s.layout.type)) {
                value.clear();
                // The stored digits are preferred; formatNumber is used only when they are unusual
                // and the field is not empty, so an empty field stays empty.
                if (!appendStoredNumber(value, raw) && !record.isEmpty(s.column))
                    value = db::formatNumber(record.number(s.column), '.');
                // Numbers and dates are wrapped in quotes as they stand, while other text goes
                // through appendQuoted.
                chunk += '"';
                chunk += value;
                chunk += '"';
            } else if (s.layout.type == 'D') {
                chunk += '"';
                dates.append(chunk, raw);
                chunk += '"';
            } else {
                appendQuoted(chunk, raw);
            }
        }
        chunk += "\r\n";
        if (chunk.size() >= ChunkSize) {
            out.write(chunk);
            chunk.clear();
        }
        // Progress is reported every 512 records and once more after the last, so the final count
        // always reaches the window.
        if (++written % ReportEvery == 0)
            progress.advance(written, written);
    }
    out.write(chunk);
    // commit follows the last write, so an exception thrown by any earlier step never reaches it.
    out.commit();
    progress.advance(written, written);
    return written;
}

namespace {

// Fills a column of a new record from the video table's field.
void convertInto(char *target, const db::Column &to, const db::Record &record, const Source &from,
                 const db::DateFormat &dateFormat)
{
    const std::string_view raw = record.raw(from.column);
    const size_t width = size_t(to.width);
    // With identical type, width and decimals the stored bytes are copied unchanged, skipping any
    // conversion.
    if (from.layout.type == to.type && from.layout.width == to.width && from.layout.decimals == to.decimals) {
        std::memcpy(target, raw.data(), width);
        return;
    }
    // Every other case starts from blanks, so a value that cannot be converted leaves the column
    // blank.
    std::memset(target, ' ', width);
    if (to.type == 'C') {
        const std::string text = record.text(from.column);
        std::memcpy(target, text.data(), std::min(width, text.size()));
    } else if (isNumeric(to.type)) {
        std::optional<double> v;
        if (isNumeric(from.layout.type))
            v = record.isEmpty(from.column) ? std::nullopt
                                            : std::optional<double>(record.number(from.column));
        else
            v = db::parseNumber(record.text(from.column), '.');
        if (!v)
            return;
        char buffer[64];
        // The number is right-aligned to the column width; if it needs more, as 123.456 does in a
        // column of width 5 with 2 decimals (123.46 is six characters), the column stays blank.
        const int n = std::snprintf(buffer, sizeof buffer, "%*.*f", to.width, to.decimals, *v);
        if (n > 0 && size_t(n) <= width)
            std::memcpy(target, buffer, width);
    } else if (to.type == 'D') {
        db::Date d = from.layout.type == 'D'
                         ? record.date(from.column)
                         : dateFormat.parse(record.text(from.column)).value_or(db::Date{});
        const std::string stored = d.toStorage();
        std::memcpy(target, stored.data(), 8);
    }
}

} // namespace

long exportDBase(db::Table &table, const ExportRequest &request, Progress &progress)
{
    refuseOpenDatabase(table, request.path);
    const std::vector<Source> sources = sourcesOf(table, request.fields);
    db::ColumnList columns;
    int offset = 0;
    for (int field : request.fields) {
        db::Column c = db::columnFor(field);
        c.offset = offset;
        offset += c.width;
        columns.push_back(std::move(c));
    }
    // The extra byte is the dBase deletion flag at the start of each record, which the resize
    // below leaves as a space.
    const size_t recordLength = size_t(offset) + 1;
    const std::vector<uint32_t> records = recordsToExport(table, request.searchOnly);
    const db::DateFormat &dateFormat = table.textFormat().date;
    progress.start(long(records.size()));

    OutputFile out(request.path);
    db::DbfFile::create(out.temporaryPath(), columns);
    long written = 0;
    {
        auto file = db::DbfFile::open(out.temporaryPath(), db::OpenMode::Exclusive);
        // About one mebibyte of records per append, but never fewer than one: a 300-byte record
        // gives 3495 per batch.
        const size_t batch = std::max<size_t>(1, ChunkSize / recordLength);
        std::string bytes;
        bytes.reserve(batch * recordLength);
        auto flush = [&] {
            db::DbfFile::WriteLock lock(*file);
            file->appendRecords(bytes.data(), uint32_t(bytes.size() / recordLength));
            bytes.clear();
        };
        for (uint32_t recno : records) {
            const db::Record record = table.record(recno);
            const size_t at = bytes.size();
            bytes.resize(at + recordLength, ' ');
            for (size_t i = 0; i < sources.size(); ++i)
                convertInto(bytes.data() + at + 1 + columns[i].offset, columns[i], record, sources[i],
                            dateFormat);
            if (bytes.size() >= batch * recordLength)
                flush();
            if (++written % ReportEvery == 0)
                progress.advance(written, written);
        }
        flush();
        std::error_code ec;
        // The new file is synced only when a file already exists at the target path.
        if (fs::exists(request.path, ec))
            file->sync();
    }
    // The inner scope ends the dBase file's lifetime before OutputFile commits it.
    out.commitWrittenFile();
    // An index beside the old file of that name belonged to records that are gone.
    const fs::path target(request.path);
    // Both spellings of the extension are removed, and unlink failures are ignored, so a missing
    // index is no error.
    for (const char *extension : {".MDX", ".mdx"})
        ::unlink((target.parent_path() / (target.stem().string() + extension)).c_str());
    progress.advance(written, written);
    return written;
}

} // namespace exchange
