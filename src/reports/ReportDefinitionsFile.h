#pragma once

#include "reports/ReportDefinition.h"

#include <string>
#include <vector>

namespace reports {

// The report definitions file RELLDG.URP of the program directory: a plain sequence of
// ReportDefinitionSize-byte records without a header. A record's position (0-based) is the
// report's identity. Bytes after the last whole record are not a record: they are never
// listed or read, and the next append or delete drops them.
//
// None of these report errors: a file that cannot be read lists nothing and reads nothing,
// a failed write answers false and leaves the file as it was (every change is written to a
// new file beside it that then replaces it).

inline constexpr const char *DefinitionsFileName = "RELLDG.URP";
inline constexpr const char *OldDefinitionsFileName = "VIDEO2.CFR";
inline constexpr std::size_t OldRecordSize = 20365;

std::string definitionsPath(const std::string &programDirectory);

// The names of every record, in file order.
std::vector<std::string> LoadReportList(const std::string &programDirectory);
// Number of whole records; 0 when the file cannot be read.
int definitionCount(const std::string &programDirectory);
// Reads record `record` into `current`; false (and `current` untouched) when there is no such
// record or the file cannot be read.
bool ReadDefinition(const std::string &programDirectory, int record, ReportDefinition &current);
// Writes `current` as record `record`, or appends it when `asNew` (or when `record` is the
// record count). Creates the file when missing.
bool SaveDefinition(const std::string &programDirectory, int record, bool asNew,
                    const ReportDefinition &current);
// Removes record `record`; the records after it move up by one.
bool DeleteDefinition(const std::string &programDirectory, int record);

// The six definitions a new file starts with, in file order.
std::vector<ReportDefinition> defaultDefinitions();
// Creates the file with the six defaults; does nothing when it exists already.
bool WriteDefaultDefinitions(const std::string &programDirectory);
// Appends the user's own definitions of VIDEO2.CFR to RELLDG.URP and deletes the old file.
void MigrateOldDefinitions(const std::string &programDirectory);
// A definition of the old layout (OldRecordSize bytes) in the new one.
ReportDefinition migratedDefinition(std::span<const std::uint8_t, OldRecordSize> old);
// At start-up: the defaults when the file is missing, then the migration.
void EnsureReportDefinitions(const std::string &programDirectory);

} // namespace reports
