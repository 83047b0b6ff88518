/*
 * Lets the user pick one field, a text to search for and its replacement, with the input rules of
 * both edits set by the field's kind. Start validates the entries through checkReplace; on a
 * problem it shows the message and focuses the widget the check names. Otherwise it zeroes the
 * counters, disables both buttons, shows a wait cursor and runs runSearchAndReplace with a
 * progress callback that copies the counters and redraws them at intervals. Afterwards the buttons
 * come back and the final counts are shown, and the dialog closes only when the outcome is
 * Finished.
 */
#include "browse/TSearchAndReplace.h"

#include "db/FieldTable.h"
#include "platform/ErrorReport.h"
#include "platform/Text.h"
#include "settings/ui/WindowAppearance.h"
#include "state/ProgramState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace browse {

namespace {

// Object names of the labels SetColors colours as headings; each must match a name given to
// makeLabel in the constructor.
const char *const Headings[] = {"FieldLabel",     "SearchTextLabel", "ReplaceTextLabel",
                                "ProcessedLabel", "FoundLabel",      "ChangedLabel"};

QLabel *makeLabel(const char *name, const char *caption)
{
    auto *label = new QLabel(QString::fromLatin1(caption));
    label->setObjectName(name);
    return label;
}

// Starts at "0" so the counters read sensibly before any run.
QLabel *makeCounter(const char *name)
{
    auto *counter = new QLabel("0");
    counter->setObjectName(name);
    counter->setAlignment(Qt::AlignCenter);
    QFont bold = counter->font();
    bold.setBold(true);
    counter->setFont(bold);
    return counter;
}

} // namespace

TSearchAndReplace::TSearchAndReplace(app::ProgramState &state, SearchHooks hooks, QWidget *parent)
    : QDialog(parent), m_state(state), m_hooks(std::move(hooks))
{
    setObjectName("TSearchAndReplace");
    setWindowTitle("Search and Replace");

    m_fieldBox = new QComboBox;
    m_fieldBox->setObjectName("FieldBox");
    m_fieldBox->setMaxVisibleItems(15);
    m_searchText = new QLineEdit;
    m_searchText->setObjectName("SearchText");
    m_replaceText = new QLineEdit;
    m_replaceText->setObjectName("ReplaceText");
    m_confirmBox = new QCheckBox("Confirm Before Replacing");
    m_confirmBox->setObjectName("ConfirmBox");
    m_startButton = new QPushButton("&Start Search");
    m_startButton->setObjectName("StartButton");
    m_startButton->setDefault(true);
    m_cancelButton = new QPushButton("&Cancel");
    m_cancelButton->setObjectName("CancelButton");
    m_cancelButton->setAutoDefault(false);
    // This also fires while showEvent clears and refills the list, so FieldBoxChange resets the
    // chosen field and both edits on each showing.
    connect(m_fieldBox, &QComboBox::currentIndexChanged, this, &TSearchAndReplace::FieldBoxChange);
    connect(m_startButton, &QPushButton::clicked, this, &TSearchAndReplace::StartButtonClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    QLabel *fieldLabel = makeLabel("FieldLabel", "Field ");
    fieldLabel->setBuddy(m_fieldBox);
    QLabel *searchLabel = makeLabel("SearchTextLabel", "Text To Search For");
    searchLabel->setBuddy(m_searchText);
    QLabel *replaceLabel = makeLabel("ReplaceTextLabel", "Replacement Text");
    replaceLabel->setBuddy(m_replaceText);

    auto *entries = new QVBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{fieldLabel, m_fieldBox, searchLabel, m_searchText,
                                                       replaceLabel, m_replaceText, m_confirmBox})
        entries->addWidget(w);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_startButton);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(entries, 1);
    top->addSpacing(12);
    top->addLayout(buttons);

    m_processed = makeCounter("ProcessedCount");
    m_found = makeCounter("FoundCount");
    m_changed = makeCounter("ChangedCount");
    auto *counters = new QGridLayout;
    const std::pair<QLabel *, QLabel *> columns[] = {{makeLabel("ProcessedLabel", "Processed"), m_processed},
                                                     {makeLabel("FoundLabel", "Found"), m_found},
                                                     {makeLabel("ChangedLabel", "Changed"), m_changed}};
    for (int c = 0; c < 3; ++c) {
        columns[c].first->setAlignment(Qt::AlignCenter);
        counters->addWidget(columns[c].first, 0, c);
        counters->addWidget(columns[c].second, 1, c);
    }
    m_progress = new QProgressBar;
    m_progress->setObjectName("ProgressBar");
    // A range of 0 to 1 avoids an empty range; the text stays hidden so no "0 / 1" shows before a
    // run.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    // Shows the current value over the maximum, such as "250 / 1000".
    m_progress->setFormat("%v / %m");
    m_progress->setTextVisible(false); // until a run has something to count

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(10);
    layout->addLayout(counters);
    layout->addWidget(m_progress);
    setMinimumWidth(420);
}

void TSearchAndReplace::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    appearance::prepareWindow(*this, m_state);
    SetColors();
    // The list is rebuilt on every shown opening so renamed fields appear; adding the first item
    // selects it, and the -1 below then leaves no field chosen, which FieldBoxChange records as
    // field 0.
    m_fieldBox->clear();
    for (const settings::FieldSettings &f : m_state.settings.fields)
        m_fieldBox->addItem(platform::toQString(f.displayName));
    m_fieldBox->setCurrentIndex(-1);
    m_fieldBox->setFocus();
}

void TSearchAndReplace::SetColors()
{
    QStringList headings;
    for (const char *name : Headings)
        headings << QString::fromLatin1(name);
    appearance::setColors(*this, m_state.settings.colors[settings::ConfigureGroup], headings);
    // The field list keeps the platform's colours.
    m_fieldBox->setPalette(QApplication::palette(m_fieldBox));
}

void TSearchAndReplace::FieldBoxChange(int position)
{
    // Position -1 (nothing chosen) gives 0; otherwise positions count from 0 and fields from 1, so
    // position 0 is field 1.
    m_field = position >= 0 ? position + 1 : 0;
    m_searchText->clear();
    m_replaceText->clear();
    for (QLineEdit *edit : {m_searchText, m_replaceText}) {
        // Both edits are reset first so a date mask or a short length from the previous field does
        // not carry over; 32767 is QLineEdit's default length limit.
        edit->setInputMask(QString());
        edit->setMaxLength(32767);
        // With no field chosen, both edits stay plain with no mask.
        if (m_field == 0)
            continue;
        switch (rowKind(m_field)) {
        case RowKind::Date:
            edit->setInputMask(
                QString::fromStdString(toQtInputMask("99/99/0000;1", m_state.textFormat.date.separator)));
            break;
        case RowKind::Number:
            edit->setInputMask(QString::fromStdString(toQtInputMask("ccccccccc;1", '/')));
            break;
        case RowKind::Text:
            // Text fields are limited to the stored size of the column that db::fieldInfo reports.
            edit->setMaxLength(db::fieldInfo(m_field).size);
            break;
        }
    }
}

void TSearchAndReplace::showCounters(uint32_t total)
{
    m_processed->setText(QString::number(m_counters.processed));
    m_found->setText(QString::number(m_counters.found));
    m_changed->setText(QString::number(m_counters.changed));
    m_progress->setTextVisible(true);
    // A total of 0 still gives a range of 0 to 1, and processed is clamped to that maximum; at the
    // start of a run, showCounters(0) shows value 0 of 1.
    m_progress->setRange(0, int(std::max<uint32_t>(total, 1)));
    m_progress->setValue(std::min(m_counters.processed, int(std::max<uint32_t>(total, 1))));
}

void TSearchAndReplace::StartButtonClick()
{
    // checkReplace receives the field number, both texts and the date format, and returns ok, an
    // error message, the widget to focus, and the values the run uses.
    const ReplaceCheck check =
        checkReplace(m_field, platform::fromQString(m_searchText->text()),
                     platform::fromQString(m_replaceText->text()), m_state.textFormat.date);
    if (!check.ok) {
        platform::MessageRequest request;
        request.text = check.message;
        request.caption = "Error";
        request.icon = platform::Icon::Error;
        m_state.platform.messages.show(request);
        QWidget *focus = check.focus == ReplaceCheck::FieldBox     ? static_cast<QWidget *>(m_fieldBox)
                         : check.focus == ReplaceCheck::SearchText ? static_cast<QWidget *>(m_searchText)
                                                                   : static_cast<QWidget *>(m_replaceText);
        focus->setFocus();
        return;
    }

    // Counters are zeroed and drawn before the run so the numbers from an earlier run do not
    // linger on screen.
    m_counters = {};
    showCounters(0);
    // Both buttons stay disabled for the whole run and are enabled again afterwards whatever the
    // outcome.
    m_startButton->setEnabled(false);
    m_cancelButton->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The counters are redrawn, and the window repainted, a few times a second: often enough
    // to watch, seldom enough not to slow the run.
    QElapsedTimer sinceDrawn;
    sinceDrawn.start();
    // The callback captures the timer and the dialog by reference, so it is only valid during the
    // runSearchAndReplace call below.
    auto progress = [&](const ReplaceCounters &counters, uint32_t total) {
        m_counters = counters;
        // Redraws are skipped when less than 50 ms have passed, unless processed equals total: 999
        // of 1000 at 30 ms is skipped, but 1000 of 1000 is always drawn.
        if (sinceDrawn.elapsed() < 50 && counters.processed != int(total))
            return;
        showCounters(total);
        // User input is excluded, so the labels and bar repaint but no click or key is acted on
        // during the run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        sinceDrawn.restart();
    };
    // Stays Failed if the run throws and runReportingErrors reports it, so the dialog does not
    // close then.
    ReplaceOutcome outcome = ReplaceOutcome::Failed;
    platform::runReportingErrors(m_state.platform.messages, [&] {
        outcome = runSearchAndReplace(m_state, m_hooks, check.values, m_confirmBox->isChecked(), m_counters,
                                      progress);
    });
    QApplication::restoreOverrideCursor();
    // A run that ends before processed reaches total may have had its last progress call skipped
    // by the 50 ms rule, so the final counts are written here from m_counters.
    m_processed->setText(QString::number(m_counters.processed));
    m_found->setText(QString::number(m_counters.found));
    m_changed->setText(QString::number(m_counters.changed));
    m_startButton->setEnabled(true);
    m_cancelButton->setEnabled(true);
    // Any other outcome leaves the dialog open, with the final counts still visible.
    if (outcome == ReplaceOutcome::Finished)
        accept();
}

} // namespace browse
