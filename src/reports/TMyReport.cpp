/*
 * Runs the Reports window: the user picks a saved report and an output. DoIt then runs it through
 * a TReportForm to the printer, to a text file, or into a page stream that TMyPreview shows. The
 * window's state lives in the program settings: the last report row, the what-to-print choice, the
 * label stock and the 2 by 8 media numbers. FormShow reads that state, and whatToPrintClick,
 * Avery5199Click and FormClose write it back. SetLabels swaps the report controls for the label
 * controls according to the checked choice, and SetMediaGrid sizes the media grid for the label
 * kind and stock.
 */
#include "reports/TMyReport.h"

#include "platform/HelpFile.h"
#include "platform/qt/QtColor.h"
#include "reports/ReportDefinitionsFile.h"
#include "reports/TMyPreview.h"
#include "reports/TReportForm.h"
#include "settings/ui/WindowAppearance.h"
#include "state/ProgramState.h"

#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>

namespace reports {

namespace {

// Shown by refuse() when no row of the report list is current.
constexpr const char *NoReportSelected = "No Report has been selected.  Please choose one.";

QPushButton *makeButton(const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromLatin1(caption));
    b->setObjectName(name);
    // autoDefault is off on every button, so Enter triggers only the View button made default
    // below, not whichever button has focus.
    b->setAutoDefault(false);
    return b;
}

QLabel *makeLabel(const char *name, const char *caption)
{
    auto *l = new QLabel(QString::fromLatin1(caption));
    l->setObjectName(name);
    return l;
}

QRadioButton *makeRadio(const char *name, const char *caption)
{
    auto *r = new QRadioButton(QString::fromLatin1(caption));
    r->setObjectName(name);
    return r;
}

} // namespace

TMyReport::TMyReport(app::ProgramState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName("TMyReport");
    setWindowTitle("Reports");

    auto *panel1 = new QFrame;
    panel1->setObjectName("Panel1");
    panel1->setFrameShape(QFrame::StyledPanel);
    auto *panelLayout = new QVBoxLayout(panel1);
    panelLayout->addWidget(makeLabel("Label1", "Current Sort Order"), 0, Qt::AlignHCenter);
    m_sortOrderLabel = makeLabel("SortOrderLabel", "");
    panelLayout->addWidget(m_sortOrderLabel, 0, Qt::AlignHCenter);

    m_exportEntire = makeRadio("ExportEntire", "Entire Database");
    m_exportSearch = makeRadio("ExportSearch", "Search Criteria");
    m_faceLabels = makeRadio("FaceLabels", "Face Labels");
    m_spineLabels = makeRadio("SpineLabels", "Spine Labels");
    auto *what = new QGroupBox;
    what->setObjectName("WhatGroup");
    auto *whatLayout = new QVBoxLayout(what);
    for (QRadioButton *r : {m_exportEntire, m_exportSearch, m_faceLabels, m_spineLabels})
        whatLayout->addWidget(r);
    connect(m_exportEntire, &QRadioButton::clicked, this,
            [this] { whatToPrintClick(WhatToPrint::EntireDatabase); });
    connect(m_exportSearch, &QRadioButton::clicked, this,
            [this] { whatToPrintClick(WhatToPrint::SearchCriteria); });
    connect(m_faceLabels, &QRadioButton::clicked, this,
            [this] { whatToPrintClick(WhatToPrint::FaceLabels); });
    connect(m_spineLabels, &QRadioButton::clicked, this,
            [this] { whatToPrintClick(WhatToPrint::SpineLabels); });
    // Labels are printed by a window of their own that is not in the program yet.
    m_faceLabels->setEnabled(false);
    m_spineLabels->setEnabled(false);

    m_styleLabel = makeLabel("StyleLabel", "Report Selection");
    m_reportBox = new QListWidget;
    m_reportBox->setObjectName("ReportBox");
    m_reportBox->setMinimumWidth(260);
    // Double-clicking a report views it, as the View button does.
    connect(m_reportBox, &QListWidget::itemDoubleClicked, this, [this] { ViewButtonClick(); });

    m_modifyButton = makeButton("ModifyButton", "&Modify Report");
    m_newButton = makeButton("NewButton", "&New Report");
    // The report designer is not in the program yet.
    m_modifyButton->setEnabled(false);
    m_newButton->setEnabled(false);
    QPushButton *view = makeButton("ViewButton", "&View");
    view->setDefault(true);
    QPushButton *print = makeButton("PrintButton", "&Print");
    m_fileButton = makeButton("FileButton", "Print To &File");
    QPushButton *help = makeButton("HelpButton", "&Help");
    QPushButton *exit = makeButton("ExitButton", "E&xit");
    connect(view, &QPushButton::clicked, this, &TMyReport::ViewButtonClick);
    connect(print, &QPushButton::clicked, this, &TMyReport::PrintButtonClick);
    connect(m_fileButton, &QPushButton::clicked, this, &TMyReport::FileButtonClick);
    connect(help, &QPushButton::clicked, this, &TMyReport::HelpButtonClick);
    // Exit rejects, which passes through done() and so saves the settings in FormClose.
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    // Labels: media numbers and stock.
    QLabel *mediaNumbersLabel = makeLabel("MediaNumbersLabel", "Media Numbers");
    // Built with 8 rows, the most any label kind needs; SetMediaGrid trims it to 5 or 6 rows for
    // face labels.
    m_mediaList = new QTableWidget(8, 2);
    m_mediaList->setObjectName("MediaList");
    m_mediaList->horizontalHeader()->hide();
    m_mediaList->verticalHeader()->hide();
    m_mediaList->setTabKeyNavigation(true);
    m_labelTypePanel = new QFrame;
    m_labelTypePanel->setObjectName("LabelTypePanel");
    auto *typeLayout = new QGridLayout(m_labelTypePanel);
    QLabel *labelStyle = makeLabel("LabelStyleLabel", "Label Style");
    m_avery5199 = makeRadio("Avery5199", "Avery 5199");
    m_averyL7654 = makeRadio("AveryL7654", "Avery L7654");
    QLabel *usa = makeLabel("USALabel", "(USA)");
    QLabel *european = makeLabel("EuropeanLabel", "(European)");
    typeLayout->addWidget(labelStyle, 0, 0, 1, 2);
    typeLayout->addWidget(m_avery5199, 1, 0);
    typeLayout->addWidget(usa, 1, 1);
    typeLayout->addWidget(m_averyL7654, 2, 0);
    typeLayout->addWidget(european, 2, 1);
    connect(m_avery5199, &QRadioButton::clicked, this, [this] { Avery5199Click(true); });
    connect(m_averyL7654, &QRadioButton::clicked, this, [this] { Avery5199Click(false); });
    auto *noteBevel = new QFrame;
    noteBevel->setObjectName("NoteBevel");
    noteBevel->setFrameShape(QFrame::Box);
    auto *noteLayout = new QVBoxLayout(noteBevel);
    QLabel *noteLabel = makeLabel("NoteLabel", "NOTES");
    QLabel *notesLabel =
        makeLabel("NotesLabel", "Double Click on a media number for a list of possible media numbers.");
    notesLabel->setWordWrap(true);
    noteLayout->addWidget(noteLabel);
    noteLayout->addWidget(notesLabel);
    // SetLabels shows or hides all of these together; it also enables the media list, the stock
    // panel and the two stock buttons.
    m_labelControls = {m_mediaList, m_labelTypePanel, m_avery5199, mediaNumbersLabel,
                       labelStyle,  m_averyL7654,     usa,         european,
                       noteBevel,   noteLabel,        notesLabel};

    auto *left = new QVBoxLayout;
    left->addWidget(panel1);
    left->addWidget(makeLabel("WhatLabel", "What to Print"));
    left->addWidget(what);
    left->addWidget(mediaNumbersLabel);
    left->addWidget(m_mediaList);
    left->addWidget(m_labelTypePanel);
    left->addStretch();
    auto *middle = new QVBoxLayout;
    middle->addWidget(m_styleLabel);
    middle->addWidget(m_reportBox, 1);
    middle->addWidget(noteBevel);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_modifyButton, m_newButton, view, print, m_fileButton, help, exit})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    FormCreate();
}

void TMyReport::FormCreate()
{
    // No radio is checked yet, so whatToPrint() falls through to SearchCriteria here and the label
    // controls start hidden.
    LoadReportBox();
    SetLabels();
}

void TMyReport::LoadReportBox()
{
    m_reportBox->clear();
    // Rows follow the order LoadReportList returns; ReadDefinition and lastReport both use the row
    // index.
    for (const std::string &name : LoadReportList(m_state.programDirectory))
        m_reportBox->addItem(QString::fromLatin1(name.c_str()));
}

void TMyReport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs on every programmatic show, unlike the preview's once-only setup;
    // window-system shows are skipped.
    if (!event->spontaneous())
        FormShow();
}

void TMyReport::FormShow()
{
    appearance::showWindow(*this, m_state, settings::ReportGroup);
    // A disabled choice in the scheme's own colours, halfway between its text and background.
    const settings::ColorScheme &scheme = m_state.settings.colors[settings::ReportGroup];
    const QColor back = platform::toQColor(scheme[settings::RadioBackground]);
    const QColor text = platform::toQColor(scheme[settings::RadioText]);
    // Each channel is the mean of the two colours: a background of 255 and text of 0 give 127, a
    // mid grey.
    const QColor between((back.red() + text.red()) / 2, (back.green() + text.green()) / 2,
                         (back.blue() + text.blue()) / 2);
    for (QRadioButton *radio : {m_exportEntire, m_exportSearch, m_faceLabels, m_spineLabels}) {
        QPalette p = radio->palette();
        p.setColor(QPalette::Disabled, QPalette::WindowText, between);
        radio->setPalette(p);
    }
    // The minimum height scales with sizeFactor: a factor of 1.5 gives 240.
    m_reportBox->setMinimumHeight(int(160 * m_state.sizeFactor));
    const double factor = m_state.sizeFactor;
    m_mediaList->horizontalHeader()->setDefaultSectionSize(int(90 * factor));
    // Two columns of 90 scaled pixels, plus 5; at factor 1.0 the grid is 185 wide.
    m_mediaList->setFixedWidth(int(180 * factor) + 5);
    const auto &items = m_state.settings.reports.labelItems;
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 8; ++r)
            m_mediaList->setItem(
                r, c,
                new QTableWidgetItem(QString::fromLatin1(items[std::size_t(c)][std::size_t(r)].c_str())));

    WhatToPrint what = initialWhatToPrint(m_state.settings.reports.whatToPrint, m_state.searchOn);
    // A remembered label choice becomes whichever report choice fits the search state. The stored
    // setting keeps the label value until a radio is clicked.
    if (isLabels(what)) // not available yet: the report choices stand in
        what = m_state.searchOn ? WhatToPrint::SearchCriteria : WhatToPrint::EntireDatabase;
    m_exportEntire->setChecked(what == WhatToPrint::EntireDatabase);
    m_exportSearch->setChecked(what == WhatToPrint::SearchCriteria);
    // Search Criteria cannot be picked without a search on; initialWhatToPrint has already moved
    // the check away from it then.
    m_exportSearch->setEnabled(m_state.searchOn);
    (m_state.settings.reports.avery5199 ? m_avery5199 : m_averyL7654)->setChecked(true);

    // The report box's enabled state here is the one left by the last SetLabels call, which runs
    // again below.
    if (m_reportBox->isEnabled())
        m_reportBox->setFocus();
    else
        m_mediaList->setFocus();
    const int last = m_state.settings.reports.lastReport;
    // A stored row outside the list, such as -1 or 9 with five reports, leaves no row current.
    if (last >= 0 && last < m_reportBox->count())
        m_reportBox->setCurrentRow(last);

    std::array<std::string, 40> names;
    for (std::size_t n = 0; n < names.size(); ++n)
        names[n] = m_state.settings.fields[n].displayName;
    // The four sort keys and forty field names are copied into the fixed arrays that sortOrderText
    // takes.
    std::array<int, 4> keys{};
    for (std::size_t k = 0; k < keys.size(); ++k)
        keys[k] = m_state.settings.sortOrder[k];
    m_sortOrderLabel->setText(QString::fromLatin1(sortOrderText(keys, names).c_str()));
    SetLabels();
    SetMediaGrid();
}

void TMyReport::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TMyReport::FormClose()
{
    // currentRow() is -1 with no selection, and FormShow then selects nothing the next time.
    m_state.settings.reports.lastReport = m_reportBox->currentRow();
    auto &items = m_state.settings.reports.labelItems;
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 8; ++r) {
            const QTableWidgetItem *item = m_mediaList->item(r, c);
            // A cell with no item is saved as empty; text is cut to 15 characters and stored as
            // Latin-1.
            items[std::size_t(c)][std::size_t(r)] =
                item ? item->text().left(15).toLatin1().toStdString() : "";
        }
}

WhatToPrint TMyReport::whatToPrint() const
{
    if (m_faceLabels->isChecked())
        return WhatToPrint::FaceLabels;
    if (m_spineLabels->isChecked())
        return WhatToPrint::SpineLabels;
    // With no label chosen, any state but Entire Database checked counts as Search Criteria,
    // including no radio checked at all.
    return m_exportEntire->isChecked() ? WhatToPrint::EntireDatabase : WhatToPrint::SearchCriteria;
}

void TMyReport::whatToPrintClick(WhatToPrint what)
{
    // Stored as the enum's number, 1 to 4, the form initialWhatToPrint reads back.
    m_state.settings.reports.whatToPrint = int(what);
    SetLabels();
    if (isLabels(what))
        SetMediaGrid();
}

void TMyReport::Avery5199Click(bool on)
{
    m_state.settings.reports.avery5199 = on;
    SetMediaGrid();
}

void TMyReport::SetLabels()
{
    const bool labels = isLabels(whatToPrint());
    for (QWidget *w : m_labelControls)
        w->setVisible(labels);
    // Besides being hidden, the controls are disabled, so they cannot take focus.
    for (QWidget *w : {static_cast<QWidget *>(m_mediaList), m_labelTypePanel,
                       static_cast<QWidget *>(m_avery5199), static_cast<QWidget *>(m_averyL7654)})
        w->setEnabled(labels);
    for (QWidget *w : {static_cast<QWidget *>(m_styleLabel), static_cast<QWidget *>(m_reportBox)}) {
        w->setVisible(!labels);
        w->setEnabled(!labels);
    }
    m_newButton->setVisible(!labels);
    m_modifyButton->setVisible(!labels);
    // In label mode the file button reads "Options", and FileButtonClick offers no file for
    // labels.
    m_fileButton->setText(labels ? "Options" : "Print To &File");
}

void TMyReport::SetMediaGrid()
{
    const WhatToPrint what = whatToPrint();
    if (!isLabels(what))
        return;
    const bool avery = m_avery5199->isChecked();
    m_mediaList->setRowCount(mediaGridRows(what, avery));
    if (what == WhatToPrint::SpineLabels) {
        // Row 7 of column 1 exists only in the 8-row spine grid. The item is created if missing,
        // then marked "*NOT USED*" on 5199 stock or cleared on L7654.
        QTableWidgetItem *cell = m_mediaList->item(7, 1);
        if (!cell)
            m_mediaList->setItem(7, 1, cell = new QTableWidgetItem);
        cell->setText(avery ? "*NOT USED*" : "");
    }
    m_mediaList->verticalHeader()->setDefaultSectionSize(
        int(m_mediaList->verticalHeader()->minimumSectionSize() * m_state.sizeFactor) + 8);
}

void TMyReport::refuse(const char *text)
{
    platform::MessageRequest request;
    request.text = text;
    request.caption = "Error";
    request.icon = platform::Icon::Warning;
    request.beep = true;
    m_state.platform.messages.show(request);
    // Focus returns to the report list so another report can be picked.
    m_reportBox->setFocus();
}

void TMyReport::ViewButtonClick()
{
    DoIt(OutputMode::Preview);
}

void TMyReport::PrintButtonClick()
{
    DoIt(OutputMode::Printer);
}

void TMyReport::FileButtonClick()
{
    if (isLabels(whatToPrint()))
        return;
    platform::FileDialogRequest request;
    request.title = "Save Report As a Text File";
    request.filter = "Text Files (*.TXT)|*.TXT";
    request.defaultExtension = "TXT";
    request.options.overwritePrompt = true;
    request.options.hideReadOnly = true;
    request.options.pathMustExist = true;
    const std::optional<std::string> file = m_state.platform.fileDialogs.saveFileName(request);
    // A cancelled dialog returns no name, and nothing is produced.
    if (file)
        DoIt(OutputMode::TextFile, *file);
}

void TMyReport::HelpButtonClick()
{
    m_state.platform.helpViewer.showHelpKeyword(
        (std::filesystem::path(m_state.programDirectory) / "RELLDG.HLP").string(), "Report Window");
}

void TMyReport::DoIt(OutputMode mode, const std::string &fileName)
{
    // searchOnly holds whenever Entire Database is unchecked, which is the case with Search
    // Criteria chosen.
    const bool searchOnly = !m_exportEntire->isChecked();
    const int selected = m_reportBox->currentRow();
    if (selected < 0 || m_reportBox->count() == 0) {
        refuse(NoReportSelected);
        return;
    }
    // The selected row's definition is read into m_state.currentReport, which the form reads and
    // the preview uses for its title.
    if (!ReadDefinition(m_state.programDirectory, selected, m_state.currentReport)) {
        refuse("Report format could not be located.");
        return;
    }
    // The whole database is read past the search's filter, which stays as it is: the search
    // is on again afterwards with the same records.
    if (mode == OutputMode::Printer && !m_state.platform.printerSetup.choosePrinter())
        return;

    engine::PageStreamBytes stream;
    TReportForm form(m_state, this);
    form.setOutputMode(mode);
    form.setOutputFileName(fileName);
    form.setSearchOnly(searchOnly);
    // Only the preview mode gets the stream; the other modes pass none.
    if (mode == OutputMode::Preview)
        form.setStream(&stream);
    // preview is declared after form, so it is destroyed first, and the lambdas that capture both
    // by reference never outlive them.
    std::unique_ptr<TMyPreview> preview;
    // The preview opens as soon as page 1 is recorded; closing it ends the recording.
    form.onPagesRecorded = [&](int pages) {
        if (!preview) {
            preview = std::make_unique<TMyPreview>(m_state, stream, false, this);
            // Application modality keeps other windows from input while the preview is open.
            preview->setWindowModality(Qt::ApplicationModal);
            // Closing the preview while the form still runs stops the recording. The connection
            // has form as context, so it ends with form.
            connect(preview.get(), &QDialog::finished, &form, [&form] {
                if (form.running())
                    form.stopAndClose();
            });
            // Once a preview is open, the form closes itself when done, so exec() below then
            // returns.
            form.setCloseWhenDone(true);
            preview->pagesRecorded(pages);
            preview->show();
        } else {
            preview->pagesRecorded(pages);
        }
    };
    // exec() blocks until the form closes, and onPagesRecorded fires from within it.
    form.exec();
    const bool aborted = form.aborted();
    // Printer and file runs end with the form.
    if (mode != OutputMode::Preview)
        return;
    if (preview) {
        // If the recording was aborted, or the preview was already closed, there is nothing more
        // to do. Otherwise the count moves to the engine, and a local loop keeps stream and
        // preview alive until the preview finishes.
        if (aborted || !preview->isVisible())
            return;
        preview->recordingFinished();
        QEventLoop wait;
        connect(preview.get(), &QDialog::finished, &wait, &QEventLoop::quit);
        wait.exec();
        return;
    }
    // No page was ever reported, so no preview opened during the run; unless aborted, a modal one
    // now opens on the finished stream.
    if (aborted)
        return;
    TMyPreview last(m_state, stream, false, this);
    last.recordingFinished();
    last.exec();
}

} // namespace reports
