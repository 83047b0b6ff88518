#pragma once

namespace platform {

// A colour as the program stores it: red in bits 0-7, green in 8-15, blue in 16-23.
using Color = int;

constexpr Color rgbColor(int red, int green, int blue)
{
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}
constexpr int redOf(Color c)
{
    return c & 0xFF;
}
constexpr int greenOf(Color c)
{
    return (c >> 8) & 0xFF;
}
constexpr int blueOf(Color c)
{
    return (c >> 16) & 0xFF;
}

} // namespace platform
