#pragma once

// What the reports need of the main window and the calendar module, filled in by the program at
// start-up. Until then the reports act as if printed from outside the calendar and to-do modules,
// and print no alternative-calendar dates.

#include "app/core/colors.h"
#include "app/core/datetime.h"

#include <QString>

#include <functional>

struct TReportServices
{
    // The main window's module number (1 calendar, 2 to-dos, ...).
    std::function<int()> MainViewMode;
    // The alternative-calendar (lunar) text of a date by the calendar's setting; empty when off.
    std::function<QString(TDateTime Date)> LunarDateText;
};

TReportServices &ReportServices();
int ReportMainViewMode();
QString ReportLunarDateText(TDateTime Date);

// Event and to-do backgrounds on paper: white when printed from their own module with the module's
// PrintBgColor off, or for the window colour; otherwise each channel halfway to white.
TColor EventPrintBackground(TColor Color);
TColor ToDoPrintBackground(TColor Color);

// Tag text with every link target removed and tabs turned into spaces.
QString StripTagTextLinks(const QString &TagText);
