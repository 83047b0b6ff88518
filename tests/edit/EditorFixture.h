/*
 * Gives each editor test a fresh MASTER.DBF, created in a temporary directory that also serves as
 * the program directory and opened shared through the program state, plus a TMyEdit editor built
 * over that state on demand. The scripted platform records calls such as messages, so tests can
 * read them afterwards instead of showing dialogs. Helpers find the editor's widgets by object
 * name, type text, move the focus and read back stored fields.
 */
#pragma once

#include "EditTestSupport.h"
#include "state/ProgramState.h"
#include "db/VideoDatabase.h"
#include "edit/TMyEdit.h"
#include "platform/Text.h"
#include "platform/scripted/ScriptedPlatform.h"
#include "support/TempDir.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

// An editor on a scratch database in a scratch program directory, with a scripted platform.
class EditorFixture : public ::testing::Test {
protected:
    using Kind = platform::ScriptedPlatform::Kind;
    using Button = platform::Button;
    using Fields = std::vector<std::pair<const char *, const char *>>;

    // Members are initialised top to bottom, so home, services and state can be built from dir and
    // scripted, which are declared before them.
    TempDir dir;
    std::string home = dir.path().string();
    platform::ScriptedPlatform scripted;
    platform::Platform services = scripted.platform();
    app::ProgramState state{services};
    std::unique_ptr<edit::TMyEdit> editor;

    void SetUp() override
    {
        application();
        state.programDirectory = home;
        const std::string path = dir.file("MASTER.DBF");
        // If the database cannot be made, the assertion ends SetUp before the table is pointed at
        // the path.
        ASSERT_TRUE(db::makeNewDB(state.createTable, state.checkTable, services.messages, path));
        state.table.setPath(path);
        state.table.open(db::OpenMode::Shared);
    }

    // The editor is destroyed here, while the state and the temporary directory it works on still
    // exist.
    void TearDown() override { editor.reset(); }

    void createEditor() { editor = std::make_unique<edit::TMyEdit>(state); }

    void addRecord(const Fields &fields)
    {
        state.table.append();
        for (const auto &[column, value] : fields)
            state.table.setText(column, value);
        state.table.post();
    }

    // Shows the editor for a mode, creating it first if needed.
    void open(app::EditorMode mode)
    {
        // The editor is created once and then reused; the mode is set before show, so whatever the
        // editor does on showing sees the new mode.
        if (!editor)
            createEditor();
        state.editorMode = mode;
        editor->show();
    }

    template <typename T> T *find(const char *name) const
    {
        // findChild searches all descendants; a missing control fails the current test with its
        // name in the message and yields null.
        T *w = editor->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit *edit(const char *name) const { return find<QLineEdit>(name); }
    QComboBox *combo(const char *name) const { return find<QComboBox>(name); }
    QCheckBox *check(const char *name) const { return find<QCheckBox>(name); }
    void click(const char *name) const { find<QPushButton>(name)->click(); }
    void trigger(const char *name) const { find<QAction>(name)->trigger(); }
    int page() const { return find<QTabWidget>("MyTabbedNoteBook")->currentIndex(); }
    // Types text as key presses, one character (or surrogate pair) at a time, whatever the
    // characters are.
    static void typeText(QWidget *target, const QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A high surrogate is sent together with the unit after it, so a character outside the
            // basic plane reaches the target as one key event; a high surrogate at the very end is
            // sent alone.
            const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
            // Steps past the low surrogate sent with the pair; the loop's ++i then moves to the
            // next character.
            i += length - 1;
        }
    }
    // Shows the control's page and gives it the focus.
    void focusOn(const char *name) const
    {
        QWidget *control = find<QWidget>(name);
        auto *notebook = find<QTabWidget>("MyTabbedNoteBook");
        // The page holding the control is made current first, so the control is shown when it is
        // given the focus.
        for (int i = 0; i < notebook->count(); ++i)
            if (notebook->widget(i)->isAncestorOf(control))
                notebook->setCurrentIndex(i);
        control->setFocus();
    }

    // The named control holding the editor's focus.
    std::string focused() const
    {
        // Walks up from the focus widget toward the editor, skipping unnamed widgets and Qt's
        // internal "qt_" children, so focus inside a compound control reports that control; the
        // result is empty when nothing named is found.
        for (QWidget *w = editor->focusWidget(); w && w != editor.get(); w = w->parentWidget())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
                return w->objectName().toStdString();
        return {};
    }

    std::string stored(const char *column) const { return state.table.text(column); }
    std::vector<platform::MessageRequest> messages() const
    {
        std::vector<platform::MessageRequest> out;
        // Only calls of kind Message are kept, in the order the scripted platform recorded them.
        for (const auto &call : scripted.callsOf(Kind::Message))
            out.push_back(call.message);
        return out;
    }
    static std::vector<std::string> items(const QComboBox *box)
    {
        std::vector<std::string> out;
        for (int i = 0; i < box->count(); ++i)
            out.push_back(platform::fromQString(box->itemText(i)));
        return out;
    }
};
