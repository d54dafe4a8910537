#pragma once

// The calendar window's layout decisions without widgets: the month calendars' panel snapped to
// whole calendars, which frames to make or free and the months they show, the preview splitter,
// the entries of the week, month and year size menus, where today's week lands in the month view,
// the table's drag scrolling edges and the module toolbar's default layout. QtCore only.

#include "app/core/datetime.h"

#include <QList>
#include <QString>

namespace CalendarView {

// ---- month calendars of the left pane

// Height of the window (not scaled) the month calendars never take.
inline constexpr int MonthCalendarsReservedHeight = 300;

// The wanted height of the month calendars' panel snapped to whole calendars of CalendarHeight,
// leaving MonthCalendarsReservedHeight of ClientHeight for the rest; never below 0, never more
// whole calendars than the room left holds (a window of 300 px or less gets none).
int MonthCalendarsPanelSize(int NewSize, int ClientHeight, int CalendarHeight);
// How many calendars a panel of that height holds.
int MonthCalendarCount(int PanelHeight, int CalendarHeight);

// The frames to make (positions ascending) and to free (positions descending) to go from
// Existing frames to Wanted.
struct TMonthFramePlan
{
    QList<int> Create;
    QList<int> Free;
    bool operator==(const TMonthFramePlan &) const = default;
};
TMonthFramePlan MonthFramePlan(int Existing, int Wanted);
// Frame Position of Count: the first shows the previous month's days, the last the next month's.
bool MonthFrameIsFirst(int Position);
bool MonthFrameIsLast(int Position, int Count);
// The month (its first day) a frame at Position shows when frame 0 shows BaseMonth's month.
TDateTime MonthOfFrame(TDateTime BaseMonth, int Position);
// The month frame 0 shows, read from a frame's month and position.
TDateTime FirstFrameMonth(TDateTime FrameMonth, int Position);
// Whether the frames must move so that frame 0 shows the current date's month: the date lies
// before frame 0's month or on or after the end of the last frame's month.
bool MonthFramesMustMove(TDateTime Current, TDateTime FirstMonth, int Count);
// A day picked in a frame as the module's current date: the picked day with the time of day of
// the current date.
TDateTime PickedCurrentDate(TDateTime Picked, TDateTime Current);

// ---- the preview splitter

struct TPreviewSplit
{
    bool Accept = true;
    int Size = 0;
    bool operator==(const TPreviewSplit &) const = default;
};
// Vertical (the pane at the right): the move is taken while NewSize exceeds the pane's minimum
// width or the pane is still wider than that minimum + 2. Below the table: a size under
// CollapseBelow closes the pane to 1 pixel.
TPreviewSplit PreviewSplitterMove(bool Vertical, int NewSize, int PaneWidth, int PaneMinWidth,
                                  int CollapseBelow);

// ---- the size menus of the week, month and year views (tags 1, 2, 3)

struct TViewSizeEntry
{
    int Value = 0;
    QString Text;
    bool Checked = false;
    bool operator==(const TViewSizeEntry &) const = default;
};
// The entries of the menu with Tag in menu order; Current is the setting the menu sets. A tag is
// also the view mode the menu's entries switch to.
QList<TViewSizeEntry> ViewSizeEntries(int Tag, int Current);

// Month view placements of today's week (the setting's values).
enum TMonthTodayMode { mtmMonthStart = 0, mtmTodayFirst = 1, mtmTodayMiddle = 2 };

struct TTodayPlacementInput
{
    int ViewMode = 0;
    int TodayMode = 0;
    int MonthViewWeeks = 6;
    TDateTime Current = 0;
    TDateTime Today = 0;
    // The first day of today's week by the configured first weekday.
    TDateTime TodayWeekStart = 0;
};
struct TTodayPlacement
{
    // False: nothing to do at all (another view or the month start mode).
    bool Applies = false;
    // Set when the month planner moves to this date.
    bool MovePlanner = false;
    TDateTime PlannerDate = 0;
    bool operator==(const TTodayPlacement &) const = default;
};
TTodayPlacement MonthTodayPlacement(const TTodayPlacementInput &In);
// The month view's loaded range from its first shown day: [First, First + Weeks × 7).
TDateTime MonthViewLoadedTo(TDateTime First, int Weeks);

// ---- dragging over the table

// 1 while the point lies within Margin of the top edge, 2 near the bottom edge, else 0.
int TableDragScrollTag(int Y, int ViewportHeight, int Margin);

// ---- the module toolbar

// The layout text of the view buttons as the window makes them (day, week, week agenda, month,
// year, table).
QString TasksToolbarDefaultLayout();
// Whether the toolbar item at Index (-1: none under the point) may be removed: buttons before the
// first separator and separators stay.
bool ToolbarItemRemovable(int Index, int FirstSeparator, bool IsSeparator);

} // namespace CalendarView
