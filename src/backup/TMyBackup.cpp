/*
 * Builds the Backup dialog and runs it: the radio buttons pick a file set, the drive box and
 * directory list pick a folder, and Start passes both to the BackupRestore member. Each show the
 * program makes (not the window system) selects the database set again and moves the lists to a
 * starting folder, filling the drive box before setDirectory looks a root up in it. DirBoxOpen is
 * the one place that refills the directory list: it takes m_directory from the entry marked open
 * and files it in m_driveDirectories under the drive's root, which DriveBoxChange reads to return
 * to the folder last shown on a drive. After a backup succeeds, Cancel turns into Close and the
 * list is read again.
 */
#include "backup/TMyBackup.h"

#include "backup/CopyGauge.h"
#include "backup/DirectoryList.h"
#include "platform/HelpFile.h"
#include "platform/Text.h"
#include "settings/ui/WindowAppearance.h"
#include "state/ProgramState.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStorageInfo>
#include <QStyle>
#include <QVBoxLayout>

namespace backup {

namespace {

using platform::fromQString;
using platform::toQString;

// Not auto-default, so focus moving onto a button does not make it the Enter target; only the
// Start button, made default in the constructor, answers Enter.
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

// The object name is what SetColors passes to showWindow to pick these labels out.
QLabel *heading(const char *name, const char *caption)
{
    auto *label = new QLabel(QString::fromLatin1(caption));
    label->setObjectName(name);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// The mounted file systems a user keeps files on: the pseudo ones of the system are left out.
QList<QStorageInfo> drives()
{
    QList<QStorageInfo> out;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // Volumes that are invalid or not ready are skipped before their root is looked at.
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString root = volume.rootPath();
        // Matched by prefix, so a volume mounted under, say, "/run/media/disk" is dropped as well.
        if (root.startsWith(u"/proc") || root.startsWith(u"/sys") || root.startsWith(u"/dev") ||
            root.startsWith(u"/run") || root.startsWith(u"/snap"))
            continue;
        out << volume;
    }
    return out;
}

} // namespace

// m_work is given hooks wrapped by withGauge around m_copy, which is still empty here; the
// CopyGauge is only made at the end, once m_gauge exists.
TMyBackup::TMyBackup(app::ProgramState &state, BackupHooks hooks, QWidget *parent)
    : QDialog(parent), m_state(state), m_work(state, withGauge(std::move(hooks), m_copy))
{
    setObjectName("TMyBackup");
    setWindowTitle("Backup");
    // Scales the minimum sizes below: with a factor of 1.5 the directory list is at least 225
    // pixels high and the window at least 630 wide.
    const double factor = state.sizeFactor;

    m_backDbf = makeRadio("BackDBF", "Back Up Current Database (*.DBF)");
    m_backLst = makeRadio("BackLST", "Back Up Lists (*.LST)");
    m_backUrp = makeRadio("BackURP", "Back Up Report Definitions (*.URP)");
    auto *what = new QGroupBox;
    what->setObjectName("WhatPanel");
    auto *whatLayout = new QVBoxLayout(what);
    whatLayout->addWidget(heading("WhatLabel", "What To Back Up"));
    for (QRadioButton *radio : {m_backDbf, m_backLst, m_backUrp})
        whatLayout->addWidget(radio);

    m_driveBox = new QComboBox;
    m_driveBox->setObjectName("DriveBox");
    m_dirBox = new QListWidget;
    m_dirBox->setObjectName("DirBox");
    m_dirBox->setMinimumHeight(int(150 * factor));
    m_dirLabel = new QLabel;
    m_dirLabel->setObjectName("DirLabel");
    m_dirLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *where = new QGroupBox;
    where->setObjectName("WherePanel");
    auto *whereLayout = new QVBoxLayout(where);
    whereLayout->addWidget(heading("WhereLabel", "Where To Back Up To"));
    whereLayout->addWidget(m_driveBox);
    whereLayout->addWidget(m_dirLabel);
    whereLayout->addWidget(m_dirBox, 1);
    // activated is emitted only when the user picks an entry, so setCurrentIndex in setDirectory
    // does not call DriveBoxChange.
    connect(m_driveBox, &QComboBox::activated, this, &TMyBackup::DriveBoxChange);
    connect(m_dirBox, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { DirBoxOpen(fromQString(item->data(Qt::UserRole).toString())); });

    m_gauge = new QProgressBar;
    m_gauge->setObjectName("CopyGauge");
    // The bar counts 0 to 1000 and starts empty with no text; CopyGauge, built over it at the end,
    // is what moves it.
    m_gauge->setRange(0, 1000);
    m_gauge->setValue(0);
    m_gauge->setTextVisible(false);

    m_startButton = makeButton("StartButton", "&Start Back Up");
    m_startButton->setDefault(true);
    m_cancelButton = makeButton("CancelButton", "&Cancel");
    QPushButton *help = makeButton("HelpButton", "&Help");
    connect(m_startButton, &QPushButton::clicked, this, &TMyBackup::StartButtonClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &TMyBackup::CancelButtonClick);
    connect(help, &QPushButton::clicked, this, &TMyBackup::HelpButtonClick);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_startButton);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(help);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(what);
    layout->addWidget(where, 1);
    layout->addWidget(m_gauge);
    layout->addLayout(buttons);
    setMinimumWidth(int(420 * factor));

    // Made last, once the progress bar exists.
    m_copy = std::make_unique<CopyGauge>(this, m_gauge);
}

void TMyBackup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimized window; only
    // shows the program makes reset the form.
    if (!event->spontaneous())
        FormShow();
}

void TMyBackup::FormShow()
{
    SetColors();
    m_backDbf->setChecked(true);
    // The program directory's drive, in its current directory: where the program started
    // when that is on the same drive, else the program directory.
    const QString programRoot = QStorageInfo(toQString(m_state.programDirectory)).rootPath();
    std::string start = m_state.programDirectory;
    if (!m_state.startDirectory.empty() &&
        QStorageInfo(toQString(m_state.startDirectory)).rootPath() == programRoot)
        start = m_state.startDirectory;
    // The drive box must be filled before setDirectory searches it for the start folder's root.
    fillDrives();
    setDirectory(start);
    m_startButton->setFocus();
}

void TMyBackup::SetColors()
{
    appearance::showWindow(*this, m_state, settings::ConfigureGroup, {"WhatLabel", "WhereLabel"});
}

void TMyBackup::fillDrives()
{
    m_driveBox->clear();
    for (const QStorageInfo &volume : drives()) {
        // The root alone when it is also the display name, otherwise e.g. "/media/usb   [USB]" for
        // a root "/media/usb" named "USB".
        const QString name = volume.displayName() == volume.rootPath()
                                 ? volume.rootPath()
                                 : QStringLiteral("%1   [%2]").arg(volume.rootPath(), volume.displayName());
        // The item data is the bare root path, which setDirectory's findData and DriveBoxChange
        // read back.
        m_driveBox->addItem(name, volume.rootPath());
    }
}

void TMyBackup::setDirectory(const std::string &directory)
{
    // The root of the mount holding the folder; a root that drives() filtered out is added at the
    // end so the box can still show it.
    const QString root = QStorageInfo(toQString(directory)).rootPath();
    int index = m_driveBox->findData(root);
    if (index < 0 && !root.isEmpty()) {
        m_driveBox->addItem(root, root);
        index = m_driveBox->count() - 1;
    }
    // An empty root leaves the index at -1: the box has no current entry and DirBoxOpen then reads
    // an empty root from it.
    m_driveBox->setCurrentIndex(index);
    DirBoxOpen(directory);
}

void TMyBackup::DriveBoxChange(int index)
{
    const QString root = m_driveBox->itemData(index).toString();
    // The first visit to a drive shows its root, since no folder has been filed for it yet.
    DirBoxOpen(m_driveDirectories.value(root, fromQString(root)));
}

void TMyBackup::DirBoxOpen(const std::string &directory)
{
    // The drive comes from the box's current entry, not from the folder passed in.
    const QString root = m_driveBox->currentData().toString();
    const auto entries = directoryEntries(fromQString(root), directory);
    m_dirBox->clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QListWidgetItem *current = nullptr;
    for (const DirectoryEntry &entry : entries) {
        auto *item = new QListWidgetItem(entry.open ? open : closed,
                                         QString(entry.depth * 3, u' ') + toQString(entry.name), m_dirBox);
        item->setData(Qt::UserRole, toQString(entry.path));
        // When no entry is open, current stays null and m_directory keeps its previous folder; the
        // list is then left without a selection.
        if (entry.open) {
            current = item;
            m_directory = entry.path;
        }
    }
    m_dirBox->setCurrentItem(current);
    m_dirLabel->setText(toQString(m_directory));
    // insert overwrites the folder filed for this root, so the map holds one folder per drive.
    m_driveDirectories.insert(root, m_directory);
}

// The database set is the fallback when neither of the other two buttons is checked.
FileSet TMyBackup::chosenSet() const
{
    if (m_backLst->isChecked())
        return FileSet::Lists;
    if (m_backUrp->isChecked())
        return FileSet::Reports;
    return FileSet::Database;
}

void TMyBackup::StartButtonClick()
{
    // A failed backup leaves the dialog as it was, Cancel caption included.
    if (!m_work.backup(chosenSet(), m_directory))
        return;
    m_cancelButton->setText("&Close");
    m_cancelButton->setFocus();
    // The folder may hold the new copies' names now; nothing else in it changed.
    DirBoxOpen(m_directory);
}

void TMyBackup::CancelButtonClick()
{
    reject();
}

// Opens the program's help file at the keyword shared with the Restore dialog.
void TMyBackup::HelpButtonClick()
{
    m_state.platform.helpViewer.showHelpKeyword(platform::helpFilePath(m_state.programDirectory),
                                                "Backup and Restore");
}

} // namespace backup
