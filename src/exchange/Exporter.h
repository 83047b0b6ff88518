#pragma once

#include <string>
#include <vector>

namespace db {
class Table;
}

namespace exchange {

class Progress;

struct ExportRequest {
    std::vector<int> fields;         // field numbers in output order
    std::vector<std::string> titles; // header line of a text file, one per field
    bool firstRow = true;            // text: write the titles first
    bool searchOnly = false;         // only the records the table's filter lets through
    std::string path;                // the file to write (replaced when it exists)
};

// Writes the video table's records in its current order: with searchOnly the records its
// filter shows, otherwise every record whatever the filter (which stays in place, so a
// search that is on is on again afterwards with the same records). The file appears under
// its name only once complete; on failure (ExchangeError, or DatabaseError from the table)
// an earlier file of that name is left as it was. Answers the number of records written.
//
// Text: one line per record, every value as its field's text in double quotes (see
// appendQuoted), comma separated, CR LF after each line, Windows-1252. Numbers are written
// with "." and dates with four-digit years whatever the display format, so that the import
// reads back exactly what was there.
long exportText(db::Table &table, const ExportRequest &request, Progress &progress);

// dBase: a new table with one column per exported field, in output order, named with the
// field's column name and typed by its storage kind, no index.
long exportDBase(db::Table &table, const ExportRequest &request, Progress &progress);

} // namespace exchange
