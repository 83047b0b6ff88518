#pragma once

#include <QWidget>

#include <array>

class QToolButton;

namespace app {

// The record navigator: a row of buttons that move through and act on the video table's
// records as the grid shows them.
class RecordNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh, ButtonCount };

    explicit RecordNavigator(QWidget *parent = nullptr);

    QToolButton *button(Button which) const { return m_buttons[which]; }
    // Only first, prior, next and last (browse-only mode).
    void setMovementOnly(bool movementOnly);
    bool movementOnly() const { return m_movementOnly; }
    void setButtonEnabled(Button which, bool enabled);

    // Lays the visible buttons out evenly across the given width.
    void setGeometryFor(int left, int top, int width);

signals:
    void clicked(app::RecordNavigator::Button button);

protected:
    // The buttons share whatever width the window layout gives the navigator.
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();

    std::array<QToolButton *, ButtonCount> m_buttons{};
    bool m_movementOnly = false;
};

} // namespace app
