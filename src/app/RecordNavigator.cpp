/*
 * Builds a strip of ten tool buttons and reports each press as a clicked signal carrying that
 * button's enum value. The four movement buttons show style icons and the six action buttons show
 * text glyphs. arrange shares the navigator's width evenly among the visible buttons. It runs
 * after construction, after a mode change, after setGeometryFor and on every resize.
 */
#include "app/RecordNavigator.h"

#include <QStyle>
#include <QToolButton>

namespace app {

namespace {

struct ButtonInfo {
    const char *name;
    const char *hint;
    const char *glyph; // used where the style has no icon
};

// Indexed by Button, so the order of the rows must match the enum.
constexpr ButtonInfo Buttons[RecordNavigator::ButtonCount] = {
    {"NavigatorFirst", "First record", nullptr},  {"NavigatorPrior", "Prior record", nullptr},
    {"NavigatorNext", "Next record", nullptr},    {"NavigatorLast", "Last record", nullptr},
    {"NavigatorInsert", "Insert record", "+"},    {"NavigatorDelete", "Delete record", "\u2212"},
    {"NavigatorEdit", "Edit record", "\u25B2"},   {"NavigatorPost", "Post edit", "\u2713"},
    {"NavigatorCancel", "Cancel edit", "\u2715"}, {"NavigatorRefresh", "Refresh data", "\u21BB"},
};

constexpr int NavigatorHeight = 25;

} // namespace

RecordNavigator::RecordNavigator(QWidget *parent) : QWidget(parent)
{
    setObjectName("MyNavigator");
    const QStyle::StandardPixmap movement[] = {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                               QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward};
    for (int i = 0; i < ButtonCount; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(Buttons[i].name);
        b->setToolTip(Buttons[i].hint);
        b->setAutoRaise(false);
        // Indices 0 to 3 are First to Last, whose glyph is null, so they always take a style icon.
        if (i < 4)
            b->setIcon(style()->standardIcon(movement[i]));
        else
            b->setText(QString::fromUtf8(Buttons[i].glyph));
        // i is captured by value so that each button reports its own enum value.
        connect(b, &QToolButton::clicked, this, [this, i] { emit clicked(static_cast<Button>(i)); });
        m_buttons[static_cast<size_t>(i)] = b;
    }
    resize(241, NavigatorHeight);
    arrange();
}

void RecordNavigator::setMovementOnly(bool movementOnly)
{
    m_movementOnly = movementOnly;
    for (int i = Insert; i < ButtonCount; ++i)
        m_buttons[static_cast<size_t>(i)]->setVisible(!movementOnly);
    arrange();
}

void RecordNavigator::setButtonEnabled(Button which, bool enabled)
{
    m_buttons[which]->setEnabled(enabled);
}

void RecordNavigator::setGeometryFor(int left, int top, int width)
{
    setGeometry(left, top, width, NavigatorHeight);
    arrange();
}

void RecordNavigator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void RecordNavigator::arrange()
{
    const int count = m_movementOnly ? 4 : static_cast<int>(ButtonCount);
    for (int i = 0; i < count; ++i) {
        // Edges are computed from i rather than by adding a fixed width, so the rounding remainder
        // is spread out. For example, 241 pixels across 10 buttons gives lefts 0, 24, 48, …, 216,
        // and the last button ends exactly at 241 with width 25.
        const int left = width() * i / count;
        const int right = width() * (i + 1) / count;
        m_buttons[static_cast<size_t>(i)]->setGeometry(left, 0, right - left, height());
    }
}

} // namespace app
