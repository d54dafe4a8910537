/*
 * Checks the arithmetic that keeps an event's start, end, all-day flag and keep-duration flag
 * consistent. Stored values enter through LoadedEventPeriod; each edit then goes through a
 * function that takes a period and returns a TEventPeriodChange, which holds the new period and
 * flags for follow-up work. Times are day counts with the time of day as the fraction, so 1.0 is a
 * day and 1.0 / 24 an hour. An all-day period holds the midnight that begins its last day as End,
 * while the stored form ends one day later. Most expected periods are written as text, and the
 * evTestText helpers bring results into the same form.
 */
#include "modules/calendar/core/event_dates.h"

#include "calendar_test_language.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <random>

using namespace CalendarView;

namespace {

// "2024-06-03 10:00" (3 June 2024 is a Monday).
TDateTime evTestAt(const char *Text)
{
    // The format has no seconds, so cases that need them add a fraction of a day, such as 40 /
    // qrvl::SecondsPerDay.
    const QDateTime dt = QDateTime::fromString(QString::fromLatin1(Text), QStringLiteral("yyyy-MM-dd HH:mm"));
    // A malformed literal is reported but does not stop the test, so a mismatch further down may
    // only be its consequence.
    EXPECT_TRUE(dt.isValid()) << Text;
    // Only the date and time fields are handed on, not the local zone that fromString attaches to
    // dt.
    return qrvl::DateTimeFromParts(dt.date(), dt.time());
}

QString evTestText(TDateTime D)
{
    // The format cuts seconds off instead of rounding: a value of 10:00:40 prints as 10:00. Text
    // comparison therefore shows whether the code under test rounded, but hides differences that
    // stay within the same minute.
    return qrvl::DateTimeToQDateTime(D, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Puts a whole period into one string, so that a single comparison covers both dates and both
// flags. Two all-day days from 3 June with keep-duration read "all-day 2024-06-03 00:00 -
// 2024-06-04 00:00 keep".
QString evTestText(const TEventPeriod &P)
{
    return (P.AllDay ? QStringLiteral("all-day ") : QString()) + evTestText(P.Start) + QStringLiteral(" - ") +
           evTestText(P.End) + (P.KeepDuration ? QStringLiteral(" keep") : QString());
}

TEventPeriod evTestPeriod(const char *Start, const char *End, bool AllDay, bool Keep)
{
    // The values go in as given, without the normalising that LoadedEventPeriod does. For an
    // all-day period the caller must pass the last day itself as End, not the midnight after it.
    return {evTestAt(Start), evTestAt(End), AllDay, Keep};
}

void activateEvDatesLanguage(const QTemporaryDir &Dir)
{
    // Text 900 holds the plural units and 901 the singular ones, which gives "2 days" but "1 day".
    // Text 847 holds both hints, the one for false first.
    activateCalendarTestLanguage(Dir, "900=minutes|hours|days\n901=minute|hour|day\n"
                                      "847=Duration not kept|Duration kept\n");
}

// Covers how stored values become a period that can be shown. A start of 0 means that there is
// none, and then Now decides the start.
TEST(EventDatesTest, LoadedPeriod)
{
    struct Case
    {
        const char *Name;
        TDateTime Start;
        TDateTime End;
        bool AllDay;
        // Only rows without a start give a real value here; the others pass 0.
        TDateTime Now;
        const char *Expected;
    };
    // Base for rows that need an exact fraction: 0.5 is noon and 0.0625 is 1.5 / 24, or 01:30.
    // Both fractions are exact in binary, so these rows sit precisely on a ten-minute step.
    const TDateTime monday = evTestAt("2024-06-03 00:00");
    // A stored all-day end is the midnight after the last day, so 3 June to 6 June 00:00 is shown
    // as 3 to 5 June. Timed values go to the nearest minute: 10:00:40 becomes 10:01, and 23:59:59
    // becomes 00:00 of the next day, which must carry the date along. An end before the start is
    // raised to the start.
    const Case cases[] = {
        {"timed", evTestAt("2024-06-03 10:00"), evTestAt("2024-06-03 11:30"), false, 0,
         "2024-06-03 10:00 - 2024-06-03 11:30"},
        {"all-day ending at midnight after its day shows one date", evTestAt("2024-06-01 00:00"),
         evTestAt("2024-06-02 00:00"), true, 0, "all-day 2024-06-01 00:00 - 2024-06-01 00:00"},
        {"all-day of three days", evTestAt("2024-06-03 00:00"), evTestAt("2024-06-06 00:00"), true, 0,
         "all-day 2024-06-03 00:00 - 2024-06-05 00:00"},
        {"all-day stored with times keeps its dates", evTestAt("2024-06-03 10:00"),
         evTestAt("2024-06-04 10:00"), true, 0, "all-day 2024-06-03 00:00 - 2024-06-03 00:00"},
        {"seconds are dropped as the time combo does",
         evTestAt("2024-06-03 10:00") + 40 / qrvl::SecondsPerDay, evTestAt("2024-06-03 11:00"), false, 0,
         "2024-06-03 10:01 - 2024-06-03 11:00"},
        {"an end at 23:59:59 rounds to the next midnight, not back to the day's start",
         evTestAt("2024-06-03 10:00"), evTestAt("2024-06-03 23:59") + 59 / qrvl::SecondsPerDay, false, 0,
         "2024-06-03 10:00 - 2024-06-04 00:00"},
        {"stored end before the start", evTestAt("2024-06-03 10:00"), evTestAt("2024-06-03 09:00"), false, 0,
         "2024-06-03 10:00 - 2024-06-03 10:00"},
        {"no start: next ten minutes, one hour", 0, 0, false, evTestAt("2024-06-03 10:03"),
         "2024-06-03 10:10 - 2024-06-03 11:10"},
        {"no start, now at 12:00 sharp stays", 0, 0, false, monday + 0.5,
         "2024-06-03 12:00 - 2024-06-03 13:00"},
        {"no start, now at 01:30 sharp goes on", 0, 0, false, monday + 0.0625,
         "2024-06-03 01:40 - 2024-06-03 02:40"},
        {"no start, late evening runs past midnight", 0, 0, false, evTestAt("2024-06-03 23:55"),
         "2024-06-04 00:00 - 2024-06-04 01:00"},
        {"new all-day event without times lasts its day", 0, 0, true, evTestAt("2024-06-03 10:03"),
         "all-day 2024-06-03 00:00 - 2024-06-03 00:00"},
        {"start before the first date", evTestAt("1899-12-31 10:00"), evTestAt("1900-01-02 10:00"), false, 0,
         "1900-01-01 00:00 - 1900-01-02 10:00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(evTestText(LoadedEventPeriod(c.Start, c.End, c.AllDay, false, c.Now)),
                  QString::fromLatin1(c.Expected))
            << c.Name;
    // The table passes false for keep-duration throughout, so the true case is checked here on its
    // own.
    EXPECT_TRUE(LoadedEventPeriod(evTestAt("2024-06-03 10:00"), evTestAt("2024-06-03 11:00"), false, true, 0)
                    .KeepDuration);
}

TEST(EventDatesTest, StoredEndStartAndEndMinimum)
{
    // The last day is 5 June, so the stored end is 6 June 00:00 and the length is 6 - 3 = 3 days.
    // Whole days are exact as doubles, which allows an exact comparison of the length.
    const TEventPeriod allDay = evTestPeriod("2024-06-03 00:00", "2024-06-05 00:00", true, false);
    EXPECT_EQ(evTestText(StartDateTime(allDay)), "2024-06-03 00:00");
    EXPECT_EQ(evTestText(StoredEndDateTime(allDay)), "2024-06-06 00:00");
    EXPECT_EQ(PeriodDuration(allDay), 3.0);
    EXPECT_EQ(evTestText(EndDateMinimum(allDay)), "2024-06-03 00:00");

    // A timed period gets no extra day: 22:00 to 00:30 is 2.5 hours, or 150 minutes. The product
    // is rounded before comparing because such a fraction of a day need not be exact.
    const TEventPeriod timed = evTestPeriod("2024-06-03 22:00", "2024-06-04 00:30", false, true);
    EXPECT_EQ(evTestText(StoredEndDateTime(timed)), "2024-06-04 00:30");
    EXPECT_EQ(std::lround(PeriodDuration(timed) * qrvl::MinutesPerDay), 150);
    // With keep-duration an earlier end moves the start instead, so the end date is free.
    EXPECT_EQ(EndDateMinimum(timed), 1.0);

    // A loaded all-day event is stored back as it came.
    const TEventPeriod loaded =
        LoadedEventPeriod(evTestAt("2024-06-01 00:00"), evTestAt("2024-06-02 00:00"), true, false, 0);
    // Loading takes a day off the end and storing adds it back: 2 June 00:00 is held as 1 June and
    // goes out as 2 June 00:00 again.
    EXPECT_EQ(evTestText(StoredEndDateTime(loaded)), "2024-06-02 00:00");
}

TEST(EventDatesTest, DurationList)
{
    // Declared before the language is activated and removed when the test ends, so the directory
    // is there for all the calls below.
    QTemporaryDir dir;
    activateEvDatesLanguage(dir);
    // The position in these lists is the index that PeriodDurationChosen takes. In the timed list
    // 4 is half an hour, 6 one hour and 11 eight hours; in the all-day list 2 is three days.
    // Inserting a preset shifts the indexes used in the other tables.
    const QStringList timed = {"0:00", "0:05", "0:10", "0:15", "0:30", "0:45",
                               "1:00", "2:00", "3:00", "4:00", "6:00", "8:00"};
    const QStringList allDay = {"1 day",  "2 days", "3 days",  "4 days",
                                "5 days", "7 days", "10 days", "14 days"};
    // These sizes are also the index of the entry appended for a length that is no preset: 12 for
    // timed periods and 8 for all-day ones.
    EXPECT_EQ(DurationPresets(false).size(), 12);
    EXPECT_EQ(DurationPresets(true).size(), 8);

    struct Case
    {
        const char *Name;
        TEventPeriod Period;
        QStringList Entries;
        int Selected;
    };
    // A length without a preset is appended and selected, as 10:00 to 11:20 gives "1:20" at index
    // 12. All-day lengths count both end days: 3 to 8 June is six days although End - Start is 5,
    // and 3 to 16 June is the 14-day preset.
    const Case cases[] = {
        {"one hour", evTestPeriod("2024-06-03 10:00", "2024-06-03 11:00", false, false), timed, 6},
        {"zero length", evTestPeriod("2024-06-03 10:00", "2024-06-03 10:00", false, false), timed, 0},
        {"1 hour 20 minutes appended", evTestPeriod("2024-06-03 10:00", "2024-06-03 11:20", false, false),
         timed + QStringList{"1:20"}, 12},
        {"over a day", evTestPeriod("2024-06-03 10:00", "2024-06-04 12:00", false, false),
         timed + QStringList{"1 day 2:00"}, 12},
        {"one all-day day", evTestPeriod("2024-06-03 00:00", "2024-06-03 00:00", true, false), allDay, 0},
        {"two weeks", evTestPeriod("2024-06-03 00:00", "2024-06-16 00:00", true, false), allDay, 7},
        {"six days appended", evTestPeriod("2024-06-03 00:00", "2024-06-08 00:00", true, false),
         allDay + QStringList{"6 days"}, 8},
    };
    for (const Case &c : cases) {
        const TDurationList list = FillDurationList(c.Period);
        EXPECT_EQ(list.Entries, c.Entries) << c.Name;
        EXPECT_EQ(list.Selected, c.Selected) << c.Name;
        // Exact equality: the list must carry the same value that PeriodDuration gives, not one
        // worked back from the entry's text.
        EXPECT_EQ(list.Duration, PeriodDuration(c.Period)) << c.Name;
    }
}

// The random test casts the numbers 0 to 7 to this type. A new value needs that range widened and
// its own case in evTestApply.
enum class TEvAction { StartDate, StartTime, EndDate, EndTime, Duration, AllDayOn, AllDayOff, Keep };

// Lets a table row name an edit as plain data. Value is read only by the four date and time
// actions and Index only by Duration, so rows pass 0 for whatever their action ignores.
TEventPeriodChange evTestApply(const TEventPeriod &P, TEvAction Action, TDateTime Value, int Index = 0)
{
    switch (Action) {
    case TEvAction::StartDate:
        return PeriodStartDateChanged(P, Value);
    case TEvAction::StartTime:
        return PeriodStartTimeChanged(P, Value);
    case TEvAction::EndDate:
        return PeriodEndDateChanged(P, Value);
    case TEvAction::EndTime:
        return PeriodEndTimeChanged(P, Value);
    case TEvAction::Duration:
        return PeriodDurationChosen(P, Index);
    case TEvAction::AllDayOn:
        return PeriodAllDaySwitched(P, true);
    case TEvAction::AllDayOff:
        return PeriodAllDaySwitched(P, false);
    // This flips the flag instead of setting it, so applying it twice leads back to the first
    // state.
    case TEvAction::Keep:
        return PeriodKeepDurationToggled(P);
    }
    // Reached only with a value outside the enum; the default result keeps the function from
    // ending without a return value.
    return {};
}

// A time combo's value: the time of day on whatever date the combo holds (none once cleared).
TDateTime evTestTime(int Hour, int Minute)
{
    // The result is a bare fraction of a day: 9:00 is 0.375 and midnight is 0. The functions under
    // test have to add the period's own date.
    return qrvl::EncodeTime(Hour, Minute);
}

// The all-day box depends on keep-duration in both directions. Ticking it for 3 June 22:00 to 4
// June 00:00 gives one day with the flag, but 3 to 4 June without it. Unticking it for 3 to 5 June
// leaves zero length at 3 June 00:00 without the flag, and runs to 6 June 00:00, all three days,
// with it.
TEST(EventDatesTest, ChangesKeepStartEndAndDurationConsistent)
{
    struct Case
    {
        const char *Name;
        TEventPeriod Period;
        TEvAction Action;
        // A midnight for date actions. For time actions only the time of day counts: 2030-01-01
        // 09:30 sets 09:30 on the period's own date.
        TDateTime Value;
        int Index;
        // Written as evTestText prints it, flags included, so a row also fails when an edit
        // changes a flag it should leave alone.
        const char *Expected;
    };
    using A = TEvAction;
    // The same hour exists with and without keep-duration, so paired rows show what the flag alone
    // does. An end time of 12:30 gives 10:00 to 12:30 without it and 11:30 to 12:30 with it.
    const TEventPeriod hour = evTestPeriod("2024-06-03 10:00", "2024-06-03 11:00", false, false);
    const TEventPeriod hourKept = evTestPeriod("2024-06-03 10:00", "2024-06-03 11:00", false, true);
    // End is the last day, 4 June. When a start time of 09:00 turns the event into a timed one,
    // the kept end is therefore 5 June 00:00, while without keep-duration the length drops to
    // zero.
    const TEventPeriod twoDays = evTestPeriod("2024-06-03 00:00", "2024-06-04 00:00", true, false);
    const TEventPeriod twoDaysKept = evTestPeriod("2024-06-03 00:00", "2024-06-04 00:00", true, true);
    // Start dates are limited first and the length is then applied: 1850 becomes 1900-01-01 and
    // 2150 becomes 2099-12-31, with time and length kept. An end edit with keep-duration can push
    // the start below the first date, and then the length gives way: two days that should end at
    // 1900-01-01 10:00 shrink to 00:00 to 10:00 on that day.
    const Case cases[] = {
        // Start date.
        // A moved start takes the end along, with keep-duration or without.
        {"later start date moves the end", hour, A::StartDate, evTestAt("2024-06-05 00:00"), 0,
         "2024-06-05 10:00 - 2024-06-05 11:00"},
        {"earlier start date moves the end", hour, A::StartDate, evTestAt("2024-06-02 00:00"), 0,
         "2024-06-02 10:00 - 2024-06-02 11:00"},
        {"a period over midnight keeps its length",
         evTestPeriod("2024-06-03 22:00", "2024-06-04 01:30", false, false), A::StartDate,
         evTestAt("2024-06-10 00:00"), 0, "2024-06-10 22:00 - 2024-06-11 01:30"},
        {"kept duration moves the end", hourKept, A::StartDate, evTestAt("2024-06-05 00:00"), 0,
         "2024-06-05 10:00 - 2024-06-05 11:00 keep"},
        {"all-day keeps its number of days", twoDays, A::StartDate, evTestAt("2024-06-06 00:00"), 0,
         "all-day 2024-06-06 00:00 - 2024-06-07 00:00"},
        {"all-day moved earlier", twoDays, A::StartDate, evTestAt("2024-05-31 00:00"), 0,
         "all-day 2024-05-31 00:00 - 2024-06-01 00:00"},
        {"all-day kept duration", twoDaysKept, A::StartDate, evTestAt("2024-06-06 00:00"), 0,
         "all-day 2024-06-06 00:00 - 2024-06-07 00:00 keep"},
        {"start date before the first date", hourKept, A::StartDate, evTestAt("1850-01-01 00:00"), 0,
         "1900-01-01 10:00 - 1900-01-01 11:00 keep"},
        {"start date after the last date", hour, A::StartDate, evTestAt("2150-01-01 00:00"), 0,
         "2099-12-31 10:00 - 2099-12-31 11:00"},
        // Start time.
        {"start time after the end moves the end", hour, A::StartTime, evTestTime(12, 0), 0,
         "2024-06-03 12:00 - 2024-06-03 13:00"},
        {"earlier start time moves the end", hour, A::StartTime, evTestTime(9, 0), 0,
         "2024-06-03 09:00 - 2024-06-03 10:00"},
        {"start time runs the end past midnight", hour, A::StartTime, evTestTime(23, 30), 0,
         "2024-06-03 23:30 - 2024-06-04 00:30"},
        {"kept duration follows the start time", hourKept, A::StartTime, evTestTime(12, 0), 0,
         "2024-06-03 12:00 - 2024-06-03 13:00 keep"},
        {"kept duration runs past midnight",
         evTestPeriod("2024-06-03 23:00", "2024-06-04 00:00", false, true), A::StartTime, evTestTime(23, 30),
         0, "2024-06-03 23:30 - 2024-06-04 00:30 keep"},
        {"the combo's date does not count", hour, A::StartTime, evTestAt("2030-01-01 09:30"), 0,
         "2024-06-03 09:30 - 2024-06-03 10:30"},
        {"a time leaves all-day, zero-length", twoDays, A::StartTime, evTestTime(9, 0), 0,
         "2024-06-03 09:00 - 2024-06-03 09:00"},
        {"a time leaves all-day, end kept at midnight", twoDaysKept, A::StartTime, evTestTime(9, 0), 0,
         "2024-06-03 09:00 - 2024-06-05 00:00 keep"},
        {"midnight in a cleared combo keeps all-day", twoDaysKept, A::StartTime, 0, 0,
         "all-day 2024-06-03 00:00 - 2024-06-04 00:00 keep"},
        // End date: only the end moves, unless keep-duration takes the start along.
        {"later end date", hour, A::EndDate, evTestAt("2024-06-05 00:00"), 0,
         "2024-06-03 10:00 - 2024-06-05 11:00"},
        {"end date before the start date stops at the start date",
         evTestPeriod("2024-06-03 10:00", "2024-06-05 11:00", false, false), A::EndDate,
         evTestAt("2024-06-01 00:00"), 0, "2024-06-03 10:00 - 2024-06-03 11:00"},
        {"end time of day before the start on its date",
         evTestPeriod("2024-06-03 10:00", "2024-06-05 09:00", false, false), A::EndDate,
         evTestAt("2024-06-03 00:00"), 0, "2024-06-03 10:00 - 2024-06-03 10:00"},
        {"kept duration moves the start", hourKept, A::EndDate, evTestAt("2024-06-05 00:00"), 0,
         "2024-06-05 10:00 - 2024-06-05 11:00 keep"},
        {"kept duration, earlier end date", hourKept, A::EndDate, evTestAt("2024-06-01 00:00"), 0,
         "2024-06-01 10:00 - 2024-06-01 11:00 keep"},
        {"all-day kept duration moves the first day", twoDaysKept, A::EndDate, evTestAt("2024-06-07 00:00"),
         0, "all-day 2024-06-06 00:00 - 2024-06-07 00:00 keep"},
        {"all-day later last day", twoDays, A::EndDate, evTestAt("2024-06-08 00:00"), 0,
         "all-day 2024-06-03 00:00 - 2024-06-08 00:00"},
        {"all-day last day before the first", twoDays, A::EndDate, evTestAt("2024-06-01 00:00"), 0,
         "all-day 2024-06-03 00:00 - 2024-06-03 00:00"},
        {"kept duration stops at the first date",
         evTestPeriod("1900-01-03 10:00", "1900-01-05 10:00", false, true), A::EndDate,
         evTestAt("1900-01-01 00:00"), 0, "1900-01-01 00:00 - 1900-01-01 10:00 keep"},
        // End time.
        {"end time before the start", hour, A::EndTime, evTestTime(9, 0), 0,
         "2024-06-03 10:00 - 2024-06-03 10:00"},
        {"later end time", hour, A::EndTime, evTestTime(12, 30), 0, "2024-06-03 10:00 - 2024-06-03 12:30"},
        {"kept duration moves the start time", hourKept, A::EndTime, evTestTime(12, 30), 0,
         "2024-06-03 11:30 - 2024-06-03 12:30 keep"},
        {"kept duration moves the start to the day before",
         evTestPeriod("2024-06-03 00:30", "2024-06-03 01:30", false, true), A::EndTime, evTestTime(0, 15), 0,
         "2024-06-02 23:15 - 2024-06-03 00:15 keep"},
        {"an end time leaves all-day", twoDays, A::EndTime, evTestTime(15, 0), 0,
         "2024-06-03 00:00 - 2024-06-04 15:00"},
        {"an end time leaves all-day with keep-duration too", twoDaysKept, A::EndTime, evTestTime(15, 0), 0,
         "2024-06-03 00:00 - 2024-06-04 15:00 keep"},
        {"midnight in the end combo keeps an all-day event", twoDaysKept, A::EndTime, 0, 0,
         "all-day 2024-06-03 00:00 - 2024-06-04 00:00 keep"},
        // Duration list.
        {"zero-duration preset", hour, A::Duration, 0, 0, "2024-06-03 10:00 - 2024-06-03 10:00"},
        {"half an hour", hour, A::Duration, 0, 4, "2024-06-03 10:00 - 2024-06-03 10:30"},
        {"a preset keeps keep-duration", evTestPeriod("2024-06-03 20:00", "2024-06-03 21:00", false, true),
         A::Duration, 0, 11, "2024-06-03 20:00 - 2024-06-04 04:00 keep"},
        {"an hour from 23:00 ends at midnight",
         evTestPeriod("2024-06-03 23:00", "2024-06-03 23:05", false, false), A::Duration, 0, 6,
         "2024-06-03 23:00 - 2024-06-04 00:00"},
        {"three all-day days", twoDays, A::Duration, 0, 2, "all-day 2024-06-03 00:00 - 2024-06-05 00:00"},
        {"the appended all-day entry changes nothing",
         evTestPeriod("2024-06-03 00:00", "2024-06-08 00:00", true, false), A::Duration, 0, 8,
         "all-day 2024-06-03 00:00 - 2024-06-08 00:00"},
        {"the appended timed entry changes nothing",
         evTestPeriod("2024-06-03 10:00", "2024-06-03 11:20", false, false), A::Duration, 0, 12,
         "2024-06-03 10:00 - 2024-06-03 11:20"},
        // All-day box.
        {"on: 22:00 to midnight with keep-duration ends on the start day",
         evTestPeriod("2024-06-03 22:00", "2024-06-04 00:00", false, true), A::AllDayOn, 0, 0,
         "all-day 2024-06-03 00:00 - 2024-06-03 00:00 keep"},
        {"on: 22:00 to midnight without keep-duration ends the next day",
         evTestPeriod("2024-06-03 22:00", "2024-06-04 00:00", false, false), A::AllDayOn, 0, 0,
         "all-day 2024-06-03 00:00 - 2024-06-04 00:00"},
        {"on: zero-length at midnight never ends before it starts",
         evTestPeriod("2024-06-03 00:00", "2024-06-03 00:00", false, true), A::AllDayOn, 0, 0,
         "all-day 2024-06-03 00:00 - 2024-06-03 00:00 keep"},
        {"on: timed within a day", hour, A::AllDayOn, 0, 0, "all-day 2024-06-03 00:00 - 2024-06-03 00:00"},
        {"off: zero-length at midnight of the start date",
         evTestPeriod("2024-06-03 00:00", "2024-06-05 00:00", true, false), A::AllDayOff, 0, 0,
         "2024-06-03 00:00 - 2024-06-03 00:00"},
        {"off with keep-duration: midnight to midnight after the last day",
         evTestPeriod("2024-06-03 00:00", "2024-06-05 00:00", true, true), A::AllDayOff, 0, 0,
         "2024-06-03 00:00 - 2024-06-06 00:00 keep"},
        {"on while on changes nothing", twoDaysKept, A::AllDayOn, 0, 0,
         "all-day 2024-06-03 00:00 - 2024-06-04 00:00 keep"},
        // Keep-duration.
        {"toggling keep-duration leaves the period", hour, A::Keep, 0, 0,
         "2024-06-03 10:00 - 2024-06-03 11:00 keep"},
        {"and back", hourKept, A::Keep, 0, 0, "2024-06-03 10:00 - 2024-06-03 11:00"},
    };
    // Each row starts from its own period and only the resulting period is compared;
    // WhatTheEditorMustFollow covers the flags returned with it.
    for (const Case &c : cases)
        EXPECT_EQ(evTestText(evTestApply(c.Period, c.Action, c.Value, c.Index).Period),
                  QString::fromLatin1(c.Expected))
            << c.Name;
}

TEST(EventDatesTest, ZeroPresetEndsExactlyAtTheStart)
{
    // The period goes through loading first, so the preset is applied to a start that was already
    // rounded to the minute.
    const TEventPeriod p =
        LoadedEventPeriod(evTestAt("2024-06-03 10:35"), evTestAt("2024-06-03 11:00"), false, false, 0);
    const TEventPeriod zero = PeriodDurationChosen(p, 0).Period;
    // Compared as numbers, because the text form used in the tables would hide an End a hair away
    // from Start.
    EXPECT_EQ(zero.End, zero.Start);
    EXPECT_EQ(PeriodDuration(zero), 0.0);
    // The result must be recognised as the 0:00 preset again, not appended to the list as a length
    // of its own.
    EXPECT_EQ(FillDurationList(zero).Selected, 0);
}

TEST(EventDatesTest, WhatTheEditorMustFollow)
{
    struct Case
    {
        const char *Name;
        TEventPeriod Period;
        TEvAction Action;
        TDateTime Value;
        int Index;
        // StartDateSet, RederiveRule, MoveExactReminders, RebuildReminders, Modified
        bool Flags[5];
    };
    using A = TEvAction;
    const TEventPeriod hour = evTestPeriod("2024-06-03 10:00", "2024-06-03 11:00", false, false);
    const TEventPeriod hourKept = evTestPeriod("2024-06-03 10:00", "2024-06-03 11:00", false, true);
    // The flags follow from what happens to the start, not from the control used. With
    // keep-duration, an end date one day later moves the start to another day and sets all five,
    // just like a start date edit. An end time of 12:00 moves the start to 11:00 on the same day,
    // which leaves the rule and the reminder list alone.
    const Case cases[] = {
        {"start date", hour, A::StartDate, evTestAt("2024-06-04 00:00"), 0, {true, true, true, true, true}},
        {"start date with keep-duration marks the editor modified",
         hourKept,
         A::StartDate,
         evTestAt("2024-06-04 00:00"),
         0,
         {true, true, true, true, true}},
        {"start time", hour, A::StartTime, evTestTime(10, 30), 0, {true, false, true, false, true}},
        {"end date", hour, A::EndDate, evTestAt("2024-06-04 00:00"), 0, {false, false, false, false, true}},
        {"end date moving the start to another day",
         hourKept,
         A::EndDate,
         evTestAt("2024-06-04 00:00"),
         0,
         {true, true, true, true, true}},
        {"end time moving the start on its day",
         hourKept,
         A::EndTime,
         evTestTime(12, 0),
         0,
         {true, false, true, false, true}},
        {"end time", hour, A::EndTime, evTestTime(12, 0), 0, {false, false, false, false, true}},
        {"duration preset", hour, A::Duration, 0, 7, {false, false, false, false, true}},
        {"all-day on drops the start time", hour, A::AllDayOn, 0, 0, {true, false, true, true, true}},
        {"all-day off keeps the start at midnight",
         evTestPeriod("2024-06-03 00:00", "2024-06-04 00:00", true, false),
         A::AllDayOff,
         0,
         0,
         {false, false, false, true, true}},
        {"keep-duration re-derives the rule", hour, A::Keep, 0, 0, {true, true, false, true, false}},
        {"the appended duration entry",
         evTestPeriod("2024-06-03 10:00", "2024-06-03 11:20", false, false),
         A::Duration,
         0,
         12,
         {false, false, false, false, false}},
    };
    for (const Case &c : cases) {
        const TEventPeriodChange r = evTestApply(c.Period, c.Action, c.Value, c.Index);
        // Expected also when only the time of day moves, as from 10:00 to 10:30, and for the
        // keep-duration toggle, where the start does not move at all.
        EXPECT_EQ(r.StartDateSet, c.Flags[0]) << c.Name;
        EXPECT_EQ(r.RederiveRule, c.Flags[1]) << c.Name;
        // Goes with a real move of the start: all-day on takes 10:00 to 00:00 and sets it, while
        // all-day off leaves midnight where it was and does not.
        EXPECT_EQ(r.MoveExactReminders, c.Flags[2]) << c.Name;
        // Set when the start changes its day, when the all-day box is switched and when
        // keep-duration is toggled; a new time on the same day is not enough.
        EXPECT_EQ(r.RebuildReminders, c.Flags[3]) << c.Name;
        // The toggle leaves this false although it asks for other work. Choosing the appended
        // entry restates the present length of 1:20, so there all five flags stay false.
        EXPECT_EQ(r.Modified, c.Flags[4]) << c.Name;
    }
}

// Any sequence of changes keeps a period the controls can show: the end never before the start,
// whole minutes or whole days, the start within the picker's range, and with keep-duration a moved
// start or end keeps the duration.
TEST(EventDatesTest, AnySequenceOfChangesStaysShowable)
{
    // The fixed seed makes a failure repeatable with the same standard library, so the run and
    // step in the message can be found again.
    std::mt19937 gen(20261216);
    std::uniform_int_distribution<int> action(0, 7);
    // Dates stay within weeks of June 2024, far from the first and last start dates. Near those
    // the length may give way, and the length check below would no longer hold.
    std::uniform_int_distribution<int> dayOffset(-40, 40);
    std::uniform_int_distribution<int> minuteOfDay(0, 1439);
    // Reaches past both lists on purpose of coverage: 12 is an entry only when a length was
    // appended, 13 is none, and an all-day list ends at 7 or 8. Such a choice must still leave a
    // period that passes the checks.
    std::uniform_int_distribution<int> index(0, 13);
    const TDateTime base = evTestAt("2024-06-03 00:00");
    for (int run = 0; run < 200; ++run) {
        // Every second run starts all-day and every third with keep-duration, so runs 0 to 3
        // already cover the four combinations.
        TEventPeriod p = LoadedEventPeriod(base + dayOffset(gen) + minuteOfDay(gen) / qrvl::MinutesPerDay, 0,
                                           run % 2 == 0, run % 3 == 0, base);
        // Loads again from the start that the first call has normalised, now with an end one hour
        // after it.
        p = LoadedEventPeriod(p.Start, p.Start + 1.0 / 24, p.AllDay, p.KeepDuration, base);
        for (int step = 0; step < 40; ++step) {
            const auto a = TEvAction(action(gen));
            const bool dateAction = a == TEvAction::StartDate || a == TEvAction::EndDate;
            // Date actions get whole days and time actions a fraction below 1, since minute 1439
            // is 23:59.
            const TDateTime value =
                dateAction ? base + dayOffset(gen) : minuteOfDay(gen) / qrvl::MinutesPerDay;
            const TEventPeriod before = p;
            p = evTestApply(p, a, value, index(gen)).Period;
            const QString where = QStringLiteral("run %1 step %2: %3").arg(run).arg(step).arg(evTestText(p));
            // The fatal form ends the test at the first broken period, because each later step
            // would only build on it.
            ASSERT_GE(p.End, p.Start) << where.toStdString();
            ASSERT_GE(p.Start, FirstEventStartDate()) << where.toStdString();
            // The added day admits a start at any time on the last date, not just at its midnight.
            ASSERT_LT(p.Start, LastEventStartDate() + 1) << where.toStdString();
            // Whole units, and a time combo shows the same day (no value a hair before midnight).
            const double perDay = p.AllDay ? 1.0 : qrvl::MinutesPerDay;
            for (const TDateTime t : {p.Start, p.End}) {
                // A showable value is a whole number of units; the tolerance only absorbs rounding
                // in the double.
                ASSERT_NEAR(t * perDay, std::round(t * perDay), 1e-6) << where.toStdString();
                // A value just under midnight has a fraction close to 1 and would round to minute
                // 1440, which no time of day has.
                ASSERT_LT(std::llround((t - std::floor(t)) * qrvl::MinutesPerDay), 1440)
                    << where.toStdString();
            }
            const bool startMoved = a == TEvAction::StartDate || a == TEvAction::StartTime;
            const bool endMoved = a == TEvAction::EndDate || a == TEvAction::EndTime;
            // A moved start keeps the length always, a moved end with keep-duration; without it a
            // moved end leaves the start.
            if ((startMoved || (before.KeepDuration && endMoved)) && before.AllDay == p.AllDay) {
                // Edits that switch between all-day and timed are left out by the condition, since
                // they may change the length: 09:00 as start time of a two-day event gives zero
                // length without keep-duration.
                ASSERT_NEAR(PeriodDuration(p), PeriodDuration(before), 1e-9) << where.toStdString();
            }
            if (!before.KeepDuration && endMoved && before.AllDay == p.AllDay) {
                // Exact equality: the start must be passed through untouched, not recomputed from
                // the end.
                ASSERT_EQ(p.Start, before.Start) << where.toStdString();
            }
        }
    }
}

TEST(EventDatesTest, KeepDurationHint)
{
    QTemporaryDir dir;
    activateEvDatesLanguage(dir);
    EXPECT_EQ(KeepDurationHint(false), "Duration not kept");
    EXPECT_EQ(KeepDurationHint(true), "Duration kept");
}

} // namespace
