/*
 * Checks the decisions taken when a calendar event is stored: whether its time slot is free, which
 * route the save takes, and what an edit of a series carries over to its occurrences. The slot is
 * judged either from two counts or by laying the event's times over a list of dates and comparing
 * them with loaded events; both ways give a TTimeSlotResult, from which message and caption
 * follow. The other functions take flags, ids and times and return a route, a position or a list
 * of indexes. Inputs are values built in the tests, with dates in March 2025.
 */
#include "modules/calendar/core/event_store_rules.h"

#include "calendar_test_language.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace CalendarView;

namespace {

TDateTime storeTestAt(int d, int h, int m = 0)
{
    return qrvl::EncodeDate(2025, 3, d) + qrvl::EncodeTime(h, m);
}

// Midnight at the start of the day, the form used for occurrence dates and for all-day starts and
// ends.
TDateTime storeTestDay(int d)
{
    return qrvl::EncodeDate(2025, 3, d);
}

TEST(EventStoreRulesTest, SingleEventSlot)
{
    struct Case
    {
        const char *Name;
        int Busy;
        // In the rows this count includes the busy events: 2 and 3 stand for two busy events and
        // one free one.
        int Overlap;
        bool Exclusive;
        TTimeSlotResult Expected;
    };
    // Busy is decisive: one busy event gives tsBusyTaken whatever the edited event is. Only when
    // there is none does Exclusive matter, and then a single overlapping event is enough for
    // tsBusyOverlaps.
    const Case cases[] = {
        {"nothing there", 0, 0, false, tsFree},
        {"a busy event is there", 1, 1, false, tsBusyTaken},
        {"busy event wins over the edited busy flag", 2, 3, true, tsBusyTaken},
        {"free event beside a free one", 0, 2, false, tsFree},
        {"busy event beside a free one", 0, 1, true, tsBusyOverlaps},
        {"busy event alone", 0, 0, true, tsFree},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckTimeSlotSingle(c.Busy, c.Overlap, c.Exclusive), c.Expected) << c.Name;
}

// Series builds a new object on each call, so a test can change its copy without affecting the
// next table row.
class EventStoreSeriesSlotTest : public ::testing::Test
{
protected:
    // A daily series at 10:00-11:00 on 3, 4 and 5 March; the head is row 50.
    TSlotSeries Series()
    {
        // StartTime and EndTime describe the first occurrence and OccurrenceDates holds only
        // midnights. The time of day and the length are carried to each date, so 5 March is
        // checked from 10:00 to 11:00.
        TSlotSeries s;
        s.Event.idItem = 50;
        s.Event.idParent = 50;
        s.Event.StartTime = storeTestAt(3, 10);
        s.Event.EndTime = storeTestAt(3, 11);
        s.OccurrenceDates = {storeTestDay(3), storeTestDay(4), storeTestDay(5)};
        return s;
    }
    // Takes busy before allDay, while TSlotEvent is filled with allDay before busy. Both are bool,
    // so a mix-up would still compile.
    static TSlotEvent Event(qint64 id, qint64 parent, TDateTime start, TDateTime end, bool busy,
                            bool allDay = false)
    {
        return {id, parent, start, end, allDay, busy};
    }
};

TEST_F(EventStoreSeriesSlotTest, OccurrencesAgainstLoadedEvents)
{
    struct Case
    {
        const char *Name;
        bool EditedBusy;
        std::vector<TSlotEvent> Loaded;
        TTimeSlotResult Expected;
    };
    // Touching is not overlapping: an event that ends at 10:00 or starts at 11:00 leaves the slot
    // free, while 09:00 to 10:01 on 4 March cuts into it by a minute. Rows 50 and 51 carry the
    // series' own parent 50 and are skipped, but a row with parent 60 counts.
    const Case cases[] = {
        {"nothing loaded", true, {}, tsFree},
        {"busy event on the third day",
         false,
         {Event(7, 0, storeTestAt(5, 10, 30), storeTestAt(5, 12), true)},
         tsBusyTaken},
        {"free event while the series is busy",
         true,
         {Event(7, 0, storeTestAt(4, 9), storeTestAt(4, 10, 1), false)},
         tsBusyOverlaps},
        {"free event while the series is free",
         false,
         {Event(7, 0, storeTestAt(4, 9), storeTestAt(4, 12), false)},
         tsFree},
        {"ends exactly at the start",
         true,
         {Event(7, 0, storeTestAt(4, 9), storeTestAt(4, 10), true)},
         tsFree},
        {"starts exactly at the end",
         true,
         {Event(7, 0, storeTestAt(4, 11), storeTestAt(4, 12), true)},
         tsFree},
        {"zero length at the start",
         true,
         {Event(7, 0, storeTestAt(4, 10), storeTestAt(4, 10), true)},
         tsFree},
        {"between occurrences", true, {Event(7, 0, storeTestAt(4, 12), storeTestAt(5, 9), true)}, tsFree},
        {"all-day busy event against a timed series",
         false,
         {Event(7, 0, storeTestDay(4), storeTestDay(5), true, true)},
         tsFree},
        {"own series rows are skipped",
         true,
         {Event(51, 50, storeTestAt(4, 10), storeTestAt(4, 11), true),
          Event(50, 50, storeTestAt(3, 10), storeTestAt(3, 11), true)},
         tsFree},
        {"another series' occurrence",
         false,
         {Event(61, 60, storeTestAt(3, 10), storeTestAt(3, 10, 30), true)},
         tsBusyTaken},
        {"first hit decides in list order",
         false,
         {Event(7, 0, storeTestAt(3, 9), storeTestAt(3, 12), false),
          Event(8, 0, storeTestAt(3, 10), storeTestAt(3, 11), true)},
         tsBusyTaken},
    };
    // The last row shows that a free event beside a free series is no hit: the search goes on past
    // event 7 and ends at the busy event 8.
    for (const Case &c : cases) {
        TSlotSeries s = Series();
        s.Event.Exclusive = c.EditedBusy;
        EXPECT_EQ(CheckTimeSlotSeries(s, c.Loaded), c.Expected) << c.Name;
    }
}

// An event being made recurring has parent 0 like every single event: only its own row is
// skipped, the single events in the way still count.
TEST_F(EventStoreSeriesSlotTest, SingleEventMadeRecurringMeetsOtherSingles)
{
    TSlotSeries s = Series();
    s.Event.idItem = 70;
    s.Event.idParent = 0;
    // Row 70 is the edited event as stored so far. If it counted, the event would block its own
    // slot.
    const std::vector<TSlotEvent> own{Event(70, 0, storeTestAt(3, 10), storeTestAt(3, 11), true)};
    EXPECT_EQ(CheckTimeSlotSeries(s, own), tsFree);
    // Row 71 cuts into the 5 March occurrence from 10:00 to 10:15. It shares parent 0 with the
    // edited event and would be missed if rows were skipped by parent alone.
    const std::vector<TSlotEvent> other{Event(70, 0, storeTestAt(3, 10), storeTestAt(3, 11), false),
                                        Event(71, 0, storeTestAt(5, 10), storeTestAt(5, 10, 15), true)};
    EXPECT_EQ(CheckTimeSlotSeries(s, other), tsBusyTaken);

    // A new event has no row yet.
    s.Event.idItem = 0;
    EXPECT_EQ(CheckTimeSlotSeries(s, other), tsBusyTaken);
}

TEST_F(EventStoreSeriesSlotTest, AllDaySeriesAndNoOccurrences)
{
    // All-day and timed events are not held against each other. Here only event 8 can hit, through
    // the occurrence on 5 March; once that date is taken out, the timed event 7 on 4 March does
    // not count.
    TSlotSeries s = Series();
    s.Event.AllDay = true;
    s.Event.StartTime = storeTestDay(3);
    // The end is the midnight after the day, so each occurrence covers one whole day.
    s.Event.EndTime = storeTestDay(4);
    const std::vector<TSlotEvent> loaded{Event(7, 0, storeTestAt(4, 10), storeTestAt(4, 11), true),
                                         Event(8, 0, storeTestDay(5), storeTestDay(6), true, true)};
    EXPECT_EQ(CheckTimeSlotSeries(s, loaded), tsBusyTaken);
    s.OccurrenceDates = {storeTestDay(3), storeTestDay(4)};
    EXPECT_EQ(CheckTimeSlotSeries(s, loaded), tsFree) << "the timed busy event is of another kind";

    // Without dates there is no first or last occurrence to work from; the slot counts as free and
    // the range is 0 to 0.
    s.OccurrenceDates.clear();
    EXPECT_EQ(CheckTimeSlotSeries(s, loaded), tsFree);
    const TSlotRange none = CheckTimeSlotRange(s);
    EXPECT_EQ(none.From, 0);
    EXPECT_EQ(none.To, 0);
}

TEST_F(EventStoreSeriesSlotTest, LoadRangeCoversTheLastOccurrence)
{
    TSlotSeries s = Series();
    s.Event.EndTime = storeTestAt(4, 1); // 15 hours, past midnight
    const TSlotRange range = CheckTimeSlotRange(s);
    // The range begins at midnight of the first date, not at 10:00. It ends with the last
    // occurrence: 5 March 10:00 plus 15 hours is 6 March 01:00.
    EXPECT_DOUBLE_EQ(range.From, storeTestDay(3));
    EXPECT_DOUBLE_EQ(range.To, storeTestAt(6, 1));
}

TEST(EventStoreRulesTest, RefusalMessages)
{
    // Static, so the directory stays until the program ends and not just until this test does.
    static QTemporaryDir dir;
    activateCalendarTestLanguage(dir,
                                 "80=Error\n890=Taken\n891=Overlaps\n1821=Months shorter than %d days\n");
    // A free slot has text number 0 and an empty message, so there is nothing to show.
    EXPECT_EQ(TimeSlotMessageText(tsFree), 0);
    EXPECT_EQ(TimeSlotCaptionText(tsFree), 0);
    EXPECT_TRUE(TimeSlotMessage(tsFree).isEmpty());
    EXPECT_EQ(TimeSlotMessage(tsBusyTaken), QStringLiteral("Taken"));
    EXPECT_EQ(TimeSlotMessage(tsBusyOverlaps), QStringLiteral("Overlaps"));
    EXPECT_EQ(TimeSlotCaptionText(tsBusyTaken), 80);
    EXPECT_EQ(TimeSlotCaptionText(tsBusyOverlaps), 80);

    // Each month has at least 28 days, so 29 is the first day that can be missing and 28 gives no
    // notice. With false as first argument even 31 gives none.
    EXPECT_EQ(StoreRuleDayNotice(true, 29), QStringLiteral("Months shorter than 29 days"));
    EXPECT_TRUE(StoreRuleDayNotice(true, 28).isEmpty());
    EXPECT_TRUE(StoreRuleDayNotice(false, 31).isEmpty());
}

TEST(EventStoreRulesTest, TimesChangedOnlyForTheSeries)
{
    // The baseline has equal times before and after, so a change made to a copy of it is the only
    // reason for a different answer.
    TStoreTimes same;
    same.EditSeries = true;
    same.StartBefore = same.Start = storeTestAt(3, 10);
    same.EndBefore = same.End = storeTestAt(3, 11);
    EXPECT_FALSE(StoreTimesChanged(same));

    struct Case
    {
        const char *Name;
        // A plain function pointer is enough because the lambdas capture nothing; each changes one
        // field of the copy it is given.
        void (*Change)(TStoreTimes &);
    };
    const Case cases[] = {
        {"rule", [](TStoreTimes &t) { t.RepeatModified = true; }},
        {"all day", [](TStoreTimes &t) { t.AllDay = true; }},
        {"start", [](TStoreTimes &t) { t.Start += 1.0 / 24; }},
        {"end", [](TStoreTimes &t) { t.End += 1.0 / 24; }},
    };
    for (const Case &c : cases) {
        TStoreTimes t = same;
        c.Change(t);
        EXPECT_TRUE(StoreTimesChanged(t)) << c.Name;
        // The same change is asked about again for a single occurrence, where it must not count as
        // a change of the series.
        t.EditSeries = false;
        EXPECT_FALSE(StoreTimesChanged(t)) << c.Name << " on one occurrence";
    }
}

TEST(EventStoreRulesTest, OccurrenceKeepsItsTimes)
{
    const TDateTime loaded = storeTestAt(10, 9);
    // This is the one combination that keeps the times: row 52 of series 50, with nothing changed
    // and a loaded time present. Each check below alters one argument and must turn the answer to
    // false.
    EXPECT_TRUE(StoreKeepsOccurrenceTimes(true, 1, 52, 50, false, loaded));
    EXPECT_FALSE(StoreKeepsOccurrenceTimes(true, 1, 50, 50, false, loaded)) << "the head";
    EXPECT_FALSE(StoreKeepsOccurrenceTimes(true, 1, 52, 50, true, loaded)) << "series times changed";
    EXPECT_FALSE(StoreKeepsOccurrenceTimes(true, 1, 52, 50, false, 0)) << "not moved on load";
    EXPECT_FALSE(StoreKeepsOccurrenceTimes(false, 1, 52, 50, false, loaded)) << "one occurrence";
    EXPECT_FALSE(StoreKeepsOccurrenceTimes(true, 2, 52, 50, false, loaded)) << "changed occurrence";
}

// Without EditSeries the rows all lead to srStoreEvent, and so does a RepeatingBefore of 2 even
// with it. For a stored series, changed times lead to srStoreRule and an unticked repeat to
// srDeleteRule. Otherwise ItemModified decides between srUpdateOccurrences and srNothing;
// EditorModified alone stores nothing.
TEST(EventStoreRulesTest, StoreRoute)
{
    struct Case
    {
        const char *Name;
        TStoreRouteInput In;
        TStoreRoute Expected;
    };
    // IsStored, RepeatingBefore, TimesChanged, RepeatTicked, EditSeries, ItemModified, EditorModified
    const Case cases[] = {
        {"series, title changed", {true, 1, false, true, true, true, true}, srUpdateOccurrences},
        {"series, nothing changed", {true, 1, false, true, true, false, false}, srNothing},
        {"series, only the editor flag", {true, 1, false, true, true, false, true}, srNothing},
        {"series, start moved", {true, 1, true, true, true, true, true}, srStoreRule},
        {"series, rule cleared", {true, 1, false, false, true, true, true}, srDeleteRule},
        {"single made recurring", {true, 0, true, true, true, true, true}, srStoreRule},
        {"new recurring event", {false, 0, true, true, true, true, true}, srStoreRule},
        {"new single event", {false, 0, false, false, false, true, true}, srStoreEvent},
        {"changed occurrence", {true, 2, false, false, false, true, true}, srStoreEvent},
        {"changed occurrence with series flag", {true, 2, false, true, true, true, true}, srStoreEvent},
        {"one occurrence", {true, 1, false, true, false, true, true}, srStoreEvent},
        {"single event", {true, 0, false, false, false, true, true}, srStoreEvent},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StoreRouteOf(c.In), c.Expected) << c.Name;

    // The rule belongs to the head of the series, so row 52 with parent 50 gives 50. With parent 0
    // the row's own id is used.
    EXPECT_EQ(StoreRuleItemID(52, 50), 50);
    EXPECT_EQ(StoreRuleItemID(50, 50), 50);
    EXPECT_EQ(StoreRuleItemID(52, 0), 52);
}

TEST(EventStoreRulesTest, ReminderRows)
{
    // A value no reminder would have, to show that a call returning false leaves the output
    // argument untouched.
    TDateTime time = -1;
    EXPECT_FALSE(StoreReminderTime(storeTestAt(3, 10), 0, 900, time));
    EXPECT_EQ(time, -1);
    // The 900 is in seconds: 15 minutes before 10:00 is 9:45. The time is read only after the call
    // has returned true.
    ASSERT_TRUE(StoreReminderTime(storeTestAt(3, 10), 2, 900, time));
    EXPECT_NEAR(time, storeTestAt(3, 9, 45), 1e-9);
}

TEST(EventStoreRulesTest, RemindersCopiedToAnOccurrence)
{
    const TDateTime edited = storeTestAt(3, 10);
    // The reminders lie one hour and one day before the edited event. These distances are carried
    // over, so an occurrence on 10 March at 10:00 gets 10 March 9:00 and 9 March 10:00.
    const std::vector<TDateTime> times{storeTestAt(3, 9), storeTestAt(2, 10)};
    struct Case
    {
        const char *Name;
        TDateTime Occurrence;
        TDateTime Now;
        std::vector<TCopiedReminder> Expected;
    };
    // Reminders earlier than Now are dropped and one equal to Now is kept. For 6 March 10:00 with
    // Now at 5 March 12:00, the day-before reminder would be due on 5 March at 10:00 and falls
    // away.
    const Case cases[] = {
        {"later occurrence",
         storeTestAt(10, 10),
         storeTestAt(5, 0),
         {{0, storeTestAt(10, 9)}, {1, storeTestAt(9, 10)}}},
        {"past occurrence loses both", storeTestAt(1, 10), storeTestAt(5, 0), {}},
        {"only the day-before reminder is past",
         storeTestAt(6, 10),
         storeTestAt(5, 12),
         {{0, storeTestAt(6, 9)}}},
        {"a reminder due now stays", storeTestAt(6, 10), storeTestAt(6, 9), {{0, storeTestAt(6, 9)}}},
    };
    for (const Case &c : cases) {
        const std::vector<TCopiedReminder> got = OccurrenceReminders(times, edited, c.Occurrence, c.Now);
        // Fatal on purpose of the loop below, which indexes both vectors and must not run when
        // their sizes differ.
        ASSERT_EQ(got.size(), c.Expected.size()) << c.Name;
        for (size_t i = 0; i < got.size(); ++i) {
            // Source is the reminder's position in times, so a result can be matched to the
            // reminder it came from.
            EXPECT_EQ(got[i].Source, c.Expected[i].Source) << c.Name;
            EXPECT_NEAR(got[i].Time, c.Expected[i].Time, 1e-6) << c.Name;
        }
    }
}

TEST(EventStoreRulesTest, ParticipantsOfAnOccurrence)
{
    const QStringList edited{QStringLiteral("ann@x.org"), QStringLiteral("Bob@X.org"),
                             QStringLiteral("eve@x.org")};
    const QStringList occurrence{QStringLiteral("bob@x.org"), QStringLiteral("carl@x.org"),
                                 QStringLiteral("EVE@x.org"), QStringLiteral("dan@x.org")};
    const QStringList removed{QStringLiteral("Carl@x.org"), QStringLiteral("eve@x.org")};
    const TParticipantChanges changes = OccurrenceParticipants(edited, occurrence, removed);
    // Indexes point into edited. Only its first entry is new; the second is already in the
    // occurrence, since addresses are compared without regard to case.
    EXPECT_EQ(changes.Add, std::vector<int>{0});
    // eve was removed and added again: she stays.
    EXPECT_EQ(changes.Remove, std::vector<int>{1});
}

TEST(EventStoreRulesTest, CompletionPositions)
{
    struct Case
    {
        int Position;
        int Stored;
    };
    // Position 0 is no completion, stored as -1 and distinct from 0 percent at position 1. From
    // there each step adds 25, so position 4 is 3 * 25 = 75.
    const Case cases[] = {{0, -1}, {1, 0}, {2, 25}, {3, 50}, {4, 75}, {5, 100}};
    for (const Case &c : cases) {
        EXPECT_EQ(CompletionOfPosition(c.Position), c.Stored) << c.Position;
        EXPECT_EQ(CompletionPosition(c.Stored), c.Position) << c.Position;
    }
    // Older stores wrote -25 for no completion; values between steps round down.
    const Case read[] = {{0, -25}, {0, -100}, {1, 10}, {2, 49}, {5, 100}, {5, 120}};
    // Checked in the reading direction only, since several stored values share a position: 49
    // falls to the step of 25 at position 2, and 120 stays at the last position.
    for (const Case &c : read)
        EXPECT_EQ(CompletionPosition(c.Stored), c.Position) << c.Stored;
}

TEST(EventStoreRulesTest, CompletionChangeIsReportedOnlyWhenReal)
{
    struct Case
    {
        int Completion;
        int Position;
        bool Changed;
    };
    // The stored number is compared, not the position shown. -25 and -1 both mean none, so
    // position 0 changes nothing, while 30 is shown at position 2 but counts as changed because
    // that position stores 25.
    const Case cases[] = {
        {-1, 0, false}, {-25, 0, false}, {-1, 1, true}, {0, 0, true},
        {50, 3, false}, {50, 4, true},   {30, 2, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompletionChanged(c.Completion, c.Position), c.Changed)
            << c.Completion << " -> " << c.Position;
}

TEST(EventStoreRulesTest, PriorityAndStatusEntries)
{
    // The list runs opposite to the stored number: index 0 is priority 3 and index 3 is priority
    // 0.
    for (int index = 0; index <= 3; ++index) {
        EXPECT_EQ(PriorityOfIndex(index), 3 - index);
        EXPECT_EQ(PriorityIndex(PriorityOfIndex(index)), index);
    }
    EXPECT_TRUE(StatusIndexStored(0));
    EXPECT_TRUE(StatusIndexStored(1));
    // Only the first two entries are stored; index 2 and the -1 of an empty selection are refused.
    EXPECT_FALSE(StatusIndexStored(2));
    EXPECT_FALSE(StatusIndexStored(-1));
}

} // namespace
