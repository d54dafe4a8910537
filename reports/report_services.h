#pragma once

// What the reports need of the main window, filled in by the program at start-up. Until then the
// reports act as if printed from outside the calendar and to-do modules.

#include "app/core/colors.h"

#include <QString>

#include <functional>

struct TReportServices
{
    // The main window's module number (1 calendar, 2 to-dos, ...).
    std::function<int()> MainViewMode;
};

TReportServices &ReportServices();
int ReportMainViewMode();

// Event and to-do backgrounds on paper: white when printed from their own module with the module's
// PrintBgColor off, or for the window colour; otherwise each channel halfway to white.
TColor EventPrintBackground(TColor Color);
TColor ToDoPrintBackground(TColor Color);

// Tag text with every link target removed and tabs turned into spaces.
QString StripTagTextLinks(const QString &TagText);
