/*
 * Tests the main window's option commands: date, currency and numeric formats, window size and the
 * scale factor it sets, fonts, colour schemes, the button bar in browse-only mode, the navigator's
 * layout, and how dialogs are scaled and kept on screen. Most tests start through
 * startWithADatedVideo, which writes one record with a known purchase date before the program
 * starts, so a formatted date can be read back from the grid. Menu items and controls are found by
 * object name. Scripted answers such as a screen size or a font are set before the command that
 * uses them. The colour dialog is answered from a zero-delay timer queued before the command,
 * because the dialog is modal and the command does not return until it closes.
 */
#include "AppTestSupport.h"

#include "browse/TMySortOrder.h"
#include "browse/TViewConfig.h"
#include "browse/VideoTableModel.h"
#include "db/FieldTable.h"
#include "db/PickListTable.h"
#include "edit/TMyEdit.h"
#include "edit/TMyEditBox.h"
#include "platform/qt/QtColor.h"
#include "settings/ColorSchemes.h"
#include "settings/ui/TColorConfig.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <functional>

using Kind = platform::ScriptedPlatform::Kind;

namespace {

// Finds a colour preset by its display name and throws if none matches, so a renamed preset makes
// the test fail.
const settings::ColorPreset &preset(std::string_view name)
{
    for (const settings::ColorPreset &p : settings::colorPresets())
        if (p.name == name)
            return p;
    throw std::runtime_error("no such preset");
}

// Both helpers read the palette's active group, the colours used while the window is active.
QColor textColor(const QWidget &w)
{
    return w.palette().color(QPalette::Active, QPalette::WindowText);
}

QColor backColor(const QWidget &w)
{
    return w.palette().color(QPalette::Active, QPalette::Window);
}

} // namespace

class MainWindowOptionsTest : public AppTest {
protected:
    // One video bought on 5 March 2024.
    void startWithADatedVideo(const std::string &settingsText = {})
    {
        makeVideoDatabase(master(), {"Rope"});
        db::Table table;
        table.setPath(master());
        // Opened exclusively just long enough to write the date, and closed before the program
        // opens the table itself.
        table.open(db::OpenMode::Exclusive);
        table.first();
        table.edit();
        table.setDate("PurchDate", {2024, 3, 5});
        table.post();
        table.close();
        writeSettings(settingsText);
        ASSERT_TRUE(start().started());
        m_scripted.clearCalls();
    }
    QAction *item(const char *name) const { return m_main->findChild<QAction *>(name); }
    template <typename W = QWidget> W *control(const char *name) const
    {
        return m_main->findChild<W *>(name);
    }
    // Returns, in the order given, the names whose actions are checked. Comparing the result with
    // a one-name list proves that item alone is checked in its group.
    QStringList checked(const QStringList &names) const
    {
        QStringList out;
        for (const QString &name : names)
            if (m_main->findChild<QAction *>(name)->isChecked())
                out << name;
        return out;
    }
    QString shownPurchaseDate() const
    {
        // fieldNumber counts from 1 while model columns count from 0, hence the minus one.
        const int column = db::fieldNumber("PurchDate") - 1;
        return m_main->viewerModel().data(m_main->viewerModel().index(0, column)).toString();
    }
    // Runs a menu command that opens the colour dialog; the dialog picks a preset and answers.
    void chooseColors(const std::function<void()> &command, std::string_view presetName, bool ok)
    {
        bool seen = false;
        // Queued before command() runs, so it fires inside the modal dialog's own event loop, with
        // the dialog active.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TColorConfig *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            auto *sets = dialog->findChild<QComboBox *>("ColorSets");
            const int index =
                sets->findText(QString::fromLatin1(presetName.data(), qsizetype(presetName.size())));
            sets->setCurrentIndex(index);
            // setCurrentIndex does not emit activated, the signal for a user's choice, so it is
            // emitted here by hand.
            emit sets->activated(index);
            dialog->findChild<QPushButton *>(ok ? "OkButton" : "CancelButton")->click();
        });
        command();
        // seen proves the dialog opened at all; otherwise a command that showed nothing would
        // pass.
        EXPECT_TRUE(seen);
    }
};

// The setting number is the item's position plus one. DMYSlash is fourth and gives 4, MDYDashYr is
// eighth and gives 8, DMYDotYr is twelfth and gives 12. The Yr items show four-digit years.
const QStringList DateItems{"MenuDateMDYSlash",   "MenuDateMDYDash",   "MenuDateMDYDot",
                            "MenuDateDMYSlash",   "MenuDateDMYDash",   "MenuDateDMYDot",
                            "MenuDateMDYSlashYr", "MenuDateMDYDashYr", "MenuDateMDYDotYr",
                            "MenuDateDMYSlashYr", "MenuDateDMYDashYr", "MenuDateDMYDotYr"};

TEST_F(MainWindowOptionsTest, DateFormatTwelveRedrawsTheGridAndChoosingItAgainChangesNothing)
{
    startWithADatedVideo();
    // The default format shows month/day/two-digit year: 3/5/24.
    ASSERT_EQ(shownPurchaseDate(), "3/5/24");
    ASSERT_EQ(checked(DateItems), QStringList{"MenuDateMDYSlash"});

    const struct {
        const char *item;
        int number;
        const char *shown;
    } cases[] = {{"MenuDateDMYDotYr", 12, "5.3.2024"},
                 {"MenuDateMDYDashYr", 8, "3-5-2024"},
                 {"MenuDateDMYSlash", 4, "5/3/24"}};
    for (const auto &c : cases) {
        item(c.item)->trigger();
        EXPECT_EQ(m_state->settings.dateFormat, c.number) << c.item;
        EXPECT_EQ(shownPurchaseDate(), c.shown) << c.item;
        EXPECT_EQ(checked(DateItems), QStringList{c.item});
        // The tables read and write dates the same way.
        EXPECT_EQ(m_state->table.textFormat().date.format({2024, 3, 5}), c.shown);
    }

    item("MenuDateDMYDotYr")->trigger();
    ASSERT_EQ(shownPurchaseDate(), "5.3.2024");
    // The format in force is left alone when its own item is chosen again.
    m_state->textFormat.date.separator = '#';
    item("MenuDateDMYDotYr")->trigger();
    EXPECT_EQ(m_state->textFormat.date.separator, '#');
    EXPECT_EQ(shownPurchaseDate(), "5.3.2024");
    EXPECT_EQ(checked(DateItems), QStringList{"MenuDateDMYDotYr"});
    m_main->close();
    // The choice is saved as its number when the window closes.
    EXPECT_NE(readSettings().find("Date Format=12"), std::string::npos);
}

TEST_F(MainWindowOptionsTest, CurrencyAndNumericItemsCheckTheirFormat)
{
    startWithADatedVideo();
    const QStringList items{"MenuCurrencyUS", "MenuCurrencyWin", "MenuNumericUS", "MenuNumericWin"};
    // Currency and numeric are separate pairs. Each step's list shows one checked item per pair,
    // and the repeated step shows that choosing a checked item does not uncheck it.
    const struct {
        const char *item;
        int currency, numeric;
        QStringList checked;
    } steps[] = {
        {"MenuCurrencyWin", 2, 1, {"MenuCurrencyWin", "MenuNumericUS"}},
        {"MenuNumericWin", 2, 2, {"MenuCurrencyWin", "MenuNumericWin"}},
        {"MenuNumericWin", 2, 2, {"MenuCurrencyWin", "MenuNumericWin"}}, // again: stays checked
        {"MenuCurrencyUS", 1, 2, {"MenuCurrencyUS", "MenuNumericWin"}},
        {"MenuNumericUS", 1, 1, {"MenuCurrencyUS", "MenuNumericUS"}},
    };
    for (const auto &s : steps) {
        item(s.item)->trigger();
        EXPECT_EQ(m_state->settings.currencyFormat, s.currency) << s.item;
        EXPECT_EQ(m_state->settings.numericFormat, s.numeric) << s.item;
        EXPECT_EQ(checked(items), s.checked) << s.item;
    }
}

TEST_F(MainWindowOptionsTest, ScreenSizeTheScreenCannotHoldIsRefusedAndTheStoredSizeKept)
{
    m_scripted.setScreenSize({800, 600});
    startWithADatedVideo("[Misc]\nWindow Size=800\n");
    const QStringList sizes{"N640x480", "N800x600", "N1024x768", "N1280x1024"};
    ASSERT_EQ(checked(sizes), QStringList{"N800x600"});
    // The factor is the stored size over 640: 800 / 640 = 1.25.
    ASSERT_DOUBLE_EQ(m_state->sizeFactor, 1.25);

    // Sizes larger than the screen are refused with an Error message. The check mark, the setting
    // and the factor all stay as they were.
    for (const auto &[name, text] :
         {std::pair{"N1024x768", "Your current screen resolution does not support 1024 x 768 pixels."},
          std::pair{"N1280x1024", "Your current screen resolution does not support 1280 x 1024 pixels."}}) {
        m_scripted.clearCalls();
        item(name)->trigger();
        EXPECT_EQ(messageTexts(), std::vector<std::string>{text});
        EXPECT_EQ(messageCaptions(), std::vector<std::string>{"Error"});
        EXPECT_EQ(checked(sizes), QStringList{"N800x600"}) << name;
        EXPECT_EQ(m_state->settings.windowSize, 800);
        EXPECT_DOUBLE_EQ(m_state->sizeFactor, 1.25);
    }

    // The size in force chosen again: nothing happens, its mark stays.
    m_scripted.clearCalls();
    item("N800x600")->trigger();
    EXPECT_TRUE(m_scripted.callsOf(Kind::Message).empty());
    EXPECT_EQ(checked(sizes), QStringList{"N800x600"});

    // A smaller size is accepted without a message, and the factor becomes 640 / 640 = 1.0.
    item("N640x480")->trigger();
    EXPECT_TRUE(m_scripted.callsOf(Kind::Message).empty());
    EXPECT_EQ(checked(sizes), QStringList{"N640x480"});
    EXPECT_EQ(m_state->settings.windowSize, 640);
    EXPECT_DOUBLE_EQ(m_state->sizeFactor, 1.0);
    m_main->close();
    EXPECT_NE(readSettings().find("Window Size=640"), std::string::npos);
}

TEST_F(MainWindowOptionsTest, LargestSizeChosenIsWrittenAndTakenAtTheNextStart)
{
    m_scripted.setScreenSize({1280, 1024});
    startWithADatedVideo();
    item("N1280x1024")->trigger();
    // 1280 / 640 = 2.0.
    EXPECT_DOUBLE_EQ(m_state->sizeFactor, 2.0);
    m_main->close();
    EXPECT_NE(readSettings().find("Window Size=1280"), std::string::npos);

    // A fresh state and window read the written settings, as a restart would.
    app::ProgramState next(m_services);
    auto again = startAnother(next);
    ASSERT_TRUE(again->started());
    EXPECT_TRUE(again->findChild<QAction *>("N1280x1024")->isChecked());
    EXPECT_FALSE(again->findChild<QAction *>("N640x480")->isChecked());
    EXPECT_DOUBLE_EQ(next.sizeFactor, 2.0);
}

TEST_F(MainWindowOptionsTest, FontMenusTakeTheChosenFontOntoTheMainWindow)
{
    startWithADatedVideo("[Misc]\nButton Bar=2\n");
    const struct {
        const char *item;
        // Member pointer that picks which font setting each case checks.
        settings::InterfaceFontSettings settings::Settings::*font;
        const char *control; // a control of the main window that takes it, if any
        const char *untouched;
    } cases[] = {
        {"MenuLabelFont", &settings::Settings::labelFont, "NavigatorLabel", "ButtonExit"},
        {"MenuButtonFont", &settings::Settings::buttonFont, "ButtonExit", "NavigatorLabel"},
        {"MenuEditFont", &settings::Settings::editFont, nullptr, "NavigatorLabel"},
    };
    int serial = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        // A distinct family name for each case, so a font left over from an earlier case cannot
        // match by chance.
        const std::string family = "Relldg Test Face " + std::to_string(++serial);
        const std::string before = (m_state->settings.*c.font).name;
        const QString untouchedFamily = control(c.untouched)->font().family();
        m_scripted.clearCalls();
        platform::FontDescription chosen;
        chosen.family = family;
        chosen.bold = true;
        chosen.italic = true;
        m_scripted.answerFont(chosen);
        item(c.item)->trigger();

        const auto calls = m_scripted.callsOf(Kind::Font);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].font.font.family, before); // the dialog starts from the current font
        EXPECT_EQ((m_state->settings.*c.font).name, family);
        EXPECT_TRUE((m_state->settings.*c.font).bold);
        EXPECT_TRUE((m_state->settings.*c.font).italic);
        if (c.control) {
            const QFont font = control(c.control)->font();
            EXPECT_EQ(font.family().toStdString(), family);
            EXPECT_TRUE(font.bold() && font.italic());
        }
        // A control of another font menu keeps its family, so each command changes only its own
        // controls.
        EXPECT_EQ(control(c.untouched)->font().family(), untouchedFamily);
    }

    // Cancelling the dialog keeps the font.
    m_scripted.answerFont(std::nullopt);
    item("MenuLabelFont")->trigger();
    // The family is still the one set in the first case, Relldg Test Face 1.
    EXPECT_EQ(m_state->settings.labelFont.name, "Relldg Test Face 1");
    EXPECT_EQ(control("NavigatorLabel")->font().family(), "Relldg Test Face 1");
}

TEST_F(MainWindowOptionsTest, ColourModesChangeTheirGroupsAndRepaintTheMainWindowWhenItsOwnChanged)
{
    using namespace settings;
    const ColorScheme ocean = presetScheme(preset("Ocean Blue"));
    // Each case names the command, the window groups whose scheme must become Ocean Blue, and
    // whether the dialog is accepted. The speed button changes all five groups, and the cancelled
    // case changes none.
    const struct {
        const char *what;
        std::function<void(TMain &)> command;
        std::vector<WindowGroup> changed;
        bool ok;
    } cases[] = {
        {"Main Window Color",
         [](TMain &m) { m.findChild<QAction *>("MenuMainColor")->trigger(); },
         {MainGroup},
         true},
        {"Edit Window Color",
         [](TMain &m) { m.findChild<QAction *>("MenuEditColor")->trigger(); },
         {EditGroup},
         true},
        {"Configure Window Color",
         [](TMain &m) { m.findChild<QAction *>("MenuConfigColor")->trigger(); },
         {ConfigureGroup},
         true},
        {"Color Setup speed button",
         [](TMain &m) { m.findChild<QToolButton *>("ColorSpeed")->click(); },
         {MainGroup, EditGroup, SearchGroup, ReportGroup, ConfigureGroup},
         true},
        {"ALL Windows Color, cancelled",
         [](TMain &m) { m.findChild<QAction *>("MenuAllColor")->trigger(); },
         {},
         false},
    };
    startWithADatedVideo();
    const ColorScheme original = m_state->settings.colors[MainGroup];
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every group is reset to the same scheme before each case, so only the groups that case
        // changed differ from it afterwards.
        m_state->settings.colors.fill(original);
        const QColor backBefore = backColor(*m_main);
        chooseColors([&] { c.command(*m_main); }, "Ocean Blue", c.ok);
        for (int g = 0; g < WindowGroupCount; ++g) {
            const bool changed = std::find(c.changed.begin(), c.changed.end(), g) != c.changed.end();
            EXPECT_EQ(m_state->settings.colors[size_t(g)], changed ? ocean : original) << "group " << g;
        }
        const bool mainChanged = std::find(c.changed.begin(), c.changed.end(), MainGroup) != c.changed.end();
        // The main window must repaint only when its own group changed.
        if (mainChanged) {
            EXPECT_EQ(backColor(*m_main), platform::toQColor(ocean[MainBackground]));
            EXPECT_EQ(backColor(*control("ViewerLabel")), platform::toQColor(ocean[MainBackground]));
            EXPECT_EQ(textColor(*control("ViewerLabel")), platform::toQColor(ocean[MajorTitle]));
            EXPECT_EQ(textColor(*control("NavigatorLabel")), platform::toQColor(ocean[MinorTitle]));
            // The count stays readable on the new background.
            EXPECT_EQ(textColor(*control("CountLabel")), platform::toQColor(ocean[MinorTitle]));
            EXPECT_EQ(textColor(*control("SearchOnLabel")), platform::toQColor(ocean[MinorTitle]));
            // Menus and the speed buttons' pictures keep the system's colours.
            for (QWidget *bar : {static_cast<QWidget *>(m_main->menuBar()), control("SpeedPanel")}) {
                EXPECT_EQ(backColor(*bar),
                          QApplication::palette(bar).color(QPalette::Active, QPalette::Window));
                EXPECT_EQ(textColor(*bar),
                          QApplication::palette(bar).color(QPalette::Active, QPalette::WindowText));
            }
        } else {
            // Otherwise its background stays as it was before the dialog.
            EXPECT_EQ(backColor(*m_main), backBefore);
        }
    }
}

TEST_F(MainWindowOptionsTest, MainWindowShowsInItsOwnSchemeAndFonts)
{
    using namespace settings;
    makeVideoDatabase(master(), {"Rope"});
    // Wine: a dark red window with red titles and pink minor titles.
    const ColorScheme wine = presetScheme(preset("Wine"));
    std::string text = "[Misc]\nButton Bar=2\n[Label Font]\nFont Name=Relldg Label Face\nBold=Yes\n"
                       "[Button Font]\nFont Name=Relldg Button Face\n[Main Window Color]\n";
    const char *keys[] = {"Main Background", "Major Title", "Minor Title"};
    // Slots 0 to 2 of the preset are written under the three keys in order. The checks below
    // expect those values under MainBackground, MajorTitle and MinorTitle.
    for (int slot = 0; slot < 3; ++slot)
        text += std::string(keys[slot]) + "=" + std::to_string(wine[size_t(slot)]) + "\n";
    writeSettings(text);
    ASSERT_TRUE(start().started());
    EXPECT_EQ(m_state->settings.labelFont.name, "Relldg Label Face");
    EXPECT_EQ(control("NavigatorLabel")->font().family(), "Relldg Label Face");
    // Count2Label takes the label font, including its Bold=Yes.
    EXPECT_TRUE(control("Count2Label")->font().bold());
    EXPECT_EQ(control("AddButton")->font().family(), "Relldg Button Face");
    // The button font was written without Bold, so it is not bold.
    EXPECT_FALSE(control("AddButton")->font().bold());
    EXPECT_EQ(backColor(*m_main), platform::toQColor(wine[MainBackground]));
    EXPECT_EQ(backColor(*control("NavigatorLabel")), platform::toQColor(wine[MainBackground]));
    EXPECT_EQ(textColor(*control("ViewerLabel")), platform::toQColor(wine[MajorTitle]));
    EXPECT_EQ(textColor(*control("NavigatorLabel")), platform::toQColor(wine[MinorTitle]));
    EXPECT_EQ(textColor(*control("Count2Label")), platform::toQColor(wine[MinorTitle]));
    // The viewer's title is centred over the client area in its new typeface.
    auto *label = control("ViewerLabel");
    // Centred means x is half the spare width, rounded down by integer division.
    EXPECT_EQ(label->x(), (m_main->centralWidget()->width() - label->width()) / 2);
    EXPECT_GE(label->width(), label->sizeHint().width());
}

TEST_F(MainWindowOptionsTest, BrowseOnlyKeepsTheRecordButtonsDisabledOnTheLetteredBar)
{
    const struct {
        const char *startBar;
        const char *chosen; // menu item chosen after start, if any
    } cases[] = {{"2", nullptr}, {"1", "MenuButtons"}, {"3", "MenuButtons"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.startBar);
        // The database is made in the first round, and later rounds reuse the same file.
        if (!std::filesystem::exists(master()))
            makeVideoDatabase(master(), {"Rope"});
        writeSettings(std::string("[Misc]\nButton Bar=") + c.startBar + "\n");
        app::ProgramState state(m_services);
        // With /BROWSE, the buttons that change records stay visible but disabled, while Edit,
        // Help and Exit still work.
        auto main = startAnother(state, {"/BROWSE"});
        ASSERT_TRUE(main->started());
        if (c.chosen)
            main->findChild<QAction *>(c.chosen)->trigger();
        EXPECT_TRUE(main->findChild<QAction *>("MenuButtons")->isChecked());
        for (const char *name : {"AddButton", "CopyButton", "DeleteButton", "ViewerButton"}) {
            auto *button = main->findChild<QPushButton *>(name);
            EXPECT_TRUE(button->isVisible()) << name;
            EXPECT_FALSE(button->isEnabled()) << name;
        }
        for (const char *name : {"EditButton", "HelpButton", "ButtonExit"})
            EXPECT_TRUE(main->findChild<QPushButton *>(name)->isEnabled()) << name;
        EXPECT_FALSE(main->findChild<QPushButton *>("EndSearchButton")->isEnabled());
        main->close();
    }
}

TEST_F(MainWindowOptionsTest, NavigatorFollowsTheRightEdgeWithoutButtonsAndFitsBesideTheSpeedButtons)
{
    startWithADatedVideo("[Misc]\nButton Bar=3\n");
    auto *client = m_main->centralWidget();
    auto *navigator = control<app::RecordNavigator>("MyNavigator");
    auto *label = control("ViewerLabel");
    for (int width : {700, 1000, 643}) {
        SCOPED_TRACE(width);
        m_main->resize(width, 500);
        ASSERT_EQ(client->width(), width);
        // At width 700 the navigator starts at x 493 and is 201 wide, so it ends at 694, 6 pixels
        // from the right edge.
        EXPECT_EQ(navigator->geometry(), QRect(width - 207, 8, 201, navigator->height()));
        EXPECT_EQ(navigator->x() + 207, client->width());
        // The grid keeps 7 pixels on each side and starts at y 40: at width 700 it is 686 wide.
        EXPECT_EQ(control("ViewerGrid")->geometry(), QRect(7, 40, width - 14, client->height() - 47));
        EXPECT_EQ(label->x(), (width - label->width()) / 2);
        // Its buttons share the width it was given.
        const auto *last = navigator->button(app::RecordNavigator::Refresh);
        // The last button ends flush with the navigator's right edge, so the buttons fill its
        // whole width.
        EXPECT_EQ(last->x() + last->width(), navigator->width());
    }

    // Beside the speed buttons it keeps its place and narrows only when the window is too narrow.
    item("MenuSpeed")->trigger();
    const struct {
        int clientWidth, navigatorWidth;
    } speed[] = {{800, 241}, {668, 241}, {631, 204}, {900, 241}};
    for (const auto &s : speed) {
        m_main->resize(s.clientWidth, 500);
        EXPECT_EQ(navigator->geometry(), QRect(424, 3, s.navigatorWidth, navigator->height()))
            << s.clientWidth;
    }
}

TEST_F(MainWindowOptionsTest, EveryDialogOfTheMainWindowIsScaledByTheFactorAndCentred)
{
    m_scripted.setScreenSize({1280, 1024});
    startWithADatedVideo();
    // The editor supplies the pick lists that the list-maintenance dialog is built from.
    edit::TMyEdit editor(*m_state);
    struct Dialog {
        const char *name;
        std::function<std::unique_ptr<QDialog>()> make;
        int raised; // pixels it moves up after centring
    };
    const Dialog dialogs[] = {
        {"sort order", [&] { return std::make_unique<browse::TMySortOrder>(*m_state, [] {}); }, 0},
        {"viewer configuration", [&] { return std::make_unique<browse::TViewConfig>(*m_state, [] {}); }, 10},
        {"colour configuration", [&] { return std::make_unique<TColorConfig>(*m_state, 1); }, 10},
        {"list maintenance",
         [&] {
             return std::make_unique<edit::TMyEditBox>(*m_state, editor.pickLists(), *db::maintenanceList(1));
         },
         0},
        {"record editor", [&] { return std::make_unique<edit::TMyEdit>(*m_state); }, 10},
    };
    const QStringList sizes{"N640x480", "N800x600", "N1024x768", "N1280x1024"};
    for (const Dialog &d : dialogs) {
        SCOPED_TRACE(d.name);
        // Each dialog's designed size is measured at 640, where the factor is 1.0, and then
        // compared at 800 and 1024.
        item("N640x480")->trigger();
        auto plain = d.make();
        plain->show();
        const QSize designed = plain->size();
        plain->close();

        for (const auto &[menuItem, factor] : {std::pair{"N800x600", 1.25}, std::pair{"N1024x768", 1.6}}) {
            item(menuItem)->trigger();
            auto dialog = d.make();
            dialog->show();
            const QSize shown = dialog->size();
            // Allows one pixel for rounding: a dialog designed 400 wide should be 500 wide at 1.25
            // and 640 wide at 1.6.
            EXPECT_NEAR(shown.width(), designed.width() * factor, 1.0) << menuItem;
            EXPECT_NEAR(shown.height(), designed.height() * factor, 1.0) << menuItem;
            // Centred on the 1280 x 1024 screen, then moved up by the dialog's own raise.
            EXPECT_EQ(dialog->x(), (1280 - shown.width()) / 2) << menuItem;
            EXPECT_EQ(dialog->y(), (1024 - shown.height()) / 2 - d.raised) << menuItem;
            dialog->close();
        }
    }
}

// A window scaled past the screen takes the largest scale that fits, or scrolls; either way
// the whole window is on the screen and its buttons can be reached.
TEST_F(MainWindowOptionsTest, NoDialogIsLargerThanTheScreen)
{
    struct Screen {
        platform::ScreenSize size;
        const char *menuItem;
    };
    const Screen screens[] = {{{1024, 768}, "N1024x768"}, {{800, 600}, "N800x600"}, {{640, 480}, "N640x480"}};
    m_scripted.setScreenSize({1280, 1024});
    startWithADatedVideo();
    edit::TMyEdit editor(*m_state);
    struct Dialog {
        const char *name;
        std::function<std::unique_ptr<QDialog>()> make;
        QStringList buttons;
    };
    const Dialog dialogs[] = {
        {"viewer configuration",
         [&] { return std::make_unique<browse::TViewConfig>(*m_state, [] {}); },
         {"ExitButton", "HelpButton"}},
        {"sort order", [&] { return std::make_unique<browse::TMySortOrder>(*m_state, [] {}); }, {}},
        {"colour configuration", [&] { return std::make_unique<TColorConfig>(*m_state, 1); }, {}},
        {"record editor", [&] { return std::make_unique<edit::TMyEdit>(*m_state); }, {}},
    };
    for (const Screen &screen : screens) {
        m_scripted.setScreenSize(screen.size);
        // Both the scripted platform and the program state are given the new screen size before
        // the size item is chosen.
        m_state->screenWidth = screen.size.width;
        m_state->screenHeight = screen.size.height;
        // Choosing 640 first makes the next item a real change, since choosing the size already in
        // force does nothing.
        item("N640x480")->trigger();
        item(screen.menuItem)->trigger();
        const QRect desktop(0, 0, screen.size.width, screen.size.height);
        for (const Dialog &d : dialogs) {
            SCOPED_TRACE(std::string(d.name) + " on " + screen.menuItem);
            auto dialog = d.make();
            dialog->show();
            // The whole dialog rectangle, not just its corner, must lie on the screen.
            EXPECT_TRUE(desktop.contains(dialog->geometry()))
                << dialog->geometry().width() << "x" << dialog->geometry().height();
            for (const QString &name : d.buttons) {
                auto *button = dialog->findChild<QPushButton *>(name);
                ASSERT_NE(button, nullptr);
                const QRect onWindow(button->mapTo(dialog.get(), QPoint(0, 0)), button->size());
                const bool scrolls = dialog->findChild<QWidget *>("WindowScrollArea") != nullptr;
                // A dialog with a scroll area is excused, since its buttons can be scrolled into
                // view.
                EXPECT_TRUE(scrolls || dialog->rect().contains(onWindow)) << name.toStdString();
            }
            dialog->close();
        }
    }
}

// The viewer configuration at 1024 x 768 on a screen of that size: 1024 x 896 would not fit,
// the largest scale that does is taken.
TEST_F(MainWindowOptionsTest, ViewerConfigurationAt1024TakesTheLargestScaleThatFits)
{
    m_scripted.setScreenSize({1024, 768});
    startWithADatedVideo();
    item("N1024x768")->trigger();
    // 1024 / 640 = 1.6, the factor before any fitting to the screen.
    ASSERT_DOUBLE_EQ(m_state->sizeFactor, 1.6);
    browse::TViewConfig dialog(*m_state, [] {});
    dialog.show();
    EXPECT_LE(dialog.height(), 768);
    EXPECT_LE(dialog.width(), 1024);
    EXPECT_GT(dialog.height(), 700); // scaled down only as far as needed
    // No scroll area: reducing the scale alone was enough to make the dialog fit.
    EXPECT_EQ(dialog.findChild<QWidget *>("WindowScrollArea"), nullptr);
    // About 768 / 896 of 160 percent; fonts do not grow quite in proportion.
    const int percent = dialog.property("appearanceScalePercent").toInt();
    EXPECT_GT(percent, 130);
    EXPECT_LT(percent, 160);
}
