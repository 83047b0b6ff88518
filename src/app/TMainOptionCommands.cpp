// Options commands: the button bar, screen size, colours, report number formats, date format
// and interface fonts. The rules are in settings/ui.
//
// Each options command ends by putting the check marks back in line with the state: the menu
// has already moved a mark on its own, also for a choice that was refused or changed nothing.
#include "app/TMain.h"

#include "settings/ui/TColorConfig.h"

void TMain::DoButtonBar(int buttonBar)
{
    m_state.settings.buttonBar = buttonBar;
    SetButtonBar();
    appearance::checkOptionMenus(*this, m_state);
}
void TMain::DoScreenSize(int windowSize)
{
    appearance::chooseWindowSize(m_state, windowSize);
    appearance::checkOptionMenus(*this, m_state);
}

void TMain::DoColorConfig(int mode)
{
    if (appearance::openColorConfig(m_state, mode, this))
        SetColors();
    appearance::checkOptionMenus(*this, m_state);
}

void TMain::DoCurrencyFormat(int format)
{
    appearance::chooseCurrencyFormat(m_state, format);
    appearance::checkOptionMenus(*this, m_state);
}

void TMain::DoNumericFormat(int format)
{
    appearance::chooseNumericFormat(m_state, format);
    appearance::checkOptionMenus(*this, m_state);
}

void TMain::DoDateFormat(int number)
{
    if (appearance::chooseDateFormat(m_state, number)) {
        setTextFormat();
        // Refreshing the table makes the grid read its rows again, dates in the new format.
        guarded([this] {
            if (m_state.table.isOpen())
                m_state.table.refresh();
        });
    }
    appearance::checkOptionMenus(*this, m_state);
}

void TMain::DoInterfaceFont(appearance::InterfaceFont which)
{
    if (appearance::chooseInterfaceFont(m_state, which, this))
        fitLabels();
    appearance::checkOptionMenus(*this, m_state);
}
