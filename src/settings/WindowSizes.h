#pragma once

#include <optional>
#include <string>

namespace settings {

// The window sizes of the screen-size menu, smallest first, and the factor each gives.
inline constexpr int WindowSizes[] = {640, 800, 1024, 1280};

// 1.0, 1.25, 1.6 or 2.0; nothing for a width that is not one of the window sizes.
std::optional<double> sizeFactorOf(int windowSize);
// The screen height that goes with a window size (480, 600, 768 or 1024).
int windowSizeHeight(int windowSize);
bool screenHolds(int windowSize, int screenWidth, int screenHeight);

// The factor in force for a stored window size on this screen: a size the screen cannot hold,
// or no size at all, gives 1.0. The stored size itself is not touched.
double startupSizeFactor(int storedWindowSize, int screenWidth, int screenHeight);
// The window size whose factor is in force: the menu item to check.
int windowSizeInForce(double sizeFactor);

// What choosing a size in the screen-size menu does.
struct WindowSizeChoice {
    enum Outcome { Unchanged, Refused, Changed };
    Outcome outcome = Unchanged;
    int windowSize = 0;  // Changed: the new window size
    double factor = 1.0; // Changed: the new factor
    std::string message; // Refused: the text of the error message
};

// A size already stored and in force changes nothing; a size the screen cannot hold is refused
// with its message; otherwise the size and its factor are taken.
WindowSizeChoice chooseWindowSize(int storedWindowSize, double sizeFactor, int chosen, int screenWidth,
                                  int screenHeight);

// The scale every window applies: the whole part of factor x 100, over 100.
int scalePercent(double sizeFactor);

} // namespace settings
