#include "browse/ViewerGridDelegate.h"

#include "browse/ViewerOptions.h"
#include "db/FieldTable.h"
#include "db/PickListTable.h"
#include "db/PickLists.h"
#include "platform/Text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

namespace browse {

namespace {

// The model's columns are the fields in field-table order.
int fieldOf(const QModelIndex &index)
{
    return index.column() + 1;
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
    QStyledItemDelegate::paint(painter, option, index);
    if (!m_rowLines && !m_columnLines)
        return;
    const QWidget *widget = option.widget;
    const int gridHint = widget ? widget->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, widget) : 0;
    painter->save();
    painter->setPen(QColor::fromRgba(static_cast<QRgb>(gridHint)));
    const QRect r = option.rect;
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
    if (field < 1 || field > db::FieldCount)
        return nullptr;
    const InPlaceEditor kind = inPlaceEditor(field);
    const int size = db::fieldInfo(field).size;
    switch (kind.kind) {
    case CellEditor::CheckBox:
        return nullptr;
    case CellEditor::PickList: {
        auto *box = new QComboBox(parent);
        box->setObjectName(QString::fromLatin1(kind.comboName.data(), qsizetype(kind.comboName.size())));
        box->setEditable(true);
        // The list grows by exact values only: no case-blind completion or matching.
        box->setCompleter(nullptr);
        box->setDuplicatesEnabled(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->lineEdit()->setMaxLength(size);
        box->setFont(option.font);
        if (m_lists)
            if (const db::PickList *list = m_lists->gridBox(kind.comboName))
                for (const std::string &value : list->values())
                    box->addItem(platform::toQString(value));
        return box;
    }
    case CellEditor::Text:
        break;
    }
    auto *edit = new QLineEdit(parent);
    edit->setObjectName("InPlaceEdit");
    edit->setMaxLength(size);
    edit->setFrame(false);
    return edit;
}

void ViewerGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        box->setCurrentIndex(-1);
        box->setEditText(text);
        box->lineEdit()->selectAll();
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(text);
        edit->selectAll();
    }
}

void ViewerGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        const QString text = box->currentText();
        if (!model->setData(index, text, Qt::EditRole))
            return;
        // AddToListGrid: a value the box did not offer joins its list (for the stars, the
        // one list all six star boxes offer).
        if (m_lists)
            if (const auto id = db::pickListByGridBox(platform::fromQString(box->objectName())))
                m_lists->grid().add(*id, platform::fromQString(text));
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
}

} // namespace browse
