#pragma once

#include <string>
#include <vector>

namespace app {

// Comparison codes of a stored search criterion.
enum SearchOp {
    OpEqual = 1,    // number or date equals the value
    OpGreater = 2,  // greater than; the lower bound of a between row
    OpLess = 3,     // less than; the upper bound of a between row
    OpBetween = 4,  // a row operator only: stored as one OpGreater and one OpLess item
    OpContains = 5, // the criterion occurs in the field's text, ignoring case
    OpAnyWord = 6,  // any one word of the criterion occurs in Key Words, ignoring case
    OpAnyStar = 7,  // the criterion occurs in any of the six star fields, ignoring case
};

// One stored criterion.
struct SearchItem {
    std::string text;  // text rows: the upper-cased criterion; numbers as typed; dates their day number
    double number = 0; // value of a number criterion
    double date = 0;   // day number of a date criterion
    int fieldNo = 0;   // 1..40
    int op = OpEqual;
    bool endOfLevel = false; // the last item of its level
    bool isDate = false;     // date holds the value, not number

    bool operator==(const SearchItem &) const = default;
};

// The search criteria list: items appended level by level; a level is the run of items up to
// and including one that ends a level. A record matches when every item of some level holds.
struct SearchCriteria {
    static constexpr int MaxItems = 75;
    static constexpr int MaxLevels = 10;

    std::vector<SearchItem> items;

    int count() const { return static_cast<int>(items.size()); }
    bool empty() const { return items.empty(); }
    void clear() { items.clear(); }
    int levels() const
    {
        int n = 0;
        for (const SearchItem &item : items)
            n += item.endOfLevel ? 1 : 0;
        return n;
    }

    bool operator==(const SearchCriteria &) const = default;
};

} // namespace app
