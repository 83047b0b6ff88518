#pragma once

#include "exchange/ImportPairing.h"
#include "exchange/Importer.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QTableWidget;

namespace app {
struct ProgramState;
}

namespace exchange {

// The pairing window: the source's fields opposite the program's 40, moved with Up and
// Down, each used or not; Start Import appends the records with the count running.
class TMyImport : public QDialog {
    Q_OBJECT
public:
    TMyImport(app::ProgramState &state, SourceKind kind, std::string path, std::vector<std::string> names,
              std::function<void()> rebuildGrid, QWidget *parent = nullptr);

    const ImportPairing &pairing() const { return m_pairing; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void UpButtonClick();
    void DownButtonClick();
    void ImportGridDblClick(int row, int column);
    void SkipFirstClick();
    void StartButtonClick();
    void HelpButtonClick();
    void fillGrid();

    app::ProgramState &m_state;
    SourceKind m_kind;
    std::string m_path;
    ImportPairing m_pairing;
    std::function<void()> m_rebuildGrid;
    QTableWidget *m_grid = nullptr;
    QCheckBox *m_skipFirst = nullptr;
    QLabel *m_count = nullptr;
    QProgressBar *m_gauge = nullptr;
};

} // namespace exchange
