#pragma once

#include "reports/engine/PageCanvas.h"

namespace reports::engine {

// What the preview needs of the scroll box that shows its page.
struct PreviewMetrics {
    int clientWidth = 0; // inside the borders, without scroll bars
    int clientHeight = 0;
    int verticalScrollBarWidth = 0;
    int horizontalScrollBarHeight = 0;
    double dpiX = 96; // the screen's
    double dpiY = 96;
};

class PreviewView {
public:
    virtual ~PreviewView() = default;
    virtual PreviewMetrics metrics() = 0;
    // A white page bitmap of that size to draw on.
    virtual PageCanvas &beginImage(int width, int height) = 0;
    // Shows the drawn bitmap at the margin from the top-left, keeping the scroll positions;
    // the scroll ranges cover the image and two margins.
    virtual void showImage(int marginX, int marginY, bool monochrome) = 0;
    virtual void clearImage() = 0;
};

} // namespace reports::engine
