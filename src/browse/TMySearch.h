#pragma once

#include "browse/SearchRules.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace app {
struct ProgramState;
}
namespace db {
class PickListSet;
}

namespace browse {

class CriteriaDelegate;

// "Search": one row of criteria per field, entered level by level. Ok applies the levels
// saved so far and the one on the screen (Doit) and closes when anything matched; Find More
// saves the level and starts the next; Clear Search starts again at level 1.
class TMySearch : public QDialog {
    Q_OBJECT
public:
    // editorLists: the lists the record editor offers, for the rows with pick lists (may be
    // null: those rows then offer nothing).
    TMySearch(app::ProgramState &state, SearchHooks hooks, const db::PickListSet *editorLists,
              QWidget *parent = nullptr);

    bool SaveFields();
    void ClearSearch();
    bool Doit();
    void SetColors();

    int level() const { return m_level; }
    int rowOperator(int fieldNo) const { return m_operators[size_t(fieldNo - 1)]; }
    // Whether a search was put in force before the window closed.
    bool applied() const { return m_applied; }
    // Opens the option picker of a field row, as a click on its button cell does.
    void openOptions(int fieldNo);
    // The editor open on the current criteria cell.
    QLineEdit *cellEditor() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OkButtonClick();
    void MoreButtonClick();
    void ExitButtonClick();
    void HelpButtonClick();
    void gridCellClicked(int row, int column);
    void currentCellChanged(int row, int column, int previousRow, int previousColumn);
    void FormShow();
    void commitEditor();
    void commitEditor(int row);
    QLineEdit *editorOf(int row) const;
    void reopenEditor(int row);
    void emptyCells();
    void setHeading();
    void showError(const char *text, const char *caption = "Error");
    CriteriaCells cells() const;

    app::ProgramState &m_state;
    SearchHooks m_hooks;
    const db::PickListSet *m_editorLists;
    RowOperators m_operators = defaultOperators();
    int m_level = 1;
    bool m_applied = false;

    QTableWidget *m_grid = nullptr;
    CriteriaDelegate *m_delegate = nullptr;
    QPushButton *m_moreButton = nullptr;
};

} // namespace browse
