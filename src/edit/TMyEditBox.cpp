/*
 * Lets the user edit one pick list by hand. The constructor fills a list widget with the entries
 * that the pick lists give for maintaining this list. Add and Delete change only the widget's
 * rows. Ok collects the rows in their shown order and passes them to applyMaintenance before
 * accepting, while Cancel only rejects. The dialog keeps references to the program state, the pick
 * lists and the list's info, so all three must outlive it; execute meets this by building the
 * dialog on its own stack.
 */
#include "edit/TMyEditBox.h"

#include "state/ProgramState.h"
#include "platform/Text.h"
#include "settings/ui/WindowAppearance.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace edit {

TMyEditBox::TMyEditBox(app::ProgramState &state, db::PickLists &lists, const db::PickListInfo &list,
                       QWidget *parent)
    : QDialog(parent), m_state(state), m_lists(lists), m_info(list)
{
    setObjectName("TMyEditBox");
    setWindowTitle(platform::toQString(db::maintenanceCaption(list.titleWord)));

    m_list = new QListWidget(this);
    m_list->setObjectName("TheList");
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The rows start as the entries for this list that the pick lists supply from the program
    // directory, not as the editor boxes show them.
    for (const std::string &entry : m_lists.maintenanceEntries(list, state.programDirectory))
        m_list->addItem(platform::toQString(entry));

    m_addInfo = new QLineEdit(this);
    m_addInfo->setObjectName("AddInfo");
    // Typing is capped at the list's longest allowed value, so any entry that is added already
    // fits.
    m_addInfo->setMaxLength(list.longestValue);

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    QPushButton *add = button("AddButton", "&Add");
    QPushButton *remove = button("DeleteButton", "&Delete");
    QPushButton *ok = button("OkButton", "&Ok");
    QPushButton *cancel = button("CancelButton", "&Cancel");
    add->setDefault(true); // Enter in the entry field adds what was typed
    connect(add, &QPushButton::clicked, this, &TMyEditBox::AddButtonClick);
    connect(remove, &QPushButton::clicked, this, &TMyEditBox::DeleteButtonClick);
    connect(ok, &QPushButton::clicked, this, &TMyEditBox::OkButtonClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QGridLayout(this);
    // The list spans rows 0 to 3 and row 3 stretches, which keeps Ok, Cancel and Delete at the top
    // and the entry field with Add along the bottom.
    layout->addWidget(m_list, 0, 0, 4, 1);
    layout->addWidget(ok, 0, 1);
    layout->addWidget(cancel, 1, 1);
    layout->addWidget(remove, 2, 1, Qt::AlignTop);
    layout->addWidget(m_addInfo, 4, 0);
    layout->addWidget(add, 4, 1);
    layout->setRowStretch(3, 1);
    resize(380, 320);
}

bool TMyEditBox::execute(QWidget *parent, app::ProgramState &state, db::PickLists &lists, int number)
{
    const db::PickListInfo *list = db::maintenanceList(number);
    if (!list)
        return false;
    // The dialog lives on this stack only while exec runs, so the references it keeps stay valid.
    TMyEditBox dialog(state, lists, *list, parent);
    return dialog.exec() == Accepted;
}

void TMyEditBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// The program-wide show routine (interface fonts, window-size factor, centring on the
// screen, the configure windows' colour scheme) is called here and nowhere else.
void TMyEditBox::applyWindowAppearance()
{
    appearance::showWindow(*this, m_state, settings::ConfigureGroup);
}

void TMyEditBox::FormShow()
{
    applyWindowAppearance();
    m_list->setFocus();
    // With an empty list nothing is selected, and Delete then does nothing.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void TMyEditBox::AddButtonClick()
{
    // Spaces are trimmed first, and a blank entry is dropped. A value that is already in the list
    // is added as another row.
    const std::string value(db::trimSpaces(platform::fromQString(m_addInfo->text())));
    if (!value.empty())
        m_list->addItem(platform::toQString(value));
    m_addInfo->clear();
    m_addInfo->setFocus();
}

void TMyEditBox::DeleteButtonClick()
{
    const int row = m_list->currentRow();
    // Delete acts only when a row is current and also selected.
    if (row < 0 || !m_list->currentItem()->isSelected())
        return;
    delete m_list->takeItem(row);
    // The selection stays at the same position, or moves to the new last row. For example,
    // deleting row 4 of five rows leaves four, and min(4, 3) selects row 3.
    if (m_list->count() > 0)
        m_list->setCurrentRow(std::min(row, m_list->count() - 1));
}

void TMyEditBox::OkButtonClick()
{
    std::vector<std::string> entries;
    for (int i = 0; i < m_list->count(); ++i)
        entries.push_back(platform::fromQString(m_list->item(i)->text()));
    m_lists.applyMaintenance(m_info, std::move(entries), m_state.programDirectory);
    accept();
}

} // namespace edit
