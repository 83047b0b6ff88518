#pragma once

#include "reports/NumberFormats.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportTextFile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {
class Table;
}

namespace reports::engine {
class TPageBase;
}

namespace reports {

enum class OutputMode { Printer = 1, Preview = 2, TextFile = 3 };

// Everything a run reads besides the definition.
struct ReportInput {
    db::Table *table = nullptr;
    std::vector<std::uint32_t> records;       // the records to print, in the order to print them
    std::array<int, 4> sortOrder{};           // field numbers of the sort keys; 0 = no key
    std::array<std::string, 40> displayNames; // the current display name of field n at n - 1
    NumberFormats numbers;
    std::string today; // the date the footer shows, already formatted
};

// How the report windows set up an engine before a run: line height from the font, inches,
// half-inch margins, full scale, portrait, the job title the print queue shows.
void prepareReportEngine(engine::TPageBase &engine);

// The records a report covers: those the table's filter lets through, or every record that
// is not deleted whatever the filter; in the table's current order either way.
std::vector<std::uint32_t> recordsInScope(db::Table &table, bool searchOnly);

// Turns a report definition into pages: answers the print engine's page events, walking the
// records. The same steps print on a printer, record for the preview, or (text-file mode)
// write one text line for every line they would print, so that the engine's page breaking
// governs the file too. A text file appears under its name only when the run completes.
class ReportRenderer {
public:
    ReportRenderer(const ReportDefinition &definition, ReportInput input, OutputMode mode,
                   std::string outputFileName = {});
    ~ReportRenderer();
    ReportRenderer(const ReportRenderer &) = delete;
    ReportRenderer &operator=(const ReportRenderer &) = delete;

    // Connects the five events and sets the orientation.
    void connect(engine::TPageBase &engine);

    // Whether the last page was reached (a cancelled run never gets there).
    bool completed() const { return m_completed; }

    // The engine's handlers.
    void MyBeforePrintReport(engine::TPageBase &e);
    void MyPrintHeaderReport(engine::TPageBase &e);
    bool MyPrintPageReport(engine::TPageBase &e);
    void MyPrintFooterReport(engine::TPageBase &e);
    void MyAfterPrintReport(engine::TPageBase &e);

private:
    struct Totals {
        double count = 0;
        double listPrice = 0;
        double purchasePrice = 0;
    };
    enum class LineKind { Headings, Body, Totals };

    void SetMyFont(engine::TPageBase &e, int kind);
    void SetLineTabs(engine::TPageBase &e, const ReportLine &line, LineKind kind);
    std::string FitText(engine::TPageBase &e, const std::string &text, int tab);
    void PrintColumnHeadings(engine::TPageBase &e);
    void PrintBodyLine(engine::TPageBase &e, const ReportLine &line);
    bool PrintGroupHeader(engine::TPageBase &e);
    void PrintTotalsHeading(engine::TPageBase &e, const std::string &heading);
    void PrintTotalsLine(engine::TPageBase &e, const Totals &totals);
    bool PrintGroupTotals(engine::TPageBase &e);
    void PrintGrandTotals(engine::TPageBase &e);
    void AccumulateTotals();
    void LineToFile(engine::TPageBase &e, const std::string &text);

    bool textMode() const { return m_mode == OutputMode::TextFile; }
    // A line of cells: tabbed pieces for the engine, or the character-grid line for a file.
    template <typename TextOf>
    void printCells(engine::TPageBase &e, const ReportLine &line, LineKind kind, const TextOf &textOf);
    // One centred cell of its own (group headers, totals headings).
    void printCentredCell(engine::TPageBase &e, const std::string &text, std::uint8_t borders);
    // A field's text in the report; the view lasts until the next value is asked for.
    std::string_view cellText(int fieldNumber);
    std::string fieldText(int fieldNumber);
    std::string displayName(int fieldNumber) const;
    std::string totalsText(const ReportItem &item, const Totals &totals) const;
    double numberOf(int fieldNumber) const;
    int lineCount() const { return m_definition.NumLines; }
    bool pastEnd() const { return m_position >= m_input.records.size(); }

    const ReportDefinition &m_definition;
    ReportInput m_input;
    OutputMode m_mode;
    std::string m_outputFileName;
    std::unique_ptr<ReportTextFile> m_file;
    std::array<int, 41> m_columnOf{};         // column index of field n; -1 when the table lacks it
    std::array<bool, 41> m_characterColumn{}; // field n's column holds plain characters
    int m_listPriceField = 0;
    int m_purchasePriceField = 0;
    std::string m_line; // the text of the line being printed
    std::string m_cell; // the text of the cell being printed, when it is not in the record

    // The run's state.
    std::size_t m_position = 0;
    int m_reportWidth = 90;
    double m_usableWidth = 0;
    int m_groupField1 = 0;
    int m_groupField2 = 0;
    std::string m_groupValue1;
    std::string m_groupValue2;
    bool m_headerPending = false;
    bool m_totalsPending = false;
    bool m_firstGroup = true;
    bool m_grandPending = false;
    Totals m_groupTotals;
    Totals m_grandTotals;
    bool m_completed = false;

    // Widths of single characters in each report font (by SetMyFont's kind), measured once:
    // a text whose characters add up to no more than a cell's room fits without measuring it.
    int m_fontKind = 0;
    std::array<std::array<double, 256>, 6> m_charWidths{};
};

} // namespace reports
