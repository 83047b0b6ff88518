#pragma once

#include <QHash>
#include <QPersistentModelIndex>
#include <QString>
#include <QStyledItemDelegate>

namespace db {
class PickLists;
}

namespace browse {

// The viewer grid's cells: drawn with the row and column lines the settings ask for, and
// edited in place through the field's grid box (a drop-down of its pick list, growing by
// what is typed into it) or a line edit as long as the field. The yes/no fields are ticked
// in the cell itself and have no editor. A number or date the field cannot take is refused
// with a message and stays in its editor to be corrected; characters the table's code page
// lacks are refused as they are typed.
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

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    // The refusal of the editor's text, reported; false when the text can be stored.
    bool refused(QWidget *editor, const QModelIndex &index) const;
    // Opens the cell's editor again, holding the text, once the closing editor is gone.
    void reopen(QWidget *editor, const QModelIndex &index, const QString &text) const;

    mutable QHash<QWidget *, QPersistentModelIndex> m_cells; // open editors
    mutable bool m_reporting = false;
    mutable QPersistentModelIndex m_keptCell; // reopened with m_keptText
    mutable QString m_keptText;

    db::PickLists *m_lists = nullptr;
    bool m_rowLines = true;
    bool m_columnLines = true;
};

} // namespace browse
