#pragma once

#include <string>

namespace app {

// What the database commands need from the main window: the parts of a change of database
// that show on screen or belong to other commands.
class DatabaseView {
public:
    virtual ~DatabaseView() = default;
    virtual void setWindowCaption(const std::string &caption) = 0;
    virtual void setViewerOptions() = 0; // rebuild the grid over the (re)opened table
    virtual void displayCount() = 0;
    virtual void endSearch() = 0;          // DoEndSearch
    virtual void recentFilesChanged() = 0; // SetMenuLastFiles
};

} // namespace app
