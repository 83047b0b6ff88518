#pragma once

namespace reports::engine {
class PageDevice;
}

namespace reports {

// Where the report windows print, and what measures a recording when no printer is
// installed. The program hands its printer in; tests hand in PDF files and bitmaps.
class ReportDevices {
public:
    virtual ~ReportDevices() = default;
    // The printer reports print on (the one the printer set-up and print dialogs configure).
    virtual engine::PageDevice &printer() = 0;
    // The screen, at its resolution.
    virtual engine::PageDevice &screen() = 0;
};

} // namespace reports
