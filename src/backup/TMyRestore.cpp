/*
 * Builds the Restore dialog: the radio buttons pick the file set, and Start asks the platform's
 * open-file dialog for a source file set up for that set, then hands the set and the chosen path
 * to the BackupRestore member. As in the backup dialog, m_work is given hooks wrapped by withGauge
 * around m_copy, and the CopyGauge over the progress bar is only made at the end of the
 * constructor. Each show the program makes resets the choice to the database set; after a restore
 * succeeds, Cancel turns into Close so the window can stay open for another.
 */
#include "backup/TMyRestore.h"

#include "platform/HelpFile.h"
#include "settings/ui/WindowAppearance.h"
#include "state/ProgramState.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace backup {

namespace {

// Not auto-default, so only the Start button, made default in the constructor, answers Enter.
QPushButton *makeButton(const char *name, const char *caption)
{
    auto *button = new QPushButton(QString::fromLatin1(caption));
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QRadioButton *makeRadio(const char *name, const char *caption)
{
    auto *radio = new QRadioButton(QString::fromLatin1(caption));
    radio->setObjectName(name);
    return radio;
}

// MyOpenDialog as each set sets it up.
platform::FileDialogRequest openRequest(FileSet set)
{
    platform::FileDialogRequest request;
    request.options.fileMustExist = true;
    // The switch names all three sets and has no default, so a value outside them returns the
    // request with only fileMustExist set.
    switch (set) {
    case FileSet::Database:
        request.title = "Restore DBF File";
        request.defaultExtension = "DBF";
        request.filter = "DBase Files (*.DBF)|*.DBF";
        break;
    case FileSet::Lists:
        request.title = "Restore LST Files";
        request.defaultExtension = "LST";
        request.filter = "List Files (*.LST)|*.LST";
        break;
    case FileSet::Reports:
        request.title = "Restore URP File";
        request.defaultExtension = "URP";
        request.filter = "Reports Files (*.URP)|*.URP";
        request.fileName = "RELLDG.URP";
        break;
    }
    return request;
}

} // namespace

TMyRestore::TMyRestore(app::ProgramState &state, BackupHooks hooks, QWidget *parent)
    : QDialog(parent), m_state(state), m_work(state, withGauge(std::move(hooks), m_copy))
{
    setObjectName("TMyRestore");
    setWindowTitle("Restore");

    m_restoreDbf = makeRadio("RestoreDBF", "Restore a Database File (*.DBF)");
    m_restoreLst = makeRadio("RestoreLST", "Restore List Files (*.LST)");
    m_restoreUrp = makeRadio("RestoreURP", "Restore Report Definitions (*.URP)");
    auto *what = new QGroupBox;
    what->setObjectName("WhatPanel");
    auto *whatLayout = new QVBoxLayout(what);
    auto *label = new QLabel("What To Restore");
    // SetColors finds the heading by this object name.
    label->setObjectName("WhatLabel");
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    whatLayout->addWidget(label);
    for (QRadioButton *radio : {m_restoreDbf, m_restoreLst, m_restoreUrp})
        whatLayout->addWidget(radio);

    m_gauge = new QProgressBar;
    m_gauge->setObjectName("CopyGauge");
    // The bar counts 0 to 1000 and starts empty; the CopyGauge made at the end of the constructor
    // moves it.
    m_gauge->setRange(0, 1000);
    m_gauge->setValue(0);
    m_gauge->setTextVisible(false);

    QPushButton *start = makeButton("StartButton", "&Start Restore");
    start->setDefault(true);
    m_cancelButton = makeButton("CancelButton", "&Cancel");
    QPushButton *help = makeButton("HelpButton", "&Help");
    connect(start, &QPushButton::clicked, this, &TMyRestore::StartButtonClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &TMyRestore::CancelButtonClick);
    connect(help, &QPushButton::clicked, this, &TMyRestore::HelpButtonClick);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(start);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(help);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(what);
    layout->addWidget(m_gauge);
    layout->addLayout(buttons);
    // With a factor of 1.25 the window is at least 450 pixels wide.
    setMinimumWidth(int(360 * state.sizeFactor));

    m_copy = std::make_unique<CopyGauge>(this, m_gauge);
}

void TMyRestore::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as restoring a minimized window, keep the user's choice; only shows
    // the program makes reset it.
    if (!event->spontaneous())
        FormShow();
}

void TMyRestore::FormShow()
{
    SetColors();
    m_restoreDbf->setChecked(true);
}

void TMyRestore::SetColors()
{
    appearance::showWindow(*this, m_state, settings::ConfigureGroup, {"WhatLabel"});
}

void TMyRestore::StartButtonClick()
{
    // The database set is the fallback when neither of the other two buttons is checked.
    const FileSet set = m_restoreLst->isChecked()   ? FileSet::Lists
                        : m_restoreUrp->isChecked() ? FileSet::Reports
                                                    : FileSet::Database;
    const auto chosen = m_state.platform.fileDialogs.openFileName(openRequest(set));
    // Closing the file dialog without a choice returns nothing and leaves the window as it was.
    if (!chosen)
        return;
    // A failed restore keeps the Cancel caption, so only a success turns it into Close.
    if (!m_work.restore(set, *chosen))
        return;
    m_cancelButton->setText("&Close");
    m_cancelButton->setFocus();
}

void TMyRestore::CancelButtonClick()
{
    reject();
}

void TMyRestore::HelpButtonClick()
{
    m_state.platform.helpViewer.showHelpKeyword(platform::helpFilePath(m_state.programDirectory),
                                                "Backup and Restore");
}

} // namespace backup
