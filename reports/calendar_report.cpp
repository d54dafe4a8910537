// What every calendar layout shares: the dispatcher with its hour window and printed days, the
// report variables and functions the layouts' callbacks ask for, and the placement of events into
// numbered rows that the agenda, month and year layouts and the week's all-day lane read back.

#include "app/core/datetime.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/utils/tag_filter.h"
#include "items/modules/busy_counts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/views/task_view.h"
#include "reports/engine/report.h"
#include "reports/report_checkboxes.h"
#include "reports/report_cells.h"
#include "reports/reports_dm.h"

#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr TDateTime crOneMinute = 1.0 / 1440;
// The small calendars reach this far around the printed dates (a month and its six weeks).
constexpr TDateTime kBusyMarginDays = 75;

bool crIs(const QString &name, const char *wanted)
{
    return name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
}

// Days an event runs over beyond its first; an end exactly at midnight does not open a day.
int crSpanDays(const TBaseTask *task)
{
    return int(std::floor(task->EndTime() - crOneMinute) - std::floor(task->StartTime()));
}

TDateTime crArg(const QVariantList &params, int index)
{
    return index < params.size() ? params[index].toDouble() : 0;
}

} // namespace

int ComparePrintedTasks(const TBaseTask *A, const TBaseTask *B)
{
    if (A == B)
        return 0;
    const TDateTime as = A->StartTime(), ae = A->EndTime(), bs = B->StartTime(), be = B->EndTime();
    if (std::floor(as) == std::floor(bs)) {
        const int aSpan = crSpanDays(A), bSpan = crSpanDays(B);
        if (aSpan != bSpan)
            return aSpan > bSpan ? -1 : 1;
    }
    // Two zero-length events at one moment would each come before the other here; equal starts
    // are left to the rules below so the order stays one order.
    if (as != bs) {
        if (bs >= ae)
            return -1;
        if (as >= be)
            return 1;
        return as < bs ? -1 : 1;
    }
    if (A->AllDay() && ae - as != be - bs)
        return ae - as > be - bs ? -1 : 1;
    if (ae != be)
        return ae < be ? -1 : 1;
    if (A->AllDay() != B->AllDay())
        return A->AllDay() ? -1 : 1;
    const int byTitle = qrvl::CompareTextNoCase(A->Title(), B->Title());
    return byTitle < 0 ? -1 : (byTitle > 0 ? 1 : 0);
}

void TReportsDM::SettleCalendarWindow(int FirstHour, int LastHour)
{
    const Settings::TTasksSection &tasks = Settings::Tasks;
    if (tasks.ShowOnlyWorkTime) {
        // nearbyint rounds halves to the even hour: a day starting 9:30 prints from 10:00, 8:30 from 8:00.
        FFromHour = quint8(std::clamp(int(std::nearbyint(tasks.WorkStart * 24)), 0, 23));
        FToHourIncl = quint8(std::clamp(int(std::nearbyint(tasks.WorkEnd * 24 - 1)), 0, 23));
        FFirstHour = std::max<quint8>(FFromHour, 7);
    } else {
        FFromHour = 0;
        FToHourIncl = 23;
        FFirstHour = 7;
    }
    if (FirstHour >= 0)
        FFirstHour = quint8(std::min(FirstHour, 23));
    FHoursCount = LastHour < 0 ? 12 : quint8(std::max(1, std::min(LastHour, 23) - FFirstHour + 1));
    FPrintedDays = tasks.ShowOnlyWorkDays ? quint32(tasks.WorkDays) : 127;
}

void TReportsDM::BuildCalendarReport(TReport &Report, TTaskView *View, TDateTime FromDate, TDateTime ToDate,
                                     int ViewMode, int FirstHour, int LastHour, quint8 Organiser)
{
    static const int kTimeOrdered[] = {0, 1, 2, 3, 10};
    if (View) {
        if (std::find(std::begin(kTimeOrdered), std::end(kTimeOrdered), ViewMode) != std::end(kTimeOrdered))
            View->SetSortField(204);
        View->Sort();
        if (!Settings::Tasks.PrintEmptyFields)
            View->HideEmptyFields();
    }
    FTaskView = View;
    FPlacedList = nullptr;
    // The small calendars show the months before and after the printed ones: read their busy days
    // once for the whole printout, afresh for each printout.
    FBusyDays.SetSpan(FromDate - kBusyMarginDays, ToDate + kBusyMarginDays);
    SettleCalendarWindow(FirstHour, LastHour);
    FLayoutSource.SetList(View ? &View->Tasks() : nullptr);
    FVisualTasks.SetFromHour(FFromHour);
    FVisualTasks.SetToHourIncl(FToHourIncl);
    FVisualTasks.SetFirstHour(FFirstHour);
    FVisualTasks.SetHoursCount(FHoursCount);
    FVisualTasks.SetTasks(&FLayoutSource);
    FViewMode = ViewMode;
    if (ViewMode == 0)
        BuildDayReport(Report, FromDate, ToDate, Organiser);
    else if (ViewMode == 1)
        BuildWeekReport(Report, FromDate, ToDate, Organiser);
    else if (ViewMode == 2)
        BuildMonthReport(Report, FromDate, ToDate, Organiser);
    else if (ViewMode == 3)
        BuildYearReport(Report, FromDate, ToDate, Organiser);
    else if (ViewMode == 10)
        BuildWeekAgendaReport(Report, FromDate, ToDate, Organiser);
    else if (ViewMode == 4)
        BuildEventListReport(Report, View, Organiser);
    AddPageNumberAndDate(Report, ViewMode != 4 && (Organiser == 1 || Organiser == 2),
                         Settings::Tasks.PrintDate, Settings::Tasks.PrintPageNum);
}

bool TReportsDM::CalendarReportGetValue(const QString &VarName, QVariant &Value) const
{
    if (crIs(VarName, "FirstDayOfWeek"))
        Value = qint32(DisplayFormats.FirstDay);
    else if (crIs(VarName, "TasksMonthViewWeeks"))
        Value = qint32(FViewMode == 2 ? Settings::Tasks.MonthViewWeeks : 6);
    else if (crIs(VarName, "TasksWeekViewDays"))
        Value = qint32(FViewMode == 0   ? 1
                       : FViewMode == 1 ? std::clamp(Settings::Tasks.WeekViewDays, 1, 7)
                                        : RealToVisibleCount(7, FStartDate));
    else if (crIs(VarName, "WorkDays"))
        Value = qint32(Settings::Tasks.WorkDays);
    else if (crIs(VarName, "ShortTimeFormat"))
        Value = ProgramShortTimeFormat();
    else if (crIs(VarName, "ShortestDateFormat"))
        Value = ProgramShortDateFormat().startsWith(QLatin1Char('d'), Qt::CaseInsensitive)
                    ? QStringLiteral("d MMM")
                    : QStringLiteral("MMM d");
    else
        return false;
    return true;
}

QVariant TReportsDM::ReportUserFunction(const QString &MethodName, const QVariantList &Params)
{
    const auto richText = [&Params]() -> TRichTextView * {
        return Params.isEmpty() ? nullptr : static_cast<TRichTextView *>(Params[0].value<void *>());
    };
    if (crIs(MethodName, "GetRVText")) {
        const TRichTextView *view = richText();
        return view && view->PrintDocument ? view->PrintDocument->toPlainText() : QString();
    }
    if (crIs(MethodName, "CalcRVHeight")) {
        const TRichTextView *view = richText();
        if (!view || !view->PrintDocument)
            return 0.0;
        std::unique_ptr<QTextDocument> copy(view->PrintDocument->clone());
        copy->setTextWidth(std::max(0.0, view->Width - 2 * view->GapX));
        return copy->size().height() + 2 * view->GapY;
    }
    if (crIs(MethodName, "CheckForCheckboxes")) {
        if (TRichTextView *view = richText(); view && view->PrintDocument)
            PrepareCheckBoxes(*view->PrintDocument);
        return true;
    }
    if (crIs(MethodName, "TaskCount")) {
        if (!FTaskView)
            return 0;
        TDatabaseBusyDays source(FTaskView->Tasks().DB());
        return FBusyDays.Count(source, crArg(Params, 0));
    }
    if (crIs(MethodName, "DayByIndex")) {
        if (FViewMode == 1)
            return FStartDate +
                   NthWorkDayOffset(std::clamp(Settings::Tasks.WeekViewDays, 1, 7) * Weeks.RecNo() +
                                        (Params.isEmpty() ? 0 : Params[0].toInt()),
                                    FStartDate);
        return FStartDate + NthWorkDayOffset(Days.RecNo(), FStartDate);
    }
    if (crIs(MethodName, "SortWeekTasks")) {
        SortWeekTasks(crArg(Params, 0), false, 7);
        return true;
    }
    if (crIs(MethodName, "SortMonthTasks")) {
        SortMonthTasks(crArg(Params, 0), Params.size() > 1 ? Params[1].toInt() : 0);
        return true;
    }
    if (crIs(MethodName, "FindTaskAtPos"))
        return FindTaskAtPos(Params.isEmpty() ? -1 : Params[0].toInt());
    if (crIs(MethodName, "RealToVisibleCount"))
        return RealToVisibleCount(Params.isEmpty() ? 0 : Params[0].toInt(), crArg(Params, 1));
    return {};
}

void TReportsDM::SortWeekTasks(TDateTime WeekStart, bool AllDayOnly, int DaysCount)
{
    PlaceTasks(WeekStart, AllDayOnly, DaysCount);
}

void TReportsDM::SortMonthTasks(TDateTime MonthStart, int DaysCount)
{
    PlaceTasks(MonthStart, false, DaysCount);
}

void TReportsDM::PlaceTasks(TDateTime Start, bool AllDayOnly, int DaysCount)
{
    FTaskPositions.clear();
    FPositionOf.clear();
    FRowIds.clear();
    if (!FTaskView)
        return;
    TTaskList &list = FTaskView->Tasks();
    const auto before = [&list](int a, int b) {
        return ComparePrintedTasks(list.TBaseTaskList::Get(a), list.TBaseTaskList::Get(b)) < 0;
    };
    // Every week row and month asks again while one report is prepared; the list it sorted last
    // is still in order then, and a list of another report is checked first.
    bool sorted = FPlacedList == &list && FPlacedCount == list.Count();
    for (int i = 1; i < list.Count() && !sorted; ++i)
        if (before(i, i - 1))
            break;
        else if (i == list.Count() - 1)
            sorted = true;
    if (!sorted) {
        std::vector<int> order(size_t(list.Count()));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), before);
        list.Reorder(order);
        // The day layout's window holds list positions and the list's order: both changed.
        FLayoutSource.SetList(&list);
        FVisualTasks.SetTasks(nullptr);
        FVisualTasks.SetTasks(&FLayoutSource);
    }
    if (!sorted || FPlacedList != &list || FPlacedCount != list.Count()) {
        FTasksById.clear();
        std::vector<std::pair<TDateTime, TDateTime>> periods;
        periods.reserve(size_t(list.Count()));
        for (int k = 0; k < list.Count(); ++k) {
            TBaseTask *task = list.TBaseTaskList::Get(k);
            FTasksById[task->idItem()].push_back(task);
            periods.emplace_back(task->CalendarStartTime(), task->CalendarEndTime());
        }
        FTouchIndex.Build(std::move(periods));
    }
    FPlacedList = &list;
    FPlacedCount = list.Count();
    if (DaysCount <= 0)
        return;
    const TDateTime spanStart = Start + NthWorkDayOffset(0, Start);
    const TDateTime spanEnd = Start + NthWorkDayOffset(DaysCount - 1, Start) + 1;
    // The week around the span is taken in as well: the days printed next to it (a year row's
    // leading days, the first day of the next week row) then find their events here too. The days
    // below test each event again, so the extra ones get no row.
    std::vector<TBaseTask *> &touching = FTouching;
    touching.clear();
    FTouchStart = spanStart - 7;
    FTouchEnd = spanEnd + 7;
    for (int k : FTouchIndex.Touching(FTouchStart, FTouchEnd))
        touching.push_back(list.TBaseTaskList::Get(k));

    // Per row the event placed in it last: a row is free again once that one has ended.
    std::vector<TBaseTask *> rowLast;
    const auto rowFree = [&rowLast](size_t row, TDateTime dayStart) {
        if (row >= rowLast.size())
            return true;
        const TBaseTask *last = rowLast[row];
        const TDateTime end = last->CalendarEndTime();
        return end < dayStart || (end == dayStart && end != last->CalendarStartTime());
    };
    for (int i = 0; i < DaysCount; ++i) {
        const TDateTime dayStart = Start + NthWorkDayOffset(i, Start);
        for (TBaseTask *task : touching) {
            const TDateTime start = task->CalendarStartTime(), end = task->CalendarEndTime();
            if (AllDayOnly && !task->AllDay() && !EventAsAllDay(false, start, end))
                continue;
            if (!(end > dayStart || (end == dayStart && end == start)) || !(start < dayStart + 1))
                continue;
            if (FPositionOf.contains(task->idItem()))
                continue;
            size_t row = 0;
            while (!rowFree(row, dayStart))
                ++row;
            if (row >= rowLast.size())
                rowLast.resize(row + 1);
            rowLast[row] = task;
            FPositionOf.insert(task->idItem(), int(row));
            if (row >= FRowIds.size())
                FRowIds.resize(row + 1);
            FRowIds[row].push_back(task->idItem());
            FTaskPositions << QString::number(task->idItem()) + QLatin1Char('=') + QString::number(row);
        }
    }
}

int TReportsDM::TaskPosition(const TBaseTask *Task) const
{
    return Task ? FPositionOf.value(Task->idItem(), -1) : -1;
}

bool TReportsDM::FindTaskAtPos(int Pos)
{
    DayTasks.First();
    const auto at = std::find_if(FDayTasks.begin(), FDayTasks.end(),
                                 [&](const TBaseTask *task) { return TaskPosition(task) == Pos; });
    // The day's list is at hand: step straight to the record instead of testing each one.
    const int target = int(at - FDayTasks.begin());
    while (DayTasks.RecNo() < target)
        DayTasks.Next();
    return at != FDayTasks.end();
}

void TReportsDM::WeeksNext()
{
    if (FViewMode == 10) {
        SortWeekTasks(FStartDate + 7 * Weeks.RecNo(), true, 7);
        return;
    }
    const int w = std::clamp(Settings::Tasks.WeekViewDays, 1, 7);
    const TDateTime s = FStartDate + NthWorkDayOffset(w * Weeks.RecNo(), FStartDate);
    SortWeekTasks(s, true, RealToVisibleCount(w, s));
}
