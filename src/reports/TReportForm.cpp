/*
 * Runs one report in a status window and shows its progress. The constructor builds a printer
 * engine and a page recorder over the program's report devices. The first non-spontaneous show
 * schedules FormActivate for the next event-loop turn, which gathers records, sort order, field
 * names and number formats into the renderer's input, then runs the printer engine for printer
 * output or the recorder otherwise, and turns the button from Cancel to OK. While the run is
 * active, the button, Escape and stopAndClose only ask the engine to stop, and the outcome is read
 * from aborted().
 */
#include "reports/TReportForm.h"

#include "platform/ErrorReport.h"
#include "platform/Text.h"
#include "reports/ReportDevices.h"
#include "reports/engine/TPagePrinter.h"
#include "reports/engine/TPageRecorder.h"
#include "settings/ui/WindowAppearance.h"
#include "state/ProgramState.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace reports {

TReportForm::TReportForm(app::ProgramState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName("TReportForm");
    setWindowTitle("Report Status Screen");
    m_label = new QLabel("Printing Status");
    m_label->setObjectName("Label1");
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setMinimumSize(260, 70);
    QFont bold = m_label->font();
    bold.setBold(true);
    m_label->setFont(bold);
    m_button = new QPushButton("Cancel");
    m_button->setObjectName("BitBtn1");
    m_button->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(m_button, &QPushButton::clicked, this, &TReportForm::BitBtn1Click);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);

    // Without report devices no engines exist; FormActivate then marks the run aborted without
    // starting it.
    if (!state.reportDevices)
        return;
    ReportDevices &devices = *state.reportDevices;
    m_printer = std::make_unique<engine::TPagePrinter>(&devices.printer(), state.platform.messages);
    m_recorder = std::make_unique<engine::TPageRecorder>(&devices.printer(), &devices.screen());
    m_printer->SetStatusFormat("Printing Page %p");
    m_recorder->SetStatusFormat("Printing page %p");
}

TReportForm::~TReportForm() = default;

void TReportForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    FormShow();
    // m_started keeps a later show from starting a second run.
    if (!m_started) {
        m_started = true;
        // The run starts once the window is on the screen.
        QTimer::singleShot(0, this, &TReportForm::FormActivate);
    }
}

void TReportForm::FormShow()
{
    appearance::showWindow(*this, m_state, settings::ReportGroup);
}

engine::TPageBase &TReportForm::engine()
{
    // Printer output draws straight to the printer; preview and text-file output both go through
    // the recorder.
    if (m_outputMode == OutputMode::Printer)
        return *m_printer;
    return *m_recorder;
}

void TReportForm::FormActivate()
{
    if (!m_printer) {
        m_aborted = true;
        return;
    }
    ReportInput input;
    input.table = &m_state.table;
    input.records = recordsInScope(m_state.table, m_searchOnly);
    for (std::size_t k = 0; k < input.sortOrder.size(); ++k)
        input.sortOrder[k] = m_state.settings.sortOrder[k];
    for (std::size_t n = 0; n < input.displayNames.size(); ++n)
        input.displayNames[n] = m_state.settings.fields[n].displayName;
    input.numbers.currencyFormat = m_state.settings.currencyFormat;
    input.numbers.numericFormat = m_state.settings.numericFormat;
    input.numbers.regional = m_state.regional;
    input.today = m_state.textFormat.date.format(db::Date::today());

    engine::TPageBase &e = engine();
    prepareReportEngine(e);
    if (m_outputMode != OutputMode::Printer) {
        m_recorder->SetStreamMode(engine::smUser);
        // A preview records into the caller's stream when one was given; every other case, a
        // preview without a stream included, records into m_scratch, which is emptied after the
        // run.
        m_recorder->SetStream(m_stream && m_outputMode == OutputMode::Preview ? m_stream : &m_scratch);
    }
    ReportRenderer renderer(m_state.currentReport, std::move(input), m_outputMode, m_outputFileName);
    renderer.connect(e);
    e.StatusLabel = [this, &e](const std::string &text) {
        m_label->setText(platform::toQString(text));
        // Reports PageNumber() - 1 because the page now starting is not finished: at page 4, three
        // whole pages are recorded.
        if (m_outputMode == OutputMode::Preview && e.PageNumber() > 1 && onPagesRecorded && !e.Aborted())
            onPagesRecorded(e.PageNumber() - 1);
        // The window system repaints and the cancel button is heard between pages.
        QApplication::processEvents();
    };

    m_running = true;
    const bool ran = platform::runReportingErrors(m_state.platform.messages, [&] { e.Execute(); });
    m_running = false;
    // A false result from runReportingErrors counts as an abort, as do a stop request and a
    // renderer that did not complete.
    m_aborted = !ran || e.Aborted() || !renderer.completed();
    // The callback captures this window and a local engine reference, so it is cleared before the
    // run's locals go away.
    e.StatusLabel = nullptr;
    m_scratch = engine::PageStreamBytes();

    m_button->setText("OK");
    m_button->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    e.SetStatusFormat(m_aborted ? "\nReport Canceled!" : "\nReport Completed!");
    m_label->setText(platform::toQString(m_aborted ? "\nReport Canceled!" : "\nReport Completed!"));
    // With close-when-done set, by the caller or by stopAndClose, the window accepts itself
    // instead of waiting for OK.
    if (m_closeWhenDone)
        accept();
}

void TReportForm::BitBtn1Click()
{
    // While running, a click only requests a stop; Execute then returns inside FormActivate, which
    // changes the button to OK.
    if (m_running) {
        engine().StopReport();
        return;
    }
    accept();
}

void TReportForm::stopAndClose()
{
    // Three cases: a running report is stopped and FormActivate closes the window; a run already
    // finished closes now; before any run starts, only the flag is set, so the report still runs
    // when shown and closes at its end.
    m_closeWhenDone = true;
    if (m_running)
        engine().StopReport();
    else if (m_started)
        accept();
}

void TReportForm::reject()
{
    // Escape or the close box cancel a running report; the window stays to show it.
    if (m_running) {
        engine().StopReport();
        return;
    }
    QDialog::reject();
}

} // namespace reports
