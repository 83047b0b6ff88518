/*
 * Runs the import pairing window: the grid shows the program's fields beside the source's fields
 * with a Yes/No use flag per row, and every change goes through m_pairing before fillGrid redraws
 * all three columns from it. Up, Down, a double click or the space bar on a USE cell all edit the
 * pairing and then refill the grid. Start Import builds an ImportRequest from the pairing and the
 * settings, runs it with the gauge and count label updated through GaugeProgress, and always calls
 * the caller's rebuild hook afterwards. The skip-first choice is written to the settings as soon
 * as it is clicked.
 */
#include "exchange/TMyImport.h"

#include "exchange/ExchangeError.h"
#include "exchange/GaugeProgress.h"
#include "exchange/ToggleKey.h"
#include "platform/ErrorReport.h"
#include "platform/HelpFile.h"
#include "platform/Text.h"
#include "settings/ui/WindowAppearance.h"
#include "state/ProgramState.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace exchange {

namespace {

using platform::toQString;

// Shown in a boxed label whose minimum height allows five lines of text plus 10 pixels.
constexpr const char *Notes =
    "Pair each field of the file with a ReelLedger field by moving it with Up and Down.  \"Yes\" in USE "
    "imports the field; a double click (or the space bar) on the USE cell toggles between Yes and No.";

QPushButton *makeButton(const char *name, const char *caption)
{
    // Auto-default is off, so focusing a button does not make it the Enter key's default.
    auto *button = new QPushButton(QString::fromLatin1(caption));
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QTableWidgetItem *fixedItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Without ItemIsEditable a cell cannot be edited in place; only the pairing changes what a
    // cell shows.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QLabel *makeLabel(const char *name, const char *text)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    return label;
}

} // namespace

TMyImport::TMyImport(app::ProgramState &state, SourceKind kind, std::string path,
                     std::vector<std::string> names, std::function<void()> rebuildGrid, QWidget *parent)
    : QDialog(parent), m_state(state), m_kind(kind), m_path(std::move(path)), m_pairing(std::move(names)),
      m_rebuildGrid(std::move(rebuildGrid))
{
    setObjectName("TMyImport");
    setWindowTitle(kind == SourceKind::Text ? "Ascii Delimited Text Import" : "DBase File Import");

    const double factor = state.sizeFactor;
    // There is one grid row per pairing row, which can be more than the program's field count.
    m_grid = new QTableWidget(int(m_pairing.rows().size()), 3);
    m_grid->setObjectName("ImportGrid");
    m_grid->setHorizontalHeaderLabels({"LEDGER FIELDS", "IMPORT FIELDS", "USE"});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(true);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Sizes scale with sizeFactor; at 1.25 rows are 27 pixels, the columns 223, 223 and 47, and
    // the grid 525 wide.
    m_grid->verticalHeader()->setDefaultSectionSize(int(22 * factor));
    m_grid->setColumnWidth(0, int(179 * factor));
    m_grid->setColumnWidth(1, int(179 * factor));
    m_grid->setColumnWidth(2, int(38 * factor));
    m_grid->setFixedWidth(int(420 * factor));
    m_grid->setMinimumHeight(int(380 * factor));
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TMyImport::ImportGridDblClick);
    // The filter is parented to the grid and dies with it; space sends the current cell to the
    // same handler as a double click.
    new ToggleKey(m_grid, [this](int row, int column) { ImportGridDblClick(row, column); });

    QPushButton *up = makeButton("UpButton", "&Up");
    QPushButton *down = makeButton("DownButton", "&Down");
    connect(up, &QPushButton::clicked, this, &TMyImport::UpButtonClick);
    connect(down, &QPushButton::clicked, this, &TMyImport::DownButtonClick);
    auto *moving = new QGridLayout;
    moving->addWidget(makeLabel("FieldLabel", "Field"), 0, 0, Qt::AlignRight);
    moving->addWidget(up, 0, 1);
    moving->addWidget(makeLabel("AlignmentLabel", "Alignment"), 1, 0, Qt::AlignRight);
    moving->addWidget(down, 1, 1);
    moving->setColumnStretch(2, 1);

    QLabel *notes = makeLabel("NotesText", Notes);
    notes->setWordWrap(true);
    notes->setFrameShape(QFrame::Box);
    notes->setMargin(4);
    notes->setMinimumHeight(notes->fontMetrics().lineSpacing() * 5 + 10);

    m_skipFirst = new QCheckBox("Skip First Record");
    m_skipFirst->setObjectName("SkipFirst");
    connect(m_skipFirst, &QCheckBox::clicked, this, &TMyImport::SkipFirstClick);

    m_count = makeLabel("CountLabel", "0");
    QFont big = m_count->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    m_count->setFont(big);
    m_gauge = new QProgressBar;
    m_gauge->setObjectName("MyGauge");
    // A range of 0 to 1 with value 0 draws an empty bar until an import runs.
    m_gauge->setRange(0, 1);
    m_gauge->setValue(0);
    auto *counting = new QVBoxLayout;
    counting->addWidget(makeLabel("ImportLabel", "Import"));
    counting->addWidget(makeLabel("CountCaption", "Count"));
    counting->addWidget(m_count);
    counting->addWidget(m_gauge);

    QPushButton *start = makeButton("StartButton", "&Start Import");
    QPushButton *exit = makeButton("ExitButton", "E&xit");
    QPushButton *help = makeButton("HelpButton", "&Help");
    connect(start, &QPushButton::clicked, this, &TMyImport::StartButtonClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &TMyImport::HelpButtonClick);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(start);
    buttons->addWidget(exit);
    buttons->addWidget(help);

    auto *side = new QVBoxLayout;
    side->addLayout(moving);
    side->addSpacing(6);
    side->addWidget(notes);
    side->addSpacing(6);
    side->addWidget(m_skipFirst);
    side->addStretch();
    side->addLayout(counting);
    side->addSpacing(6);
    side->addLayout(buttons);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addSpacing(8);
    layout->addLayout(side, 1);
    setMinimumWidth(int(700 * factor));

    // FormCreate
    m_skipFirst->setChecked(state.settings.importSkipFirst);
    // A DBase source has no header record, so the option is hidden and disabled; StartButtonClick
    // also forces skipFirst off for it.
    if (kind == SourceKind::DBase) {
        m_skipFirst->hide();
        m_skipFirst->setEnabled(false);
    }
}

void TMyImport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows started by the window system, such as un-minimizing, skip the placement and refill.
    if (event->spontaneous())
        return;
    FormShow();
}

void TMyImport::FormShow()
{
    appearance::showWindow(*this, m_state, settings::ConfigureGroup);
    const int screenTop = screen() ? screen()->geometry().top() : 0;
    // Lifts the window 10 pixels when that keeps it on screen: at y 200 on a screen whose top is 0
    // it moves to 190, while at y 8 it stays.
    if (y() - screenTop > 10)
        move(x(), y() - 10);
    fillGrid();
    m_grid->setCurrentCell(0, 1);
    m_grid->setFocus();
}

void TMyImport::fillGrid()
{
    const int rows = int(m_pairing.rows().size());
    for (int row = 0; row < rows; ++row) {
        const QString ledger =
            row < db::FieldCount ? toQString(m_state.settings.fields[size_t(row)].displayName) : QString();
        m_grid->setItem(row, 0, fixedItem(ledger));
        m_grid->setItem(row, 1, fixedItem(toQString(m_pairing.importText(row))));
        m_grid->setItem(row, 2, fixedItem(toQString(m_pairing.useText(row))));
    }
}

void TMyImport::UpButtonClick()
{
    const int row = m_grid->currentRow();
    if (m_pairing.moveUp(row)) {
        fillGrid();
        // The cursor follows the moved row, and column 0 becomes 1; for example (3, 0) becomes (2,
        // 1). Nothing moves when moveUp returns false.
        m_grid->setCurrentCell(row - 1, std::max(1, m_grid->currentColumn()));
    }
}

void TMyImport::DownButtonClick()
{
    const int row = m_grid->currentRow();
    if (m_pairing.moveDown(row)) {
        fillGrid();
        // Same as Up: (3, 2) becomes (4, 2) after a successful move.
        m_grid->setCurrentCell(row + 1, std::max(1, m_grid->currentColumn()));
    }
}

void TMyImport::ImportGridDblClick(int row, int column)
{
    // Only USE cells toggle; a double click or space on the other two columns is ignored.
    if (column != 2)
        return;
    m_pairing.toggleUse(row);
    fillGrid();
}

void TMyImport::SkipFirstClick()
{
    // Saved at once, so the choice is kept even if the window is left with Exit.
    m_state.settings.importSkipFirst = m_skipFirst->isChecked();
}

void TMyImport::StartButtonClick()
{
    ImportRequest request;
    request.kind = m_kind;
    request.path = m_path;
    request.pairing = m_pairing.map();
    // The setting is ignored for DBase sources even if it was left on from a text import.
    request.skipFirst = m_kind == SourceKind::Text && m_state.settings.importSkipFirst;
    for (const settings::FieldSettings &f : m_state.settings.fields)
        request.fieldNames.push_back(f.displayName);

    bool done = false;
    {
        // The busy window ends with this block, so the rebuild runs while busy and the gauge reset
        // and completion message come after it.
        const BusyWindow busy(*this, m_grid);
        GaugeProgress progress(m_gauge, [this](long records) { m_count->setText(QString::number(records)); });
        // done is true only when the import ran without a reported error; errors go to the message
        // service.
        done = platform::runReportingErrors(m_state.platform.messages,
                                            [&] { importRecords(m_state.table, request, progress); });
        // The table was reopened, whatever happened.
        if (m_rebuildGrid)
            m_rebuildGrid();
    }
    m_gauge->setValue(0);
    // On failure the window stays open and lastImportFile is left unchanged, so the user can
    // change the pairing and try again.
    if (!done)
        return;
    // Saved only after a successful import, and before the message and accept close the window.
    m_state.settings.lastImportFile = m_path;
    platform::MessageRequest complete;
    complete.text = "Import Complete.";
    complete.caption = "Ok";
    complete.icon = platform::Icon::Information;
    m_state.platform.messages.show(complete);
    accept();
}

void TMyImport::HelpButtonClick()
{
    // Opens the help file from the program directory at the "Import Window" topic.
    m_state.platform.helpViewer.showHelpKeyword(platform::helpFilePath(m_state.programDirectory),
                                                "Import Window");
}

} // namespace exchange
