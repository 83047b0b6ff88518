#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace appearance {

// The seventeen speed buttons, left to right.
const QStringList &speedButtonNames();

// The icon of a speed button by its name ("NewSpeed", ...); a null icon for any other name.
QIcon speedIcon(const QString &speedButtonName);

} // namespace appearance
