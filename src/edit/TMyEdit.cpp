// The record editor: showing a record, reading and filling its controls, the pick lists and
// the Enter chain. Its pages and menu are built in TMyEditPages.cpp, its commands are in
// TMyEditCommands.cpp, and the rules about its controls in EditorControls.
#include "edit/TMyEdit.h"

#include "db/FieldTable.h"
#include "edit/EditorControls.h"
#include "edit/RecordValidation.h"
#include "edit/TMyEditBox.h"
#include "platform/Text.h"
#include "platform/qt/MenuShortcuts.h"
#include "settings/ui/WindowAppearance.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>

namespace edit {

namespace {

using platform::toQString;

// A date edit's text as the mask holds it: literals kept, empty positions as blanks.
QString maskedText(const QLineEdit *edit)
{
    QString text = edit->displayText();
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    return text;
}

void fillCombo(QComboBox *box, const std::vector<std::string> &values)
{
    // Refilling must not disturb what the user typed.
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    for (const std::string &v : values)
        box->addItem(toQString(v));
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

} // namespace

TMyEdit::TMyEdit(app::ProgramState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName("TMyEdit");
    setWindowTitle("Edit");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    buildPages();
    buildMenu();
    applyBrowseOnly();

    // Every control's keys pass through the window first, for the Enter chain.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // Ctrl+U, Ctrl+E and the other menu keys are the menu's, even in a text box.
    new platform::MenuShortcuts(*this);

    m_lists.editor().setChangeListener([this](db::PickListId id) { fillEditorBoxes(id); });
    LoadAllList();
}

// ---- showing -----------------------------------------------------------------------------

int TMyEdit::execute()
{
    return exec();
}

int TMyEdit::execute(app::EditorMode mode)
{
    m_state.editorMode = mode;
    return exec();
}

void TMyEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// The program-wide show routine (interface fonts, window-size factor, centring on the
// screen, the editor's colour scheme) is called here and nowhere else.
void TMyEdit::applyWindowAppearance()
{
    // The record's title at the foot of three pages is the heading.
    appearance::showWindow(*this, m_state, settings::EditGroup, {"LibraryItem", "WorthItem", "WarrantyItem"});
}

void TMyEdit::FormShow()
{
    applyWindowAppearance();
    if (y() > 10)
        move(x(), y() - 10);
    setFieldLabels();
    applyBrowseOnly();
    setDateMasks();
    m_notebook->setCurrentIndex(0);
    if (m_state.editorMode == app::EditorMode::Add)
        DoClear();
    else
        LoadInData();
    SetTitleLabels();
    SaveValues();
    focusControl("Title");
}

std::string TMyEdit::displayName(int field) const
{
    const std::string &name = m_state.settings.fields[size_t(field - 1)].displayName;
    return name.empty() ? std::string(db::fieldInfo(field).displayName) : name;
}

void TMyEdit::setFieldLabels()
{
    for (const auto &[field, label] : m_fieldLabels)
        label->setText(toQString(displayName(field)));
    m_starLabel->setText(toQString(displayName(editorControl("Star1")->field)));
    m_viewed->setText(toQString(displayName(editorControl("Viewed")->field)));
    m_checkOut->setText(toQString(displayName(editorControl("CheckOut")->field)));
}

void TMyEdit::setDateMasks()
{
    // Two digits, separator, two digits, separator, four digits; the separator is literal.
    const QString sep = QStringLiteral("\\") + QLatin1Char(m_state.table.textFormat().date.separator);
    const QString mask = "99" + sep + "99" + sep + "9999;_";
    for (QLineEdit *edit : {m_checkDate, m_purchDate})
        if (edit->inputMask() != mask)
            edit->setInputMask(mask);
}

void TMyEdit::SetTitleLabels()
{
    const QString text = toQString(displayName(1) + ": ") + textOf(*editorControl("Title"));
    for (QLabel *label : m_titleLabels)
        label->setText(text);
}

// ---- fields ------------------------------------------------------------------------------

QString TMyEdit::textOf(const EditorControl &c) const
{
    QWidget *w = m_controls.find(c.name)->second;
    switch (c.kind) {
    case ControlKind::Edit:
        return static_cast<QLineEdit *>(w)->text();
    case ControlKind::Combo:
        return static_cast<QComboBox *>(w)->currentText();
    case ControlKind::Date:
        return maskedText(static_cast<QLineEdit *>(w));
    case ControlKind::Check:
        return static_cast<QCheckBox *>(w)->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No");
    }
    return {};
}

void TMyEdit::setTextOf(const EditorControl &c, const QString &text)
{
    QWidget *w = m_controls.find(c.name)->second;
    switch (c.kind) {
    case ControlKind::Edit:
    case ControlKind::Date:
        static_cast<QLineEdit *>(w)->setText(text);
        static_cast<QLineEdit *>(w)->setCursorPosition(0); // long values show their start
        break;
    case ControlKind::Combo:
        static_cast<QComboBox *>(w)->setEditText(text.left(db::fieldInfo(c.field).size));
        break;
    case ControlKind::Check:
        static_cast<QCheckBox *>(w)->setChecked(text == QLatin1String("Yes"));
        break;
    }
}

std::string TMyEdit::controlText(std::string_view name) const
{
    return platform::fromQString(textOf(*editorControl(name)));
}

std::vector<QString> TMyEdit::currentValues() const
{
    std::vector<QString> values;
    for (const EditorControl &c : editorControls())
        values.push_back(textOf(c).left(db::fieldInfo(c.field).size));
    return values;
}

void TMyEdit::LoadInData()
{
    db::Table &table = m_state.table;
    const bool hasRecord = table.isOpen() && table.recNo() != 0;
    const db::TextFormat &format = table.textFormat();
    for (const EditorControl &c : editorControls()) {
        std::string text;
        if (hasRecord) {
            const db::FieldInfo &f = db::fieldInfo(c.field);
            const db::Record record = table.current();
            const int column = record.index(f.columnName);
            if (c.kind == ControlKind::Date)
                text = RecordValidation::maskText(record.date(column), format.date);
            else if (f.kind == db::StorageKind::Float && !record.isEmpty(column))
                text = db::formatNumber(record.number(column)); // prices are typed with a full stop
            else
                text = record.text(column);
        }
        setTextOf(c, toQString(text));
    }
    m_rememberedCheckDate = maskedText(m_checkDate).left(RememberedDateLength);
    m_rememberedCheckName = textOf(*editorControl("CheckName")).left(RememberedNameLength);
}

void TMyEdit::SaveValues()
{
    m_snapshot = currentValues();
}

bool TMyEdit::ValuesChanged() const
{
    return currentValues() != m_snapshot;
}

void TMyEdit::DoClear()
{
    for (const EditorControl &c : editorControls()) {
        const std::string_view text = clearedText(c.name);
        setTextOf(c, QString::fromLatin1(text.data(), qsizetype(text.size())));
    }
    SetTitleLabels();
}

void TMyEdit::CheckOutClick(bool checked)
{
    auto *name = static_cast<QComboBox *>(m_controls.find("CheckName")->second);
    if (checked) {
        m_checkDate->setText(m_rememberedCheckDate);
        name->setEditText(m_rememberedCheckName);
    } else {
        m_rememberedCheckDate = maskedText(m_checkDate).left(RememberedDateLength);
        m_rememberedCheckName = name->currentText().left(RememberedNameLength);
        m_checkDate->clear();
        name->setEditText(QString());
    }
}

// ---- lists -------------------------------------------------------------------------------

void TMyEdit::LoadAllList()
{
    m_lists.loadAllList(m_state.programDirectory);
}

void TMyEdit::SaveAllLists()
{
    m_lists.saveAllLists(m_state.programDirectory);
}

void TMyEdit::fillEditorBoxes(db::PickListId id)
{
    const db::PickListInfo &info = db::pickListInfo(id);
    for (std::string_view box : info.editorBoxes)
        fillCombo(static_cast<QComboBox *>(m_controls.find(box)->second), m_lists.editor().list(id).values());
}

void TMyEdit::fillWriterBox()
{
    fillCombo(static_cast<QComboBox *>(m_controls.find("Writer")->second), m_lists.writers().values());
}

bool TMyEdit::maintainList(int number, QWidget *parent)
{
    return TMyEditBox::execute(parent, m_state, m_lists, number);
}

// ---- keys --------------------------------------------------------------------------------

void TMyEdit::focusControl(std::string_view name)
{
    const EditorControl *c = editorControl(name);
    m_notebook->setCurrentIndex(c->page);
    m_controls.find(name)->second->setFocus();
}

void TMyEdit::moveOnEnter()
{
    // The named control holding the focus, or the one whose part holds it.
    for (QWidget *w = focusWidget(); w && w != this; w = w->parentWidget()) {
        if (!editorControl(w->objectName().toStdString()))
            continue;
        const std::string_view target = enterTarget(w->objectName().toStdString());
        if (!target.empty())
            focusControl(target);
        return;
    }
}

bool TMyEdit::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // Drop-down lists are windows of their own and keep their keys.
    if (widget && widget->window() == this) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                moveOnEnter();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && refreshesTitle(widget->objectName().toStdString())) {
            SetTitleLabels();
        } else if (event->type() == QEvent::FocusIn && (widget == m_checkDate || widget == m_purchDate) &&
                   static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason) {
            // A date is typed from its first digit on, wherever an earlier text left the cursor.
            static_cast<QLineEdit *>(widget)->setCursorPosition(0);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMyEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // never a default button
    QDialog::keyPressEvent(event);
}

} // namespace edit
