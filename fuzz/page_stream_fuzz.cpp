// Feeds arbitrary bytes to the page stream reader and replays every page it finds onto a canvas
// that draws nothing. Anything may be refused with EPrintEngine; nothing may crash, hang or read
// out of bounds.

#include "reports/engine/DevicePainter.h"
#include "reports/engine/EPrintEngine.h"
#include "reports/engine/PageStreamReader.h"

#include <cstdint>
#include <span>

using namespace reports::engine;

namespace {

class NullCanvas final : public PageCanvas {
public:
    void setFont(const DeviceFont &) override {}
    double fontHeight() override { return 10; }
    double textWidth(std::string_view text) override { return double(text.size()); }
    void setPen(const DevicePen &) override {}
    void setBrush(const DeviceBrush &) override {}
    void setTextBackground(bool, Color) override {}
    void drawText(Point, std::string_view) override {}
    void drawTextClipped(const Rect &, Point, std::string_view) override {}
    void line(Point, Point) override {}
    void rectangle(const Rect &) override {}
    void roundRect(const Rect &, double, double) override {}
    void ellipse(const Rect &) override {}
    void arc(ArcKind, const Rect &, Point, Point) override {}
    void polygon(const std::vector<Point> &) override {}
    void polyline(const std::vector<Point> &) override {}
    void fillRect(const Rect &) override {}
    void frameRect(const Rect &) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const PageStreamReader reader(std::span<const std::uint8_t>(data, size));
        NullCanvas canvas;
        DevicePainter painter(canvas, DeviceGeometry{1200, 1200, 0, 0, 200});
        for (int i = 0; i < reader.pageCount(); ++i) {
            reader.indexOfPage(reader.pageNumber(i));
            reader.play(i, painter);
        }
    } catch (const EPrintEngine &) {
    }
    return 0;
}
