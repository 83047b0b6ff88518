#pragma once

#include "db/Column.h"
#include "db/dbf/CodePage.h"
#include "db/dbf/DbfFile.h"
#include "db/dbf/MemoFile.h"

#include <memory>
#include <string>
#include <string_view>

namespace db {

// How one table's stored text reads as the program's Windows-1252 text: the code page its
// language driver names, and the memo file beside it for memo columns.
class StoredText {
public:
    StoredText(const std::string &tablePath, const DbfHeader &header, const ColumnList &columns);

    const CodePage &codePage() const { return m_codePage; }
    // A character column's bytes, converted.
    std::string text(std::string_view stored) const { return m_codePage.toProgram(stored); }
    // The text of the memo a memo column's bytes point at, converted.
    std::string memo(std::string_view stored) const;
    // What reading cannot do right, or "": a missing memo file, a code page without a table.
    const std::string &problem() const { return m_problem; }

private:
    CodePage m_codePage;
    std::unique_ptr<MemoFile> m_memo;
    std::string m_problem;
};

} // namespace db
