// browse_demo page0 .. page5 | sort | search | options | values | locate | replace [dark] [big]:
// shows that dialog over default settings. The search, locate and replace dialogs are typed
// into with key presses, as a user would. "dark" paints them with the Midnight Black
// scheme; "big" uses the window-size factor 1.25.

#include "browse/TMyLocateDlg.h"
#include "browse/TMySearch.h"
#include "browse/TMySortOrder.h"
#include "browse/TSearchAndReplace.h"
#include "browse/TSearchOptions.h"
#include "browse/TViewConfig.h"
#include "db/VideoDatabase.h"
#include "platform/qt/QtPlatform.h"
#include "settings/ColorSchemes.h"
#include "state/ProgramState.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Types into the criteria cell of a field row, as the keyboard would.
void typeCriterion(browse::TMySearch *search, int fieldNo, const char *text)
{
    // Row fieldNo - 1 is the field's row and column 2 its criteria column; when cellEditor gives
    // no editor, the text is not typed.
    search->findChild<QTableWidget *>("SearchGrid")->setCurrentCell(fieldNo - 1, 2);
    if (QLineEdit *editor = search->cellEditor())
        QTest::keyClicks(editor, text);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // With no arguments the demo shows page0 of the configuration dialog.
    const char *what = argc > 1 ? argv[1] : "page0";
    bool dark = false, big = false;
    // The flags may follow in any order after the first argument; any other word is ignored.
    for (int i = 2; i < argc; ++i) {
        dark = dark || std::strcmp(argv[i], "dark") == 0;
        big = big || std::strcmp(argv[i], "big") == 0;
    }

    platform::QtPlatform services;
    platform::Platform platform = services.platform();
    app::ProgramState state(platform);
    // Sorted by fields 1 and 11 (Title, then Year); the zeros mean no field.
    state.settings.sortOrder = {1, 11, 0, 0};
    state.sizeFactor = big ? 1.25 : 1.0;
    // Every colour scheme is replaced by the third preset.
    if (dark)
        for (auto &scheme : state.settings.colors)
            scheme = settings::presetScheme(settings::colorPresets()[2]);

    // A small database for the windows that need an open table.
    QTemporaryDir dir;
    // The temporary directory is removed only when main returns, after exec, so the table file
    // lasts for the whole demo.
    const std::string path = dir.filePath("MASTER.DBF").toStdString();
    db::makeNewDB(state.createTable, state.checkTable, platform.messages, path);
    state.table.setPath(path);
    state.table.open(db::OpenMode::Shared);

    browse::SearchHooks hooks;
    std::unique_ptr<QDialog> dialog;
    // Stays empty for dialogs that get no simulated typing.
    std::function<void()> type;
    if (std::strcmp(what, "sort") == 0) {
        dialog = std::make_unique<browse::TMySortOrder>(state, nullptr);
    } else if (std::strcmp(what, "search") == 0) {
        auto search = std::make_unique<browse::TMySearch>(state, hooks, nullptr);
        browse::TMySearch *s = search.get();
        type = [s] {
            // Fields 14, 11, 1, 26 and 4 are Category, Year, Title, Key Words and Star 3.
            typeCriterion(s, 14, "drama");
            typeCriterion(s, 11, "1990");
            QTest::mouseClick(s->findChild<QPushButton *>("MoreButton"), Qt::LeftButton);
            typeCriterion(s, 1, "night");
            typeCriterion(s, 26, "spy chase");
            typeCriterion(s, 4, "hanks");
        };
        dialog = std::move(search);
    } else if (std::strcmp(what, "options") == 0 || std::strcmp(what, "values") == 0) {
        const bool operators = std::strcmp(what, "options") == 0;
        // options shows the operator choices for field 11 (Year), values shows sample values for
        // field 14 (Category); both preselect item 3.
        auto options = std::make_unique<browse::TSearchOptions>(state, operators ? 11 : 14, nullptr);
        if (operators) {
            options->LoadList({browse::OperatorChoices.begin(), browse::OperatorChoices.end()});
            options->select(3);
        } else {
            options->LoadList({"Action", "Comedy", "Documentary", "Drama", "Horror", "Musical", "Western"});
            options->select(3);
        }
        dialog = std::move(options);
    } else if (std::strcmp(what, "locate") == 0) {
        browse::LocateState locate;
        auto dlg = std::make_unique<browse::TMyLocateDlg>(
            state, locate, browse::locateFieldEntries(state.settings, state.table.columns(), false, true));
        QWidget *d = dlg.get();
        type = [d] {
            auto *fields = d->findChild<QComboBox *>("FieldNameComboBox");
            fields->setCurrentIndex(fields->findText("Title"));
            QTest::keyClicks(d->findChild<QLineEdit *>("SearchValue"), "the night");
        };
        dialog = std::move(dlg);
    } else if (std::strcmp(what, "replace") == 0) {
        auto replace = std::make_unique<browse::TSearchAndReplace>(state, hooks);
        QWidget *r = replace.get();
        type = [r] {
            auto *fields = r->findChild<QComboBox *>("FieldBox");
            fields->setCurrentIndex(13); // Category
            QTest::keyClicks(r->findChild<QLineEdit *>("SearchText"), "Drama");
            QTest::keyClicks(r->findChild<QLineEdit *>("ReplaceText"), "Drama (classic)");
        };
        dialog = std::move(replace);
    } else if (std::strncmp(what, "page", 4) == 0 && what[4] >= '0' && what[4] <= '5' && what[5] == 0) {
        auto config = std::make_unique<browse::TViewConfig>(state, nullptr);
        // The digit is the tab index, so page0 is the first tab.
        config->findChild<QTabWidget *>("MyTabbedPage")->setCurrentIndex(what[4] - '0');
        dialog = std::move(config);
    } else {
        std::fprintf(stderr,
                     "usage: browse_demo page0..page5 | sort | search | options | values | locate | replace "
                     "[dark] [big]\n");
        // An unknown first argument prints the usage and exits with status 2.
        return 2;
    }
    dialog->show();
    // The 300 ms delay lets the dialog appear before the keys are typed; parenting the timer to
    // the dialog drops it if the dialog goes first.
    if (type)
        QTimer::singleShot(300, dialog.get(), type);
    return application.exec();
}
