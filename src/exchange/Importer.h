#pragma once

#include <string>
#include <vector>

namespace db {
class Table;
}

namespace exchange {

class Progress;

enum class SourceKind { Text = 1, DBase = 2 };

// Import fields a source may have.
inline constexpr size_t MaxImportFields = 50;
// Longest import field name kept.
inline constexpr size_t ImportNameLength = 20;
inline constexpr const char *BlankFieldName = "<BLANK FIELD>";

// What the first line of a text file says about its format. The first three are the
// historic codes 1..3; a binary file and an empty one have their own.
enum class FormatProblem { None = 0, FieldTooLong = 1, LineEnd = 2, TooManyFields = 3, Binary, Empty };

struct SourceFields {
    FormatProblem problem = FormatProblem::None;
    std::vector<std::string> names; // first 20 characters of each, "<BLANK FIELD>" for empty ones
};

// GetFirstLine: the import field names from the first line of a delimited text file, or why
// the file is not one. Throws ExchangeError when the file cannot be read.
SourceFields getFirstLine(const std::string &path);
// The whole message box text for a problem of the first line.
std::string formatProblemMessage(FormatProblem problem);

// GetDBFInfo: the column names of a dBase table. Throws DatabaseError when it is no dBase
// table and ExchangeError when it has more columns than an import can pair.
std::vector<std::string> getDBFInfo(const std::string &path);

struct ImportRequest {
    SourceKind kind = SourceKind::Text;
    std::string path;
    // Per import field in source order: the field number (1..40) it fills, or -1.
    std::vector<int> pairing;
    bool skipFirst = true; // text: the first line holds names, not a video
    // Display names of the 40 fields for messages; the default names when empty.
    std::vector<std::string> fieldNames;
};

// Appends one video per source line or record to the open video table, storing each paired
// value by its field's storage kind: text cut to the field, whole numbers by their leading
// digits (0 when there are none), prices by their valid leading part, dates only when they
// hold the date separator and no letter. An empty value leaves its field empty.
//
// All or nothing: when a value cannot be stored (a date that does not convert, a number too
// large for its column, a line with more values than the first line) or the source or the
// disk fails, the records appended so far are deleted again and ExchangeError says where
// and why. The sort index is kept current: when nobody else has the table open, its tag is
// dropped for the run and built once at the end, which is far quicker than keeping it
// current record by record. The table is closed and opened again on the way, so the caller
// rebuilds whatever shows it. Answers the number of records appended.
long importRecords(db::Table &table, const ImportRequest &request, Progress &progress);

} // namespace exchange
