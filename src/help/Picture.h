#pragma once

#include <QPixmap>

namespace help {

// The light bulb of the tip and about windows, drawn at the size asked for.
QPixmap picture(int width, int height);

} // namespace help
