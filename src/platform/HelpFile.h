#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The help file as this program ships it: Windows-1252 text whose topics each start with a
// line holding the topic's keyword in brackets, "[Input Window]". Text before the first topic
// is the contents page.
inline constexpr const char *HelpFileName = "RELLDG.HLP";

// Where the files the program ships live: share/reelledger beside the bin/ folder of an
// installed executable, else the executable's own directory (a build tree).
std::string shippedDirectory(const std::string &executableDirectory);

// Where the help file is looked for, in order: the program directory, then where the program's
// shipped files are (share/reelledger when installed, beside the executable in a build tree).
// The first that holds one wins; when none does, the program directory's, so that the viewer
// can say which file is missing.
std::vector<std::string> helpFileCandidates(const std::string &programDirectory);
std::string helpFilePath(const std::string &programDirectory);

struct HelpFile {
    struct Topic {
        std::string keyword;
        std::string text;
    };

    std::string contents;
    std::vector<Topic> topics;

    static HelpFile parse(std::string_view text);
    // The topic of a keyword, matched without regard to case; nullptr when there is none.
    const Topic *find(std::string_view keyword) const;
};

} // namespace platform
