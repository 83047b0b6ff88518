/*
 * Shared helpers for the application tests. AppTest gives each test its own home and settings
 * folders through environment variables, builds a ProgramState on the scripted platform, and
 * starts main windows with the start-up tip held back; the state must be built before a window and
 * outlive it. HeldTable keeps a table open in a separate child process, and AsOrdinaryUser drops
 * root's effective identity so that file permissions apply. The free functions build dBase tables
 * with given columns and rows and read titles back.
 */
#include "AppTestSupport.h"

#include "db/VideoDatabase.h"
#include "platform/TestApplication.h"

#include <QApplication>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Starts the holder program with the path and mode, its standard input and output wired to two
// pipes, then blocks until it writes one line; any answer but "ready" throws.
HeldTable::HeldTable(const std::string &path, const char *mode)
{
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0)
        throw std::runtime_error("pipe");
    m_pid = fork();
    // In the child: if exec fails, _exit(127) ends it without writing, so the parent reads end of
    // file and gets an empty answer.
    if (m_pid == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        close(toChild[1]);
        close(fromChild[0]);
        execl(RELLDG_TABLE_HOLDER, RELLDG_TABLE_HOLDER, path.c_str(), mode, static_cast<char *>(nullptr));
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    // The write end stays open for the object's life; the child's standard input only sees end of
    // file when the destructor closes it.
    m_input = toChild[1];
    std::string answer;
    char c;
    while (read(fromChild[0], &c, 1) == 1 && c != '\n')
        answer += c;
    close(fromChild[0]);
    if (answer != "ready")
        throw std::runtime_error("the other process could not open " + path + ": " + answer);
}

// Closes the child's input first, then waits for it, so the destructor blocks until the holder
// process has exited.
HeldTable::~HeldTable()
{
    if (m_input >= 0)
        close(m_input);
    if (m_pid > 0)
        waitpid(m_pid, nullptr, 0);
}

// Does nothing unless running as root. The folders are opened to everyone while still root; the
// group is changed before the user, because once the effective user is no longer root the group
// can no longer be changed.
AsOrdinaryUser::AsOrdinaryUser(const std::string &folder, const std::string &otherFolder)
{
    if (geteuid() != 0)
        return;
    constexpr uid_t Nobody = 65534;
    for (const std::string &f : {folder, otherFolder})
        std::filesystem::permissions(f, std::filesystem::perms::all);
    // True only when both changes succeed, so the destructor restores nothing after a partial
    // switch.
    m_switched = setegid(Nobody) == 0 && seteuid(Nobody) == 0;
}

AsOrdinaryUser::~AsOrdinaryUser()
{
    // The user comes back first, since restoring the group needs root's privilege again.
    if (m_switched) {
        seteuid(0);
        setegid(0);
    }
}

// The environment variables point the program at this test's temporary folders before the state is
// built.
AppTest::AppTest() : m_services(m_scripted.platform())
{
    application();
    setenv("RELLDG_HOME", m_home.path().c_str(), 1);
    setenv("RELLDG_WINDIR", m_windir.path().c_str(), 1);
    m_state = std::make_unique<app::ProgramState>(m_services);
}

// The main window goes before the state it refers to, then the environment variables are removed.
AppTest::~AppTest()
{
    m_main.reset();
    m_state.reset();
    unsetenv("RELLDG_HOME");
    unsetenv("RELLDG_WINDIR");
}

// The window is shown only when it started; callers check started() on the returned window.
TMain &AppTest::start(const QStringList &arguments, bool tipAtStartUp)
{
    m_main = std::make_unique<TMain>(*m_state, arguments);
    if (m_main->started()) {
        // The setting read from the file stays as it was for the rest of the run.
        const bool showTips = m_state->settings.showTips;
        m_state->settings.showTips = showTips && tipAtStartUp;
        m_main->show();
        m_state->settings.showTips = showTips;
    }
    return *m_main;
}

// The caller owns the state, which must outlive the returned window; the tip is never shown, and
// the setting is put back after show().
std::unique_ptr<TMain> AppTest::startAnother(app::ProgramState &state, const QStringList &arguments)
{
    auto main = std::make_unique<TMain>(state, arguments);
    if (main->started()) {
        const bool showTips = state.settings.showTips;
        state.settings.showTips = false;
        main->show();
        state.settings.showTips = showTips;
    }
    return main;
}

// Binary mode writes the text exactly as given, with no line-end translation.
void AppTest::writeSettings(const std::string &text) const
{
    std::ofstream(settingsFile(), std::ios::binary) << text;
}

std::string AppTest::readSettings() const
{
    std::ifstream in(settingsFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Texts and captions are both taken from the Message calls in the order they were recorded, so
// equal indices belong to the same message.
std::vector<std::string> AppTest::messageTexts() const
{
    std::vector<std::string> texts;
    for (const auto &call : m_scripted.callsOf(platform::ScriptedPlatform::Kind::Message))
        texts.push_back(call.message.text);
    return texts;
}

std::vector<std::string> AppTest::messageCaptions() const
{
    std::vector<std::string> captions;
    for (const auto &call : m_scripted.callsOf(platform::ScriptedPlatform::Kind::Message))
        captions.push_back(call.message.caption);
    return captions;
}

// Each title becomes one appended and posted record with only Title set.
void makeVideoDatabase(const std::string &path, const std::vector<std::string> &titles)
{
    db::Table table;
    table.setPath(path);
    table.create(db::videoColumns());
    table.open(db::OpenMode::Exclusive);
    for (const std::string &title : titles) {
        table.append();
        table.setText("Title", title);
        table.post();
    }
}

// Values go to columns by position; a row shorter than the column list leaves the remaining
// columns unset.
void makeTable(const std::string &path, const db::ColumnList &columns,
               const std::vector<std::vector<std::string>> &rows)
{
    db::Table table;
    table.setPath(path);
    table.create(columns);
    table.open(db::OpenMode::Exclusive);
    for (const auto &row : rows) {
        table.append();
        for (size_t i = 0; i < row.size(); ++i)
            table.setText(static_cast<int>(i), row[i]);
        table.post();
    }
}

// Offsets are laid end to end: three names of width 10 get offsets 0, 10 and 20.
db::ColumnList textColumns(const std::vector<std::string> &names, int width)
{
    db::ColumnList columns;
    int offset = 0;
    for (const std::string &name : names) {
        db::Column c;
        c.name = name;
        c.type = 'C';
        c.width = width;
        c.offset = offset;
        offset += width;
        columns.push_back(c);
    }
    return columns;
}

// Reads Title from each record, from first() until eof(), in the table's own order.
std::vector<std::string> titlesOf(const std::string &path)
{
    db::Table table;
    table.setPath(path);
    table.open(db::OpenMode::ReadOnly);
    std::vector<std::string> titles;
    for (table.first(); !table.eof(); table.next())
        titles.push_back(table.text("Title"));
    return titles;
}
