/*
 * Dialog that picks the kind of file to import, lets the user choose the file, checks it, and
 * hands its field names to the TMyImport pairing dialog. The radio buttons are set from
 * settings.importFileType on each non-spontaneous show. They are written back once when the dialog
 * finishes, however it closes. A file that fails a check leaves this dialog open for another
 * choice. Once the pairing dialog has run, this one closes as well.
 */
#include "exchange/TImportFormat.h"

#include "db/Values.h"
#include "exchange/Importer.h"
#include "exchange/TMyImport.h"
#include "platform/ErrorReport.h"
#include "settings/ui/WindowAppearance.h"
#include "state/ProgramState.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace exchange {

namespace {

// Shows text in an error box through the platform message service.
void error(app::ProgramState &state, const std::string &text)
{
    platform::MessageRequest request;
    request.text = text;
    request.caption = "Error";
    request.icon = platform::Icon::Error;
    state.platform.messages.show(request);
}

// Both file kinds share this request and differ only in filter and default extension. The file and
// its folder must exist, and the dialog starts from the last imported file.
platform::FileDialogRequest openRequest(const app::ProgramState &state, const char *filter,
                                        const char *extension)
{
    platform::FileDialogRequest request;
    request.title = "Import Data";
    request.filter = filter;
    request.defaultExtension = extension;
    request.initialDirectory = state.settings.lastImportFile;
    request.options.fileMustExist = true;
    request.options.pathMustExist = true;
    request.options.hideReadOnly = true;
    return request;
}

} // namespace

TImportFormat::TImportFormat(app::ProgramState &state, std::function<void()> rebuildGrid, QWidget *parent)
    : QDialog(parent), m_state(state), m_rebuildGrid(std::move(rebuildGrid))
{
    setObjectName("TImportFormat");
    setWindowTitle("Import Format");

    auto *panel = new QFrame;
    panel->setObjectName("MyPanel");
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    m_dbfFormat = new QRadioButton("DBase File (DBF)");
    m_dbfFormat->setObjectName("DBFFormat");
    m_asciiDelimited = new QRadioButton("Ascii Delimited File");
    m_asciiDelimited->setObjectName("AsciiDelimited");
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(m_dbfFormat);
    panelLayout->addWidget(m_asciiDelimited);

    auto *file = new QPushButton("Select &File");
    file->setObjectName("FileButton");
    // Select File is the default button, so Enter opens the file dialog. Cancel does not take over
    // as default when it has focus.
    file->setDefault(true);
    auto *cancel = new QPushButton("&Cancel");
    cancel->setObjectName("CancelButton");
    cancel->setAutoDefault(false);
    connect(file, &QPushButton::clicked, this, &TImportFormat::FileButtonClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(file);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(300);
}

void TImportFormat::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as the window system restoring the window, skip FormShow so the
    // user's current choice of kind is not reset from settings.
    if (event->spontaneous())
        return;
    FormShow();
}

void TImportFormat::FormShow()
{
    // Any stored value other than the DBase kind checks the delimited-text button.
    appearance::showWindow(*this, m_state, settings::ConfigureGroup);
    (m_state.settings.importFileType == int(SourceKind::DBase) ? m_dbfFormat : m_asciiDelimited)
        ->setChecked(true);
}

void TImportFormat::FileButtonClick()
{
    // With neither button checked, the DBF path is taken.
    if (m_asciiDelimited->isChecked())
        DoAscii();
    else
        DoDBF();
}

void TImportFormat::DoAscii()
{
    const auto path = m_state.platform.fileDialogs.openFileName(
        openRequest(m_state, "Ascii Delimited Text (*.TXT)|*.TXT", "TXT"));
    // An empty result means the file dialog was cancelled.
    if (!path)
        return;
    SourceFields fields;
    // A false result means reading the first line did not finish, and the dialog stays open for
    // another try.
    if (!platform::runReportingErrors(m_state.platform.messages, [&] { fields = getFirstLine(*path); }))
        return;
    // A file that reads but breaks a format rule gets the message for that problem and goes no
    // further.
    if (fields.problem != FormatProblem::None) {
        error(m_state, formatProblemMessage(fields.problem));
        return;
    }
    showPairing(int(SourceKind::Text), *path, fields.names);
}

void TImportFormat::DoDBF()
{
    const auto path =
        m_state.platform.fileDialogs.openFileName(openRequest(m_state, "DBase  (*.DBF)|*.DBF", "DBF"));
    if (!path)
        return;
    // The last four characters are compared after upper-casing, so data.dbf passes. A path shorter
    // than four characters is compared whole.
    const std::string ending = path->size() >= 4 ? path->substr(path->size() - 4) : *path;
    if (db::upperCase(ending) != ".DBF") {
        error(m_state, "Invalid file type selected.");
        return;
    }
    std::vector<std::string> names;
    // The names that getDBFInfo yields are what the pairing dialog offers. A failure ends the
    // attempt, as it does for text files.
    if (!platform::runReportingErrors(m_state.platform.messages, [&] { names = getDBFInfo(*path); }))
        return;
    showPairing(int(SourceKind::DBase), *path, names);
}

void TImportFormat::showPairing(int kind, const std::string &path, const std::vector<std::string> &names)
{
    {
        // The inner scope destroys the pairing dialog before accept() runs, so it is gone before
        // done() calls FormClose. The grid callback is passed through to it.
        TMyImport pairing(m_state, SourceKind(kind), path, names, m_rebuildGrid, this);
        pairing.exec();
    }
    // Closing the pairing window closes this one too.
    accept();
}

void TImportFormat::FormClose()
{
    // DBase is stored only when its button is checked and the text button is not. Every other
    // state stores Text.
    m_state.settings.importFileType = int(
        m_dbfFormat->isChecked() && !m_asciiDelimited->isChecked() ? SourceKind::DBase : SourceKind::Text);
}

void TImportFormat::done(int result)
{
    // done() is reached by accept, reject and closing the window. The flag limits FormClose to one
    // run even if done() comes again.
    if (!m_closed) {
        m_closed = true;
        FormClose();
    }
    QDialog::done(result);
}

} // namespace exchange
