/*
 * Lets a window's menu shortcuts win over its controls by filtering key events across the whole
 * application. For each ShortcutOverride aimed at a widget of the window, commandFor searches the
 * window's own menu bars through findCommand. A match makes the filter ignore the event, which
 * hands the key to the shortcut system instead of the control. The window is the filter's parent,
 * so the destructor, which removes the filter, runs when the window goes.
 */
#include "platform/qt/MenuShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace platform {

namespace {

QAction *findCommand(const QList<QAction *> &actions, const QKeySequence &keys)
{
    for (QAction *action : actions) {
        // A disabled submenu hides every command under it, and the first match in menu order wins.
        if (!action->isEnabled() || action->isSeparator())
            continue;
        if (QMenu *menu = action->menu()) {
            if (QAction *found = findCommand(menu->actions(), keys))
                return found;
            continue;
        }
        for (const QKeySequence &shortcut : action->shortcuts())
            if (shortcut.matches(keys) == QKeySequence::ExactMatch)
                return action;
    }
    return nullptr;
}

} // namespace

MenuShortcuts::MenuShortcuts(QWidget &window) : QObject(&window), m_window(window)
{
    // On the application: in-place editors and other controls made later are covered too.
    qApp->installEventFilter(this);
}

MenuShortcuts::~MenuShortcuts()
{
    qApp->removeEventFilter(this);
}

QAction *MenuShortcuts::commandFor(const QKeyEvent &key) const
{
    const QKeySequence keys(key.keyCombination());
    for (QMenuBar *bar : m_window.findChildren<QMenuBar *>())
        if (bar->window() == &m_window)
            if (QAction *found = findCommand(bar->actions(), keys))
                return found;
    return nullptr;
}

bool MenuShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Keys of other windows, and keys that no enabled command claims, pass through untouched.
    if (!widget || widget->window() != &m_window || !commandFor(*static_cast<QKeyEvent *>(event)))
        return false;
    // Left unaccepted, the key goes to the window's shortcuts rather than to the control.
    event->ignore();
    return true;
}

} // namespace platform
