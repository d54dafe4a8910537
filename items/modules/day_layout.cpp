/*
 * Turns a source of events into positions and lanes for drawing one day. LayoutDay filters the
 * timed events with InRange and Shown, gives them lanes pass by pass and then reads from a grid of
 * steps how many events share each stretch. TaskDrawInfo and TaskDrawInfoCount run it first and
 * answer from the slot FCurrent names. AllDay, NotTime and their counts walk the source
 * themselves, with the counts kept per date. A change of hours ends in ClampCount, which drops
 * layouts and counts together.
 */
#include "items/modules/day_layout.h"

#include "app/utils/date_texts.h"
#include "items/core/item_list.h"
#include "items/modules/base_task.h"
#include "items/modules/event.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Times count in days. LayoutDay moves starts and ends inward by this much, which keeps an event
// that ends at 10:00 off the line beginning there.
constexpr TDateTime OneMillisecond = 1.0 / 86400000.0;
constexpr int LinesPerDay = 48;
constexpr int StepsPerLine = 100;
constexpr int GridSize = LinesPerDay * StepsPerLine;

TDateTime HourOf(TDateTime Date, int Hour)
{
    return Date + Hour / 24.0;
}

QString DefaultShortTime(TDateTime Value)
{
    return QLocale().toString(qrvl::TimeOf(Value), QLocale::ShortFormat);
}

// The span of grid steps a record covers: [first, last], empty when last < first.
std::pair<int, int> GridSpan(double Start, double End)
{
    // The end is exclusive: 2.5 to 4.0 covers steps 250 to 399, and an event starting at 4.0
    // begins with step 400, so two events that only touch share no step. The clamps keep the
    // indexes inside the grid.
    return {std::max(0, int(std::floor(StepsPerLine * Start))),
            std::min(GridSize - 1, int(std::floor(StepsPerLine * End)) - 1)};
}

void SplitPosition(double Position, int &Line, double &Offset)
{
    Line = int(std::trunc(Position));
    Offset = Position - Line;
}

} // namespace

// One shared object, built with its defaults on the first call. ShowTimesType must hold a
// function, because LayoutDay calls it unchecked; ShortTime and Period may stay empty and then
// fall back to default texts.
TDayLayoutTexts &DayLayoutTexts()
{
    static TDayLayoutTexts texts;
    return texts;
}

int TItemListLayoutSource::LayoutEventCount() const
{
    return m_list ? m_list->Count() : 0;
}

TDayLayoutEvent TItemListLayoutSource::LayoutEvent(int Index) const
{
    TDayLayoutEvent e;
    auto *task = m_list ? dynamic_cast<TBaseTask *>(m_list->Get(Index)) : nullptr;
    if (!task)
        return e;
    e.Task = dynamic_cast<TTask *>(task);
    e.CalendarStartTime = task->CalendarStartTime();
    e.CalendarEndTime = task->CalendarEndTime();
    e.StartTime = task->StartTime();
    e.EndTime = task->EndTime();
    e.AllDay = task->AllDay();
    e.AsAllDay = EventAsAllDay(e.AllDay, e.CalendarStartTime, e.CalendarEndTime);
    return e;
}

bool EventAsAllDay(bool AllDay, TDateTime CalendarStartTime, TDateTime CalendarEndTime)
{
    if (AllDay || CalendarStartTime == CalendarEndTime)
        return false;
    // The end is exclusive, so midnight to midnight is one day and stays a timed event. 22:00 to
    // 6:00 crosses midnight but lasts only 0.33 days, also false; 22:00 to 22:00 on the next day
    // gives 1.0 and true.
    if (std::floor(CalendarStartTime) == std::floor(CalendarEndTime - OneMillisecond))
        return false;
    return CalendarEndTime - CalendarStartTime >= 1.0;
}

void TVisualTaskList::SetTasks(const TDayLayoutSource *Value)
{
    if (Value == FTasks)
        return;
    FTasks = Value;
    DropKeptDays();
}

void TVisualTaskList::DropKeptDays()
{
    FKept.clear();
    FCurrent = FNextSlot = 0;
    FCounts.clear();
}

// Minus one marks a count not worked out yet. At 64 dates the whole store is emptied. The
// reference points into a vector, so it holds only until the next call for a date not yet kept.
TVisualTaskList::TKeptCounts &TVisualTaskList::KeptCounts(TDateTime Date) const
{
    for (TKeptCounts &counts : FCounts)
        if (counts.Date == Date)
            return counts;
    if (FCounts.size() >= 64)
        FCounts.clear();
    FCounts.push_back({Date, -1, -1});
    return FCounts.back();
}

void TVisualTaskList::SetKeptDays(int Value)
{
    FKeptDays = size_t(std::max(1, Value));
    DropKeptDays();
}

void TVisualTaskList::ClampCount()
{
    // FFirstHour is at most 23 here, so at least one hour fits. A first hour of 20 with a count of
    // 12 leaves 4; the cut count is stored, so an earlier first hour set later does not bring the
    // 12 back.
    FHoursCount = quint8(std::max(1, std::min(int(FHoursCount), 24 - FFirstHour)));
    // The lanes and positions hang on the hours.
    DropKeptDays();
}

void TVisualTaskList::SetFromHour(quint8 Value)
{
    if (Value == FFromHour)
        return;
    FFromHour = Value;
    FToHourIncl = std::max(FToHourIncl, Value);
    FFirstHour = std::min(std::max(FFirstHour, Value), quint8(23));
    ClampCount();
}

void TVisualTaskList::SetToHourIncl(quint8 Value)
{
    if (Value == FToHourIncl)
        return;
    FToHourIncl = Value;
    FFromHour = std::min(FFromHour, Value);
    FFirstHour = std::min(std::max(FFirstHour, FFromHour), quint8(23));
    ClampCount();
}

void TVisualTaskList::SetFirstHour(quint8 Value)
{
    FFirstHour = std::min(Value, quint8(23));
    ClampCount();
}

void TVisualTaskList::SetHoursCount(quint8 Value)
{
    FHoursCount = Value;
    ClampCount();
}

// Both comparisons are strict, so an event that ends exactly at the first considered hour is out.
// The last clause lets in an event of no length at that very moment, which the strict test would
// lose.
bool TVisualTaskList::InRange(TDateTime Date, const TDayLayoutEvent &Event) const
{
    const TDateTime s = Event.CalendarStartTime, e = Event.CalendarEndTime;
    const TDateTime from = HourOf(Date, FFromHour);
    return (e > from && s < HourOf(Date, FToHourIncl + 1)) || (s == e && e == from);
}

bool TVisualTaskList::Shown(TDateTime Date, const TDayLayoutEvent &Event) const
{
    const TDateTime s = Event.CalendarStartTime, e = Event.CalendarEndTime;
    const TDateTime first = HourOf(Date, FFirstHour);
    return (e > first && s < HourOf(Date, FFirstHour + FHoursCount)) || (s == e && e == first);
}

bool TVisualTaskList::InAllDayLane(TDateTime Date, const TDayLayoutEvent &Event) const
{
    return (Event.AllDay || Event.AsAllDay) && Event.CalendarEndTime > Date &&
           Event.CalendarStartTime < Date + 1;
}

// n runs on through both walks. If the list holds a two-day timed event at 0 and an all-day event
// at 1, AIndex 0 gives 1 and AIndex 1 gives 0.
int TVisualTaskList::AllDay(TDateTime Date, int AIndex) const
{
    if (!FTasks || AIndex < 0)
        return -1;
    int n = 0;
    // All-day events first, then the long timed ones, each in list order.
    for (bool allDayWalk : {true, false}) {
        for (int i = 0; i < FTasks->LayoutEventCount(); ++i) {
            const TDayLayoutEvent event = FTasks->LayoutEvent(i);
            if (event.AllDay != allDayWalk || !InAllDayLane(Date, event))
                continue;
            if (n++ == AIndex)
                return i;
        }
    }
    return -1;
}

int TVisualTaskList::AllDayCount(TDateTime Date) const
{
    TKeptCounts &counts = KeptCounts(Date);
    if (counts.AllDay >= 0)
        return counts.AllDay;
    int n = 0;
    for (int i = 0; FTasks && i < FTasks->LayoutEventCount(); ++i)
        if (InAllDayLane(Date, FTasks->LayoutEvent(i)))
            ++n;
    counts.AllDay = n;
    return n;
}

// The filter must stay the same as in NotTimeCount, or the count would promise indexes this walk
// does not find.
int TVisualTaskList::NotTime(TDateTime Date, int AIndex) const
{
    int n = 0;
    for (int i = 0; FTasks && i < FTasks->LayoutEventCount(); ++i) {
        const TDayLayoutEvent event = FTasks->LayoutEvent(i);
        if (InRange(Date, event) && !Shown(Date, event) && !event.AllDay && !event.AsAllDay) {
            if (n++ == AIndex)
                return i;
        }
    }
    return -1;
}

int TVisualTaskList::NotTimeCount(TDateTime Date) const
{
    TKeptCounts &counts = KeptCounts(Date);
    if (counts.NotTime >= 0)
        return counts.NotTime;
    int n = 0;
    for (int i = 0; FTasks && i < FTasks->LayoutEventCount(); ++i) {
        const TDayLayoutEvent event = FTasks->LayoutEvent(i);
        if (InRange(Date, event) && !Shown(Date, event) && !event.AllDay && !event.AsAllDay)
            ++n;
    }
    counts.NotTime = n;
    return n;
}

const TTaskDrawInfo &TVisualTaskList::TaskDrawInfo(TDateTime Date, int Index)
{
    LayoutDay(Date);
    return FKept[FCurrent].Infos.at(size_t(Index));
}

int TVisualTaskList::TaskDrawInfoCount(TDateTime Date)
{
    LayoutDay(Date);
    return int(FKept[FCurrent].Infos.size());
}

void TVisualTaskList::LayoutDay(TDateTime Date)
{
    const int lines = std::max(1, 2 * int(FHoursCount));
    if (FCurrent < FKept.size() && FKept[FCurrent].Date == Date)
        return;
    for (size_t k = 0; k < FKept.size(); ++k)
        if (FKept[k].Date == Date) {
            FCurrent = k;
            return;
        }
    // A new day takes a free slot, or the one laid out longest ago.
    if (FKept.size() < FKeptDays)
        FKept.emplace_back();
    // Slots fill in order and then go round: with three kept days, the first three dates take 0, 1
    // and 2, and the fourth replaces the one in 0.
    FCurrent = std::min(FNextSlot, FKept.size() - 1);
    FNextSlot = (FCurrent + 1) % FKeptDays;
    FKept[FCurrent].Date = Date;
    std::vector<TTaskDrawInfo> &infos = FKept[FCurrent].Infos;
    infos.clear();

    std::vector<TDayLayoutEvent> events;
    for (int i = 0; FTasks && i < FTasks->LayoutEventCount(); ++i) {
        const TDayLayoutEvent event = FTasks->LayoutEvent(i);
        if (InRange(Date, event) && Shown(Date, event) && !event.AllDay && !event.AsAllDay) {
            TTaskDrawInfo info;
            info.Task = event.Task;
            info.TaskIndex = i;
            infos.push_back(info);
            events.push_back(event);
        }
    }

    const TDayLayoutTexts &texts = DayLayoutTexts();
    const auto shortTime = [&](TDateTime t) {
        return texts.ShortTime ? texts.ShortTime(t) : DefaultShortTime(t);
    };
    const auto period = [&](TDateTime s, TDateTime e) {
        return texts.Period ? texts.Period(s, e) : FormatPeriod(s, e, ProgramShortTimeFormat());
    };
    // Lines from the top of the shown hours: with FFirstHour 7, an event at 9:30 lies at 19 - 14 =
    // 5, plus a tiny fraction for the millisecond. An earlier start comes out negative.
    const auto startPosition = [&](const TDayLayoutEvent &event) {
        return (event.CalendarStartTime - Date + OneMillisecond) * LinesPerDay - 2 * FFirstHour;
    };

    std::vector<int> &grid = FGrid;
    grid.assign(GridSize, 0);
    // Each pass fills one lane: the first event without a level, then each later one that starts
    // at or after the end just placed. 9:00-10:00, 9:30-10:30 and 10:00-11:00 get lanes 1, 2 and
    // 1. A pass that places nothing means all have a level and ends the loop.
    for (int pass = 1;; ++pass) {
        bool placed = false;
        double lastEnd = 0;
        for (size_t r = 0; r < infos.size(); ++r) {
            TTaskDrawInfo &info = infos[r];
            const TDayLayoutEvent &event = events[r];
            if (info.Level != 0)
                continue;
            const double a = startPosition(event);
            if (placed && a < lastEnd)
                continue;

            info.Level = pass;
            const double b = (event.CalendarEndTime - Date - OneMillisecond) * LinesPerDay - 2 * FFirstHour;
            SplitPosition(a, info.StartLine, info.StartOffset);
            SplitPosition(b, info.EndLine, info.EndOffset);
            if (a >= 0 && b <= lines) {
                switch (texts.ShowTimesType()) {
                case 1:
                    info.TimeStr = shortTime(event.StartTime);
                    break;
                case 2:
                    info.TimeStr = QStringLiteral("- ") + shortTime(event.EndTime);
                    break;
                case 3:
                    info.TimeStr =
                        shortTime(event.StartTime) + QStringLiteral(" - ") + shortTime(event.EndTime);
                    break;
                default:
                    break;
                }
            } else {
                if (a < 0) {
                    info.StartLine = 0;
                    info.StartOffset = 0;
                }
                if (b > lines) {
                    info.EndLine = lines;
                    info.EndOffset = 0;
                }
                info.TimeStr = period(event.CalendarStartTime, event.CalendarEndTime) + u' ';
            }
            // Too short to read: drawn almost one line high.
            if ((info.EndLine + info.EndOffset) - (info.StartLine + info.StartOffset) < 0.9999) {
                // With 0.99 instead of a full line, an event in the next half hour can still share
                // the lane: from hour 7 on, 9:00-9:10 is drawn to about 4.99 and 9:30 starts at 5.
                SplitPosition(info.StartLine + info.StartOffset + 0.99, info.EndLine, info.EndOffset);
                info.TimeStr = period(event.CalendarStartTime, event.CalendarEndTime) + u' ';
            }
            if (info.EndLine + info.EndOffset > lines) {
                info.StartLine = lines - 1;
                info.EndLine = lines;
                info.StartOffset = 0;
                info.EndOffset = 0;
            }
            const auto [first, last] =
                GridSpan(info.StartLine + info.StartOffset, info.EndLine + info.EndOffset);
            for (int i = first; i <= last; ++i)
                ++grid[size_t(i)];
            placed = true;
            lastEnd = info.EndLine + info.EndOffset;
        }
        if (!placed)
            break;
    }

    // The steps are complete only after the last pass. In the case of 9:00-10:00, 9:30-10:30 and
    // 10:00-11:00, the middle event meets both others but these never meet, so all three get 2.
    for (TTaskDrawInfo &info : infos) {
        const auto [first, last] = GridSpan(info.StartLine + info.StartOffset, info.EndLine + info.EndOffset);
        info.MaxLevel = 0;
        for (int i = first; i <= last; ++i)
            info.MaxLevel = std::max(info.MaxLevel, grid[size_t(i)]);
    }
}
