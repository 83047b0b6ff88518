#pragma once

#include "help/Tips.h"

#include <QDialog>

class QCheckBox;
class QLabel;

namespace app {
struct ProgramState;
}

namespace help {

// "Tip of the Day": a random tip, Next Tip to step through them, and whether the dialog
// shows at start-up, kept in the settings when the dialog closes.
class TTipOfDay : public QDialog {
    Q_OBJECT
public:
    explicit TTipOfDay(app::ProgramState &state, QWidget *parent = nullptr);

    int currentTip() const { return m_tips.current(); }
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void NextTipButtonClick();
    void showTip();

    app::ProgramState &m_state;
    TipCycle m_tips;
    QLabel *m_tipComment = nullptr;
    QCheckBox *m_showTips = nullptr;
};

} // namespace help
