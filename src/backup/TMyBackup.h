#pragma once

#include "backup/BackupRestore.h"
#include "backup/CopyGauge.h"

#include <QDialog>
#include <QHash>

#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace app {
struct ProgramState;
}

namespace backup {

// "Backup": which file set to copy and the folder to copy it to, picked on a drive (a mounted
// file system) and in its directory list. The window stays open for another backup.
class TMyBackup : public QDialog {
    Q_OBJECT
public:
    TMyBackup(app::ProgramState &state, BackupHooks hooks, QWidget *parent = nullptr);

    // The folder the directory list is in: where the next backup goes.
    const std::string &directory() const { return m_directory; }
    // Moves the lists to a folder (and its drive).
    void setDirectory(const std::string &directory);
    BackupRestore &work() { return m_work; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void DriveBoxChange(int index);
    void DirBoxOpen(const std::string &directory);
    void StartButtonClick();
    void CancelButtonClick();
    void HelpButtonClick();
    void SetColors();

    void fillDrives();
    void fillDirectories();
    FileSet chosenSet() const;

    app::ProgramState &m_state;
    std::unique_ptr<CopyGauge> m_copy; // made with the gauge, before any copy runs
    BackupRestore m_work;
    std::string m_directory;
    // The folder last shown on each drive, as Windows keeps a current directory per drive.
    QHash<QString, std::string> m_driveDirectories;
    QRadioButton *m_backDbf = nullptr;
    QRadioButton *m_backLst = nullptr;
    QRadioButton *m_backUrp = nullptr;
    QComboBox *m_driveBox = nullptr;
    QListWidget *m_dirBox = nullptr;
    QLabel *m_dirLabel = nullptr;
    QProgressBar *m_gauge = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

} // namespace backup
