#pragma once

// The calendar printouts' pieces that are not the data module's own: the column arithmetic of the
// event list and the callbacks the list's cells name.

#include "app/core/datetime.h"

#include <QColor>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class TReport;
class TReportPage;
class TReportsDM;
class TUserDataSet;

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

// The objects of an event line in a day box (week agenda and month): the start and end texts,
// the event's text, its category square and its priority and completion pictures, added to Lines.
class TMemoView;
class TReportBand;
struct TEventLineObjects
{
    TMemoView *LeftText = nullptr, *RightText = nullptr, *ItemText = nullptr;
};
TEventLineObjects AddEventLineObjects(TReport &Report, TReportBand &Lines, int Organiser,
                                      double CompletionTop);

// The line being printed in a day box, as the callbacks of its objects share it; the layouts'
// own script state adds its page geometry.
struct TEventLineState
{
    double dayLeft = 0, dayWidth = 0;
    bool lineVisible = false, allDayText = false, asAllDay = false;
    double xpand = 0; // all-day text widened to the left (month only)
    QColor background;
    bool hasPriority = false, hasCompletion = false;
    TMemoView *leftText = nullptr, *rightText = nullptr, *itemText = nullptr;
};
// Where the two layouts put the category square (its left edge before the text's right edge) and
// the completion picture (after the start text's left edge, with and without a priority picture).
struct TEventLineOffsets
{
    double CategoryBeforeRight = 10;
    double CompletionWithPriority = 15, CompletionAlone = 3;
};
class TUserDataSet;
class TReportPage;
// The day boxes of Days on Page with, below each, its event lines of DayTasks; the lines' objects
// go into State. The day band, whose detail the lines are.
TReportBand *AddDayBoxBands(TReport &Report, TReportPage &Page, int Organiser, double HeaderHeight,
                            TUserDataSet &Days, TUserDataSet &DayTasks, double CompletionTop,
                            TEventLineState &State);
// The callbacks of the event text, the category square and the pictures of a line, reading the
// line's event from DayTasks.
void SetEventLineCallbacks(TReport &Report, std::shared_ptr<TEventLineState> State, TUserDataSet &DayTasks,
                           const TEventLineOffsets &Offsets);

// The title band of a calendar page, a page per record of DataSet: the framed bold title text
// (its first object; 20 points, OrganiserPixels high on the organiser layouts) whose text
// TitleAfterData sets.
TReportBand *AddCalendarTitleBand(TReportPage &Page, const QString &Name, TUserDataSet &DataSet,
                                  double Height, int Organiser, int OrganiserPixels,
                                  const QString &TitleAfterData);

// The objects of a day box (week agenda and month) on Band, reading DaySet: the date line, the
// alternative date when that calendar is shown, and the box below them.
void AddDayBoxObjects(TReport &Report, TReportBand &Band, int Organiser, double HeaderHeight,
                      TUserDataSet &DaySet);
// Day, week and agenda pages: the page setup's, turned to portrait with the organiser header on
// the organiser layouts.
void SetupPortraitCalendarPage(TReportPage &Page, int Organiser);

// Where the week agenda puts day Line (1 to 7) of its three rows of two boxes: the weekend days
// share the last box, one in each half.
struct TAgendaBox
{
    int Row = 0;
    bool RightColumn = false;
    bool HalfHeight = false;
    bool LowerHalf = false;
};
TAgendaBox AgendaDayBox(int Line, bool LeftToRight);

// The height of an hour row of the day and week grids: 44 and 46 on the organiser pages, on a
// plain page 47 landscape and 57 portrait.
int HourRowHeight(int Organiser, bool Landscape);
// The half hours the working day starts and ends in (8:00 to 17:00 gives 16 and 34).
std::pair<int, int> WorkHalfHours(double WorkStart, double WorkEnd);
// The hour label of a grid row in the program's short time format (12, 1, 2 ... with AM/PM).
QString HourRowLabel(int Hour);
// How much of an hour row the grid shades for the day: none, all, or the upper or lower half.
enum class GrayPart { None, Whole, Upper, Lower };
GrayPart HourRowShading(int Hour, bool WorkDay, int WorkStartHalfHour, int WorkEndHalfHour);
// A timed event's box in the grid, relative to the top of the grid on its page; Height 0 when it
// has no part there. Lines count half hours from the first row printed, EndLine exclusive.
struct TTimedBox
{
    double Top = 0, Height = 0;
    unsigned Frame = 0;
    bool Cut = false; // continues on the other page: the joint side has no frame line
};
TTimedBox FirstPartBox(double Hght, int StartLine, int EndLine, double StartOffset, double EndOffset,
                       int Band1Count);
TTimedBox SecondPartBox(double Hght, int StartLine, int EndLine, double StartOffset, double EndOffset,
                        int Band1Count, int RowsCount);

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
