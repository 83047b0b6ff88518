/*
 * Edits the viewer's settings on six tab pages. The title and look-and-feel pages write straight
 * into m_state.settings.grid as the user changes them, through check-box and radio lambdas and the
 * font and colour choosers. The four field pages are tables filled from m_rules.pages() and read
 * back as one FieldPages when the dialog closes. Every close goes through done, which calls
 * FormCloseQuery. That method validates the pages with m_rules.close, either refuses and points at
 * the row at fault or writes back the widths and calls the grid-rebuild callback.
 */
#include "browse/TViewConfig.h"

#include "state/ProgramState.h"
#include "platform/HelpFile.h"
#include "platform/Text.h"
#include "platform/qt/QtColor.h"
#include "settings/ui/WindowAppearance.h"
#include "state/ProgramState.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>

namespace browse {

namespace {

using platform::fromQString;
using platform::toQString;

// Shown above the Fields to Show grid, whose second column is changed only by double-clicking.
const char *const ShowInstruction =
    "For each field that you would like displayed in the Viewer, select 'Yes'.  If you do not wish a "
    "field to appear in the Viewer, then select 'No' for that field.  Double Click on the field to change "
    "between 'Yes' and 'No'.";

// Display names are kept to 20 characters: the editor takes no more.
class NameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The limit is applied only when the default editor is a QLineEdit; any other editor is
    // returned unchanged.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setMaxLength(DisplayNameLength);
        return editor;
    }
};

// Both structs are filled by position, so each order must follow that struct's member order: name
// maps to family and size to pointSize, as fromDescription shows in reverse.
platform::FontDescription toDescription(const settings::FontSettings &f)
{
    return {f.name, f.size, f.bold, f.italic, f.underline, f.strikeOut, f.color};
}

settings::FontSettings fromDescription(const platform::FontDescription &d)
{
    return {d.color, d.family, d.pointSize, d.bold, d.italic, d.underline, d.strikeOut};
}

QTableWidgetItem *fixedItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Without ItemIsEditable the cell stays read-only even in a grid whose edit triggers are on.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// Just wide enough for its columns and the scroll bar, so no empty area trails them.
void fitWidth(QTableWidget *grid)
{
    // For example, a frame of 1, a scroll bar hint of 17 and two 170-pixel columns give 2 + 17 +
    // 340 = 359 pixels.
    int width = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < grid->columnCount(); ++column)
        width += grid->columnWidth(column);
    grid->setFixedWidth(width);
}

QFrame *makeShape(const char *name)
{
    auto *shape = new QFrame;
    shape->setObjectName(name);
    shape->setFrameShape(QFrame::Box);
    // Auto-fill is needed for the box to paint the Window colour that paintShape sets.
    shape->setAutoFillBackground(true);
    shape->setFixedSize(60, 30);
    return shape;
}

void paintShape(QFrame *shape, int color)
{
    QPalette palette = shape->palette();
    // The stored colour is a plain int, which toQColor converts for the palette.
    palette.setColor(QPalette::Window, platform::toQColor(color));
    shape->setPalette(palette);
}

QPushButton *makeButton(const char *name, const char *caption)
{
    auto *button = new QPushButton(QString::fromLatin1(caption));
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QCheckBox *makeCheck(const char *name, const char *caption, bool &setting)
{
    auto *box = new QCheckBox(QString::fromLatin1(caption));
    box->setObjectName(name);
    box->setChecked(setting);
    // The lambda keeps a reference to the setting and writes each toggle into it at once, so the
    // setting must outlive the check box.
    QObject::connect(box, &QCheckBox::toggled, box, [&setting](bool on) { setting = on; });
    return box;
}

} // namespace

TViewConfig::TViewConfig(app::ProgramState &state, std::function<void()> rebuildGrid, QWidget *parent)
    : QDialog(parent), m_state(state), m_rebuildGrid(std::move(rebuildGrid)), m_rules(state.settings)
{
    setObjectName("TViewConfig");
    setWindowTitle("Viewer Configuration");

    m_pages = new QTabWidget;
    m_pages->setObjectName("MyTabbedPage");
    m_pages->addTab(makeTitlePage(), "&Title");
    m_pages->addTab(makeLookPage(), "&Look and Feel");
    m_pages->addTab(makeShowPage(), "Fields to &Show");
    m_pages->addTab(makeWidthsPage(), "Field &Widths");
    m_pages->addTab(makeOrderPage(), "Field &Order");
    m_pages->addTab(makeNamesPage(), "Field &Names");

    QPushButton *exitButton = makeButton("ExitButton", "E&xit");
    QPushButton *helpButton = makeButton("HelpButton", "&Help");
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(helpButton, &QPushButton::clicked, this, &TViewConfig::HelpButtonClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exitButton);
    buttons->addWidget(helpButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    // Called only after every page is built, because it writes to widgets on all of them.
    fillFromSettings();
    resize(640, 560);
}

QWidget *TViewConfig::makeTitlePage()
{
    settings::GridSettings &grid = m_state.settings.grid;
    auto *page = new QWidget;
    m_showGridTitle = makeCheck("ShowGridTitle", "Show Column Titles", grid.showTitles);

    m_titleFont = new QLineEdit;
    m_titleFont->setObjectName("TitleFont");
    m_titleFont->setReadOnly(true);
    QPushButton *fontButton = makeButton("TitleFontButton", "New &Font");
    connect(fontButton, &QPushButton::clicked, this, &TViewConfig::TitleFontButtonClick);

    m_titleShape = makeShape("TitleShape");
    QPushButton *colorButton = makeButton("Button1", "New &Color");
    connect(colorButton, &QPushButton::clicked, this, &TViewConfig::Button1Click);

    m_titleLeft = new QRadioButton("Left Justify");
    m_titleLeft->setObjectName("TitleLeft");
    m_titleCenter = new QRadioButton("Center");
    m_titleCenter->setObjectName("TitleCenter");
    m_titleRight = new QRadioButton("Right Justify");
    m_titleRight->setObjectName("TitleRight");
    // Left, Center and Right store 1, 2 and 3; each lambda captures its own copy of value, and
    // fillFromSettings reads the same numbers back.
    int value = 1;
    for (QRadioButton *radio : {m_titleLeft, m_titleCenter, m_titleRight}) {
        // The clicked signal fires only on user clicks, so the setChecked calls in
        // fillFromSettings do not write the setting.
        connect(radio, &QRadioButton::clicked, this, [&grid, value] { grid.titleAlignment = value; });
        ++value;
    }

    auto *layout = new QGridLayout(page);
    layout->addWidget(m_showGridTitle, 0, 0, 1, 3);
    layout->addWidget(new QLabel("Title font:"), 1, 0);
    layout->addWidget(m_titleFont, 1, 1);
    layout->addWidget(fontButton, 1, 2);
    layout->addWidget(new QLabel("Title color:"), 2, 0);
    layout->addWidget(m_titleShape, 2, 1, Qt::AlignLeft);
    layout->addWidget(colorButton, 2, 2);
    auto *alignment = new QGroupBox("Title Alignment");
    auto *radios = new QHBoxLayout(alignment);
    radios->addWidget(m_titleLeft);
    radios->addWidget(m_titleCenter);
    radios->addWidget(m_titleRight);
    layout->addWidget(alignment, 3, 0, 1, 3);
    layout->setRowStretch(4, 1);
    return page;
}

QWidget *TViewConfig::makeLookPage()
{
    settings::GridSettings &grid = m_state.settings.grid;
    auto *page = new QWidget;
    m_columnLines = makeCheck("ColumnLines", "Show lines between columns", grid.columnLines);
    m_rowLines = makeCheck("RowLines", "Show lines between rows", grid.rowLines);
    m_rowIndicator = makeCheck("RowIndicator", "Show current row indicator", grid.rowIndicator);
    m_fieldEditing = makeCheck("FieldEditing", "Allow field editing", grid.fieldEditing);

    m_cellColorShape = makeShape("CellColorShape");
    QPushButton *colorButton = makeButton("NewColorBUtton", "New &Color");
    connect(colorButton, &QPushButton::clicked, this, &TViewConfig::NewColorBUttonClick);

    m_gridFont = new QLineEdit;
    m_gridFont->setObjectName("GridFont");
    m_gridFont->setReadOnly(true);
    QPushButton *fontButton = makeButton("NewFontButton", "New &Font");
    connect(fontButton, &QPushButton::clicked, this, &TViewConfig::NewFontButtonClick);

    auto *layout = new QGridLayout(page);
    layout->addWidget(m_columnLines, 0, 0, 1, 3);
    layout->addWidget(m_rowLines, 1, 0, 1, 3);
    layout->addWidget(m_rowIndicator, 2, 0, 1, 3);
    layout->addWidget(m_fieldEditing, 3, 0, 1, 3);
    layout->addWidget(new QLabel("Cell color:"), 4, 0);
    layout->addWidget(m_cellColorShape, 4, 1, Qt::AlignLeft);
    layout->addWidget(colorButton, 4, 2);
    layout->addWidget(new QLabel("Cell font:"), 5, 0);
    layout->addWidget(m_gridFont, 5, 1);
    layout->addWidget(fontButton, 5, 2);
    layout->setRowStretch(6, 1);
    return page;
}

QTableWidget *TViewConfig::makeFieldGrid(const char *name, const QString &second, bool secondEditable)
{
    auto *grid = new QTableWidget(db::FieldCount, 2);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels({"FIELD", second});
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing is switched on for the whole grid, but the column-0 cells are fixedItems, so only
    // column 1 can be edited.
    grid->setEditTriggers(secondEditable ? QAbstractItemView::AllEditTriggers
                                         : QAbstractItemView::NoEditTriggers);
    // Sizes scale with sizeFactor: at 1.25 each column is int(170 * 1.25) = 212 pixels and each
    // row int(22 * 1.25) = 27.
    const double factor = m_state.sizeFactor;
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setColumnWidth(0, int(170 * factor));
    grid->setColumnWidth(1, int(170 * factor));
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(int(22 * factor));
    // Called after the column widths are set, since fitWidth sums them.
    fitWidth(grid);
    return grid;
}

QWidget *TViewConfig::makeShowPage()
{
    auto *page = new QWidget;
    auto *instruction = new QLabel(ShowInstruction);
    instruction->setWordWrap(true);
    m_fieldsToDisplay = makeFieldGrid("FieldsToDisplay", "DISPLAY IT", false);
    connect(m_fieldsToDisplay, &QTableWidget::cellDoubleClicked, this, &TViewConfig::FieldsToDisplayDblClick);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(instruction);
    layout->addWidget(m_fieldsToDisplay, 1, Qt::AlignLeft);
    return page;
}

QWidget *TViewConfig::makeWidthsPage()
{
    auto *page = new QWidget;
    m_fieldWidthGrid = makeFieldGrid("FieldWidthGrid", "WIDTH", true);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_fieldWidthGrid, 1, Qt::AlignLeft);
    return page;
}

QWidget *TViewConfig::makeOrderPage()
{
    auto *page = new QWidget;
    // A single headerless column holds one order entry per row; it is never edited in place, only
    // rearranged by the buttons.
    m_fieldOrderGrid = new QTableWidget(db::FieldCount, 1);
    m_fieldOrderGrid->setObjectName("FieldOrderGrid");
    m_fieldOrderGrid->horizontalHeader()->hide();
    m_fieldOrderGrid->verticalHeader()->hide();
    m_fieldOrderGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_fieldOrderGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fieldOrderGrid->setColumnWidth(0, int(200 * m_state.sizeFactor));
    m_fieldOrderGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_fieldOrderGrid->verticalHeader()->setDefaultSectionSize(int(22 * m_state.sizeFactor));
    fitWidth(m_fieldOrderGrid);

    QPushButton *up = makeButton("OrderUp", "&Up");
    QPushButton *down = makeButton("OrderDown", "&Down");
    QPushButton *defaults = makeButton("OrderDefaults", "D&efaults");
    connect(up, &QPushButton::clicked, this, &TViewConfig::OrderUpClick);
    connect(down, &QPushButton::clicked, this, &TViewConfig::OrderDownClick);
    connect(defaults, &QPushButton::clicked, this, &TViewConfig::OrderDefaultsClick);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(up);
    buttons->addWidget(down);
    buttons->addSpacing(20);
    buttons->addWidget(defaults);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(m_fieldOrderGrid);
    layout->addLayout(buttons);
    layout->addStretch();
    return page;
}

QWidget *TViewConfig::makeNamesPage()
{
    auto *page = new QWidget;
    m_fieldNameGrid = makeFieldGrid("FieldNameGrid", "NAME TO USE", true);
    // The delegate is parented to the grid, so it is deleted along with it.
    m_fieldNameGrid->setItemDelegateForColumn(1, new NameDelegate(m_fieldNameGrid));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_fieldNameGrid, 1, Qt::AlignLeft);
    return page;
}

void TViewConfig::fillFromSettings()
{
    const settings::GridSettings &grid = m_state.settings.grid;
    // fontText turns the stored font settings into the read-only text shown beside each New Font
    // button.
    m_titleFont->setText(toQString(ViewerConfigRules::fontText(grid.titleFont)));
    m_gridFont->setText(toQString(ViewerConfigRules::fontText(grid.font)));
    // A stored alignment outside 1 to 3 leaves all three radio buttons unchecked.
    m_titleLeft->setChecked(grid.titleAlignment == 1);
    m_titleCenter->setChecked(grid.titleAlignment == 2);
    m_titleRight->setChecked(grid.titleAlignment == 3);
    showColors();

    // pages holds arrays indexed by row, where row i is field i + 1: display names, shown flags,
    // widths and order entries, all as text.
    const FieldPages pages = m_rules.pages();
    for (int row = 0; row < db::FieldCount; ++row) {
        const auto i = size_t(row);
        const QString name = toQString(pages.names[i]);
        m_fieldsToDisplay->setItem(row, 0, fixedItem(name));
        m_fieldsToDisplay->setItem(row, 1, fixedItem(toQString(pages.shown[i])));
        m_fieldWidthGrid->setItem(row, 0, fixedItem(name));
        m_fieldWidthGrid->setItem(row, 1, new QTableWidgetItem(toQString(pages.widths[i])));
        // The names grid shows the database column name on the left, so the user sees which column
        // each display name belongs to.
        m_fieldNameGrid->setItem(row, 0, fixedItem(toQString(db::fieldInfo(row + 1).columnName)));
        m_fieldNameGrid->setItem(row, 1, new QTableWidgetItem(name));
    }
    // Starts with the first order row selected.
    setOrderRows(pages.orderRows, 0);
}

void TViewConfig::showColors()
{
    paintShape(m_titleShape, m_state.settings.grid.titleColor);
    paintShape(m_cellColorShape, m_state.settings.grid.cellColor);
}

FieldCells TViewConfig::orderRows() const
{
    FieldCells rows;
    for (int row = 0; row < db::FieldCount; ++row)
        rows[size_t(row)] = fromQString(m_fieldOrderGrid->item(row, 0)->text());
    return rows;
}

void TViewConfig::setOrderRows(const FieldCells &rows, int selected)
{
    // Each call replaces every item, and each new item is read-only.
    for (int row = 0; row < db::FieldCount; ++row)
        m_fieldOrderGrid->setItem(row, 0, fixedItem(toQString(rows[size_t(row)])));
    m_fieldOrderGrid->setCurrentCell(selected, 0);
}

FieldPages TViewConfig::readPages() const
{
    FieldPages pages;
    for (int row = 0; row < db::FieldCount; ++row) {
        const auto i = size_t(row);
        // Only column 1 is read; these are raw texts, which m_rules.close checks.
        pages.shown[i] = fromQString(m_fieldsToDisplay->item(row, 1)->text());
        pages.widths[i] = fromQString(m_fieldWidthGrid->item(row, 1)->text());
        pages.names[i] = fromQString(m_fieldNameGrid->item(row, 1)->text());
    }
    pages.orderRows = orderRows();
    return pages;
}

void TViewConfig::TitleFontButtonClick()
{
    settings::FontSettings &font = m_state.settings.grid.titleFont;
    // chooseFont opens on the current font; an empty result, such as a cancel, leaves the setting
    // and the text box unchanged.
    if (auto chosen = m_state.platform.fontDialog.chooseFont({toDescription(font), true})) {
        font = fromDescription(*chosen);
        m_titleFont->setText(toQString(ViewerConfigRules::fontText(font)));
    }
}

void TViewConfig::NewFontButtonClick()
{
    settings::FontSettings &font = m_state.settings.grid.font;
    if (auto chosen = m_state.platform.fontDialog.chooseFont({toDescription(font), true})) {
        font = fromDescription(*chosen);
        m_gridFont->setText(toQString(ViewerConfigRules::fontText(font)));
    }
}

void TViewConfig::Button1Click()
{
    int &color = m_state.settings.grid.titleColor;
    // The colour dialog opens on the current colour; an empty result leaves it unchanged,
    // otherwise both sample boxes are repainted.
    if (auto chosen = m_state.platform.colorDialog.chooseColor(color)) {
        color = *chosen;
        showColors();
    }
}

void TViewConfig::NewColorBUttonClick()
{
    int &color = m_state.settings.grid.cellColor;
    if (auto chosen = m_state.platform.colorDialog.chooseColor(color)) {
        color = *chosen;
        showColors();
    }
}

void TViewConfig::FieldsToDisplayDblClick(int row, int column)
{
    // Double-clicks on the name column, or outside the field rows, are ignored.
    if (column != 1 || row < 0 || row >= db::FieldCount)
        return;
    QTableWidgetItem *cell = m_fieldsToDisplay->item(row, 1);
    // toggledShown gives the other of the two display values, flipping the cell between Yes and
    // No.
    cell->setText(toQString(ViewerConfigRules::toggledShown(fromQString(cell->text()))));
}

void TViewConfig::OrderUpClick()
{
    FieldCells rows = orderRows();
    // moveUp rearranges the rows and returns the row to select, so the moved entry stays
    // highlighted after the redraw.
    const int selected = ViewerConfigRules::moveUp(rows, m_fieldOrderGrid->currentRow());
    setOrderRows(rows, selected);
}

void TViewConfig::OrderDownClick()
{
    FieldCells rows = orderRows();
    const int selected = ViewerConfigRules::moveDown(rows, m_fieldOrderGrid->currentRow());
    setOrderRows(rows, selected);
}

void TViewConfig::OrderDefaultsClick()
{
    platform::MessageRequest question;
    question.text = DefaultOrderQuestion;
    question.caption = "Re-Order";
    question.buttons = platform::Button::Yes | platform::Button::No;
    // Only a Yes reloads the default order; the current row stays selected.
    question.icon = platform::Icon::Question;
    if (m_state.platform.messages.show(question) == platform::Button::Yes)
        setOrderRows(m_rules.defaultOrderRows(), m_fieldOrderGrid->currentRow());
}

void TViewConfig::HelpButtonClick()
{
    // The help keyword is chosen from the index of the page on view.
    m_state.platform.helpViewer.showHelpKeyword(platform::helpFilePath(m_state.programDirectory),
                                                ViewerConfigRules::helpKeyword(m_pages->currentIndex()));
}

bool TViewConfig::FormCloseQuery()
{
    // A name being typed counts.
    for (QTableWidget *grid : {m_fieldWidthGrid, m_fieldNameGrid})
        if (QWidget *editor = grid->indexWidget(grid->currentIndex()))
            emit grid->itemDelegateForIndex(grid->currentIndex())->commitData(editor);

    FieldPages pages = readPages();
    // close validates the pages and may change them, since it takes them by reference; on failure
    // it gives a message and the row of a duplicate name.
    const ViewerConfigRules::CloseResult result = m_rules.close(pages);
    if (!result.accepted) {
        platform::MessageRequest error;
        error.text = result.message;
        error.caption = "Error";
        error.buttons = platform::Button::Ok;
        error.icon = platform::Icon::Error;
        m_state.platform.messages.show(error);
        // Page 5 is Field Names, the sixth page added; the name cell of the duplicate row gets the
        // selection and focus.
        m_pages->setCurrentIndex(5);
        m_fieldNameGrid->setCurrentCell(result.duplicateRow, 1);
        m_fieldNameGrid->setFocus();
        return false;
    }
    // The width cells are rewritten from pages, because close may have changed the width texts.
    for (int row = 0; row < db::FieldCount; ++row)
        m_fieldWidthGrid->item(row, 1)->setText(toQString(pages.widths[size_t(row)]));
    // The callback may be empty, in which case nothing is rebuilt.
    if (m_rebuildGrid)
        m_rebuildGrid();
    return true;
}

void TViewConfig::done(int result)
{
    // accept from Exit, and reject from Esc or the window's close button, all end up here, so a
    // refused FormCloseQuery keeps the dialog open in every case.
    if (FormCloseQuery())
        QDialog::done(result);
}

void TViewConfig::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    appearance::showWindow(*this, m_state, settings::ConfigureGroup);
    // Then nudged up, leaving room below for the grids.
    const int screenTop = screen() ? screen()->geometry().top() : 0;
    // The dialog moves up 10 pixels only when it sits more than 10 pixels below the screen's top,
    // so it never rises past the top edge.
    if (y() - screenTop > 10)
        move(x(), y() - 10);
}

} // namespace browse
