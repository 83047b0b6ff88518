#include "platform/qt/QtFontDialog.h"

#include "TestApplication.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace platform;

namespace {

struct Chosen {
    std::optional<FontDescription> answer;
    bool colorButton = false; // the chooser offered a colour
    int windowsLeftOpen = 0;  // dialogs still showing after the key
};

// Opens the font dialog, presses a key in whatever has the focus in it, then notes what is
// still on the screen and closes it.
Chosen chooseWithKey(const FontRequest &request, Qt::Key key)
{
    Chosen run;
    bool pressed = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!pressed) {
            if (!modal)
                return;
            run.colorButton = modal->findChild<QPushButton *>("ColorButton") != nullptr;
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus && modal->isAncestorOf(focus) ? focus : modal, key);
            pressed = true;
            return;
        }
        // Whatever is still showing is left over from the key: close it so the test goes on.
        timer.stop();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible()) {
                ++run.windowsLeftOpen;
                dialog->reject();
            }
    });
    timer.start(50);
    run.answer = QtFontDialog().chooseFont(request);
    return run;
}

} // namespace

// Enter and Esc answer for the whole chooser; accepting it unchanged keeps the family as named,
// even one the font configuration stands in for or does not know.
TEST(QtFontDialogTest, EnterAndEscAnswerTheWholeDialogAndKeepTheFamilyAsNamed)
{
    application();
    const QString installed = QFontDatabase::families().value(0);
    ASSERT_FALSE(installed.isEmpty());
    struct Case {
        std::string family;
        bool effects;
        Qt::Key key;
        bool accepted;
    };
    const Case cases[] = {
        {"Arial", false, Qt::Key_Return, true},
        {"No Such Typeface", true, Qt::Key_Enter, true},
        {installed.toStdString(), true, Qt::Key_Return, true},
        {"Arial", true, Qt::Key_Escape, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family + (c.accepted ? " accepted" : " cancelled"));
        FontRequest request;
        request.font.family = c.family;
        request.font.pointSize = 12;
        request.font.bold = true;
        request.font.color = 0x0000FF;
        request.effects = c.effects;
        const Chosen run = chooseWithKey(request, c.key);
        EXPECT_EQ(run.windowsLeftOpen, 0);
        EXPECT_EQ(run.colorButton, c.effects);
        ASSERT_EQ(run.answer.has_value(), c.accepted);
        if (c.accepted)
            EXPECT_EQ(*run.answer, request.font);
    }
}
