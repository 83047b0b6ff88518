/*
 * Reads INI text into a preamble plus a list of sections that keep every line, looks values up,
 * changes them and writes the whole text back. parse() keeps non-entry lines verbatim so text()
 * can reproduce comments and unknown keys; key=value lines are rebuilt without blanks around the
 * equals sign. Lookups scan sections and lines in order and take the first case-insensitive match,
 * so later duplicates are kept but never read or changed. read() and write() only add file access
 * around parse() and text().
 */
#include "settings/ProfileFile.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace settings {

namespace {

std::string_view trimmed(std::string_view s)
{
    const char *blanks = " \t\r\n";
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // Both ends come from one search each; for "  ab " first is 2 and the last non-blank is 3, so
    // the length is 2.
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

char lower(char c)
{
    // Only ASCII letters are folded when comparing names.
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

} // namespace

ProfileFile ProfileFile::read(const std::filesystem::path &file)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return {};
    // Binary mode keeps carriage returns, so parse() strips them itself on every platform.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return {};
    return parse(text);
}

ProfileFile ProfileFile::parse(std::string_view text)
{
    ProfileFile profile;
    Section *current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);

        const std::string_view line = trimmed(raw);
        if (!line.empty() && line.front() == '[') {
            const auto close = line.find(']');
            const std::string_view name =
                trimmed(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            // A repeated header starts a new section rather than joining the earlier one, and
            // findSection only ever reaches the first.
            profile.m_sections.push_back({std::string(name), {}});
            current = &profile.m_sections.back();
            continue;
        }
        if (!current) {
            profile.m_preamble.emplace_back(raw);
            continue;
        }
        Line entry;
        entry.raw = raw;
        const auto eq = line.find('=');
        // A line starting with ';' is a comment even when it holds '=', and a line without '='
        // stays plain; keys and values are trimmed, so " a = 1 " reads as key a, value 1.
        if (eq != std::string_view::npos && line.front() != ';') {
            entry.isEntry = true;
            entry.key = trimmed(line.substr(0, eq));
            entry.value = trimmed(line.substr(eq + 1));
        }
        current->lines.push_back(std::move(entry));
    }
    return profile;
}

ProfileFile::Section *ProfileFile::findSection(std::string_view name)
{
    for (Section &s : m_sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

const ProfileFile::Section *ProfileFile::findSection(std::string_view name) const
{
    // Reuses the non-const search; the pointer comes back const, so nothing is changed through it.
    return const_cast<ProfileFile *>(this)->findSection(name);
}

std::optional<std::string> ProfileFile::value(std::string_view section, std::string_view key) const
{
    if (const Section *s = findSection(section))
        for (const Line &line : s->lines)
            if (line.isEntry && sameName(line.key, key))
                return line.value;
    return std::nullopt;
}

std::string ProfileFile::value(std::string_view section, std::string_view key,
                               std::string_view fallback) const
{
    auto found = value(section, key);
    return found ? *found : std::string(fallback);
}

void ProfileFile::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    Section *s = findSection(section);
    if (!s) {
        m_sections.push_back({std::string(section), {}});
        s = &m_sections.back();
    }
    // last ends at the section's final entry, since a match returns before the loop goes on.
    Line *last = nullptr;
    for (Line &line : s->lines) {
        if (!line.isEntry)
            continue;
        if (sameName(line.key, key)) {
            line.value = value;
            return;
        }
        last = &line;
    }
    Line entry{true, std::string(key), std::string(value), {}};
    // New keys go after the section's last key, so blank lines that separate it from the
    // next section stay where they are.
    auto at = last ? s->lines.begin() + (last - s->lines.data()) + 1 : s->lines.begin();
    // The position is worked out before inserting because the insert can move the lines; with
    // lines a=1, b=2, blank, a new key lands at position 2, before the blank, and with no entries
    // it goes first.
    s->lines.insert(at, std::move(entry));
}

std::string ProfileFile::text() const
{
    std::ostringstream out;
    for (const std::string &line : m_preamble)
        out << line << '\n';
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const Section &s = m_sections[i];
        // Checked before printing, so a section already ending in a blank line gets no second one;
        // the last section never gets a trailing separator.
        const bool endsBlank =
            !s.lines.empty() && !s.lines.back().isEntry && trimmed(s.lines.back().raw).empty();
        out << '[' << s.name << "]\n";
        for (const Line &line : s.lines) {
            if (line.isEntry)
                out << line.key << '=' << line.value << '\n';
            else
                out << line.raw << '\n';
        }
        if (!endsBlank && i + 1 < m_sections.size())
            out << '\n';
    }
    return out.str();
}

bool ProfileFile::write(const std::filesystem::path &file) const
{
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << text();
    // Closing flushes the buffered text, so a failed flush shows in fail() afterwards.
    out.close();
    return !out.fail();
}

} // namespace settings
