/*
 * Builds the about box from aboutInfo once, at construction: a picture beside the name and
 * version, then one form per group of lines and an OK button. The window's appearance is applied
 * when the program shows it.
 */
#include "help/TAboutBox.h"

#include "help/AboutInfo.h"
#include "help/Picture.h"
#include "platform/Text.h"
#include "settings/SettingsLocation.h"
#include "settings/ui/WindowAppearance.h"
#include "state/ProgramState.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QtGlobal>

namespace help {

namespace {

using platform::toQString;

// Adds one form row per line, "label:" against a word-wrapped value that can be selected with the
// mouse for copying.
QGroupBox *section(const char *name, const char *title, const std::vector<AboutLine> &lines)
{
    auto *box = new QGroupBox(QString::fromLatin1(title));
    box->setObjectName(name);
    auto *form = new QFormLayout(box);
    for (const AboutLine &line : lines) {
        auto *value = new QLabel(toQString(line.value));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        form->addRow(toQString(line.label) + ":", value);
    }
    return box;
}

} // namespace

TAboutBox::TAboutBox(app::ProgramState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName("TAboutBox");
    setWindowTitle("About");
    // Collected once, so a database opened while the box is up is not reflected until the box is
    // built again.
    const AboutInfo info = aboutInfo(state, settings::settingsFilePath().string(), qVersion());

    auto *image = new QLabel;
    image->setObjectName("TipImage");
    image->setPixmap(help::picture(36, 48));
    auto *name = new QLabel(toQString(info.program));
    name->setObjectName("ProgramName");
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    name->setFont(big);
    auto *version = new QLabel("Version " + toQString(info.version));
    version->setObjectName("Version");
    auto *titles = new QVBoxLayout;
    titles->addWidget(name);
    titles->addWidget(version);
    titles->addWidget(new QLabel("A catalogue of a private collection of recorded videos."));
    auto *top = new QHBoxLayout;
    top->addWidget(image, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(titles, 1);

    auto *ok = new QPushButton("OK");
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(section("FilesBox", "Files in use", info.files));
    layout->addWidget(section("LicencesBox", "Built with", info.licences));
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    setMinimumWidth(520);
}

void TAboutBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows requested by the program apply the appearance; shows from the window system, such
    // as un-minimizing, leave it as it was.
    if (!event->spontaneous())
        appearance::prepareWindow(*this, m_state);
}

} // namespace help
