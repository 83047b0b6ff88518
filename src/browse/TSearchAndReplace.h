#pragma once

#include "browse/SearchReplaceRules.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace app {
struct ProgramState;
}

namespace browse {

// "Search and Replace": changes one field of every record whose value equals the search
// value to the replacement, optionally asking before each change. The run holds the table
// exclusively; its counters and a progress bar show how far it has got.
class TSearchAndReplace : public QDialog {
    Q_OBJECT
public:
    TSearchAndReplace(app::ProgramState &state, SearchHooks hooks, QWidget *parent = nullptr);

    int selectedField() const { return m_field; }
    const ReplaceCounters &counters() const { return m_counters; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FieldBoxChange(int position);
    void StartButtonClick();
    void SetColors();
    void showCounters(uint32_t total);

    app::ProgramState &m_state;
    SearchHooks m_hooks;
    int m_field = 0;
    ReplaceCounters m_counters;

    QComboBox *m_fieldBox = nullptr;
    QLineEdit *m_searchText = nullptr;
    QLineEdit *m_replaceText = nullptr;
    QCheckBox *m_confirmBox = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QLabel *m_processed = nullptr;
    QLabel *m_found = nullptr;
    QLabel *m_changed = nullptr;
    QProgressBar *m_progress = nullptr;
};

} // namespace browse
