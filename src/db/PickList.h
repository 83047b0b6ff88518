#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db {

// An ordered list of values offered by combo boxes and kept in a .LST file of the program
// directory. Order is file order; new values go to the end; nothing is ever sorted.
class PickList {
public:
    static constexpr size_t MaxValueLength = 255;

    PickList() = default;
    explicit PickList(std::vector<std::string> values) : m_values(std::move(values)) {}

    const std::vector<std::string> &values() const { return m_values; }
    size_t size() const { return m_values.size(); }
    bool empty() const { return m_values.empty(); }
    void clear() { m_values.clear(); }
    void assign(std::vector<std::string> values) { m_values = std::move(values); }

    // Appends the value without its outer spaces unless it is empty then or an entry equals
    // it exactly (case and inner spaces count). Answers whether it appended.
    bool add(std::string_view value);

    // Replaces the values by those of the file; a file that cannot be read gives an empty
    // list, silently.
    void load(const std::string &path);
    // Writes every value with CR LF after it. Answers false, changing nothing, when the
    // file cannot be created.
    bool save(const std::string &path) const;

    // The values of a list file's bytes: lines end at CR (an LF after it belongs to the line
    // end) or at a lone LF, 0x1A ends the text, lines are cut to 255 characters, and lines
    // holding only spaces are skipped. Other lines are kept as they are, spaces included.
    static std::vector<std::string> parse(std::string_view bytes);
    static std::string serialize(const std::vector<std::string> &values);

    friend bool operator==(const PickList &, const PickList &) = default;

private:
    std::vector<std::string> m_values;
};

// Leading and trailing blanks (0x20 only) removed: the rule of the list files and of the
// values added to lists.
std::string_view trimSpaces(std::string_view text);

// The path of a list file in the program directory.
std::string pickListPath(const std::string &programDirectory, std::string_view fileName);

} // namespace db
