#pragma once

#include "reports/engine/PageCanvas.h"
#include "reports/engine/PageOperations.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace reports::engine {

class DevicePainter;

enum LineHeightMethod { lhmLinesPerInch, lhmFont };
enum Units { unInch, unMM, unCM, unPoint, unUser };

// Tab justification.
enum Justify { jCentre = 0, jLeft = 1, jRight = 2 };

// Border flags of a tab cell.
enum TabBorder : std::uint8_t {
    BorderLeft = 1,
    BorderRight = 2,
    BorderTop = 4,
    BorderBottom = 8,
    BorderAll = 15
};

// A tab passed with this position starts where the previous tab ends.
inline constexpr double TabAfterPrevious = -32768;

struct TabStop {
    double position = 0; // inches from the page's left edge
    int justify = jLeft;
    double width = 0;  // inches
    double margin = 0; // inner margin, inches
    std::uint8_t borders = 0;
    int shade = 0; // percent; 0 takes TabShade
};

// The print engine's rules, whatever the output: page geometry, sections, the cursor, tabs,
// fonts and drawing state, status text and the job's event protocol. Positions and sizes
// passed in are in Units; inside, everything is inches from the paper's top-left corner.
//
// A job (Execute) calls the events in this order: OnBeforePrint; then for page 1 OnNewPage
// and OnPrintHeader; OnPrint once, or OnPrintPage(page) while it returns true with EjectPage
// after each (which runs OnPrintFooter, OnNewPage and OnPrintHeader); OnPrintFooter; and
// OnAfterPrint whatever happens.
class TPageBase {
public:
    using Event = std::function<void(TPageBase &)>;
    using PageEvent = std::function<bool(TPageBase &, int page)>;

    TPageBase();
    virtual ~TPageBase();
    TPageBase(const TPageBase &) = delete;
    TPageBase &operator=(const TPageBase &) = delete;

    // ---- events ----
    Event OnBeforePrint;
    Event OnAfterPrint;
    Event OnNewPage;
    Event OnNewColumn;
    Event OnPrintHeader;
    Event OnPrintFooter;
    Event OnPrint;
    PageEvent OnPrintPage;
    // Receives the status text (the label control, in a window).
    std::function<void(const std::string &)> StatusLabel;

    // ---- properties ----
    int FirstPage() const { return m_firstPage; }
    void SetFirstPage(int page) { m_firstPage = page; }
    int LastPage() const { return m_lastPage; }
    void SetLastPage(int page) { m_lastPage = page; }
    const std::string &StatusFormat() const { return m_statusFormat; }
    void SetStatusFormat(const std::string &format) { m_statusFormat = format; }
    std::vector<std::string> &StatusText() { return m_statusText; }
    LineHeightMethod GetLineHeightMethod() const { return m_lineHeightMethod; }
    void SetLineHeightMethod(LineHeightMethod method) { m_lineHeightMethod = method; }
    int LinesPerInch() const { return m_linesPerInch; }
    void SetLinesPerInch(int lines); // 0 or less is ignored
    Units GetUnits() const { return m_units; }
    void SetUnits(Units units);
    double UnitsFactor() const { return m_unitsFactor; }
    void SetUnitsFactor(double factor); // units per inch
    double MarginLeft() const { return toUnits(m_marginLeft); }
    double MarginRight() const { return toUnits(m_marginRight); }
    double MarginTop() const { return toUnits(m_marginTop); }
    double MarginBottom() const { return toUnits(m_marginBottom); }
    void SetMarginLeft(double v);
    void SetMarginRight(double v);
    void SetMarginTop(double v);
    void SetMarginBottom(double v);
    int TabShade() const { return m_tabShade; }
    void SetTabShade(int percent);
    const std::string &Title() const { return m_title; }
    void SetTitle(const std::string &title) { m_title = title; }
    TextBackground TextBKMode() const { return m_textBackground; }
    void SetTextBKMode(TextBackground mode);
    int Copies() const { return m_copies; }
    void SetCopies(int copies) { m_copies = copies; }
    Orientation GetOrientation() const;
    void SetOrientation(Orientation orientation); // re-reads the page size
    double ScaleX() const { return m_scaleX; }
    double ScaleY() const { return m_scaleY; }
    void SetScaleX(double percent);
    void SetScaleY(double percent);

    // ---- job ----
    virtual void Execute();
    void EjectPage();
    void StopReport();
    void RefreshStatus();
    int PageNumber() const { return m_pageNumber; }
    bool Printing() const { return m_printing; }
    bool Aborted() const { return m_aborted; }
    bool Skipping() const { return m_skip; }
    // The device the page size, resolution and names come from.
    virtual DeviceInfo Device() const;

    // ---- geometry, cursor, lines ----
    double PageWidth() const;
    double PageHeight() const;
    void SetSectionTop(double y);
    void SetSectionBottom(double y);
    double SectionTop() const { return toUnits(m_sectionTop); }
    double SectionBottom() const { return toUnits(m_sectionBottom); }
    double SectionLeft() const { return toUnits(m_sectionLeft); }
    double SectionRight() const { return toUnits(m_sectionRight); }
    void MoveToXY(double x, double y);
    double CursorX() const { return toUnits(m_cursorX); }
    double CursorY() const { return toUnits(m_cursorY); }
    int LineNumber() const { return m_lineNumber; }
    int ColumnNumber() const { return m_columnNumber; }
    void HomeCursor();
    void AdvanceLine();
    int LinesRemaining();
    double LineHeight() const { return toUnits(lineHeight()); }
    double FontHeight();

    // ---- text ----
    void TextAtLeft(const std::string &text, double x);
    void TextCentredOn(const std::string &text, double x);
    void TextAtRight(const std::string &text, double x);
    void TextInSection(const std::string &text, int justify);
    double TextWidthOf(const std::string &text);
    void WriteTabbed(const std::string &text);
    void WriteTabbedLine(const std::string &text);

    // ---- tabs ----
    // margin in hundredths of an inch; position and width in units.
    void AddTab(double position, int justify, double width, int margin, std::uint8_t borders, int shade);
    void ClearAllTabs();
    double TabInnerWidth(int n) const;
    const std::vector<TabStop> &Tabs() const { return m_tabs; }

    // ---- fonts, pens, brushes ----
    void ChooseFont(const std::string &name, double size);
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);
    void SetStrikeout(bool on);
    void SetFontColor(Color color);
    // A negative width is in hundredths of an inch; a positive one in device pixels.
    void ChoosePen(Color color, PenStyle style, PenMode mode, int width);
    void ChooseBrush(Color color, BrushStyle style);
    const FontState &Font() const { return m_font; }

    // ---- canvas operations (positions in units) ----
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void Rectangle(double x1, double y1, double x2, double y2);
    void FillRect(double x1, double y1, double x2, double y2);
    void FrameRect(double x1, double y1, double x2, double y2);
    void Ellipse(double x1, double y1, double x2, double y2);
    void RoundRect(double x1, double y1, double x2, double y2, double cornerWidth, double cornerHeight);
    void Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    void Chord(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    void Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    void Polygon(const std::vector<Point> &points);
    void Polyline(const std::vector<Point> &points);
    void TextOut(const std::string &text); // at the pen position
    void TextRect(double x1, double y1, double x2, double y2, double x, double y, const std::string &text);
    virtual void CopyRect(double x1, double y1, double x2, double y2);

protected:
    // ---- what an output family provides ----
    // Checks before a job; false ends it quietly (after telling the user).
    virtual bool prepareJob() { return true; }
    // The device pages are measured on; null when there is none.
    virtual PageDevice *measuringDevice() = 0;
    virtual bool startDocument() = 0;
    virtual void finishDocument(bool discard) = 0;
    // An output page starts or ends (pages outside FirstPage..LastPage never do).
    virtual void startOutputPage(bool firstOutputPage) = 0;
    virtual void endOutputPage() = 0;
    // Where drawing goes while an output page runs; null when there is no canvas.
    virtual PageOperations *output() = 0;
    // Text reaches the output through here, so that an output may place it its own way.
    virtual void outputText(PageOperations &out, TextAnchor anchor, double y, const std::string &text,
                            double x);

    double toInches(double units) const { return units / m_unitsFactor; }
    double toUnits(double inches) const { return inches * m_unitsFactor; }
    DevicePainter &measurer();
    void invalidateMeasurer();
    // Pushes any changed drawing state to the output and returns it; null while skipping.
    PageOperations *drawing();
    void requirePrinting() const;
    void setPrinting(bool on) { m_printing = on; }
    // The job's footer, page ends and document end, for Execute overrides.
    void runAfterPrint();

    // Drawing state as it is now; the outputs get it when they draw.
    FontState m_font;
    PenState m_pen;
    BrushState m_brush;
    TextBackground m_textBackground = bkTransparent;
    Color m_backgroundColor = White;
    double m_scaleX = 100, m_scaleY = 100;

private:
    double lineHeight() const;
    double fontHeight();
    double pixelInches() const;
    void resetJob();
    void startPage();
    void finishPage();
    void text(TextAnchor anchor, double xInches, const std::string &text);
    void textAt(TextAnchor anchor, double xInches, double yInches, const std::string &text);
    void paintCell(const TabStop &tab);
    void fontChanged();
    Rect rectOf(double x1, double y1, double x2, double y2) const;
    Point pointOf(double x, double y) const;

    int m_firstPage = 1;
    int m_lastPage = 9999;
    std::string m_statusFormat = "Printing page %p";
    std::vector<std::string> m_statusText;
    LineHeightMethod m_lineHeightMethod = lhmLinesPerInch;
    int m_linesPerInch = 6;
    Units m_units = unInch;
    double m_unitsFactor = 1.0;
    double m_marginLeft = 0, m_marginRight = 0, m_marginTop = 0, m_marginBottom = 0;
    int m_tabShade = 0;
    std::string m_title = "Print Engine Report";
    int m_copies = 1;

    int m_pageNumber = 0;
    bool m_skip = false;
    bool m_printing = false;
    bool m_aborted = false;
    bool m_anyPageOutput = false;
    double m_cursorX = 0, m_cursorY = 0;
    int m_lineNumber = 1, m_columnNumber = 1, m_columns = 1;
    double m_columnWidth = 0;
    double m_sectionLeft = 0, m_sectionRight = 0, m_sectionTop = 0, m_sectionBottom = 0;
    double m_originX = 0, m_originY = 0;
    std::vector<TabStop> m_tabs;
    std::size_t m_currentTab = 0; // tabs passed on this line

    bool m_outputPageOpen = false;
    Orientation m_orientation = poDefault;
    mutable DeviceInfo m_device; // the device's answer, kept while a job runs
    mutable bool m_deviceKnown = false;

    std::unique_ptr<DevicePainter> m_measurer;
    bool m_fontHeightKnown = false;
    double m_fontHeight = 0;
};

// StatusFormat expanded: %P page, %F first page, %L last page, %0..%9 status lines, %D %R %T
// device, driver and port names, %% a percent sign; case is ignored.
std::string expandStatus(const std::string &format, int page, int firstPage, int lastPage,
                         const std::vector<std::string> &lines, const DeviceInfo &device);

} // namespace reports::engine
