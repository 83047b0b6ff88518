/*
 * Holds the Reports window's rules apart from its widgets: the choice it opens with, the
 * sort-order caption, a blank report definition and the label grid's row count. None of these
 * functions keeps state, and each reads only its arguments.
 */
#include "reports/ReportWindowRules.h"

namespace reports {

WhatToPrint initialWhatToPrint(int remembered, bool searchOn)
{
    // Values outside 1 to 4, such as 0 or 7, become EntireDatabase before the search rule runs.
    // With a search on, 0 therefore ends as SearchCriteria, while the label values 3 and 4 pass
    // through unchanged.
    WhatToPrint what =
        remembered >= 1 && remembered <= 4 ? WhatToPrint(remembered) : WhatToPrint::EntireDatabase;
    if (!searchOn && what == WhatToPrint::SearchCriteria)
        what = WhatToPrint::EntireDatabase;
    else if (searchOn && what == WhatToPrint::EntireDatabase)
        what = WhatToPrint::SearchCriteria;
    return what;
}

std::string sortOrderText(const std::array<int, 4> &sortOrder,
                          const std::array<std::string, 40> &displayNames)
{
    std::string text;
    for (int key : sortOrder) {
        // Keys outside 1 to 40 are skipped, so {3, 0, 1, 0} gives the display names of fields 3
        // and 1, joined by ", ".
        if (key <= 0 || key > 40)
            continue;
        if (!text.empty())
            text += ", ";
        text += displayNames[std::size_t(key - 1)];
    }
    return text.empty() ? "No Sort Order Selected" : text;
}

void resetToNewReport(ReportDefinition &d)
{
    d.ReportName.clear();
    d.Title1.clear();
    d.Title2.clear();
    d.Title3.clear();
    d.ReportWidth = 90;
    d.ColumnHeaders = d.PageNumbers = d.DateOnPage = d.UseTotals = true;
    d.LandOrient = false;
    d.NumLines = 1;
    d.TopMargin = d.BottomMargin = d.LeftMargin = d.RightMargin = 0.5;
    d.VertLines = d.HorzLines = true;
    d.Level1Group = true;
    d.Level2Group = false;
    const auto font = [](bool bold) {
        return ReportFontSpec{"Courier New", 10, bold, false, false, false, 0};
    };
    d.TitleFont = font(true);
    d.ColumnFont = font(true);
    d.FootnoteFont = font(true);
    d.BodyFont = font(false);
    d.SpareFont = font(false);
    const auto reset = [](ReportLine &line) {
        for (ReportItem &item : line) {
            item.ItemName = FillerItem;
            item.ItemWidth = 0;
            item.LabelText.clear();
        }
        // Every cell has already become a zero-width filler, so the first cell alone carries the
        // line's width.
        line[0].ItemWidth = 150;
    };
    for (ReportLine &line : d.BodyLines)
        reset(line);
    reset(d.TotalsLine);
}

int mediaGridRows(WhatToPrint what, bool avery5199)
{
    if (what == WhatToPrint::SpineLabels)
        return 8;
    return avery5199 ? 5 : 6;
}

} // namespace reports
