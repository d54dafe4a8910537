/*
 * Checks how a dialog moves the dates of events and to-dos, either by setting new dates or by
 * shifting the old ones. Ticks and item kinds first decide which controls are enabled, and that
 * result goes with the chosen dates into the calculation, so a tick on a disabled control has no
 * effect. A date of 0 means none. The end of an all-day event and a due day without time are
 * stored as the midnight after the last day shown, and many expected values turn on that one day.
 * Results are compared as text rounded to the minute.
 */
#include "modules/calendar/core/move_dates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace CalendarView;

namespace {

// Builds a day number with the time of day as its fraction; without a time it is the midnight that
// begins the day.
TDateTime mdAt(int Y, int M, int D, int h = 0, int m = 0)
{
    return qrvl::EncodeDate(Y, M, D) + qrvl::EncodeTime(h, m);
}

// To the minute, so that sums of day fractions compare as the user reads them.
std::string mdText(TDateTime V)
{
    if (V == 0)
        return "none";
    // Rounds before splitting into day and time. A sum that ends a hair below midnight would
    // otherwise print as 23:59 of the day before.
    const qint64 minutes = std::llround(V * qrvl::MinutesPerDay);
    const QDate day = qrvl::DateOf(std::floor(double(minutes) / qrvl::MinutesPerDay));
    const qint64 inDay = minutes - qint64(std::floor(double(minutes) / qrvl::MinutesPerDay)) * 1440;
    return QStringLiteral("%1 %2:%3")
        .arg(day.toString(Qt::ISODate))
        .arg(inDay / 60, 2, 10, QLatin1Char('0'))
        .arg(inDay % 60, 2, 10, QLatin1Char('0'))
        .toStdString();
}

// Deltas are fractions of a day and keep their sign, so a move from 10:00 back to 08:15 reads
// "-105 min".
std::string mdDelta(TDateTime V)
{
    return std::to_string(std::llround(V * qrvl::MinutesPerDay)) + " min";
}

// Derives Enabled from the same ticks and kinds the dialog would use, so a case cannot combine a
// tick with an enabling that never occurs. An EndDate left out is an invalid QDate and must not be
// reached by an enabled end.
TMoveSet mdSet(TMoveChecks Checks, quint32 Kinds, QDate StartDate, TDateTime StartTime, QDate EndDate = {},
               TDateTime EndTime = 0)
{
    TMoveSet s;
    s.Checks = Checks;
    s.Enabled = MoveDatesEnabled(Checks, Kinds);
    s.StartDate = StartDate;
    s.StartTime = StartTime;
    s.EndDate = EndDate;
    s.EndTime = EndTime;
    return s;
}

TEST(MoveDatesTest, KindsDecideWhatIsShown)
{
    struct Case
    {
        const char *Name;
        quint32 Kinds;
        TMoveLayout Expected;
    };
    // A mixed selection is not the sum of both kinds: it shares the second flag with events and
    // the third with to-dos, while the first and fourth need to-dos alone.
    const Case cases[] = {
        {"events only", MoveKindEvents, {false, true, false, false}},
        {"to-dos only", MoveKindToDos, {true, false, true, true}},
        {"mixed", MoveKindEvents | MoveKindToDos, {false, true, true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MoveDatesLayout(c.Kinds), c.Expected);
    }
}

// While the duration is kept, only one side can be chosen, as the other follows from it. Ticking
// one side therefore disables the other, and ticking both disables keeping the duration.
TEST(MoveDatesTest, EnablingChain)
{
    struct Case
    {
        const char *Name;
        TMoveChecks Checks;
        quint32 Kinds;
        TMoveEnabled Expected;
    };
    // The default start is ticked with its date and time, the duration is kept and the end is
    // unticked. Each variant below changes only what its case is about, and some build on an
    // earlier variant.
    const TMoveChecks first; // the form's ticks
    TMoveChecks startUnticked = first;
    startUnticked.Start = false;
    TMoveChecks endTicked = startUnticked;
    endTicked.End = true;
    TMoveChecks both = endTicked;
    both.Start = true;
    both.KeepDuration = false;
    TMoveChecks shift = first;
    shift.SetMode = false;
    TMoveChecks allDay = first;
    allDay.AllDay = true;
    // Reused for to-dos and events: only a to-do can lose its start, so for events the same tick
    // must leave the date and time enabled.
    TMoveChecks noStart = first;
    noStart.StartNone = true;
    const quint32 ev = MoveKindEvents, td = MoveKindToDos, mix = MoveKindEvents | MoveKindToDos;
    //                                 allDay start sNone sDate sTime sDP   sTP   end   eNone eDate eTime eDP
    //                                 eTP  keep  amount
    const Case cases[] = {
        {"first use, events",
         first,
         ev,
         {true, true, false, true, true, true, true, false, false, false, false, false, false, true, false}},
        {"first use, to-dos",
         first,
         td,
         {false, true, true, true, true, true, true, false, false, false, false, false, false, true, false}},
        {"mixed: no all-day",
         first,
         mix,
         {false, true, false, true, true, true, true, false, false, false, false, false, false, true, false}},
        {"keep, start unticked: both sides free",
         startUnticked,
         ev,
         {true, true, false, false, false, false, false, true, false, false, false, false, false, true,
          false}},
        {"keep, end ticked: start follows",
         endTicked,
         ev,
         {true, false, false, false, false, false, false, true, false, true, true, true, true, true, false}},
        {"both sides chosen: no kept duration",
         both,
         ev,
         {true, true, false, true, true, true, true, true, false, true, true, true, true, false, false}},
        {"shift mode",
         shift,
         ev,
         {false, false, false, false, false, false, false, false, false, false, false, false, false, false,
          true}},
        {"all day: no times",
         allDay,
         ev,
         {true, true, false, true, false, true, false, false, false, false, false, false, false, true,
          false}},
        {"to-do start removed",
         noStart,
         td,
         {false, true, true, false, false, false, false, false, false, false, false, false, false, true,
          false}},
        {"a none tick from a to-do selection does not count for events",
         noStart,
         ev,
         {true, true, false, true, true, true, true, false, false, false, false, false, false, true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MoveDatesEnabled(c.Checks, c.Kinds), c.Expected);
    }
}

// The ticks are stored as one number, where -1 means nothing stored and gives the form's own
// ticks, and 0 means shift mode. In set mode 5 is the start with kept duration, adding 2 ticks the
// end, and 8 stands for all day.
TEST(MoveDatesTest, StoredOptions)
{
    const TMoveChecks form;
    EXPECT_EQ(MoveChecksFromOptions(-1, form), form);
    TMoveChecks shift = form;
    shift.SetMode = false;
    EXPECT_EQ(MoveChecksFromOptions(0, form), shift);
    TMoveChecks endAllDay = form;
    endAllDay.Start = false;
    endAllDay.End = true;
    endAllDay.KeepDuration = false;
    endAllDay.AllDay = true;
    EXPECT_EQ(MoveChecksFromOptions(10, form), endAllDay);
    EXPECT_EQ(MoveOptionsOf(endAllDay), 10);
    // Both sides with a kept duration: never stored by the dialog; the end would stay disabled.
    const TMoveChecks handEdited = MoveChecksFromOptions(7, form);
    EXPECT_TRUE(handEdited.Start && handEdited.End);
    EXPECT_FALSE(handEdited.KeepDuration);
    // With the duration still kept, the ticked start would disable the end, so dropping it is what
    // makes both sides usable.
    EXPECT_TRUE(MoveDatesEnabled(handEdited, MoveKindEvents).End);
    EXPECT_EQ(MoveOptionsOf(form), 5);
    EXPECT_EQ(MoveOptionsOf(shift), 0);
    TMoveChecks none = form;
    none.Start = none.KeepDuration = false;
    // Set mode with neither side ticked may not become 0, since 0 is read back as shift mode.
    EXPECT_EQ(MoveOptionsOf(none), 3);

    struct AmountCase
    {
        const char *Text;
        int Expected;
    };
    // Amounts from 1 to 1000 count and anything else becomes 1, with blanks around the number
    // ignored. The first entry names its type because the loop cannot deduce one from plain nested
    // braces.
    for (const AmountCase &c :
         {AmountCase{"7", 7}, {"", 1}, {"abc", 1}, {"0", 1}, {"1000", 1000}, {"1001", 1}, {" 12 ", 12}}) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(MoveAmountOf(QString::fromLatin1(c.Text)), c.Expected);
    }

    struct TimeCase
    {
        TDateTime Now;
        const char *Expected;
    };
    // The proposal goes up to the next ten minutes, and a started minute counts: 10:09:30 gives
    // 10:10. After 23:50 it wraps to 0, the midnight without a day.
    for (const TimeCase &c : {TimeCase{mdAt(2026, 12, 16, 10, 3), "10:10"},
                              {mdAt(2026, 12, 16, 10, 11), "10:20"},
                              {mdAt(2026, 12, 16, 10, 9) + 0.5 / 1440, "10:10"},
                              {mdAt(2026, 12, 16, 23, 55), "00:00"},
                              {mdAt(2026, 12, 16, 23, 51), "00:00"},
                              {mdAt(2026, 12, 16, 23, 59) + 59.0 / 86400, "00:00"}}) {
        SCOPED_TRACE(c.Expected);
        // The added date is needed because mdText prints 0 as "none", which is too short for
        // substr(11). Those 11 characters are the date and the blank after it.
        EXPECT_EQ(mdText(MoveProposedTime(c.Now) + qrvl::EncodeDate(2000, 1, 1)).substr(11),
                  std::string(c.Expected));
        EXPECT_LT(MoveProposedTime(c.Now), 1.0);
        // A whole number of ten-minute steps, so no time field can round it onto another day.
        const double steps = MoveProposedTime(c.Now) * 144;
        EXPECT_EQ(steps, std::round(steps));
    }
}

TEST(MoveDatesTest, SetMode)
{
    struct Case
    {
        const char *Name;
        TMoveItemDates Item;
        TMoveSet Set;
        const char *Start;
        const char *End;
        // Whether the result is all day, which the tick can set for an item that was not.
        bool AllDay;
        // How far the reminders move: with the start if the item has one before and after,
        // otherwise with the due date. It is 0 if that date is new, removed or unchanged.
        const char *Reminders;
    };
    const quint32 ev = MoveKindEvents, td = MoveKindToDos;
    const QDate tomorrow(2026, 12, 17);
    const TMoveChecks first;
    TMoveChecks dateOnly = first;
    dateOnly.StartTime = false;
    TMoveChecks timeOnly = first;
    timeOnly.StartDate = false;
    TMoveChecks endOnly = first;
    endOnly.Start = false;
    endOnly.End = true;
    // Variants built from this one inherit the duration that is not kept; endKeep turns it back
    // on.
    endOnly.KeepDuration = false;
    TMoveChecks endKeep = endOnly;
    endKeep.KeepDuration = true;
    // The end stays ticked but its date does not, so the item keeps its own end day and only the
    // time is set.
    TMoveChecks endDateKept = endOnly;
    endDateKept.EndDate = false;
    TMoveChecks endNone = endOnly;
    endNone.EndNone = true;
    TMoveChecks startNone = first;
    startNone.StartNone = true;
    TMoveChecks allDay = first;
    allDay.AllDay = true;
    TMoveChecks bothSides = endOnly;
    bothSides.Start = true;
    TMoveChecks endAllDay = endOnly;
    endAllDay.AllDay = true;

    // The values are start, end, all day and whether it is a to-do. The last one matters because a
    // midnight end means a day without time for a to-do, but a plain time for a timed event.
    const TMoveItemDates meeting{mdAt(2026, 12, 16, 10, 0), mdAt(2026, 12, 16, 11, 30), false, false};
    // A to-do due on the 20th without a time: stored as the 21st's midnight.
    const TMoveItemDates dueDay{0, mdAt(2026, 12, 21), false, true};
    // 54 hours long, so a start at 18:00 puts the new end exactly on midnight.
    const TMoveItemDates dueTimed{mdAt(2026, 12, 18, 9, 0), mdAt(2026, 12, 20, 15, 0), false, true};
    const TMoveItemDates wholeDays{mdAt(2026, 12, 18), mdAt(2026, 12, 21), false, true};
    // Shown as the 16th and 17th, since the stored end is the midnight after the last day.
    const TMoveItemDates allDayEvent{mdAt(2026, 12, 16), mdAt(2026, 12, 18), true, false};
    const TMoveItemDates noDates{0, 0, false, true};
    // Start 18th 09:00, due on the 20th without time.
    const TMoveItemDates dueDayTimedStart{mdAt(2026, 12, 18, 9, 0), mdAt(2026, 12, 21), false, true};

    // Moving the 54-hour to-do to the 17th at 18:00 ends it at midnight of the 20th. That would
    // read as due on the 19th, so it is stored as the 21st, and the reminders follow the start by
    // -900 minutes. With the due day set to the 24th, the start is 54 hours before that day
    // begins, the 21st at 18:00, while the due date is stored as the 25th.
    const Case cases[] = {
        {"start tomorrow 14:00 keeps the 1:30 length and moves the reminders", meeting,
         mdSet(first, ev, tomorrow, qrvl::EncodeTime(14, 0)), "2026-12-17 14:00", "2026-12-17 15:30", false,
         "1680 min"},
        {"date alone keeps the time of day", meeting, mdSet(dateOnly, ev, tomorrow, qrvl::EncodeTime(14, 0)),
         "2026-12-17 10:00", "2026-12-17 11:30", false, "1440 min"},
        {"time alone keeps the day", meeting, mdSet(timeOnly, ev, tomorrow, qrvl::EncodeTime(8, 15)),
         "2026-12-16 08:15", "2026-12-16 09:45", false, "-105 min"},
        {"end alone", meeting, mdSet(endOnly, ev, {}, 0, tomorrow, qrvl::EncodeTime(9, 0)),
         "2026-12-16 10:00", "2026-12-17 09:00", false, "0 min"},
        {"end with kept length moves the start", meeting,
         mdSet(endKeep, ev, {}, 0, tomorrow, qrvl::EncodeTime(9, 0)), "2026-12-17 07:30", "2026-12-17 09:00",
         false, "1290 min"},
        {"both sides chosen", meeting,
         mdSet(bothSides, ev, tomorrow, qrvl::EncodeTime(8, 0), QDate(2026, 12, 19), qrvl::EncodeTime(18, 0)),
         "2026-12-17 08:00", "2026-12-19 18:00", false, "1320 min"},
        {"all day: the day picked, the length kept", meeting,
         mdSet(allDay, ev, tomorrow, qrvl::EncodeTime(14, 0)), "2026-12-17 10:00", "2026-12-17 11:30", true,
         "1440 min"},
        {"all-day event's end picked is its last day shown", allDayEvent,
         mdSet(endAllDay, ev, {}, 0, QDate(2026, 12, 20), 0), "2026-12-16 00:00", "2026-12-21 00:00", true,
         "0 min"},
        {"due day picked without time: stored as the next midnight", dueDay,
         mdSet(endOnly, td, {}, 0, QDate(2026, 12, 24), 0), "none", "2026-12-25 00:00", false, "5760 min"},
        {"due day kept, time given: the day shown, not the stored midnight", dueDay,
         mdSet(endDateKept, td, {}, 0, {}, qrvl::EncodeTime(15, 0)), "none", "2026-12-20 15:00", false,
         "-540 min"},
        {"due day kept, no time: unchanged", dueDay, mdSet(endDateKept, td, {}, 0, {}, 0), "none",
         "2026-12-21 00:00", false, "0 min"},
        {"timed due to a day: kept length grows by the day", dueTimed,
         mdSet(endKeep, td, {}, 0, QDate(2026, 12, 24), 0), "2026-12-21 18:00", "2026-12-25 00:00", false,
         "4860 min"},
        {"to-do start to a day with kept whole-day length", wholeDays, mdSet(first, td, tomorrow, 0),
         "2026-12-17 00:00", "2026-12-20 00:00", false, "-1440 min"},
        {"timed to-do whose new end falls on midnight ends a day later", dueTimed,
         mdSet(first, td, tomorrow, qrvl::EncodeTime(18, 0)), "2026-12-17 18:00", "2026-12-21 00:00", false,
         "-900 min"},
        {"timed start, due without time: the due keeps its day count and no time", dueDayTimedStart,
         mdSet(first, td, tomorrow, qrvl::EncodeTime(14, 0)), "2026-12-17 14:00", "2026-12-20 00:00", false,
         "-1140 min"},
        {"start removed: reminders stay", dueTimed, mdSet(startNone, td, tomorrow, qrvl::EncodeTime(8, 0)),
         "none", "2026-12-20 15:00", false, "0 min"},
        {"due removed", dueTimed, mdSet(endNone, td, {}, 0, tomorrow, 0), "2026-12-18 09:00", "none", false,
         "0 min"},
        {"no start: a time alone makes none", noDates, mdSet(timeOnly, td, tomorrow, qrvl::EncodeTime(8, 0)),
         "none", "none", false, "0 min"},
        {"no start: a date gives one, reminders stay", noDates,
         mdSet(first, td, tomorrow, qrvl::EncodeTime(8, 0)), "2026-12-17 08:00", "none", false, "0 min"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The calculation gets one item at a time, so items of different lengths can share the
        // same set of choices.
        const TMovedDates r = MoveDatesSet(c.Item, c.Set);
        EXPECT_EQ(mdText(r.Start), std::string(c.Start));
        EXPECT_EQ(mdText(r.End), std::string(c.End));
        EXPECT_EQ(r.AllDay, c.AllDay);
        EXPECT_EQ(mdDelta(r.ReminderDelta), std::string(c.Reminders));
    }
}

// Start and end are each moved by the same calendar step. Months and years clamp the day to the
// target month, so 31 January goes to 28 February and the reminders move by the real distance, 28
// days or 40320 minutes.
TEST(MoveDatesTest, ShiftMode)
{
    struct Case
    {
        const char *Name;
        TMoveItemDates Item;
        // Amount, unit, and true for earlier. The amount itself is positive, and the flag gives
        // the direction.
        TMoveShift Shift;
        const char *Start;
        const char *End;
        const char *Reminders;
    };
    const TMoveItemDates jan31{mdAt(2027, 1, 31, 9, 0), mdAt(2027, 1, 31, 10, 0), false, false};
    const TMoveItemDates endOnly{0, mdAt(2027, 1, 31, 17, 0), false, true};
    // Due on 30 April without time (stored 1 May): a month later is 30 May, not 31 May.
    const TMoveItemDates dueApr30{0, mdAt(2027, 5, 1), false, true};
    // Moving the stored end of 1 May directly would give 1 June and a two-day event. The last day
    // shown, 30 April, is moved instead and goes to 30 May, stored as the 31st.
    const TMoveItemDates allDayApr30{mdAt(2027, 4, 30), mdAt(2027, 5, 1), true, false};
    // 2029 has no 29 February, so the day clamps to the 28th, 365 days or 525600 minutes later.
    const TMoveItemDates leap{mdAt(2028, 2, 29, 12, 0), mdAt(2028, 2, 29, 13, 0), false, false};
    const Case cases[] = {
        {"a month later from the 31st",
         jan31,
         {1, muMonths, false},
         "2027-02-28 09:00",
         "2027-02-28 10:00",
         "40320 min"},
        {"no start: the end moves and the reminders with it",
         endOnly,
         {1, muMonths, false},
         "none",
         "2027-02-28 17:00",
         "40320 min"},
        {"2 hours earlier", jan31, {2, muHours, true}, "2027-01-31 07:00", "2027-01-31 08:00", "-120 min"},
        {"minutes", jan31, {45, muMinutes, false}, "2027-01-31 09:45", "2027-01-31 10:45", "45 min"},
        {"days earlier", jan31, {40, muDays, true}, "2026-12-22 09:00", "2026-12-22 10:00", "-57600 min"},
        {"a year from a leap day",
         leap,
         {1, muYears, false},
         "2029-02-28 12:00",
         "2029-02-28 13:00",
         "525600 min"},
        {"a due day shown moves as shown",
         dueApr30,
         {1, muMonths, false},
         "none",
         "2027-05-31 00:00",
         "43200 min"},
        {"an all-day event keeps its one day",
         allDayApr30,
         {1, muMonths, false},
         "2027-05-30 00:00",
         "2027-05-31 00:00",
         "43200 min"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const TMovedDates r = MoveDatesShift(c.Item, c.Shift);
        EXPECT_EQ(mdText(r.Start), std::string(c.Start));
        EXPECT_EQ(mdText(r.End), std::string(c.End));
        // A shift changes dates only, so the all-day state has to come out as it went in.
        EXPECT_EQ(r.AllDay, c.Item.AllDay);
        EXPECT_EQ(mdDelta(r.ReminderDelta), std::string(c.Reminders));
    }
    // A missing date stays missing; adding three days to 0 would turn it into a real date.
    EXPECT_EQ(MoveDateValue(0, {3, muDays, false}), 0);
}

} // namespace
