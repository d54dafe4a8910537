// The to-do editor's date rules: what the pickers show and store, the due following the start,
// the reminder rows following the dates, the simple recurrence controls and the store checks.

#include "modules/todos/core/todo_editor_dates.h"

#include "items/modules/recurrence.h"

#include <gtest/gtest.h>

using namespace ToDos;

namespace {

// Hour and minute default to 0, so a call with a date alone gives midnight, which the due rules
// read as a date without time.
TDateTime at(int Y, int M, int D, int h = 0, int m = 0)
{
    return qrvl::DateTimeFromParts(QDate(Y, M, D), QTime(h, m));
}

// Compared as text to the second: a failure shows the dates, and day numbers that differ by
// rounding only compare equal.
std::string shown(TDateTime Value)
{
    return qrvl::DateTimeToQDateTime(Value).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
}

TToDoDatePick on(TDateTime Value)
{
    return {true, Value};
}

// An unticked picker still holds a value, so the tests can show that a rule ignores it or hands it
// back untouched.
TToDoDatePick off(TDateTime Value = 0)
{
    return {false, Value};
}

TEST(ToDoEditorDates, UntickedPickerShowsNowRoundedUpOrToday)
{
    const struct
    {
        // Rounded up to the next ten minutes: 9:01 becomes 9:10, 9:10 stays, and 23:55 moves on to
        // the next day. With Today set the time is dropped instead, so 23:55 keeps its day.
        TDateTime Now;
        bool Today;
        TDateTime Shown;
    } cases[] = {
        {at(2026, 5, 4, 9, 1), false, at(2026, 5, 4, 9, 10)},
        {at(2026, 5, 4, 9, 9), false, at(2026, 5, 4, 9, 10)},
        {at(2026, 5, 4, 9, 10), false, at(2026, 5, 4, 9, 10)},
        {at(2026, 5, 4, 23, 55), false, at(2026, 5, 5)},
        {at(2026, 5, 4, 9, 1), true, at(2026, 5, 4)},
        {at(2026, 5, 4, 23, 55), true, at(2026, 5, 4)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shown(DefaultPickerValue(c.Now, c.Today)), shown(c.Shown))
            << shown(c.Now) << " " << c.Today;
}

TEST(ToDoEditorDates, DueWithoutTimeIsStoredAsTheNextMidnightAndShownOnItsDay)
{
    // A due without time of 5 May is stored as midnight of 6 May and shown as 5 May again.
    EXPECT_EQ(shown(StoredEndTime(on(at(2026, 5, 5)))), shown(at(2026, 5, 6)));
    EXPECT_EQ(shown(ShownDueValue(at(2026, 5, 6))), shown(at(2026, 5, 5)));
    // With a time the value goes and comes back as it is.
    EXPECT_EQ(shown(StoredEndTime(on(at(2026, 5, 5, 17, 30)))), shown(at(2026, 5, 5, 17, 30)));
    EXPECT_EQ(shown(ShownDueValue(at(2026, 5, 5, 17, 30))), shown(at(2026, 5, 5, 17, 30)));
    // Unticked pickers store nothing, whatever they show.
    EXPECT_EQ(StoredEndTime(off(at(2026, 5, 5, 17, 30))), 0);
    EXPECT_EQ(StoredStartTime(off(at(2026, 5, 5, 9))), 0);
    EXPECT_EQ(shown(StoredStartTime(on(at(2026, 5, 5, 9)))), shown(at(2026, 5, 5, 9)));
    // The next-midnight rule is for the due alone: a ticked start is stored as shown, even at
    // midnight.
    EXPECT_EQ(shown(StoredStartTime(on(at(2026, 5, 5)))), shown(at(2026, 5, 5)));
    // 0 means no date. It has to be caught before the day is taken off, or an empty due would show
    // a date.
    EXPECT_EQ(ShownDueValue(0), 0);
    // Round trip of every kind of due.
    for (const TDateTime due :
         {at(2026, 2, 28), at(2026, 12, 31), at(2026, 3, 1, 0, 1), at(2026, 3, 1, 23, 59)})
        EXPECT_EQ(shown(ShownDueValue(StoredEndTime(on(due)))), shown(due)) << shown(due);
    EXPECT_TRUE(HasTimeOfDay(at(2026, 3, 1, 0, 1)));
    EXPECT_FALSE(HasTimeOfDay(at(2026, 3, 1)));
    // A value read back a hair below midnight still has no time.
    EXPECT_FALSE(HasTimeOfDay(at(2026, 3, 1) - 1e-9));
}

TEST(ToDoEditorDates, MovingTheStartKeepsTheInterval)
{
    const struct
    {
        const char *Name;
        TToDoDatePick Start, Due; // before the move
        TDateTime NewStart;
        TDateTime Due2; // after
    } cases[] = {
        {"timed both", on(at(2026, 5, 4, 9)), on(at(2026, 5, 4, 11)), at(2026, 5, 5, 9), at(2026, 5, 5, 11)},
        {"timed over midnight", on(at(2026, 5, 4, 22)), on(at(2026, 5, 5, 1)), at(2026, 5, 4, 23),
         at(2026, 5, 5, 2)},
        {"dates only", on(at(2026, 5, 4)), on(at(2026, 5, 7)), at(2026, 5, 10), at(2026, 5, 13)},
        {"start without time, due with", on(at(2026, 5, 4)), on(at(2026, 5, 6, 15)), at(2026, 5, 5),
         at(2026, 5, 7, 15)},
        {"start with time, due without", on(at(2026, 5, 4, 9)), on(at(2026, 5, 7)), at(2026, 5, 6, 9),
         at(2026, 5, 9)},
        {"backwards", on(at(2026, 5, 4, 9)), on(at(2026, 5, 4, 11)), at(2026, 5, 1, 8), at(2026, 5, 1, 10)},
    };
    for (const auto &c : cases) {
        // Taken while start and due still belong together; -1 is the interval known so far and is
        // not used when both are ticked. From 22:00 to 1:00 it is three hours, so a start moved to
        // 23:00 puts the due at 2:00.
        const TDateTime interval = DueInterval(c.Start, c.Due, -1);
        const TToDoDatePick moved = DueAfterStartMoved(on(c.NewStart), c.Due, interval);
        EXPECT_TRUE(moved.Ticked) << c.Name;
        EXPECT_EQ(shown(moved.Value), shown(c.Due2)) << c.Name;
    }
    // A due without time stays without time when the start with time moves.
    const TToDoDatePick moved =
        DueAfterStartMoved(on(at(2026, 5, 6, 9)), on(at(2026, 5, 7)),
                           DueInterval(on(at(2026, 5, 4, 9)), on(at(2026, 5, 7)), -1));
    // Adding fractions of a day can miss midnight by a rounding step. If that counted as a time,
    // StoredEndTime would not add its day and the due would be stored a day early.
    EXPECT_FALSE(HasTimeOfDay(moved.Value));
}

TEST(ToDoEditorDates, DueStaysWhereItIsWithoutBothDatesOrABeforeKnownInterval)
{
    const TToDoDatePick due = on(at(2026, 5, 4, 11));
    // -1 stands for an unknown interval and must not be added as a number, or the due would land a
    // day before the start.
    EXPECT_EQ(DueAfterStartMoved(on(at(2026, 5, 8, 9)), due, -1), due);
    EXPECT_EQ(DueAfterStartMoved(off(at(2026, 5, 8, 9)), due, 0.1), due);
    EXPECT_EQ(DueAfterStartMoved(on(at(2026, 5, 8, 9)), off(at(2026, 5, 4, 11)), 0.1),
              off(at(2026, 5, 4, 11)));
    // The interval is known only while both are ticked.
    EXPECT_EQ(DueInterval(off(at(2026, 5, 4)), due, 0.5), 0.5);
    // Without both dates the third argument comes back unchanged, so an interval known earlier
    // survives while a picker is unticked.
    EXPECT_EQ(DueInterval(on(at(2026, 5, 4)), off(), -1), -1);
    EXPECT_NEAR(DueInterval(on(at(2026, 5, 4, 9)), due, -1), 2.0 / 24, 1e-9);
}

TEST(ToDoEditorDates, DueIsNeverBeforeTheStart)
{
    const struct
    {
        const char *Name;
        TToDoDatePick Start, Due;
        // Date and time are raised separately. With a start on 4 May at 11:00, a due of 2 May
        // 15:00 becomes 4 May 15:00, since that time is late enough, while 2 May 9:00 becomes 4
        // May 11:00. A due without time has just its date raised and stays at midnight, because it
        // covers the whole day.
        TToDoDatePick Result;
    } cases[] = {
        {"due time before start time", on(at(2026, 5, 4, 11)), on(at(2026, 5, 4, 9)), on(at(2026, 5, 4, 11))},
        {"due date before start date", on(at(2026, 5, 4, 11)), on(at(2026, 5, 2, 15)),
         on(at(2026, 5, 4, 15))},
        {"due date and time before", on(at(2026, 5, 4, 11)), on(at(2026, 5, 2, 9)), on(at(2026, 5, 4, 11))},
        {"due without time on the start's day", on(at(2026, 5, 4, 11)), on(at(2026, 5, 4)),
         on(at(2026, 5, 4))},
        {"due without time before", on(at(2026, 5, 4, 11)), on(at(2026, 5, 1)), on(at(2026, 5, 4))},
        {"due after", on(at(2026, 5, 4, 11)), on(at(2026, 5, 4, 12)), on(at(2026, 5, 4, 12))},
        {"start unticked", off(at(2026, 5, 4, 11)), on(at(2026, 5, 2)), on(at(2026, 5, 2))},
        {"due unticked", on(at(2026, 5, 4, 11)), off(at(2026, 5, 2)), off(at(2026, 5, 2))},
    };
    for (const auto &c : cases) {
        const TToDoDatePick due = DueNotBeforeStart(c.Start, c.Due);
        EXPECT_EQ(due.Ticked, c.Result.Ticked) << c.Name;
        EXPECT_EQ(shown(due.Value), shown(c.Result.Value)) << c.Name;
    }
}

TEST(ToDoEditorDates, RemindersFollowTheDates)
{
    const TDateTime now = at(2026, 5, 1, 8, 3);
    const TDateTime tenPast = at(2026, 5, 1, 8, 10);
    const struct
    {
        const char *Name;
        // While on, the rows keep their distance to the dates. While off, their old times are
        // dropped and they take the start if it lies ahead of Now, else the due if that does, else
        // Now rounded up to ten minutes.
        bool On;
        // 0 is a reminder without a time. There is nothing to shift, so it shows the start, or the
        // due if the start is unticked.
        std::vector<TDateTime> Times;
        TToDoDatePick Start, Due;
        // The dates before the change, from which the shift is worked out. A start going from 4 to
        // 5 May moves both reminders on by a day; with no start, a due going from 6 to 5 May moves
        // its reminder back by one.
        TDateTime LastStart, LastDue;
        std::vector<TDateTime> Rows;
    } cases[] = {
        {"start moved a day",
         true,
         {at(2026, 5, 4, 8), at(2026, 5, 3, 18)},
         on(at(2026, 5, 5, 9)),
         on(at(2026, 5, 5, 11)),
         at(2026, 5, 4, 9),
         at(2026, 5, 4, 11),
         {at(2026, 5, 5, 8), at(2026, 5, 4, 18)}},
        {"due alone moved back",
         true,
         {at(2026, 5, 6, 16)},
         off(),
         on(at(2026, 5, 5, 17)),
         0,
         at(2026, 5, 6, 17),
         {at(2026, 5, 5, 16)}},
        {"reminder without time shows the start",
         true,
         {0},
         on(at(2026, 5, 5, 9)),
         on(at(2026, 5, 5, 11)),
         at(2026, 5, 4, 9),
         0,
         {at(2026, 5, 5, 9)}},
        {"reminder without time, due only",
         true,
         {0},
         off(),
         on(at(2026, 5, 6, 11)),
         0,
         0,
         {at(2026, 5, 6, 11)}},
        {"no dates keep the reminder",
         true,
         {at(2026, 5, 6, 16)},
         off(at(2026, 5, 9)),
         off(),
         at(2026, 5, 1),
         0,
         {at(2026, 5, 6, 16)}},
        {"off: start ahead",
         false,
         {at(2026, 4, 1), 0},
         on(at(2026, 5, 5, 9)),
         on(at(2026, 5, 6)),
         0,
         0,
         {at(2026, 5, 5, 9), at(2026, 5, 5, 9)}},
        {"off: start past, due ahead",
         false,
         {0},
         on(at(2026, 4, 5, 9)),
         on(at(2026, 5, 6, 12)),
         0,
         0,
         {at(2026, 5, 6, 12)}},
        {"off: both past", false, {0}, on(at(2026, 4, 5, 9)), on(at(2026, 4, 6, 12)), 0, 0, {tenPast}},
        {"off: no dates", false, {at(2026, 5, 9)}, off(at(2026, 5, 9)), off(), 0, 0, {tenPast}},
    };
    for (const auto &c : cases) {
        TReminderFollowInput input;
        input.RemindersOn = c.On;
        input.Times = c.Times;
        input.Start = c.Start;
        input.Due = c.Due;
        input.LastStart = c.LastStart;
        input.LastDue = c.LastDue;
        input.Now = now;
        const std::vector<TDateTime> rows = FollowedReminderRows(input);
        // ASSERT stops the test here, because the loop below indexes both vectors with the size of
        // one.
        ASSERT_EQ(rows.size(), c.Rows.size()) << c.Name;
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(shown(rows[i]), shown(c.Rows[i])) << c.Name << " row " << i;
    }
}

TEST(ToDoEditorDates, AtMostFiveRemindersAndNoDeleteForTheLastOne)
{
    // The index is the number of reminders, the flags are add and delete. Delete appears from two
    // reminders on, so the last one stays; add goes away at five.
    const TToDoReminderButtons expected[] = {{true, false}, {true, false}, {true, true},
                                             {true, true},  {true, true},  {false, true}};
    for (int n = 0; n <= 5; ++n)
        EXPECT_EQ(ReminderButtonsFor(n), expected[n]) << n;
    // A count above the limit must hide the button too, so comparing with exactly five would not
    // do.
    EXPECT_FALSE(ReminderButtonsFor(6).AddVisible);
}

TEST(ToDoEditorDates, SimpleControlsShowOnlyRulesTheyCanEditWhole)
{
    const TDateTime wednesday = at(2026, 3, 18); // Wednesday 18 March
    const struct
    {
        const char *Name;
        // By position: type, end kind, count, weekday bits, day, month, regeneration. Bit 0 is
        // Monday, so Wednesday is 1 << 2. A rule is simple when its weekday, day or month equals
        // the start's: for 18 March, monthly on day 18 passes and on day 17 does not.
        TToDoRule Rule;
        bool Simple;
    } cases[] = {
        {"daily", {rtDaily}, true},
        {"weekly on the start's weekday", {rtWeekly, 0, 10, 1 << 2}, true},
        {"weekly on another weekday", {rtWeekly, 0, 10, 1 << 3}, false},
        {"weekly on two days", {rtWeekly, 0, 10, (1 << 2) | (1 << 4)}, false},
        {"monthly on the start's day", {rtMonthly1, 0, 10, 0, 18}, true},
        {"monthly on another day", {rtMonthly1, 0, 10, 0, 17}, false},
        {"monthly by weekday", {rtMonthly2, 0, 10, 0, 18}, false},
        {"yearly on the start's day", {rtYearly1, 0, 10, 0, 18, 3}, true},
        {"yearly in another month", {rtYearly1, 0, 10, 0, 18, 4}, false},
        {"yearly by weekday", {rtYearly2, 0, 10, 0, 18, 3}, false},
        {"work days", {rtWorkDays}, false},
        {"daily regenerating", {rtDaily, 0, 10, 0, 0, 0, 1}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToDoRuleIsSimple(c.Rule, wednesday), c.Simple) << c.Name;
    // Sunday is the last bit.
    EXPECT_TRUE(ToDoRuleIsSimple({rtWeekly, 0, 10, 1 << 6}, at(2026, 3, 22)));
}

TEST(ToDoEditorDates, EndChoiceGivesARuleWithoutEndTenOccurrences)
{
    const struct
    {
        const char *Name;
        TToDoRule Rule;
        int Entry;
        // Entry 0 is never, 1 a date, 2 a number of occurrences. The count of a rule without end
        // is no real choice, so 0, 1 and RepeatMaxDates become 10 once an end is chosen. A rule
        // that had an end keeps its count, even 1, and choosing never leaves the count alone.
        TToDoRuleEnd End;
    } cases[] = {
        {"after on a rule without end", {rtDaily, retNoEnd, 0}, 2, {retOccurrence, 10}},
        {"after on a rule without end and one", {rtDaily, retNoEnd, 1}, 2, {retOccurrence, 10}},
        {"after on an endless rule holding the date limit",
         {rtDaily, retNoEnd, RepeatMaxDates},
         2,
         {retOccurrence, 10}},
        {"on a date on a rule without end", {rtDaily, retNoEnd, 0}, 1, {retDate, 10}},
        {"after keeps a count", {rtDaily, retOccurrence, 4}, 2, {retOccurrence, 4}},
        {"after from a date end keeps its count", {rtDaily, retDate, 1}, 2, {retOccurrence, 1}},
        {"never", {rtDaily, retOccurrence, 4}, 0, {retNoEnd, 4}},
        {"never keeps a small count", {rtDaily, retNoEnd, 0}, 0, {retNoEnd, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToDoRuleEndChosen(c.Rule, c.Entry), c.End) << c.Name;
}

TEST(ToDoEditorDates, StoreChecksOfTheSeries)
{
    const struct
    {
        // The day to tell about, or 0. Day 28 exists in all months, so reporting starts at 29, and
        // for rtMonthly1 alone: a yearly rule on day 31 gives 0.
        int Type, Day, Told;
    } days[] = {{rtMonthly1, 28, 0}, {rtMonthly1, 29, 29}, {rtMonthly1, 31, 31},
                {rtMonthly2, 31, 0}, {rtYearly1, 31, 0},   {rtDaily, 30, 0}};
    for (const auto &d : days)
        EXPECT_EQ(ShortMonthDayToTell(d.Type, d.Day), d.Told) << d.Type << " " << d.Day;

    // A midnight, compared by day: a start on 4 May at 15:00 is no move.
    const TDateTime rule = at(2026, 5, 4);
    const struct
    {
        const char *Name;
        bool Changed, Repeats;
        TDateTime RuleStart;
        TToDoDatePick Start, Due;
        // The new day without its time, or 0 when the series stays. A ticked start decides alone:
        // while it is still on 4 May, a due on 7 May changes nothing. With the start unticked the
        // due takes over and gives 7 May.
        TDateTime Moved;
    } cases[] = {
        {"start moved", true, true, rule, on(at(2026, 5, 6, 9)), off(), at(2026, 5, 6)},
        {"the start decides when ticked", true, true, rule, on(at(2026, 5, 4, 9)), on(at(2026, 5, 7)), 0},
        {"the due without a start", true, true, rule, off(at(2026, 5, 9)), on(at(2026, 5, 7)),
         at(2026, 5, 7)},
        {"same day, other time", true, true, rule, on(at(2026, 5, 4, 15)), off(), 0},
        {"not changed", false, true, rule, on(at(2026, 5, 6, 9)), off(), 0},
        {"not repeating", true, false, rule, on(at(2026, 5, 6, 9)), off(), 0},
        {"rule without start", true, true, 0, on(at(2026, 5, 6, 9)), off(), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shown(MovedSeriesDate(c.Changed, c.Repeats, c.RuleStart, c.Start, c.Due)), shown(c.Moved))
            << c.Name;
}

TEST(ToDoEditorDates, TheClockCanBeReplaced)
{
    // A copy of the callable, not a reference, so the assignment below cannot alter what is put
    // back at the end.
    const auto saved = ToDoEditorClock();
    const TDateTime real = saved();
    EXPECT_NEAR(real, qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()), 1.0 / 1440);
    ToDoEditorClock() = [] { return at(2030, 1, 2, 3, 4); };
    EXPECT_EQ(shown(ToDoEditorClock()()), shown(at(2030, 1, 2, 3, 4)));
    // The replaced clock outlives this test, so without this line later tests in the same process
    // would read 2030. The expectations above do not stop the test, so a failed one still gets
    // here.
    ToDoEditorClock() = saved;
}

} // namespace
