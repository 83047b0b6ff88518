// The record editor's commands: storing the record, moving to another, a new record, leaving,
// the Select buttons and the Edit and Help menus.
#include "edit/TMyEdit.h"

#include "db/DatabaseError.h"
#include "db/FieldTable.h"
#include "db/ProgramFile.h"
#include "edit/EditorControls.h"
#include "edit/RecordValidation.h"
#include "edit/TMyOscarAward.h"
#include "platform/ErrorReport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace edit {

// ---- storing -----------------------------------------------------------------------------

bool TMyEdit::DoUpdate()
{
    // The braces fill UpdateTexts in member order: check date, purchase date, list price, purchase
    // price, play time and year. Any reordering here must match the struct.
    const UpdateTexts texts{controlText("CheckDate"),  controlText("PurchDate"), controlText("ListPrice"),
                            controlText("PurchPrice"), controlText("PlayTime"),  controlText("YearReleased")};
    db::Table &table = m_state.table;
    // Only the first failing check is reported. Its message is shown, then its page and control
    // get the focus, and nothing is written.
    if (const auto failure = RecordValidation::check(texts, table.textFormat().date)) {
        platform::MessageRequest request;
        request.text = failure->message;
        request.caption = "Error";
        request.buttons = platform::Button::Ok;
        request.icon = platform::Icon::Error;
        m_state.platform.messages.show(request);
        m_notebook->setCurrentIndex(failure->page);
        focusControl(failure->control);
        return false;
    }

    // The pick lists take the record's values before the table write is tried. The catch below
    // leaves them as they are.
    m_lists.addRecord(listValues([this](std::string_view name) { return controlText(name); }));
    // The Writer box is refilled from the writers list, and fillCombo keeps the text the user
    // typed.
    fillWriterBox();

    // The mode is kept so that a failed write can put it back.
    const app::EditorMode previousMode = m_state.editorMode;
    try {
        // In Edit mode the current row is changed. Any other mode, such as Add or Copy, appends a
        // new row.
        if (previousMode == app::EditorMode::Edit)
            table.edit();
        else
            table.append();
        // From here on the stored record counts as edited, so a later update rewrites this row
        // instead of appending another.
        m_state.editorMode = app::EditorMode::Edit;
        for (const EditorControl &c : editorControls()) {
            std::string text = controlText(c.name);
            // A blank date mask is stored as empty text, and a Float field's price is stored in
            // plain digits.
            if (c.kind == ControlKind::Date)
                text = RecordValidation::dateForStorage(text);
            else if (db::fieldInfo(c.field).kind == db::StorageKind::Float)
                text = RecordValidation::priceForStorage(text);
            table.setText(db::fieldInfo(c.field).columnName, text);
        }
        table.post();
    } catch (const db::DatabaseError &error) {
        // Leave the table as it was and the window as the user left it.
        if (table.isOpen() &&
            (table.state() == db::Table::State::Edit || table.state() == db::Table::State::Insert))
            table.cancel();
        // The old mode comes back, so a record that was never stored is still treated as unstored.
        m_state.editorMode = previousMode;
        platform::reportError(m_state.platform.messages, error);
        return false;
    }
    return true;
}

void TMyEdit::DoAnUpdate()
{
    // The snapshot moves only after a successful write, so a failed update still counts as changed
    // data.
    if (DoUpdate())
        SaveValues();
}

void TMyEdit::DoUpdateAndExit()
{
    // Closing through done also saves the pick lists.
    if (DoUpdate())
        done(Accepted);
}

// ---- moving and leaving ------------------------------------------------------------------

platform::Button TMyEdit::askWarning(const std::string &question, platform::Button buttons)
{
    platform::MessageRequest request;
    request.text = question;
    request.caption = "Warning";
    request.buttons = buttons;
    // No is the default, so pressing Enter on the question neither stores nor moves.
    request.defaultButton = platform::Button::No;
    request.icon = platform::Icon::Question;
    request.beep = true;
    return m_state.platform.messages.show(request);
}

void TMyEdit::moveRecord(bool forward)
{
    using platform::Button;
    // In browse-only mode nothing can be stored, so the record is left without a question.
    if (!m_state.browseOnly) {
        const std::string where = forward ? "next" : "previous";
        std::string question;
        // Outside Edit mode the shown values are not in the table yet, so the question is asked
        // even when nothing changed.
        if (m_state.editorMode != app::EditorMode::Edit)
            question = "This record has not been updated yet.  Update this record before moving to the " +
                       where + " record?";
        else if (ValuesChanged())
            question = "Data has changed.  Update this record before moving to the " + where + " record?";
        if (!question.empty()) {
            const Button answer = askWarning(question, Button::Yes | Button::No | Button::Cancel);
            // Cancel, or a Yes whose update fails, keeps the current record. No moves without
            // storing.
            if (answer == Button::Cancel || (answer == Button::Yes && !DoUpdate()))
                return;
        }
    }
    db::Table &table = m_state.table;
    if (!table.isOpen())
        return;
    // A record number of 0 means there is no current record. first is tried, and if the number is
    // still 0 the table is empty.
    if (table.recNo() == 0)
        table.first();
    if (table.recNo() == 0)
        return; // an empty table has no record to show
    if (forward)
        table.next();
    else
        table.prior();
    // The loaded record becomes the new snapshot and is in Edit mode, because it already exists in
    // the table.
    LoadInData();
    SetTitleLabels();
    SaveValues();
    m_state.editorMode = app::EditorMode::Edit;
}

void TMyEdit::DoPreviousRecord()
{
    moveRecord(false);
}

void TMyEdit::DoNextRecord()
{
    moveRecord(true);
}

void TMyEdit::DoNewRecord()
{
    using platform::Button;
    if (ValuesChanged()) {
        const Button answer = askWarning("Data has changed.  Update this record before creating new one?",
                                         Button::Yes | Button::No | Button::Cancel);
        // As in moveRecord, only No or a successful update lets the clearing go ahead.
        if (answer == Button::Cancel || (answer == Button::Yes && !DoUpdate()))
            return;
    }
    DoClear();
    // Add mode is set after the clear, so the next update appends a new row.
    m_state.editorMode = app::EditorMode::Add;
    SaveValues();
    focusControl("Title");
}

void TMyEdit::DoExit()
{
    using platform::Button;
    // In browse-only mode, or with no changes, the window closes at once. Otherwise only Yes
    // closes it.
    if (!m_state.browseOnly && ValuesChanged() &&
        askWarning("Data has changed.  Do you want to exit without updating?", Button::Yes | Button::No) !=
            Button::Yes)
        return;
    done(Rejected);
}

void TMyEdit::reject()
{
    // Escape and the close box leave the way the Exit button does.
    DoExit();
}

void TMyEdit::done(int result)
{
    // The pick lists are saved on every way out, whether by Update & Exit, Exit, Escape or the
    // close box.
    QDialog::done(result);
    SaveAllLists();
}

// ---- buttons and menus -------------------------------------------------------------------

void TMyEdit::selectInto(PickerPurpose purpose)
{
    const PickerPurposeInfo &info = pickerPurposeInfo(purpose);
    // The edit that receives the value comes from the purpose's info. The picker starts from that
    // edit's text, and its result replaces the text only when the picker is accepted.
    auto *target = static_cast<QLineEdit *>(m_controls.find(info.targetControl)->second);
    TMyOscarAward picker(m_state, purpose, target->text(), this);
    if (picker.exec() == Accepted)
        target->setText(picker.resultText());
}

void TMyEdit::editCommand(int command)
{
    QWidget *w = focusWidget();
    QLineEdit *edit = qobject_cast<QLineEdit *>(w);
    // For an editable combo box, the command goes to its inner line edit.
    if (auto *box = qobject_cast<QComboBox *>(w))
        edit = box->lineEdit();
    // The date edits take no Edit menu commands, and neither does a control that is not a text
    // field.
    if (!edit || edit == m_checkDate || edit == m_purchDate)
        return;
    switch (command) {
    case Cut:
        edit->cut();
        break;
    case Copy:
        edit->copy();
        break;
    case Paste:
        edit->paste();
        break;
    case Delete:
        // Delete removes only a selection. Without one, del would remove the character to the
        // right of the cursor.
        if (edit->hasSelectedText())
            edit->del();
        break;
    }
}

void TMyEdit::MenuHelpClick()
{
    // The help file is looked up in the program directory and opened at the Input Window keyword.
    m_state.platform.helpViewer.showHelpKeyword(db::programFilePath(m_state.programDirectory, "RELLDG.HLP"),
                                                "Input Window");
}

} // namespace edit
