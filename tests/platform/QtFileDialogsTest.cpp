/*
 * qtNameFilters turns a "description|pattern|…" string into Qt name filters whose patterns let
 * through both upper- and lower-case names. passes checks a filter by matching its parenthesised
 * patterns case-sensitively as whole-name wildcards. The dialog test makes the file system model
 * case-sensitive and polls it until the temporary directory's files are listed. It expects a.DBF
 * and b.dbf to be shown and c.txt to stay hidden.
 */
#include "platform/qt/QtFileDialogs.h"

#include "TestApplication.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QRegularExpression>
#include <fstream>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The file names a Qt name filter lets through, compared as Linux compares names.
bool passes(const QString &nameFilter, const QString &fileName)
{
    // The patterns lie between the last "(" and the final character, which is taken to be ")".
    const auto open = nameFilter.lastIndexOf(u'(');
    const QString patterns = nameFilter.mid(open + 1).chopped(1);
    for (const QString &pattern : patterns.split(u' ', Qt::SkipEmptyParts))
        if (QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive).match(fileName).hasMatch())
            return true;
    return false;
}

} // namespace

TEST(QtFileDialogsTest, FilterPatternsMatchBothCases)
{
    const QStringList filters = qtNameFilters("Database Files (*.DBF)|*.DBF|All Files (*.*)|*.*");
    ASSERT_EQ(filters.size(), 2);
    EXPECT_TRUE(filters[0].startsWith(u"Database Files ("));
    EXPECT_TRUE(passes(filters[0], "x.DBF"));
    EXPECT_TRUE(passes(filters[0], "x.dbf"));
    EXPECT_FALSE(passes(filters[0], "x.txt"));
    // Wildcards match the whole name, so the extra ".bak" fails.
    EXPECT_FALSE(passes(filters[0], "x.DBF.bak"));
    // README has no dot yet passes the "All Files" filter, so that filter is not kept as the
    // literal *.*.
    EXPECT_TRUE(passes(filters[1], "README"));
}

TEST(QtFileDialogsTest, DialogListsUpperAndLowerCaseFiles)
{
    application();
    TempDir dir;
    for (const char *name : {"a.DBF", "b.dbf", "c.txt"})
        std::ofstream(dir.file(name)) << "x";

    FileDialogRequest request;
    request.title = "Open Database File";
    request.filter = "Database Files (*.DBF)|*.DBF";
    request.defaultExtension = "DBF";
    request.initialDirectory = dir.path().string();

    QFileDialog dialog;
    // The non-native dialog is needed so its list view and model can be found as children.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    prepareFileDialog(dialog, request, FileDialogMode::Open);
    // Match names as a case-sensitive (native) dialog would.
    dialog.setFilter(dialog.filter() | QDir::CaseSensitive);
    EXPECT_EQ(dialog.windowTitle(), "Open Database File");
    EXPECT_EQ(dialog.defaultSuffix(), "DBF");

    auto *view = dialog.findChild<QListView *>("listView");
    auto *model = dialog.findChild<QFileSystemModel *>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(model, nullptr);
    // The model fills in the background; give it time.
    QStringList shown;
    QElapsedTimer timer;
    timer.start();
    // Polls for up to 5 seconds in steps of at most 50 ms, stopping once two entries are visible;
    // the final comparison still catches an extra file.
    while (timer.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        shown.clear();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex index = model->index(row, 0, root);
            if (!model->isDir(index) && !view->isRowHidden(row))
                shown << model->fileName(index);
        }
        if (model->rowCount(root) >= 2 && shown.size() >= 2)
            break;
    }
    shown.sort();
    EXPECT_EQ(shown.join(u',').toStdString(), "a.DBF,b.dbf");
}
