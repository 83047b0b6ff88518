#pragma once

#include "settings/Settings.h"

#include <QDialog>

#include <array>

class QComboBox;
class QPushButton;

namespace app {
struct ProgramState;
}

// The colour configuration dialog: edits a copy of one scheme with samples of every control
// kind, and stores it for its mode on Ok.
class TColorConfig : public QDialog {
    Q_OBJECT
public:
    // Mode 1..5: the scheme of that window group; 6: all windows, starting from the main scheme.
    TColorConfig(app::ProgramState &state, int mode, QWidget *parent = nullptr);

    const settings::ColorScheme &workingScheme() const { return m_scheme; }
    // After Ok: the main window's scheme changed and it must repaint now.
    bool mainWindowChanged() const { return m_mainWindowChanged; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void SetColors();
    void ColorButtonClick(settings::ColorSlot slot);
    void ColorSetsChange(int index);
    void OkButtonClick();
    void CancelButtonClick();

    app::ProgramState &m_state;
    int m_mode;
    settings::ColorScheme m_scheme;
    bool m_mainWindowChanged = false;
    std::array<QPushButton *, settings::ColorSlotCount> m_colorButtons{};
    QComboBox *m_colorSets = nullptr;
};

namespace appearance {

// Options > Color commands and the Color Setup speed button: runs the dialog for the mode.
// True when the main window's colours changed and it must run its SetColors now.
bool openColorConfig(app::ProgramState &state, int mode, QWidget *parent);

} // namespace appearance
