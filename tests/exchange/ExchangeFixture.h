#pragma once

#include "db/FieldTable.h"
#include "db/Table.h"
#include "db/VideoDatabase.h"
#include "platform/Messages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Values by column name; fields not named stay empty.
using Video = std::map<std::string, std::string>;

inline const char *const SortByFourKeys =
    "Upper(Left(Title,20))+STR(Year,8,0)+DTOS(PurchDate)+STR(ListPrice,12,2)";

class SilentMessages : public platform::Messages {
public:
    platform::Button show(const platform::MessageRequest &) override { return platform::Button::Ok; }
};

// Records that make a delimited format work: quotes, commas, blanks around values,
// Windows-1252 letters, empty dates and numbers, prices with and without decimals, a year
// that a two-digit year would turn into another century.
inline std::vector<Video> awkwardVideos()
{
    std::vector<Video> videos;
    Video a;
    for (const db::FieldInfo &f : db::fieldTable())
        a[std::string(f.columnName)] = std::string(f.displayName) + " of the first";
    a["Title"] = "He said \"Hi\", then \"\"left\"\"";
    a["Star1"] = "   leading blanks";
    a["Producer"] = "Am\xE9lie Poulain";
    a["Director"] = "\x8Cuvre \x96 \x93quoted\x94, na\xEFve";
    a["Year"] = "1950";
    a["RunTime"] = "0";
    a["ListPrice"] = "0";
    a["PurchPrice"] = "12.5";
    a["CheckDate"] = "";
    a["PurchDate"] = "3/4/1950";
    a["Descriptio"] = "A, b, c; \"d\" and e" + std::string(100, '.') + "x";
    a["Miscellane"] = "Closed Captioned, Surround Sound";
    a["CheckOut"] = "Yes";
    a["Viewed"] = "No";
    a["UserDef1"] = ",";
    a["UserDef2"] = "\"";
    videos.push_back(a);

    Video b;
    b["Title"] = "Big";
    b["Year"] = "2001";
    b["RunTime"] = "104";
    b["ListPrice"] = "1234567.89";
    b["PurchPrice"] = "0.05";
    b["CheckDate"] = "12/31/2020";
    b["PurchDate"] = "";
    b["Star2"] = "\xC6sir \xDF\xFC\xF1";
    b["CheckOut"] = "No";
    videos.push_back(b);

    Video c;
    c["Title"] = "Nothing else";
    videos.push_back(c);
    return videos;
}

inline void appendVideo(db::Table &table, const Video &video)
{
    table.append();
    for (const auto &[column, value] : video)
        table.setText(column, value);
    table.post();
}

inline std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every record of a table as its fields' text, blanks trimmed, in the table's order.
inline std::vector<std::vector<std::string>> contents(db::Table &table)
{
    std::vector<std::vector<std::string>> rows;
    for (table.first(); !table.eof(); table.next()) {
        std::vector<std::string> row;
        for (const db::FieldInfo &f : db::fieldTable())
            row.emplace_back(db::trimmed(table.text(f.columnName)));
        rows.push_back(std::move(row));
    }
    return rows;
}

// A scratch video database sorted by four keys, open shared, with a date format that
// writes two-digit years.
class ExchangeFixture : public ::testing::Test {
protected:
    TempDir dir;
    db::Table table;

    void SetUp() override { makeDatabase(table, "MASTER.DBF"); }

    void makeDatabase(db::Table &t, const std::string &name)
    {
        db::Table create, check;
        SilentMessages messages;
        const std::string path = dir.file(name);
        ASSERT_TRUE(db::makeNewDB(create, check, messages, path));
        t.setPath(path);
        db::replaceSortIndex(t, SortByFourKeys);
        t.open(db::OpenMode::Shared);
    }

    void fill(const std::vector<Video> &videos)
    {
        table.setSyncOnPost(false);
        for (const Video &v : videos)
            appendVideo(table, v);
        table.flush();
    }
};
