/*
 * Builds the colour configuration dialog: six sample sections, one per control kind, each with
 * buttons for its colour slots, plus a preset list and Ok and Cancel. The dialog edits m_scheme,
 * taken from the settings for its mode. Colour buttons and presets change only that scheme and
 * redraw through SetColors. Ok stores it with storeScheme and records whether the main window
 * changed, which openColorConfig returns after exec.
 */
#include "settings/ui/TColorConfig.h"

#include "state/ProgramState.h"
#include "platform/Text.h"
#include "platform/qt/QtColor.h"
#include "settings/ColorSchemes.h"
#include "settings/ui/WindowAppearance.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

using namespace settings;

namespace {

// The dialog as designed at a window-size factor of 1.0.
constexpr int DialogWidth = 516;
constexpr int DialogHeight = 364;
// Two columns and three rows of sections. Buttons sit ButtonLeft past their column, so the
// right-hand ones end at 264 + 142 + 96 = 502, inside the 516 width.
constexpr int ColumnLeft[] = {12, 264};
constexpr int RowTop[] = {10, 108, 206};
constexpr int SampleWidth = 132;
constexpr int ButtonLeft = 142; // within a section
constexpr int ButtonWidth = 96;
constexpr int ButtonHeight = 24;
// Third button of the Window section: top 10 + 20 + 2 x 27 = 84, bottom 108, where the next row
// begins.
constexpr int ButtonPitch = 27;

// Ties a button's object name and caption to the scheme slot it edits.
struct ColorButton {
    const char *name;
    ColorSlot slot;
    const char *caption;
};

// One sample control kind: its heading, where it sits and the buttons of its colours.
struct Section {
    const char *headingName;
    const char *heading;
    int column;
    int row;
    std::array<ColorButton, 3> buttons; // unused ones without a name
};

// The thirteen buttons cover each ColorSlot exactly once, so every slot's entry of m_colorButtons
// is set in the constructor before SetColors reads them all.
const Section Sections[] = {
    {"WindowLabel",
     "Window",
     0,
     0,
     {{{"MainBack", MainBackground, "Background"},
       {"MajorTitles", MajorTitle, "Major Titles"},
       {"MinorTitles", MinorTitle, "Minor Titles"}}}},
    {"RadioLabel",
     "Radio Button",
     1,
     0,
     {{{"RadioBack", RadioBackground, "Background"}, {"RadioText", RadioText, "Text"}}}},
    {"EditLabel",
     "Edit Box",
     0,
     1,
     {{{"EditBoxBack", EditBackground, "Background"}, {"EditBoxText", EditText, "Text"}}}},
    {"CheckLabel",
     "Check Box",
     1,
     1,
     {{{"CheckBack", CheckBackground, "Background"}, {"CheckText", CheckText, "Text"}}}},
    {"ComboLabel",
     "Combo Box",
     0,
     2,
     {{{"ComboBack", ComboBackground, "Background"}, {"ComboText", ComboText, "Text"}}}},
    {"ListLabel",
     "List Box",
     1,
     2,
     {{{"ListBack", ListBoxBackground, "Background"}, {"ListText", ListBoxText, "Text"}}}},
};

// The sample sits 22 pixels below its heading's top; the list box passes a height of 66.
QRect sampleRect(const Section &s, int height = 22)
{
    return {ColumnLeft[s.column], RowTop[s.row] + 22, SampleWidth, height};
}

QIcon swatch(int color)
{
    // A 12 x 12 square of the colour with a black outline on its edge pixels.
    QPixmap pixmap(12, 12);
    pixmap.fill(platform::toQColor(color));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 11, 11);
    return pixmap;
}

} // namespace

TColorConfig::TColorConfig(app::ProgramState &state, int mode, QWidget *parent)
    : QDialog(parent), m_state(state), m_mode(mode), m_scheme(schemeForMode(state.settings, mode))
{
    setObjectName(QStringLiteral("TColorConfig"));
    setWindowTitle(QStringLiteral("Color Configuration"));
    setFixedSize(DialogWidth, DialogHeight);

    for (const Section &s : Sections) {
        auto *heading = new QLabel(QString::fromLatin1(s.heading), this);
        heading->setObjectName(QString::fromLatin1(s.headingName));
        heading->setGeometry(ColumnLeft[s.column], RowTop[s.row], 120, 16);
        // Stops at the first button without a name; unused entries of the three are
        // value-initialised with a null name.
        for (size_t i = 0; i < s.buttons.size() && s.buttons[i].name; ++i) {
            const ColorButton &b = s.buttons[i];
            auto *button = new QPushButton(QString::fromLatin1(b.caption), this);
            button->setObjectName(QString::fromLatin1(b.name));
            button->setGeometry(ColumnLeft[s.column] + ButtonLeft, RowTop[s.row] + 20 + int(i) * ButtonPitch,
                                ButtonWidth, ButtonHeight);
            button->setAutoDefault(false);
            const ColorSlot slot = b.slot;
            // The slot is captured by value, so each button keeps editing its own slot after the
            // loop ends.
            connect(button, &QPushButton::clicked, this, [this, slot] { ColorButtonClick(slot); });
            m_colorButtons[slot] = button;
        }
    }

    const QString sample = QStringLiteral("Sample Text");
    // Minor titles: ordinary labels on the window.
    auto *windowSample = new QLabel(sample, this);
    windowSample->setObjectName(QStringLiteral("WindowSample"));
    windowSample->setGeometry(sampleRect(Sections[0]));
    auto *edit = new QLineEdit(sample, this);
    edit->setObjectName(QStringLiteral("EditBox"));
    edit->setGeometry(sampleRect(Sections[2]));

    auto *combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("ComboBox"));
    combo->addItems({sample, QStringLiteral("Second Item")});
    combo->setGeometry(sampleRect(Sections[4]));

    auto *list = new QListWidget(this);
    list->setObjectName(QStringLiteral("ListBox"));
    list->addItems({sample, QStringLiteral("Second Item"), QStringLiteral("Third Item")});
    list->setGeometry(sampleRect(Sections[5], 66));

    auto *radio = new QRadioButton(sample, this);
    radio->setObjectName(QStringLiteral("RadioButton"));
    radio->setChecked(true);
    radio->setGeometry(sampleRect(Sections[1]));

    auto *check = new QCheckBox(sample, this);
    check->setObjectName(QStringLiteral("CheckBox"));
    check->setChecked(true);
    check->setGeometry(sampleRect(Sections[3]));

    auto *presetLabel = new QLabel(QStringLiteral("Predefined Color Combinations"), this);
    presetLabel->setObjectName(QStringLiteral("ColorSetsLabel"));
    presetLabel->setGeometry(12, 304, 220, 16);

    m_colorSets = new QComboBox(this);
    m_colorSets->setObjectName(QStringLiteral("ColorSets"));
    // The blank first item names no preset, so index i stands for preset i - 1.
    m_colorSets->addItem(QString());
    for (const ColorPreset &p : colorPresets())
        m_colorSets->addItem(QString::fromLatin1(p.name.data(), qsizetype(p.name.size())));
    // Tall enough to show the blank item and every preset without scrolling.
    m_colorSets->setMaxVisibleItems(ColorPresetCount + 1);
    m_colorSets->setGeometry(12, 324, 200, 24);
    // activated fires on a user's choice even of the item already shown, so picking the same
    // preset again reloads it over later edits.
    connect(m_colorSets, &QComboBox::activated, this, &TColorConfig::ColorSetsChange);

    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setGeometry(312, 322, 90, 27);
    // Ok is the default button. autoDefault is off on the other buttons so that Enter does not go
    // to whichever button has focus.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TColorConfig::OkButtonClick);

    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setGeometry(414, 322, 90, 27);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &TColorConfig::CancelButtonClick);
}

void TColorConfig::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TColorConfig::FormShow()
{
    appearance::prepareWindow(*this, m_state);
    // Up a little, so that the colour dialog opened over it leaves the samples in sight.
    if (y() > 10)
        move(x(), y() - 10);
    SetColors();
}

void TColorConfig::SetColors()
{
    QStringList headings;
    for (const Section &s : Sections)
        headings << QString::fromLatin1(s.headingName);
    // Every swatch is redrawn, not only a changed one, since a preset replaces all slots at once.
    appearance::setColors(*this, m_scheme, headings);
    for (int slot = 0; slot < ColorSlotCount; ++slot)
        m_colorButtons[size_t(slot)]->setIcon(swatch(m_scheme[size_t(slot)]));
}

void TColorConfig::ColorButtonClick(ColorSlot slot)
{
    // The colour dialog starts from the slot's current colour; no result leaves the scheme as it
    // was.
    const auto chosen = m_state.platform.colorDialog.chooseColor(m_scheme[slot]);
    if (!chosen)
        return;
    m_scheme[slot] = *chosen;
    SetColors();
}

void TColorConfig::ColorSetsChange(int index)
{
    // The blank first entry names no combination.
    if (index <= 0 || index > ColorPresetCount)
        return;
    // Example: index 3 loads colorPresets entry 2 (zero-based), replacing every slot of the edited
    // scheme.
    m_scheme = presetScheme(colorPresets()[size_t(index - 1)]);
    SetColors();
}

void TColorConfig::OkButtonClick()
{
    // Stored before accept, so mainWindowChanged holds the result once exec returns.
    m_mainWindowChanged = storeScheme(m_state.settings, m_mode, m_scheme);
    accept();
}

void TColorConfig::CancelButtonClick()
{
    // This dialog's own code stores the scheme only in OkButtonClick.
    reject();
}

namespace appearance {

bool openColorConfig(app::ProgramState &state, int mode, QWidget *parent)
{
    // An invalid mode opens no dialog.
    if (!isColorMode(mode))
        return false;
    TColorConfig dialog(state, mode, parent);
    // True only when Ok was pressed and storeScheme reported a change for the main window.
    return dialog.exec() == QDialog::Accepted && dialog.mainWindowChanged();
}

} // namespace appearance
