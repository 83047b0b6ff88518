#include "platform/qt/QtMessages.h"

#include "platform/MessageText.h"
#include "platform/Text.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonPair {
    Button button;
    QMessageBox::StandardButton qt;
};

// In the order the buttons stand in the box; with no default given the first is default.
constexpr ButtonPair Buttons[] = {
    {Button::Yes, QMessageBox::Yes},
    {Button::No, QMessageBox::No},
    {Button::Ok, QMessageBox::Ok},
    {Button::Cancel, QMessageBox::Cancel},
};

// Longer runs without a blank may wrap anywhere.
constexpr std::size_t LongestRun = 40;

// The text with invisible break chances in paths and other long words: the box wraps them
// rather than growing past the screen.
QString wrappable(const std::string &text)
{
    QString out;
    std::size_t from = 0;
    for (const std::size_t at : extraLineBreaks(text, LongestRun)) {
        out += toQString(std::string_view(text).substr(from, at - from));
        out += QChar(0x200B); // zero-width space
        from = at;
    }
    out += toQString(std::string_view(text).substr(from));
    return out;
}

} // namespace

Button QtMessages::show(const MessageRequest &request)
{
    if (request.beep)
        QApplication::beep();
    QMessageBox box(qtIcon(request.icon), toQString(request.caption), wrappable(request.text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    const Button buttons = request.buttons == Button::None ? Button::Ok : request.buttons;
    QAbstractButton *defaultButton = nullptr;
    for (const ButtonPair &pair : Buttons) {
        if (!hasButton(buttons, pair.button))
            continue;
        QAbstractButton *added = box.addButton(pair.qt);
        if (!defaultButton || request.defaultButton == pair.button)
            defaultButton = added;
    }
    box.setDefaultButton(qobject_cast<QPushButton *>(defaultButton));
    if (hasButton(buttons, Button::Cancel))
        box.setEscapeButton(QMessageBox::Cancel);
    box.exec();

    const auto clicked = box.standardButton(box.clickedButton());
    for (const ButtonPair &pair : Buttons)
        if (pair.qt == clicked)
            return pair.button;
    // Closed without a button: as if cancelled.
    for (Button b : {Button::Cancel, Button::No, Button::Ok})
        if (hasButton(buttons, b))
            return b;
    return Button::Cancel;
}

} // namespace platform
