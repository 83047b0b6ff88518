/*
 * TPageBase runs a report job and lays out pages. Execute calls the user callbacks in order
 * (before-print, then OnPrint or repeated OnPrintPage, with header and footer around each page,
 * then after-print). startPage, EjectPage and finishPage open and close the output pages between
 * those calls. Drawing calls convert caller units to inches, add the origin and pass the result to
 * the PageOperations from output(), after pushing the current scale, font, pen, brush and text
 * background. Text is measured with a DevicePainter built on demand from the measuring device. The
 * font height is cached until the font or the device changes. Pages outside the first-to-last
 * range, or after StopReport, are skipped: drawing() returns null so drawing does nothing, but the
 * cursor, section and callbacks still run as usual.
 */
#include "reports/engine/TPageBase.h"

#include "reports/engine/DevicePainter.h"
#include "reports/engine/EPrintEngine.h"
#include "reports/engine/PageStream.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace reports::engine {

namespace {

// Lengths that differ by less than this are the same: sums of inch fractions are not exact.
constexpr double Tolerance = 1e-9;

} // namespace

std::string messages::cannotOpenStream(const std::string &fileName)
{
    return "Error initializing input stream \"" + fileName + "\".";
}

// Expands % codes, in either case: P page, F first page, L last page, D device name, R driver, T
// port, 0 to 9 an entry of lines, and %% a literal percent sign. For example, "Page %p of %L" with
// page 2 and last page 5 gives "Page 2 of 5".
std::string expandStatus(const std::string &format, int page, int firstPage, int lastPage,
                         const std::vector<std::string> &lines, const DeviceInfo &device)
{
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A % at the very end has no code after it, so it is copied as it is.
        if (format[i] != '%' || i + 1 == format.size()) {
            out += format[i];
            continue;
        }
        const char c = format[++i];
        switch (std::toupper(static_cast<unsigned char>(c))) {
        case '%':
            out += '%';
            break;
        case 'P':
            out += std::to_string(page);
            break;
        case 'F':
            out += std::to_string(firstPage);
            break;
        case 'L':
            out += std::to_string(lastPage);
            break;
        case 'D':
            out += device.deviceName;
            break;
        case 'R':
            out += device.driverName;
            break;
        case 'T':
            out += device.port;
            break;
        default:
            // A digit past the end of lines expands to nothing: with two lines, "%3" disappears.
            if (c >= '0' && c <= '9') {
                if (std::size_t(c - '0') < lines.size())
                    out += lines[std::size_t(c - '0')];
            } else {
                // Unknown codes are marked in the text rather than dropped, and keep the case they
                // were written in.
                out += "<ERROR-%";
                out += c;
                out += '>';
            }
        }
    }
    return out;
}

TPageBase::TPageBase() = default;
TPageBase::~TPageBase() = default;

// ---- properties ----

void TPageBase::SetLinesPerInch(int lines)
{
    // Zero and negative counts are ignored, so lineHeight never divides by zero.
    if (lines > 0)
        m_linesPerInch = lines;
}

void TPageBase::SetUnits(Units units)
{
    // The factor is units per inch. unUser keeps whatever factor was set before.
    switch (units) {
    case unInch:
        m_unitsFactor = 1.0;
        break;
    case unMM:
        m_unitsFactor = 25.4;
        break;
    case unCM:
        m_unitsFactor = 2.54;
        break;
    case unPoint:
        m_unitsFactor = 72.0;
        break;
    case unUser:
        break;
    }
    m_units = units;
}

void TPageBase::SetUnitsFactor(double factor)
{
    // The test is written as !(factor > 0) so that NaN is rejected along with zero and negatives.
    // The unit is then worked out from the factor by exact comparison, so SetUnitsFactor(25.4)
    // reports unMM.
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    m_unitsFactor = factor;
    m_units = factor == 1.0    ? unInch
              : factor == 25.4 ? unMM
              : factor == 2.54 ? unCM
              : factor == 72.0 ? unPoint
                               : unUser;
}

namespace {
void setLength(double &field, double inches)
{
    // A non-finite result leaves the old length in place.
    if (std::isfinite(inches))
        field = inches;
}
} // namespace

void TPageBase::SetMarginLeft(double v)
{
    // Margins are kept in inches, whatever unit the caller uses.
    setLength(m_marginLeft, toInches(v));
}
void TPageBase::SetMarginRight(double v)
{
    setLength(m_marginRight, toInches(v));
}
void TPageBase::SetMarginTop(double v)
{
    setLength(m_marginTop, toInches(v));
}
void TPageBase::SetMarginBottom(double v)
{
    setLength(m_marginBottom, toInches(v));
}

void TPageBase::SetTabShade(int percent)
{
    m_tabShade = std::clamp(percent, 0, 100);
}

void TPageBase::SetTextBKMode(TextBackground mode)
{
    m_textBackground = mode;
}

Orientation TPageBase::GetOrientation() const
{
    // Read from the device information, not from m_orientation.
    return Device().orientation;
}

void TPageBase::SetOrientation(Orientation orientation)
{
    m_orientation = orientation;
    // The cached device information, the measurer and the font height all depend on orientation,
    // so all are dropped. If there is no measuring device, only the stored value changes.
    m_deviceKnown = false;
    if (PageDevice *device = measuringDevice())
        device->setOrientation(orientation);
    invalidateMeasurer();
}

void TPageBase::SetScaleX(double percent)
{
    // NaN and infinity are ignored. Other values are held within MinScale to MaxScale percent.
    if (std::isfinite(percent))
        m_scaleX = std::clamp(percent, MinScale, MaxScale);
}

void TPageBase::SetScaleY(double percent)
{
    if (std::isfinite(percent))
        m_scaleY = std::clamp(percent, MinScale, MaxScale);
}

DeviceInfo TPageBase::Device() const
{
    // A device answers through the printer system, which is slow to ask; while a job runs
    // nothing but the orientation changes it, so the answer is kept.
    if (m_printing && m_deviceKnown)
        return m_device;
    // Outside a job every call asks again. With no device, a default DeviceInfo is returned.
    DeviceInfo info;
    // measuringDevice is not const, so the cast is needed inside this const method.
    if (PageDevice *device = const_cast<TPageBase *>(this)->measuringDevice())
        info = device->info();
    if (m_printing) {
        m_device = info;
        m_deviceKnown = true;
    }
    return info;
}

// ---- measuring ----

DevicePainter &TPageBase::measurer()
{
    // Built once per device and orientation, with the device's dpi, zero offsets and 100 % scale.
    // There is no measuring device before a job can measure, and that case throws. A new painter
    // means the cached font height may be stale.
    if (!m_measurer) {
        PageDevice *device = measuringDevice();
        if (!device)
            throw EPrintEngine(messages::CanvasNotActive);
        const DeviceInfo info = device->info();
        m_measurer = std::make_unique<DevicePainter>(device->measuringCanvas(),
                                                     DeviceGeometry{info.dpiX, info.dpiY, 0, 0, 100});
        m_fontHeightKnown = false;
    }
    // Set on every call because m_font may have changed since the painter was made.
    m_measurer->setFont(m_font);
    return *m_measurer;
}

void TPageBase::invalidateMeasurer()
{
    m_measurer.reset();
    m_fontHeightKnown = false;
}

double TPageBase::fontHeight()
{
    // Kept until fontChanged or invalidateMeasurer clears the flag.
    if (!m_fontHeightKnown) {
        m_fontHeight = measurer().fontHeight();
        m_fontHeightKnown = true;
    }
    return m_fontHeight;
}

double TPageBase::FontHeight()
{
    return toUnits(fontHeight());
}

double TPageBase::TextWidthOf(const std::string &text)
{
    return toUnits(measurer().textWidth(text));
}

double TPageBase::pixelInches() const
{
    const DeviceInfo info = Device();
    // One device pixel in inches, taking 96 dpi when the device reports none: 300 dpi gives 1/300
    // inch.
    return 1.0 / (info.dpiX > 0 ? info.dpiX : 96);
}

double TPageBase::lineHeight() const
{
    // A font's line is 120 % of its size.
    return m_lineHeightMethod == lhmFont ? m_font.height * 72 / 60 : 1.0 / m_linesPerInch;
}

// ---- job ----

void TPageBase::requirePrinting() const
{
    // Every drawing and layout call that needs a running job checks this first.
    if (!m_printing)
        throw EPrintEngine(messages::NotPrinting);
}

PageOperations *TPageBase::drawing()
{
    requirePrinting();
    // Skipped pages return null, so callers draw nothing without having to check the page range.
    if (m_skip)
        return nullptr;
    PageOperations *out = output();
    if (!out)
        throw EPrintEngine(messages::CanvasNotActive);
    // The whole current state is pushed before each operation, so output matches the engine
    // whatever changed between calls.
    out->setScale(m_scaleX, m_scaleY);
    out->setFont(m_font);
    out->setPen(m_pen);
    out->setBrush(m_brush);
    out->setTextBackground(m_textBackground, m_backgroundColor);
    return out;
}

void TPageBase::runAfterPrint()
{
    if (OnAfterPrint)
        OnAfterPrint(*this);
}

void TPageBase::Execute()
{
    if (m_printing)
        throw EPrintEngine(messages::AlreadyPrinting);
    // A declined job returns without running any callback, OnAfterPrint included.
    if (!prepareJob())
        return;
    m_pageNumber = 0;
    // Device information is asked again at the start of each job.
    m_deviceKnown = false;
    try {
        if (OnBeforePrint)
            OnBeforePrint(*this);
        // With neither page callback set, only OnBeforePrint and OnAfterPrint run, and no document
        // is started.
        if (OnPrint || OnPrintPage) {
            m_aborted = false;
            m_anyPageOutput = false;
            m_outputPageOpen = false;
            // If this throws, m_printing is still false, so only the outer handler runs and
            // OnAfterPrint still fires.
            if (!startDocument())
                throw EPrintEngine("The print job could not be started.");
            m_printing = true;
            try {
                resetJob();
                startPage();
                // OnPrint draws the whole job and calls EjectPage itself. OnPrintPage gets the
                // current page number and returns true for another page. In the sample with pages
                // = 3, pages 1 and 2 return true and are ejected, and page 3 returns false.
                if (OnPrint) {
                    OnPrint(*this);
                } else {
                    while (OnPrintPage(*this, m_pageNumber) && !m_aborted)
                        EjectPage();
                }
                // The last page's footer is drawn here, because no EjectPage ran for it.
                if (OnPrintFooter)
                    OnPrintFooter(*this);
                finishPage();
            } catch (...) {
                // Printing is cleared first so callbacks and drawing during cleanup cannot reach
                // the output. An error while closing the page is swallowed so that the original
                // exception is the one rethrown.
                m_printing = false;
                if (m_outputPageOpen) {
                    m_outputPageOpen = false;
                    try {
                        endOutputPage();
                    } catch (...) {
                    }
                }
                finishDocument(m_aborted);
                throw;
            }
            m_printing = false;
            finishDocument(m_aborted);
        }
    } catch (...) {
        runAfterPrint();
        throw;
    }
    // OnAfterPrint runs on success and, through the handler above, on failure.
    runAfterPrint();
}

void TPageBase::resetJob()
{
    m_brush = BrushState{White, bsSolid};
    // Device() is cached from here on, because m_printing is already true.
    m_pen = PenState{Black, pmCopy, psSolid, pixelInches()};
    m_originX = m_originY = 0;
    const DeviceInfo info = Device();
    m_sectionLeft = m_marginLeft;
    // The section is the page less its margins, with a single column spanning it.
    m_sectionRight = info.pageWidth - m_marginRight;
    m_sectionTop = m_marginTop;
    m_sectionBottom = info.pageHeight - m_marginBottom;
    m_columns = 1;
    m_columnWidth = m_sectionRight - m_sectionLeft;
    m_tabs.clear();
    m_currentTab = 0;
    HomeCursor();
}

void TPageBase::startPage()
{
    // Incremented before the status and range checks, so the first page is 1.
    ++m_pageNumber;
    RefreshStatus();
    // Aborting skips every page that follows.
    m_skip = m_pageNumber < m_firstPage || m_pageNumber > m_lastPage || m_aborted;
    if (!m_skip) {
        // The argument is true only for the first page actually sent to output.
        startOutputPage(!m_anyPageOutput);
        m_anyPageOutput = true;
        m_outputPageOpen = true;
    }
    // These run on skipped pages too, so layout and page numbers go on as if the pages were
    // printed.
    if (OnNewPage)
        OnNewPage(*this);
    if (OnPrintHeader)
        OnPrintHeader(*this);
}

void TPageBase::finishPage()
{
    if (m_outputPageOpen) {
        // The flag is cleared before closing, so if endOutputPage throws, Execute's handler does
        // not close the page a second time.
        m_outputPageOpen = false;
        endOutputPage();
    }
}

void TPageBase::EjectPage()
{
    requirePrinting();
    if (OnPrintFooter)
        OnPrintFooter(*this);
    finishPage();
    // Restores the margins' section, undoing SetSectionTop and SetSectionBottom from the header
    // and footer. Tabs, columns, font, pen and brush carry over to the new page.
    m_originX = m_originY = 0;
    const DeviceInfo info = Device();
    m_sectionLeft = m_marginLeft;
    m_sectionRight = info.pageWidth - m_marginRight;
    m_sectionTop = m_marginTop;
    m_sectionBottom = info.pageHeight - m_marginBottom;
    m_currentTab = 0;
    HomeCursor();
    startPage();
}

void TPageBase::StopReport()
{
    // The current page stops drawing at once. The OnPrintPage loop ends after the current call,
    // and with OnPrint every later page is skipped by startPage.
    m_aborted = true;
    m_skip = true;
}

void TPageBase::RefreshStatus()
{
    if (StatusLabel)
        StatusLabel(
            expandStatus(m_statusFormat, m_pageNumber, m_firstPage, m_lastPage, m_statusText, Device()));
}

// ---- geometry and cursor ----

double TPageBase::PageWidth() const
{
    return toUnits(Device().pageWidth);
}

double TPageBase::PageHeight() const
{
    return toUnits(Device().pageHeight);
}

void TPageBase::SetSectionTop(double y)
{
    m_sectionTop = toInches(y);
    // Pulls the cursor down into the new section if it is now above it.
    if (m_cursorY < m_sectionTop)
        m_cursorY = m_sectionTop;
}

void TPageBase::SetSectionBottom(double y)
{
    m_sectionBottom = toInches(y);
    if (m_cursorY > m_sectionBottom)
        m_cursorY = m_sectionBottom;
}

void TPageBase::MoveToXY(double x, double y)
{
    m_cursorX = toInches(x);
    m_cursorY = toInches(y);
}

void TPageBase::HomeCursor()
{
    m_lineNumber = 1;
    m_columnNumber = 1;
    m_cursorX = m_sectionLeft;
    m_cursorY = m_sectionTop;
}

void TPageBase::AdvanceLine()
{
    // Stays in the column when it is the last one or more than this line fits. In the last column
    // the cursor can pass the section bottom, because no page is ejected here.
    if (m_columnNumber >= m_columns || LinesRemaining() > 1) {
        m_cursorX = m_sectionLeft + (m_columnNumber - 1) * m_columnWidth;
        ++m_lineNumber;
        m_cursorY += lineHeight();
    } else {
        // Otherwise the cursor moves to the top of the next column, whose left edge is the section
        // left plus whole column widths.
        ++m_columnNumber;
        m_lineNumber = 1;
        m_cursorX = m_sectionLeft + (m_columnNumber - 1) * m_columnWidth;
        m_cursorY = m_sectionTop;
        if (OnNewColumn)
            OnNewColumn(*this);
    }
    m_currentTab = 0;
}

int TPageBase::LinesRemaining()
{
    const double bottom = m_cursorY + fontHeight();
    if (bottom > m_sectionBottom + Tolerance)
        return 0;
    // The tolerance keeps sums such as 0.8 / 0.2 from rounding down to 3 when the exact value is
    // 4.
    return static_cast<int>(std::floor((m_sectionBottom - bottom) / lineHeight() + Tolerance)) + 1;
}

// ---- text ----

void TPageBase::outputText(PageOperations &out, TextAnchor anchor, double y, const std::string &text,
                           double x)
{
    out.text(anchor, y, text, x);
}

void TPageBase::textAt(TextAnchor anchor, double x, double y, const std::string &text)
{
    PageOperations *out = drawing();
    // Empty strings are never sent. x and y are already in inches; only the origin is added here.
    if (out && !text.empty())
        outputText(*out, anchor, y + m_originY, text, x + m_originX);
}

void TPageBase::text(TextAnchor anchor, double x, const std::string &text)
{
    textAt(anchor, x, m_cursorY, text);
}

void TPageBase::TextAtLeft(const std::string &text, double x)
{
    this->text(TextAnchor::Left, toInches(x), text);
}

void TPageBase::TextCentredOn(const std::string &text, double x)
{
    this->text(TextAnchor::Centre, toInches(x), text);
}

void TPageBase::TextAtRight(const std::string &text, double x)
{
    this->text(TextAnchor::Right, toInches(x), text);
}

void TPageBase::TextInSection(const std::string &text, int justify)
{
    requirePrinting();
    // The cursor moves to the section's last line, so the text sits on the section bottom. The
    // alignment spans the whole section, not the current column.
    const double left = m_sectionLeft + (m_columnNumber - 1) * m_columnWidth;
    m_cursorX = left;
    m_cursorY = m_sectionBottom - fontHeight();
    switch (justify) {
    case jLeft:
        this->text(TextAnchor::Left, m_sectionLeft, text);
        break;
    case jRight:
        this->text(TextAnchor::Right, m_sectionRight, text);
        break;
    default:
        this->text(TextAnchor::Centre, (m_sectionLeft + m_sectionRight) / 2, text);
    }
}

void TPageBase::paintCell(const TabStop &tab)
{
    PageOperations *out = drawing();
    if (!out)
        return;
    // The cell reaches from the text bottom up one line height, so it covers the spacing above the
    // text as well as the text.
    const double bottom = m_cursorY + fontHeight();
    const double top = bottom - lineHeight();
    const double left = tab.position + m_originX;
    const double right = tab.position + tab.width + m_originX;
    const int shade = tab.shade > 0 ? tab.shade : m_tabShade;
    if (shade > 0) {
        // A tab's own shade overrides the engine default. A shade of 15 % gives 255 − 3825 / 100 =
        // 217 in each channel.
        const int m = 255 - (std::min(shade, 100) * 255 / 100);
        const BrushState saved = m_brush;
        const TextBackground savedMode = m_textBackground;
        // drawing() pushes m_brush, so the grey brush is swapped in for the second call and then
        // put back.
        m_brush = BrushState{rgb(m, m, m), bsSolid};
        m_textBackground = bkTransparent;
        drawing()->shape(ShapeKind::TabCell, Rect{{left, top + m_originY}, {right, bottom + m_originY}});
        m_brush = saved;
        m_textBackground = savedMode;
    }
    // Rules use the current pen. The x values already include the origin; y gets it here.
    const auto rule = [&](Point a, Point b) {
        out->moveTo(Point{a.x, a.y + m_originY});
        out->lineTo(Point{b.x, b.y + m_originY});
    };
    if (tab.borders & BorderLeft)
        rule({left, top}, {left, bottom});
    if (tab.borders & BorderRight)
        rule({right, top}, {right, bottom});
    if (tab.borders & BorderTop)
        rule({left, top}, {right, top});
    if (tab.borders & BorderBottom)
        rule({left, bottom}, {right, bottom});
}

void TPageBase::WriteTabbed(const std::string &text)
{
    // The text is split at tabs. The piece before the first tab goes at the cursor, and each later
    // piece fills the next tab stop: its cell is painted, the text is aligned inside the margins,
    // and the cursor moves to the cell's right edge. In the sample, the leading empty piece is
    // skipped and Left, Centre and Right fill the three tabs.
    requirePrinting();
    std::size_t start = 0;
    bool first = true;
    for (;;) {
        const std::size_t end = text.find('\t', start);
        const std::string piece =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!first && m_currentTab < m_tabs.size()) {
            const TabStop &tab = m_tabs[m_currentTab++];
            paintCell(tab);
            switch (tab.justify) {
            case jLeft:
                this->text(TextAnchor::Left, tab.position + tab.margin, piece);
                break;
            case jRight:
                this->text(TextAnchor::Right, tab.position + tab.width - tab.margin, piece);
                break;
            default:
                this->text(TextAnchor::Centre, tab.position + tab.width / 2, piece);
            }
            m_cursorX = tab.position + tab.width;
        } else if (!piece.empty()) {
            // Before the first tab and past the last one, pieces follow each other at the cursor.
            this->text(TextAnchor::Left, m_cursorX, piece);
            // The cursor moves on by the measured width, so the next loose piece follows this one.
            m_cursorX += measurer().textWidth(piece);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
        first = false;
    }
}

void TPageBase::WriteTabbedLine(const std::string &text)
{
    WriteTabbed(text);
    AdvanceLine();
}

// ---- tabs ----

void TPageBase::AddTab(double position, int justify, double width, int margin, std::uint8_t borders,
                       int shade)
{
    TabStop tab;
    if (position < 0)
        tab.position = m_tabs.empty() ? m_sectionLeft : m_tabs.back().position + m_tabs.back().width;
    else
        tab.position = toInches(position);
    // Any justify other than left or right becomes centre.
    tab.justify = justify == jLeft || justify == jRight ? justify : jCentre;
    tab.width = toInches(width);
    // The margin is in hundredths of an inch whatever the units, so 2 gives 0.02 inch.
    tab.margin = margin / 100.0;
    tab.borders = borders & BorderAll;
    tab.shade = std::clamp(shade, 0, 100);
    m_tabs.push_back(tab);
}

void TPageBase::ClearAllTabs()
{
    m_tabs.clear();
    m_currentTab = 0;
}

double TPageBase::TabInnerWidth(int n) const
{
    // Tabs are numbered from 1; an out-of-range number gives 0.
    if (n < 1 || std::size_t(n) > m_tabs.size())
        return 0;
    const TabStop &tab = m_tabs[std::size_t(n) - 1];
    return toUnits(tab.width - 2 * tab.margin);
}

// ---- fonts, pens, brushes ----

void TPageBase::fontChanged()
{
    m_fontHeightKnown = false;
}

void TPageBase::ChooseFont(const std::string &name, double size)
{
    // A stream holds heights up to 1000 points; nothing sensible is larger.
    if (!std::isfinite(size) || size <= 0)
        size = 10;
    // Points are converted to inches (12 pt is 1/6 inch) and capped at MaxFontHeight. A new font
    // starts black with no styles. A bad size becomes 10 pt.
    m_font = FontState{name, Black, 0, std::min(size, MaxFontHeight * 72) / 72, false, false, false, false};
    fontChanged();
}

void TPageBase::SetBold(bool on)
{
    m_font.bold = on;
    fontChanged();
}

void TPageBase::SetItalic(bool on)
{
    m_font.italic = on;
    fontChanged();
}

void TPageBase::SetUnderline(bool on)
{
    m_font.underline = on;
    fontChanged();
}

void TPageBase::SetStrikeout(bool on)
{
    m_font.strikeOut = on;
    fontChanged();
}

void TPageBase::SetFontColor(Color color)
{
    // Colour does not change the measurements, so the height cache is kept.
    m_font.color = color;
}

void TPageBase::ChoosePen(Color color, PenStyle style, PenMode mode, int width)
{
    // A negative width is in hundredths of an inch, at least one pixel wide; otherwise it is in
    // pixels, at least one. At 300 dpi, 3 gives 0.01 inch and −5 gives 0.05 inch.
    const double inches =
        width < 0 ? std::max(-width / 100.0, pixelInches()) : std::max(width, 1) * pixelInches();
    m_pen = PenState{color, mode, style, std::min(inches, MaxPenWidth)};
}

void TPageBase::ChooseBrush(Color color, BrushStyle style)
{
    m_brush = BrushState{color, style};
}

// ---- canvas operations ----

Point TPageBase::pointOf(double x, double y) const
{
    // Caller units become inches on the page, moved by the origin.
    return Point{toInches(x) + m_originX, toInches(y) + m_originY};
}

Rect TPageBase::rectOf(double x1, double y1, double x2, double y2) const
{
    return Rect{pointOf(x1, y1), pointOf(x2, y2)};
}

void TPageBase::MoveTo(double x, double y)
{
    if (PageOperations *out = drawing())
        out->moveTo(pointOf(x, y));
}

void TPageBase::LineTo(double x, double y)
{
    if (PageOperations *out = drawing())
        out->lineTo(pointOf(x, y));
}

void TPageBase::Rectangle(double x1, double y1, double x2, double y2)
{
    if (PageOperations *out = drawing())
        out->shape(ShapeKind::Rectangle, rectOf(x1, y1, x2, y2));
}

void TPageBase::FillRect(double x1, double y1, double x2, double y2)
{
    if (PageOperations *out = drawing())
        out->shape(ShapeKind::FillRect, rectOf(x1, y1, x2, y2));
}

void TPageBase::FrameRect(double x1, double y1, double x2, double y2)
{
    if (PageOperations *out = drawing())
        out->shape(ShapeKind::FrameRect, rectOf(x1, y1, x2, y2));
}

void TPageBase::Ellipse(double x1, double y1, double x2, double y2)
{
    if (PageOperations *out = drawing())
        out->shape(ShapeKind::Ellipse, rectOf(x1, y1, x2, y2));
}

void TPageBase::RoundRect(double x1, double y1, double x2, double y2, double cornerWidth, double cornerHeight)
{
    if (PageOperations *out = drawing())
        out->roundRect(rectOf(x1, y1, x2, y2), toInches(cornerWidth), toInches(cornerHeight));
}

void TPageBase::Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    if (PageOperations *out = drawing())
        out->arc(ArcKind::Arc, rectOf(x1, y1, x2, y2), pointOf(x3, y3), pointOf(x4, y4));
}

void TPageBase::Chord(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    if (PageOperations *out = drawing())
        out->arc(ArcKind::Chord, rectOf(x1, y1, x2, y2), pointOf(x3, y3), pointOf(x4, y4));
}

void TPageBase::Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    if (PageOperations *out = drawing())
        out->arc(ArcKind::Pie, rectOf(x1, y1, x2, y2), pointOf(x3, y3), pointOf(x4, y4));
}

void TPageBase::Polygon(const std::vector<Point> &points)
{
    if (PageOperations *out = drawing()) {
        std::vector<Point> inches;
        // Every point is converted the same way as for the other shapes.
        for (const Point &p : points)
            inches.push_back(pointOf(p.x, p.y));
        out->poly(true, inches);
    }
}

void TPageBase::Polyline(const std::vector<Point> &points)
{
    if (PageOperations *out = drawing()) {
        std::vector<Point> inches;
        for (const Point &p : points)
            inches.push_back(pointOf(p.x, p.y));
        out->poly(false, inches);
    }
}

void TPageBase::TextOut(const std::string &text)
{
    if (PageOperations *out = drawing())
        out->textAtPen(text.substr(0, 255));
}

void TPageBase::TextRect(double x1, double y1, double x2, double y2, double x, double y,
                         const std::string &text)
{
    if (PageOperations *out = drawing())
        out->textClipped(rectOf(x1, y1, x2, y2), pointOf(x, y), text.substr(0, 255));
}

void TPageBase::CopyRect(double, double, double, double)
{
    requirePrinting();
}

} // namespace reports::engine
