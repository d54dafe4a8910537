#include "items/views/todo_sections.h"

#include "app/utils/date_texts.h"
#include "items/modules/todo.h"

#include <QDate>

#include <cmath>

namespace {

// Months are added to the first of the month, so the result is a first as well: from 31 January
// one month ahead is 1 February, and from December it is 1 January of the next year.
TDateTime sectionsMonthStart(const QDate &Today, int Months)
{
    const QDate first = QDate(Today.year(), Today.month(), 1).addMonths(Months);
    return qrvl::DateToDateTime(first);
}

bool sectionsWholeDay(TDateTime Value)
{
    return std::floor(Value) == Value;
}

} // namespace

TToDoSectionDays ToDoSectionDays(TDateTime Now, TDateTime WeekStart, bool DontGroupCompleted)
{
    const QDate today = qrvl::DateOf(Now);
    return {Now,
            std::floor(Now),
            std::floor(WeekStart),
            sectionsMonthStart(today, 1),
            sectionsMonthStart(today, 2),
            DontGroupCompleted};
}

TToDoSectionDays ToDoSectionDays(TDateTime Now, bool DontGroupCompleted)
{
    return ToDoSectionDays(Now, WeekStartDate(Now), DontGroupCompleted);
}

TToDoSectionDates ToDoSectionDatesOf(const TToDo &ToDo)
{
    return {ToDo.StartTime(), ToDo.EndTime(), ToDo.Completion()};
}

// Each kind's rule stands alone, as written down; ToDoSectionKindOf asks them in turn.
bool ToDoFallsInSectionKind(const TToDoSectionDates &ToDo, int Kind, bool ByStart,
                            const TToDoSectionDays &Days)
{
    // With the option set, 100 is read as 0: the to-do counts as open and the completed rule below
    // cannot match.
    const int completion = Days.DontGroupCompleted ? 0 : ToDo.Completion;
    const bool open = completion < 100;
    const TDateTime D = Days.Today;
    const TDateTime W = Days.WeekStart;
    const TDateTime M1 = Days.NextMonth;
    const TDateTime M2 = Days.MonthAfter;
    if (Kind == tdskCompleted)
        return completion == 100;
    const TDateTime V = ByStart ? ToDo.StartTime : ToDo.EndTime;
    if (Kind == tdskNoDate)
        return V == 0 && open;
    if (V == 0 || !open)
        return false;
    if (ByStart) {
        switch (Kind) {
        case tdskOverdue:
            return V < D;
        case tdskToday:
            return std::floor(V) == D;
        case tdskTomorrow:
            return D + 1 <= V && V < D + 2;
        case tdskThisWeek:
            return D + 2 <= V && V < W + 7;
        case tdskNextWeek:
            // The first bound matters at the end of a week: if today is W + 6, tomorrow is W + 7
            // and already in the next week, so this section starts at D + 2 = W + 8 and the two do
            // not overlap.
            return D + 2 <= V && W + 7 <= V && V < W + 14;
        case tdskLaterThisMonth:
            return W + 14 <= V && V < M1;
        case tdskNextMonth:
            return W + 14 <= V && M1 <= V && V < M2;
        case tdskLater:
            return V >= M2;
        default:
            return false;
        }
    }
    switch (Kind) {
    case tdskOverdue:
        return V < Days.Now;
    case tdskToday:
        return Days.Now <= V && V <= D + 1;
    case tdskTomorrow:
        return D + 1 < V && V <= D + 2;
    case tdskThisWeek:
        return D + 2 < V && V <= W + 7;
    case tdskNextWeek:
        return D + 2 < V && W + 7 < V && V <= W + 14;
    case tdskLaterThisMonth:
        return W + 14 < V && V <= M1;
    case tdskNextMonth:
        return W + 14 < V && M1 < V && V <= M2;
    case tdskLater:
        return V > M2;
    default:
        return false;
    }
}

bool ToDoFallsInSectionKind(const TToDo &ToDo, int Kind, bool ByStart, const TToDoSectionDays &Days)
{
    return ToDoFallsInSectionKind(ToDoSectionDatesOf(ToDo), Kind, ByStart, Days);
}

int ToDoSectionKindOf(const TToDoSectionDates &ToDo, bool ByStart, const TToDoSectionDays &Days)
{
    for (int kind = tdskOverdue; kind <= tdskCompleted; ++kind) {
        if (ToDoFallsInSectionKind(ToDo, kind, ByStart, Days))
            return kind;
    }
    // Reached, for instance, by a completion above 100 while DontGroupCompleted is off: it is
    // neither open nor equal to 100.
    return -1;
}

bool ToDoFallsOnSectionDate(const TToDoSectionDates &ToDo, int Day, bool ByStart,
                            const TToDoSectionDays &Days)
{
    // The marker has to be refused first, or a to-do without a section date would match it as an
    // equal day.
    return Day != ToDoNoSectionDate && ToDoSectionDateOf(ToDo, ByStart, Days) == Day;
}

bool ToDoFallsOnSectionDate(const TToDo &ToDo, int Day, bool ByStart, const TToDoSectionDays &Days)
{
    return ToDoFallsOnSectionDate(ToDoSectionDatesOf(ToDo), Day, ByStart, Days);
}

int ToDoSectionDateOf(const TToDoSectionDates &ToDo, bool ByStart, const TToDoSectionDays &Days)
{
    if (ToDo.Completion >= 100)
        return ToDoNoSectionDate;
    if (ByStart)
        return ToDo.StartTime != 0 ? int(std::floor(ToDo.StartTime)) : ToDoNoSectionDate;
    const TDateTime E = ToDo.EndTime;
    if (E == 0)
        return ToDoNoSectionDate;
    // An end of exactly 45001.0 is the midnight that closes day 45000, so one is subtracted;
    // 45000.75 stays on 45000 below.
    if (sectionsWholeDay(E))
        return int(E) - 1;
    return E > Days.Now ? int(std::floor(E)) : ToDoNoSectionDate;
}
