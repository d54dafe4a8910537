#pragma once

// The Today report's column arithmetic and its callbacks, beside the builder of today_report.cpp,
// so the columns can be checked without printing.

class TReport;
class TReportsDM;

// The columns of the Today report: one for each enabled module among the calendar, the to-dos and
// the mail, numbered from 1 in that order.
int TodayColumnCount();
// The width of Column in percent of the page width; -1 for a column below 1 or above the count.
int TodayColumnWidth(int Column);
// The left edge of Column in percent: the widths of the columns before it.
int TodayColumnLeft(int Column);

// The callbacks the Today report's objects and bands name, reading the data module's data sets.
// Each registration starts a fresh state (no arrow shown yet, no to-do rows recorded); the report's
// outermost band starts it again each time the report is prepared.
void RegisterTodayScripts(TReport &Report, TReportsDM &DM);
