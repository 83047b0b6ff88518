#pragma once

#include "db/PickLists.h"

#include <QDialog>

#include <string>

class QLineEdit;
class QListWidget;

namespace app {
struct ProgramState;
}

namespace edit {

// Edits one pick list by hand: entries are added and deleted in a copy that Ok applies.
class TMyEditBox : public QDialog {
    Q_OBJECT
public:
    TMyEditBox(app::ProgramState &state, db::PickLists &lists, const db::PickListInfo &list,
               QWidget *parent = nullptr);
    Q_DISABLE_COPY(TMyEditBox)

    // List Maintenance item 1..17 in menu order: shows the dialog modally for that list and
    // answers whether it was closed with Ok. Another number shows nothing.
    static bool execute(QWidget *parent, app::ProgramState &state, db::PickLists &lists, int number);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void applyWindowAppearance();
    void AddButtonClick();
    void DeleteButtonClick();
    void OkButtonClick();

    app::ProgramState &m_state;
    db::PickLists &m_lists;
    const db::PickListInfo &m_info;
    QListWidget *m_list = nullptr;
    QLineEdit *m_addInfo = nullptr;
};

} // namespace edit
