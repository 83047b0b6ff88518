/*
 * Tests Settings::load and Settings::save against an INI file in a temporary folder, reading
 * written files back through a small parser independent of the code under test. The tests cover
 * the defaults when no file exists, the rules for reading integers and yes/no values, and the
 * cutting of overlong texts. They also cover restoring defaults for a missing section and the
 * settingKeys table that maps each key to its own Settings field. Further tests check the order
 * and layout of a written file, preserving foreign keys and the file's own spelling on rewrite,
 * and skipping unusable paths without an error.
 */
#include "settings/SettingKeys.h"
#include "settings/Settings.h"

#include "TestFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <vector>

using namespace settings;

namespace {

// Passed to load and to the Settings constructor; the last import and export files default to it.
const std::string StartDir = "/home/u/videos";

// Reads an INI file without the code under test: (section, [key, value]) in file order.
using Section = std::pair<std::string, std::vector<std::pair<std::string, std::string>>>;
// Skips empty lines and strips the first and last characters of a header. Lines before any header
// are ignored, and a key line is split at its first '=' with no trimming, so spelling and spacing
// stay as written.
std::vector<Section> sectionsOf(const std::string &text)
{
    std::vector<Section> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty())
            continue;
        if (line.front() == '[')
            out.push_back({line.substr(1, line.size() - 2), {}});
        else if (auto eq = line.find('='); eq != std::string::npos && !out.empty())
            out.back().second.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return out;
}

Settings loadText(const TempDir &dir, const std::string &text)
{
    // Every call rewrites the same file, so a loop can reuse one folder.
    writeText(dir.file("RELLDG.INI"), text);
    return Settings::load(dir.file("RELLDG.INI"), StartDir);
}

} // namespace

TEST(SettingsFileTest, NoFileGivesEveryDefault)
{
    TempDir dir;
    const Settings s = Settings::load(dir.file("RELLDG.INI"), StartDir);
    EXPECT_EQ(s, Settings(StartDir));
    // Loading must not create the file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("RELLDG.INI")));

    EXPECT_EQ(s.buttonBar, 1);
    EXPECT_EQ(s.mainWindow, (Bounds{0, 0, 640, 480}));
    EXPECT_EQ(s.lastImportFile, StartDir);
    EXPECT_EQ(s.lastExportFile, StartDir);
    EXPECT_EQ(s.lastDatabase, "");
    EXPECT_TRUE(s.showTips);
    EXPECT_EQ(s.sortOrder, (std::array<int, 4>{2, 0, 0, 0}));
    for (const db::FieldInfo &f : db::fieldTable()) {
        const FieldSettings &fs = s.fields[size_t(f.number - 1)];
        // Each field defaults to its table name, shown, width 15, its own number as order,
        // exported, and its own number as export order.
        EXPECT_EQ(fs, (FieldSettings{std::string(f.displayName), true, 15, f.number, true, f.number}));
    }
    EXPECT_EQ(s.fields[1].displayName, "Star 1");
    EXPECT_EQ(s.colors[ConfigureGroup],
              (ColorScheme{12632256, 0, 0, 16777215, 0, 16777215, 0, 16777215, 0, 12632256, 0, 12632256, 0}));
    EXPECT_EQ(s.grid.titleColor, 8553090);
    EXPECT_EQ(s.grid.titleFont, (FontSettings{0, "Arial", 12, false, false, false, false}));
    EXPECT_EQ(s.grid.font.size, 10);
    EXPECT_EQ(s.reports.labelFont.size, 10);
    EXPECT_FALSE(s.grid.fieldEditing);
    EXPECT_TRUE(s.grid.rowIndicator);
    EXPECT_EQ(s.buttonFont, (InterfaceFontSettings{"Arial", false, false}));
    EXPECT_EQ(s.reports.viewingWindow, (Bounds{0, 0, 640, 480}));
    EXPECT_EQ(s.reports.whatToPrint, 1);
    for (bool shown : s.reports.labelFields)
        EXPECT_TRUE(shown);
}

TEST(SettingsFileTest, IntegersReadAsTheProgramAlwaysDid)
{
    const std::pair<std::string, int> cases[] = {
        {"2x", 2},
        {"  -12abc", -12},
        {"abc", 0},
        {"", 0},
        {"+7", 7},
        {"-", 0},
        {"0000000000001234", 12},
        {"3 4", 3},
        {"99999999999999", 2147483647},
    };
    TempDir dir;
    for (const auto &[text, expected] : cases) {
        // The same text goes to a Misc key and a colour slot, showing that both kinds of integer
        // are read by the same rules.
        const Settings s =
            loadText(dir, "[Misc]\nButton Bar=" + text + "\n[Main Window Color]\nMajor Title=" + text + "\n");
        EXPECT_EQ(s.buttonBar, expected) << text;
        EXPECT_EQ(s.colors[MainGroup][MajorTitle], expected) << text;
    }
}

TEST(SettingsFileTest, YesOnlyForYesInAnyCase)
{
    const std::pair<std::string, bool> cases[] = {
        {"yes", true}, {"YES", true},   {"yEs", true}, {"Y", false},    {"No", false},
        {"", false},   {"yes!", false}, {"1", false},  {"true", false},
    };
    TempDir dir;
    for (const auto &[text, expected] : cases) {
        // A Misc flag and a grid flag share each text. Only "yes" in any case counts as true.
        const Settings s =
            loadText(dir, "[Misc]\nShow Tips=" + text + "\n[Grid Options]\nField Editing=" + text + "\n");
        EXPECT_EQ(s.showTips, expected) << text;
        EXPECT_EQ(s.grid.fieldEditing, expected) << text;
    }
}

TEST(SettingsFileTest, OverlongTextsAreCut)
{
    const std::string longText(300, 'x');
    TempDir dir;
    const Settings s = loadText(dir, "[Misc]\nLast Database=" + longText + "\n" +
                                         "[Field Names]\nTitle=A name much longer than twenty\n" +
                                         "[Grid Font]\nFont Name=" + longText + "\n" +
                                         "[Reports]\nLabel Item 17=Fifteen chars!!and more\n");
    // Each kind of text has its own limit: 249 characters for the last database, 20 for a field
    // name, 149 for a font name and 15 for a label item.
    EXPECT_EQ(s.lastDatabase, std::string(249, 'x'));
    EXPECT_EQ(s.fields[0].displayName, "A name much longer t");
    EXPECT_EQ(s.grid.font.name, std::string(149, 'x'));
    EXPECT_EQ(s.reports.labelItems[1][7], "Fifteen chars!!");
}

TEST(SettingsFileTest, DeletedFieldNamesSectionRestoresDefaultNames)
{
    TempDir dir;
    Settings changed(StartDir);
    for (FieldSettings &f : changed.fields) {
        f.displayName = "Renamed";
        f.width = 33;
    }
    changed.save(dir.file("RELLDG.INI"));

    // Cut the section out of the file as a user with an editor would.
    std::string text = readText(dir.file("RELLDG.INI"));
    const auto from = text.find("[Field Names]");
    const auto to = text.find("[Display Fields]");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // Removes everything from the Field Names header up to the Display Fields header.
    text.erase(from, to - from);

    const Settings s = loadText(dir, text);
    for (const db::FieldInfo &f : db::fieldTable()) {
        // Names come back from the field table, while widths are still read from their own section
        // as 33.
        EXPECT_EQ(s.fields[size_t(f.number - 1)].displayName, f.displayName);
        EXPECT_EQ(s.fields[size_t(f.number - 1)].width, 33);
    }
}

TEST(SettingsFileTest, EveryKeyHasItsOwnValue)
{
    Settings s;
    std::set<const void *> places;
    for (const SettingKey &k : settingKeys())
        places.insert(std::visit([](auto *p) -> const void * { return p; }, k.value(s, k.index)));
    EXPECT_EQ(places.size(), settingKeys().size());
}

TEST(SettingsFileTest, SaveWritesEveryKeyInTableOrderAndReadsBackEqual)
{
    // Give every key a value unlike its default, through the same table Save uses.
    Settings changed(StartDir);
    int n = 0;
    for (const SettingKey &k : settingKeys()) {
        ++n;
        std::visit(
            [&](auto *p) {
                using T = std::remove_pointer_t<decltype(p)>;
                // Ints alternate between 1000 + n and -n, so key 3 gets 1003 and key 4 gets -4.
                // Bools flip from their default, and texts become "v" followed by n.
                if constexpr (std::is_same_v<T, int>)
                    *p = n % 2 ? 1000 + n : -n;
                else if constexpr (std::is_same_v<T, bool>)
                    *p = k.defaultValue != "Yes";
                else
                    *p = "v" + std::to_string(n);
            },
            k.value(changed, k.index));
    }
    // Makes sure the loop really moved the settings away from the defaults, so the round trip
    // proves something.
    ASSERT_NE(changed, Settings(StartDir));

    TempDir dir;
    changed.save(dir.file("RELLDG.INI"));
    EXPECT_EQ(Settings::load(dir.file("RELLDG.INI"), StartDir), changed);

    // The file holds every key of the table, in table order, yes/no as "Yes" or "No".
    std::vector<std::tuple<std::string, std::string, std::string>> written;
    for (const auto &[section, keys] : sectionsOf(readText(dir.file("RELLDG.INI"))))
        for (const auto &[key, value] : keys)
            written.emplace_back(section, key, value);
    // One written key per table entry, so nothing was dropped or added.
    ASSERT_EQ(written.size(), settingKeys().size());
    for (size_t i = 0; i < written.size(); ++i) {
        const SettingKey &k = settingKeys()[i];
        EXPECT_EQ(std::get<0>(written[i]), k.section);
        EXPECT_EQ(std::get<1>(written[i]), k.key);
        if (k.kind == ValueKind::YesNo) {
            // Yes/no keys are written as "Yes" or "No", here the opposite of their default.
            EXPECT_EQ(std::get<2>(written[i]), k.defaultValue == "Yes" ? "No" : "Yes") << k.key;
        }
    }
}

TEST(SettingsFileTest, FreshFileHasTheSectionsOfTheTables)
{
    TempDir dir;
    Settings(StartDir).save(dir.file("RELLDG.INI"));
    const auto sections = sectionsOf(readText(dir.file("RELLDG.INI")));

    // 24 sections in file order, each with its number of keys.
    const std::vector<std::pair<std::string, size_t>> expected = {
        {"Misc", 18},
        {"Field Names", 40},
        {"Display Fields", 40},
        {"Field Width", 40},
        {"Field Order", 40},
        {"Export Fields", 40},
        {"Export Order", 40},
        {"Export", 2},
        {"Import", 2},
        {"Sort Order", 4},
        {"Main Window Color", 13},
        {"Edit Window Color", 13},
        {"Search Window Color", 13},
        {"Report Window Color", 13},
        {"Configure Window Color", 13},
        {"Grid Title", 3},
        {"Grid Title Font", 7},
        {"Grid Font", 7},
        {"Grid Options", 5},
        {"Edit Font", 3},
        {"Label Font", 3},
        {"Button Font", 3},
        {"Reports", 31},
        {"Report Label Font", 7},
    };
    ASSERT_EQ(sections.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sections[i].first, expected[i].first);
        EXPECT_EQ(sections[i].second.size(), expected[i].second) << expected[i].first;
    }

    // Per-field sections follow the field table; defaults are written as the file holds them.
    const auto &fieldOrder = sections[4].second;
    for (const db::FieldInfo &f : db::fieldTable())
        EXPECT_EQ(fieldOrder[size_t(f.number - 1)],
                  (std::pair{std::string(f.columnName), std::to_string(f.number)}));
    const std::map<std::string, std::string> misc(sections[0].second.begin(), sections[0].second.end());
    EXPECT_EQ(misc.at("Show Tips"), "Yes");
    EXPECT_EQ(misc.at("Last Import File"), StartDir);
    EXPECT_EQ(misc.at("Last File 5"), "");
    // Index 9 is Sort Order and index 18 is Grid Options, whose fifth key is Field Editing.
    EXPECT_EQ(sections[9].second[0], (std::pair<std::string, std::string>{"Primary Sort", "2"}));
    EXPECT_EQ(sections[18].second[4], (std::pair<std::string, std::string>{"Field Editing", "No"}));
}

TEST(SettingsFileTest, UnchangedRunRewritesValuesInPlaceAndKeepsTheRest)
{
    TempDir dir;
    const std::string path = dir.file("RELLDG.INI");
    // Mixed-case section and key names, an unknown key, an unknown section, and a yes/no value
    // that is neither yes nor no.
    writeText(path, "[misc]\n"
                    "SHOW TIPS=yes\n"
                    "button bar=3\n"
                    "My Own Key=kept\n"
                    "[FIELD NAMES]\n"
                    "title=Name\n"
                    "[Grid Title Font]\n"
                    "Bold=YES\n"
                    "Italic=maybe\n"
                    "[Somebody Else]\n"
                    "Key=value\n");
    const Settings s = Settings::load(path, StartDir);
    EXPECT_EQ(s.buttonBar, 3);
    EXPECT_TRUE(s.showTips);
    EXPECT_EQ(s.fields[0].displayName, "Name");
    EXPECT_TRUE(s.grid.titleFont.bold);
    EXPECT_FALSE(s.grid.titleFont.italic);

    s.save(path);
    const std::string text = readText(path);
    // Known keys keep the file's spelling and place. Values are rewritten, with "yes" written back
    // as "Yes" and "maybe" as "No", and the unknown key stays where it was.
    EXPECT_NE(text.find("[misc]\nSHOW TIPS=Yes\nbutton bar=3\nMy Own Key=kept\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[FIELD NAMES]\ntitle=Name\n"), std::string::npos);
    EXPECT_NE(text.find("Bold=Yes\nItalic=No\n"), std::string::npos);
    EXPECT_NE(text.find("[Somebody Else]\nKey=value\n"), std::string::npos);
    // Each key is in the file once; none was added again under a differently cased name.
    size_t keys = 0;
    for (const auto &section : sectionsOf(text))
        keys += section.second.size();
    // The 2 extra keys are My Own Key and the key of the foreign section.
    EXPECT_EQ(keys, settingKeys().size() + 2);
    EXPECT_EQ(Settings::load(path, StartDir), s);
}

TEST(SettingsFileTest, UnusableLocationsAreSkippedSilently)
{
    TempDir dir;
    writeText(dir.file("plain"), "not a folder");
    // One path runs through a regular file and the other is a folder; neither can hold the
    // settings file.
    const std::filesystem::path underFile = dir.path() / "plain" / "sub" / "RELLDG.INI";
    const std::filesystem::path folder = dir.path() / "RELLDG.INI";
    std::filesystem::create_directory(folder);

    Settings changed(StartDir);
    changed.buttonBar = 3;
    for (const auto &path : {underFile, folder}) {
        // Saving to such a path raises no exception, and loading from it gives the defaults.
        EXPECT_NO_THROW(changed.save(path)) << path;
        EXPECT_EQ(Settings::load(path, StartDir), Settings(StartDir)) << path;
    }
    // Neither the blocking file nor the folder is altered.
    EXPECT_EQ(readText(dir.file("plain")), "not a folder");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}
