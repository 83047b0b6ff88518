#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace db {
class Table;
}
namespace settings {
struct Settings;
}
namespace platform {
class Messages;
}

namespace browse {

// The video table as rows and columns for the viewer grid: one row per visible record in
// the table's current order and filter, one column per field of the field table under its
// display name. Records are read when a row is asked for, through a small cache of row
// blocks, so a large table costs only the rows on screen. With editing allowed a cell's new
// value is posted to its record at once, as the grid's in-place editing expects.
class VideoTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    VideoTableModel(db::Table &table, const settings::Settings &settings, QObject *parent = nullptr);
    ~VideoTableModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Posts the value (text, or a check state for the yes/no fields) to the row's record; a
    // refused value is reported and the record left as it was.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Why the text cannot be stored in the cell, naming its field by its display name; empty
    // when it can.
    std::string refusal(const QModelIndex &index, const QString &text) const;
    // Reports a refusal where refused edits are reported.
    void reportRefusal(const std::string &message) const;

    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    // Where a refused edit is reported; without it the refusal is only the answer false.
    void setMessages(platform::Messages *messages) { m_messages = messages; }
    // The row the row indicator points at; -1 for none.
    void setMarkedRow(int row);

    // Reads the visible records again: after the table was opened, closed or reordered.
    void reload();
    // Display names changed.
    void refreshHeaders();

    // Bulk changes to the table (many appends) without a reload after each record; the
    // reload comes once at resume when anything changed.
    void suspend();
    void resume();

    uint32_t recordAt(int row) const; // 0 when there is no such row
    int rowOf(uint32_t recno) const;  // -1 when the record is not shown

private:
    static constexpr int BlockRows = 64;
    static constexpr size_t MaxBlocks = 32;
    using Block = std::vector<QString>; // BlockRows x columns, row-major

    void tableChanged();
    const QString &cell(int row, int column) const;
    bool isCheckBoxColumn(int column) const;
    bool postCell(uint32_t recno, int column, const std::string &text);
    void endEdit(int row);
    // Moves the row of a record whose place in the order changed, when it is the only change;
    // its new row, or -1.
    int moveRow(int from, std::vector<uint32_t> rows);

    db::Table &m_table;
    const settings::Settings &m_settings;
    std::vector<uint32_t> m_rows;
    int m_suspended = 0;
    bool m_changedWhileSuspended = false;
    bool m_editable = false;
    int m_markedRow = -1;
    platform::Messages *m_messages = nullptr;

    mutable std::unordered_map<int, Block> m_blocks;
    mutable std::deque<int> m_blockAge; // oldest first
};

} // namespace browse
