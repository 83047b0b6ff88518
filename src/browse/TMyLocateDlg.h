#pragma once

#include "browse/LocateRules.h"

#include "platform/Messages.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace app {
struct ProgramState;
}

namespace browse {

// The locate dialog: a field, a value and how to compare them. First searches from the
// first record, Next from the one after the current record; a match makes that record
// current and closes the dialog, no match leaves everything where it was.
class TMyLocateDlg : public QDialog {
    Q_OBJECT
public:
    TMyLocateDlg(app::ProgramState &state, const LocateState &locate, std::vector<LocateEntry> entries,
                 QWidget *parent = nullptr);

    // The values as they stand in the dialog.
    LocateRequest request() const;
    bool found() const { return m_found; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FirstButtonClick();
    void NextButtonClick();
    void FieldNameComboBoxChange();
    void search(bool fromNext, const char *notFound);
    void setDefaultButton();

    app::ProgramState &m_state;
    std::vector<LocateEntry> m_entries;
    bool m_nextIsDefault = true;
    bool m_found = false;

    QCheckBox *m_caseSensitive = nullptr;
    QRadioButton *m_exact = nullptr;
    QRadioButton *m_partialStart = nullptr;
    QRadioButton *m_partialAny = nullptr;
    QComboBox *m_fieldName = nullptr;
    QLineEdit *m_searchValue = nullptr;
    QPushButton *m_first = nullptr;
    QPushButton *m_next = nullptr;
};

// The locate component: made once by the main window and kept for the run, with what the
// user last searched for. DoFind opens the dialog; DoFindNext repeats the last search.
class TMyLocateDialog {
public:
    explicit TMyLocateDialog(app::ProgramState &state) : m_state(state) {}

    LocateState &locate() { return m_locate; }
    const LocateState &locate() const { return m_locate; }

    // Opens the dialog; answers whether a record was found.
    bool Execute(QWidget *parent);
    // Searches on from the current record with the remembered values (the dialog when there
    // are none); answers whether a record was found.
    bool FindNext(QWidget *parent);

private:
    void message(const char *text, const char *caption, platform::Icon icon);

    app::ProgramState &m_state;
    LocateState m_locate;
};

} // namespace browse
