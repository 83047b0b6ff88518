/*
 * Test doubles for the report engine's output. FakeCanvas logs each state change and drawing call
 * as a short line of text, with coordinates printed by %g, and measures text by fixed arithmetic.
 * FakeDevice holds two canvases: one for the pages of an open document, and one for measuring that
 * logs nothing. It also writes its job events to a list. FakePreviewView hands out one FakeCanvas
 * as its bitmap and counts how often it is shown. Tests compare these logs with strings worked out
 * by hand.
 */
#pragma once

#include "reports/engine/PageCanvas.h"
#include "reports/engine/PreviewView.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// A device that writes down what is drawn on it, in whole pixels, and measures every character
// as half the font's pixel height wide: engine rules can be checked by arithmetic.
class FakeCanvas final : public reports::engine::PageCanvas {
public:
    using Point = reports::engine::Point;
    using Rect = reports::engine::Rect;

    // Holds one entry per call while drawing is true; newPage also writes "---" here between
    // pages.
    std::vector<std::string> log;
    // Set to false on the measuring canvas, so fonts chosen only for measuring leave no entries.
    bool drawing = true;

    void setFont(const reports::engine::DeviceFont &f) override
    {
        m_font = f;
        note("font " + f.name + " " + number(f.pixelHeight) + (f.bold ? " bold" : ""));
    }
    // A 10-pixel font is 12 high; a 13.9-pixel one (10 points at 100 dpi) is round(16.68) = 17
    // high.
    double fontHeight() override { return std::round(m_font.pixelHeight * 1.2); }
    // For example, four characters of a 10-pixel font are 4 × 10 / 2 = 20 pixels wide.
    double textWidth(std::string_view text) override { return text.size() * m_font.pixelHeight / 2; }
    void setPen(const reports::engine::DevicePen &p) override { note("pen " + number(p.width)); }
    void setBrush(const reports::engine::DeviceBrush &b) override
    {
        note("brush " + std::to_string(b.color));
    }
    void setTextBackground(bool, reports::engine::Color) override {}
    void drawText(Point p, std::string_view text) override
    {
        note("text " + at(p) + " " + std::string(text));
    }
    void drawTextClipped(const Rect &r, Point p, std::string_view text) override
    {
        note("cliptext " + at(r.topLeft) + " " + at(p) + " " + std::string(text));
    }
    void line(Point a, Point b) override { note("line " + at(a) + " " + at(b)); }
    void rectangle(const Rect &r) override { note("rectangle " + at(r.topLeft) + " " + at(r.bottomRight)); }
    void roundRect(const Rect &r, double, double) override { note("roundrect " + at(r.topLeft)); }
    void ellipse(const Rect &r) override { note("ellipse " + at(r.topLeft) + " " + at(r.bottomRight)); }
    void arc(reports::engine::ArcKind, const Rect &r, Point, Point) override { note("arc " + at(r.topLeft)); }
    void polygon(const std::vector<Point> &p) override { note("polygon " + std::to_string(p.size())); }
    void polyline(const std::vector<Point> &p) override { note("polyline " + std::to_string(p.size())); }
    void fillRect(const Rect &r) override { note("fill " + at(r.topLeft) + " " + at(r.bottomRight)); }
    void frameRect(const Rect &r) override { note("frame " + at(r.topLeft)); }

    // Only what reaches the page, without the state changes.
    std::vector<std::string> drawn() const
    {
        std::vector<std::string> out;
        // rfind at position 0 tests whether an entry starts with the word, so "font", "pen" and
        // "brush" entries are dropped; page separators stay.
        for (const std::string &s : log)
            if (s.rfind("font", 0) != 0 && s.rfind("pen", 0) != 0 && s.rfind("brush", 0) != 0)
                out.push_back(s);
        return out;
    }

private:
    // %g prints whole numbers without a fraction and keeps halves, so 100 and 242.5 appear as
    // "100" and "242.5".
    static std::string number(double v)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }
    static std::string at(Point p) { return number(p.x) + "," + number(p.y); }
    void note(std::string s)
    {
        if (drawing)
            log.push_back(std::move(s));
    }
    reports::engine::DeviceFont m_font;
};

// A letter page at 100 dots per inch.
class FakeDevice final : public reports::engine::PageDevice {
public:
    bool installed = true;
    bool documentOpen = false;
    int sheets = 0;
    int copies = 0;
    std::vector<std::string> events; // begin, page, end, abort
    FakeCanvas pageCanvas;
    FakeCanvas measuring;
    reports::engine::Orientation orientation = reports::engine::poPortrait;

    FakeDevice() { measuring.drawing = false; }

    bool available() const override { return installed; }
    reports::engine::DeviceInfo info() const override
    {
        reports::engine::DeviceInfo i;
        // Inches times 100 give pixels, so an upright letter page is 850 by 1100 dots.
        i.dpiX = i.dpiY = 100;
        const bool landscape = orientation == reports::engine::poLandScape;
        // Landscape swaps the sides to 11 by 8.5 inches.
        i.pageWidth = landscape ? 11 : 8.5;
        i.pageHeight = landscape ? 8.5 : 11;
        i.orientation = orientation;
        i.deviceName = "Fake";
        i.driverName = "FakeDriver";
        i.port = "FakePort";
        return i;
    }
    void setOrientation(reports::engine::Orientation o) override
    {
        // Passing poDefault keeps the current orientation.
        if (o != reports::engine::poDefault)
            orientation = o;
    }
    void setCopies(int n) override { copies = n; }
    bool beginDocument(const std::string &title) override
    {
        events.push_back("begin " + title);
        documentOpen = true;
        // The first sheet starts with the document, so sheets counts the begin call plus each
        // newPage.
        sheets = 1;
        return true;
    }
    void newPage() override
    {
        events.push_back("page");
        pageCanvas.log.push_back("---");
        ++sheets;
    }
    void endDocument() override
    {
        events.push_back("end");
        documentOpen = false;
    }
    void abortDocument() override
    {
        events.push_back("abort");
        documentOpen = false;
    }
    // There is no canvas outside beginDocument and endDocument or abortDocument, so drawing
    // between jobs has nothing to reach.
    reports::engine::PageCanvas *canvas() override { return documentOpen ? &pageCanvas : nullptr; }
    reports::engine::PageCanvas &measuringCanvas() override { return measuring; }
};

// A scroll box of a fixed size whose bitmap is a FakeCanvas.
class FakePreviewView final : public reports::engine::PreviewView {
public:
    // The client area is 800 by 600 pixels; the preview test's page-width zoom uses 800 − 16 = 784
    // once the vertical scroll bar shows.
    reports::engine::PreviewMetrics size{800, 600, 16, 16, 100, 100};
    FakeCanvas image;
    // margin stays at -1 until showImage is called.
    int width = 0, height = 0, margin = -1;
    int shown = 0;

    reports::engine::PreviewMetrics metrics() override { return size; }
    reports::engine::PageCanvas &beginImage(int w, int h) override
    {
        width = w;
        height = h;
        // Each image starts with an empty log, so drawn() shows only the latest page.
        image.log.clear();
        return image;
    }
    void showImage(int marginX, int, bool) override
    {
        margin = marginX;
        ++shown;
    }
    void clearImage() override { image.log.clear(); }
};
