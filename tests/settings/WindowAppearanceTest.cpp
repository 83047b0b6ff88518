/*
 * Exercises how a window is classified, given fonts, scaled, centred, coloured and fitted to the
 * screen. Most tests use Window, a fixture with one control of each kind, found by object name.
 * Each test creates a TestState or calls application() before making widgets, and several set the
 * TestState's screen size or size factor first. Many expected numbers are traced by hand from a
 * 400x300 window at 10 points, so changing the fixture's sizes changes them.
 */
#include "settings/ui/WindowAppearance.h"

#include "AppearanceTestSupport.h"
#include "settings/ColorSchemes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace appearance;
using namespace settings;

namespace {

// Creates a W owned by parent, so Qt deletes it with the window. It is named so Window::operator[]
// can find it, then placed; the default 80x20 rectangle matters only where a test reads geometry.
template <typename W> W *add(QWidget &parent, const char *name, QRect geometry = {10, 10, 80, 20})
{
    auto *w = new W(&parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(geometry);
    return w;
}

// One control of every kind; some inside group boxes and a laid-out panel, as real windows have.
struct Window {
    QWidget window;
    Window()
    {
        window.resize(400, 300);
        add<QLabel>(window, "Heading")->setText(QStringLiteral("Heading"));
        add<QLabel>(window, "Plain")->setText(QStringLiteral("Plain"));
        add<QLineEdit>(window, "Edit");
        add<QComboBox>(window, "Combo");
        add<QListWidget>(window, "List");
        add<QTableWidget>(window, "StringGrid");
        add<QPushButton>(window, "Button");
        add<QToolButton>(window, "Tool");
        // A plain QTableView with its own model, as opposed to the QTableWidget above; the model
        // is parented to the grid so it is freed with it.
        auto *grid = add<QTableView>(window, "ViewerGrid");
        grid->setModel(new QStandardItemModel(2, 2, grid));

        // Options and Frame are both QGroupBox and differ only in name and in holding a radio
        // button or a check box, yet they are expected to classify as different kinds.
        auto *options = add<QGroupBox>(window, "Options");
        add<QRadioButton>(*options, "Radio");
        auto *frame = add<QGroupBox>(window, "Frame");
        add<QCheckBox>(*frame, "Check");

        // Memo sits in a layout so the scaling tests can check that a laid-out child keeps the
        // place its layout gives it, rather than having its rectangle multiplied.
        auto *panel = add<QWidget>(window, "Panel");
        auto *layout = new QVBoxLayout(panel);
        auto *memo = new QPlainTextEdit(panel);
        memo->setObjectName(QStringLiteral("Memo"));
        layout->addWidget(memo);
    }
    // Searches all descendants by object name. Throwing on an unknown name makes a mistyped name
    // fail the test at once instead of dereferencing null.
    QWidget &operator[](const char *name)
    {
        auto *w = window.findChild<QWidget *>(QString::fromLatin1(name));
        if (!w)
            throw std::runtime_error(name);
        return *w;
    }
};

} // namespace

TEST(WindowAppearanceTest, ControlKinds)
{
    TestState t;
    Window w;
    // Tool and ViewerGrid, both expected as Other, are the controls the font test below expects to
    // be left alone.
    const std::pair<const char *, ControlKind> cases[] = {
        {"Heading", ControlKind::Label},     {"Edit", ControlKind::EditBox},
        {"Memo", ControlKind::EditBox},      {"Combo", ControlKind::ComboBox},
        {"List", ControlKind::ListBox},      {"StringGrid", ControlKind::StringGrid},
        {"Button", ControlKind::PushButton}, {"Tool", ControlKind::Other},
        {"ViewerGrid", ControlKind::Other},  {"Options", ControlKind::RadioGroup},
        {"Frame", ControlKind::GroupBox},    {"Radio", ControlKind::RadioButton},
        {"Check", ControlKind::CheckBox},    {"Panel", ControlKind::Other},
    };
    for (const auto &[name, kind] : cases)
        EXPECT_EQ(controlKind(w[name]), kind) << name;
    EXPECT_EQ(controlKind(w.window), ControlKind::Window);
}

TEST(WindowAppearanceTest, InterfaceFontsByControlKind)
{
    TestState t;
    Window w;
    // Heading is made bold before fonts are applied, to show that a weight set at design time
    // survives a label font that is not bold.
    QFont designed = w["Heading"].font();
    designed.setBold(true);
    w["Heading"].setFont(designed);
    // Read before applying: the font choice changes family, bold and italic, but each control must
    // keep its point size.
    const double size = w["Edit"].font().pointSizeF();
    const QString untouched = w["Tool"].font().family();

    Settings &s = t.state.settings;
    s.labelFont = {"Label Face", false, true};
    s.editFont = {"Edit Face", true, false};
    s.buttonFont = {"Button Face", true, true};
    applyInterfaceFonts(w.window, s);

    struct Case {
        const char *name;
        const char *family;
        bool bold, italic;
    };
    // List, radio, check and group boxes take the label font; combo and string grid take the edit
    // font; only the push button takes the button font.
    const Case cases[] = {
        {"Heading", "Label Face", true, true}, // designed bold, and stays so
        {"Plain", "Label Face", false, true},   {"List", "Label Face", false, true},
        {"Radio", "Label Face", false, true},   {"Check", "Label Face", false, true},
        {"Options", "Label Face", false, true}, {"Frame", "Label Face", false, true},
        {"Edit", "Edit Face", true, false},     {"Memo", "Edit Face", true, false},
        {"Combo", "Edit Face", true, false},    {"StringGrid", "Edit Face", true, false},
        {"Button", "Button Face", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QFont f = w[c.name].font();
        EXPECT_EQ(f.family(), QString::fromLatin1(c.family));
        EXPECT_EQ(f.bold(), c.bold);
        EXPECT_EQ(f.italic(), c.italic);
        EXPECT_DOUBLE_EQ(f.pointSizeF(), size);
    }
    for (const char *other : {"Tool", "ViewerGrid"})
        EXPECT_EQ(w[other].font().family(), untouched) << other;

    // A second font choice replaces the first; the designed bold still holds.
    s.labelFont = {"Other Face", false, false};
    applyInterfaceFonts(w.window, s);
    EXPECT_EQ(w["Plain"].font().family(), QStringLiteral("Other Face"));
    EXPECT_FALSE(w["Plain"].font().italic());
    EXPECT_TRUE(w["Heading"].font().bold());
}

TEST(WindowAppearanceTest, EachFactorScalesEveryDimensionAndCentres)
{
    struct Case {
        double factor;
        QSize window;
        QRect label;
        double points;
    };
    // Every dimension is multiplied and rounded to the nearest pixel. At 1.25 the label
    // 10,20,101,31 gives 12.5, 25, 126.25 and 38.75, so 13,25,126,39, and 10 points gives 12.5.
    const Case cases[] = {
        {1.0, {400, 300}, {10, 20, 101, 31}, 10},
        {1.25, {500, 375}, {13, 25, 126, 39}, 12.5},
        {1.6, {640, 480}, {16, 32, 162, 50}, 16},
        {2.0, {800, 600}, {20, 40, 202, 62}, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.factor);
        // A fresh TestState per case, so one case's factor and screen size do not carry into the
        // next.
        TestState t;
        t.scripted.setScreenSize({1024, 768});
        t.state.sizeFactor = c.factor;
        Window w;
        QFont f = w.window.font();
        // An explicit 10-point window font makes every expected point size an exact multiple of
        // the factor.
        f.setPointSizeF(10);
        w.window.setFont(f);
        w["Plain"].setGeometry(10, 20, 101, 31);
        const QRect laidOut = w["Memo"].geometry();

        prepareWindow(w.window, t.state);
        EXPECT_EQ(w.window.size(), c.window);
        // At factor 2.0 the 800x600 window is centred at (112, 84) on the 1024x768 screen.
        EXPECT_EQ(w.window.pos(), QPoint((1024 - c.window.width()) / 2, (768 - c.window.height()) / 2));
        EXPECT_EQ(w["Plain"].geometry(), c.label);
        EXPECT_DOUBLE_EQ(w["Plain"].font().pointSizeF(), c.points);
        EXPECT_DOUBLE_EQ(w["Edit"].font().pointSizeF(), c.points);
        EXPECT_EQ(w["Memo"].geometry(), laidOut); // its layout places it
        EXPECT_DOUBLE_EQ(w["Memo"].font().pointSizeF(), c.points);

        // Shown again: the same size, not scaled twice.
        prepareWindow(w.window, t.state);
        EXPECT_EQ(w.window.size(), c.window);
        EXPECT_EQ(w["Plain"].geometry(), c.label);
        EXPECT_DOUBLE_EQ(w["Plain"].font().pointSizeF(), c.points);
    }
}

TEST(WindowAppearanceTest, AnotherFactorScalesFromTheSizeInForce)
{
    TestState t;
    Window w;
    w["Plain"].setGeometry(10, 20, 101, 31);
    // Each call scales from the factor last applied to the new one, so 1.25 then 2.0 ends at the
    // 2.0 size of 800x600, while the label's rounding at 1.25 carries over.
    scaleWindow(w.window, 1.25);
    scaleWindow(w.window, 2.0);
    EXPECT_EQ(w.window.size(), QSize(800, 600));
    EXPECT_EQ(w["Plain"].geometry(), QRect(21, 40, 202, 62)); // 13 x 2 / 1.25 rounds up
    // Back to 1.0: 21 / 2 = 10.5 rounds to 11, so the label ends at x 11, not 10, while the window
    // returns to 400x300.
    scaleWindow(w.window, 1.0);
    EXPECT_EQ(w.window.size(), QSize(400, 300));
    EXPECT_EQ(w["Plain"].geometry(), QRect(11, 20, 101, 31));
}

TEST(WindowAppearanceTest, FixedSizeWindowsScaleTooAndLargeOnesStayOnScreen)
{
    application();
    QWidget dialog;
    dialog.setFixedSize(300, 200);
    scaleWindow(dialog, 1.6);
    // 300x200 at 1.6 is 480x320, and the minimum still equals the maximum, so the dialog stays
    // fixed at its new size.
    EXPECT_EQ(dialog.size(), QSize(480, 320));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());

    // The room is 400 wide and 1000 high. The 480-wide dialog cannot be centred across it, so x is
    // held at 0 instead of -40, and y is (1000 - 320) / 2 = 340.
    centreWindow(dialog, 400, 1000);
    EXPECT_EQ(dialog.pos(), QPoint(0, 340));
}

TEST(WindowAppearanceTest, SetColorsPaintsEachKindFromItsSlots)
{
    TestState t;
    Window w;
    const ColorScheme s = distinctScheme(7);
    // Push-button colours are recorded first because the button is expected to keep them after
    // setColors.
    const QColor buttonBefore = colorOf(w["Button"], QPalette::Button);
    const QColor buttonTextBefore = colorOf(w["Button"], QPalette::ButtonText);
    // Only Heading is named as a heading, so it alone takes MajorTitle for its text and Plain
    // takes MinorTitle.
    setColors(w.window, s, {"Heading"});

    struct Case {
        const char *name;
        QPalette::ColorRole backRole;
        int back;
        QPalette::ColorRole textRole;
        int text;
    };
    // Combo is checked under both the Base and the Button roles, so it shows the scheme's colours
    // whether the style paints it as a field or as a button.
    const Case cases[] = {
        {"Heading", QPalette::Window, MainBackground, QPalette::WindowText, MajorTitle},
        {"Plain", QPalette::Window, MainBackground, QPalette::WindowText, MinorTitle},
        {"Edit", QPalette::Base, EditBackground, QPalette::Text, EditText},
        {"Memo", QPalette::Base, EditBackground, QPalette::Text, EditText},
        {"Combo", QPalette::Base, ComboBackground, QPalette::Text, ComboText},
        {"Combo", QPalette::Button, ComboBackground, QPalette::ButtonText, ComboText},
        {"List", QPalette::Base, ListBoxBackground, QPalette::Text, ListBoxText},
        {"StringGrid", QPalette::Base, ListBoxBackground, QPalette::Text, ListBoxText},
        {"Options", QPalette::Window, RadioBackground, QPalette::WindowText, RadioText},
        {"Radio", QPalette::Window, RadioBackground, QPalette::WindowText, RadioText},
        {"Check", QPalette::Window, CheckBackground, QPalette::WindowText, CheckText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(colorOf(w[c.name], c.backRole), slotColor(s, c.back));
        EXPECT_EQ(colorOf(w[c.name], c.textRole), slotColor(s, c.text));
    }
    EXPECT_EQ(colorOf(w.window, QPalette::Window), slotColor(s, MainBackground));
    EXPECT_TRUE(w.window.autoFillBackground());
    // What shows on screen beside the text, not only what the palette holds.
    for (const char *name : {"Radio", "Check"}) {
        const QImage shown = w[name].grab().toImage();
        // The pixel two in from the right at mid-height lies past the indicator and text, so it
        // shows the background actually painted.
        EXPECT_EQ(QColor(shown.pixel(shown.width() - 2, shown.height() / 2)),
                  colorOf(w[name], QPalette::Window))
            << name;
    }
    EXPECT_EQ(colorOf(w["Button"], QPalette::Button), buttonBefore);
    EXPECT_EQ(colorOf(w["Button"], QPalette::ButtonText), buttonTextBefore);
    // Disabled text keeps the style's greyed look.
    EXPECT_NE(w["Edit"].palette().color(QPalette::Disabled, QPalette::Text), slotColor(s, EditText));
}

TEST(WindowAppearanceTest, ShowWindowUsesTheSchemeOfItsGroup)
{
    TestState t;
    t.scripted.setScreenSize({1280, 1024});
    Settings &s = t.state.settings;
    // Each group gets its own scheme, so colours taken from the wrong group would not match.
    for (int g = 0; g < WindowGroupCount; ++g)
        s.colors[size_t(g)] = distinctScheme(g * 40);
    s.editFont = {"Edit Face", false, false};
    Window w;

    showWindow(w.window, t.state, ReportGroup, {"Heading"});
    EXPECT_EQ(colorOf(w["Heading"], QPalette::WindowText), slotColor(s.colors[ReportGroup], MajorTitle));
    EXPECT_EQ(colorOf(w["Edit"], QPalette::Base), slotColor(s.colors[ReportGroup], EditBackground));
    EXPECT_EQ(w["Edit"].font().family(), QStringLiteral("Edit Face"));
    // The expected position is a 400x300 window centred on 1280x1024: (1280 - 400) / 2 = 440 and
    // (1024 - 300) / 2 = 362. Here showWindow keeps the design size.
    EXPECT_EQ(w.window.pos(), QPoint(440, 362));
}

// On every predefined scheme the parts a scheme does not colour (scroll bars, tabs, menus)
// keep the system's colours whole, and a notebook's pages show the window's background
// under their labels, so nothing reads as white on white or black on black.
TEST(WindowAppearanceTest, UncolouredPartsStayReadableOnEveryPredefinedScheme)
{
    TestState t;
    const QPalette system = QApplication::palette();
    for (const ColorPreset &preset : colorPresets()) {
        SCOPED_TRACE(std::string(preset.name));
        QWidget window;
        window.resize(300, 200);
        auto *notebook = add<QTabWidget>(window, "Notebook", {0, 0, 300, 150});
        // No parent yet; addTab below reparents the page into the notebook, which then owns it.
        auto *page = new QWidget;
        add<QLabel>(*page, "Label")->setText(QStringLiteral("Label"));
        notebook->addTab(page, QStringLiteral("Page"));
        auto *list = add<QListWidget>(window, "List", {0, 150, 100, 40});
        auto *menu = add<QMenuBar>(window, "Menu", {100, 150, 200, 20});
        menu->addMenu(QStringLiteral("&File"));
        // Twenty items overflow the 40-pixel-high list, so its vertical scroll bar is in use.
        for (int i = 0; i < 20; ++i)
            list->addItem(QString::number(i));
        const ColorScheme scheme = presetScheme(preset);
        setColors(window, scheme);

        for (QWidget *part : std::initializer_list<QWidget *>{notebook->tabBar(), menu, list->verticalScrollBar(),
                                                              list->horizontalScrollBar()})
            for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Button,
                                             QPalette::ButtonText})
                EXPECT_EQ(part->palette().color(role), system.color(role))
                    << part->metaObject()->className() << " role " << role;
        EXPECT_TRUE(page->autoFillBackground());
        EXPECT_EQ(colorOf(*page, QPalette::Window), slotColor(scheme, MainBackground));
        // Shown before grabbing so the page is laid out and painted; the bottom-right pixel lies
        // clear of the label and the tab text.
        window.show();
        const QImage shown = page->grab().toImage();
        EXPECT_EQ(QColor(shown.pixel(shown.width() - 2, shown.height() - 2)), slotColor(scheme, MainBackground));
    }
}

// A window that the factor would make larger than the room on the screen takes the largest
// scale that fits; one that does not fit even at its design size shrinks when its layout
// allows, else scrolls, its buttons still reachable.
TEST(WindowAppearanceTest, WindowsAreFittedToTheRoomOnTheScreen)
{
    application();
    struct Case {
        const char *what;
        bool laidOut;
        double factor;
        QSize room;
        bool scrolls;
        int percent;
    };
    // At 1.6, 640x560 would become 1024x896, taller than 768; 768 / 560 is about 1.371, so 137
    // percent is the largest that fits. Without a layout, 560 is too tall even for a room of 480,
    // so a scroll area takes over; with a layout, the window shrinks instead.
    const Case cases[] = {
        {"fits as asked", false, 1.25, {1024, 768}, false, 125},
        {"scaled down to fit", false, 1.6, {1024, 768}, false, 137},
        {"too large at its design size", false, 1.0, {640, 480}, true, 100},
        {"laid out, shrinks", true, 1.0, {640, 480}, false, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        // Every case starts from the same 640x560 design size; in the cases without a layout, the
        // OK button sits at 540,520, near the bottom-right corner.
        window.resize(640, 560);
        QPushButton *ok = nullptr;
        if (c.laidOut) {
            auto *layout = new QVBoxLayout(&window);
            layout->addWidget(new QPlainTextEdit);
            ok = new QPushButton(QStringLiteral("OK"));
            layout->addWidget(ok);
        } else {
            ok = add<QPushButton>(window, "OkButton", {540, 520, 90, 30});
        }
        window.show();
        scaleWindowToFit(window, c.factor, c.room);
        EXPECT_LE(window.width(), c.room.width());
        EXPECT_LE(window.height(), c.room.height());
        const QVariant percent = window.property("appearanceScalePercent"); // none: the design's
        EXPECT_EQ(percent.isValid() ? percent.toInt() : 100, c.percent);
        auto *scroll = window.findChild<QScrollArea *>("WindowScrollArea");
        EXPECT_EQ(scroll != nullptr, c.scrolls);
        if (scroll) {
            // Scrolled to, the button shows in full.
            scroll->ensureWidgetVisible(ok);
            const QRect shown(ok->mapTo(&window, QPoint(0, 0)), ok->size());
            EXPECT_TRUE(window.rect().contains(shown));
        } else {
            EXPECT_TRUE(window.rect().contains(QRect(ok->mapTo(&window, QPoint(0, 0)), ok->size())));
        }
        // Shown again on the same terms, it stays as it is.
        const QSize size = window.size();
        scaleWindowToFit(window, c.factor, c.room);
        EXPECT_EQ(window.size(), size);
    }
}
