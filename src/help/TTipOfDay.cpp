/*
 * Shows the tip-of-the-day dialog: m_tips starts at a random tip, Next Tip steps it on, and
 * showTip copies the current text into the label. The start-up check box is loaded from the
 * settings each time the program shows the dialog and saved back in done, however it closes.
 */
#include "help/TTipOfDay.h"

#include "help/Picture.h"
#include "platform/Text.h"
#include "settings/ui/WindowAppearance.h"
#include "state/ProgramState.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace help {

TTipOfDay::TTipOfDay(app::ProgramState &state, QWidget *parent)
    : QDialog(parent), m_state(state), m_tips(randomTip())
{
    setObjectName("TTipOfDay");
    setWindowTitle("Tip of the Day");

    auto *panel = new QFrame;
    panel->setObjectName("TipPanel");
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    // Black text on a white panel is set on the panel itself, so the tip area keeps these colours
    // whatever palette the dialog gets.
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(white);

    auto *image = new QLabel;
    image->setObjectName("TipImage");
    image->setPixmap(help::picture(48, 64));
    auto *heading = new QLabel("Did you know?");
    heading->setObjectName("HeadingLabel");
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    heading->setFont(big);
    m_tipComment = new QLabel;
    m_tipComment->setObjectName("TipComment");
    m_tipComment->setWordWrap(true);
    m_tipComment->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_tipComment->setMinimumSize(320, 70);

    auto *text = new QVBoxLayout;
    text->addWidget(heading);
    text->addWidget(m_tipComment, 1);
    auto *panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(image, 0, Qt::AlignTop);
    panelLayout->addSpacing(8);
    panelLayout->addLayout(text, 1);

    m_showTips = new QCheckBox("&Show Tips at Startup");
    m_showTips->setObjectName("ShowTips");
    auto *next = new QPushButton("&Next Tip");
    next->setObjectName("NextTipButton");
    next->setAutoDefault(false);
    auto *close = new QPushButton("&Close");
    close->setObjectName("CloseButton");
    close->setDefault(true);
    connect(next, &QPushButton::clicked, this, &TTipOfDay::NextTipButtonClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_showTips);
    buttons->addStretch();
    buttons->addWidget(next);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
    // Fills in the first tip before the dialog is shown, so the label is never empty.
    showTip();
}

void TTipOfDay::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TTipOfDay::FormShow()
{
    appearance::prepareWindow(*this, m_state);
    // Reloaded at each show by the program, so it reflects the settings even if the dialog is
    // reused.
    m_showTips->setChecked(m_state.settings.showTips);
}

void TTipOfDay::NextTipButtonClick()
{
    m_tips.next();
    showTip();
}

void TTipOfDay::showTip()
{
    m_tipComment->setText(platform::toQString(m_tips.text()));
}

// However the dialog closes, the check box decides whether it comes back at start-up.
void TTipOfDay::done(int result)
{
    m_state.settings.showTips = m_showTips->isChecked();
    QDialog::done(result);
}

} // namespace help
