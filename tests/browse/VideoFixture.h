#pragma once

#include "browse/SearchRules.h"
#include "db/Table.h"
#include "db/VideoDatabase.h"
#include "platform/scripted/ScriptedPlatform.h"
#include "state/ProgramState.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// A video and the fields it has, by column name, as text.
using Video = std::map<std::string, std::string>;

// Eight videos, in physical order, for the search, locate and replace tests.
inline const std::vector<Video> &smallCollection()
{
    static const std::vector<Video> videos{
        {{"Title", "Night Train"},
         {"Star1", "Tom Hanks"},
         {"Category", "Drama"},
         {"Year", "1990"},
         {"KeyWords", "car chase"},
         {"ListPrice", "12.5"},
         {"PurchDate", "3/15/1995"}},
        {{"Title", "The Lost River"},
         {"Star3", "Ann Lee"},
         {"Category", "Comedy"},
         {"Year", "1990"},
         {"KeyWords", "river boat"}},
        {{"Title", "Blue Moon"}, {"Category", "Drama"}, {"Year", "1970"}, {"KeyWords", "spy"}},
        {{"Title", "Comedy Hour"}, {"Category", "Comedy"}, {"Year", "1970"}},
        {{"Title", "Docudrama Days"}, {"Category", "Docudrama"}, {"Year", "1980"}, {"ListPrice", "12"}},
        {{"Title", "late night show"}, {"Category", "drama"}, {"Year", "1989"}},
        {{"Title", "No Year"}},
        {{"Title", "Summer 1981"}, {"Category", "Western"}, {"Year", "1981"}, {"PurchDate", "1/1/2001"}},
    };
    return videos;
}

// A database of videos with the program-wide state around it, the video table open shared.
// The hooks stand in for the main window: they keep the search-on flag and count calls.
class VideoFixture {
public:
    explicit VideoFixture(const std::vector<Video> &videos = smallCollection())
    {
        path = dir.file("MASTER.DBF");
        // Four-digit years, so that dates read back as they were written.
        state.textFormat.date.pattern = "m/d/yyyy";
        state.table.setTextFormat(state.textFormat);
        if (!db::makeNewDB(state.createTable, state.checkTable, platform.messages, path))
            throw std::runtime_error("cannot create " + path);
        db::Table t;
        t.setTextFormat(state.textFormat);
        t.setPath(path);
        t.open(db::OpenMode::Exclusive);
        t.setSyncOnPost(false);
        for (const Video &v : videos) {
            t.append();
            for (const auto &[column, value] : v)
                t.setText(column, value);
            t.post();
        }
        t.close();
        state.table.setPath(path);
        state.table.open(db::OpenMode::Shared);
    }

    browse::SearchHooks hooks()
    {
        browse::SearchHooks h;
        h.enableEndSearch = [this] { state.searchOn = true; };
        h.endSearch = [this] {
            state.searchOn = false;
            state.table.setFilter({});
            state.table.close();
            state.table.open(db::OpenMode::Shared);
            ++endSearches;
        };
        h.setViewerOptions = [this] { ++viewerRebuilds; };
        h.suspendGrid = [this] { ++suspended; };
        h.resumeGrid = [this] { --suspended; };
        return h;
    }

    // Uses the sort order Title, as the main window would have set it up.
    void sortByTitle()
    {
        state.sortExpression = "UPPER(LEFT(Title,20))";
        state.table.close();
        db::replaceSortIndex(state.table, state.sortExpression);
        state.table.open(db::OpenMode::Shared);
    }

    // Positions in smallCollection (0-based) of the records the table shows, in its order.
    std::vector<int> shown()
    {
        std::vector<int> rows;
        for (uint32_t r : state.table.visibleRecords())
            rows.push_back(int(r) - 1);
        return rows;
    }

    std::vector<std::string> column(const std::string &name)
    {
        db::Table t;
        t.setTextFormat(state.textFormat);
        t.setPath(path);
        t.open(db::OpenMode::ReadOnly);
        std::vector<std::string> values;
        for (uint32_t r = 1; r <= t.physicalRecordCount(); ++r)
            values.push_back(t.record(r).text(name));
        return values;
    }

    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto &call : scripted.callsOf(platform::ScriptedPlatform::Kind::Message))
            texts.push_back(call.message.text);
        return texts;
    }

    TempDir dir;
    std::string path;
    platform::ScriptedPlatform scripted;
    platform::Platform platform = scripted.platform();
    app::ProgramState state{platform};
    int endSearches = 0;
    int viewerRebuilds = 0;
    int suspended = 0;
};

// Another process holding a table open, until the object goes away.
class OtherProcess {
public:
    OtherProcess(const std::string &path, db::OpenMode mode)
    {
        if (pipe(m_toParent) != 0 || pipe(m_toChild) != 0)
            throw std::runtime_error("pipe");
        m_child = fork();
        if (m_child == 0) {
            char c = 'x';
            try {
                db::Table t;
                t.setPath(path);
                t.open(mode);
                (void)!write(m_toParent[1], &c, 1);
                (void)!read(m_toChild[0], &c, 1);
            } catch (...) {
                c = 'e';
                (void)!write(m_toParent[1], &c, 1);
            }
            _exit(0);
        }
        char c = 0;
        (void)!read(m_toParent[0], &c, 1);
        m_holding = c == 'x';
    }
    ~OtherProcess()
    {
        (void)!write(m_toChild[1], "x", 1);
        waitpid(m_child, nullptr, 0);
        for (int fd : {m_toParent[0], m_toParent[1], m_toChild[0], m_toChild[1]})
            close(fd);
    }
    bool holding() const { return m_holding; }

private:
    int m_toParent[2]{};
    int m_toChild[2]{};
    pid_t m_child = -1;
    bool m_holding = false;
};
