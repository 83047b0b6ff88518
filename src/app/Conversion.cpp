/*
 * Finds tables left by the two earlier versions in the program directory and, when the user
 * agrees, copies their records into the open video table. checkLayout reads a file through the
 * shared check table, read-only, and compares its column names. convert reads the old table
 * through that same check table and appends to m_state.table; when a database error stops it, it
 * deletes the rows it added. offer chains them: the file exists, its layout matches, the user says
 * Yes, the conversion finishes, and only then is the old file removed.
 */
#include "app/Conversion.h"

#include "db/DatabaseError.h"
#include "db/ProgramFile.h"
#include "db/VideoDatabase.h"
#include "platform/ErrorReport.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace app {

namespace {

// Columns 2.. of the old tables (the first is neither checked nor converted).
constexpr std::array<std::string_view, 28> V2Columns{
    "Title",      "Star1",      "Star2",    "Star3",      "Star4",      "Producer",   "Director",
    "ReleasedBy", "Year",       "RunTime",  "Rating",     "Category",   "Picture",    "Sound",
    "Format",     "PersonalRa", "MediaNum", "RecSpeed",   "CounterSta", "CounterSto", "Descriptio",
    "Content",    "Miscellane", "KeyWords", "LaserForma", "ListPrice",  "OscarNom",   "OscarAward"};
// Same first sixteen columns as V2Columns. TapeNum is copied into MediaNum, and the last three
// yes/no columns are folded into Miscellane.
constexpr std::array<std::string_view, 25> V1Columns{
    "Title",      "Star1",      "Star2",    "Star3",     "Star4",      "Producer",   "Director",
    "ReleasedBy", "Year",       "RunTime",  "Rating",    "Category",   "Picture",    "Sound",
    "Format",     "PersonalRa", "TapeNum",  "RecSpeed",  "CounterSta", "CounterSto", "Descriptio",
    "Content",    "CloseCapt",  "NoiseRed", "SurroundSo"};

// Both arrays are constexpr namespace-scope objects, so the returned span stays valid after the
// call.
std::span<const std::string_view> expectedColumns(bool v2)
{
    if (v2)
        return V2Columns;
    return V1Columns;
}

std::string question(const char *version, const char *fileName)
{
    return std::string("A database from a previous version (") + version +
           ") has been detected.  Would you like to convert it now?  NOTE: After conversion the old file "
           "will "
           "be deleted.  You may wish to make a copy of \"" +
           fileName + "\" first.";
}

// Closes the check table when the enclosing function returns or throws, so an inspection never
// leaves the old file open.
struct ClosesOnExit {
    db::Table &table;
    ~ClosesOnExit() { table.close(); }
};

} // namespace

// Each column counts when its upper-cased text is exactly YES, and the trailing comma and space
// are cut. Example: yes, no, Yes gives Closed Captioned, Surround Sound; none set gives an empty
// string.
std::string miscellaneousFromV1(const std::string &closeCaptioned, const std::string &noiseReduction,
                                const std::string &surroundSound)
{
    std::string text;
    if (db::upperCase(closeCaptioned) == "YES")
        text += "Closed Captioned, ";
    if (db::upperCase(noiseReduction) == "YES")
        text += "Noise Reduction, ";
    if (db::upperCase(surroundSound) == "YES")
        text += "Surround Sound, ";
    if (!text.empty())
        text.resize(text.size() - 2);
    return text;
}

bool Conversion::checkLayout(const std::string &path, Version version)
{
    db::Table &check = m_state.checkTable;
    check.close();
    check.setPath(path);
    ClosesOnExit closes{check};
    std::error_code ec;
    // When the index file is absent, the header's index byte is cleared before opening, as the
    // database check does.
    if (!fs::exists(check.indexPath(), ec))
        db::removeMDXByte(check.path());
    check.open(db::OpenMode::ReadOnly);
    const auto expected = expectedColumns(version == Version::V2);
    const db::ColumnList &columns = check.columns();
    // The old first column is skipped, so V2 needs 29 columns and V1 needs 26. Names compare
    // upper-cased, on their first 10 characters.
    if (columns.size() != expected.size() + 1)
        return false;
    for (size_t i = 0; i < expected.size(); ++i)
        if (db::upperCase(columns[i + 1].name) != db::upperCase(expected[i].substr(0, 10)))
            return false;
    return true;
}

bool Conversion::checkDBaseFormatV2(const std::string &path)
{
    return checkLayout(path, Version::V2);
}

bool Conversion::checkDBaseFormatV1(const std::string &path)
{
    return checkLayout(path, Version::V1);
}

void Conversion::convert(const std::string &path, Version version)
{
    db::Table &old = m_state.checkTable;
    db::Table &table = m_state.table;
    old.close();
    old.setPath(path);
    ClosesOnExit closes{old};
    old.open(db::OpenMode::ReadOnly);

    const bool v2 = version == Version::V2;
    const auto names = expectedColumns(v2);
    // Old column position -> new column name, for the columns copied as they are.
    std::vector<std::pair<int, std::string_view>> copies;
    // The three yes/no columns exist only in V1Columns; they feed Miscellane rather than being
    // copied.
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string_view name = names[i];
        if (name == "CloseCapt" || name == "NoiseRed" || name == "SurroundSo")
            continue;
        // Old positions are offset by one for the skipped first column, so in V1 CloseCapt,
        // NoiseRed and SurroundSo sit at 23, 24 and 25, the columns read below.
        copies.emplace_back(static_cast<int>(i + 1), name == "TapeNum" ? std::string_view("MediaNum") : name);
    }

    // Record numbers of the posted rows, so a failure can delete exactly these again.
    std::vector<uint32_t> appended;
    try {
        for (old.first(); !old.eof(); old.next()) {
            const db::Record from = old.current();
            table.append();
            for (const auto &[column, name] : copies)
                table.setText(name, from.text(column));
            if (!v2)
                table.setText("Miscellane", miscellaneousFromV1(from.text(23), from.text(24), from.text(25)));
            table.post();
            appended.push_back(table.recNo());
        }
    } catch (const db::DatabaseError &) {
        // Leave the database as it was, so converting the kept file again adds nothing twice.
        if (table.state() == db::Table::State::Insert || table.state() == db::Table::State::Edit)
            table.cancel();
        // A record that can no longer be found is skipped rather than stopping the clean-up.
        for (uint32_t recno : appended)
            if (table.goToRecord(recno))
                table.deleteRecord();
        // Rethrown so that offer reports it and keeps the old file.
        throw;
    }
}

void Conversion::convertV2(const std::string &path)
{
    convert(path, Version::V2);
}

void Conversion::convertV1(const std::string &path)
{
    convert(path, Version::V1);
}

void Conversion::offer(const char *fileName, Version version)
{
    platform::Messages &messages = m_state.platform.messages;
    const std::string path = db::programFilePath(m_state.programDirectory, fileName);
    std::error_code ec;
    try {
        // A missing file, or a table with another layout, is passed over without a message.
        if (!fs::is_regular_file(path, ec) || !checkLayout(path, version))
            return;
        platform::MessageRequest request;
        request.text = question(version == Version::V2 ? "2.X" : "1.X", fileName);
        request.caption = "Convert";
        request.buttons = platform::Button::Yes | platform::Button::No;
        request.icon = platform::Icon::Question;
        // Any answer but Yes leaves the file in place, so it is offered again on the next check.
        if (messages.show(request) != platform::Button::Yes)
            return;
        convert(path, version);
    } catch (const db::DatabaseError &error) {
        platform::reportError(messages, error);
        return;
    }
    // Kept, the file would be offered again and its videos added a second time.
    if (!fs::remove(path, ec) || ec)
        platform::reportError(messages,
                              "Cannot delete \"" + path + "\" after converting it: " + ec.message());
}

void Conversion::checkForConversion()
{
    // The 2.x table is offered before the 1.x one. Each offer stands on its own, so both may be
    // converted in one run.
    offer("R2EZO.DBF", Version::V2);
    offer("DAZO.DBF", Version::V1);
}

} // namespace app
