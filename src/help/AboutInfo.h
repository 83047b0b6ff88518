#pragma once

#include <string>
#include <vector>

namespace app {
struct ProgramState;
}

namespace help {

// One line of the about box: what it is and where (or what) it is.
struct AboutLine {
    std::string label;
    std::string value;
};

struct AboutInfo {
    std::string program;             // "ReelLedger Rozira 95"
    std::string version;             // this build's version
    std::vector<AboutLine> files;    // the files in use and where they live
    std::vector<AboutLine> licences; // the libraries and fonts the program uses, with their licences
};

// What the about box shows for the running program; toolkitVersion is the Qt library's own.
AboutInfo aboutInfo(const app::ProgramState &state, const std::string &settingsFile,
                    const std::string &toolkitVersion);

} // namespace help
