#pragma once

// Which date section of a to-do tree a to-do falls into: the section kinds (overdue, today,
// tomorrow, this week, next week, later this month, next month, later, no date, completed) by
// start or by due date, and the one-day sections of the detailed modes. The to-do window, the
// to-do panes, the calendar's to-do lists and the to-do reports all group by these rules.
//
// A whole-day due date is stored as the midnight that ends the day, so due intervals are open at
// the start and closed at the end; start intervals are closed at the start and open at the end.

#include "app/core/datetime.h"

#include <limits>

class TToDo;

// The moment and the days the rules compare against, taken once per grouping so every to-do is
// judged against the same now.
struct TToDoSectionDays
{
    TDateTime Now = 0;
    TDateTime Today = 0;      // midnight of today
    TDateTime WeekStart = 0;  // first day of today's week
    TDateTime NextMonth = 0;  // first day of the month after today's
    TDateTime MonthAfter = 0; // first day of the month after that
    // [ToDos] "DontGroupCompleted": the kind rules read every completion as 0, so completed to-dos
    // fall into their date kinds and the completed kind stays empty. The one-day sections still
    // read the real completion.
    bool DontGroupCompleted = false;
    bool operator==(const TToDoSectionDays &) const = default;
};
// WeekStart is the first day of the week holding Now, by the configured first day of the week.
TToDoSectionDays ToDoSectionDays(TDateTime Now, TDateTime WeekStart, bool DontGroupCompleted);
// The week start from the program's first day of the week (WeekStartDate).
TToDoSectionDays ToDoSectionDays(TDateTime Now, bool DontGroupCompleted);

// The values the rules read of a to-do: StartTime and EndTime (0: none) and Completion (-1 none,
// 0 … 100).
struct TToDoSectionDates
{
    TDateTime StartTime = 0;
    TDateTime EndTime = 0;
    int Completion = -1;
};
TToDoSectionDates ToDoSectionDatesOf(const TToDo &ToDo);

inline constexpr int tdskOverdue = 0;
inline constexpr int tdskToday = 1;
inline constexpr int tdskTomorrow = 2;
inline constexpr int tdskThisWeek = 3;
inline constexpr int tdskNextWeek = 4;
inline constexpr int tdskLaterThisMonth = 5;
inline constexpr int tdskNextMonth = 6;
inline constexpr int tdskLater = 7;
inline constexpr int tdskNoDate = 8;
inline constexpr int tdskCompleted = 9;

// Kind 0 … 9; any other kind gives false. A to-do falls into at most one of the kinds 0 … 8 for
// one choice of ByStart; kind 9 takes the completed ones.
bool ToDoFallsInSectionKind(const TToDoSectionDates &ToDo, int Kind, bool ByStart,
                            const TToDoSectionDays &Days);
bool ToDoFallsInSectionKind(const TToDo &ToDo, int Kind, bool ByStart, const TToDoSectionDays &Days);
// The one kind 0 … 9 whose rule holds, -1 when none does.
int ToDoSectionKindOf(const TToDoSectionDates &ToDo, bool ByStart, const TToDoSectionDays &Days);

// The one-day section of Day (a day number: the integer part of a date). By due, a due moment
// with a time of day counts only while it lies after now; a whole-day due date counts on its day.
bool ToDoFallsOnSectionDate(const TToDoSectionDates &ToDo, int Day, bool ByStart,
                            const TToDoSectionDays &Days);
bool ToDoFallsOnSectionDate(const TToDo &ToDo, int Day, bool ByStart, const TToDoSectionDays &Days);
// The day whose section the to-do falls on, ToDoNoSectionDate when none (no date, completed, or
// due with a time of day not after now).
inline constexpr int ToDoNoSectionDate = std::numeric_limits<int>::min();
int ToDoSectionDateOf(const TToDoSectionDates &ToDo, bool ByStart, const TToDoSectionDays &Days);
