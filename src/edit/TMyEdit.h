#pragma once

#include "db/PickLists.h"
#include "edit/AwardPickerModel.h"
#include "state/ProgramState.h"

#include <QDialog>
#include <QString>

#include <map>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QValidator;

namespace edit {

struct EditorControl;

// The record editor: created once at start and shown modally for Add, Edit and Copy. It
// works on the current record of the video table and owns every pick list of the run.
class TMyEdit : public QDialog {
    Q_OBJECT
public:
    explicit TMyEdit(app::ProgramState &state, QWidget *parent = nullptr);
    Q_DISABLE_COPY(TMyEdit)

    // Shows the editor modally for the editor mode in force, or for the one given, and
    // returns once it has closed (the pick lists are saved by then).
    int execute();
    int execute(app::EditorMode mode);

    // The pick lists: the editor boxes' copy, the grid boxes' copy the viewer grid reads,
    // and the writers list.
    db::PickLists &pickLists() { return m_lists; }
    // List Maintenance item 1..17 (menu order) on this editor's lists.
    bool maintainList(int number, QWidget *parent);

    void LoadAllList();
    void SaveAllLists();

    void LoadInData();
    void SaveValues();
    bool ValuesChanged() const;
    void DoClear();
    bool DoUpdate();
    void DoAnUpdate();
    void DoUpdateAndExit();
    void DoPreviousRecord();
    void DoNextRecord();
    void DoNewRecord();
    void DoExit();
    void SetTitleLabels();

    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum EditCommand { Cut, Copy, Paste, Delete };

    void buildPages();
    void buildMenu();
    QLineEdit *addEdit(std::string_view name);
    QComboBox *addCombo(std::string_view name);
    QLineEdit *addDateEdit(std::string_view name);
    QCheckBox *addCheck(std::string_view name);
    QPushButton *addButton(const char *name, const QString &caption);
    QLabel *addLabel(const QString &name);
    QValidator *textValidator();

    void FormShow();
    void applyWindowAppearance();
    void setFieldLabels();
    void applyBrowseOnly();
    void setDateMasks();

    QString textOf(const EditorControl &control) const;
    void setTextOf(const EditorControl &control, const QString &text);
    std::string controlText(std::string_view name) const;
    std::vector<QString> currentValues() const;
    std::string displayName(int field) const;

    void fillEditorBoxes(db::PickListId id);
    void fillWriterBox();
    void focusControl(std::string_view name);
    void moveOnEnter();
    void moveRecord(bool forward);
    platform::Button askWarning(const std::string &question, platform::Button buttons);
    void CheckOutClick(bool checked);
    void selectInto(PickerPurpose purpose);
    void editCommand(int command);
    void MenuHelpClick();

    app::ProgramState &m_state;
    db::PickLists m_lists;

    QTabWidget *m_notebook = nullptr;
    QValidator *m_textValidator = nullptr;
    std::map<std::string, QWidget *, std::less<>> m_controls;
    std::map<int, QLabel *> m_fieldLabels; // by field number
    QLabel *m_starLabel = nullptr;
    QLineEdit *m_checkDate = nullptr;
    QLineEdit *m_purchDate = nullptr;
    QCheckBox *m_checkOut = nullptr;
    QCheckBox *m_viewed = nullptr;
    std::vector<QLabel *> m_titleLabels;

    std::vector<QString> m_snapshot;
    QString m_rememberedCheckDate;
    QString m_rememberedCheckName;
};

} // namespace edit
