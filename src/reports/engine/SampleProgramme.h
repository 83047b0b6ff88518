#pragma once

#include "reports/engine/TPageBase.h"

#include <string>

namespace reports::engine {

// A small page programme that uses what reports use: a centred title, three tab cells (left,
// centre and right), a box, a line, two typefaces, a footer, over a number of pages. The demo,
// the tests and the benchmarks print it.
inline void connectSampleProgramme(TPageBase &engine, int pages = 3)
{
    engine.SetMarginLeft(0.5);
    engine.SetMarginRight(0.5);
    engine.SetMarginTop(0.5);
    engine.SetMarginBottom(0.5);
    engine.OnPrintHeader = [](TPageBase &e) {
        e.SetSectionTop(0.5);
        e.HomeCursor();
        e.ChooseFont("Times New Roman", 18);
        e.SetBold(true);
        e.TextCentredOn("Sample Programme", e.PageWidth() / 2);
        e.AdvanceLine();
    };
    engine.OnPrintPage = [pages](TPageBase &e, int page) {
        e.SetSectionTop(1.25);
        e.HomeCursor();
        e.ChooseFont("Arial", 10);
        e.ClearAllTabs();
        e.AddTab(0.5, jLeft, 2.5, 2, BorderAll, 0);
        e.AddTab(TabAfterPrevious, jCentre, 2.5, 2, BorderAll, 15);
        e.AddTab(TabAfterPrevious, jRight, 2.5, 2, BorderAll, 0);
        const std::string p = std::to_string(page);
        for (int row = 1; row <= 5; ++row) {
            const std::string r = p + "." + std::to_string(row);
            e.WriteTabbedLine("\tLeft" + r + "\tCentre" + r + "\tRight" + r);
        }
        e.Rectangle(0.5, 3.0, 8.0, 4.0);
        e.ChooseFont("Courier New", 12);
        e.MoveToXY(0.75, 3.25);
        e.TextAtLeft("Boxed" + p + " in Courier", 0.75);
        e.MoveTo(0.5, 4.5);
        e.LineTo(8.0, 4.5);
        return page < pages;
    };
    engine.OnPrintFooter = [](TPageBase &e) {
        e.SetSectionTop(e.PageHeight() - 1.0);
        e.SetSectionBottom(e.PageHeight() - 0.5);
        e.ChooseFont("Arial", 8);
        e.TextInSection("Page" + std::to_string(e.PageNumber()), jCentre);
    };
}

} // namespace reports::engine
