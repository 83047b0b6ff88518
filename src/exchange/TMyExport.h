#pragma once

#include "exchange/ExportChoices.h"

#include <QDialog>

class QCheckBox;
class QProgressBar;
class QRadioButton;
class QTableWidget;

namespace app {
struct ProgramState;
}

namespace exchange {

// "Export": which fields go out in which order, the scope and the file type; Start Export
// asks for the file and writes it with the gauge moving. The choices live in the settings.
class TMyExport : public QDialog {
    Q_OBJECT
public:
    explicit TMyExport(app::ProgramState &state, QWidget *parent = nullptr);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void ExportGridDblClick(int row, int column);
    void UpButtonClick();
    void DownButtonClick();
    void DefaultsButtonClick();
    void StartExportButtonClick();
    void AsciiFileClick();
    void DBaseFileClick();
    void FormClose();
    void HelpButtonClick();

    void UpdateConfigs();
    void DoAscii(const std::vector<int> &fields);
    void DoDBase(const std::vector<int> &fields);
    void run(FileType type, const std::vector<int> &fields, const std::string &path);
    void fillGrid();
    void showFirstRow(bool shown);

    app::ProgramState &m_state;
    ExportChoices m_choices;
    QTableWidget *m_grid = nullptr;
    QCheckBox *m_firstRow = nullptr;
    QRadioButton *m_exportEntire = nullptr;
    QRadioButton *m_exportSearch = nullptr;
    QRadioButton *m_asciiFile = nullptr;
    QRadioButton *m_dBaseFile = nullptr;
    QProgressBar *m_gauge = nullptr;
    bool m_closed = false;
};

} // namespace exchange
