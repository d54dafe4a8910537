#include "items/views/todo_sections.h"

#include "app/utils/date_texts.h"
#include "items/modules/todo.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

// Hour and minute default to midnight, so a bare date gives a whole number of days. Used as an
// end, such a value belongs to the previous day.
TDateTime sectionsAt(int y, int m, int d, int hour = 0, int minute = 0)
{
    return qrvl::EncodeDate(y, m, d) + qrvl::EncodeTime(hour, minute);
}

// Every kind whose rule holds: the kinds must never overlap, so a case names the one it expects.
QList<int> kindsHolding(const TToDoSectionDates &ToDo, bool ByStart, const TToDoSectionDays &Days)
{
    QList<int> kinds;
    // The range reaches one past the expected kinds 0 to 9 on both sides, so a rule that accepts
    // an unknown kind is caught as well.
    for (int kind = -1; kind <= 10; ++kind) {
        if (ToDoFallsInSectionKind(ToDo, kind, ByStart, Days))
            kinds << kind;
    }
    return kinds;
}

TEST(ToDoSectionsTest, DaysOfNowWithTheWeekStart)
{
    // The display formats are global and the loop changes their first weekday, so they are copied
    // here and put back at the end.
    const TDisplayFormats saved = DisplayFormats;
    const struct
    {
        const char *Name;
        TDateTime Now;
        int FirstDay; // 0 Monday … 6 Sunday
        // Sunday 17 March shows the effect of the first weekday: with Monday weeks the week began
        // six days earlier on the 11th, with Sunday weeks it begins that same day. From 31 January
        // the next month must come out as 1 February, not as a day carried over into March.
        TDateTime WeekStart, NextMonth, MonthAfter;
    } cases[] = {
        {"Wednesday, Monday weeks", sectionsAt(2024, 3, 13, 15, 30), 0, sectionsAt(2024, 3, 11),
         sectionsAt(2024, 4, 1), sectionsAt(2024, 5, 1)},
        {"Sunday, Monday weeks", sectionsAt(2024, 3, 17, 9), 0, sectionsAt(2024, 3, 11),
         sectionsAt(2024, 4, 1), sectionsAt(2024, 5, 1)},
        {"Sunday, Sunday weeks", sectionsAt(2024, 3, 17, 9), 6, sectionsAt(2024, 3, 17),
         sectionsAt(2024, 4, 1), sectionsAt(2024, 5, 1)},
        {"31 January into a short February", sectionsAt(2023, 1, 31, 23, 59), 0, sectionsAt(2023, 1, 30),
         sectionsAt(2023, 2, 1), sectionsAt(2023, 3, 1)},
        {"November across the year end", sectionsAt(2024, 11, 30, 12), 0, sectionsAt(2024, 11, 25),
         sectionsAt(2024, 12, 1), sectionsAt(2025, 1, 1)},
        {"December across the year end", sectionsAt(2024, 12, 20), 0, sectionsAt(2024, 12, 16),
         sectionsAt(2025, 1, 1), sectionsAt(2025, 2, 1)},
    };
    for (const auto &c : cases) {
        DisplayFormats.FirstDay = c.FirstDay;
        const TToDoSectionDays days = ToDoSectionDays(c.Now, true);
        // Rounding the moment down to a whole number gives today's midnight, the second member of
        // the set.
        EXPECT_EQ(days,
                  (TToDoSectionDays{c.Now, std::floor(c.Now), c.WeekStart, c.NextMonth, c.MonthAfter, true}))
            << c.Name;
    }
    // Reached after a failed case too, because the EXPECT macros do not leave the test.
    DisplayFormats = saved;
}

// Wednesday 13 March 2024, 15:30, weeks from Monday the 11th: this week ends with the 17th, next
// week with the 24th; next month is April.
TEST(ToDoSectionsTest, EachKindAtItsEdges)
{
    // The week start is passed in, so the result does not depend on the display formats.
    const TToDoSectionDays days =
        ToDoSectionDays(sectionsAt(2024, 3, 13, 15, 30), sectionsAt(2024, 3, 11), false);
    // The smallest step that moves an end at midnight onto its own day: an end of 14 March 00:00
    // is due on the 13th, 00:01 on the 14th.
    const TDateTime minute = qrvl::EncodeTime(0, 1);
    const struct
    {
        const char *Name;
        TDateTime Start, End;
        // The two expectations part mainly on the current day. A start earlier today is still
        // today (1), as overdue by start begins with yesterday; an end at 15:29 is already overdue
        // (0) at 15:30, while an end at exactly 15:30 is not. Completion counts as done at 100
        // alone, so -1, 0, 50 and 99 are all open.
        int Completion, ByStart, ByDue;
    } cases[] = {
        {"no dates, no completion", 0, 0, -1, 8, 8},
        {"no dates, half done", 0, 0, 50, 8, 8},
        {"completed", sectionsAt(2024, 3, 13), sectionsAt(2024, 3, 14), 100, 9, 9},
        {"completed without dates", 0, 0, 100, 9, 9},
        {"yesterday 23:59", sectionsAt(2024, 3, 12, 23, 59), sectionsAt(2024, 3, 12, 23, 59), -1, 0, 0},
        {"today at midnight / a past hour today", sectionsAt(2024, 3, 13), sectionsAt(2024, 3, 13, 9), -1, 1,
         0},
        {"a minute before now", sectionsAt(2024, 3, 13, 15, 29), sectionsAt(2024, 3, 13, 15, 29), 0, 1, 0},
        {"now", sectionsAt(2024, 3, 13, 15, 30), sectionsAt(2024, 3, 13, 15, 30), 0, 1, 1},
        {"today 23:00", sectionsAt(2024, 3, 13, 23), sectionsAt(2024, 3, 13, 23), 0, 1, 1},
        {"due today as a whole day", 0, sectionsAt(2024, 3, 14), -1, 8, 1},
        {"tomorrow at midnight", sectionsAt(2024, 3, 14), sectionsAt(2024, 3, 14) + minute, -1, 2, 2},
        {"due tomorrow as a whole day", sectionsAt(2024, 3, 14, 23, 59), sectionsAt(2024, 3, 15), -1, 2, 2},
        {"the day after tomorrow", sectionsAt(2024, 3, 15), sectionsAt(2024, 3, 15) + minute, -1, 3, 3},
        {"Sunday, the week's last day", sectionsAt(2024, 3, 17, 23, 59), sectionsAt(2024, 3, 18), -1, 3, 3},
        {"next Monday", sectionsAt(2024, 3, 18), sectionsAt(2024, 3, 18) + minute, -1, 4, 4},
        {"next Sunday", sectionsAt(2024, 3, 24, 12), sectionsAt(2024, 3, 25), -1, 4, 4},
        {"the Monday after next", sectionsAt(2024, 3, 25), sectionsAt(2024, 3, 25) + minute, -1, 5, 5},
        {"the month's last day", sectionsAt(2024, 3, 31, 12), sectionsAt(2024, 4, 1), -1, 5, 5},
        {"first of next month", sectionsAt(2024, 4, 1), sectionsAt(2024, 4, 1) + minute, -1, 6, 6},
        {"last of next month", sectionsAt(2024, 4, 30, 18), sectionsAt(2024, 5, 1), -1, 6, 6},
        {"the month after next", sectionsAt(2024, 5, 1), sectionsAt(2024, 5, 1) + minute, 99, 7, 7},
        {"years ahead", sectionsAt(2030, 1, 1), sectionsAt(2030, 1, 1), 0, 7, 7},
    };
    for (const auto &c : cases) {
        const TToDoSectionDates todo{c.Start, c.End, c.Completion};
        EXPECT_EQ(kindsHolding(todo, true, days), QList<int>{c.ByStart}) << c.Name << " by start";
        EXPECT_EQ(kindsHolding(todo, false, days), QList<int>{c.ByDue}) << c.Name << " by due";
        // The direct lookup has to name the same kind that the rule-by-rule search found.
        EXPECT_EQ(ToDoSectionKindOf(todo, true, days), c.ByStart) << c.Name;
        EXPECT_EQ(ToDoSectionKindOf(todo, false, days), c.ByDue) << c.Name;
    }
}

// The week's and the month's edges cross: next week or this week can lie in the next month, and
// then the week kinds win; the month kinds only start two weeks after the week start.
TEST(ToDoSectionsTest, WeekEdgesBeforeMonthEdges)
{
    const struct
    {
        const char *Name;
        // The dates are at noon, away from the midnight rule for ends, so one expected kind serves
        // both for start and for due date. The 30th of March shows the week start at work: weeks
        // from the 17th end next week on the 30th (kind 4), weeks from the 11th already on the
        // 24th, which leaves the rest of the month (kind 5).
        TDateTime Now, WeekStart, Date;
        int Kind;
    } cases[] = {
        // Wednesday 24 January 2024, weeks from Monday the 22nd: next week runs 29 January to 4 February.
        {"next week's Friday in February", sectionsAt(2024, 1, 24, 10), sectionsAt(2024, 1, 22),
         sectionsAt(2024, 2, 2, 12), 4},
        {"two weeks on, in February", sectionsAt(2024, 1, 24, 10), sectionsAt(2024, 1, 22),
         sectionsAt(2024, 2, 5, 12), 6},
        // Tuesday 30 April 2024: this week's Thursday is 2 May.
        {"this week's Thursday in May", sectionsAt(2024, 4, 30, 10), sectionsAt(2024, 4, 29),
         sectionsAt(2024, 5, 2, 12), 3},
        // Sunday 17 March 2024: with Sunday weeks the 19th is this week, with Monday weeks next week.
        {"Tuesday, Sunday weeks", sectionsAt(2024, 3, 17, 10), sectionsAt(2024, 3, 17),
         sectionsAt(2024, 3, 19, 12), 3},
        {"Tuesday, Monday weeks", sectionsAt(2024, 3, 17, 10), sectionsAt(2024, 3, 11),
         sectionsAt(2024, 3, 19, 12), 4},
        {"Saturday after next, Sunday weeks", sectionsAt(2024, 3, 17, 10), sectionsAt(2024, 3, 17),
         sectionsAt(2024, 3, 30, 12), 4},
        {"Saturday after next, Monday weeks", sectionsAt(2024, 3, 17, 10), sectionsAt(2024, 3, 11),
         sectionsAt(2024, 3, 30, 12), 5},
    };
    for (const auto &c : cases) {
        const TToDoSectionDays days = ToDoSectionDays(c.Now, c.WeekStart, false);
        // The date not asked for is 0, so a rule that reads the wrong one would give kind 8.
        EXPECT_EQ(kindsHolding({c.Date, 0, -1}, true, days), QList<int>{c.Kind}) << c.Name << " by start";
        EXPECT_EQ(kindsHolding({0, c.Date, -1}, false, days), QList<int>{c.Kind}) << c.Name << " by due";
    }
}

TEST(ToDoSectionsTest, DontGroupCompletedReadsEveryCompletionAsOpen)
{
    const TDateTime now = sectionsAt(2024, 3, 13, 15, 30);
    const TToDoSectionDays grouped = ToDoSectionDays(now, sectionsAt(2024, 3, 11), false);
    const TToDoSectionDays ungrouped = ToDoSectionDays(now, sectionsAt(2024, 3, 11), true);
    const struct
    {
        const char *Name;
        TToDoSectionDates ToDo;
        // With the flag set, completion is ignored and the due date decides: an end of 15 March
        // 00:00 is due on the 14th, tomorrow, so 9 becomes 2. The open to-do gets the same kind
        // either way.
        int Grouped, Ungrouped;
    } cases[] = {
        {"completed, due tomorrow", {0, sectionsAt(2024, 3, 15), 100}, 9, 2},
        {"completed, overdue", {0, sectionsAt(2024, 3, 12), 100}, 9, 0},
        {"completed, no date", {0, 0, 100}, 9, 8},
        {"open, due tomorrow", {0, sectionsAt(2024, 3, 15), 20}, 2, 2},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(kindsHolding(c.ToDo, false, grouped), QList<int>{c.Grouped}) << c.Name;
        EXPECT_EQ(kindsHolding(c.ToDo, false, ungrouped), QList<int>{c.Ungrouped}) << c.Name;
    }
}

TEST(ToDoSectionsTest, DaySectionOfEachToDo)
{
    const TDateTime now = sectionsAt(2024, 3, 13, 15, 30);
    // Day sections are named by whole day numbers, so neighbouring days are one apart.
    const int today = int(sectionsAt(2024, 3, 13));
    const int none = ToDoNoSectionDate;
    // The expectations are the same for both values of the flag: a completed to-do has no day
    // section even when completed ones are not grouped.
    for (const bool dontGroup : {false, true}) {
        const TToDoSectionDays days = ToDoSectionDays(now, sectionsAt(2024, 3, 11), dontGroup);
        const struct
        {
            const char *Name;
            TToDoSectionDates ToDo;
            // By due date, an end earlier today or exactly now has no day section, although one at
            // exactly now still counts as kind 1, today. An end on an earlier day keeps its day:
            // 13 March 00:00 gives today - 1. By start, the hour does not matter.
            int ByStart, ByDue;
        } cases[] = {
            {"tomorrow 09:00",
             {sectionsAt(2024, 3, 14, 9), sectionsAt(2024, 3, 14, 9), -1},
             today + 1,
             today + 1},
            {"tomorrow as a whole day",
             {sectionsAt(2024, 3, 14), sectionsAt(2024, 3, 15), 0},
             today + 1,
             today + 1},
            {"today, later", {sectionsAt(2024, 3, 13, 18), sectionsAt(2024, 3, 13, 18), 50}, today, today},
            {"today, an hour past",
             {sectionsAt(2024, 3, 13, 9), sectionsAt(2024, 3, 13, 9), 50},
             today,
             none},
            {"now exactly", {now, now, 50}, today, none},
            {"due today as a whole day", {0, sectionsAt(2024, 3, 14), -1}, none, today},
            {"due yesterday as a whole day",
             {sectionsAt(2024, 3, 1), sectionsAt(2024, 3, 13), -1},
             today - 12,
             today - 1},
            {"completed", {sectionsAt(2024, 3, 14, 9), sectionsAt(2024, 3, 15), 100}, none, none},
            {"no dates", {0, 0, -1}, none, none},
        };
        for (const auto &c : cases) {
            EXPECT_EQ(ToDoSectionDateOf(c.ToDo, true, days), c.ByStart)
                << c.Name << " by start " << dontGroup;
            EXPECT_EQ(ToDoSectionDateOf(c.ToDo, false, days), c.ByDue) << c.Name << " by due " << dontGroup;
            // The days cover every day expected above plus today + 2, which belongs to no case and
            // has to be refused each time.
            for (const int day : {today - 12, today - 1, today, today + 1, today + 2}) {
                EXPECT_EQ(ToDoFallsOnSectionDate(c.ToDo, day, true, days), day == c.ByStart) << c.Name << day;
                EXPECT_EQ(ToDoFallsOnSectionDate(c.ToDo, day, false, days), day == c.ByDue) << c.Name << day;
            }
        }
    }
}

// The item overloads read the to-do's own values.
TEST(ToDoSectionsTest, ToDoItemsReadTheirOwnDates)
{
    const TToDoSectionDays days =
        ToDoSectionDays(sectionsAt(2024, 3, 13, 15, 30), sectionsAt(2024, 3, 11), false);
    TToDo todo(nullptr);
    todo.SetStartTime(sectionsAt(2024, 3, 12, 9));
    todo.SetEndTime(sectionsAt(2024, 3, 14));
    // The checks below rest on this end, so the test stops if the setters left a different value.
    ASSERT_EQ(todo.EndTime(), sectionsAt(2024, 3, 14));
    // By start, 12 March is before today and overdue; by due date, the end of 14 March 00:00 means
    // the 13th, which is today.
    EXPECT_TRUE(ToDoFallsInSectionKind(todo, tdskOverdue, true, days));
    EXPECT_TRUE(ToDoFallsInSectionKind(todo, tdskToday, false, days));
    EXPECT_FALSE(ToDoFallsInSectionKind(todo, tdskToday, true, days));
    EXPECT_TRUE(ToDoFallsOnSectionDate(todo, int(sectionsAt(2024, 3, 12)), true, days));
    EXPECT_TRUE(ToDoFallsOnSectionDate(todo, int(sectionsAt(2024, 3, 13)), false, days));
    // Completing the to-do moves it from today to the completed kind and takes it out of its day
    // section, with its dates unchanged.
    todo.SetCompletion(100);
    EXPECT_TRUE(ToDoFallsInSectionKind(todo, tdskCompleted, false, days));
    EXPECT_FALSE(ToDoFallsOnSectionDate(todo, int(sectionsAt(2024, 3, 13)), false, days));
}

} // namespace
