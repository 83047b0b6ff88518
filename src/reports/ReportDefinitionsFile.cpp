/*
 * Keeps the report definitions in one file of back-to-back ReportDefinitionSize records, addressed
 * by record index. The read functions list names, count records or read one record. SaveDefinition
 * and DeleteDefinition load the whole file, change it in memory and pass it to replaceFile, which
 * swaps a fully written temporary file into place. EnsureReportDefinitions writes the six built-in
 * definitions when the file is missing, then appends converted records from the old-format file
 * and deletes that file once they are stored. A partial record at the end is ignored on reading
 * and dropped on the next write.
 */
#include "reports/ReportDefinitionsFile.h"

#include "db/FieldTable.h"
#include "db/ProgramFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace reports {

namespace {

using Bytes = std::vector<std::uint8_t>;

bool exists(const std::string &path)
{
    // Only the result of stat matters here: any existing entry at the path counts, whatever its
    // type.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::optional<Bytes> readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Reads the whole file at once; an empty file gives an empty vector, not nullopt.
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

bool writeAll(int fd, const Bytes &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A short write advances done and loops again. A write interrupted before any byte is
        // retried, and an error or a zero-byte write gives up.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

mode_t currentUmask()
{
    // umask can only be read by setting it, so it is set to 0 and then put straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The new contents go to a file beside the old one, reach the disk, and only then take its
// place: an interrupted write leaves the old file whole.
bool replaceFile(const std::string &path, const Bytes &bytes)
{
    // mkstemp replaces the six X's in place with a unique name. The temporary file sits in the
    // same directory, so the later rename stays on one file system.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    // mkstemp makes the file private; keep the mode the file had, or the usual one.
    struct stat st {};
    ::fchmod(fd, ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0666 & ~currentUmask());
    // The fsync comes before the rename, so the final name never points at data that is still only
    // in memory.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // A failed close also counts as failure. The temporary file is removed on every failure after
    // it was created.
    if (::close(fd) != 0 || !written || std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // The directory part keeps its trailing slash, so "a/b/c" gives "a/b/". With no slash, npos +
    // 1 wraps to 0, and the empty result becomes ".".
    const std::string directory = path.substr(0, path.find_last_of('/') + 1);
    // Syncing the directory makes the rename itself reach the disk. A failure here is not
    // reported, because the new contents are already in place.
    const int dirFd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

std::size_t wholeRecords(const Bytes &bytes)
{
    // Floor division drops a partial record at the end: 41250 bytes hold 2 whole records and 6
    // stray bytes.
    return bytes.size() / ReportDefinitionSize;
}

std::span<const std::uint8_t, ReportDefinitionSize> recordAt(const Bytes &bytes, std::size_t record)
{
    // Callers pass a record below wholeRecords, which keeps the span inside the buffer.
    return std::span<const std::uint8_t, ReportDefinitionSize>(bytes.data() + record * ReportDefinitionSize,
                                                               ReportDefinitionSize);
}

std::string nameAt(const Bytes &bytes, std::size_t record)
{
    // Decodes the whole record only to take its name.
    return decodeDefinition(recordAt(bytes, record)).ReportName;
}

void appendRecord(Bytes &bytes, const ReportDefinition &definition)
{
    // Cutting any partial tail first puts the new record on a record boundary, so it gets index
    // wholeRecords.
    bytes.resize(wholeRecords(bytes) * ReportDefinitionSize);
    const ReportRecord record = encodeDefinition(definition);
    bytes.insert(bytes.end(), record.begin(), record.end());
}

// ---- default definitions ----

ReportItem field(const char *name, int number, int width)
{
    // The number is narrowed to a byte and the label text stays empty. Labels and fillers below
    // use FieldNumber 0.
    return ReportItem{name, static_cast<std::uint8_t>(number), width, ""};
}
ReportItem label(const char *text, int width)
{
    return ReportItem{LabelItem, 0, width, text};
}
ReportItem filler(int width)
{
    return ReportItem{FillerItem, 0, width, ""};
}

// A line holding one filler as wide as the widest report.
ReportLine blankLine()
{
    ReportLine line;
    // Every slot becomes a zero-width filler, marking no cell, and the first is then widened to
    // 150, the largest ReportWidth.
    line.fill(filler(0));
    line[0].ItemWidth = 150;
    return line;
}

ReportLine lineOf(std::initializer_list<ReportItem> items)
{
    // The given items take slots from 0 on and the rest stay zero-width fillers. The 150-wide
    // filler in slot 0 remains only for an empty list.
    ReportLine line = blankLine();
    std::size_t k = 0;
    for (const ReportItem &item : items)
        line[k++] = item;
    return line;
}

ReportDefinition baseDefinition()
{
    // The shared starting point: 120 characters, Arial 8 for every font, margins of 0.5, one body
    // line, all lines blank and level-1 grouping on.
    ReportDefinition d;
    d.ReportWidth = 120;
    const ReportFontSpec font{"Arial", 8, false, false, false, false, 0};
    d.TitleFont = d.ColumnFont = d.BodyFont = d.SpareFont = d.FootnoteFont = font;
    d.ColumnHeaders = d.PageNumbers = d.DateOnPage = d.UseTotals = true;
    d.LandOrient = false;
    d.NumLines = 1;
    d.TopMargin = d.BottomMargin = d.LeftMargin = d.RightMargin = 0.5;
    d.BodyLines.fill(blankLine());
    d.TotalsLine = blankLine();
    d.Level1Group = true;
    d.Level2Group = false;
    return d;
}

ReportLine defaultTotalsLine()
{
    // The field numbers 1..3 follow the order of TotalsNames.
    ReportLine line = lineOf({label("Quantity:", 14), filler(1), field("Quantity", 1, 12),
                              label("List Price:", 14), filler(1), field("List Price", 2, 12),
                              label("Purchase Price:", 18), filler(1), field("Purchase Price", 3, 12)});
    // Slots 9 to 11 stay zero-width, and slot 12 adds 60 characters after the nine cells.
    line[12] = filler(60);
    return line;
}

ReportLine titleMediaYearLine(int mediaLabelWidth)
{
    // The cells total mediaLabelWidth + 95 characters. That is 111 with 16 and 108 with 13, both
    // within a 120-wide report.
    return lineOf({label("Media Number:", mediaLabelWidth), filler(1), field("MediaNum", 19, 10),
                   label("Title:", 10), filler(1), field("Title", 1, 60), label("Year:", 8), filler(1),
                   field("Year", 11, 4)});
}

ReportLine starsLine()
{
    // 6 + 1 + 4 * 25 + 3 * 4 = 119 characters.
    return lineOf({label("Stars:", 6), filler(1), field("Star1", 2, 25), filler(4), field("Star2", 3, 25),
                   filler(4), field("Star3", 4, 25), filler(4), field("Star4", 5, 25)});
}

ReportLine oscarNomLine()
{
    // 10 + 1 + 109 = 120, the full width of the reports that use this line; the award line does
    // the same with 12 + 1 + 107.
    return lineOf({label("Oscar Nom:", 10), filler(1), field("OscarNom", 29, 109)});
}

ReportLine oscarAwardLine()
{
    return lineOf({label("Oscar Award:", 12), filler(1), field("OscarAward", 30, 107)});
}

// ---- migration ----

std::string oldString(std::span<const std::uint8_t, OldRecordSize> old, std::size_t at, std::size_t capacity)
{
    // The old record uses the same length-byte strings; a length past our capacity is cut to it.
    const std::size_t length = std::min<std::size_t>(old[at], capacity);
    return std::string(reinterpret_cast<const char *>(&old[at + 1]), length);
}

int oldInt16(std::span<const std::uint8_t, OldRecordSize> old, std::size_t at)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(old[at] | (old[at + 1] << 8)));
}

// Field-table position of a column name, compared exactly; 0 when none.
int exactFieldNumber(const std::string &name)
{
    for (const db::FieldInfo &f : db::fieldTable())
        if (f.columnName == name)
            return f.number;
    return 0;
}

int totalsNumber(const std::string &name)
{
    for (std::size_t i = 0; i < TotalsNames.size(); ++i)
        if (name == TotalsNames[i])
            return static_cast<int>(i) + 1;
    return 0;
}

void migrateLine(std::span<const std::uint8_t, OldRecordSize> old, std::size_t at, ReportLine &line,
                 bool totals)
{
    for (int k = 0; k < ItemsPerLine; ++k) {
        // Old items are 77 bytes apart, two more than ReportItemSize, with the width at 32 and the
        // label at 36. The old items store no field number.
        const std::size_t itemAt = at + 77 * k;
        ReportItem &item = line[k];
        // The old item's name may be longer than ours: cut it to our capacity.
        item.ItemName = oldString(old, itemAt, ItemNameCapacity);
        item.ItemWidth = oldInt16(old, itemAt + 32);
        item.LabelText = oldString(old, itemAt + 36, LabelTextCapacity);
        // The number is recovered from the name: totals items by their place in TotalsNames, body
        // items through the field table. With no match, FieldNumber keeps what the line already
        // held, which is 0 for the blank lines of baseDefinition.
        const int number = totals ? totalsNumber(item.ItemName) : exactFieldNumber(item.ItemName);
        if (number > 0)
            item.FieldNumber = static_cast<std::uint8_t>(number);
    }
}

bool isOldDefaultName(const std::string &name)
{
    // Records bearing any of these names are skipped during migration.
    static const char *const names[] = {
        "Title and Media Number Report", "Ratings Report", "Star Report", "Oscar Report", "Complete Report",
        "Statistic/Summary Report"};
    for (const char *n : names)
        if (name == n)
            return true;
    return false;
}

} // namespace

std::string definitionsPath(const std::string &programDirectory)
{
    return db::programFilePath(programDirectory, DefinitionsFileName);
}

std::vector<std::string> LoadReportList(const std::string &programDirectory)
{
    std::vector<std::string> names;
    // A missing or unreadable file yields an empty list, not an error.
    const std::optional<Bytes> bytes = readFile(definitionsPath(programDirectory));
    if (!bytes)
        return names;
    for (std::size_t r = 0; r < wholeRecords(*bytes); ++r)
        names.push_back(nameAt(*bytes, r));
    return names;
}

int definitionCount(const std::string &programDirectory)
{
    struct stat st {};
    // Counts from the file size without reading the file, flooring like wholeRecords. A missing
    // file counts as 0.
    if (::stat(definitionsPath(programDirectory).c_str(), &st) != 0)
        return 0;
    return static_cast<int>(static_cast<std::size_t>(st.st_size) / ReportDefinitionSize);
}

bool ReadDefinition(const std::string &programDirectory, int record, ReportDefinition &current)
{
    std::ifstream in(definitionsPath(programDirectory), std::ios::binary);
    if (!in || record < 0)
        return false;
    ReportRecord bytes;
    // Reading past the end fails the read. An index beyond the last whole record, or a partial
    // last record, therefore returns false and leaves current untouched.
    in.seekg(static_cast<std::streamoff>(record) * static_cast<std::streamoff>(ReportDefinitionSize));
    if (!in.read(reinterpret_cast<char *>(bytes.data()), bytes.size()))
        return false;
    current = decodeDefinition(bytes);
    return true;
}

bool SaveDefinition(const std::string &programDirectory, int record, bool asNew,
                    const ReportDefinition &current)
{
    const std::string path = definitionsPath(programDirectory);
    Bytes bytes;
    // An existing file that cannot be read stops the save, rather than being replaced by a file
    // holding only this record.
    if (exists(path)) {
        std::optional<Bytes> old = readFile(path);
        if (!old)
            return false;
        bytes = std::move(*old);
    }
    const std::size_t count = wholeRecords(bytes);
    // An index equal to count means one past the last record, which also appends. With 6 records,
    // record 6 becomes the seventh and record 7 is rejected.
    if (asNew || (record >= 0 && static_cast<std::size_t>(record) == count)) {
        appendRecord(bytes, current);
    } else {
        // record == count was handled above, so here the record must lie in 0..count-1.
        if (record < 0 || static_cast<std::size_t>(record) > count)
            return false;
        const ReportRecord encoded = encodeDefinition(current);
        std::copy(encoded.begin(), encoded.end(), bytes.begin() + record * ReportDefinitionSize);
    }
    // The whole file is rewritten, which also drops any partial tail.
    return replaceFile(path, bytes);
}

bool DeleteDefinition(const std::string &programDirectory, int record)
{
    const std::string path = definitionsPath(programDirectory);
    std::optional<Bytes> bytes = readFile(path);
    if (!bytes || record < 0 || static_cast<std::size_t>(record) >= wholeRecords(*bytes))
        return false;
    // Dropping a partial tail first keeps the remaining records aligned.
    bytes->resize(wholeRecords(*bytes) * ReportDefinitionSize);
    const auto first = bytes->begin() + record * ReportDefinitionSize;
    // Records after the deleted one move down one index.
    bytes->erase(first, first + ReportDefinitionSize);
    return replaceFile(path, *bytes);
}

std::vector<ReportDefinition> defaultDefinitions()
{
    std::vector<ReportDefinition> all;
    // Each default starts from baseDefinition and gets the default totals line. The arguments set
    // the name, width, body-line count, column headers, both ruling flags together and level-1
    // grouping.
    const auto make = [&](const char *name, int width, int lines, bool headers, bool rules, bool group) {
        ReportDefinition d = baseDefinition();
        d.ReportName = name;
        d.ReportWidth = width;
        d.NumLines = lines;
        d.ColumnHeaders = headers;
        d.VertLines = d.HorzLines = rules;
        d.Level1Group = group;
        d.TotalsLine = defaultTotalsLine();
        return d;
    };

    ReportDefinition r1 = make("Title and Media Number Report", 90, 1, true, true, false);
    // 12 + 64 + 4 = 80 characters in a 90-wide report.
    r1.BodyLines[0] = lineOf({field("MediaNum", 19, 12), field("Title", 1, 64), field("Year", 11, 4)});
    all.push_back(r1);

    ReportDefinition r2 = make("Ratings Report", 90, 1, true, true, true);
    r2.BodyLines[0] = lineOf({field("Title", 1, 60), field("Rating", 13, 15), field("PersonalRa", 18, 15)});
    all.push_back(r2);

    ReportDefinition r3 = make("Star Report", 120, 3, false, false, true);
    r3.BodyLines[0] = titleMediaYearLine(16);
    r3.BodyLines[1] = starsLine();
    all.push_back(r3);

    ReportDefinition r4 = make("Oscar Report", 120, 4, false, false, true);
    r4.BodyLines[0] = titleMediaYearLine(13);
    r4.BodyLines[1] = oscarNomLine();
    r4.BodyLines[2] = oscarAwardLine();
    all.push_back(r4);

    ReportDefinition r5 = make("Large Report", 120, 12, false, false, true);
    r5.BodyLines[0] = titleMediaYearLine(13);
    r5.BodyLines[1] = starsLine();
    r5.BodyLines[2] =
        lineOf({label("Producer:", 9), filler(1), field("Producer", 8, 28), label("Director:", 11), filler(1),
                field("Director", 9, 28), label("Released By:", 14), filler(1), field("ReleasedBy", 10, 37)});
    r5.BodyLines[3] =
        lineOf({label("Category:", 9), filler(1), field("Category", 14, 20), label("Rating:", 9), filler(1),
                field("Rating", 13, 15), label("Personal Rating:", 18), filler(1),
                field("PersonalRa", 18, 15), label("Content:", 10), filler(1), field("Content", 24, 10)});
    r5.BodyLines[4] = lineOf(
        {label("Play Time:", 10), filler(1), field("RunTime", 12, 3), label("Picture:", 10), filler(1),
         field("Picture", 15, 5), label("Sound:", 8), filler(1), field("Sound", 16, 6), label("Format:", 9),
         filler(1), field("Format", 17, 10), label("Record Speed:", 16), filler(1), field("RecSpeed", 20, 3),
         label("Laser Format:", 15), filler(1), field("LaserForma", 27, 12)});
    r5.BodyLines[5] = lineOf({label("Counter Start:", 14), filler(1), field("CounterSta", 21, 10),
                              label("Counter Stop:", 15), filler(1), field("CounterSto", 22, 10),
                              label("List Price:", 13), filler(1), field("ListPrice", 28, 20)});
    r5.BodyLines[6] = lineOf({label("Key Words:", 10), filler(1), field("KeyWords", 26, 80)});
    r5.BodyLines[7] = lineOf({label("Miscellaneous:", 14), filler(1), field("Miscellane", 25, 80)});
    r5.BodyLines[8] = lineOf({label("Summary:", 8), filler(1), field("Descriptio", 23, 110)});
    r5.BodyLines[9] = oscarNomLine();
    r5.BodyLines[10] = oscarAwardLine();
    all.push_back(r5);

    // This one has no body lines at all (NumLines 0).
    all.push_back(make("Statistic/Summary Report", 90, 0, false, false, true));
    return all;
}

bool WriteDefaultDefinitions(const std::string &programDirectory)
{
    const std::string path = definitionsPath(programDirectory);
    // An existing file is never overwritten: nothing is written and the result is false.
    if (exists(path))
        return false;
    Bytes bytes;
    for (const ReportDefinition &d : defaultDefinitions())
        appendRecord(bytes, d);
    return replaceFile(path, bytes);
}

ReportDefinition migratedDefinition(std::span<const std::uint8_t, OldRecordSize> old)
{
    ReportDefinition d = baseDefinition();
    // Old layout: name at 0, width at 31, three flags at 95..97, line count at 98 and the totals
    // line at 102. Three 81-byte titles follow from 1642, then twelve body lines of 20 * 77 = 1540
    // bytes from 1885.
    d.ReportName = oldString(old, 0, ReportNameCapacity);
    d.ReportWidth = oldInt16(old, 31);
    d.ColumnHeaders = old[95] != 0;
    d.PageNumbers = old[96] != 0;
    d.UseTotals = old[97] != 0;
    // Clamped into 0..12 like the stored value in decodeDefinition.
    d.NumLines = std::clamp(oldInt16(old, 98), 0, BodyLineCount);
    // Settings absent from the old record get fixed values, and the margins keep baseDefinition's
    // 0.5.
    d.LandOrient = false;
    d.DateOnPage = true;
    d.VertLines = d.HorzLines = false;
    d.Level1Group = true;
    d.Level2Group = false;
    d.Title1 = oldString(old, 1642, TitleCapacity);
    d.Title2 = oldString(old, 1642 + 81, TitleCapacity);
    d.Title3 = oldString(old, 1642 + 162, TitleCapacity);
    // 10-point Courier New for 90-character reports and 8-point for any other width. The title,
    // column and footnote fonts are bold.
    const int size = d.ReportWidth == 90 ? 10 : 8;
    const ReportFontSpec plain{"Courier New", size, false, false, false, false, 0};
    ReportFontSpec bold = plain;
    bold.Bold = true;
    d.TitleFont = d.ColumnFont = d.FootnoteFont = bold;
    d.BodyFont = d.SpareFont = plain;
    migrateLine(old, 102, d.TotalsLine, true);
    for (int l = 0; l < BodyLineCount; ++l)
        migrateLine(old, 1885 + 1540 * l, d.BodyLines[l], false);
    return d;
}

void MigrateOldDefinitions(const std::string &programDirectory)
{
    const std::string oldPath = db::programFilePath(programDirectory, OldDefinitionsFileName);
    const std::optional<Bytes> old = readFile(oldPath);
    // No readable old file means nothing to migrate and nothing to delete.
    if (!old)
        return;
    std::vector<ReportDefinition> migrated;
    // A partial record at the end cannot be read: the whole ones before it still count.
    for (std::size_t r = 0; r < old->size() / OldRecordSize; ++r) {
        // Each whole old record is viewed in place, OldRecordSize bytes apart.
        const std::span<const std::uint8_t, OldRecordSize> record(old->data() + r * OldRecordSize,
                                                                  OldRecordSize);
        if (!isOldDefaultName(oldString(record, 0, ReportNameCapacity)))
            migrated.push_back(migratedDefinition(record));
    }
    // When no record needs migrating, the old file is still deleted.
    if (!migrated.empty()) {
        const std::string path = definitionsPath(programDirectory);
        Bytes bytes;
        if (exists(path)) {
            std::optional<Bytes> current = readFile(path);
            if (!current)
                return; // the old file stays until its records have a home
            bytes = std::move(*current);
        }
        for (const ReportDefinition &d : migrated)
            appendRecord(bytes, d);
        // If the write fails, the current file is unchanged and the old file stays, so a later
        // call converts the same records again.
        if (!replaceFile(path, bytes))
            return;
    }
    ::unlink(oldPath.c_str());
}

void EnsureReportDefinitions(const std::string &programDirectory)
{
    // Defaults go in first, so migrated records are appended after the six built-in ones. The
    // result of the write is not checked.
    if (!exists(definitionsPath(programDirectory)))
        WriteDefaultDefinitions(programDirectory);
    MigrateOldDefinitions(programDirectory);
}

} // namespace reports
