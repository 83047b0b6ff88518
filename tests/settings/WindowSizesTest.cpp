/*
 * Checks the window-size rules: each supported width maps to a size factor and a whole-number
 * scale percent, a stored size is used at startup only when the screen holds it, and a chosen size
 * is changed, refused with a message, or left alone. Each test walks a table of cases, and
 * SCOPED_TRACE names the failing row.
 */
#include "settings/WindowSizes.h"

#include <gtest/gtest.h>

using namespace settings;

TEST(WindowSizesTest, FactorAndScaleOfEachSize)
{
    struct Case {
        int size;
        double factor;
        int percent;
    };
    // Each factor is the width over 640, so 1024 / 640 = 1.6 and its percent is 160.
    for (const Case &c :
         {Case{640, 1.0, 100}, Case{800, 1.25, 125}, Case{1024, 1.6, 160}, Case{1280, 2.0, 200}}) {
        SCOPED_TRACE(c.size);
        ASSERT_TRUE(sizeFactorOf(c.size));
        EXPECT_DOUBLE_EQ(*sizeFactorOf(c.size), c.factor);
        EXPECT_EQ(scalePercent(c.factor), c.percent);
        // windowSizeInForce maps a factor back to its width, so it undoes sizeFactorOf over these
        // four sizes.
        EXPECT_EQ(windowSizeInForce(c.factor), c.size);
    }
    // Widths outside the four, zero included, have no factor.
    EXPECT_FALSE(sizeFactorOf(0));
    EXPECT_FALSE(sizeFactorOf(1600));
    EXPECT_EQ(scalePercent(1.257), 125); // the whole part, not rounded
}

TEST(WindowSizesTest, StartupFallsBackToOneWhenTheScreenIsTooSmall)
{
    // The screen must hold the whole size in both directions: 1024 needs 1024 x 768, so 1024 x 700
    // falls back to 1.0, as does 1000, which is not a size.
    EXPECT_DOUBLE_EQ(startupSizeFactor(1024, 800, 600), 1.0);
    EXPECT_DOUBLE_EQ(startupSizeFactor(1024, 1024, 700), 1.0);
    EXPECT_DOUBLE_EQ(startupSizeFactor(1024, 1024, 768), 1.6);
    EXPECT_DOUBLE_EQ(startupSizeFactor(1280, 1920, 1080), 2.0);
    EXPECT_DOUBLE_EQ(startupSizeFactor(800, 800, 600), 1.25);
    EXPECT_DOUBLE_EQ(startupSizeFactor(1000, 1920, 1080), 1.0);
}

TEST(WindowSizesTest, StartupSizeCheckedOnEachScreen)
{
    struct Case {
        int stored;
        int screenWidth, screenHeight;
        int checked; // the size whose factor is in force
        double factor;
    };
    // A width needs at least 640 x 480, 800 x 600, 1024 x 768 or 1280 x 1024. One pixel short in
    // either direction, as in 799 x 600 or 1024 x 767, falls back to 640 at 1.0, and so do 900 and
    // 0.
    const Case cases[] = {
        {640, 640, 480, 640, 1.0},     {800, 800, 600, 800, 1.25},   {800, 799, 600, 640, 1.0},
        {1024, 800, 600, 640, 1.0},    {1024, 1024, 768, 1024, 1.6}, {1024, 1024, 767, 640, 1.0},
        {1280, 1920, 1080, 1280, 2.0}, {1280, 1280, 1023, 640, 1.0}, {900, 1920, 1080, 640, 1.0},
        {0, 1920, 1080, 640, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " on " << c.screenWidth << "x" << c.screenHeight);
        const double factor = startupSizeFactor(c.stored, c.screenWidth, c.screenHeight);
        EXPECT_DOUBLE_EQ(factor, c.factor);
        EXPECT_EQ(windowSizeInForce(factor), c.checked);
    }
}

TEST(WindowSizesTest, ChoosingASize)
{
    using O = WindowSizeChoice;
    struct Case {
        const char *what;
        int stored;
        double factor;
        int chosen;
        int screenWidth, screenHeight;
        O::Outcome outcome;
        int size;
        double newFactor;
        const char *message;
    };
    // The factor passed in is the one in force, so re-choosing a stored 1024 that runs at 1.0 is
    // still Refused. 640 is never refused, even on 600 x 400, and a width that is not a size is
    // Unchanged with no message.
    const Case cases[] = {
        {"larger fits", 640, 1.0, 1024, 1280, 1024, O::Changed, 1024, 1.6, ""},
        {"smaller", 1280, 2.0, 800, 1280, 1024, O::Changed, 800, 1.25, ""},
        {"exact fit", 640, 1.0, 1280, 1280, 1024, O::Changed, 1280, 2.0, ""},
        {"already in force", 800, 1.25, 800, 1280, 1024, O::Unchanged, 0, 1.0, ""},
        {"too wide", 800, 1.25, 1024, 800, 600, O::Refused, 0, 1.0,
         "Your current screen resolution does not support 1024 x 768 pixels."},
        {"too low", 640, 1.0, 1280, 1280, 960, O::Refused, 0, 1.0,
         "Your current screen resolution does not support 1280 x 1024 pixels."},
        {"800 on a smaller screen", 640, 1.0, 800, 720, 600, O::Refused, 0, 1.0,
         "Your current screen resolution does not support 800 x 600 pixels."},
        {"640 on any screen", 800, 1.25, 640, 600, 400, O::Changed, 640, 1.0, ""},
        // Stored 1024 on a small screen runs at 1.0: the stored size is not in force.
        {"stored but not in force", 1024, 1.0, 1024, 800, 600, O::Refused, 0, 1.0,
         "Your current screen resolution does not support 1024 x 768 pixels."},
        {"640 while a stored size is not in force", 1024, 1.0, 640, 800, 600, O::Changed, 640, 1.0, ""},
        {"not a size", 640, 1.0, 900, 1280, 1024, O::Unchanged, 0, 1.0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const WindowSizeChoice r =
            chooseWindowSize(c.stored, c.factor, c.chosen, c.screenWidth, c.screenHeight);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.message, c.message);
        // Size and factor are compared only for Changed rows, so the 0 and 1.0 in other rows are
        // never read.
        if (c.outcome == O::Changed) {
            EXPECT_EQ(r.windowSize, c.size);
            EXPECT_DOUBLE_EQ(r.factor, c.newFactor);
        }
    }
}
