/*
 * Converts between Color and QColor through red, green and blue; QColor's alpha is dropped, and
 * results are opaque.
 */
#pragma once

#include "platform/Color.h"

#include <QColor>

namespace platform {

inline QColor toQColor(Color c)
{
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

inline Color fromQColor(const QColor &c)
{
    return rgbColor(c.red(), c.green(), c.blue());
}

} // namespace platform
