#pragma once

#include <QObject>

class QAction;
class QKeyEvent;
class QWidget;

namespace platform {

// Gives a window's menu shortcuts precedence over its controls' own key bindings. A line edit
// claims Ctrl+U, Ctrl+E, Ctrl+A and others for itself; with this installed the enabled menu
// command bound to the key runs instead, whatever control of the window holds the focus.
class MenuShortcuts : public QObject {
public:
    // Watches the keys of every control of the window for as long as the window lives.
    explicit MenuShortcuts(QWidget &window);
    ~MenuShortcuts() override;
    Q_DISABLE_COPY(MenuShortcuts)

    // The enabled command of the window's menus bound to the key, or null.
    QAction *commandFor(const QKeyEvent &key) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
};

} // namespace platform
