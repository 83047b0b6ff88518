/*
 * Checks that speedIcon draws a separate, visibly drawn 20x20 icon for every name that
 * speedButtonNames lists, in a fixed order, and gives a null icon for any other name. Each test
 * holds a TestState for its whole run.
 */
#include "settings/ui/SpeedIcons.h"

#include "AppearanceTestSupport.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace appearance;

namespace {

// Counts pixels whose alpha is above 128, so faint antialiased edges are left out; a 20x20 image
// gives a count from 0 to 400.
int opaquePixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 128;
    return n;
}

} // namespace

TEST(SpeedIconsTest, EverySpeedButtonHasItsOwnDrawnIcon)
{
    TestState t;
    const QStringList expected{
        "NewSpeed",    "OpenSpeed",   "AddSpeed",    "EditSpeed",      "CopySpeed",   "DeleteSpeed",
        "ImportSpeed", "ExportSpeed", "SearchSpeed", "EndSearchSpeed", "LocateSpeed", "LocateNextSpeed",
        "ReportSpeed", "ViewerSpeed", "ColorSpeed",  "SpeedSetOrder",  "HelpSpeed"};
    EXPECT_EQ(speedButtonNames(), expected);

    std::vector<QImage> images;
    for (const QString &name : speedButtonNames()) {
        SCOPED_TRACE(name.toStdString());
        const QIcon icon = speedIcon(name);
        ASSERT_FALSE(icon.isNull());
        const QImage image = icon.pixmap(20, 20).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(20, 20));
        // Drawn, but not a filled square.
        const int opaque = opaquePixels(image);
        EXPECT_GT(opaque, 60);
        EXPECT_LT(opaque, 400);
        // Each image is compared with all earlier ones, so any two names sharing the same picture
        // fail.
        for (const QImage &other : images)
            EXPECT_NE(image, other);
        images.push_back(image);
    }
}

TEST(SpeedIconsTest, UnknownNameHasNoIcon)
{
    TestState t;
    EXPECT_TRUE(speedIcon(QStringLiteral("AddButton")).isNull());
    EXPECT_TRUE(speedIcon(QString()).isNull());
}
