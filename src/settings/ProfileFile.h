#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

// An INI file held in memory, read and written the way the Windows profile functions treat
// one: sections and keys match without regard to case, the first of duplicates wins, blanks
// around keys and values do not count, and writing a key keeps every other line of the file
// (comments, unknown sections and keys) where it was.
class ProfileFile {
public:
    // A missing or unreadable file reads as an empty one.
    static ProfileFile read(const std::filesystem::path &file);
    static ProfileFile parse(std::string_view text);

    // The value of the key, or nothing when the section or the key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string value(std::string_view section, std::string_view key, std::string_view fallback) const;
    // Replaces the key's value in place, or adds the key at the end of its section, or adds
    // the section at the end of the file.
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    std::string text() const;
    // Creates the folder when needed. False when the file could not be written; the
    // program's small files never report that, so callers usually ignore it.
    bool write(const std::filesystem::path &file) const;

private:
    struct Line {
        bool isEntry = false; // a key=value line; other lines are kept verbatim in raw
        std::string key;
        std::string value;
        std::string raw;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    Section *findSection(std::string_view name);
    const Section *findSection(std::string_view name) const;

    std::vector<std::string> m_preamble; // lines before the first section
    std::vector<Section> m_sections;
};

} // namespace settings
