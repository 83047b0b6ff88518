/*
 * Sets up, for one table, the converter from the code page its header's language driver names, and
 * a memo reader only when some column has type 'M'. Character and memo text both pass through that
 * converter. Each problem found is appended to a single message, joined by "; ".
 */
#include "db/dbf/StoredText.h"

#include <algorithm>

namespace db {

StoredText::StoredText(const std::string &tablePath, const DbfHeader &header, const ColumnList &columns)
    : m_codePage(CodePage::forLanguageDriver(header.languageDriver))
{
    if (!m_codePage.isSupported())
        m_problem = "its text is in code page " + std::to_string(m_codePage.number()) + ", shown as stored";
    const bool memos = std::any_of(columns.begin(), columns.end(), [](const Column &c) { return c.type == 'M'; });
    if (memos) {
        m_memo = std::make_unique<MemoFile>(tablePath, header.version);
        if (!m_memo->isOpen())
            m_problem += std::string(m_problem.empty() ? "" : "; ") + "its memo file (.DBT) is missing";
    }
}

std::string StoredText::memo(std::string_view stored) const
{
    // A table with no memo column has no reader, so its memo text is always empty.
    return m_memo ? m_codePage.toProgram(m_memo->text(stored)) : std::string();
}

} // namespace db
