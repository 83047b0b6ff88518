/*
 * Drives QtMessages::show through real Qt message boxes. A repeating timer waits for the modal box
 * to appear, reads what it shows, and clicks a button so that show can return. The first test
 * checks how each request's buttons, default, icon, caption and code-page text reach the box, and
 * which answer comes back. The second test checks that long texts keep the whole window inside the
 * screen's available area.
 */
#include "platform/qt/QtMessages.h"

#include "TestApplication.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Records what the box showed at the moment of the click, in Qt's own terms, so it can be compared
// with each case's expected Qt values.
struct Seen {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
};

// Shows the request, notes what the box looks like, then presses the given button.
Button showAndPress(const MessageRequest &request, QMessageBox::StandardButton press, Seen &seen)
{
    // The timer fires inside the event loop that show runs while the box is open; each tick before
    // the box appears returns without acting.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The timer is stopped before the click, so the lambda acts on exactly one box per call.
        timer.stop();
        seen = {box->standardButtons(), box->standardButton(box->defaultButton()), box->icon(),
                box->windowTitle(), box->text()};
        // Clicking closes the box, which ends show with the Button matching the pressed one.
        box->button(press)->click();
    });
    timer.start(10);
    return QtMessages().show(request);
}

} // namespace

TEST(QtMessagesTest, BoxHasTheAskedButtonsDefaultAndIcon)
{
    application();
    struct Case {
        Button buttons;
        Button defaultButton;
        Icon icon;
        QMessageBox::StandardButtons qtButtons;
        QMessageBox::StandardButton qtDefault;
        QMessageBox::Icon qtIcon;
        QMessageBox::StandardButton press;
        Button answer;
    };
    // A default of Button::None still gives the box a default: the expected Qt defaults for those
    // cases are the first offered button, Yes or Ok.
    const Case cases[] = {
        {Button::Yes | Button::No, Button::No, Icon::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No, QMessageBox::Question, QMessageBox::Yes, Button::Yes},
        {Button::Yes | Button::No | Button::Cancel, Button::None, Icon::Warning,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::Warning,
         QMessageBox::Cancel, Button::Cancel},
        {Button::Ok, Button::None, Icon::Error, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Critical,
         QMessageBox::Ok, Button::Ok},
    };
    for (const Case &c : cases) {
        MessageRequest request;
        // The text is in code-page bytes, and the box must show it as the Unicode text expected at
        // the end of the loop.
        request.text = "Caf\xE9 \x80 5";
        request.caption = "Warning";
        request.buttons = c.buttons;
        request.defaultButton = c.defaultButton;
        request.icon = c.icon;
        Seen seen;
        EXPECT_EQ(showAndPress(request, c.press, seen), c.answer);
        EXPECT_EQ(seen.buttons, c.qtButtons);
        EXPECT_EQ(seen.defaultButton, c.qtDefault);
        EXPECT_EQ(seen.icon, c.qtIcon);
        EXPECT_EQ(seen.caption, "Warning");
        EXPECT_EQ(seen.text, QString::fromUtf8("Café € 5"));
    }
}

// A message holding a long path wraps within the screen instead of running past it.
TEST(QtMessagesTest, LongMessagesWrapWithinTheScreen)
{
    application();
    // The folder is 15 + 200 + 11 = 226 characters; then come 249 − 226 − 4 = 19 x's and the
    // four-character extension, 249 in all, which the next line checks.
    const std::string folder = "/home/somebody/" + std::string(200, 'v') + "/catalogue/";
    const std::string path = folder + std::string(249 - folder.size() - 4, 'x') + ".DBF";
    ASSERT_EQ(path.size(), 249u);
    // The three texts are a sentence holding the path, the bare path, and 300 letters with no
    // space at which a line could break.
    const std::string texts[] = {
        "Table \"" + path + "\" is damaged or not a dBase table: the file is shorter than a table header",
        path,
        std::string(300, 'W'),
    };
    for (const std::string &text : texts) {
        SCOPED_TRACE(text.substr(0, 20));
        QRect box, screen;
        bool textFits = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!shown)
                return;
            timer.stop();
            box = shown->frameGeometry();
            screen = shown->screen()->availableGeometry();
            auto *label = shown->findChild<QLabel *>("qt_msgbox_label");
            // The text fits when the label is at least as wide as its smallest useful width and as
            // tall as the text needs at its actual width.
            textFits = label && label->width() >= label->minimumSizeHint().width() &&
                       label->height() >= label->heightForWidth(label->width());
            shown->button(QMessageBox::Ok)->click();
        });
        timer.start(10);
        MessageRequest request;
        request.text = text;
        request.caption = "Error";
        request.icon = Icon::Error;
        QtMessages().show(request);
        // frameGeometry includes the window frame, so the whole window, not only its contents,
        // must lie inside the available area.
        EXPECT_LE(box.width(), screen.width());
        EXPECT_TRUE(screen.contains(box))
            << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
        EXPECT_TRUE(textFits);
    }
}
