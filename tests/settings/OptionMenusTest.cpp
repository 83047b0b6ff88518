/*
 * Tests the option-menu commands. These change the date, currency and numeric formats, the window
 * size and the interface fonts held in the app state. The tests also cover checkOptionMenus, which
 * puts the check marks on named menu actions from the settings. A MenuWindow holds a menu with
 * every item name, so each test can list the checked names and compare them. The scripted platform
 * supplies the screen size and the font-dialog answers, and it records any message boxes shown.
 * Commands return true only when they changed something, and the tests check both that result and
 * the state left behind.
 */
#include "settings/ui/OptionMenus.h"

#include "AppearanceTestSupport.h"
#include "settings/DateFormats.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace appearance;
using Kind = platform::ScriptedPlatform::Kind;

namespace {

// In the same order as the window sizes 640, 800, 1024 and 1280.
const char *const SizeItems[] = {"N640x480", "N800x600", "N1024x768", "N1280x1024"};

// A window with the option menus' items, the way the main window holds them.
struct MenuWindow {
    QWidget window;
    MenuWindow()
    {
        // Every item becomes an action whose object name is its text, so both findChild and
        // checkOptionMenus can reach it by name.
        auto *menu = new QMenu(&window);
        QStringList names{"MenuCurrencyUS", "MenuCurrencyWin", "MenuNumericUS", "MenuNumericWin",
                          "MenuSpeed",      "MenuButtons",     "MenuNoButtons"};
        for (const char *size : SizeItems)
            names << QString::fromLatin1(size);
        for (const settings::DateFormatItem &item : settings::dateFormatItems())
            names << QString::fromLatin1(item.menuName.data(), qsizetype(item.menuName.size()));
        for (const QString &name : names)
            menu->addAction(name)->setObjectName(name);
    }
    // The names of the checked items among those given.
    QStringList checked(const QStringList &names) const
    {
        QStringList out;
        for (const QString &name : names)
            if (window.findChild<QAction *>(name)->isChecked())
                out << name;
        return out;
    }
    QStringList checkedDates() const
    {
        QStringList names;
        for (const settings::DateFormatItem &item : settings::dateFormatItems())
            names << QString::fromLatin1(item.menuName.data(), qsizetype(item.menuName.size()));
        return checked(names);
    }
    QStringList checkedSizes() const
    {
        QStringList names;
        for (const char *size : SizeItems)
            names << QString::fromLatin1(size);
        return checked(names);
    }
};

} // namespace

TEST(OptionMenusTest, DateFormatTwelveAndChoosingItAgain)
{
    TestState t;
    MenuWindow m;
    // The default stored format is 1, which writes 5 March 2024 as 3/5/24.
    ASSERT_TRUE(applyDateFormat(t.state)); // the default, 1
    EXPECT_EQ(t.state.textFormat.date.format({2024, 3, 5}), "3/5/24");

    EXPECT_TRUE(chooseDateFormat(t.state, 12));
    EXPECT_EQ(t.state.settings.dateFormat, 12);
    EXPECT_EQ(t.state.textFormat.date.format({2024, 3, 5}), "5.3.2024");
    // Format 12 reads day first with a four-digit year, so 24.12.1999 is 24 December 1999.
    EXPECT_EQ(t.state.textFormat.date.parse("24.12.1999"), (db::Date{1999, 12, 24}));
    checkOptionMenus(m.window, t.state);
    EXPECT_EQ(m.checkedDates(), QStringList{"MenuDateDMYDotYr"});

    // Already checked: nothing is set again.
    t.state.textFormat.date.separator = '#';
    EXPECT_FALSE(chooseDateFormat(t.state, 12));
    EXPECT_EQ(t.state.textFormat.date.separator, '#');
    EXPECT_EQ(t.state.settings.dateFormat, 12);
}

TEST(OptionMenusTest, StoredDateFormatOutOfRangeKeepsTheDatesAndChecksNothing)
{
    for (int stored : {0, 13}) {
        TestState t;
        MenuWindow m;
        t.state.settings.dateFormat = stored;
        // An arbitrary separator and pattern, so any overwrite by applyDateFormat shows up.
        const db::DateFormat before{'-', "yyyy/m/d"};
        t.state.textFormat.date = before;
        EXPECT_FALSE(applyDateFormat(t.state));
        EXPECT_EQ(t.state.textFormat.date, before);
        checkOptionMenus(m.window, t.state);
        EXPECT_TRUE(m.checkedDates().isEmpty()) << stored;
        // The stored number is kept as it is, even though it matches no menu item.
        EXPECT_EQ(t.state.settings.dateFormat, stored);
    }
}

TEST(OptionMenusTest, CurrencyAndNumericFormats)
{
    TestState t;
    MenuWindow m;
    const QStringList items{"MenuCurrencyUS", "MenuCurrencyWin", "MenuNumericUS", "MenuNumericWin"};
    checkOptionMenus(m.window, t.state);
    // With default settings both groups mark their first item.
    EXPECT_EQ(m.checked(items), (QStringList{"MenuCurrencyUS", "MenuNumericUS"}));

    chooseCurrencyFormat(t.state, 2);
    checkOptionMenus(m.window, t.state);
    EXPECT_EQ(t.state.settings.currencyFormat, 2);
    EXPECT_EQ(m.checked(items), (QStringList{"MenuCurrencyWin", "MenuNumericUS"}));

    chooseNumericFormat(t.state, 2);
    chooseCurrencyFormat(t.state, 1);
    // 7 names no numeric format, so the setting stays 2.
    chooseNumericFormat(t.state, 7); // no such format: ignored
    checkOptionMenus(m.window, t.state);
    EXPECT_EQ(t.state.settings.numericFormat, 2);
    EXPECT_EQ(m.checked(items), (QStringList{"MenuCurrencyUS", "MenuNumericWin"}));
}

TEST(OptionMenusTest, SizeTooLargeForTheScreenIsRefused)
{
    TestState t;
    MenuWindow m;
    t.scripted.setScreenSize({800, 600});
    t.state.settings.windowSize = 800;
    // Loads the stored size for the screen. 800 / 640 gives the factor 1.25 checked next.
    applyWindowSize(t.state);
    ASSERT_DOUBLE_EQ(t.state.sizeFactor, 1.25);

    // The menu has already moved its check mark by the time the command runs.
    m.window.findChild<QAction *>("N1024x768")->setChecked(true);
    // The 800 by 600 screen cannot hold 1024 by 768, so the choice is refused with a message and
    // the old size and factor stay.
    EXPECT_FALSE(chooseWindowSize(t.state, 1024));
    const auto messages = t.scripted.callsOf(Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message.text, "Your current screen resolution does not support 1024 x 768 pixels.");
    EXPECT_EQ(messages[0].message.caption, "Error");
    EXPECT_EQ(messages[0].message.buttons, platform::Button::Ok);
    EXPECT_EQ(t.state.settings.windowSize, 800);
    EXPECT_DOUBLE_EQ(t.state.sizeFactor, 1.25);
    // Re-checking the menus moves the mark back from 1024 to the size that is really in force.
    checkOptionMenus(m.window, t.state);
    EXPECT_EQ(m.checkedSizes(), QStringList{"N800x600"});
}

TEST(OptionMenusTest, StoredSizeTheScreenCannotHoldRunsAtOneAndIsKept)
{
    TestState t;
    MenuWindow m;
    t.scripted.setScreenSize({800, 600});
    t.state.settings.windowSize = 1024;
    // A stored size the screen cannot hold leaves the factor at 1.0 for this run, but it is not
    // overwritten in the settings.
    applyWindowSize(t.state);
    EXPECT_EQ(t.state.screenWidth, 800);
    EXPECT_EQ(t.state.screenHeight, 600);
    EXPECT_DOUBLE_EQ(t.state.sizeFactor, 1.0);
    EXPECT_EQ(t.state.settings.windowSize, 1024);
    checkOptionMenus(m.window, t.state);
    // The mark follows the size actually used, 640, not the stored 1024.
    EXPECT_EQ(m.checkedSizes(), QStringList{"N640x480"});
}

TEST(OptionMenusTest, SizeTheScreenHoldsIsTaken)
{
    TestState t;
    MenuWindow m;
    t.scripted.setScreenSize({1280, 1024});
    applyWindowSize(t.state);
    EXPECT_TRUE(chooseWindowSize(t.state, 1280));
    EXPECT_EQ(t.state.settings.windowSize, 1280);
    // 1280 / 640 gives a factor of 2.0. Nothing is refused, so no message is shown.
    EXPECT_DOUBLE_EQ(t.state.sizeFactor, 2.0);
    EXPECT_TRUE(t.scripted.callsOf(Kind::Message).empty());
    checkOptionMenus(m.window, t.state);
    EXPECT_EQ(m.checkedSizes(), QStringList{"N1280x1024"});

    EXPECT_FALSE(chooseWindowSize(t.state, 1280)); // already in force
}

TEST(OptionMenusTest, FontMenusReplaceTheirFontAndTheMainWindowTakesIt)
{
    struct Case {
        InterfaceFont which;
        const char *control; // the main-window control of that font's kind
    };
    for (const Case &c :
         {Case{InterfaceFont::Label, "ViewerLabel"}, Case{InterfaceFont::Edit, "MyComboCategory"},
          Case{InterfaceFont::Button, "AddButton"}}) {
        SCOPED_TRACE(c.control);
        TestState t;
        QWidget main;
        (new QLabel(&main))->setObjectName("ViewerLabel");
        (new QLineEdit(&main))->setObjectName("MyComboCategory");
        (new QPushButton(&main))->setObjectName("AddButton");
        settings::Settings &s = t.state.settings;
        s.labelFont = {"Label Face", true, false};
        s.editFont = {"Edit Face", false, true};
        s.buttonFont = {"Button Face", true, true};
        const settings::Settings before = s;
        // Refers to the setting of the font under test, so it changes together with s.
        settings::InterfaceFontSettings &font = c.which == InterfaceFont::Label  ? s.labelFont
                                                : c.which == InterfaceFont::Edit ? s.editFont
                                                                                 : s.buttonFont;
        const settings::InterfaceFontSettings current = font;

        // Cancelled: nothing changes.
        t.scripted.answerFont(std::nullopt);
        EXPECT_FALSE(chooseInterfaceFont(t.state, c.which, &main));
        EXPECT_EQ(s, before);

        platform::FontDescription chosen;
        chosen.family = "Chosen Face";
        // Bold and italic are flipped from the current values, so the change is visible whatever
        // the case starts with.
        chosen.bold = !current.bold;
        chosen.italic = !current.italic;
        chosen.pointSize = 30;
        t.scripted.answerFont(chosen);
        EXPECT_TRUE(chooseInterfaceFont(t.state, c.which, &main));

        const auto calls = t.scripted.callsOf(Kind::Font);
        // Two dialogs were opened, the cancelled one and this one. The second must start from the
        // current font.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1].font.font.family, current.name); // starts from the current font
        EXPECT_EQ(calls[1].font.font.bold, current.bold);
        EXPECT_EQ(calls[1].font.font.italic, current.italic);

        EXPECT_EQ(font, (settings::InterfaceFontSettings{"Chosen Face", !current.bold, !current.italic}));
        settings::Settings others = s;
        font = current;
        // others holds the settings after the change. Of the three fonts, only the one under test
        // may differ from before.
        EXPECT_EQ(others.labelFont == before.labelFont, c.which != InterfaceFont::Label);
        EXPECT_EQ(others.editFont == before.editFont, c.which != InterfaceFont::Edit);
        EXPECT_EQ(others.buttonFont == before.buttonFont, c.which != InterfaceFont::Button);

        const QFont shown = main.findChild<QWidget *>(c.control)->font();
        EXPECT_EQ(shown.family(), QStringLiteral("Chosen Face"));
        EXPECT_EQ(shown.bold(), !current.bold);
        // Family and style reach the main-window control of that kind, but the chosen point size
        // does not.
        EXPECT_NE(shown.pointSize(), 30); // size is not taken
    }
}
