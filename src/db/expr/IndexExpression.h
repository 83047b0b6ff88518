#pragma once

#include "db/Column.h"

#include <memory>
#include <string>
#include <string_view>

namespace db {

namespace expr {
struct Node;
}

// A dBase index expression compiled against a table's columns, evaluated straight on
// raw record bytes. Supports column names, string literals, numeric literals, `+`
// (concatenation of texts, addition of numbers), UPPER, LEFT, STR, DTOS (case-insensitive).
// Every key it yields has the same width, which is the index key length.
class IndexExpression {
public:
    // Throws DatabaseError naming the problem (unknown column, bad syntax, wrong argument).
    static IndexExpression compile(std::string_view text, const ColumnList &columns);

    IndexExpression(IndexExpression &&) noexcept;
    IndexExpression &operator=(IndexExpression &&) noexcept;
    ~IndexExpression();

    const std::string &text() const { return m_text; }
    // 'C' for a character key, 'N' for numeric, 'D' for date.
    char resultType() const;
    // Width in bytes of a character result (every evaluation yields exactly this many).
    int width() const;

    // record points at the first column byte (the byte after the deletion flag).
    // Appends the key to out (which is cleared first).
    void evaluate(const char *record, std::string &out) const;
    std::string evaluate(const char *record) const;

private:
    IndexExpression() = default;
    std::string m_text;
    std::unique_ptr<expr::Node> m_root;
};

} // namespace db
