/*
 * Holds the fixed table of the 40 video fields, giving for each its column name, default display
 * name, dBase type, width, decimals, storage kind and pick-list file. fieldInfo gives a field by
 * number by indexing the array directly, while fieldNumber scans the table in order to find a
 * field by column name. Both depend on the entries being kept in number order.
 */
#include "db/FieldTable.h"

#include <cassert>
#include <strings.h>

namespace db {

namespace {

using K = StorageKind;

// Entry n - 1 must hold number n, since fieldInfo indexes by number. No column name exceeds ten
// characters, and some fields share a list file: the six stars use STAR.LST and both Oscar fields
// use OSCAR.LST.
constexpr std::array<FieldInfo, FieldCount> Fields{{
    {1, "Title", "Title", 'C', 60, 0, K::Text, "-"},
    {2, "Star1", "Star 1", 'C', 25, 0, K::Text, "STAR.LST"},
    {3, "Star2", "Star 2", 'C', 25, 0, K::Text, "STAR.LST"},
    {4, "Star3", "Star 3", 'C', 25, 0, K::Text, "STAR.LST"},
    {5, "Star4", "Star 4", 'C', 25, 0, K::Text, "STAR.LST"},
    {6, "Star5", "Star 5", 'C', 25, 0, K::Text, "STAR.LST"},
    {7, "Star6", "Star 6", 'C', 25, 0, K::Text, "STAR.LST"},
    {8, "Producer", "Producer", 'C', 28, 0, K::Text, "PRODUCER.LST"},
    {9, "Director", "Director", 'C', 28, 0, K::Text, "DIRECT.LST"},
    {10, "ReleasedBy", "Released By", 'C', 28, 0, K::Text, "RELEASE.LST"},
    {11, "Year", "Year", 'N', 4, -1, K::Integer, "-"},
    {12, "RunTime", "Play Time", 'N', 3, 0, K::Integer, "-"},
    {13, "Rating", "Rating", 'C', 15, 0, K::Text, "RATING.LST"},
    {14, "Category", "Category", 'C', 20, 0, K::Text, "CATEGORY.LST"},
    {15, "Picture", "Picture", 'C', 10, 0, K::Text, "PICTURE.LST"},
    {16, "Sound", "Sound", 'C', 10, 0, K::Text, "SOUND.LST"},
    {17, "Format", "Format", 'C', 15, 0, K::Text, "FORMAT.LST"},
    {18, "PersonalRa", "Personal Rating", 'C', 15, 0, K::Text, "PERSRATE.LST"},
    {19, "MediaNum", "Media #", 'C', 10, 0, K::Text, "-"},
    {20, "RecSpeed", "Rec Speed", 'C', 6, 0, K::Text, "RECSPEED.LST"},
    {21, "CounterSta", "Counter Start", 'C', 8, 0, K::Text, "-"},
    {22, "CounterSto", "Counter Stop", 'C', 8, 0, K::Text, "-"},
    {23, "Descriptio", "Description", 'C', 140, 0, K::Text, "-"},
    {24, "Content", "Content", 'C', 10, 0, K::Text, "CONTENT.LST"},
    {25, "Miscellane", "Miscellaneous", 'C', 80, 0, K::Text, "MISC.LST"},
    {26, "KeyWords", "Key Words", 'C', 80, 0, K::Text, "-"},
    {27, "LaserForma", "Laser Format", 'C', 12, 0, K::Text, "LASER.LST"},
    {28, "ListPrice", "List Price", 'N', 12, 2, K::Float, "-"},
    {29, "OscarNom", "Oscar Nomination", 'C', 110, 0, K::Text, "OSCAR.LST"},
    {30, "OscarAward", "Oscar Award", 'C', 110, 0, K::Text, "OSCAR.LST"},
    {31, "CheckOut", "Checked Out", 'C', 3, 0, K::Text, "-"},
    {32, "CheckDate", "Check Out Date", 'D', 10, 0, K::Date, "-"},
    {33, "CheckName", "Check Out Person", 'C', 25, 0, K::Text, "CHECKOUT.LST"},
    {34, "PurchPrice", "Purch Price", 'N', 12, 2, K::Float, "-"},
    {35, "PurchDate", "Purch Date", 'D', 10, 0, K::Date, "-"},
    {36, "WherePurch", "Where Purchased", 'C', 25, 0, K::Text, "PURCH.LST"},
    {37, "Viewed", "Viewed", 'C', 3, 0, K::Text, "-"},
    {38, "Writers", "Writers", 'C', 60, 0, K::Text, "-"},
    {39, "UserDef1", "User Defined 1", 'C', 40, 0, K::Text, "-"},
    {40, "UserDef2", "User Defined 2", 'C', 40, 0, K::Text, "-"},
}};

} // namespace

const std::array<FieldInfo, FieldCount> &fieldTable()
{
    return Fields;
}

const FieldInfo &fieldInfo(int number)
{
    // Numbers outside 1..40 stop a debug build here.
    assert(number >= 1 && number <= FieldCount);
    return Fields[static_cast<size_t>(number - 1)];
}

int fieldNumber(std::string_view columnName)
{
    for (const FieldInfo &f : Fields)
        if (f.columnName.size() == columnName.size() &&
            strncasecmp(f.columnName.data(), columnName.data(), columnName.size()) == 0)
            return f.number;
    // 0 follows the table's rule that 0 means no field.
    return 0;
}

} // namespace db
