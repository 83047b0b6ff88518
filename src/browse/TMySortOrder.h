#pragma once

#include "browse/SortExpression.h"

#include <QDialog>
#include <array>
#include <functional>

class QComboBox;

namespace app {
struct ProgramState;
}

namespace browse {

// "Sort Order": up to four fields the viewer is sorted by. Ok puts the order in force (see
// applySortOrder) and closes; a refusal keeps the dialog open. The grid is rebuilt through
// the callback given whenever the table has been reopened.
class TMySortOrder : public QDialog {
    Q_OBJECT
public:
    TMySortOrder(app::ProgramState &state, std::function<void()> rebuildGrid, QWidget *parent = nullptr);

    // The levels the lists show: list position = field number, 0 for "<NONE>".
    SortLevels chosenLevels() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void OkButtonClick();

    app::ProgramState &m_state;
    std::function<void()> m_rebuildGrid;
    std::array<QComboBox *, settings::SortLevelCount> m_lists{};
};

} // namespace browse
