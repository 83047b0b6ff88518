/*
 * Builds the locate dialog from the remembered locate state and a list of field entries, and runs
 * a search when First or Next is pressed. The dialog reads its controls into a request, and search
 * passes that request to locateRecord on the program's table, with errors reported through the
 * platform messages. The dialog is accepted only on a match. TMyLocateDialog keeps the remembered
 * state for the run: Execute shows the dialog and copies the request back whatever the outcome,
 * and FindNext repeats the stored search without a dialog unless no value is stored.
 */
#include "browse/TMyLocateDlg.h"

#include "db/DatabaseError.h"
#include "db/Table.h"
#include "platform/ErrorReport.h"
#include "platform/Text.h"
#include "settings/ui/WindowAppearance.h"
#include "state/ProgramState.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace browse {

namespace {

// Builds an Ok-only message with the given caption and icon and hands it to the platform's message
// service; both the dialog and the component use it.
void showMessage(app::ProgramState &state, const char *text, const char *caption, platform::Icon icon)
{
    platform::MessageRequest request;
    request.text = text;
    request.caption = caption;
    request.buttons = platform::Button::Ok;
    request.icon = icon;
    state.platform.messages.show(request);
}

} // namespace

TMyLocateDlg::TMyLocateDlg(app::ProgramState &state, const LocateState &locate,
                           std::vector<LocateEntry> entries, QWidget *parent)
    : QDialog(parent), m_state(state), m_entries(std::move(entries)), m_nextIsDefault(locate.nextIsDefault)
{
    setObjectName("TMyLocateDlg");
    setWindowTitle(platform::toQString(locate.caption));

    auto *type = new QGroupBox("&Search Type");
    type->setObjectName("SearchTypeGroup");
    m_caseSensitive = new QCheckBox("&Case-sensitive");
    m_caseSensitive->setObjectName("CaseSensitiveCheckBox");
    m_exact = new QRadioButton("&Exact Match");
    m_exact->setObjectName("ExactMatchBtn");
    m_partialStart = new QRadioButton("&Partial Match at Beginning");
    m_partialStart->setObjectName("PartialMatchStartBtn");
    m_partialAny = new QRadioButton("Partial Match &Anywhere");
    m_partialAny->setObjectName("PartialMatchAnyBtn");
    auto *typeLayout = new QVBoxLayout(type);
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_caseSensitive, m_exact, m_partialStart, m_partialAny})
        typeLayout->addWidget(w);

    auto *fieldGroup = new QGroupBox("&Field To Search On");
    fieldGroup->setObjectName("FieldGroup");
    m_fieldName = new QComboBox;
    m_fieldName->setObjectName("FieldNameComboBox");
    m_fieldName->setEditable(false);
    m_fieldName->setMaxVisibleItems(15);
    for (const LocateEntry &entry : m_entries)
        m_fieldName->addItem(platform::toQString(entry.title));
    m_fieldName->installEventFilter(this);
    (new QVBoxLayout(fieldGroup))->addWidget(m_fieldName);

    auto *valueGroup = new QGroupBox("Search &Value");
    valueGroup->setObjectName("ValueGroup");
    m_searchValue = new QLineEdit;
    m_searchValue->setObjectName("SearchValue");
    // Typing is capped at the same length that Execute later keeps when it stores the value.
    m_searchValue->setMaxLength(int(LocateState::MaxSearchValue));
    (new QVBoxLayout(valueGroup))->addWidget(m_searchValue);

    m_first = new QPushButton("Fi&rst");
    m_first->setObjectName("FirstButton");
    m_next = new QPushButton("&Next");
    m_next->setObjectName("NextButton");
    auto *cancel = new QPushButton("Cancel");
    cancel->setObjectName("BitBtn1");
    cancel->setAutoDefault(false);
    connect(m_first, &QPushButton::clicked, this, &TMyLocateDlg::FirstButtonClick);
    connect(m_next, &QPushButton::clicked, this, &TMyLocateDlg::NextButtonClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The state's values: the remembered field and value when that field is in the list.
    m_caseSensitive->setChecked(locate.caseSensitive);
    m_exact->setChecked(locate.matchType == ExactMatch);
    m_partialStart->setChecked(locate.matchType == PartialMatchStart);
    m_partialAny->setChecked(locate.matchType == PartialMatchAnywhere);
    // When several entries share the remembered column name, the last one wins. At -1 the list
    // shows no selection and the value box stays empty, so a value is never restored without its
    // field.
    int selected = -1;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (!locate.fieldName.empty() && m_entries[i].columnName == locate.fieldName)
            selected = int(i);
    m_fieldName->setCurrentIndex(selected);
    m_searchValue->setText(selected >= 0 ? platform::toQString(locate.searchValue) : QString());
    // Connected only after the remembered field is selected, so that selection does not fire
    // FieldNameComboBoxChange and clear the value just restored.
    connect(m_fieldName, &QComboBox::currentIndexChanged, this, &TMyLocateDlg::FieldNameComboBoxChange);
    // Choosing an item from the list moves the focus on to the value box.
    connect(m_fieldName, &QComboBox::activated, this, [this] { m_searchValue->setFocus(); });
    setDefaultButton();

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_first);
    buttons->addWidget(m_next);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(type);
    left->addWidget(fieldGroup);
    left->addWidget(valueGroup);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    setMinimumWidth(400);
}

void TMyLocateDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system; the appearance and focus are set only
    // for a show the program itself asks for.
    if (event->spontaneous())
        return;
    appearance::showWindow(*this, m_state, settings::ConfigureGroup);
    m_searchValue->setFocus();
}

void TMyLocateDlg::setDefaultButton()
{
    // While the field list has the focus Enter belongs to the list, not to a search.
    const bool inList = m_fieldName->hasFocus();
    // Outside the list only one of the two buttons is default, chosen by m_nextIsDefault.
    // Auto-default follows the same rule so that focusing the other button does not make it the
    // default.
    m_next->setDefault(!inList && m_nextIsDefault);
    m_first->setDefault(!inList && !m_nextIsDefault);
    m_next->setAutoDefault(!inList && m_nextIsDefault);
    m_first->setAutoDefault(!inList && !m_nextIsDefault);
}

bool TMyLocateDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Focus entering or leaving the field list re-evaluates the default button; the event is still
    // passed on unchanged.
    if (watched == m_fieldName && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        setDefaultButton();
    return QDialog::eventFilter(watched, event);
}

void TMyLocateDlg::FieldNameComboBoxChange()
{
    // A new field makes the old value meaningless, so the value is cleared. The focus moves to the
    // value box only when the change did not happen while the drop-down list was open.
    m_searchValue->clear();
    if (!m_fieldName->view()->isVisible())
        m_searchValue->setFocus();
}

LocateRequest TMyLocateDlg::request() const
{
    LocateRequest r;
    const int selected = m_fieldName->currentIndex();
    // An index outside the entries, such as -1 for no selection, leaves fieldName empty, and
    // search then treats the request as no match.
    if (selected >= 0 && selected < int(m_entries.size()))
        r.fieldName = m_entries[size_t(selected)].columnName;
    r.value = platform::fromQString(m_searchValue->text());
    // Any state with neither Exact nor Anywhere checked, including none checked, is read as
    // Partial Match at Beginning.
    r.matchType = m_exact->isChecked()        ? ExactMatch
                  : m_partialAny->isChecked() ? PartialMatchAnywhere
                                              : PartialMatchStart;
    r.caseSensitive = m_caseSensitive->isChecked();
    return r;
}

void TMyLocateDlg::search(bool fromNext, const char *notFound)
{
    const LocateRequest r = request();
    bool found = false;
    // With no field the search is not run and the not-found notice follows. If locateRecord
    // throws, the assignment never happens, so found stays false.
    if (!r.fieldName.empty())
        platform::runReportingErrors(m_state.platform.messages,
                                     [&] { found = locateRecord(m_state.table, r, fromNext); });
    if (!found) {
        showMessage(m_state, notFound, "Notice", platform::Icon::Information);
        return;
    }
    m_found = true;
    accept();
}

void TMyLocateDlg::FirstButtonClick()
{
    // First searches from the start of the table; Next below continues after the current record,
    // and each gives its own not-found notice.
    search(false, NoMatchesFoundMessage);
}

void TMyLocateDlg::NextButtonClick()
{
    search(true, NoMoreMatchesMessage);
}

// ---- the component ----------------------------------------------------------------------

void TMyLocateDialog::message(const char *text, const char *caption, platform::Icon icon)
{
    showMessage(m_state, text, caption, icon);
}

bool TMyLocateDialog::Execute(QWidget *parent)
{
    // Without an open table the dialog is not shown and the stored search stays as it was.
    if (!m_state.table.isOpen()) {
        message(NoActiveDataSetMessage, "Error", platform::Icon::Error);
        return false;
    }
    TMyLocateDlg dialog(m_state, m_locate,
                        locateFieldEntries(m_state.settings, m_state.table.columns(), m_locate.fieldSelection,
                                           m_locate.sortFields),
                        parent);
    // The result of exec is ignored. After Cancel or a failed search the values the user entered
    // are still stored, and found() alone tells the caller whether a record was reached.
    dialog.exec();
    const LocateRequest r = dialog.request();
    m_locate.matchType = r.matchType;
    m_locate.caseSensitive = r.caseSensitive;
    // At most MaxSearchValue characters of the value read from the dialog are kept; std::min keeps
    // the count within the value's own length.
    m_locate.searchValue = r.value.substr(0, std::min(r.value.size(), LocateState::MaxSearchValue));
    m_locate.fieldName = r.fieldName;
    return dialog.found();
}

bool TMyLocateDialog::FindNext(QWidget *parent)
{
    if (!m_state.table.isOpen()) {
        message(NoActiveTableMessage, "Warning", platform::Icon::Warning);
        return false;
    }
    // With no value stored, FindNext falls back to the dialog, and Next stays its default button
    // from then on because the flag is never reset here.
    if (m_locate.searchValue.empty()) {
        m_locate.nextIsDefault = true;
        return Execute(parent);
    }
    LocateRequest r{m_locate.fieldName, m_locate.searchValue, m_locate.matchType, m_locate.caseSensitive};
    bool found = false;
    platform::runReportingErrors(m_state.platform.messages,
                                 [&] { found = locateRecord(m_state.table, r, true); });
    // A miss is announced only when showMessages is set; the caller gets false either way.
    if (!found && m_locate.showMessages)
        message(NoMoreMatchesMessage, "Notice", platform::Icon::Information);
    return found;
}

} // namespace browse
