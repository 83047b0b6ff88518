/*
 * Reads, edits and writes pick lists. load reads a whole file as bytes and parse splits them into
 * values, add appends one trimmed new value, and save writes serialize's CR LF lines over the
 * file. Values are stored and compared byte for byte, with no change of encoding.
 */
#include "db/PickList.h"

#include "db/ProgramFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace db {

std::string_view trimSpaces(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

std::string pickListPath(const std::string &programDirectory, std::string_view fileName)
{
    return programFilePath(programDirectory, fileName);
}

bool PickList::add(std::string_view value)
{
    // For example, "  Drama " is appended as "Drama" and refused when "Drama" is already there,
    // while "drama" would still be appended.
    const std::string_view v = trimSpaces(value);
    if (v.empty())
        return false;
    if (std::find(m_values.begin(), m_values.end(), v) != m_values.end())
        return false;
    m_values.emplace_back(v);
    return true;
}

std::vector<std::string> PickList::parse(std::string_view bytes)
{
    // Everything from the first 0x1A byte on is ignored.
    if (const size_t end = bytes.find('\x1A'); end != std::string_view::npos)
        bytes = bytes.substr(0, end);
    std::vector<std::string> values;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t eol = bytes.find_first_of("\r\n", pos);
        if (eol == std::string_view::npos)
            eol = bytes.size();
        // A line longer than 255 characters keeps its first 255; the rest is skipped because pos
        // jumps to the line end.
        const std::string_view line = bytes.substr(pos, std::min(eol - pos, MaxValueLength));
        // Unlike add, the value is kept with its spaces; only the blank test trims.
        if (!trimSpaces(line).empty())
            values.emplace_back(line);
        pos = eol;
        // CR, CR LF and a lone LF each end one line; an LF before a CR ends its line and leaves an
        // empty line, which is skipped.
        if (pos < bytes.size() && bytes[pos] == '\r')
            ++pos;
        if (pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
    }
    return values;
}

std::string PickList::serialize(const std::vector<std::string> &values)
{
    std::string out;
    for (const std::string &v : values) {
        out += v;
        out += "\r\n";
    }
    return out;
}

void PickList::load(const std::string &path)
{
    m_values.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    // The whole file is read into memory at once.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    m_values = parse(bytes);
}

bool PickList::save(const std::string &path) const
{
    // Truncation replaces the old contents entirely.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    const std::string bytes = serialize(m_values);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed write shows in the stream state and is answered as false.
    return static_cast<bool>(out);
}

} // namespace db
