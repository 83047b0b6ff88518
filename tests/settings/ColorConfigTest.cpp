/*
 * Tests the colour configuration dialog through its named child widgets and a scripted platform
 * that records each colour-picker call and returns answers queued in advance. The constructor
 * gives every window group its own scheme, so a test can tell which group the dialog started from
 * and which groups it wrote back. Each test builds a TColorConfig for a mode number, drives it by
 * clicking buttons or choosing drop-down entries, and then checks three things: the working
 * scheme, the palette colours of the sample widgets, and, after OK or Cancel, the colours stored
 * in the shared settings.
 */
#include "settings/ui/TColorConfig.h"

#include "AppearanceTestSupport.h"
#include "settings/ColorSchemes.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace settings;
using Kind = platform::ScriptedPlatform::Kind;

namespace {

struct ColorConfigTest : testing::Test {
    TestState t;
    // A reference into the shared state that the dialog writes to. Assigning to it, as
    // OkStoresForTheModeOnly does, resets what the next dialog starts from.
    Settings &settings = t.state.settings;

    ColorConfigTest()
    {
        // Seeds group g with distinctScheme(20 + g), so group 0 gets 20 and group 1 gets 21. A
        // dialog that reads or writes the wrong group then shows up as a scheme mismatch.
        for (int g = 0; g < WindowGroupCount; ++g)
            settings.colors[size_t(g)] = distinctScheme(20 + g);
    }

    // Finds a child by object name. A missing or misspelt control throws with its name, so the
    // test fails with that name instead of dereferencing null. W defaults to QWidget for checks
    // that need only the palette.
    template <typename W = QWidget> W &control(TColorConfig &dialog, const char *name)
    {
        auto *w = dialog.findChild<W *>(QString::fromLatin1(name));
        if (!w)
            throw std::runtime_error(name);
        return *w;
    }
    // QPushButton::click emits clicked as a real press would, so the dialog's slots run at once.
    void click(TColorConfig &dialog, const char *name) { control<QPushButton>(dialog, name).click(); }
    // As the user picks an entry of the drop-down list.
    void choosePreset(TColorConfig &dialog, const QString &name)
    {
        // The preset list is itself a QComboBox named ColorSets.
        auto &sets = control<QComboBox>(dialog, "ColorSets");
        const int index = sets.findText(name);
        // An ASSERT inside a void helper returns only from the helper, so a missing entry records
        // a failure but the calling test goes on.
        ASSERT_GE(index, 0) << name.toStdString();
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // next line emits it by hand to reach the dialog's handler.
        sets.setCurrentIndex(index);
        emit sets.activated(index);
    }
};

// Looks up a preset by its display name and throws if no preset has that name, so a renamed preset
// fails the test loudly.
const ColorPreset &preset(std::string_view name)
{
    for (const ColorPreset &p : colorPresets())
        if (p.name == name)
            return p;
    throw std::runtime_error("no preset");
}

} // namespace

TEST_F(ColorConfigTest, ShowsTheGroupsSchemeOnItsSamples)
{
    // The screen size fixes the expected dialog position checked at the end.
    t.scripted.setScreenSize({1024, 768});
    // Mode 3 is expected to start from SearchGroup's scheme.
    TColorConfig dialog(t.state, 3);
    dialog.show();
    const ColorScheme &s = settings.colors[SearchGroup];
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Color Configuration"));
    EXPECT_EQ(dialog.workingScheme(), s);

    EXPECT_EQ(colorOf(dialog, QPalette::Window), slotColor(s, MainBackground));
    for (const char *heading : {"Window", "Radio Button", "Check Box", "Edit Box", "Combo Box", "List Box"}) {
        // If several labels carry the same heading, the last one found is the one checked.
        QLabel *label = nullptr;
        for (QLabel *l : dialog.findChildren<QLabel *>())
            if (l->text() == QLatin1String(heading))
                label = l;
        ASSERT_NE(label, nullptr) << heading;
        EXPECT_EQ(colorOf(*label, QPalette::WindowText), slotColor(s, MajorTitle)) << heading;
    }
    EXPECT_EQ(colorOf(control(dialog, "ColorSetsLabel"), QPalette::WindowText), slotColor(s, MinorTitle));
    EXPECT_EQ(control<QLabel>(dialog, "ColorSetsLabel").text(),
              QStringLiteral("Predefined Color Combinations"));

    struct Sample {
        const char *name;
        QPalette::ColorRole back, text;
        int backSlot, textSlot;
    };
    // Maps each sample control to the palette roles it paints and the scheme slots expected in
    // them. The preset list ColorSets is painted with the combo-box slots, like the ComboBox
    // sample.
    const Sample samples[] = {
        {"EditBox", QPalette::Base, QPalette::Text, EditBackground, EditText},
        {"ComboBox", QPalette::Base, QPalette::Text, ComboBackground, ComboText},
        {"ColorSets", QPalette::Base, QPalette::Text, ComboBackground, ComboText},
        {"ListBox", QPalette::Base, QPalette::Text, ListBoxBackground, ListBoxText},
        {"RadioButton", QPalette::Window, QPalette::WindowText, RadioBackground, RadioText},
        {"CheckBox", QPalette::Window, QPalette::WindowText, CheckBackground, CheckText},
    };
    for (const Sample &c : samples) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(colorOf(control(dialog, c.name), c.back), slotColor(s, c.backSlot));
        EXPECT_EQ(colorOf(control(dialog, c.name), c.text), slotColor(s, c.textSlot));
    }
    // Centred, then 10 pixels higher.
    EXPECT_EQ(dialog.pos(), QPoint((1024 - dialog.width()) / 2, (768 - dialog.height()) / 2 - 10));
}

TEST_F(ColorConfigTest, AllWindowsStartsFromTheMainScheme)
{
    // Mode 6 covers all windows and starts from the main group's scheme.
    TColorConfig dialog(t.state, 6);
    EXPECT_EQ(dialog.workingScheme(), settings.colors[MainGroup]);
}

TEST_F(ColorConfigTest, EachColourButtonPicksItsSlot)
{
    // Pairs each colour button's object name with the scheme slot that it edits.
    const std::pair<const char *, ColorSlot> buttons[] = {
        {"MainBack", MainBackground},    {"MajorTitles", MajorTitle},     {"MinorTitles", MinorTitle},
        {"EditBoxBack", EditBackground}, {"EditBoxText", EditText},       {"ComboBack", ComboBackground},
        {"ComboText", ComboText},        {"ListBack", ListBoxBackground}, {"ListText", ListBoxText},
        {"RadioBack", RadioBackground},  {"RadioText", RadioText},        {"CheckBack", CheckBackground},
        {"CheckText", CheckText},
    };
    TColorConfig dialog(t.state, 1);
    dialog.show();
    ColorScheme expected = settings.colors[MainGroup];
    for (const auto &[name, slot] : buttons) {
        SCOPED_TRACE(name);
        // Clearing the recorded calls makes callsOf count only the picker opened by this button.
        t.scripted.clearCalls();
        // Adding the slot to the last component makes every pick a different colour, so a value
        // written to the wrong slot is caught.
        const int picked = platform::rgbColor(1, 2, 3 + slot);
        t.scripted.answerColor(picked);
        click(dialog, name);
        const auto calls = t.scripted.callsOf(Kind::Color);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].color, expected[slot]); // the picker starts from the slot's colour
        // Expected changes accumulate over the loop. Comparing the whole scheme checks that each
        // click altered only its own slot.
        expected[slot] = picked;
        EXPECT_EQ(dialog.workingScheme(), expected);
    }
    // The samples follow at once.
    EXPECT_EQ(colorOf(control(dialog, "ComboBox"), QPalette::Text), slotColor(expected, ComboText));
    EXPECT_EQ(colorOf(control(dialog, "CheckBox"), QPalette::Window), slotColor(expected, CheckBackground));
}

TEST_F(ColorConfigTest, CancelledPickerChangesNothing)
{
    TColorConfig dialog(t.state, 1);
    dialog.show();
    // Answering nullopt makes the scripted picker act as if the user cancelled it.
    t.scripted.answerColor(std::nullopt);
    click(dialog, "ListBack");
    // The picker is still opened exactly once, but its cancelled answer must leave the working
    // scheme as it was.
    EXPECT_EQ(t.scripted.callsOf(Kind::Color).size(), 1u);
    EXPECT_EQ(dialog.workingScheme(), settings.colors[MainGroup]);
}

TEST_F(ColorConfigTest, PresetThenBlankKeepsThePreset)
{
    TColorConfig dialog(t.state, 1);
    dialog.show();
    choosePreset(dialog, QStringLiteral("Midnight Black"));
    const ColorScheme midnight = presetScheme(preset("Midnight Black"));
    EXPECT_EQ(dialog.workingScheme(), midnight);
    // Relies on the preset giving the list-box background the same value as its edit background.
    EXPECT_EQ(colorOf(control(dialog, "ListBox"), QPalette::Base), slotColor(midnight, EditBackground));
    EXPECT_EQ(colorOf(control(dialog, "RadioButton"), QPalette::Window), slotColor(midnight, MainBackground));

    // An empty name finds the blank entry of the list. Choosing it must not reset the scheme.
    choosePreset(dialog, QString());
    EXPECT_EQ(dialog.workingScheme(), midnight);
    // 13 entries: the twelve presets plus the blank entry.
    EXPECT_EQ(control<QComboBox>(dialog, "ColorSets").count(), 13);
}

TEST_F(ColorConfigTest, OkStoresForTheModeOnly)
{
    // For each mode, the case lists the groups that must receive the preset and whether the main
    // window must repaint.
    struct Case {
        int mode;
        std::vector<WindowGroup> changed;
        bool repaint;
    };
    const Case cases[] = {
        {2, {EditGroup}, false}, // the editor's colours only; the main window keeps its own
        {1, {MainGroup}, true},
        {5, {ConfigureGroup}, false},
        {6, {MainGroup, EditGroup, SearchGroup, ReportGroup, ConfigureGroup}, true},
    };
    const ColorScheme gray = presetScheme(preset("Gray Mist"));
    const Settings before = settings;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // Every dialog writes into the same settings, so each case starts again from the saved
        // copy.
        settings = before;
        TColorConfig dialog(t.state, c.mode);
        dialog.show();
        choosePreset(dialog, QStringLiteral("Gray Mist"));
        click(dialog, "OkButton");
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Only the modes that write MainGroup, 1 and 6, report that the main window changed.
        EXPECT_EQ(dialog.mainWindowChanged(), c.repaint);
        for (int g = 0; g < WindowGroupCount; ++g) {
            const bool changed =
                std::find(c.changed.begin(), c.changed.end(), WindowGroup(g)) != c.changed.end();
            EXPECT_EQ(settings.colors[size_t(g)], changed ? gray : before.colors[size_t(g)]) << "group " << g;
        }
    }
}

TEST_F(ColorConfigTest, CancelAfterChangesLeavesEveryGroup)
{
    const Settings before = settings;
    TColorConfig dialog(t.state, 6);
    dialog.show();
    choosePreset(dialog, QStringLiteral("Wine"));
    t.scripted.answerColor(platform::rgbColor(9, 9, 9));
    click(dialog, "MainBack");
    // Confirms that the preset and the pick really changed the working scheme, so the equality
    // after Cancel proves something.
    ASSERT_NE(dialog.workingScheme(), before.colors[MainGroup]);

    click(dialog, "CancelButton");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.mainWindowChanged());
    // Compares the whole Settings, not just the colours, so Cancel may write nothing anywhere.
    EXPECT_EQ(settings, before);
}
