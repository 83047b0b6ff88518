#pragma once

#include "backup/BackupRestore.h"
#include "backup/CopyGauge.h"

#include <QDialog>

#include <memory>

class QProgressBar;
class QPushButton;
class QRadioButton;

namespace app {
struct ProgramState;
}

namespace backup {

// "Restore": which file set to copy back into the program directory; Start asks for the file
// to restore from. The window stays open for another restore.
class TMyRestore : public QDialog {
    Q_OBJECT
public:
    TMyRestore(app::ProgramState &state, BackupHooks hooks, QWidget *parent = nullptr);

    BackupRestore &work() { return m_work; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void StartButtonClick();
    void CancelButtonClick();
    void HelpButtonClick();
    void SetColors();

    app::ProgramState &m_state;
    std::unique_ptr<CopyGauge> m_copy;
    BackupRestore m_work;
    QRadioButton *m_restoreDbf = nullptr;
    QRadioButton *m_restoreLst = nullptr;
    QRadioButton *m_restoreUrp = nullptr;
    QProgressBar *m_gauge = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

} // namespace backup
