#pragma once

// Internal to Table: the tags of a production index as the table keeps them current, and as
// it plans a new index file.

#include "db/Table.h"
#include "db/expr/IndexExpression.h"

#include <optional>
#include <string>
#include <vector>

namespace db {

struct Table::TagState {
    TagInfo info;
    std::optional<IndexExpression> expression;
    std::string problem; // why this tag cannot be kept current, when it cannot
};

// One tag of an index about to be written: built from the records when its expression is one
// of ours, else carried over with the entries it had.
struct Table::TagPlan {
    TagInfo info;
    std::optional<IndexExpression> expression;
    std::vector<IndexEntry> entries;
};

} // namespace db
