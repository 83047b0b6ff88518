// Reports written to a text file: every default report over a small collection, line by line,
// and the rules around them (scope, sort order, number formats, cancelling).
#include "ReportFixture.h"

#include "reports/ReportDefinitionsFile.h"
#include "reports/engine/TPageRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>

using reports::ReportDefinition;

namespace {

// Callers pass a column width minus the length of a text that fits in it, so the count is never
// negative.
std::string sp(int n)
{
    return std::string(std::size_t(n), ' ');
}

// Removes trailing spaces only, so leading indentation still counts in every comparison.
std::string rstrip(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::vector<std::string> stripped(std::vector<std::string> lines)
{
    // Applied to every line, so the expectations need not spell out padding up to the right
    // margin.
    for (std::string &l : lines)
        l = rstrip(l);
    return lines;
}

// Finds a built-in definition by its exact name; a missing name fails the test and reports that
// name.
ReportDefinition byName(const std::string &name)
{
    for (const ReportDefinition &d : reports::defaultDefinitions())
        if (d.ReportName == name)
            return d;
    throw std::runtime_error("no default report " + name);
}

// Totals lines of the default totals line: labels right-aligned, values left-aligned.
std::string totals(const std::string &count, const std::string &list, const std::string &purchase)
{
    // Each value sits in a 15-character field after its label: totals("5", "1,275.00", "1,025.00")
    // gives "Quantity: 5" plus 14 spaces, then "List Price: 1,275.00" plus 7 spaces, then the
    // purchase price.
    return "     Quantity: " + count + sp(15 - int(count.size())) + "List Price: " + list +
           sp(15 - int(list.size())) + "Purchase Price: " + purchase;
}

std::string footer(int page)
{
    // The page number, ten spaces, the fixture's fixed date, and the form feed that ends each
    // page.
    return "Page " + std::to_string(page) + sp(10) + "1/2/2025\f";
}

// One default report run: the report's name, the bottom margin set on its definition, whether only
// the search result is printed, and the expected lines once trailing spaces are stripped.
struct ReportCase {
    const char *report;
    double bottomMargin; // larger margins make short pages, so that page breaks show
    bool searchOnly;
    std::vector<std::string> lines;
};

// "Night Train" alone, for the search-result scope.
void searchNightTrain(db::Table &table)
{
    const int title = table.columnIndex("Title");
    // The filter stays on the fixture's table; a report honours it only when input() is asked for
    // the search scope.
    table.setFilter([title](const db::Record &r) { return r.text(title) == "Night Train"; });
}

const std::string CH = "Comedy Hour", ZD = "Zany Days", BM = "Blue Moon", NT = "Night Train",
                  WS = "Western Sun";

std::string mediaLine(int labelWidth, const std::string &media, const std::string &title,
                      const std::string &year)
{
    // Right-aligns a 13-character label within labelWidth, so 16 gives three leading spaces and 13
    // gives none. The media number fills 10 characters and the title 60: T-003 and Comedy Hour get
    // 5 and 49 spaces of padding.
    return sp(labelWidth - 13) + "Media Number: " + media + sp(10 - int(media.size())) +
           "    Title: " + title + sp(60 - int(title.size())) + "   Year: " + year;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string> &b)
{
    // Lets expected reports be written as blocks joined with +; the left operand is taken by value
    // and grown.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::string> groupHeader(int reportWidth, const std::string &text)
{
    // Centres by integer halving: "Comedy" in 90 columns gets (90 - 6) / 2 = 42 spaces. The header
    // is a blank line, then the text with a row of dashes as long as the text above and below it.
    const std::string indent = sp((reportWidth - int(text.size())) / 2);
    return {"", indent + std::string(text.size(), '-'), indent + text,
            indent + std::string(text.size(), '-')};
}

std::vector<std::string> oscarRecord(const std::string &media, const std::string &title,
                                     const std::string &year, const std::string &nomination,
                                     const std::string &award)
{
    // The lines after the media line are right-stripped, so an empty nomination or award still
    // matches the stripped output; each record ends with a blank line.
    return {mediaLine(13, media, title, year), rstrip("Oscar Nom: " + nomination),
            rstrip("Oscar Award: " + award), ""};
}

std::vector<ReportCase> reportCases()
{
    // Shared by several cases; grand5 is the grand-totals line over all five videos.
    const std::string titleHeadings = "Media #" + sp(5) + "Title" + sp(59) + "Year";
    const std::string ratingHeadings = "Title" + sp(55) + "Rating" + sp(9) + "Personal Rating";
    const std::string grand5 = totals("5", "1,275.00", "1,025.00");
    // A 0.5 bottom margin keeps a report on one page, while 8.0 makes pages short enough for the
    // page-break rules to show. The Large Report runs with the search scope, so only Night Train
    // appears in it. The Title and Media Number Report prints no group headers, yet it still has a
    // TOTALS block before the grand totals.
    return {
        {"Title and Media Number Report",
         0.5,
         false,
         {titleHeadings, "T-003" + sp(7) + CH + sp(53) + "1970", "T-004" + sp(7) + ZD + sp(55) + "1985",
          "T-002" + sp(7) + BM + sp(55) + "1970", "T-001" + sp(7) + NT + sp(53) + "1990",
          "T-005" + sp(7) + WS + sp(53) + "1981", sp(42) + "TOTALS", grand5, "", sp(39) + "GRAND TOTALS",
          grand5, "", footer(1)}},
        // Seven lines a page: the Drama and Western blocks and the grand totals go where they fit.
        {"Ratings Report", 8.0, false,
         std::vector<std::string>{ratingHeadings} + groupHeader(90, "Comedy") +
             std::vector<std::string>{CH + sp(64) + "Poor", ZD, "", footer(1), ratingHeadings,
                                      sp(42) + "TOTALS", totals("2", "8.00", "0.00")} +
             groupHeader(90, "Drama") +
             std::vector<std::string>{BM + sp(51) + "R", "", footer(2), ratingHeadings,
                                      NT + sp(49) + "PG" + sp(13) + "Good", sp(42) + "TOTALS",
                                      totals("2", "1,247.00", "1,010.00")} +
             groupHeader(90, "Western") +
             std::vector<std::string>{WS, "", footer(3), ratingHeadings, sp(42) + "TOTALS",
                                      totals("1", "20.00", "15.00"), "", sp(39) + "GRAND TOTALS", grand5, "",
                                      footer(4)}},
        // Three lines a record: when the Drama totals do not fit, the totals, the header and
        // the record that opened the group all move to the next page.
        {"Star Report", 8.0, false,
         groupHeader(120, "Comedy") +
             std::vector<std::string>{mediaLine(16, "T-003", CH, "1970"), "Stars:", "", "", footer(1),
                                      mediaLine(16, "T-004", ZD, "1985"), "Stars:" + sp(30) + "Ann Lee", "",
                                      "", footer(2), sp(57) + "TOTALS", totals("2", "8.00", "0.00")} +
             groupHeader(120, "Drama") +
             std::vector<std::string>{mediaLine(16, "T-002", BM, "1970"), "Stars:", "", "", footer(3),
                                      mediaLine(16, "T-001", NT, "1990"), "Stars: Tom Hanks", "", "",
                                      footer(4), sp(57) + "TOTALS", totals("2", "1,247.00", "1,010.00")} +
             groupHeader(120, "Western") +
             std::vector<std::string>{mediaLine(16, "T-005", WS, "1981"), "Stars:", "", "", footer(5),
                                      sp(57) + "TOTALS", totals("1", "20.00", "15.00"), "",
                                      sp(54) + "GRAND TOTALS", grand5, "", footer(6)}},
        {"Oscar Report", 0.5, false,
         groupHeader(120, "Comedy") + oscarRecord("T-003", CH, "1970", "", "") +
             oscarRecord("T-004", ZD, "1985", "", "") +
             std::vector<std::string>{sp(57) + "TOTALS", totals("2", "8.00", "0.00")} +
             groupHeader(120, "Drama") + oscarRecord("T-002", BM, "1970", "", "") +
             oscarRecord("T-001", NT, "1990", "Best Picture", "") +
             std::vector<std::string>{sp(57) + "TOTALS", totals("2", "1,247.00", "1,010.00")} +
             groupHeader(120, "Western") + oscarRecord("T-005", WS, "1981", "", "Best Score") +
             std::vector<std::string>{sp(57) + "TOTALS", totals("1", "20.00", "15.00"), "",
                                      sp(54) + "GRAND TOTALS", grand5, "", footer(1)}},
        {"Large Report", 0.5, true,
         groupHeader(120, "Drama") +
             std::vector<std::string>{mediaLine(13, "T-001", NT, "1990"), "Stars: Tom Hanks",
                                      "Producer:" + sp(31) + "Director:" + sp(31) + "Released By:",
                                      "Category: Drama" + sp(17) + "Rating: PG" + sp(15) +
                                          "Personal Rating: Good" + sp(13) + "Content:",
                                      "Play Time: 0" + sp(4) + "Picture:" + sp(8) + "Sound:" + sp(9) +
                                          "Format:" + sp(14) + "Record Speed:" + sp(6) + "Laser Format:",
                                      "Counter Start:" + sp(13) + "Counter Stop:" + sp(13) +
                                          "List Price: 12.50",
                                      "Key Words:", "Miscellaneous:", "Summary:", "Oscar Nom: Best Picture",
                                      "Oscar Award:", "", sp(57) + "TOTALS", totals("1", "12.50", "10.00"),
                                      "", sp(54) + "GRAND TOTALS", totals("1", "12.50", "10.00"), "",
                                      footer(1)}},
        // No record lines: one header and one totals block per group.
        {"Statistic/Summary Report", 0.5, false,
         groupHeader(90, "Comedy") +
             std::vector<std::string>{sp(42) + "TOTALS", totals("2", "8.00", "0.00")} +
             groupHeader(90, "Drama") +
             std::vector<std::string>{sp(42) + "TOTALS", totals("2", "1,247.00", "1,010.00")} +
             groupHeader(90, "Western") +
             std::vector<std::string>{sp(42) + "TOTALS", totals("1", "20.00", "15.00"), "",
                                      sp(39) + "GRAND TOTALS", grand5, "", footer(1)}},
    };
}

class DefaultReportText : public ::testing::TestWithParam<ReportCase> {};

TEST_P(DefaultReportText, WritesTheExpectedLines)
{
    const ReportCase &c = GetParam();
    // Each case gets a fresh fixture, so no filter or output carries over from another case.
    ReportFixture f;
    // The filter is set before input(), so that the search scope sees it.
    if (c.searchOnly)
        searchNightTrain(f.table);
    ReportDefinition d = byName(c.report);
    // Only the margin changes; every other setting is the shipped default.
    d.BottomMargin = c.bottomMargin;
    EXPECT_EQ(stripped(f.textLines(d, f.input({14, 1, 0, 0}, c.searchOnly))), c.lines);
}

INSTANTIATE_TEST_SUITE_P(EachDefault, DefaultReportText, ::testing::ValuesIn(reportCases()),
                         [](const auto &info) {
                             // gtest names must be identifiers, so every non-alphanumeric
                             // character is removed: "Statistic/Summary Report" becomes
                             // "StatisticSummaryReport".
                             std::string name = info.param.report;
                             std::erase_if(
                                 name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
                             return name;
                         });

TEST(ReportText, LinesFollowTheCharacterGridExactly)
{
    ReportFixture f;
    // Left unstripped here, so trailing padding would count against the width.
    const std::vector<std::string> lines = f.textLines(byName("Title and Media Number Report"), f.input());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "T-003" + sp(7) + CH + sp(53) + "1970"); // 12 + 64 + 4 characters
    // Exactly 80 characters: the heading, title and year columns leave no padding after the year.
    EXPECT_EQ(lines[1].size(), 80u);
}

TEST(ReportText, FollowsTheTablesCurrentOrderAndGroupsByItsFirstKey)
{
    // Sorted by year, then title: the groups are years.
    ReportFixture f("STR(Year,4,0)+UPPER(LEFT(Title,20))");
    // Totals are switched off so that only headers and records are compared.
    ReportDefinition d = byName("Ratings Report");
    d.UseTotals = false;
    // The sort order {11, 1, 0, 0} goes with the year-then-title index; only its first key decides
    // the groups.
    const std::vector<std::string> lines = stripped(f.textLines(d, f.input({11, 1, 0, 0})));
    // Within the 1970 group Blue Moon comes before Comedy Hour by title, whatever their
    // categories.
    const std::vector<std::string> expected =
        std::vector<std::string>{"Title" + sp(55) + "Rating" + sp(9) + "Personal Rating"} +
        groupHeader(90, "1970") + std::vector<std::string>{BM + sp(51) + "R", CH + sp(64) + "Poor"} +
        groupHeader(90, "1981") + std::vector<std::string>{WS} + groupHeader(90, "1985") +
        std::vector<std::string>{ZD} + groupHeader(90, "1990") +
        std::vector<std::string>{NT + sp(49) + "PG" + sp(13) + "Good", "", footer(1)};
    EXPECT_EQ(lines, expected);
}

TEST(ReportText, TwoGroupLevelsHeadEachPairOfValues)
{
    ReportFixture f("UPPER(Category)+STR(Year,4,0)");
    ReportDefinition d = byName("Statistic/Summary Report");
    // Level2Group adds the second key, so each distinct category and year pair gets its own
    // header, such as "Comedy, 1970"; this report has no record lines and totals are off, so only
    // the headers remain.
    d.Level2Group = true;
    d.UseTotals = false;
    const std::vector<std::string> lines = stripped(f.textLines(d, f.input({14, 11, 0, 0})));
    const std::vector<std::string> expected =
        groupHeader(90, "Comedy, 1970") + groupHeader(90, "Comedy, 1985") + groupHeader(90, "Drama, 1970") +
        groupHeader(90, "Drama, 1990") + groupHeader(90, "Western, 1981") +
        std::vector<std::string>{"", footer(1)};
    EXPECT_EQ(lines, expected);
}

TEST(ReportText, GroupingNeedsASortKey)
{
    ReportFixture f;
    ReportDefinition d = byName("Statistic/Summary Report");
    // With no sort keys there is nothing to group by: one TOTALS block covers all five videos,
    // followed by the grand totals.
    const std::vector<std::string> lines = stripped(f.textLines(d, f.input({0, 0, 0, 0})));
    const std::string grand5 = totals("5", "1,275.00", "1,025.00");
    EXPECT_EQ(lines, (std::vector<std::string>{sp(42) + "TOTALS", grand5, "", sp(39) + "GRAND TOTALS", grand5,
                                               "", footer(1)}));
}

TEST(ReportText, CoversOnlyTheSearchResultWhenAsked)
{
    ReportFixture f;
    // The filter stays on the fixture's table through both runs below.
    searchNightTrain(f.table);
    ReportDefinition d = byName("Title and Media Number Report");
    d.UseTotals = false;
    const std::string headings = "Media #" + sp(5) + "Title" + sp(59) + "Year";
    // The search scope gives four lines: the headings, Night Train, a blank line and the footer.
    EXPECT_EQ(stripped(f.textLines(d, f.input({14, 1, 0, 0}, true))),
              (std::vector<std::string>{headings, "T-001" + sp(7) + NT + sp(53) + "1990", "", footer(1)}));
    // The entire database whatever the search, which stays on.
    EXPECT_EQ(stripped(f.textLines(d, f.input({14, 1, 0, 0}, false))).size(), 8u);
    // The filter is still in force after the entire-database run.
    EXPECT_EQ(f.table.recordCount(), 1);
}

// The number settings for one run, and the grand-totals line expected under them.
struct MoneyCase {
    int currencyFormat;
    int numericFormat;
    char decimal;
    char thousand;
    int currencyDigits;
    const char *quantityLine; // the totals line of the grand totals
};

class ReportMoney : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(ReportMoney, TotalsFollowTheChosenFormats)
{
    const MoneyCase &c = GetParam();
    std::vector<Video> videos = reportVideos();
    // 1,200 filler videos with only a title push the quantity to 1,205, so the count shows a
    // thousands separator; they carry no prices, so the money totals stay at 1,275.00 and
    // 1,025.00.
    for (int i = 0; i < 1200; ++i)
        videos.push_back({{"Title", "Filler " + std::to_string(i)}});
    ReportFixture f("UPPER(LEFT(Title,20))", videos);
    ReportDefinition d = byName("Statistic/Summary Report");
    // With no level-1 group and no sort keys, the output is seven lines: TOTALS, its totals line,
    // a blank line, GRAND TOTALS, its totals line, a blank line and the footer, so index 4 is the
    // grand-totals line.
    d.Level1Group = false;
    reports::ReportInput in = f.input({0, 0, 0, 0});
    in.numbers.currencyFormat = c.currencyFormat;
    in.numbers.numericFormat = c.numericFormat;
    in.numbers.regional.decimalSeparator = c.decimal;
    in.numbers.regional.thousandSeparator = c.thousand;
    in.numbers.regional.currencyDigits = c.currencyDigits;
    const std::vector<std::string> lines = stripped(f.textLines(d, std::move(in)));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], c.quantityLine);
}

// The last case has zero currency digits and a space separator: 1,275.00 prints as "1 275", and
// the padding after it grows to fill the 15-character field.
INSTANTIATE_TEST_SUITE_P(
    Formats, ReportMoney,
    ::testing::Values(
        MoneyCase{1, 1, ',', '.', 2,
                  "     Quantity: 1,205          List Price: 1,275.00       Purchase Price: 1,025.00"},
        MoneyCase{2, 1, ',', '.', 2,
                  "     Quantity: 1,205          List Price: 1.275,00       Purchase Price: 1.025,00"},
        MoneyCase{2, 2, ',', '.', 2,
                  "     Quantity: 1.205          List Price: 1.275,00       Purchase Price: 1.025,00"},
        MoneyCase{2, 2, ',', ' ', 0,
                  "     Quantity: 1 205          List Price: 1 275          Purchase Price: 1 025"}));

TEST(ReportText, ACancelledRunLeavesAnEarlierFileAsItWas)
{
    ReportFixture f;
    const std::string out = f.dir.file("REPORT.TXT");
    {
        std::ofstream earlier(out, std::ios::binary);
        // A file already sits at the output path before the run starts.
        earlier << "earlier\r\n";
    }
    FakeDevice printer;
    reports::engine::TPageRecorder recorder(&printer);
    reports::prepareReportEngine(recorder);
    ReportDefinition d = byName("Ratings Report");
    d.BottomMargin = 8.0;
    reports::ReportRenderer renderer(d, f.input(), reports::OutputMode::TextFile, out);
    renderer.connect(recorder);
    // Copied after connect, so the copy is the renderer's page handler; each page is still printed
    // through it, and the run is stopped once page 2 is done.
    const auto page = recorder.OnPrintPage;
    recorder.OnPrintPage = [&](reports::engine::TPageBase &e, int n) {
        const bool more = page(e, n);
        if (n == 2)
            e.StopReport();
        // The wrapped handler's answer about further pages is passed on unchanged.
        return more;
    };
    recorder.Execute();
    // A stopped run is not completed, and the earlier file still holds its single line.
    EXPECT_FALSE(renderer.completed());
    EXPECT_EQ(ReportFixture::readLines(out), std::vector<std::string>{"earlier"});
    int files = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(f.dir.path()))
        ++files;
    EXPECT_EQ(files, 3); // the table, its index and the earlier text file: no temporary left
}

TEST(ReportText, AFileThatCannotBeWrittenStopsTheRun)
{
    ReportFixture f;
    FakeDevice printer;
    reports::engine::TPageRecorder recorder(&printer);
    reports::prepareReportEngine(recorder);
    const ReportDefinition d = byName("Ratings Report");
    // The path lies in a directory that does not exist; the failure comes out of Execute as a
    // ReportFileError.
    reports::ReportRenderer renderer(d, f.input(), reports::OutputMode::TextFile,
                                     f.dir.file("NO/SUCH/DIR.TXT"));
    renderer.connect(recorder);
    EXPECT_THROW(recorder.Execute(), reports::ReportFileError);
}

// The formatNumber arguments in call order, with the expected text.
struct NumberCase {
    double value;
    int decimals;
    char decimal;
    bool grouping;
    char thousand;
    const char *text;
};

class NumberFormatting : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFormatting, WritesTheValue)
{
    const NumberCase &c = GetParam();
    EXPECT_EQ(reports::formatNumber(c.value, c.decimals, c.decimal, c.grouping, c.thousand), c.text);
}

// Covers zero, rounding that carries into a new group (999.999 to 1,000.00), swapped separators,
// negatives with and without grouping, grouping switched off, and a space as the separator.
INSTANTIATE_TEST_SUITE_P(Cases, NumberFormatting,
                         ::testing::Values(NumberCase{0, 2, '.', true, ',', "0.00"},
                                           NumberCase{999.999, 2, '.', true, ',', "1,000.00"},
                                           NumberCase{1234567.891, 2, ',', true, '.', "1.234.567,89"},
                                           NumberCase{-123456, 0, '.', true, ',', "-123,456"},
                                           NumberCase{-123, 2, '.', true, ',', "-123.00"},
                                           NumberCase{1990, 0, '.', false, ',', "1990"},
                                           NumberCase{12345, 0, '.', true, ' ', "12 345"}));

} // namespace
