#pragma once

#include <QKeyEvent>
#include <QTableWidget>
#include <functional>

namespace exchange {

// The space bar on a grid cell does what a double click does, so the Yes/No cells can be
// toggled from the keyboard.
class ToggleKey : public QObject {
public:
    ToggleKey(QTableWidget *grid, std::function<void(int, int)> toggle)
        : QObject(grid), m_grid(grid), m_toggle(std::move(toggle))
    {
        grid->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
            m_toggle(m_grid->currentRow(), m_grid->currentColumn());
            return true;
        }
        return false;
    }

private:
    QTableWidget *m_grid;
    std::function<void(int, int)> m_toggle;
};

} // namespace exchange
