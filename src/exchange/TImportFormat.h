#pragma once

#include <QDialog>
#include <functional>

class QRadioButton;

namespace app {
struct ProgramState;
}

namespace exchange {

// "Import Format": the kind of file to import and the file itself. A file that passes the
// format checks goes on to the pairing window; the grid is rebuilt through the callback
// whenever an import has run, since the table is reopened on the way.
class TImportFormat : public QDialog {
    Q_OBJECT
public:
    TImportFormat(app::ProgramState &state, std::function<void()> rebuildGrid, QWidget *parent = nullptr);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void FileButtonClick();
    void DoAscii();
    void DoDBF();
    void FormClose();
    void showPairing(int kind, const std::string &path, const std::vector<std::string> &names);

    app::ProgramState &m_state;
    std::function<void()> m_rebuildGrid;
    QRadioButton *m_dbfFormat = nullptr;
    QRadioButton *m_asciiDelimited = nullptr;
    bool m_closed = false;
};

} // namespace exchange
