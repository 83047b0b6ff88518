// The viewer grid and the navigator beside it: the grid follows the table's current record,
// and the viewer's options decide its columns, fonts and colours.
#include "app/TMain.h"

#include "browse/VideoTableModel.h"
#include "browse/ViewerGridDelegate.h"
#include "browse/ViewerOptions.h"
#include "edit/TMyEdit.h"
#include "platform/Text.h"
#include "settings/ui/WindowAppearance.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

// Builds the view over the table model and wires it both ways: a change of current row moves the
// table through gridRowChanged, and a model reset puts the selection back on the table's record
// through selectTableRecord. SetViewerOptions later uses m_grid, m_model and m_gridDelegate, so
// this must run first.
void TMain::createGrid()
{
    m_grid = new QTableView(m_client);
    m_grid->setObjectName("ViewerGrid");
    m_model = new browse::VideoTableModel(m_state.table, m_state.settings, this);
    m_model->setMessages(&m_state.platform.messages);
    m_grid->setModel(m_model);
    m_gridDelegate = new browse::ViewerGridDelegate(m_grid);
    m_grid->setItemDelegate(m_gridDelegate);
    m_grid->setShowGrid(false); // the delegate draws the lines the settings ask for
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTabKeyNavigation(true);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height is the font height plus 6 pixels; SetViewerOptions computes it again from the
    // cell font.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->setMinimumWidth(14); // the row indicator column
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setHighlightSections(false);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { gridRowChanged(current.row()); });
    // A reset leaves the view with no current index, so without this the grid would lose its place
    // after each reload.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { selectTableRecord(); });
    // Ctrl+Del deletes the row, asking first, as the Delete command does.
    auto *deleteRow = new QAction(m_grid);
    deleteRow->setObjectName("GridDeleteRow");
    deleteRow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    deleteRow->setShortcutContext(Qt::WidgetShortcut);
    connect(deleteRow, &QAction::triggered, this, [this] {
        // In browse-only mode the shortcut does nothing.
        if (!m_state.browseOnly)
            DoDelete();
    });
    m_grid->addAction(deleteRow);
}

// Loads the grid's pick lists from the program directory; without an editor nothing is loaded.
void TMain::fillGridBoxes()
{
    if (m_editor)
        m_editor->pickLists().loadGridLists(m_state.programDirectory);
}

namespace {

// Builds a QColor from one packed integer, taking each component through the platform helpers.
QColor windowsColor(int value)
{
    return QColor(platform::redOf(value), platform::greenOf(value), platform::blueOf(value));
}

// Starts from the base font, so only the family, style flags and a positive size are replaced.
QFont fontOf(const settings::FontSettings &f, const QFont &base)
{
    QFont font = base;
    font.setFamily(platform::toQString(f.name));
    if (f.size > 0)
        font.setPointSize(f.size);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    return font;
}

} // namespace

// Applies the viewer settings to the grid. Repaints are held off for the whole rebuild and turned
// on again at the end, and the last step puts the current cell back on the table's record, since
// the reload loses it.
void TMain::SetViewerOptions()
{
    const browse::ViewerOptions options = browse::viewerOptions(m_state.settings, m_state.browseOnly);
    QHeaderView *header = m_grid->horizontalHeader();
    QHeaderView *indicator = m_grid->verticalHeader();
    m_grid->setUpdatesEnabled(false);

    m_grid->setTabKeyNavigation(true);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsMovable(false);
    header->setVisible(options.showTitles);
    indicator->setVisible(options.rowIndicator);
    m_grid->setShowGrid(false);
    m_gridDelegate->setLines(options.rowLines, options.columnLines);
    m_model->setEditable(options.editing);
    // With editing on, single cells are selected and an edit starts on a double click, on a click
    // on the selected cell, on the edit key or on typing; with it off, whole rows are selected and
    // nothing starts an edit.
    m_grid->setSelectionBehavior(options.editing ? QAbstractItemView::SelectItems
                                                 : QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(options.editing
                                ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                      QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                : QAbstractItemView::NoEditTriggers);

    // With no alignment in the options the header keeps whatever default alignment it already has.
    if (options.titleAlignment) {
        const Qt::Alignment align = *options.titleAlignment == browse::TitleAlignment::Left ? Qt::AlignLeft
                                    : *options.titleAlignment == browse::TitleAlignment::Right
                                        ? Qt::AlignRight
                                        : Qt::AlignHCenter;
        header->setDefaultAlignment(align | Qt::AlignVCenter);
    }
    // The in-place boxes sit on the grid and take its font.
    m_grid->setFont(fontOf(options.font, font()));
    header->setFont(fontOf(options.titleFont, font()));
    // Scroll bars, corners and the rest of the grid that the cell colour does not cover keep
    // the system's colours, not the window's scheme, so they stay readable on every scheme.
    QPalette cells = appearance::systemPalette(*m_grid);
    cells.setColor(QPalette::Base, windowsColor(options.cellColor));
    cells.setColor(QPalette::Text, windowsColor(options.font.color));
    // The selection stays visible when the grid loses the focus.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        cells.setColor(QPalette::Inactive, role, cells.color(QPalette::Active, role));
    m_grid->setPalette(cells);
    m_grid->setAutoFillBackground(true); // the corner between the scroll bars
    QPalette titles = header->palette();
    titles.setColor(QPalette::Button, windowsColor(options.titleColor));
    titles.setColor(QPalette::Window, windowsColor(options.titleColor));
    titles.setColor(QPalette::ButtonText, windowsColor(options.titleFont.color));
    header->setPalette(titles);
    indicator->setPalette(titles);
    const QFontMetrics cellMetrics(m_grid->font());
    // For example, a cell font 17 pixels high gives rows of 23 pixels and an indicator 17 pixels
    // wide; with a font under 14 pixels the width stays at 14.
    indicator->setDefaultSectionSize(cellMetrics.height() + 6);
    indicator->setDefaultAlignment(Qt::AlignCenter);
    indicator->setFixedWidth(std::max(14, cellMetrics.height()));

    m_model->reload();
    m_model->refreshHeaders();
    // Every column is hidden first, then only the columns in the options are shown, in their
    // order.
    for (int column = 0; column < db::FieldCount; ++column)
        m_grid->setColumnHidden(column, true);
    // Widths are in characters of the cell font, with room for the cell's margins.
    const int charWidth = cellMetrics.averageCharWidth();
    int visual = 0;
    for (const browse::ViewerColumn &column : options.columns) {
        // Field numbers start at 1 and columns at 0: field 3 is column 2.
        const int logical = column.field - 1;
        m_grid->setColumnHidden(logical, false);
        // Each shown column is moved to the next visual place: for fields 5 then 1, column 4 goes
        // to place 0 and column 0 to place 1.
        header->moveSection(header->visualIndex(logical), visual++);
        // For example, 10 characters with an average width of 7 pixels make a column 78 pixels
        // wide.
        m_grid->setColumnWidth(logical, column.width * charWidth + 8);
    }
    m_grid->setUpdatesEnabled(true);
    m_grid->viewport()->update();
    selectTableRecord();
}

// When the table's record is not among the model's rows, the first row is chosen.
void TMain::selectTableRecord()
{
    if (!m_state.table.isOpen() || m_model->rowCount() == 0)
        return;
    int row = m_model->rowOf(m_state.table.recNo());
    if (row < 0)
        row = 0;
    moveToRow(row);
}

// The row is clamped, so -1 becomes 0 and anything past the end becomes the last row. The current
// column is kept, or the leftmost visual column is used when there is none. A change of row
// reaches gridRowChanged through the selection model.
void TMain::moveToRow(int row)
{
    if (m_model->rowCount() == 0)
        return;
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    const int column = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column()
                                                        : m_grid->horizontalHeader()->logicalIndex(0);
    m_grid->setCurrentIndex(m_model->index(row, column));
    m_grid->scrollTo(m_model->index(row, column));
}

// Saves and closes an in-place editor left open on the current cell, and does nothing when none is
// open. These slots are protected in QAbstractItemView, hence the calls by name. The data is
// committed before the editor closes, so the typed value is not lost.
void TMain::finishGridEdit()
{
    const QModelIndex current = m_grid->currentIndex();
    QWidget *editor = current.isValid() ? m_grid->indexWidget(current) : nullptr;
    if (!editor)
        return;
    // The view's own slots, as the delegate ends an edit by Enter.
    QMetaObject::invokeMethod(m_grid, "commitData", Q_ARG(QWidget *, editor));
    QMetaObject::invokeMethod(m_grid, "closeEditor", Q_ARG(QWidget *, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

// A record number of 0 leaves the table alone. The table moves only while it is browsing and on
// another record, so an edit under way is never taken off its record.
void TMain::gridRowChanged(int row)
{
    m_model->setMarkedRow(row);
    const uint32_t recno = m_model->recordAt(row);
    if (recno && m_state.table.isOpen() && m_state.table.state() == db::Table::State::Browse &&
        m_state.table.recNo() != recno)
        m_state.table.goToRecord(recno);
}

// With no current cell row() is -1, so Next goes to row 0 and Prior is clamped to row 0. The
// counter is refreshed after every button.
void TMain::navigatorClicked(app::RecordNavigator::Button button)
{
    const int row = m_grid->currentIndex().row();
    switch (button) {
    case app::RecordNavigator::First:
        moveToRow(0);
        break;
    case app::RecordNavigator::Prior:
        moveToRow(row - 1);
        break;
    case app::RecordNavigator::Next:
        moveToRow(row + 1);
        break;
    case app::RecordNavigator::Last:
        moveToRow(m_model->rowCount() - 1);
        break;
    case app::RecordNavigator::Delete:
        DoDelete();
        break;
    case app::RecordNavigator::Refresh:
        m_state.table.refresh();
        break;
    default:
        break;
    }
    DisplayCount();
}
