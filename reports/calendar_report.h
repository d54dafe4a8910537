#pragma once

// The calendar printouts' pieces that are not the data module's own: the column arithmetic of the
// event list and the callbacks the list's cells name.

#include "app/core/datetime.h"

#include <QString>

#include <vector>

class TReport;
class TReportPage;
class TReportsDM;

// The sizes the agenda and month scripts reckon with, by organiser layout: the height taken off
// the page before the week rows share it out, a day box's date line, one event line.
struct TCalendarScriptConstants
{
    int CPageMargin;
    int CDayHeaderHeight;
    int CTaskHeight;
};
TCalendarScriptConstants CalendarScriptConstants(int Organiser);

// Whether the month printout from FromDate goes by calendar months: six weeks shown and the first
// week holding a month's 1st.
bool MonthLayoutByMonths(TDateTime FromDate);
// The title of a month page whose grid starts on FirstDay: the month by months with six weeks,
// otherwise the months and years the Weeks rows span ("March - April 2026").
QString MonthPageTitle(TDateTime FirstDay, bool ByMonthsSixWeeks, int Weeks);
// Year pages from FromDate to ToDate: the whole months between them (30.4375 days each, cut off)
// in blocks of YearViewMonths; 0 for less than one month.
int YearBlockCount(TDateTime FromDate, TDateTime ToDate, int YearViewMonths);
// Month and year pages: landscape; the organiser layouts turn their area by a quarter and get the
// cutting lines and margin texts along it.
void SetupLandscapeCalendarPage(TReportPage &Page, int Organiser);

// The columns of the event list for the visible field ids in the view's order (the notes, 299,
// never get one) on a page PrintableWidth report units wide. Fixed is the sum of the fixed widths
// (after scaling), Flexible the count of columns sharing the rest; a flexible column is reckoned at
// a tenth of the page, and when the fixed ones would leave less, all of them shrink by Scale.
struct TEventListColumns
{
    std::vector<int> Fields;
    std::vector<int> Widths; // 0 for a flexible column
    int Fixed = 0;
    int Flexible = 0;
    double Scale = 1;
    double PrintableWidth = 0;
};
TEventListColumns EventListColumns(const std::vector<int> &FieldIds, double PrintableWidth);

// The default width of an event column (the category's follows DisplCat) and its printed width.
int EventColumnDefaultWidth(int FieldId);
int EventColumnWidth(int FieldId, double Scale);

// The callbacks of the table-like reports' cells (colour squares, subject texts, pictures, the
// header's pictures), reading the current event of the data module's Tasks; with the layout tags.
void RegisterTasksScript(TReport &Report, TReportsDM &DM);
