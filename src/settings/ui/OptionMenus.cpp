/*
 * Carries out the option menu commands on the shared program state and keeps the menus' check
 * marks in line with it. A choice is checked by the settings helpers before anything is stored.
 * The date format and window size also update derived state: the date format in force and the size
 * factor. The font choice can restyle the main window at once. checkOptionMenus reads the same
 * state back, so it can follow any command.
 */
#include "settings/ui/OptionMenus.h"

#include "state/ProgramState.h"
#include "platform/Text.h"
#include "settings/DateFormats.h"
#include "settings/WindowSizes.h"
#include "settings/ui/WindowAppearance.h"

#include <QAction>
#include <QWidget>

namespace appearance {

namespace {

// The longest typeface name the settings file keeps.
constexpr size_t FontNameLength = 149;

// Stores the screen size in the state; chooseWindowSize treats a nonpositive width or height as
// not yet measured.
void measureScreen(app::ProgramState &state)
{
    const platform::ScreenSize screen = state.platform.screen.screenSize();
    state.screenWidth = screen.width;
    state.screenHeight = screen.height;
}

// Any value other than Label or Edit selects the button font.
settings::InterfaceFontSettings &fontOf(settings::Settings &s, InterfaceFont which)
{
    switch (which) {
    case InterfaceFont::Label:
        return s.labelFont;
    case InterfaceFont::Edit:
        return s.editFont;
    default:
        return s.buttonFont;
    }
}

void check(QWidget &window, std::string_view name, bool checked)
{
    // The menus hang off the top-level window even when the controls live in a central widget.
    const QString objectName = QString::fromLatin1(name.data(), qsizetype(name.size()));
    // Missing actions are skipped. The action is made checkable first, since Qt ignores setChecked
    // on an action that is not checkable.
    if (auto *action = window.window()->findChild<QAction *>(objectName)) {
        action->setCheckable(true);
        action->setChecked(checked);
    }
}

} // namespace

bool applyDateFormat(app::ProgramState &state)
{
    const auto format = settings::dateFormatOf(state.settings.dateFormat);
    if (!format)
        return false;
    state.textFormat.date = *format;
    return true;
}

bool chooseDateFormat(app::ProgramState &state, int number)
{
    if (!settings::dateFormatItem(number) || number == state.settings.dateFormat)
        return false;
    // The number is stored before it is applied, and the result is that of applyDateFormat.
    state.settings.dateFormat = number;
    return applyDateFormat(state);
}

void chooseCurrencyFormat(app::ProgramState &state, int format)
{
    // A value isReportFormat rejects is ignored, leaving the stored format as it was.
    if (settings::isReportFormat(format))
        state.settings.currencyFormat = format;
}

void chooseNumericFormat(app::ProgramState &state, int format)
{
    if (settings::isReportFormat(format))
        state.settings.numericFormat = format;
}

void applyWindowSize(app::ProgramState &state)
{
    measureScreen(state);
    state.sizeFactor =
        settings::startupSizeFactor(state.settings.windowSize, state.screenWidth, state.screenHeight);
}

bool chooseWindowSize(app::ProgramState &state, int windowSize)
{
    // Measured on first use only; later calls reuse the stored size.
    if (state.screenWidth <= 0 || state.screenHeight <= 0)
        measureScreen(state);
    const settings::WindowSizeChoice choice = settings::chooseWindowSize(
        state.settings.windowSize, state.sizeFactor, windowSize, state.screenWidth, state.screenHeight);
    switch (choice.outcome) {
    case settings::WindowSizeChoice::Refused:
        state.platform.messages.show(
            {choice.message, "Error", platform::Button::Ok, platform::Button::None, platform::Icon::Error});
        return false;
    case settings::WindowSizeChoice::Changed:
        state.settings.windowSize = choice.windowSize;
        state.sizeFactor = choice.factor;
        return true;
    // Unchanged: the size already stored and in force, or a value that is not a menu size.
    default:
        return false;
    }
}

bool chooseInterfaceFont(app::ProgramState &state, InterfaceFont which, QWidget *mainWindow)
{
    settings::InterfaceFontSettings &font = fontOf(state.settings, which);
    platform::FontRequest request;
    request.font.family = font.name;
    request.font.bold = font.bold;
    request.font.italic = font.italic;
    const auto chosen = state.platform.fontDialog.chooseFont(request);
    // No font chosen leaves the stored one untouched.
    if (!chosen)
        return false;
    // The typeface name is cut to at most FontNameLength characters before it is stored.
    font.name = chosen->family.substr(0, FontNameLength);
    font.bold = chosen->bold;
    font.italic = chosen->italic;
    if (mainWindow)
        applyInterfaceFonts(*mainWindow, state.settings);
    return true;
}

void checkOptionMenus(QWidget &mainWindow, const app::ProgramState &state)
{
    const settings::Settings &s = state.settings;
    for (const settings::DateFormatItem &item : settings::dateFormatItems())
        check(mainWindow, item.menuName, item.number == s.dateFormat);

    check(mainWindow, "MenuCurrencyUS", s.currencyFormat == settings::UsFormat);
    check(mainWindow, "MenuCurrencyWin", s.currencyFormat == settings::WindowsFormat);
    check(mainWindow, "MenuNumericUS", s.numericFormat == settings::UsFormat);
    check(mainWindow, "MenuNumericWin", s.numericFormat == settings::WindowsFormat);

    // Checked from the factor in force, not the stored size. After start-up falls back to 1.0, the
    // 640 x 480 item is checked even though a larger size stays stored.
    const int inForce = settings::windowSizeInForce(state.sizeFactor);
    check(mainWindow, "N640x480", inForce == 640);
    check(mainWindow, "N800x600", inForce == 800);
    check(mainWindow, "N1024x768", inForce == 1024);
    check(mainWindow, "N1280x1024", inForce == 1280);

    checkButtonBarMenu(mainWindow, s.buttonBar);
}

void checkButtonBarMenu(QWidget &mainWindow, int buttonBar)
{
    check(mainWindow, "MenuSpeed", buttonBar == 1);
    check(mainWindow, "MenuButtons", buttonBar == 2);
    check(mainWindow, "MenuNoButtons", buttonBar == 3);
}

} // namespace appearance
