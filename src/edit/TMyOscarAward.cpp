/*
 * Shows a dialog listing the entries of one pick-list file and hands back the ticked ones as text
 * for an editor field. The constructor only builds the widgets. On each show the program requests,
 * FormShow applies the window appearance, sets the caption, loads the model and fills the list in
 * model order. Ok copies each row's tick back into the model by row index and keeps the model's
 * result. Cancel rejects and leaves resultText empty.
 */
#include "edit/TMyOscarAward.h"

#include "state/ProgramState.h"
#include "db/PickList.h"
#include "platform/Text.h"
#include "settings/ui/WindowAppearance.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace edit {

TMyOscarAward::TMyOscarAward(app::ProgramState &state, PickerPurpose purpose, const QString &targetText,
                             QWidget *parent)
    : QDialog(parent), m_state(state), m_purpose(purpose), m_targetText(targetText)
{
    setObjectName("TMyOscarAward");
    m_list = new QListWidget(this);
    m_list->setObjectName("OscarList");
    m_list->setSelectionMode(QAbstractItemView::MultiSelection); // a click toggles an entry

    auto *ok = new QPushButton("&Ok", this);
    ok->setObjectName("OkButton");
    ok->setDefault(true);
    auto *cancel = new QPushButton("&Cancel", this);
    cancel->setObjectName("CancelButton");
    connect(ok, &QPushButton::clicked, this, &TMyOscarAward::OkButtonClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(360, 320);
}

void TMyOscarAward::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window, so they
    // leave the list and its ticks untouched; every show the program requests reloads the file.
    if (!event->spontaneous())
        FormShow();
}

// The program-wide show routine (interface fonts, window-size factor, centring on the
// screen; no colour scheme for this dialog) is called here and nowhere else.
void TMyOscarAward::applyWindowAppearance()
{
    appearance::prepareWindow(*this, m_state);
}

void TMyOscarAward::FormShow()
{
    applyWindowAppearance();
    const PickerPurposeInfo &info = pickerPurposeInfo(m_purpose);
    setWindowTitle(QString::fromLatin1(info.caption.data(), qsizetype(info.caption.size())));
    m_model.load(db::pickListPath(m_state.programDirectory, info.listFile));
    // Only the Miscellaneous picker ticks entries from the field's current text; the others keep
    // whatever the load left selected.
    if (m_purpose == PickerPurpose::Miscellaneous)
        m_model.preselect(platform::fromQString(m_targetText));

    m_list->clear();
    for (const AwardPickerModel::Entry &entry : m_model.entries()) {
        auto *item = new QListWidgetItem(platform::toQString(entry.text), m_list);
        item->setSelected(entry.selected);
    }
}

void TMyOscarAward::OkButtonClick()
{
    for (int i = 0; i < m_list->count(); ++i)
        m_model.setSelected(size_t(i), m_list->item(i)->isSelected());
    m_result = platform::toQString(m_model.result());
    accept();
}

} // namespace edit
