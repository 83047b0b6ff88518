#pragma once

#include "reports/ReportDefinition.h"

#include <array>
#include <string>

namespace reports {

// What the Reports window prints: its four radio buttons, as remembered in the settings.
enum class WhatToPrint { EntireDatabase = 1, SearchCriteria = 2, FaceLabels = 3, SpineLabels = 4 };

// The choice the window opens with: the remembered one, except that a search that is on asks
// for its result and the search result cannot be chosen with no search on.
WhatToPrint initialWhatToPrint(int remembered, bool searchOn);

inline bool isLabels(WhatToPrint what)
{
    return what == WhatToPrint::FaceLabels || what == WhatToPrint::SpineLabels;
}

// The display names of the sort keys in key order, joined by ", "; "No Sort Order Selected"
// when there is no key.
std::string sortOrderText(const std::array<int, 4> &sortOrder,
                          const std::array<std::string, 40> &displayNames);

// A fresh definition for the designer: one filler cell of width 150 on every line, the
// layout, fonts and switches a new report starts with. Field numbers stay as they were.
void resetToNewReport(ReportDefinition &definition);

// Rows of the media-number grid for a label kind and stock.
int mediaGridRows(WhatToPrint what, bool avery5199);

} // namespace reports
