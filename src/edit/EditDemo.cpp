// Shows the record editor on one page, the awards picker or the list maintenance dialog,
// on a scratch database with a sample record, so the windows can be looked at.
//   edit_demo page0|page1|page2|page3|picker|lists

#include "state/ProgramState.h"
#include "db/PickList.h"
#include "db/VideoDatabase.h"
#include "edit/TMyEdit.h"
#include "edit/TMyEditBox.h"
#include "edit/TMyOscarAward.h"
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

// Saves a pick list named file at the path pickListPath builds for the scratch directory.
void writeList(const std::string &dir, const char *file, std::vector<std::string> values)
{
    db::PickList(std::move(values)).save(db::pickListPath(dir, file));
}

void addSampleRecord(db::Table &table)
{
    // Column names are spelled exactly as the table holds them, several cut short, so setText
    // finds each column.
    const std::pair<const char *, const char *> fields[] = {
        {"Title", "North by Northwest"},
        {"Star1", "Cary Grant"},
        {"Star2", "Eva Marie Saint"},
        {"Star3", "James Mason"},
        {"Producer", "Alfred Hitchcock"},
        {"Director", "Alfred Hitchcock"},
        {"Writers", "Ernest Lehman"},
        {"ReleasedBy", "MGM"},
        {"Year", "1959"},
        {"RunTime", "136"},
        {"Rating", "NR"},
        {"Category", "Thriller"},
        {"PersonalRa", "Excellent"},
        {"KeyWords", "spy, chase, Mount Rushmore"},
        {"Descriptio", "A Madison Avenue advertising man is mistaken for a government agent."},
        {"Format", "VHS"},
        {"Content", "Feature"},
        {"Picture", "Color"},
        {"Sound", "Stereo"},
        {"RecSpeed", "SP"},
        {"MediaNum", "T-0042"},
        {"CounterSta", "0000"},
        {"CounterSto", "2265"},
        {"Viewed", "Yes"},
        {"CheckOut", "Yes"},
        {"CheckDate", "3/14/1996"},
        {"CheckName", "Pat Doe"},
        {"ListPrice", "19.95"},
        {"PurchPrice", "12.5"},
        {"PurchDate", "12/24/1995"},
        {"WherePurch", "Video Barn"},
        {"OscarNom", "Best Film Editing, Best Original Screenplay"},
        {"Miscellane", "Letterboxed, Restored"},
        {"UserDef1", "Shelf 3"},
    };
    // append opens a new record, setText fills it and post stores it, so the three must come in
    // this order.
    table.append();
    for (const auto &[column, value] : fields)
        table.setText(column, value);
    table.post();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // With no argument the editor opens on its first page.
    const char *what = argc > 1 ? argv[1] : "page0";

    // QTemporaryDir deletes the directory when scratch is destroyed at the end of main, so the
    // lists and the table last as long as the event loop.
    QTemporaryDir scratch;
    const std::string dir = scratch.path().toStdString();
    writeList(dir, "STAR.LST", {"Cary Grant", "Eva Marie Saint", "James Mason", "Grace Kelly"});
    writeList(dir, "RATING.LST", {"G", "PG", "PG-13", "R", "NR"});
    // "best Actor" in lower case shows that the picker sorts its entries without regard to case.
    writeList(dir, "OSCAR.LST",
              {"Best Picture", "Best Director", "best Actor", "Best Film Editing", "Best Original Screenplay",
               "Best Score"});
    writeList(dir, "MISC.LST", {"Widescreen", "Restored", "Closed Captioned"});

    platform::QtPlatform qtPlatform;
    platform::Platform services = qtPlatform.platform();
    app::ProgramState state(services);
    state.programDirectory = dir;
    const std::string path = dir + "/MASTER.DBF";
    // If the table cannot be created, main exits with status 1 before anything tries to open it.
    if (!db::makeNewDB(state.createTable, state.checkTable, services.messages, path)) {
        std::fprintf(stderr, "cannot create %s\n", path.c_str());
        return 1;
    }
    state.table.setPath(path);
    state.table.open(db::OpenMode::Shared);
    addSampleRecord(state.table);
    // Moving to the first record puts the sample record under the editor.
    state.table.first();

    if (std::strcmp(what, "picker") == 0) {
        // "Letterboxed" is not in MISC.LST, so preselect adds it as an entry and ticks it, while
        // "Restored" ticks the existing entry.
        edit::TMyOscarAward picker(state, edit::PickerPurpose::Miscellaneous, "Letterboxed, Restored");
        picker.show();
        return app.exec();
    }
    if (std::strcmp(what, "lists") == 0) {
        edit::TMyEdit editor(state);
        // The exit status follows the dialog's answer: 0 when execute returns true, else 1.
        return edit::TMyEditBox::execute(nullptr, state, editor.pickLists(), 1) ? 0 : 1;
    }

    edit::TMyEdit editor(state);
    // The edit mode is set before the editor is shown.
    state.editorMode = app::EditorMode::Edit;
    editor.show();
    // "page" followed by a number selects that tab, so "page2" gives index 2. atoi returns 0 when
    // no digits follow. Any other word leaves the tab the editor starts on.
    if (std::strncmp(what, "page", 4) == 0)
        editor.findChild<QTabWidget *>("MyTabbedNoteBook")->setCurrentIndex(std::atoi(what + 4));
    return app.exec();
}
