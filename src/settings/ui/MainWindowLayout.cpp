/*
 * Turns layouts computed by the settings code into widget changes on the main window. setButtonBar
 * and formResize each build a list of placements and hand it to applyPlacements, which finds the
 * controls by object name.
 */
#include "settings/ui/MainWindowLayout.h"

#include "state/ProgramState.h"
#include "settings/ui/OptionMenus.h"

#include <QWidget>

namespace appearance {

namespace {

QWidget *control(QWidget &window, std::string_view name)
{
    // Searches descendants by object name; the explicit length is needed because a string_view
    // need not end in a null.
    return window.findChild<QWidget *>(QString::fromLatin1(name.data(), qsizetype(name.size())));
}

settings::ClientSize clientSize(QSize client)
{
    return {client.width(), client.height()};
}

} // namespace

void applyPlacements(QWidget &window, const std::vector<settings::ControlPlacement> &placements)
{
    for (const settings::ControlPlacement &p : placements) {
        QWidget *w = control(window, p.name);
        if (!w)
            continue;
        if (p.enabled)
            w->setEnabled(*p.enabled);
        if (p.visible)
            w->setVisible(*p.visible);
        QRect g = w->geometry();
        // Each unset part of a placement keeps the widget's current value, and setGeometry runs
        // only when the result differs.
        g.moveLeft(p.left.value_or(g.left()));
        g.moveTop(p.top.value_or(g.top()));
        g.setWidth(p.width.value_or(g.width()));
        g.setHeight(p.height.value_or(g.height()));
        if (g != w->geometry())
            w->setGeometry(g);
    }
}

void setButtonBar(QWidget &mainWindow, const app::ProgramState &state, QSize client)
{
    const int bar = state.settings.buttonBar;
    if (!settings::isButtonBar(bar))
        return;
    applyPlacements(mainWindow,
                    settings::buttonBarLayout(bar, clientSize(client), state.searchOn, state.browseOnly));
    checkButtonBarMenu(mainWindow, bar);
}

void formResize(QWidget &mainWindow, int buttonBar, QSize client)
{
    const QWidget *label = control(mainWindow, "ViewerLabel");
    // Without a ViewerLabel the layout is computed with a label width of 0.
    const int labelWidth = label ? label->width() : 0;
    applyPlacements(mainWindow, settings::resizeLayout(buttonBar, clientSize(client), labelWidth));
}

} // namespace appearance
