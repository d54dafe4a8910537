#pragma once

// The navigation bar's texts for the view on screen: the period caption of the go-to button, the
// week label and the hints of the previous and next buttons. QtCore only; reads the language
// texts and the program's date formats, so UI thread.

#include "app/core/datetime.h"

#include <QString>

namespace CalendarView {

struct TNavigationInput
{
    int Mode = 0;
    bool HasActivePlanner = true;
    TDateTime Current = 0;
    TDateTime LoadedFrom = 0;
    TDateTime LoadedTo = 0;
    TDateTime MonthDate = 0;  // the month view's first shown date
    TDateTime AgendaDate = 0; // the week agenda's date
    int VisibleDays = 127;    // of the active planner
    int WeekViewDays = 7;
    int MonthViewWeeks = 6;
    int YearViewMonths = 12;
    int FirstDay = 0;
    int FilterType = 2;
    bool UseSystem = true; // Formats/"UseSystem": long titles, else short dates
};

struct TNavigationTexts
{
    QString Period;
    QString WeekLabel;
    QString PrevHint;
    QString NextHint;
    bool operator==(const TNavigationTexts &) const = default;
};

TNavigationTexts NavigationTexts(const TNavigationInput &In);

} // namespace CalendarView
