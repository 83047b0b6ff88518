/*
 * Builds a dialog with one drop-down list per sort level, each listing "<NONE>" and then every
 * field's display name, so a list's position is the field number it stands for. Each time the
 * program shows the dialog, the lists are set from the stored sort order. Ok reads them back
 * through chosenLevels and passes them, with the grid-rebuild callback, to applySortOrder inside
 * runReportingErrors. The dialog closes only when that returns Applied; any other outcome, or a
 * reported error, leaves it open with the user's picks intact.
 */
#include "browse/TMySortOrder.h"

#include "state/ProgramState.h"
#include "browse/SortOrderChange.h"
#include "platform/ErrorReport.h"
#include "platform/Text.h"
#include "settings/ui/WindowAppearance.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace browse {

namespace {

// The constructor's loop indexes this by level from 0 up to settings::SortLevelCount, so it needs
// one caption for each of those levels.
const char *const LevelCaptions[] = {"Primary Sort", "Secondary Sort", "Third Level Sort",
                                     "Fourth Level Sort"};

} // namespace

TMySortOrder::TMySortOrder(app::ProgramState &state, std::function<void()> rebuildGrid, QWidget *parent)
    : QDialog(parent), m_state(state), m_rebuildGrid(std::move(rebuildGrid))
{
    setObjectName("TMySortOrder");
    setWindowTitle("Sort Order");

    // Position in the list equals the stored field number.
    QStringList choices{"<NONE>"};
    // Fields are added in settings order after "<NONE>", so the name of field 1 sits at position
    // 1, field 2 at position 2, and so on.
    for (const settings::FieldSettings &f : state.settings.fields)
        choices << platform::toQString(f.displayName);

    auto *grid = new QGridLayout;
    for (int level = 0; level < settings::SortLevelCount; ++level) {
        auto *label = new QLabel(LevelCaptions[level]);
        // These names, LabelSort1 to LabelSort4, are the ones showEvent passes to showWindow as
        // headings, so the two must stay in step.
        label->setObjectName(QString("LabelSort%1").arg(level + 1));
        auto *list = new QComboBox;
        list->setObjectName(QString("ComboBox%1").arg(level + 1));
        list->addItems(choices);
        list->setMaxVisibleItems(20);
        label->setBuddy(list);
        grid->addWidget(label, level, 0);
        grid->addWidget(list, level, 1);
        m_lists[size_t(level)] = list;
    }
    grid->setColumnStretch(1, 1);

    auto *ok = new QPushButton("&Ok");
    ok->setObjectName("OkButton");
    ok->setDefault(true);
    auto *cancel = new QPushButton("&Cancel");
    cancel->setObjectName("CancelButton");
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TMySortOrder::OkButtonClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

SortLevels TMySortOrder::chosenLevels() const
{
    SortLevels levels{};
    for (size_t level = 0; level < levels.size(); ++level)
        levels[level] = std::max(0, m_lists[level]->currentIndex());
    return levels;
}

void TMySortOrder::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimising; skipping
    // them keeps the user's unsaved picks from being reset to the stored order.
    if (event->spontaneous())
        return;
    // The captions of the four lists are the dialog's headings.
    appearance::showWindow(*this, m_state, settings::ConfigureGroup,
                           {"LabelSort1", "LabelSort2", "LabelSort3", "LabelSort4"});
    // A stored level that names no field shows as "<NONE>", which is what it sorts by.
    for (size_t level = 0; level < m_lists.size(); ++level) {
        const int field = m_state.settings.sortOrder[level];
        // For example, a stored 0, a negative value or FieldCount + 1 all select position 0, while
        // a stored 3 selects the third field's name.
        m_lists[level]->setCurrentIndex(field >= 1 && field <= db::FieldCount ? field : 0);
    }
}

void TMySortOrder::OkButtonClick()
{
    const SortLevels levels = chosenLevels();
    // Stays Failed if applySortOrder throws and runReportingErrors reports it, so the dialog does
    // not close after an error.
    SortOrderOutcome outcome = SortOrderOutcome::Failed;
    // Reopening the table after a refusal may itself fail: that is reported as any other
    // engine error, and the dialog stays.
    platform::runReportingErrors(m_state.platform.messages,
                                 [&] { outcome = applySortOrder(m_state, levels, m_rebuildGrid); });
    if (outcome == SortOrderOutcome::Applied)
        accept();
}

} // namespace browse
