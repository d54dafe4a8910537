/*
 * Arithmetic behind the calendar window's layout: sizes, dates and settings go in, and plans or
 * values come out for the caller to apply. For the month calendars, MonthCalendarsPanelSize snaps
 * the height, MonthCalendarCount turns a height into a number of frames, and MonthFramePlan lists
 * the frames to make or free. Apart from the constant menu table nothing is stored; the menu texts
 * are fetched from the language tables on every call.
 */
#include "modules/calendar/core/view_layout_rules.h"

#include "modules/calendar/core/calendar_dates.h"

#include "app/core/language.h"

#include <algorithm>
#include <cmath>

namespace CalendarView {

namespace {

const int viewSizeTextUnits = 904; // minutes|hours|days|months|years
const int viewSizeTextWeeks = 969;
const int viewSizeTextDefault = 6429;

struct ViewSizeMenuRow
{
    int Tag;
    QList<int> Values;
};

const ViewSizeMenuRow &viewSizeMenuRow(int Tag)
{
    static const ViewSizeMenuRow rows[] = {
        {1, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {2, {2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {3, {3, 6, 9, 12, 18, 24, 30, 36, 42, 48}},
    };
    // Static because a reference to it is returned; its empty list gives an unknown tag a menu
    // without entries.
    static const ViewSizeMenuRow none{0, {}};
    for (const ViewSizeMenuRow &r : rows)
        if (r.Tag == Tag)
            return r;
    return none;
}

QString viewSizeUnit(int Tag)
{
    // Parts count from 0, so 2 is days and 3 is months: the year menu is measured in months.
    switch (Tag) {
    case 1:
        return LangTextPart(viewSizeTextUnits, 2);
    case 2:
        return LangText(viewSizeTextWeeks);
    default:
        return LangTextPart(viewSizeTextUnits, 3);
    }
}

} // namespace

int MonthCalendarsPanelSize(int NewSize, int ClientHeight, int CalendarHeight)
{
    if (CalendarHeight <= 0)
        return 0;
    const int room = ClientHeight - MonthCalendarsReservedHeight;
    if (room <= 0 || NewSize <= 0)
        return 0;
    // Rounding may reach one calendar past the room: the room's whole calendars cap it.
    const int wanted = int(std::lround(double(std::min(NewSize, room)) / CalendarHeight));
    // Example with a room of 500 and calendars of 180: 500 / 180 rounds to 3, the cap of 2 wins
    // and the panel gets 360.
    return std::clamp(wanted, 0, room / CalendarHeight) * CalendarHeight;
}

int MonthCalendarCount(int PanelHeight, int CalendarHeight)
{
    if (CalendarHeight <= 0 || PanelHeight <= 0)
        return 0;
    return PanelHeight / CalendarHeight;
}

TMonthFramePlan MonthFramePlan(int Existing, int Wanted)
{
    TMonthFramePlan plan;
    Wanted = std::max(0, Wanted);
    for (int i = Existing; i < Wanted; ++i)
        plan.Create << i;
    // Going down from the highest position keeps the positions still to be freed valid while
    // frames are removed. From 5 to 3 this lists 4, 3; from 2 to 4 the loop above lists 2, 3
    // instead.
    for (int i = Existing - 1; i >= Wanted; --i)
        plan.Free << i;
    return plan;
}

bool MonthFrameIsFirst(int Position)
{
    return Position == 0;
}

bool MonthFrameIsLast(int Position, int Count)
{
    return Position == Count - 1;
}

TDateTime MonthOfFrame(TDateTime BaseMonth, int Position)
{
    return IncMonth(StartOfTheMonth(BaseMonth), Position);
}

TDateTime FirstFrameMonth(TDateTime FrameMonth, int Position)
{
    // The reverse of MonthOfFrame: a frame at position 2 showing March means that frame 0 shows
    // January.
    return IncMonth(StartOfTheMonth(FrameMonth), -Position);
}

bool MonthFramesMustMove(TDateTime Current, TDateTime FirstMonth, int Count)
{
    // FirstMonth has to be the first day of its month. With three frames from January, 31 March at
    // 23:59 stays and 1 April moves them.
    return Current < FirstMonth || Current >= IncMonth(FirstMonth, Count);
}

TDateTime PickedCurrentDate(TDateTime Picked, TDateTime Current)
{
    return std::floor(Picked) + (Current - std::floor(Current));
}

TPreviewSplit PreviewSplitterMove(bool Vertical, int NewSize, int PaneWidth, int PaneMinWidth,
                                  int CollapseBelow)
{
    // A refused move still carries NewSize, so Accept has to be read first. With a minimum of 200,
    // a NewSize of 150 is taken while the pane is 203 wide and refused at 202.
    if (Vertical)
        return {NewSize > PaneMinWidth || PaneWidth > PaneMinWidth + 2, NewSize};
    return {true, NewSize < CollapseBelow ? 1 : NewSize};
}

QList<TViewSizeEntry> ViewSizeEntries(int Tag, int Current)
{
    QList<TViewSizeEntry> entries;
    const QString unit = viewSizeUnit(Tag);
    for (int value : viewSizeMenuRow(Tag).Values) {
        QString text = QString::number(value) + u' ' + unit;
        if (Tag == 2 && value == 6)
            text += QStringLiteral(" (") + LangText(viewSizeTextDefault) + u')';
        entries.append({value, text, value == Current});
    }
    return entries;
}

TTodayPlacement MonthTodayPlacement(const TTodayPlacementInput &In)
{
    TTodayPlacement p;
    if (In.ViewMode != 2 || In.TodayMode == mtmMonthStart)
        return p;
    // Applies can be true without a move: that is the result when Current lies in another month
    // than Today.
    p.Applies = true;
    if (StartOfTheMonth(In.Current) != StartOfTheMonth(In.Today))
        return p;
    if (In.TodayMode == mtmTodayFirst) {
        p.MovePlanner = true;
        p.PlannerDate = In.TodayWeekStart;
    } else if (In.TodayMode == mtmTodayMiddle) {
        p.MovePlanner = true;
        // Integer division: 6 weeks go back 3, which puts today's week in the fourth row; 5 weeks
        // go back 2, the exact middle.
        p.PlannerDate = In.TodayWeekStart - (In.MonthViewWeeks / 2) * 7.0;
    }
    return p;
}

TDateTime MonthViewLoadedTo(TDateTime First, int Weeks)
{
    return First + Weeks * 7.0;
}

int TableDragScrollTag(int Y, int ViewportHeight, int Margin)
{
    // The top edge is tested first and wins where the margins of a very low viewport overlap. With
    // a height of 400 and a margin of 20, 19 gives 1 and 380 gives 2.
    if (Y < Margin)
        return 1;
    if (Y >= ViewportHeight - Margin)
        return 2;
    return 0;
}

QString TasksToolbarDefaultLayout()
{
    return QStringLiteral("300,301,308,302,303,304,1924,6266");
}

bool ToolbarItemRemovable(int Index, int FirstSeparator, bool IsSeparator)
{
    // A FirstSeparator of -1 lets every button from index 0 on be removed.
    return Index >= 0 && !IsSeparator && Index > FirstSeparator;
}

} // namespace CalendarView
