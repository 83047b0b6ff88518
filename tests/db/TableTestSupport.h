#pragma once

#include "db/Table.h"
#include "db/VideoDatabase.h"

#include <string>
#include <vector>

// A video database in a temporary directory with a few records, for table tests.
struct VideoRow {
    std::string title;
    std::string year;
    std::string price;
    std::string purchased; // m/d/y
};

inline void appendVideo(db::Table &table, const VideoRow &row)
{
    table.append();
    table.setText("Title", row.title);
    table.setText("Year", row.year);
    table.setText("ListPrice", row.price);
    table.setText("PurchDate", row.purchased);
    table.post();
}

inline std::vector<std::string> titlesInOrder(db::Table &table)
{
    std::vector<std::string> titles;
    for (table.first(); !table.eof(); table.next())
        titles.push_back(table.text("Title"));
    return titles;
}
