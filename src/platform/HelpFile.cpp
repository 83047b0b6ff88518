/*
 * Finds the help file on disk and splits its text into a contents page and keyword topics.
 * helpFilePath walks the candidates that helpFileCandidates builds. helpFileIn resolves each one,
 * trying the exact name before any case variant. parse then fills the HelpFile that find searches.
 */
#include "platform/HelpFile.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

namespace platform {

namespace {

std::string_view trimmed(std::string_view s)
{
    // Only blanks, tabs and carriage returns are trimmed; an all-blank string gives an empty view.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

void appendLine(std::string &to, std::string_view line)
{
    to.append(line);
    to += '\n';
}

std::string withoutOuterBlankLines(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // Backs up to the start of the first non-blank line so that its indentation survives: "\n\n
    // Hi\n" gives "  Hi".
    const auto lineStart = text.rfind('\n', first);
    const size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
    return text.substr(from, text.find_last_not_of(" \t\r\n") + 1 - from);
}

std::string inDirectory(const std::string &directory, const char *name)
{
    // An empty directory yields the bare name, which is relative to the working directory.
    if (directory.empty() || directory.back() == '/')
        return directory + name;
    return directory + "/" + name;
}

std::string executableDirectory()
{
    std::error_code ec;
    // Empty when the link cannot be read, and the caller then adds no second candidate.
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : executable.parent_path().string();
}

// The help file in a directory: spelled as we spell it, else in any case of its letters (a
// copy made elsewhere), else as we spell it.
std::string helpFileIn(const std::string &directory)
{
    namespace fs = std::filesystem;
    const std::string exact = inDirectory(directory, HelpFileName);
    std::error_code ec;
    if (fs::exists(exact, ec))
        return exact;
    std::vector<std::string> others;
    // A directory that cannot be read ends the scan with no matches, so the exact spelling is
    // returned.
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
        if (strcasecmp(it->path().filename().c_str(), HelpFileName) == 0)
            others.push_back(it->path().string());
    // Sorting makes the pick among several case variants of the name the same on every run.
    std::sort(others.begin(), others.end());
    return others.empty() ? exact : others.front();
}

} // namespace

std::string shippedDirectory(const std::string &executableDirectory)
{
    namespace fs = std::filesystem;
    std::string trimmed = executableDirectory;
    // Trailing slashes are dropped, but never the root itself: "/usr/bin/" becomes "/usr/bin",
    // whose parent gives "/usr/share/reelledger".
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const fs::path executable(trimmed);
    const fs::path installed = executable.parent_path() / "share" / "reelledger";
    std::error_code ec;
    // Both conditions must hold: the folder is named bin and the share folder exists. Otherwise
    // the executable's folder is returned, minus its trailing slashes.
    if (executable.filename() == "bin" && fs::is_directory(installed, ec))
        return installed.lexically_normal().string();
    return executable.string();
}

std::vector<std::string> helpFileCandidates(const std::string &programDirectory)
{
    // The program directory's candidate always comes first; helpFilePath falls back on it.
    std::vector<std::string> candidates{helpFileIn(programDirectory)};
    if (const std::string beside = executableDirectory(); !beside.empty())
        candidates.push_back(helpFileIn(shippedDirectory(beside)));
    return candidates;
}

std::string helpFilePath(const std::string &programDirectory)
{
    const auto candidates = helpFileCandidates(programDirectory);
    for (const std::string &candidate : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate;
    }
    return candidates.front();
}

HelpFile HelpFile::parse(std::string_view text)
{
    HelpFile file;
    std::string *current = &file.contents;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        const std::string_view t = trimmed(line);
        // A bracketed line needs something between the brackets, so "[]" stays as text. "[ Input
        // Window ]" gives the keyword "Input Window".
        if (t.size() > 2 && t.front() == '[' && t.back() == ']') {
            file.topics.push_back({std::string(trimmed(t.substr(1, t.size() - 2))), {}});
            current = &file.topics.back().text;
            continue;
        }
        // The line is kept as written, indentation included, minus trailing carriage returns. An
        // empty or all-\r line adds just a newline.
        appendLine(*current, line.substr(0, line.find_last_not_of('\r') + 1));
    }
    file.contents = withoutOuterBlankLines(file.contents);
    for (Topic &topic : file.topics)
        topic.text = withoutOuterBlankLines(topic.text);
    return file;
}

const HelpFile::Topic *HelpFile::find(std::string_view keyword) const
{
    // Only the keyword is trimmed. When keywords repeat, the first topic in file order wins.
    keyword = trimmed(keyword);
    for (const Topic &topic : topics)
        if (topic.keyword.size() == keyword.size() &&
            strncasecmp(topic.keyword.data(), keyword.data(), keyword.size()) == 0)
            return &topic;
    return nullptr;
}

} // namespace platform
