#pragma once

#include <QStyledItemDelegate>

namespace db {
class PickLists;
}

namespace browse {

// The viewer grid's cells: drawn with the row and column lines the settings ask for, and
// edited in place through the field's grid box (a drop-down of its pick list, growing by
// what is typed into it) or a line edit as long as the field. The yes/no fields are ticked
// in the cell itself and have no editor.
class ViewerGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ViewerGridDelegate(QObject *parent = nullptr);

    // The grid boxes' lists; without them the boxes drop down nothing.
    void setPickLists(db::PickLists *lists) { m_lists = lists; }
    void setLines(bool rowLines, bool columnLines);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    db::PickLists *m_lists = nullptr;
    bool m_rowLines = true;
    bool m_columnLines = true;
};

} // namespace browse
