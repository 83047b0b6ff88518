/*
 * Export dialog with a two-column grid that lists every field in export order with a Yes or No
 * flag. Buttons beside the grid reorder fields, reset the order or start the export. The order and
 * flags live in m_choices, loaded from settings. Each change goes to m_choices first, and fillGrid
 * then redraws the whole grid from it. Starting stores the choices, asks for a path, runs
 * exportText or exportDBase with the gauge as progress, and closes the dialog on success. Closing
 * by any route writes the file type and choices back to settings.
 */
#include "exchange/TMyExport.h"

#include "exchange/Exporter.h"
#include "exchange/GaugeProgress.h"
#include "exchange/ToggleKey.h"
#include "platform/ErrorReport.h"
#include "platform/HelpFile.h"
#include "platform/Text.h"
#include "platform/qt/QtColor.h"
#include "settings/ui/WindowAppearance.h"
#include "state/ProgramState.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace exchange {

namespace {

using platform::toQString;

// Shown beside the grid in a word-wrapped box at least three lines tall.
constexpr const char *Notes = "\"Yes\" includes a field in the export, \"No\" leaves it out.  A double click "
                              "(or the space bar) on a field switches between them.";

// Buttons built here are not auto-default, so focusing one does not make it the button that Enter
// presses.
QPushButton *makeButton(const char *name, const char *caption)
{
    auto *button = new QPushButton(QString::fromLatin1(caption));
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

// Cells are enabled and selectable but never editable. The Yes or No text changes only by
// toggling.
QTableWidgetItem *fixedItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// Shows text with the given caption and icon through the platform message service.
void message(app::ProgramState &state, const char *text, const char *caption, platform::Icon icon)
{
    platform::MessageRequest request;
    request.text = text;
    request.caption = caption;
    request.icon = icon;
    state.platform.messages.show(request);
}

} // namespace

TMyExport::TMyExport(app::ProgramState &state, QWidget *parent)
    : QDialog(parent), m_state(state), m_choices(state.settings)
{
    setObjectName("TMyExport");
    setWindowTitle("Export");

    // sizeFactor scales every fixed size below. With 1.5, rows are 33 pixels high and the grid is
    // 480 wide.
    const double factor = state.sizeFactor;
    // The grid has one row per field, so its size never changes. Column 0 holds display names and
    // column 1 the flag.
    m_grid = new QTableWidget(db::FieldCount, 2);
    m_grid->setObjectName("ExportGrid");
    m_grid->setHorizontalHeaderLabels({"FIELD", "EXPORT IT"});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(true);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(int(22 * factor));
    m_grid->setColumnWidth(0, int(200 * factor));
    m_grid->setColumnWidth(1, int(100 * factor));
    m_grid->setFixedWidth(int(320 * factor));
    m_grid->setMinimumHeight(int(300 * factor));
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Double clicks and the ToggleKey keyboard path both end in ExportGridDblClick, which ignores
    // column 0.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TMyExport::ExportGridDblClick);
    new ToggleKey(m_grid, [this](int row, int column) { ExportGridDblClick(row, column); });

    QPushButton *up = makeButton("UpButton", "&Up");
    QPushButton *down = makeButton("DownButton", "&Down");
    QPushButton *defaults = makeButton("DefaultsButton", "D&efaults");
    connect(up, &QPushButton::clicked, this, &TMyExport::UpButtonClick);
    connect(down, &QPushButton::clicked, this, &TMyExport::DownButtonClick);
    connect(defaults, &QPushButton::clicked, this, &TMyExport::DefaultsButtonClick);
    auto *fieldLabel = new QLabel("Field");
    fieldLabel->setObjectName("FieldLabel");
    auto *orderingLabel = new QLabel("Ordering");
    orderingLabel->setObjectName("OrderingLabel");
    auto *ordering = new QGridLayout;
    ordering->addWidget(fieldLabel, 0, 0, Qt::AlignRight);
    ordering->addWidget(up, 0, 1);
    ordering->addWidget(orderingLabel, 1, 0, Qt::AlignRight);
    ordering->addWidget(down, 1, 1);
    ordering->addWidget(defaults, 2, 1);
    ordering->setColumnStretch(2, 1);

    auto *notesTitle = new QLabel("NOTES");
    notesTitle->setObjectName("NotesLabel");
    auto *notes = new QLabel(Notes);
    notes->setObjectName("NotesText");
    notes->setWordWrap(true);
    notes->setFrameShape(QFrame::Box);
    notes->setMargin(4);
    notes->setMinimumHeight(notes->fontMetrics().lineSpacing() * 3 + 10);

    m_firstRow = new QCheckBox("&First Record Contains Field Names");
    m_firstRow->setObjectName("FirstRow");
    // The checkbox writes its setting on each click rather than when the dialog closes.
    connect(m_firstRow, &QCheckBox::clicked, this, [this](bool on) { m_state.settings.exportFirstRow = on; });

    auto *whatLabel = new QLabel("What to Export");
    whatLabel->setObjectName("WhatLabel");
    m_exportEntire = new QRadioButton("Export Entire Database");
    m_exportEntire->setObjectName("ExportEntire");
    m_exportSearch = new QRadioButton("Export Search Criteria");
    m_exportSearch->setObjectName("ExportSearch");
    auto *what = new QGroupBox;
    what->setObjectName("WhatGroup");
    auto *whatLayout = new QVBoxLayout(what);
    whatLayout->setContentsMargins(8, 2, 8, 2);
    whatLayout->addWidget(m_exportEntire);
    whatLayout->addWidget(m_exportSearch);

    auto *howLabel = new QLabel("How To Export");
    howLabel->setObjectName("HowLabel");
    m_asciiFile = new QRadioButton("Ascii Delimited Text File");
    m_asciiFile->setObjectName("AsciiFile");
    m_dBaseFile = new QRadioButton("DBase File (DBF)");
    m_dBaseFile->setObjectName("DBaseFile");
    connect(m_asciiFile, &QRadioButton::clicked, this, &TMyExport::AsciiFileClick);
    connect(m_dBaseFile, &QRadioButton::clicked, this, &TMyExport::DBaseFileClick);
    auto *how = new QGroupBox;
    how->setObjectName("HowGroup");
    auto *howLayout = new QVBoxLayout(how);
    howLayout->setContentsMargins(8, 2, 8, 2);
    howLayout->addWidget(m_asciiFile);
    howLayout->addWidget(m_dBaseFile);

    auto *progressLabel = new QLabel("Export Progress");
    progressLabel->setObjectName("ProgressLabel");
    m_gauge = new QProgressBar;
    m_gauge->setObjectName("MyGauge");
    // A range of 0 to 1 at value 0 shows an empty bar before any export has run.
    m_gauge->setRange(0, 1);
    m_gauge->setValue(0);
    m_gauge->setTextVisible(true);
    QPalette red = m_gauge->palette();
    red.setColor(QPalette::Highlight, Qt::red);
    m_gauge->setPalette(red);

    QPushButton *start = makeButton("StartExportButton", "&Start Export");
    QPushButton *exit = makeButton("ExitButton", "E&xit");
    QPushButton *help = makeButton("HelpButton", "&Help");
    connect(start, &QPushButton::clicked, this, &TMyExport::StartExportButtonClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &TMyExport::HelpButtonClick);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(start);
    buttons->addWidget(exit);
    buttons->addWidget(help);

    auto *side = new QVBoxLayout;
    side->addLayout(ordering);
    side->addWidget(notesTitle);
    side->addWidget(notes);
    side->addWidget(m_firstRow);
    side->addWidget(whatLabel);
    side->addWidget(what);
    side->addWidget(howLabel);
    side->addWidget(how);
    side->addStretch();
    side->addWidget(progressLabel);
    side->addWidget(m_gauge);
    side->addSpacing(4);
    side->addLayout(buttons);
    side->setSpacing(4);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addSpacing(8);
    layout->addLayout(side, 1);
    setMinimumWidth(int(620 * factor));

    // FormCreate
    m_firstRow->setChecked(state.settings.exportFirstRow);
    // The grid comes first in tab order, ahead of the Up button.
    setTabOrder(m_grid, up);
}

void TMyExport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore by the window system, skip FormShow so the grid cursor
    // and radio choices are not reset.
    if (event->spontaneous())
        return;
    FormShow();
}

void TMyExport::FormShow()
{
    appearance::showWindow(*this, m_state, settings::ConfigureGroup);
    // A disabled choice in the scheme's own colours, halfway between its text and background.
    const settings::ColorScheme &scheme = m_state.settings.colors[settings::ConfigureGroup];
    const QColor back = platform::toQColor(scheme[settings::RadioBackground]);
    const QColor text = platform::toQColor(scheme[settings::RadioText]);
    // Each channel is the integer mean of background and text, so a white background with black
    // text gives (127, 127, 127).
    const QColor between((back.red() + text.red()) / 2, (back.green() + text.green()) / 2,
                         (back.blue() + text.blue()) / 2);
    for (QRadioButton *radio : {m_exportEntire, m_exportSearch, m_asciiFile, m_dBaseFile}) {
        QPalette p = radio->palette();
        p.setColor(QPalette::Disabled, QPalette::WindowText, between);
        radio->setPalette(p);
    }
    const int screenTop = screen() ? screen()->geometry().top() : 0;
    // The window moves up 10 pixels only if it stays below the screen top. At y 200 it goes to
    // 190, while at y 8 it stays put.
    if (y() - screenTop > 10)
        move(x(), y() - 10);
    fillGrid();
    // The cursor starts on the first flag cell, so a toggle works without moving first.
    m_grid->setCurrentCell(0, 1);
    // The search choice is available only while a search is on, and then it is preselected.
    if (m_state.searchOn) {
        m_exportSearch->setEnabled(true);
        m_exportSearch->setChecked(true);
    } else {
        m_exportEntire->setChecked(true);
        m_exportSearch->setEnabled(false);
    }
    const bool dBase = m_state.settings.exportFileType == int(FileType::DBase);
    (dBase ? m_dBaseFile : m_asciiFile)->setChecked(true);
    // The field-names checkbox applies only to text files, so a DBase choice hides and disables
    // it.
    showFirstRow(!dBase);
    m_grid->setFocus();
}

void TMyExport::fillGrid()
{
    // Rows follow the order in m_choices, not field order. Field numbers start at 1, so r.field -
    // 1 indexes settings.fields.
    const auto &rows = m_choices.rows();
    for (int row = 0; row < db::FieldCount; ++row) {
        const ExportRow &r = rows[size_t(row)];
        m_grid->setItem(row, 0,
                        fixedItem(toQString(m_state.settings.fields[size_t(r.field - 1)].displayName)));
        m_grid->setItem(row, 1, fixedItem(r.yes ? "Yes" : "No"));
    }
}

void TMyExport::showFirstRow(bool shown)
{
    m_firstRow->setVisible(shown);
    m_firstRow->setEnabled(shown);
}

void TMyExport::ExportGridDblClick(int row, int column)
{
    // Clicks in column 0 are ignored, and so is row -1, which means no cell.
    if (column != 1 || row < 0)
        return;
    m_choices.toggle(row);
    fillGrid();
}

void TMyExport::UpButtonClick()
{
    const int row = m_grid->currentRow();
    // moveUp decides whether a move is possible. Only then is the grid redrawn and the cursor
    // moved up with the field, so repeated clicks keep moving the same field. currentColumn is -1
    // with no current cell, hence the clamp to 0.
    if (m_choices.moveUp(row)) {
        fillGrid();
        m_grid->setCurrentCell(row - 1, std::max(0, m_grid->currentColumn()));
    }
}

void TMyExport::DownButtonClick()
{
    const int row = m_grid->currentRow();
    // Mirrors UpButtonClick, with the cursor following the field one row down.
    if (m_choices.moveDown(row)) {
        fillGrid();
        m_grid->setCurrentCell(row + 1, std::max(0, m_grid->currentColumn()));
    }
}

void TMyExport::DefaultsButtonClick()
{
    platform::MessageRequest request;
    request.text = "This will set the order of fields to the program defaults.  Continue?";
    request.caption = "Re-Order";
    request.buttons = platform::Button::Yes | platform::Button::No;
    request.icon = platform::Icon::Question;
    // Any answer but Yes leaves the order as it was.
    if (m_state.platform.messages.show(request) != platform::Button::Yes)
        return;
    m_choices.setDefaults();
    fillGrid();
}

void TMyExport::AsciiFileClick()
{
    showFirstRow(true);
}

void TMyExport::DBaseFileClick()
{
    showFirstRow(false);
}

void TMyExport::UpdateConfigs()
{
    // Copies the order and flags from m_choices into settings. Both starting an export and closing
    // the dialog rely on this.
    m_choices.store(m_state.settings);
}

void TMyExport::StartExportButtonClick()
{
    // Choices are stored first, so they persist even when the file dialog is cancelled or the
    // export fails.
    UpdateConfigs();
    const std::vector<int> fields = m_choices.exportedFields();
    // An export with no Yes fields is refused before any file dialog opens.
    if (fields.empty()) {
        message(m_state, "No fields selected for export.", "Error", platform::Icon::Error);
        return;
    }
    // Whenever the text button is not checked, the export is DBase.
    if (m_asciiFile->isChecked())
        DoAscii(fields);
    else
        DoDBase(fields);
}

namespace {

platform::FileDialogRequest saveRequest(const app::ProgramState &state, const char *filter,
                                        const char *extension)
{
    platform::FileDialogRequest request;
    request.title = "Export Data";
    request.filter = filter;
    request.defaultExtension = extension;
    request.initialDirectory = state.settings.lastExportFile;
    // The user is asked before an existing file is chosen as the target.
    request.options.overwritePrompt = true;
    request.options.pathMustExist = true;
    request.options.hideReadOnly = true;
    return request;
}

} // namespace

void TMyExport::DoAscii(const std::vector<int> &fields)
{
    const auto path = m_state.platform.fileDialogs.saveFileName(
        saveRequest(m_state, "Ascii Delimited Text (*.TXT)|*.TXT", "TXT"));
    if (!path)
        return;
    run(FileType::Text, fields, *path);
}

void TMyExport::DoDBase(const std::vector<int> &fields)
{
    const auto path =
        m_state.platform.fileDialogs.saveFileName(saveRequest(m_state, "DBase (*.DBF)|*.DBF", "DBF"));
    if (!path)
        return;
    // Only a path ending in .DBF in any case is accepted. OUT.dbf passes, while out.txt is refused
    // with the dialog left open.
    const std::string ending = path->size() >= 4 ? path->substr(path->size() - 4) : *path;
    if (db::upperCase(ending) != ".DBF") {
        message(m_state, "Invalid file type selected.", "Error", platform::Icon::Error);
        return;
    }
    run(FileType::DBase, fields, *path);
}

void TMyExport::run(FileType type, const std::vector<int> &fields, const std::string &path)
{
    ExportRequest request;
    request.fields = fields;
    // Titles are gathered in export order, one per field, so titles[i] names fields[i].
    for (int field : fields)
        request.titles.push_back(columnTitle(m_state.settings, field));
    request.firstRow = m_state.settings.exportFirstRow;
    // Search-only follows the radio buttons, and the search button is enabled only while a search
    // is on.
    request.searchOnly = !m_exportEntire->isChecked();
    request.path = path;

    bool done = false;
    {
        // BusyWindow and GaugeProgress live only in this block, so both are gone before the gauge
        // is reset and before any message appears.
        const BusyWindow busy(*this, m_grid);
        GaugeProgress progress(m_gauge);
        // A false result means the export did not finish. The dialog then stays open, and the
        // remembered export path is left unchanged.
        done = platform::runReportingErrors(m_state.platform.messages, [&] {
            if (type == FileType::Text)
                exportText(m_state.table, request, progress);
            else
                exportDBase(m_state.table, request, progress);
        });
    }
    // The gauge is emptied whether or not the export succeeded.
    m_gauge->setValue(0);
    if (!done)
        return;
    // The path is remembered for the next file dialog only after a successful export.
    m_state.settings.lastExportFile = path;
    message(m_state, "Export Complete.", "Ok", platform::Icon::Information);
    // accept() leads to done(), which runs FormClose and stores the chosen file type.
    accept();
}

void TMyExport::HelpButtonClick()
{
    // Opens the help file from the program directory at the Export Window keyword.
    m_state.platform.helpViewer.showHelpKeyword(platform::helpFilePath(m_state.programDirectory),
                                                "Export Window");
}

void TMyExport::FormClose()
{
    // Text is stored when its button is checked, and DBase otherwise.
    m_state.settings.exportFileType = int(m_asciiFile->isChecked() ? FileType::Text : FileType::DBase);
    UpdateConfigs();
}

void TMyExport::done(int result)
{
    // done() is reached by accept, reject and closing the window. The flag limits FormClose to one
    // run.
    if (!m_closed) {
        m_closed = true;
        FormClose();
    }
    QDialog::done(result);
}

} // namespace exchange
