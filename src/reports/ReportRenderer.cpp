/*
 * Turns a ReportDefinition into pages by answering a print engine's events. connect hooks the
 * handlers, and MyBeforePrintReport resets the run's state. After that, each page gets a header
 * (titles), a body (MyPrintPageReport walks m_position through the input records, printing group
 * headers, group totals and finally grand totals) and a footer. MyAfterPrintReport commits the
 * text file of a finished run. Sections that do not fit set a pending flag, and the next page
 * prints them first. In text-file mode every printed line is also written to the file while the
 * engine's line is advanced, so the engine's page breaks shape the file.
 */
#include "reports/ReportRenderer.h"

#include "db/FieldTable.h"
#include "db/Table.h"
#include "reports/engine/TPageBase.h"

#include <algorithm>
#include <charconv>

namespace reports {

using engine::TPageBase;

namespace {

// Group values are cut to this many characters before being compared and stored, so two values
// differing only past character 120 count as the same group.
constexpr std::size_t GroupValueCapacity = 120;
// No real value equals it, so the first record always opens a group.
constexpr const char *NoGroupYet = "zzxkytrweq";
constexpr int InnerMargin = 2; // hundredths of an inch
// The header section runs from HeaderTop down to BodyTop, where each page's body begins.
constexpr double HeaderTop = 0.5;
constexpr double BodyTop = 1.25;

// Works on its own copy; for example cut("abcdef", 3) gives "abc", and a shorter text comes back
// unchanged.
std::string cut(std::string text, std::size_t width)
{
    if (text.size() > width)
        text.resize(width);
    return text;
}

// The text cut to the width and padded with blanks on the right (or the left) to it.
void appendPadded(std::string &out, std::string_view text, int width, bool alignRight)
{
    // A negative width counts as an empty cell. For example, "ab" in width 5 gives "   ab"
    // right-aligned or "ab   " left-aligned, and "abcdefg" in width 5 gives "abcde".
    const std::size_t cell = std::size_t(std::max(width, 0));
    const std::size_t shown = std::min(text.size(), cell);
    if (alignRight)
        out.append(cell - shown, ' ');
    out.append(text, 0, shown);
    if (!alignRight)
        out.append(cell - shown, ' ');
}

// The items of a line that have cells: those before the first without a width.
int usedItems(const ReportLine &line)
{
    // Stops at the first item whose width is zero or less, so items placed after such a gap are
    // never printed.
    int n = 0;
    while (n < ItemsPerLine && line[std::size_t(n)].ItemWidth > 0)
        ++n;
    return n;
}

std::string centredInReport(const std::string &text, int reportWidth)
{
    // For example, width 10 and "abcd" give (10 - 4) / 2 = 3 leading blanks; a text wider than the
    // report gets none and is not cut.
    const int blanks = (reportWidth - static_cast<int>(text.size())) / 2;
    return std::string(std::size_t(std::max(blanks, 0)), ' ') + text;
}

} // namespace

void prepareReportEngine(TPageBase &e)
{
    e.SetLineHeightMethod(engine::lhmFont);
    e.SetUnitsFactor(1.0);
    e.SetMarginLeft(0.5);
    e.SetMarginRight(0.5);
    e.SetMarginTop(0.5);
    e.SetMarginBottom(0.5);
    e.SetScaleX(100);
    e.SetScaleY(100);
    e.SetOrientation(engine::poPortrait);
    e.SetTitle("Test Report");
}

std::vector<std::uint32_t> recordsInScope(db::Table &table, bool searchOnly)
{
    if (searchOnly)
        return table.visibleRecords();
    // Reserves room for every ordered record, although deleted ones are then left out.
    std::vector<std::uint32_t> records;
    const std::vector<std::uint32_t> &all = table.orderedRecords();
    records.reserve(all.size());
    for (std::uint32_t r : all)
        if (!table.record(r).isDeleted())
            records.push_back(r);
    return records;
}

// m_definition is held by reference, so the definition must outlive the renderer.
ReportRenderer::ReportRenderer(const ReportDefinition &definition, ReportInput input, OutputMode mode,
                               std::string outputFileName)
    : m_definition(definition), m_input(std::move(input)), m_mode(mode),
      m_outputFileName(std::move(outputFileName))
{
    // -1 marks a field with no column; the zero from value-initialisation would be a real column
    // index.
    m_columnOf.fill(-1);
    m_listPriceField = db::fieldNumber("ListPrice");
    m_purchasePriceField = db::fieldNumber("PurchPrice");
    // With no table, or a closed one, every field stays unmapped: cells read empty and numbers
    // read 0.
    if (m_input.table && m_input.table->isOpen()) {
        const db::ColumnList &columns = m_input.table->columns();
        // Matches every known field against every column by number through db::fieldNumber; a
        // field that matches several columns ends up with the last one.
        for (const db::FieldInfo &f : db::fieldTable())
            for (std::size_t c = 0; c < columns.size(); ++c)
                if (db::fieldNumber(columns[c].name) == f.number) {
                    m_columnOf[std::size_t(f.number)] = static_cast<int>(c);
                    m_characterColumn[std::size_t(f.number)] = columns[c].type == 'C';
                }
    }
}

ReportRenderer::~ReportRenderer() = default;

void ReportRenderer::connect(TPageBase &engine)
{
    // The handlers capture this, so the renderer must stay alive, at the same address, as long as
    // the engine can fire them; copying is deleted.
    engine.OnBeforePrint = [this](TPageBase &e) { MyBeforePrintReport(e); };
    engine.OnPrintHeader = [this](TPageBase &e) { MyPrintHeaderReport(e); };
    engine.OnPrintPage = [this](TPageBase &e, int) { return MyPrintPageReport(e); };
    engine.OnPrintFooter = [this](TPageBase &e) { MyPrintFooterReport(e); };
    engine.OnAfterPrint = [this](TPageBase &e) { MyAfterPrintReport(e); };
    // prepareReportEngine sets portrait, so it must run before connect or it would undo a
    // landscape definition.
    engine.SetOrientation(m_definition.LandOrient ? engine::poLandScape : engine::poPortrait);
}

// ---- values ----

std::string_view ReportRenderer::cellText(int fieldNumber)
{
    // An out-of-range field number, or a position past the last record, gives an empty view.
    if (fieldNumber < 1 || fieldNumber > db::FieldCount || pastEnd())
        return {};
    const int column = m_columnOf[std::size_t(fieldNumber)];
    if (column < 0)
        return {};
    const db::Record record = m_input.table->record(m_input.records[m_position]);
    const db::FieldInfo &info = db::fieldInfo(fieldNumber);
    if (info.type != 'N' && m_characterColumn[std::size_t(fieldNumber)]) {
        // Character fields as the table gives them, without copying: trailing blanks off.
        std::string_view raw = record.raw(column);
        while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\0'))
            raw.remove_suffix(1);
        return raw;
    }
    // The remaining cases format into m_cell, so the returned view is overwritten by the next
    // call. Two decimals take the currency format, -1 the plain one, and anything else the number
    // format.
    if (info.type != 'N')
        m_cell = record.text(column);
    else if (info.decimals == 2)
        m_cell = m_input.numbers.currency(record.number(column));
    else if (info.decimals == -1)
        m_cell = m_input.numbers.plain(record.number(column));
    else
        m_cell = m_input.numbers.number(record.number(column));
    return m_cell;
}

// Copies, so the value survives later cellText calls; the group values need this.
std::string ReportRenderer::fieldText(int fieldNumber)
{
    return std::string(cellText(fieldNumber));
}

// Unlike cellText, there is no range check on the field number here, and an unmapped field or a
// finished walk reads 0.
double ReportRenderer::numberOf(int fieldNumber) const
{
    const int column = m_columnOf[std::size_t(fieldNumber)];
    if (column < 0 || pastEnd())
        return 0;
    const db::Record record = m_input.table->record(m_input.records[m_position]);
    // The stored digits read directly; anything unusual goes the table's longer way.
    const std::string_view stored = db::trimmed(record.raw(column));
    if (stored.empty())
        return 0;
    double value = 0;
    const auto read = std::from_chars(stored.data(), stored.data() + stored.size(), value);
    // The whole trimmed text must parse. For example, "12.50" gives 12.5, while "1,200" stops at
    // the comma and goes to record.number.
    if (read.ec == std::errc() && read.ptr == stored.data() + stored.size())
        return value;
    return record.number(column);
}

std::string ReportRenderer::displayName(int fieldNumber) const
{
    if (fieldNumber < 1 || fieldNumber > db::FieldCount)
        return {};
    // Field n's name is at index n - 1, so field 1 reads displayNames[0].
    return m_input.displayNames[std::size_t(fieldNumber - 1)];
}

std::string ReportRenderer::totalsText(const ReportItem &item, const Totals &totals) const
{
    // In a totals line the item's field number chooses the sum: 1 the record count, 2 the list
    // prices, 3 the purchase prices; any other number prints blank.
    switch (item.FieldNumber) {
    case 1:
        return m_input.numbers.number(totals.count);
    case 2:
        return m_input.numbers.currency(totals.listPrice);
    case 3:
        return m_input.numbers.currency(totals.purchasePrice);
    default:
        return {};
    }
}

// ---- engine handlers ----

void ReportRenderer::MyBeforePrintReport(TPageBase &e)
{
    e.SetStatusFormat("Printing Page %p\n%0\n%1");
    e.StatusText() = {"", ""};
    // The definition's margins replace the half-inch ones prepareReportEngine set.
    e.SetMarginTop(m_definition.TopMargin);
    e.SetMarginBottom(m_definition.BottomMargin);
    e.SetMarginLeft(m_definition.LeftMargin);
    e.SetMarginRight(m_definition.RightMargin);
    // A width of zero or less becomes 1, since SetLineTabs divides by it.
    m_reportWidth = m_definition.ReportWidth > 0 ? m_definition.ReportWidth : 1;
    m_usableWidth = e.PageWidth() - m_definition.LeftMargin - m_definition.RightMargin;

    // The group fields are the first two positive sort keys. For example, sortOrder {0, 7, 3, 0}
    // with both levels on gives fields 7 and 3; a third key is ignored, and with Level1Group off
    // there is no grouping.
    m_groupField1 = m_groupField2 = 0;
    if (m_definition.Level1Group) {
        for (int key : m_input.sortOrder) {
            if (key <= 0)
                continue;
            if (m_groupField1 == 0)
                m_groupField1 = key;
            else if (m_groupField2 == 0)
                m_groupField2 = key;
        }
        if (!m_definition.Level2Group)
            m_groupField2 = 0;
    }
    // Every piece of run state is reset here, so the same renderer can run a report again.
    m_groupValue1 = m_groupValue2 = NoGroupYet;
    m_headerPending = m_totalsPending = m_grandPending = false;
    m_firstGroup = true;
    m_groupTotals = m_grandTotals = Totals{};
    m_completed = false;
    // Cached character widths are dropped because the engine's fonts may measure differently in a
    // new run.
    m_charWidths = {};

    // A new text file is created for each run; LineToFile and printCells rely on it existing in
    // text mode.
    if (textMode())
        m_file = std::make_unique<ReportTextFile>(m_outputFileName);
    m_position = 0;
}

void ReportRenderer::MyAfterPrintReport(TPageBase &e)
{
    if (!m_file)
        return;
    std::unique_ptr<ReportTextFile> file = std::move(m_file);
    // Only a whole report takes the file's name; otherwise the temporary file goes.
    if (m_completed && !e.Aborted())
        file->commit();
}

// Kind 1 is the title font, 2 column headings, 3 body and 5 footnotes. Any other kind leaves both
// the font and m_fontKind as they were; m_fontKind picks FitText's width cache.
void ReportRenderer::SetMyFont(TPageBase &e, int kind)
{
    const ReportFontSpec *font = nullptr;
    switch (kind) {
    case 1:
        font = &m_definition.TitleFont;
        break;
    case 2:
        font = &m_definition.ColumnFont;
        break;
    case 3:
        font = &m_definition.BodyFont;
        break;
    case 5:
        font = &m_definition.FootnoteFont;
        break;
    default:
        return;
    }
    m_fontKind = kind;
    e.ChooseFont(font->FontName, font->FontSize);
    e.SetBold(font->Bold);
    e.SetItalic(font->Italic);
    e.SetUnderline(font->Underline);
    e.SetStrikeout(font->StrikeOut);
    e.SetFontColor(font->FontColor);
}

void ReportRenderer::LineToFile(TPageBase &e, const std::string &text)
{
    // The engine's line advances with each file line, so its LinesRemaining counts the file's page
    // too.
    m_file->writeLine(text);
    e.AdvanceLine();
}

void ReportRenderer::MyPrintHeaderReport(TPageBase &e)
{
    e.SetSectionTop(HeaderTop);
    e.SetSectionBottom(BodyTop);
    e.HomeCursor();
    SetMyFont(e, 1);
    // An empty title takes no line.
    for (const std::string *title : {&m_definition.Title1, &m_definition.Title2, &m_definition.Title3}) {
        if (title->empty())
            continue;
        if (textMode()) {
            LineToFile(e, *title);
        } else {
            // Titles are centred on the middle of the whole page, not of the space between the
            // margins.
            e.TextCentredOn(*title, e.PageWidth() / 2);
            e.AdvanceLine();
        }
    }
}

void ReportRenderer::SetLineTabs(TPageBase &e, const ReportLine &line, LineKind kind)
{
    e.ClearAllTabs();
    // The file pads cells with blanks itself and needs no tabs.
    if (textMode())
        return;
    std::uint8_t decoration = 0;
    // Borders appear only when each record takes a single line.
    if (lineCount() == 1) {
        if (m_definition.VertLines)
            decoration |= engine::BorderLeft | engine::BorderRight;
        if (m_definition.HorzLines)
            decoration |= engine::BorderTop | engine::BorderBottom;
    }
    const int items = usedItems(line);
    for (int i = 0; i < items; ++i) {
        const ReportItem &item = line[std::size_t(i)];
        int justify = engine::jLeft;
        std::uint8_t borders = 0;
        if (kind == LineKind::Headings) {
            justify = engine::jCentre;
            borders = decoration;
        } else if (kind == LineKind::Body && lineCount() == 1) {
            borders = decoration;
        } else if (item.isLabel()) {
            justify = engine::jRight;
        }
        // The item's share of the usable width. For example, ItemWidth 30 in a report width of 90
        // with 7.5 usable gives a 2.5-wide cell; the first tab starts at the left margin and each
        // later one follows the previous.
        const double width = double(item.ItemWidth) / m_reportWidth * m_usableWidth;
        e.AddTab(i == 0 ? m_definition.LeftMargin : engine::TabAfterPrevious, justify, width, InnerMargin,
                 borders, 0);
    }
}

std::string ReportRenderer::FitText(TPageBase &e, const std::string &text, int tab)
{
    // The longest start of the text that fits: what taking off the last character until it
    // fits leaves, found without measuring every length.
    const double room = e.TabInnerWidth(tab);
    if (text.empty())
        return text;
    // Kerning only ever draws letters closer, so the sum of the characters' own widths is at
    // least the text's width: within the room, the text fits.
    std::array<double, 256> &widths = m_charWidths[std::size_t(m_fontKind)];
    // Widths are cached per font kind and byte. The 1e-9 floor keeps a zero-width character from
    // being measured again on every call, since only zero means unmeasured.
    double sum = 0;
    for (char ch : text) {
        double &w = widths[static_cast<unsigned char>(ch)];
        if (w <= 0)
            w = std::max(e.TextWidthOf(std::string(1, ch)), 1e-9);
        sum += w;
    }
    if (sum <= room || e.TextWidthOf(text) <= room)
        return text;
    // Invariant: a prefix of length fits fits and one of length tooWide does not. For example, 10
    // characters try 5, then 7 or 2, and so on, until the two are adjacent.
    std::size_t fits = 0, tooWide = text.size();
    while (tooWide - fits > 1) {
        const std::size_t mid = (fits + tooWide) / 2;
        if (e.TextWidthOf(text.substr(0, mid)) <= room)
            fits = mid;
        else
            tooWide = mid;
    }
    return text.substr(0, fits);
}

template <typename TextOf>
void ReportRenderer::printCells(TPageBase &e, const ReportLine &line, LineKind kind, const TextOf &textOf)
{
    // Both modes build the whole line in m_line and write it once; callers advance the engine's
    // line themselves.
    const int items = usedItems(line);
    std::string &out = m_line;
    out.clear();
    for (int i = 0; i < items; ++i) {
        const ReportItem &item = line[std::size_t(i)];
        const std::string_view text = textOf(item);
        if (textMode()) {
            // In the file, labels are right-aligned except in the headings line, and every other
            // cell is left-aligned.
            appendPadded(out, text, item.ItemWidth, item.isLabel() && kind != LineKind::Headings);
        } else {
            out += '\t';
            // Each engine cell is preceded by a tab and fitted to tab i + 1's room.
            out += FitText(e, std::string(text), i + 1);
        }
    }
    if (textMode())
        m_file->writeLine(out);
    else
        e.WriteTabbed(out);
}

void ReportRenderer::PrintColumnHeadings(TPageBase &e)
{
    printCells(e, m_definition.BodyLines[0], LineKind::Headings, [this](const ReportItem &item) {
        // Labels and fillers have empty headings; m_cell holds the name so the returned view stays
        // valid.
        m_cell = item.isLabel() || item.isFiller() ? std::string() : displayName(item.FieldNumber);
        return std::string_view(m_cell);
    });
}

void ReportRenderer::PrintBodyLine(TPageBase &e, const ReportLine &line)
{
    printCells(e, line, LineKind::Body, [this](const ReportItem &item) {
        if (item.isFiller())
            return std::string_view();
        if (item.isLabel())
            return std::string_view(item.LabelText);
        return cellText(item.FieldNumber);
    });
    // One advance per body line in both modes keeps the engine's count in step with the file.
    e.AdvanceLine();
}

void ReportRenderer::printCentredCell(TPageBase &e, const std::string &text, std::uint8_t borders)
{
    e.ClearAllTabs();
    std::string shown = text;
    double width = e.TextWidthOf(shown);
    double left = m_definition.LeftMargin + (m_usableWidth - width) / 2;
    double cell = width + 0.2;
    // A text wider than the usable width minus 0.2 loses characters from its end until it fits,
    // and its cell then spans the whole usable width from the left margin.
    if (width > m_usableWidth - 0.2) {
        while (!shown.empty() && e.TextWidthOf(shown) > m_usableWidth - 0.2)
            shown.pop_back();
        left = m_definition.LeftMargin;
        cell = m_usableWidth + 0.2;
    }
    e.AddTab(left, engine::jCentre, cell, InnerMargin, borders, 0);
    e.WriteTabbed("\t" + shown);
    e.AdvanceLine();
}

bool ReportRenderer::PrintGroupHeader(TPageBase &e)
{
    // Needs room for a record plus two lines; otherwise the header waits for the next page and the
    // caller breaks the page.
    if (e.LinesRemaining() < lineCount() + 2) {
        m_headerPending = true;
        return true;
    }
    // With two group levels the header reads "value1, value2".
    std::string text = m_groupValue1;
    if (m_groupField2 > 0)
        text += ", " + m_groupValue2;
    if (textMode()) {
        const std::string rule(text.size(), '-');
        LineToFile(e, "");
        LineToFile(e, centredInReport(rule, m_reportWidth));
        LineToFile(e, centredInReport(text, m_reportWidth));
        LineToFile(e, centredInReport(rule, m_reportWidth));
    } else {
        e.AdvanceLine();
        printCentredCell(e, text, engine::BorderAll);
        // printCentredCell cleared the tabs; single-line layouts get their body tabs back, while
        // multi-line layouts set tabs for every line in the page loop.
        if (lineCount() == 1)
            SetLineTabs(e, m_definition.BodyLines[0], LineKind::Body);
    }
    m_headerPending = false;
    return false;
}

void ReportRenderer::PrintTotalsHeading(TPageBase &e, const std::string &heading)
{
    if (textMode())
        LineToFile(e, centredInReport(heading, m_reportWidth));
    else
        printCentredCell(e, heading, engine::BorderBottom);
}

void ReportRenderer::PrintTotalsLine(TPageBase &e, const Totals &totals)
{
    SetLineTabs(e, m_definition.TotalsLine, LineKind::Totals);
    printCells(e, m_definition.TotalsLine, LineKind::Totals, [&](const ReportItem &item) {
        if (item.isFiller())
            return std::string_view();
        if (item.isLabel())
            return std::string_view(item.LabelText);
        m_cell = totalsText(item, totals);
        return std::string_view(m_cell);
    });
    e.AdvanceLine();
}

bool ReportRenderer::PrintGroupTotals(TPageBase &e)
{
    // The first group change has no group before it, so nothing is printed; m_firstGroup is set
    // again by MyBeforePrintReport.
    if (m_firstGroup) {
        m_firstGroup = false;
        m_totalsPending = false;
        return false;
    }
    if (!m_definition.UseTotals) {
        m_totalsPending = false;
        return false;
    }
    // Needs the heading, the totals line and a record's lines; otherwise the page breaks with the
    // totals pending.
    if (e.LinesRemaining() < lineCount() + 3) {
        m_totalsPending = true;
        return true;
    }
    PrintTotalsHeading(e, "TOTALS");
    PrintTotalsLine(e, m_groupTotals);
    // Group sums start over only once they have been printed.
    m_groupTotals = Totals{};
    if (lineCount() == 1)
        SetLineTabs(e, m_definition.BodyLines[0], LineKind::Body);
    m_totalsPending = false;
    return false;
}

void ReportRenderer::PrintGrandTotals(TPageBase &e)
{
    // Five lines: heading and totals of the last group (no group change follows the last record),
    // a blank line, then heading and grand totals. Without totals nothing is needed, so this is
    // never pending.
    const int needed = m_definition.UseTotals ? 5 : 0;
    if (e.LinesRemaining() < needed) {
        m_grandPending = true;
        return;
    }
    if (m_definition.UseTotals) {
        PrintTotalsHeading(e, "TOTALS");
        PrintTotalsLine(e, m_groupTotals);
        if (textMode())
            LineToFile(e, "");
        else
            e.AdvanceLine();
        PrintTotalsHeading(e, "GRAND TOTALS");
        PrintTotalsLine(e, m_grandTotals);
    }
    m_grandPending = false;
}

void ReportRenderer::AccumulateTotals()
{
    // Each record adds 1 to the count and its list and purchase prices to both the group and the
    // grand sums.
    const double list = numberOf(m_listPriceField);
    const double purchase = numberOf(m_purchasePriceField);
    for (Totals *t : {&m_groupTotals, &m_grandTotals}) {
        t->count += 1;
        t->listPrice += list;
        t->purchasePrice += purchase;
    }
}

bool ReportRenderer::MyPrintPageReport(TPageBase &e)
{
    e.SetSectionTop(BodyTop);
    // The body ends 0.75 above the bottom margin; the footer uses the last half of that space.
    e.SetSectionBottom(e.PageHeight() - m_definition.BottomMargin - 0.75);
    e.HomeCursor();
    const int lines = lineCount();
    // Column headings are printed only for single-line layouts, at the top of every page, followed
    // by a blank line.
    if (lines == 1 && m_definition.ColumnHeaders) {
        SetMyFont(e, 2);
        SetLineTabs(e, m_definition.BodyLines[0], LineKind::Headings);
        PrintColumnHeadings(e);
        SetMyFont(e, 3);
        e.AdvanceLine();
    } else {
        SetMyFont(e, 3);
    }
    if (lines == 1)
        SetLineTabs(e, m_definition.BodyLines[0], LineKind::Body);

    // Snapshot used below to detect a page that made no progress.
    const std::size_t startPosition = m_position;
    const std::array<bool, 3> pendingAtStart{m_headerPending, m_totalsPending, m_grandPending};
    bool pageBreak = false;
    // A record is started only when all of its lines fit on the page; deferred totals come before
    // a deferred header.
    while (e.LinesRemaining() >= lines && !pastEnd() && !pageBreak) {
        pageBreak = false;
        if (m_totalsPending)
            pageBreak = PrintGroupTotals(e);
        // A header waits for the totals of the group before it.
        if (m_headerPending && !pageBreak)
            pageBreak = PrintGroupHeader(e);

        // A change in the second value counts as a group change and updates both values. For
        // example, ("A", "x") followed by ("A", "y") prints the header "A, y"; otherwise a change
        // in the first value alone is checked.
        if (m_groupField1 > 0) {
            const std::string v1 = cut(fieldText(m_groupField1), GroupValueCapacity);
            bool changed = false;
            if (m_groupField2 > 0) {
                const std::string v2 = cut(fieldText(m_groupField2), GroupValueCapacity);
                if (v2 != m_groupValue2) {
                    m_groupValue2 = v2;
                    m_groupValue1 = v1;
                    changed = true;
                }
            }
            if (!changed && v1 != m_groupValue1) {
                m_groupValue1 = v1;
                changed = true;
            }
            if (changed) {
                // If the totals do not fit, the header is deferred too, so the next page prints
                // both, totals first.
                pageBreak = PrintGroupTotals(e);
                if (pageBreak)
                    m_headerPending = true;
                else
                    pageBreak = PrintGroupHeader(e);
            }
        }
        // The record has been neither printed nor counted; the next page starts with it again.
        if (pageBreak)
            break;

        if (lines == 1) {
            PrintBodyLine(e, m_definition.BodyLines[0]);
        } else {
            for (int n = 0; n < lines; ++n) {
                SetLineTabs(e, m_definition.BodyLines[std::size_t(n)], LineKind::Body);
                PrintBodyLine(e, m_definition.BodyLines[std::size_t(n)]);
            }
        }
        if (m_definition.UseTotals)
            AccumulateTotals();
        ++m_position;
    }
    // Grand totals follow the last record, or come on a later page if they were deferred.
    if (pastEnd())
        PrintGrandTotals(e);

    // More pages are needed while records remain or the grand totals are still pending.
    bool more = !(pastEnd() && !m_grandPending);
    // A page on which nothing could be placed would come again for ever: what is due does not
    // fit on a page, so the report ends with what it has.
    const std::array<bool, 3> pendingNow{m_headerPending, m_totalsPending, m_grandPending};
    if (more && m_position == startPosition && pendingNow == pendingAtStart)
        more = false;
    // Only a run that reaches here is complete; MyAfterPrintReport commits the text file only
    // then.
    if (!more)
        m_completed = true;
    return more;
}

void ReportRenderer::MyPrintFooterReport(TPageBase &e)
{
    // The footer takes the last half inch above the bottom margin.
    e.SetSectionTop(e.PageHeight() - m_definition.BottomMargin - 0.5);
    e.SetSectionBottom(e.PageHeight() - m_definition.BottomMargin);
    e.HomeCursor();
    SetMyFont(e, 5);
    const std::string page = "Page " + std::to_string(e.PageNumber());
    // In the file each page ends with a blank line and then the page line, which is closed by a
    // form feed.
    if (textMode()) {
        LineToFile(e, "");
        std::string line = page + "     ";
        if (m_definition.DateOnPage)
            line += "     " + m_input.today;
        LineToFile(e, line + '\f');
        return;
    }
    e.TextInSection(page, engine::jLeft);
    if (m_definition.DateOnPage)
        e.TextInSection(m_input.today, engine::jRight);
}

} // namespace reports
