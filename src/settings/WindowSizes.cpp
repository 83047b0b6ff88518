#include "settings/WindowSizes.h"

#include <cmath>

namespace settings {

std::optional<double> sizeFactorOf(int windowSize)
{
    switch (windowSize) {
    case 640:
        return 1.0;
    case 800:
        return 1.25;
    case 1024:
        return 1.6;
    case 1280:
        return 2.0;
    default:
        return std::nullopt;
    }
}

int windowSizeHeight(int windowSize)
{
    switch (windowSize) {
    case 640:
        return 480;
    case 800:
        return 600;
    case 1024:
        return 768;
    case 1280:
        return 1024;
    default:
        return 0;
    }
}

bool screenHolds(int windowSize, int screenWidth, int screenHeight)
{
    // 640 x 480 is the smallest the program knows: every screen is taken to hold it.
    if (windowSize == WindowSizes[0])
        return true;
    return screenWidth >= windowSize && screenHeight >= windowSizeHeight(windowSize);
}

double startupSizeFactor(int storedWindowSize, int screenWidth, int screenHeight)
{
    const auto factor = sizeFactorOf(storedWindowSize);
    if (!factor || !screenHolds(storedWindowSize, screenWidth, screenHeight))
        return 1.0;
    return *factor;
}

int windowSizeInForce(double sizeFactor)
{
    for (int size : WindowSizes)
        if (scalePercent(*sizeFactorOf(size)) == scalePercent(sizeFactor))
            return size;
    return 640;
}

WindowSizeChoice chooseWindowSize(int storedWindowSize, double sizeFactor, int chosen, int screenWidth,
                                  int screenHeight)
{
    WindowSizeChoice choice;
    const auto factor = sizeFactorOf(chosen);
    if (!factor)
        return choice;
    // The stored size may be one this screen cannot hold (start-up fell back to 640 x 480):
    // then choosing it again must still be checked against the screen.
    if (chosen == storedWindowSize && scalePercent(sizeFactor) == scalePercent(*factor))
        return choice;
    if (!screenHolds(chosen, screenWidth, screenHeight)) {
        choice.outcome = WindowSizeChoice::Refused;
        choice.message = "Your current screen resolution does not support " + std::to_string(chosen) + " x " +
                         std::to_string(windowSizeHeight(chosen)) + " pixels.";
        return choice;
    }
    choice.outcome = WindowSizeChoice::Changed;
    choice.windowSize = chosen;
    choice.factor = *factor;
    return choice;
}

int scalePercent(double sizeFactor)
{
    // A hair over, so that a factor a rounding below its decimal value keeps its whole part.
    return int(std::floor(sizeFactor * 100.0 + 1e-9));
}

} // namespace settings
