/*
 * Shows a dialog with the field's display name in bold above a single-selection list. The caller
 * fills the list with LoadList, or with LoadList2 for a file in the program directory, may
 * preselect an entry with select, runs the dialog, and then reads selectedPosition or
 * selectedText. Both Ok and a double-click on an entry accept the dialog.
 */
#include "browse/TSearchOptions.h"

#include "browse/SearchRules.h"
#include "db/ProgramFile.h"
#include "platform/Text.h"
#include "settings/ui/WindowAppearance.h"
#include "state/ProgramState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <filesystem>

namespace browse {

TSearchOptions::TSearchOptions(app::ProgramState &state, int fieldNo, QWidget *parent)
    : QDialog(parent), m_state(state), m_fieldNo(fieldNo)
{
    setObjectName("TSearchOptions");
    setWindowTitle("Search Options");

    // fieldNo counts from 1, so the caller must pass a value between 1 and the number of
    // configured fields.
    m_fieldNameLabel =
        new QLabel(platform::toQString(state.settings.fields[size_t(fieldNo - 1)].displayName));
    m_fieldNameLabel->setObjectName("FieldNameLabel");
    m_fieldNameLabel->setAlignment(Qt::AlignCenter);
    QFont bold = m_fieldNameLabel->font();
    bold.setBold(true);
    m_fieldNameLabel->setFont(bold);

    m_list = new QListWidget;
    m_list->setObjectName("ListBox1");
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumSize(240, 200);
    m_fieldNameLabel->setBuddy(m_list);
    // A double-click makes the clicked entry current before accepting, so selectedText returns
    // that entry.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto *ok = new QPushButton("&Ok");
    ok->setObjectName("OkButton");
    ok->setDefault(true);
    auto *cancel = new QPushButton("&Cancel");
    cancel->setObjectName("CancelButton");
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_fieldNameLabel);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
}

void TSearchOptions::LoadList(const std::vector<std::string> &values)
{
    // Clearing first means a second load replaces the entries instead of adding to them.
    m_list->clear();
    for (const std::string &value : values)
        m_list->addItem(platform::toQString(value));
}

void TSearchOptions::LoadList2(const std::string &fileName)
{
    // The namespace function browse::LoadList2 reads the values from the file's path in the
    // program directory, and this member then loads them into the list.
    LoadList(browse::LoadList2(db::programFilePath(m_state.programDirectory, fileName)));
}

void TSearchOptions::select(int position)
{
    // Out-of-range positions, including -1, are ignored and leave the current selection as it was.
    if (position >= 0 && position < m_list->count())
        m_list->setCurrentRow(position);
}

int TSearchOptions::selectedPosition() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // The current item can be unselected, for example after a ctrl-click, and that is reported as
    // -1.
    return item && item->isSelected() ? m_list->row(item) : -1;
}

std::string TSearchOptions::selectedText() const
{
    const int position = selectedPosition();
    // Gives an empty string when nothing is chosen.
    return position < 0 ? std::string() : platform::fromQString(m_list->item(position)->text());
}

void TSearchOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    appearance::showWindow(*this, m_state, settings::SearchGroup);
    // Focus goes to the list so the arrow keys and Enter work at once.
    m_list->setFocus();
}

} // namespace browse
