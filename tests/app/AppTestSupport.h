#pragma once

#include "state/ProgramState.h"
#include "app/TMain.h"
#include "db/Column.h"
#include "platform/scripted/ScriptedPlatform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

// While the object lives the process acts as an ordinary user when it runs as root, so that
// file permissions hold; the folders given are opened to that user.
class AsOrdinaryUser {
public:
    AsOrdinaryUser(const std::string &folder, const std::string &otherFolder);
    ~AsOrdinaryUser();
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

private:
    bool m_switched = false;
};

// Keeps a table open in another process for as long as the object lives.
class HeldTable {
public:
    HeldTable(const std::string &path, const char *mode);
    ~HeldTable();
    HeldTable(const HeldTable &) = delete;
    HeldTable &operator=(const HeldTable &) = delete;

private:
    pid_t m_pid = -1;
    int m_input = -1;
};

// Every test runs the program in its own program directory and settings folder, with the
// scripted platform answering the dialogs.
class AppTest : public ::testing::Test {
protected:
    AppTest();
    ~AppTest() override;

    // Starts the program (the main window's creation) and shows the window when it started.
    // The start-up tip of the day would stand in front of the dialogs a test expects: it
    // shows only when asked for (and the settings want it).
    TMain &start(const QStringList &arguments = {}, bool tipAtStartUp = false);
    // Another copy of the program on the same folders.
    std::unique_ptr<TMain> startAnother(app::ProgramState &state, const QStringList &arguments = {});

    std::string master() const { return m_home.file("MASTER.DBF"); }
    std::string homeFile(const std::string &name) const { return m_home.file(name); }
    std::string settingsFile() const { return m_windir.file("RELLDG.INI"); }
    void writeSettings(const std::string &text) const;
    std::string readSettings() const;

    std::vector<std::string> messageTexts() const;
    std::vector<std::string> messageCaptions() const;

    platform::ScriptedPlatform m_scripted;
    platform::Platform m_services;
    std::unique_ptr<app::ProgramState> m_state;
    std::unique_ptr<TMain> m_main;

private:
    TempDir m_home;
    TempDir m_windir;
};

// An empty video database at path, with the given titles appended.
void makeVideoDatabase(const std::string &path, const std::vector<std::string> &titles = {});
// A dBase table of any layout with rows of text values.
void makeTable(const std::string &path, const db::ColumnList &columns,
               const std::vector<std::vector<std::string>> &rows = {});
db::ColumnList textColumns(const std::vector<std::string> &names, int width = 10);
std::vector<std::string> titlesOf(const std::string &path);
