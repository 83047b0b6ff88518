/*
 * Runs the multi-level search window: a grid with one row per database field, whose criteria
 * column is edited through CriteriaDelegate, which masks each editor by the row's operator in
 * m_operators. Only the current row's criteria cell has an editor open; moving between cells
 * commits and closes the old editor and opens the new one. Ok and Find More save the cells as one
 * level into the program's search criteria through saveLevel. Find More then empties the grid for
 * the next level, while Ok runs browse::Doit with the hooks and accepts the dialog when records
 * matched. The button column and F4 open a TSearchOptions picker for operators or list values.
 */
#include "browse/TMySearch.h"

#include "browse/TSearchOptions.h"
#include "db/PickLists.h"
#include "db/ProgramFile.h"
#include "platform/ErrorReport.h"
#include "platform/Text.h"
#include "settings/ui/WindowAppearance.h"
#include "state/ProgramState.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace browse {

namespace {

constexpr int FieldColumn = 0;
constexpr int ButtonColumn = 1;
constexpr int CriteriaColumn = 2;

// Row r of the grid shows field r+1, because fields are numbered from 1 and rows from 0: field 1
// is row 0 and the last field is row FieldCount-1.
int fieldOfRow(int row)
{
    return row + 1;
}
int rowOfField(int fieldNo)
{
    return fieldNo - 1;
}

} // namespace

// The criteria cells' editor: a line edit with the row's mask (number and date rows, by the
// row's operator) or limited to the field's size (text rows). Draws the button column too.
class CriteriaDelegate : public QStyledItemDelegate {
public:
    // Keeps references to the dialog's per-row operators and the program state, so an editor
    // opened after an operator change takes the new mask.
    CriteriaDelegate(const RowOperators &operators, const app::ProgramState &state, QObject *parent)
        : QStyledItemDelegate(parent), m_operators(operators), m_state(state)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName("CriteriaEdit");
        edit->setFrame(false);
        const int field = fieldOfRow(index.row());
        // Operators are indexed by field minus one, the same as the row. An empty mask (text rows)
        // leaves plain input capped at the field's size; otherwise the mask becomes a Qt input
        // mask that uses the current date separator.
        const std::string mask = criteriaMask(field, m_operators[size_t(field - 1)]);
        if (mask.empty())
            edit->setMaxLength(db::fieldInfo(field).size);
        else
            edit->setInputMask(
                QString::fromStdString(toQtInputMask(mask, m_state.textFormat.date.separator)));
        return edit;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *edit = static_cast<QLineEdit *>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // Without a mask the stored text is shown as it is.
        if (edit->inputMask().isEmpty()) {
            edit->setText(text);
            return;
        }
        // The values go into their places of the mask: the first after the leading operator,
        // a between row's second after its "<".
        const int field = fieldOfRow(index.row());
        const int op = m_operators[size_t(field - 1)];
        const CellValues values = cellValues(platform::fromQString(text), op);
        // Clearing first makes the display show the bare mask. The second value's place is then
        // two characters after its last '<'; for example, a '<' at 12 puts that place at 14.
        edit->setText(QString());
        const int second = int(edit->displayText().lastIndexOf('<')) + 2;
        if (op == app::OpBetween && !values.second.empty()) {
            edit->setCursorPosition(second);
            edit->insert(platform::toQString(values.second));
        }
        edit->setCursorPosition(2);
        edit->insert(platform::toQString(values.first));
        // The cursor ends at the first value's place, so typing starts there.
        edit->setCursorPosition(2);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The editor's text goes back to the item as it stands; it is split into values only when
        // the level is saved through cells().
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Button cells are drawn by hand, and only for fields that have an option button; other
        // button cells stay empty, and the other columns get the default painting.
        if (index.column() == ButtonColumn) {
            if (hasOptionButton(fieldOfRow(index.row()))) {
                // The rect shrinks by one pixel so the bottom and right edge lines fall inside the
                // cell.
                const QRect r = option.rect.adjusted(0, 0, -1, -1);
                painter->fillRect(option.rect, QColor(128, 128, 128));
                // A raised edge keeps it a button on a grid of the same grey.
                painter->setPen(QColor(224, 224, 224));
                painter->drawLine(r.topLeft(), r.topRight());
                painter->drawLine(r.topLeft(), r.bottomLeft());
                painter->setPen(QColor(48, 48, 48));
                painter->drawLine(r.bottomLeft(), r.bottomRight());
                painter->drawLine(r.topRight(), r.bottomRight());
                painter->setPen(Qt::white);
                painter->drawText(option.rect, Qt::AlignCenter, QStringLiteral("..."));
            }
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    const RowOperators &m_operators;
    const app::ProgramState &m_state;
};

// Every cell item is created here, one per row and column, so item(row, column) is never null
// later.
TMySearch::TMySearch(app::ProgramState &state, SearchHooks hooks, const db::PickListSet *editorLists,
                     QWidget *parent)
    : QDialog(parent), m_state(state), m_hooks(std::move(hooks)), m_editorLists(editorLists)
{
    setObjectName("TMySearch");
    setWindowTitle("Search");

    m_grid = new QTableWidget(db::FieldCount, 3);
    m_grid->setObjectName("SearchGrid");
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setTabKeyNavigation(true);
    // The current criteria cell always has its editor open; nothing else opens one.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->verticalScrollBar()->setTracking(true);
    m_grid->setHorizontalHeaderItem(FieldColumn, new QTableWidgetItem(" FIELD"));
    m_grid->setHorizontalHeaderItem(ButtonColumn, new QTableWidgetItem(QString()));
    m_grid->setHorizontalHeaderItem(CriteriaColumn, new QTableWidgetItem);
    for (int row = 0; row < db::FieldCount; ++row) {
        for (int column : {FieldColumn, ButtonColumn}) {
            auto *fixed = new QTableWidgetItem;
            // Enabled only, neither selectable nor editable, so the field and button cells are
            // read-only.
            fixed->setFlags(Qt::ItemIsEnabled);
            m_grid->setItem(row, column, fixed);
        }
        m_grid->setItem(row, CriteriaColumn, new QTableWidgetItem);
    }
    // The grid owns the delegate and deletes it; the delegate reads m_operators whenever the grid
    // paints or edits.
    m_delegate = new CriteriaDelegate(m_operators, m_state, m_grid);
    m_grid->setItemDelegate(m_delegate);
    // The dialog sees the grid's key presses so that F4 can be caught.
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellClicked, this, &TMySearch::gridCellClicked);
    connect(m_grid, &QTableWidget::currentCellChanged, this, &TMySearch::currentCellChanged);

    auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromLatin1(caption));
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *ok = button("OkButton", "&Ok");
    QPushButton *exit = button("ExitButton", "E&xit");
    QPushButton *clear = button("ClearButton", "&Clear Search");
    m_moreButton = button("MoreButton", "&Find More");
    QPushButton *help = button("HelpButton", "&Help");
    connect(ok, &QPushButton::clicked, this, &TMySearch::OkButtonClick);
    connect(exit, &QPushButton::clicked, this, &TMySearch::ExitButtonClick);
    connect(clear, &QPushButton::clicked, this, &TMySearch::ClearSearch);
    connect(m_moreButton, &QPushButton::clicked, this, &TMySearch::MoreButtonClick);
    connect(help, &QPushButton::clicked, this, &TMySearch::HelpButtonClick);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {ok, m_moreButton, clear, exit, help})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TMySearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    FormShow();
}

void TMySearch::FormShow()
{
    appearance::prepareWindow(*this, m_state);
    // Each showing starts a fresh search: the stored criteria are emptied and the level goes back
    // to 1.
    m_state.searchCriteria.clear();
    m_level = 1;

    // Widths scale by the program's size factor: at 1.5 the columns are 300, 30 and 567 pixels,
    // and the grid is (600+20)*1.5 = 930 pixels plus both frames.
    const double factor = m_state.sizeFactor;
    m_grid->setColumnWidth(FieldColumn, int(200 * factor));
    m_grid->setColumnWidth(ButtonColumn, int(20 * factor));
    m_grid->setColumnWidth(CriteriaColumn, int(378 * factor));
    // Rows are the font's height plus 8 pixels. The grid is tall enough for the header and 16
    // rows, and the rest of the FieldCount rows are reached by scrolling.
    const int rowHeight = QFontMetrics(m_grid->font()).height() + 8;
    m_grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_grid->setFixedWidth(int((600 + 20) * factor) + 2 * m_grid->frameWidth());
    m_grid->setFixedHeight(m_grid->horizontalHeader()->sizeHint().height() + 16 * rowHeight +
                           2 * m_grid->frameWidth());
    for (int row = 0; row < db::FieldCount; ++row)
        m_grid->item(row, FieldColumn)
            ->setText(" " + platform::toQString(m_state.settings.fields[size_t(row)].displayName));
    setHeading();
    emptyCells();
    adjustSize();
    const platform::ScreenSize screen = m_state.platform.screen.screenSize();
    appearance::centreWindow(*this, screen.width, screen.height);
    // After centring, the window is lifted 10 pixels when there is room above it.
    if (y() > 10)
        move(x(), y() - 10);
    SetColors();
    m_grid->setFocus();
    // The cursor starts on the first field's criteria cell; when that cell was not already
    // current, currentCellChanged opens its editor.
    m_grid->setCurrentCell(0, CriteriaColumn);
}

void TMySearch::SetColors()
{
    appearance::setColors(*this, m_state.settings.colors[settings::SearchGroup]);
}

void TMySearch::setHeading()
{
    m_grid->horizontalHeaderItem(CriteriaColumn)->setText(platform::toQString(levelHeading(m_level)));
}

// ---- the criteria cells -------------------------------------------------------------------

QLineEdit *TMySearch::editorOf(int row) const
{
    // Without a current row there is no editor; otherwise the result is the criteria cell's open
    // editor, or null when none is open or it is not a line edit.
    if (row < 0)
        return nullptr;
    return qobject_cast<QLineEdit *>(m_grid->indexWidget(m_grid->model()->index(row, CriteriaColumn)));
}

QLineEdit *TMySearch::cellEditor() const
{
    return editorOf(m_grid->currentRow());
}

void TMySearch::commitEditor(int row)
{
    // commitData from the delegate makes the view write the editor's text into the item through
    // setModelData; with no editor open nothing happens.
    if (QLineEdit *editor = editorOf(row))
        emit m_delegate->commitData(editor);
}

void TMySearch::commitEditor()
{
    commitEditor(m_grid->currentRow());
}

void TMySearch::reopenEditor(int row)
{
    QTableWidgetItem *item = m_grid->item(row, CriteriaColumn);
    // Closing and opening again makes a fresh editor, so it takes the row's current mask and
    // reloads the item's text through setEditorData.
    m_grid->closePersistentEditor(item);
    m_grid->openPersistentEditor(item);
    if (QLineEdit *editor = editorOf(row))
        editor->setFocus();
}

void TMySearch::currentCellChanged(int row, int column, int previousRow, int previousColumn)
{
    // The cell being left is written back before its editor closes, or the typed text would be
    // lost.
    if (previousRow >= 0 && previousColumn == CriteriaColumn) {
        commitEditor(previousRow);
        m_grid->closePersistentEditor(m_grid->item(previousRow, CriteriaColumn));
    }
    if (row < 0)
        return;
    // The fixed columns never hold the cursor: the row's criteria cell does, its editor open.
    if (column != CriteriaColumn) {
        // Redirecting calls this slot again with the criteria column, and that call opens the
        // editor.
        m_grid->setCurrentCell(row, CriteriaColumn);
        return;
    }
    reopenEditor(row);
}

CriteriaCells TMySearch::cells() const
{
    CriteriaCells cells;
    // Reads the items, not the editors, so callers commit the open editor first, as SaveFields
    // does.
    for (int row = 0; row < db::FieldCount; ++row)
        cells[size_t(row)] = platform::fromQString(m_grid->item(row, CriteriaColumn)->text());
    return cells;
}

void TMySearch::emptyCells()
{
    for (int row = 0; row < db::FieldCount; ++row)
        m_grid->item(row, CriteriaColumn)->setText(QString());
    // The current row's editor still holds the old text, so it is reopened to show the emptied
    // cell; when no editor is open the row is left alone.
    const int current = m_grid->currentRow();
    if (current >= 0 && editorOf(current))
        reopenEditor(current);
}

// F4 opens the picker of the current row from the keyboard, as a click on its button does.
bool TMySearch::eventFilter(QObject *watched, QEvent *event)
{
    // F4 is consumed even when there is no current row, so it never reaches the grid.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F4) {
        const int row = m_grid->currentRow();
        if (row >= 0)
            openOptions(fieldOfRow(row));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TMySearch::gridCellClicked(int row, int column)
{
    // Only clicks on the button column open a picker; whether the row has one is decided in
    // openOptions.
    if (column == ButtonColumn)
        openOptions(fieldOfRow(row));
}

void TMySearch::openOptions(int fieldNo)
{
    // Fields with no picker source ignore the request before anything is committed.
    const PickerSource source = pickerSource(fieldNo);
    if (source.kind == PickerSource::Nothing)
        return;
    // The typed text is committed first, because cellForOperator and the picker's result both work
    // on the item's text.
    commitEditor();
    TSearchOptions picker(m_state, fieldNo, this);
    switch (source.kind) {
    case PickerSource::Operators: {
        std::vector<std::string> operators(OperatorChoices.begin(), OperatorChoices.end());
        picker.LoadList(operators);
        // Operators are numbered from 1 and list positions from 0: operator 3 selects position 2,
        // and a chosen position p sets operator p+1.
        picker.select(rowOperator(fieldNo) - 1);
        break;
    }
    case PickerSource::ListFile:
        picker.LoadList2(source.fileName);
        break;
    case PickerSource::EditorList:
        // Without editor lists the picker opens with no entries loaded.
        if (m_editorLists)
            picker.LoadList(m_editorLists->list(source.list).values());
        break;
    case PickerSource::Nothing:
        break;
    }
    // A cancelled picker, or one with no selection, leaves the cell and the operator untouched.
    if (picker.exec() != QDialog::Accepted)
        return;
    const int row = rowOfField(fieldNo);
    QTableWidgetItem *cell = m_grid->item(row, CriteriaColumn);
    if (source.kind == PickerSource::Operators) {
        const int position = picker.selectedPosition();
        if (position < 0)
            return;
        const int op = position + 1;
        m_operators[size_t(row)] = op;
        // The value typed so far moves under the new operator, and the editor takes its mask.
        cell->setText(platform::toQString(cellForOperator(platform::fromQString(cell->text()), fieldNo, op)));
        // An editor already open on this row must be reopened to take the new mask and text;
        // otherwise the row is made current, which opens the editor there.
        if (m_grid->currentRow() == row)
            reopenEditor(row);
        else
            m_grid->setCurrentCell(row, CriteriaColumn);
    } else {
        const std::string value = picker.selectedText();
        if (value.empty())
            return;
        cell->setText(platform::toQString(value));
        if (m_grid->currentRow() == row)
            reopenEditor(row);
        else
            m_grid->setCurrentCell(row, CriteriaColumn);
    }
}

// ---- saving and applying ------------------------------------------------------------------

void TMySearch::showError(const char *text, const char *caption)
{
    platform::MessageRequest request;
    request.text = text;
    request.caption = caption;
    request.buttons = platform::Button::Ok;
    // The icon follows the caption: only the caption "Error" gets the error icon, and every other
    // caption gets the information icon.
    request.icon = std::string(caption) == "Error" ? platform::Icon::Error : platform::Icon::Information;
    m_state.platform.messages.show(request);
}

bool TMySearch::SaveFields()
{
    commitEditor();
    // saveLevel checks the committed cells against their operators and the date format, with the
    // program's search criteria as its target; each refusal is reported and keeps the dialog open.
    const SaveResult result =
        saveLevel(m_state.searchCriteria, cells(), m_operators, m_state.textFormat.date);
    switch (result.kind) {
    case SaveResult::Saved:
        return true;
    case SaveResult::NoCriteria:
        showError(NoCriteriaMessage);
        m_grid->setFocus();
        return false;
    case SaveResult::Invalid:
        showError(InvalidCriteriaMessage);
        // The cursor goes to the criteria cell of the field that saveLevel named, so it can be
        // corrected there.
        m_grid->setCurrentCell(rowOfField(result.row), CriteriaColumn);
        return false;
    case SaveResult::LimitReached:
        showError(TooManyItemsMessage);
        // Reaching the limit throws away every saved level and starts again at level 1.
        ClearSearch();
        return false;
    }
    // Reached only for a result kind not handled above.
    return false;
}

void TMySearch::ClearSearch()
{
    m_state.searchCriteria.clear();
    m_level = 1;
    emptyCells();
    // A cleared search can take more levels again, so Find More is re-enabled.
    m_moreButton->setEnabled(true);
    setHeading();
    m_grid->setFocus();
}

void TMySearch::MoreButtonClick()
{
    // The level advances only after a successful save; after a refusal the cells keep what the
    // user typed. Find More is disabled once the level reaches MaxLevels: with MaxLevels 3, that
    // happens after the second save.
    if (SaveFields()) {
        emptyCells();
        ++m_level;
        setHeading();
        if (m_level >= app::SearchCriteria::MaxLevels)
            m_moreButton->setEnabled(false);
    }
    m_grid->setFocus();
    // The editor is reopened so that it, and not the grid, holds the focus.
    if (m_grid->currentRow() >= 0)
        reopenEditor(m_grid->currentRow());
}

void TMySearch::OkButtonClick()
{
    // Find More stays usable only while the level is below MaxLevels.
    m_moreButton->setEnabled(m_level < app::SearchCriteria::MaxLevels);
    if (!SaveFields())
        return;
    // A search that ran and matched closes the dialog. A miss, or an error reported while running
    // it, shows the no-matches notice and discards all levels.
    if (Doit()) {
        accept();
        return;
    }
    showError(NoMatchesMessage, "Notice");
    ClearSearch();
}

bool TMySearch::Doit()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool matched = false;
    const bool ran = platform::runReportingErrors(m_state.platform.messages,
                                                  [&] { matched = browse::Doit(m_state, m_hooks); });
    QApplication::restoreOverrideCursor();
    // m_applied is true only when the search ran without a reported error and matched.
    m_applied = ran && matched;
    return m_applied;
}

void TMySearch::ExitButtonClick()
{
    // Leaving re-enables Find More for the next showing.
    m_moreButton->setEnabled(true);
    reject();
}

void TMySearch::HelpButtonClick()
{
    // Help is opened from RELLDG.HLP in the program's directory, at the keyword "Search Window".
    m_state.platform.helpViewer.showHelpKeyword(db::programFilePath(m_state.programDirectory, "RELLDG.HLP"),
                                                "Search Window");
}

} // namespace browse
