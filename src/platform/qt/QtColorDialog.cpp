/*
 * Shows Qt's colour dialog over the active window, starting at the given colour; a cancelled
 * dialog yields no colour.
 */
#include "platform/qt/QtColorDialog.h"

#include "platform/qt/QtColor.h"

#include <QApplication>
#include <QColorDialog>

namespace platform {

std::optional<Color> QtColorDialog::chooseColor(Color initial)
{
    const QColor chosen = QColorDialog::getColor(toQColor(initial), QApplication::activeWindow());
    if (!chosen.isValid())
        return std::nullopt;
    return fromQColor(chosen);
}

} // namespace platform
