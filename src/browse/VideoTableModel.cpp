/*
 * Presents the visible records of a db::Table as grid rows, reading each record's fields as text
 * only when a cell is asked for and keeping them in a bounded cache of 64-row blocks that are
 * evicted oldest first. The table's change listener drives reload, which resets the model. While
 * suspend or a running setData holds m_suspended above zero, a change is only flagged and is
 * handled once, at resume or endEdit. An edit goes from setData to postCell to endEdit. The post
 * runs with the count raised, so the listener's call is deferred; endEdit then refreshes one row,
 * moves one row, or queues a full reload.
 */
#include "browse/VideoTableModel.h"

#include "browse/CellValueRules.h"
#include "db/DatabaseError.h"
#include "db/FieldTable.h"
#include "db/Table.h"
#include "platform/ErrorReport.h"
#include "platform/Text.h"
#include "settings/Settings.h"

#include <algorithm>

namespace browse {

namespace {

// The two yes/no fields the grid shows as check boxes.
constexpr int CheckOutColumn = 30; // CheckOut
constexpr int ViewedColumn = 36;   // Viewed

} // namespace

VideoTableModel::VideoTableModel(db::Table &table, const settings::Settings &settings, QObject *parent)
    : QAbstractTableModel(parent), m_table(table), m_settings(settings)
{
    // The listener stays registered for the model's lifetime; the destructor clears it, so the
    // table does not call back into a destroyed model.
    m_table.setChangeListener([this] { tableChanged(); });
    // A closed table gives no rows; reload fills them once the table is opened.
    if (m_table.isOpen())
        m_rows = m_table.visibleRecords();
}

VideoTableModel::~VideoTableModel()
{
    m_table.setChangeListener({});
}

int VideoTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int VideoTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : db::FieldCount;
}

bool VideoTableModel::isCheckBoxColumn(int column) const
{
    return column == CheckOutColumn || column == ViewedColumn;
}

const QString &VideoTableModel::cell(int row, int column) const
{
    // Worked example: row 130 lies in block 2 (130 / 64), which covers rows 128 to 191, at offset
    // 2 within it.
    const int blockNumber = row / BlockRows;
    auto found = m_blocks.find(blockNumber);
    if (found == m_blocks.end()) {
        // At 32 cached blocks the first-loaded block is dropped. Age is by load order, not by last
        // use, so a block read often is still evicted when its turn comes.
        if (m_blocks.size() >= MaxBlocks) {
            m_blocks.erase(m_blockAge.front());
            m_blockAge.pop_front();
        }
        // The block is sized for a full 64 rows even at the end of the list. Rows past
        // m_rows.size(), and fields beyond the table's own column count, stay as empty strings.
        Block block(static_cast<size_t>(BlockRows) * db::FieldCount);
        const int first = blockNumber * BlockRows;
        const int last = std::min(first + BlockRows, static_cast<int>(m_rows.size()));
        for (int r = first; r < last; ++r) {
            try {
                const db::Record record = m_table.record(m_rows[static_cast<size_t>(r)]);
                const int columns = std::min<int>(db::FieldCount, static_cast<int>(m_table.columns().size()));
                for (int c = 0; c < columns; ++c)
                    block[static_cast<size_t>((r - first) * db::FieldCount + c)] =
                        platform::toQString(record.text(c));
            } catch (const db::DatabaseError &) {
                // Gone since the rows were read (packed by someone, table closed): blank.
            }
        }
        found = m_blocks.emplace(blockNumber, std::move(block)).first;
        m_blockAge.push_back(blockNumber);
    }
    // Returns a reference into the cached block. It stays valid only until a later cell call
    // evicts that block or the cache is cleared, so callers must use it at once.
    return found->second[static_cast<size_t>((row % BlockRows) * db::FieldCount + column)];
}

QVariant VideoTableModel::data(const QModelIndex &index, int role) const
{
    // A closed table shows empty cells instead of reading records.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= db::FieldCount || !m_table.isOpen())
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Check-box columns give their text only as EditRole, so the cell draws just the tick
        // while an editor still gets the stored text.
        if (isCheckBoxColumn(column) && role == Qt::DisplayRole)
            return {};
        return cell(index.row(), column);
    case Qt::CheckStateRole:
        if (!isCheckBoxColumn(column))
            return {};
        // Only the exact text Yes ticks the box; any other stored text, empty included, shows
        // unticked.
        return cell(index.row(), column) == QLatin1String("Yes") ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // Fields of type 'N' in the field table are right-aligned; all others are left-aligned.
        if (db::fieldTable()[static_cast<size_t>(column)].type == 'N')
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant VideoTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section == m_markedRow ? QStringLiteral("\u25B6") : QString();
    if (section < 0 || section >= db::FieldCount)
        return {};
    return platform::toQString(m_settings.fields[static_cast<size_t>(section)].displayName);
}

Qt::ItemFlags VideoTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Without editing, cells keep the base flags, so the view neither opens an editor nor lets a
    // box be ticked.
    if (!m_editable || !index.isValid())
        return flags;
    // The yes/no fields are ticked, not typed.
    return flags | (isCheckBoxColumn(index.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool VideoTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_editable || !index.isValid() || index.column() >= db::FieldCount || !m_table.isOpen())
        return false;
    const int column = index.column();
    std::string text;
    // A tick in a check-box column stores Yes or No. EditRole text is stored as typed, and any
    // other role is refused.
    if (role == Qt::CheckStateRole && isCheckBoxColumn(column))
        text = value.value<Qt::CheckState>() == Qt::Checked ? "Yes" : "No";
    else if (role == Qt::EditRole)
        text = platform::fromQString(value.toString());
    else
        return false;
    // recordAt answers 0 for a row outside m_rows, and that row is refused rather than posted.
    const uint32_t recno = recordAt(index.row());
    if (recno == 0)
        return false;
    // Leaving a cell unchanged writes nothing.
    if (platform::toQString(text) == cell(index.row(), column))
        return true;

    // The count is raised before posting, so the table's change notice from the post is only
    // flagged by tableChanged. endEdit lowers the count again and decides how to refresh.
    ++m_suspended;
    const bool posted = postCell(recno, column, text);
    endEdit(index.row());
    return posted;
}

bool VideoTableModel::postCell(uint32_t recno, int column, const std::string &text)
{
    try {
        // The table moves to the record only when it is not already current; a failed move refuses
        // the edit without editing the table.
        if (m_table.recNo() != recno && !m_table.goToRecord(recno))
            return false;
        m_table.edit();
        m_table.setText(column, text);
        m_table.post();
        return true;
    } catch (const db::DatabaseError &error) {
        // Cancel drops the half-made edit, so the record stays as it was before the failure.
        m_table.cancel();
        if (m_messages)
            platform::reportError(*m_messages, error);
        return false;
    }
}

// After a cell's post: when the record kept its place only its row is read again, so the
// grid keeps its current cell. A record that moved in the order is moved as a row, so the
// view keeps it current, with its editor, at its new place. Anything else (the record left
// the search's records, others changed too) is read again once the cell's editor has closed:
// a reset now would take the editor from under the view while it is still closing it.
void VideoTableModel::endEdit(int row)
{
    // Under nested suspension (suspend plus an edit), the flag is kept for the last one to end.
    // With no change flagged there is nothing to refresh.
    if (--m_suspended > 0 || !m_changedWhileSuspended)
        return;
    m_changedWhileSuspended = false;
    std::vector<uint32_t> rows;
    try {
        rows = m_table.visibleRecords();
    } catch (const db::DatabaseError &) {
        // A failure while reading the rows leaves the model untouched and queues a full reload,
        // which runs from the event loop after the editor has closed.
        QMetaObject::invokeMethod(this, &VideoTableModel::reload, Qt::QueuedConnection);
        return;
    }
    if (rows != m_rows) {
        row = moveRow(row, std::move(rows));
        if (row < 0) {
            QMetaObject::invokeMethod(this, &VideoTableModel::reload, Qt::QueuedConnection);
            return;
        }
    } else {
        // When the rows are the same, only this row's cached block is dropped, so the next cell
        // call reads its records again, including the edited one.
        const int block = row / BlockRows;
        if (m_blocks.erase(block))
            m_blockAge.erase(std::find(m_blockAge.begin(), m_blockAge.end(), block));
    }
    // Sent for the row at its current place, which after a move is the new row.
    emit dataChanged(index(row, 0), index(row, db::FieldCount - 1));
}

int VideoTableModel::moveRow(int from, std::vector<uint32_t> rows)
{
    const uint32_t recno = recordAt(from);
    const auto found = std::find(rows.begin(), rows.end(), recno);
    // Returns -1 when the record is gone or rows were added or removed; endEdit then queues a full
    // reload.
    if (recno == 0 || found == rows.end() || rows.size() != m_rows.size())
        return -1;
    const int to = static_cast<int>(found - rows.begin());
    // Only this record may have changed its place.
    std::vector<uint32_t> others = m_rows;
    others.erase(others.begin() + from);
    rows.erase(found);
    if (others != rows)
        return -1;
    rows.insert(rows.begin() + to, recno);

    // beginMoveRows takes the destination as it is before the move, so a move down passes the row
    // after the target: from 0 to 2 passes 3.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    m_rows = std::move(rows);
    // Every cached block may now hold rows at their old places, so the whole cache goes.
    m_blocks.clear();
    m_blockAge.clear();
    // The row indicator stays on the record it points at.
    if (m_markedRow == from)
        m_markedRow = to;
    else if (from < m_markedRow && m_markedRow <= to)
        --m_markedRow;
    else if (to <= m_markedRow && m_markedRow < from)
        ++m_markedRow;
    endMoveRows();
    // Covers every row whose marker may have changed between the two places.
    emit headerDataChanged(Qt::Vertical, std::min(from, to), std::max(from, to));
    return to;
}

std::string VideoTableModel::refusal(const QModelIndex &index, const QString &text) const
{
    if (!index.isValid() || index.column() >= db::FieldCount || !m_table.isOpen())
        return {};
    // Field numbers count from 1 and columns from 0, so column 0 is field 1.
    const int field = index.column() + 1;
    std::string name = m_settings.fields[static_cast<size_t>(index.column())].displayName;
    // An empty display name falls back to the field table's own display name in the message.
    if (name.empty())
        name = db::fieldInfo(field).displayName;
    return cellValueProblem(field, platform::fromQString(text), name, m_table.textFormat());
}

void VideoTableModel::reportRefusal(const std::string &message) const
{
    if (m_messages)
        platform::reportError(*m_messages, message);
}

void VideoTableModel::setEditable(bool editable)
{
    if (editable == m_editable)
        return;
    m_editable = editable;
    // Every cell's flags change, so the whole grid is announced; with no rows nothing is emitted.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, db::FieldCount - 1));
}

void VideoTableModel::setMarkedRow(int row)
{
    if (row == m_markedRow)
        return;
    const int old = m_markedRow;
    m_markedRow = row;
    // Both the old and the new marked row are repainted, each only if it lies within the current
    // rows, so -1 is skipped.
    for (int r : {old, row})
        if (r >= 0 && r < rowCount())
            emit headerDataChanged(Qt::Vertical, r, r);
}

void VideoTableModel::reload()
{
    // Read first: a failure leaves the model as it was.
    std::vector<uint32_t> rows;
    if (m_table.isOpen())
        rows = m_table.visibleRecords();
    beginResetModel();
    m_rows = std::move(rows);
    m_blocks.clear();
    m_blockAge.clear();
    // The marker is cleared, since the row numbers may no longer name the same records.
    m_markedRow = -1;
    endResetModel();
}

void VideoTableModel::refreshHeaders()
{
    emit headerDataChanged(Qt::Horizontal, 0, db::FieldCount - 1);
}

void VideoTableModel::tableChanged()
{
    // While suspended, a change is only flagged; resume or endEdit then refreshes once.
    if (m_suspended > 0) {
        m_changedWhileSuspended = true;
        return;
    }
    reload();
}

void VideoTableModel::suspend()
{
    ++m_suspended;
}

void VideoTableModel::resume()
{
    // A resume without a matching suspend is ignored. The reload happens only when the count
    // reaches zero with a change flagged.
    if (m_suspended > 0 && --m_suspended == 0 && m_changedWhileSuspended) {
        m_changedWhileSuspended = false;
        reload();
    }
}

uint32_t VideoTableModel::recordAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return 0;
    return m_rows[static_cast<size_t>(row)];
}

int VideoTableModel::rowOf(uint32_t recno) const
{
    // A linear search over the visible rows.
    const auto found = std::find(m_rows.begin(), m_rows.end(), recno);
    return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
}

} // namespace browse
