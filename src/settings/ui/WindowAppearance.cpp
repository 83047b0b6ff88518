#include "settings/ui/WindowAppearance.h"

#include "platform/Text.h"
#include "platform/qt/QtColor.h"
#include "settings/WindowPlacement.h"
#include "settings/WindowSizes.h"
#include "state/ProgramState.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace appearance {

namespace {

// The scale in force on a window, in percent.
constexpr char ScaleProperty[] = "appearanceScalePercent";
// The scale asked for and the room on the screen when the window was last fitted, so that
// showing it again on the same terms leaves it as it is.
constexpr char FittedForProperty[] = "appearanceFittedFor";
// Set once the window's controls have been put in a scroll area.
constexpr char ScrollsProperty[] = "appearanceScrolls";
// The bold and italic a control was designed with, noted before the first interface font.
constexpr char DesignStyleProperty[] = "appearanceDesignStyle";
constexpr int DesignBold = 1;
constexpr int DesignItalic = 2;

struct Control {
    QWidget *widget;
    ControlKind kind;
};

// Controls whose children are the window's controls too.
bool holdsControls(const QWidget &w, ControlKind kind)
{
    if (kind == ControlKind::GroupBox || kind == ControlKind::RadioGroup)
        return true;
    if (kind != ControlKind::Other)
        return false;
    // Composite widgets whose parts are their own business.
    return !(qobject_cast<const QAbstractScrollArea *>(&w) || qobject_cast<const QAbstractSpinBox *>(&w) ||
             qobject_cast<const QAbstractButton *>(&w) || qobject_cast<const QAbstractSlider *>(&w) ||
             qobject_cast<const QTabBar *>(&w) || qobject_cast<const QMenuBar *>(&w) ||
             qobject_cast<const QToolBar *>(&w) || qobject_cast<const QStatusBar *>(&w) ||
             qobject_cast<const QProgressBar *>(&w));
}

void collect(QWidget &parent, std::vector<Control> &out)
{
    for (QObject *child : parent.children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow())
            continue;
        const ControlKind kind = controlKind(*w);
        out.push_back({w, kind});
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            if (QWidget *content = scroll->widget()) {
                out.push_back({content, ControlKind::Other});
                collect(*content, out);
            }
        } else if (holdsControls(*w, kind)) {
            collect(*w, out);
        }
    }
}

// Every control of the window, parents before their children.
std::vector<Control> controlsOf(QWidget &window)
{
    std::vector<Control> out;
    collect(window, out);
    return out;
}

const settings::InterfaceFontSettings *interfaceFontFor(ControlKind kind, const settings::Settings &s)
{
    switch (kind) {
    case ControlKind::Label:
    case ControlKind::GroupBox:
    case ControlKind::RadioGroup:
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
    case ControlKind::ListBox:
        return &s.labelFont;
    case ControlKind::EditBox:
    case ControlKind::ComboBox:
    case ControlKind::StringGrid:
        return &s.editFont;
    case ControlKind::PushButton:
        return &s.buttonFont;
    default:
        return nullptr;
    }
}

void applyFont(QWidget &w, const settings::InterfaceFontSettings &interfaceFont)
{
    QFont font = w.font();
    if (!w.property(DesignStyleProperty).isValid())
        w.setProperty(DesignStyleProperty,
                      (font.bold() ? DesignBold : 0) | (font.italic() ? DesignItalic : 0));
    const int design = w.property(DesignStyleProperty).toInt();
    if (!interfaceFont.name.empty())
        font.setFamily(platform::toQString(interfaceFont.name));
    font.setBold(interfaceFont.bold || (design & DesignBold));
    font.setItalic(interfaceFont.italic || (design & DesignItalic));
    w.setFont(font);
}

// Windows' MulDiv: rounded to the nearest, halves away from zero.
int scaled(int value, int numerator, int denominator)
{
    return int(std::lround(double(value) * numerator / denominator));
}

QSize scaled(QSize size, int numerator, int denominator)
{
    return {scaled(size.width(), numerator, denominator), scaled(size.height(), numerator, denominator)};
}

QFont scaled(QFont font, int numerator, int denominator)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * numerator / denominator);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, scaled(font.pixelSize(), numerator, denominator)));
    return font;
}

bool placedByLayout(const QWidget &w)
{
    const QWidget *parent = w.parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(const_cast<QWidget *>(&w)) >= 0;
}

bool hasFixedSize(const QWidget &w)
{
    return w.minimumSize() == w.maximumSize();
}

void setColor(QPalette &p, QPalette::ColorRole role, const QColor &c)
{
    p.setColor(role, c); // every colour group
}

// Text colours for enabled controls only, so that disabled ones still look disabled.
void setTextColor(QPalette &p, QPalette::ColorRole role, const QColor &c)
{
    p.setColor(QPalette::Active, role, c);
    p.setColor(QPalette::Inactive, role, c);
}

void paint(QWidget &w, settings::ColorScheme const &scheme, settings::ColorSlot background,
           settings::ColorSlot text)
{
    const QColor back = platform::toQColor(scheme[background]);
    const QColor fore = platform::toQColor(scheme[text]);
    QPalette p = w.palette();
    switch (controlKind(w)) {
    case ControlKind::EditBox:
    case ControlKind::ListBox:
    case ControlKind::StringGrid:
        setColor(p, QPalette::Base, back);
        setTextColor(p, QPalette::Text, fore);
        break;
    case ControlKind::ComboBox:
        setColor(p, QPalette::Base, back);
        setColor(p, QPalette::Button, back);
        setTextColor(p, QPalette::Text, fore);
        setTextColor(p, QPalette::ButtonText, fore);
        break;
    default:
        // Not ButtonText: push buttons keep the system's colours.
        setColor(p, QPalette::Window, back);
        setTextColor(p, QPalette::WindowText, fore);
        break;
    }
    w.setPalette(p);
}

// Buttons fill with the button colour unless told otherwise.
void fillBackground(QWidget &w)
{
    w.setBackgroundRole(QPalette::Window);
    w.setAutoFillBackground(true);
}

} // namespace

ControlKind controlKind(const QWidget &w)
{
    if (w.isWindow())
        return ControlKind::Window;
    if (qobject_cast<const QLabel *>(&w))
        return ControlKind::Label;
    if (qobject_cast<const QRadioButton *>(&w))
        return ControlKind::RadioButton;
    if (qobject_cast<const QCheckBox *>(&w))
        return ControlKind::CheckBox;
    if (qobject_cast<const QPushButton *>(&w))
        return ControlKind::PushButton;
    if (auto *group = qobject_cast<const QGroupBox *>(&w))
        return group->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly).isEmpty()
                   ? ControlKind::GroupBox
                   : ControlKind::RadioGroup;
    if (qobject_cast<const QLineEdit *>(&w) || qobject_cast<const QTextEdit *>(&w) ||
        qobject_cast<const QPlainTextEdit *>(&w))
        return ControlKind::EditBox;
    if (qobject_cast<const QComboBox *>(&w))
        return ControlKind::ComboBox;
    if (qobject_cast<const QListView *>(&w))
        return ControlKind::ListBox;
    if (qobject_cast<const QTableWidget *>(&w))
        return ControlKind::StringGrid;
    return ControlKind::Other;
}

void applyInterfaceFonts(QWidget &window, const settings::Settings &settings)
{
    for (const Control &c : controlsOf(window))
        if (const auto *font = interfaceFontFor(c.kind, settings))
            applyFont(*c.widget, *font);
}

namespace {

int percentInForce(const QWidget &window)
{
    const QVariant inForce = window.property(ScaleProperty);
    return inForce.isValid() ? inForce.toInt() : 100;
}

void scaleToPercent(QWidget &window, int percent)
{
    const QVariant inForce = window.property(ScaleProperty);
    const int current = inForce.isValid() ? inForce.toInt() : 100;
    if (percent <= 0 || percent == current)
        return;

    // Fonts are read before any is set: a control without a font of its own would otherwise
    // take the window's new size and then be scaled once more.
    std::vector<Control> controls = controlsOf(window);
    std::vector<QFont> fonts;
    fonts.push_back(window.font());
    for (const Control &c : controls)
        fonts.push_back(c.widget->font());

    window.setFont(scaled(fonts[0], percent, current));
    for (size_t i = 0; i < controls.size(); ++i) {
        QWidget &w = *controls[i].widget;
        w.setFont(scaled(fonts[i + 1], percent, current));
        if (placedByLayout(w))
            continue;
        const QRect g = w.geometry();
        const QSize size = scaled(g.size(), percent, current);
        if (hasFixedSize(w))
            w.setFixedSize(size);
        w.setGeometry(QRect(scaled(g.x(), percent, current), scaled(g.y(), percent, current), size.width(),
                            size.height()));
    }

    const QSize size = scaled(window.size(), percent, current);
    if (hasFixedSize(window))
        window.setFixedSize(size);
    else
        window.resize(size);
    window.setProperty(ScaleProperty, percent);
}

// The size the window takes at its present scale, its layout's minimum included.
QSize neededSize(QWidget &window)
{
    if (QLayout *layout = window.layout())
        layout->activate();
    return window.size().expandedTo(window.minimumSize());
}

bool fits(QSize size, QSize room)
{
    return size.width() <= room.width() && size.height() <= room.height();
}

// The frame the window manager puts round a window: known for a window shown before, else
// taken from the window that owns it.
QSize frameExtra(const QWidget &window)
{
    const QWidget *owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    for (const QWidget *w : {&window, owner}) {
        if (!w || !w->isVisible())
            continue;
        const QSize extra = w->frameGeometry().size() - w->size();
        if (extra.width() > 0 || extra.height() > 0)
            return extra.expandedTo(QSize(0, 0));
    }
    return {0, 0};
}

// Puts every control of the window into a scroll area filling it, so a window that cannot
// fit the screen even at its design size keeps every control, its buttons too, reachable.
void makeScrollable(QWidget &window)
{
    auto *content = new QWidget;
    content->setObjectName("ScrolledContent");
    if (QLayout *layout = window.layout()) {
        content->setLayout(layout); // takes the controls it places along
    } else {
        content->setFixedSize(window.size());
        for (QObject *child : window.children()) {
            auto *w = qobject_cast<QWidget *>(child);
            if (!w || w->isWindow())
                continue;
            const bool shown = !w->isHidden();
            const QRect geometry = w->geometry();
            w->setParent(content);
            w->setGeometry(geometry);
            w->setVisible(shown);
        }
    }
    auto *scroll = new QScrollArea;
    scroll->setObjectName("WindowScrollArea");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    window.setMinimumSize(0, 0);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    window.setProperty(ScrollsProperty, true);
}

// A window still larger than the room at its design scale: one whose layout can shrink to fit
// is made smaller, any other scrolls.
void limitToRoom(QWidget &window, QSize room)
{
    const QSize needed = neededSize(window);
    if (fits(needed, room))
        return;
    const QLayout *layout = window.layout();
    const bool shrinks = layout && !hasFixedSize(window) && fits(layout->totalMinimumSize(), room);
    if (!shrinks && !window.property(ScrollsProperty).toBool())
        makeScrollable(window);
    window.resize(needed.boundedTo(room));
}

} // namespace

void scaleWindow(QWidget &window, double sizeFactor)
{
    scaleToPercent(window, settings::scalePercent(sizeFactor));
}

void scaleWindowToFit(QWidget &window, double sizeFactor, QSize room)
{
    const int asked = settings::scalePercent(sizeFactor);
    const QString terms = QStringLiteral("%1 %2x%3").arg(asked).arg(room.width()).arg(room.height());
    if (window.property(FittedForProperty).toString() == terms)
        return;
    scaleToPercent(window, asked);
    if (room.isValid() && !room.isEmpty()) {
        // Fonts do not scale quite in proportion: measure again after each try.
        for (int tries = 0; tries < 8; ++tries) {
            const QSize needed = neededSize(window);
            if (fits(needed, room))
                break;
            const int current = percentInForce(window);
            const int next = settings::fittingPercent(asked, current, needed.width(), needed.height(),
                                                      room.width(), room.height());
            if (next >= current)
                break;
            scaleToPercent(window, next);
        }
        limitToRoom(window, room);
    }
    window.setProperty(FittedForProperty, terms);
}

void centreWindow(QWidget &window, int screenWidth, int screenHeight)
{
    const int left = (screenWidth - window.width()) / 2;
    const int top = (screenHeight - window.height()) / 2;
    window.move(std::max(0, left), std::max(0, top));
}

void keepInArea(QWidget &window, const QRect &area, QSize frame)
{
    if (area.isEmpty())
        return;
    const QSize outer = window.size() + frame;
    const int left =
        std::clamp(window.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int top =
        std::clamp(window.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    window.move(left, top);
}

void prepareWindow(QWidget &window, app::ProgramState &state)
{
    applyInterfaceFonts(window, state.settings);
    const std::vector<platform::ScreenArea> areas = state.platform.screen.workAreas();
    const QRect area = areas.empty() ? QRect()
                                     : QRect(areas.front().left, areas.front().top, areas.front().width,
                                             areas.front().height);
    const QSize frame = frameExtra(window);
    scaleWindowToFit(window, state.sizeFactor, area.size() - frame);
    const platform::ScreenSize screen = state.platform.screen.screenSize();
    centreWindow(window, screen.width, screen.height);
    keepInArea(window, area, frame);
}

void setColors(QWidget &window, const settings::ColorScheme &scheme, const QStringList &headings)
{
    using namespace settings;
    // Text the scheme does not name (group box titles, plain text) reads as a minor title.
    paint(window, scheme, MainBackground, MinorTitle);
    window.setAutoFillBackground(true);
    for (const Control &c : controlsOf(window)) {
        QWidget &w = *c.widget;
        switch (c.kind) {
        case ControlKind::Label:
            paint(w, scheme, MainBackground, headings.contains(w.objectName()) ? MajorTitle : MinorTitle);
            break;
        case ControlKind::GroupBox:
            paint(w, scheme, MainBackground, MinorTitle);
            break;
        case ControlKind::RadioGroup:
        case ControlKind::RadioButton:
            paint(w, scheme, RadioBackground, RadioText);
            fillBackground(w);
            break;
        case ControlKind::CheckBox:
            paint(w, scheme, CheckBackground, CheckText);
            fillBackground(w);
            break;
        case ControlKind::EditBox:
            paint(w, scheme, EditBackground, EditText);
            break;
        case ControlKind::ComboBox:
            paint(w, scheme, ComboBackground, ComboText);
            break;
        case ControlKind::ListBox:
        case ControlKind::StringGrid:
            paint(w, scheme, ListBoxBackground, ListBoxText);
            break;
        default:
            break;
        }
        // What the scheme does not colour keeps the system's colours whole: a scroll bar, a
        // tab or a menu bar taking the window's text colour over the system's face is unreadable on a
        // dark scheme. The pages of a notebook show the window's background under its labels.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(&w)) {
            keepSystemColors(*area->horizontalScrollBar());
            keepSystemColors(*area->verticalScrollBar());
        } else if (qobject_cast<QTabBar *>(&w) || qobject_cast<QMenuBar *>(&w)) {
            keepSystemColors(w);
        } else if (const QWidget *stack = w.parentWidget();
                   stack && qobject_cast<const QStackedWidget *>(stack) &&
                   qobject_cast<const QTabWidget *>(stack->parentWidget())) {
            fillBackground(w);
        }
    }
}

QPalette systemPalette(const QWidget &widget)
{
    QPalette system = QApplication::palette(&widget);
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            system.setBrush(g, r, system.brush(g, r)); // set, so not taken from the parent
        }
    return system;
}

void keepSystemColors(QWidget &widget)
{
    widget.setPalette(systemPalette(widget));
}

void showWindow(QWidget &window, app::ProgramState &state, settings::WindowGroup group,
                const QStringList &headings)
{
    prepareWindow(window, state);
    setColors(window, state.settings.colors[size_t(group)], headings);
}

} // namespace appearance
