/*
 * Keeps fixed tables for the record editor, looked up by the controls' object names. They give
 * each control's field number, kind and notebook page, the chain Enter moves focus along, which
 * controls refresh the title, and what Clear puts in a control. Every lookup is a linear scan
 * comparing names exactly, so a name must be spelled the same in every table. listValues reads the
 * controls through a callback the caller passes, so it needs no widgets.
 */
#include "edit/EditorControls.h"

#include <utility>

namespace edit {

const std::vector<EditorControl> &editorControls()
{
    using K = ControlKind;
    // Listing order is the order an update assigns fields, text controls first, then the dates,
    // then the check boxes. Field numbers are therefore not ascending: CheckDate (32) comes after
    // UserDef2 (40).
    static const std::vector<EditorControl> Controls{
        {"Title", 1, K::Edit, 0},        {"Star1", 2, K::Combo, 0},        {"Star2", 3, K::Combo, 0},
        {"Star3", 4, K::Combo, 0},       {"Star4", 5, K::Combo, 0},        {"Star5", 6, K::Combo, 0},
        {"Star6", 7, K::Combo, 0},       {"Producer", 8, K::Combo, 0},     {"Director", 9, K::Combo, 0},
        {"ReleasedBy", 10, K::Combo, 0}, {"YearReleased", 11, K::Edit, 0}, {"PlayTime", 12, K::Edit, 2},
        {"Rating", 13, K::Combo, 1},     {"Category", 14, K::Combo, 1},    {"Picture", 15, K::Combo, 1},
        {"Sound", 16, K::Combo, 1},      {"Format", 17, K::Combo, 1},      {"PersRating", 18, K::Combo, 1},
        {"MediaNumber", 19, K::Edit, 2}, {"RecordSpeed", 20, K::Combo, 1}, {"CounterStart", 21, K::Edit, 2},
        {"CounterStop", 22, K::Edit, 2}, {"Description", 23, K::Edit, 1},  {"Content", 24, K::Combo, 1},
        {"Misc", 25, K::Edit, 3},        {"KeyWords", 26, K::Edit, 1},     {"LaserFormat", 27, K::Combo, 1},
        {"ListPrice", 28, K::Edit, 3},   {"OscarNom", 29, K::Edit, 3},     {"OscarAward", 30, K::Edit, 3},
        {"CheckName", 33, K::Combo, 2},  {"PurchPrice", 34, K::Edit, 3},   {"WherePurch", 36, K::Combo, 3},
        {"Writer", 38, K::Combo, 0},     {"UserDef1", 39, K::Edit, 3},     {"UserDef2", 40, K::Edit, 3},
        {"CheckDate", 32, K::Date, 2},   {"PurchDate", 35, K::Date, 3},    {"CheckOut", 31, K::Check, 2},
        {"Viewed", 37, K::Check, 2},
    };
    return Controls;
}

const EditorControl *editorControl(std::string_view name)
{
    // This returns the first control whose name matches, or null for an unknown name, which
    // callers must handle.
    for (const EditorControl &c : editorControls())
        if (c.name == name)
            return &c;
    return nullptr;
}

std::string_view enterTarget(std::string_view from)
{
    // Every control in editorControls appears once as a source, and the scan returns the first
    // match. UserDef2 leads back to Title, closing the loop. Both CheckName and WherePurch lead to
    // OscarAward, and no entry leads to ListPrice.
    static const std::pair<std::string_view, std::string_view> Chain[] = {
        {"Title", "Star1"},
        {"Star1", "Star2"},
        {"Star2", "Star3"},
        {"Star3", "Star4"},
        {"Star4", "Star5"},
        {"Star5", "Star6"},
        {"Star6", "YearReleased"},
        {"YearReleased", "Producer"},
        {"Producer", "Director"},
        {"Director", "Writer"},
        {"Writer", "ReleasedBy"},
        {"ReleasedBy", "Category"},
        {"Category", "Rating"},
        {"Rating", "PersRating"},
        {"PersRating", "KeyWords"},
        {"KeyWords", "Description"},
        {"Description", "Format"},
        {"Format", "LaserFormat"},
        {"LaserFormat", "Content"},
        {"Content", "Picture"},
        {"Picture", "Sound"},
        {"Sound", "RecordSpeed"},
        // The library page starts with the media number.
        {"RecordSpeed", "MediaNumber"},
        {"MediaNumber", "CounterStart"},
        {"CounterStart", "CounterStop"},
        {"CounterStop", "PlayTime"},
        {"PlayTime", "Viewed"},
        {"Viewed", "CheckOut"},
        {"CheckOut", "CheckDate"},
        {"CheckDate", "CheckName"},
        {"CheckName", "OscarAward"},
        {"ListPrice", "PurchPrice"},
        {"PurchPrice", "PurchDate"},
        {"PurchDate", "WherePurch"},
        {"WherePurch", "OscarAward"},
        {"OscarAward", "OscarNom"},
        {"OscarNom", "Misc"},
        {"Misc", "UserDef1"},
        {"UserDef1", "UserDef2"},
        {"UserDef2", "Title"},
    };
    for (const auto &[source, target] : Chain)
        if (source == from)
            return target;
    // Because every control is a source, the empty view comes back only for a name outside
    // editorControls.
    return {};
}

bool refreshesTitle(std::string_view name)
{
    // Comparisons are by content, so any string view with the same characters matches.
    static constexpr std::string_view TitleSources[] = {"Title",       "YearReleased", "KeyWords",
                                                        "Description", "OscarAward",   "OscarNom",
                                                        "Misc",        "UserDef1",     "UserDef2"};
    for (std::string_view s : TitleSources)
        if (s == name)
            return true;
    return false;
}

std::string_view clearedText(std::string_view name)
{
    // isPrice rejects an empty text, so a cleared price gets "0" to stay valid. Play time also
    // gets "0", although an empty one would pass isWholeNumberOrEmpty.
    return name == "PlayTime" || name == "ListPrice" || name == "PurchPrice" ? "0" : "";
}

db::RecordListValues listValues(const std::function<std::string(std::string_view)> &controlText)
{
    db::RecordListValues values;
    values.producer = controlText("Producer");
    values.director = controlText("Director");
    values.writer = controlText("Writer");
    // Star names count from 1 while the array counts from 0, so stars[0] reads "Star1".
    for (int i = 0; i < db::StarBoxCount; ++i)
        values.stars[size_t(i)] = controlText("Star" + std::to_string(i + 1));
    values.releasedBy = controlText("ReleasedBy");
    values.rating = controlText("Rating");
    values.category = controlText("Category");
    values.picture = controlText("Picture");
    values.sound = controlText("Sound");
    values.format = controlText("Format");
    values.laserFormat = controlText("LaserFormat");
    values.persRating = controlText("PersRating");
    values.recordSpeed = controlText("RecordSpeed");
    values.content = controlText("Content");
    values.checkName = controlText("CheckName");
    values.wherePurch = controlText("WherePurch");
    return values;
}

} // namespace edit
