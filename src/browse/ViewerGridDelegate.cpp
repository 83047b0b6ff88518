/*
 * Draws the viewer grid's optional row and column lines and runs in-place editing of its cells.
 * createEditor builds an editable combo box for pick-list fields or a frameless line edit for the
 * rest, and records each open editor in m_cells against its cell. The event filter checks the text
 * when Return, Enter, Tab or Backtab is pressed and keeps the editor open if the model refuses it.
 * When the focus leaves instead, setModelData finds the refusal and reopen edits the cell again on
 * the next event-loop turn, with the refused text held in m_keptCell and m_keptText for
 * setEditorData to put back. m_reporting stops the refusal message's focus change from ending the
 * edit, and accepted combo values are added to the field's grid pick list.
 */
#include "browse/ViewerGridDelegate.h"

#include "browse/VideoTableModel.h"
#include "browse/ViewerOptions.h"
#include "db/FieldTable.h"
#include "db/PickListTable.h"
#include "db/PickLists.h"
#include "platform/Text.h"
#include "platform/qt/Cp1252Validator.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace browse {

namespace {

// The model's columns are the fields in field-table order.
int fieldOf(const QModelIndex &index)
{
    // Column 0 is field 1, so an invalid index (column -1) gives 0, which createEditor rejects.
    return index.column() + 1;
}

QString editorText(const QWidget *editor)
{
    // Combo boxes are tried first because the editor widget is the box itself, not the line edit
    // inside it.
    if (auto *box = qobject_cast<const QComboBox *>(editor))
        return box->currentText();
    if (auto *edit = qobject_cast<const QLineEdit *>(editor))
        return edit->text();
    // Any other widget gives an empty string, which the model then judges like an empty cell.
    return {};
}

// For a combo box, its embedded line edit, so selecting the text works the same on both editor
// kinds.
QLineEdit *lineEditOf(QWidget *editor)
{
    if (auto *box = qobject_cast<QComboBox *>(editor))
        return box->lineEdit();
    return qobject_cast<QLineEdit *>(editor);
}

// The drop-down list opens as wide as its longest entry needs, up to the screen's width,
// however narrow its column.
void fitListWidth(QComboBox *box)
{
    QAbstractItemView *list = box->view();
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(box->itemText(i)));
    // Room beyond the text: the frame on both sides, a vertical scroll bar, four focus-frame
    // margins and 8 spare pixels.
    const int margins = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width() +
                        4 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 8;
    int width = widest + margins;
    // For example, a widest entry of 900 pixels on a screen 800 pixels wide gives a list 800
    // pixels wide.
    if (const QScreen *screen = box->screen())
        width = std::min(width, screen->availableGeometry().width());
    // A minimum width on the view lets the popup grow wider than the box and its column.
    list->setMinimumWidth(width);
}

} // namespace

ViewerGridDelegate::ViewerGridDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void ViewerGridDelegate::setLines(bool rowLines, bool columnLines)
{
    m_rowLines = rowLines;
    m_columnLines = columnLines;
}

// The view draws no lines of its own: rows and columns have a setting each.
void ViewerGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // The base draws the cell first so the lines land on top of its background.
    QStyledItemDelegate::paint(painter, option, index);
    if (!m_rowLines && !m_columnLines)
        return;
    const QWidget *widget = option.widget;
    // The style's grid colour comes back as an int holding a QRgb; without a widget it is 0, which
    // QColor::fromRgba reads as fully transparent.
    const int gridHint = widget ? widget->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, widget) : 0;
    painter->save();
    painter->setPen(QColor::fromRgba(static_cast<QRgb>(gridHint)));
    const QRect r = option.rect;
    // Each cell draws only its right and bottom edges; its left and top come from its neighbours,
    // so no line is drawn twice.
    if (m_columnLines)
        painter->drawLine(r.topRight(), r.bottomRight());
    if (m_rowLines)
        painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
}

QWidget *ViewerGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    const int field = fieldOf(index);
    // Columns outside the field table get no editor and so cannot be edited in place.
    if (field < 1 || field > db::FieldCount)
        return nullptr;
    const InPlaceEditor kind = inPlaceEditor(field);
    const int size = db::fieldInfo(field).size;
    switch (kind.kind) {
    // Yes/no fields are ticked in the cell itself, so no editor widget is made.
    case CellEditor::CheckBox:
        return nullptr;
    case CellEditor::PickList: {
        auto *box = new QComboBox(parent);
        // The object name carries the main window's box name; setModelData reads it back to find
        // which pick list to grow.
        box->setObjectName(QString::fromLatin1(kind.comboName.data(), qsizetype(kind.comboName.size())));
        box->setEditable(true);
        // The list grows by exact values only: no case-blind completion or matching.
        box->setCompleter(nullptr);
        // With NoInsert the box never adds typed text to its own items; the list only grows
        // through the pick lists in setModelData.
        box->setDuplicatesEnabled(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        // The typed text is held to the field's width, for example 20 characters for Category.
        box->lineEdit()->setMaxLength(size);
        box->setFont(option.font);
        box->setValidator(new platform::Cp1252Validator(box));
        // Without pick lists the box drops down nothing but still takes typed text.
        if (m_lists)
            if (const db::PickList *list = m_lists->gridBox(kind.comboName))
                for (const std::string &value : list->values())
                    box->addItem(platform::toQString(value));
        // Measured after the items are added, since the width depends on them.
        fitListWidth(box);
        // m_cells tells eventFilter which widgets are editors and for which cell; the destroyed
        // connection removes the entry when the view deletes the editor.
        m_cells.insert(box, index);
        connect(box, &QObject::destroyed, this, [this, box] { m_cells.remove(box); });
        return box;
    }
    // Text, and any kind not handled above, falls through to the line edit.
    case CellEditor::Text:
        break;
    }
    auto *edit = new QLineEdit(parent);
    edit->setObjectName("InPlaceEdit");
    edit->setMaxLength(size);
    edit->setFrame(false);
    edit->setValidator(new platform::Cp1252Validator(edit));
    m_cells.insert(edit, index);
    connect(edit, &QObject::destroyed, this, [this, edit] { m_cells.remove(edit); });
    return edit;
}

void ViewerGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    QString text = index.data(Qt::EditRole).toString();
    // A cell being reopened after a refusal gets the text the user typed, not the stored value;
    // clearing m_keptCell makes this happen once only.
    if (m_keptCell.isValid() && m_keptCell == index) {
        text = m_keptText; // what the user typed, refused, to be corrected
        m_keptCell = QPersistentModelIndex();
    }
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        // Clearing the current index first means no list entry is selected, so the edit text shows
        // the value even when the list lacks it.
        box->setCurrentIndex(-1);
        box->setEditText(text);
        // With the whole text selected, typing replaces the value.
        box->lineEdit()->selectAll();
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(text);
        edit->selectAll();
    }
}

void ViewerGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // Keys that leave the cell are checked before; this is the view closing the editor
    // because the focus went elsewhere: the text is refused and comes back in its editor.
    if (refused(editor, index)) {
        // The editor is closing at this point, so reopen waits until it is gone before editing the
        // cell again.
        reopen(editor, index, editorText(editor));
        return;
    }
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        const QString text = box->currentText();
        // A value the model rejects is not added to any list.
        if (!model->setData(index, text, Qt::EditRole))
            return;
        // AddToListGrid: a value the box did not offer joins its list (for the stars, the
        // one list all six star boxes offer).
        if (m_lists)
            if (const auto id = db::pickListByGridBox(platform::fromQString(box->objectName())))
                m_lists->grid().add(*id, platform::fromQString(text));
        return;
    }
    // Line edits store the text as typed; the model's answer is not checked.
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
}

} // namespace browse

namespace browse {

bool ViewerGridDelegate::refused(QWidget *editor, const QModelIndex &index) const
{
    // Only a VideoTableModel can refuse text; any other model takes every text.
    const auto *model = qobject_cast<const VideoTableModel *>(index.model());
    if (!model)
        return false;
    // An empty problem string means the text can be stored.
    const std::string problem = model->refusal(index, editorText(editor));
    if (problem.empty())
        return false;
    // The message box takes the focus from the editor, which must not end the edit.
    m_reporting = true;
    model->reportRefusal(problem);
    m_reporting = false;
    return true;
}

void ViewerGridDelegate::reopen(QWidget *editor, const QModelIndex &index, const QString &text) const
{
    QAbstractItemView *view = nullptr;
    // Walks up the parents to the view; an editor's parent is usually the view's viewport, not the
    // view itself.
    for (QWidget *w = editor->parentWidget(); w && !view; w = w->parentWidget())
        view = qobject_cast<QAbstractItemView *>(w);
    // Without a view the refused text is dropped and nothing reopens.
    if (!view)
        return;
    // A persistent index follows row moves before the timer fires; if the row is deleted it
    // becomes invalid and nothing reopens.
    const QPersistentModelIndex cell(index);
    // The zero-delay timer runs after the current close has finished, so the view will open a new
    // editor on the same cell; being parented to the view, it is dropped if the view goes first.
    QTimer::singleShot(0, view, [this, view, cell, text] {
        if (!cell.isValid())
            return;
        // The kept text is set only around edit(), which calls setEditorData as it opens the
        // editor; the clearing after it covers the case where no editor opens.
        m_keptCell = cell;
        m_keptText = text;
        view->setCurrentIndex(cell);
        view->edit(cell);
        m_keptCell = QPersistentModelIndex();
    });
}

bool ViewerGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    // Non-widgets and widgets that are not open editors get the base handling.
    const auto cell = editor ? m_cells.constFind(editor) : m_cells.constEnd();
    if (cell == m_cells.constEnd())
        return QStyledItemDelegate::eventFilter(object, event);
    // The refusal message is showing: these events pass to the editor but do not end the edit.
    if (m_reporting && (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide))
        return false; // not the end of the edit
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // A refused key is swallowed so the view neither commits nor moves; the focus and a
            // full selection go back to the editor for correcting.
            if (refused(editor, *cell)) {
                editor->setFocus();
                if (QLineEdit *edit = lineEditOf(editor))
                    edit->selectAll();
                return true;
            }
            // Accepted keys reach the base filter, which commits the text and closes the editor.
            break;
        default:
            break;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace browse
