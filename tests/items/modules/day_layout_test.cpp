#include "items/modules/day_layout.h"

#include <gtest/gtest.h>

namespace {

const TDateTime Day = qrvl::EncodeDate(2026, 3, 10);

// A TDateTime counts days, so hours are added as a fraction: At(9.5) is 09:30 and At(22, -1) is
// 22:00 on the day before. Hours past 24 run on into the next day.
TDateTime At(double hours, int dayOffset = 0)
{
    return Day + dayOffset + hours / 24.0;
}

// The layout reads events by index, and TaskIndex, AllDay and NotTime give that same index back.
// Both adders return the list itself so that calls can be chained.
class EventList : public TDayLayoutSource
{
public:
    EventList &Timed(TDateTime start, TDateTime end)
    {
        TDayLayoutEvent e;
        e.CalendarStartTime = e.StartTime = start;
        e.CalendarEndTime = e.EndTime = end;
        // Worked out from the times when the event is added, and it travels with the event: 25
        // hours sets it, 23 hours does not.
        e.AsAllDay = EventAsAllDay(false, start, end);
        m_events.push_back(e);
        return *this;
    }
    // Callers pass the midnight after the last covered day as the end, so one day is At(0) to
    // At(0, 1).
    EventList &WholeDays(TDateTime start, TDateTime end)
    {
        TDayLayoutEvent e;
        e.CalendarStartTime = e.StartTime = start;
        e.CalendarEndTime = e.EndTime = end;
        e.AllDay = true;
        m_events.push_back(e);
        return *this;
    }
    int LayoutEventCount() const override { return int(m_events.size()); }
    TDayLayoutEvent LayoutEvent(int Index) const override { return m_events[size_t(Index)]; }

private:
    std::vector<TDayLayoutEvent> m_events;
};

class DayLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The formats are reached through one shared object. They are saved whole and written back
        // by TearDown; otherwise later tests in the same run would see the fixed ones.
        m_saved = DayLayoutTexts();
        DayLayoutTexts().ShortTime = [](TDateTime t) {
            return qrvl::TimeOf(t).toString(QStringLiteral("HH:mm"));
        };
        // No spaces around the dash, unlike the " - " in the text of an ordinary event, so an
        // expected string also shows which format built it.
        DayLayoutTexts().Period = [](TDateTime s, TDateTime e) {
            return qrvl::TimeOf(s).toString(QStringLiteral("HH:mm")) + u'-' +
                   qrvl::TimeOf(e).toString(QStringLiteral("HH:mm"));
        };
        DayLayoutTexts().ShowTimesType = [] { return 3; };
    }
    void TearDown() override { DayLayoutTexts() = m_saved; }

    // The records in list order of their events (the layout keeps list order).
    std::vector<TTaskDrawInfo> Layout(const EventList &events)
    {
        m_layout.SetTasks(&events);
        std::vector<TTaskDrawInfo> out;
        for (int i = 0; i < m_layout.TaskDrawInfoCount(Day); ++i)
            out.push_back(m_layout.TaskDrawInfo(Day, i));
        // The list belongs to the caller, so the layout lets go of it here; the records in out are
        // copies and stay valid. A test that asks about lanes afterwards has to set the list
        // again.
        m_layout.SetTasks(nullptr);
        return out;
    }

    TVisualTaskList m_layout;

private:
    TDayLayoutTexts m_saved;
};

TEST_F(DayLayoutTest, OverlappingEventsShareTheWidthAndReuseFreedLanes)
{
    EventList events;
    events.Timed(At(9), At(10)).Timed(At(9.5), At(10.5)).Timed(At(10), At(11)).Timed(At(14), At(15));
    const auto r = Layout(events);
    ASSERT_EQ(r.size(), 4u);
    struct Want
    {
        int level, maxLevel, startLine, endLine;
    };
    // 09:30 overlaps the first event and takes lane 2. 10:00 finds lane 1 free again but still
    // overlaps the second event, so the first three form one group two lanes wide. 14:00 overlaps
    // nothing and gets the full width, lane 1 of 1.
    const Want want[] = {{1, 2, 4, 5}, {2, 2, 5, 6}, {1, 2, 6, 7}, {1, 1, 14, 15}};
    for (size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r[i].TaskIndex, int(i));
        EXPECT_EQ(r[i].Level, want[i].level);
        EXPECT_EQ(r[i].MaxLevel, want[i].maxLevel);
        EXPECT_EQ(r[i].StartLine, want[i].startLine);
        EXPECT_EQ(r[i].EndLine, want[i].endLine);
    }
    EXPECT_NEAR(r[0].StartOffset, 0, 1e-4);
    EXPECT_NEAR(r[0].EndOffset, 1, 1e-4);
    EXPECT_NEAR(r[1].StartOffset, 0, 1e-4); // 09:30 is line 5 exactly
    EXPECT_EQ(r[0].TimeStr, "09:00 - 10:00");
}

TEST_F(DayLayoutTest, ShortAndCutEventsKeepAReadableHeight)
{
    EventList events;
    events
        .Timed(At(9), At(9 + 10 / 60.0))    // 10 minutes
        .Timed(At(9.25), At(9.75))          // 15 minutes after it: inside its drawn height
        .Timed(At(5), At(8))                // starts before the shown hours
        .Timed(At(7), At(7))                // no length, at the first shown hour
        .Timed(At(18 + 50 / 60.0), At(19)); // short, at the bottom
    const auto r = Layout(events);
    ASSERT_EQ(r.size(), 5u);

    EXPECT_EQ(r[0].StartLine, 4);
    // Ten minutes would be a third of a line. The drawn height is stretched to 0.99 of a line,
    // down to about 09:29:42, which still ends before an event starting at 09:30.
    EXPECT_NEAR(r[0].EndLine + r[0].EndOffset - (r[0].StartLine + r[0].StartOffset), 0.99, 1e-9);
    EXPECT_EQ(r[0].TimeStr, "09:00-09:10 ");
    // 09:15 is later than the real end, 09:10, but inside the drawn height: lanes are shared out
    // by what is drawn.
    EXPECT_EQ(r[1].Level, 2);

    // The part before 07:00 is cut off, while the text keeps the real times.
    EXPECT_EQ(r[2].StartLine, 0);
    EXPECT_EQ(r[2].StartOffset, 0);
    EXPECT_EQ(r[2].TimeStr, "05:00-08:00 ");

    EXPECT_EQ(r[3].StartLine, 0);
    EXPECT_NEAR(r[3].EndLine + r[3].EndOffset, 0.99, 1e-6);
    EXPECT_NE(r[3].Level, r[2].Level) << "the cut event covers the top line";

    EXPECT_EQ(r[4].StartLine, 23);
    EXPECT_EQ(r[4].EndLine, 24);
    EXPECT_EQ(r[4].StartOffset, 0);
    EXPECT_EQ(r[4].EndOffset, 0);
}

TEST_F(DayLayoutTest, EventsFromThePreviousDay)
{
    EventList events;
    events
        .Timed(At(10, -1), At(9)) // 23 hours: timed, from the top
        .Timed(At(8, -1), At(9))  // 25 hours: all-day lane
        .Timed(At(22, -1), At(8)) // two events that both began before midnight
        .Timed(At(23, -1), At(8.5));
    const auto r = Layout(events);
    // The 25-hour event gets no record, so from there on record number and TaskIndex differ:
    // record 1 is event 2.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].TaskIndex, 0);
    EXPECT_EQ(r[0].StartLine, 0);
    EXPECT_EQ(r[0].TimeStr, "10:00-09:00 ");
    EXPECT_EQ(r[1].TaskIndex, 2);
    EXPECT_EQ(r[2].TaskIndex, 3);
    // The three events are cut to start at 07:00, so they overlap there and need three lanes.
    EXPECT_EQ(r[0].Level, 1);
    EXPECT_EQ(r[1].Level, 2);
    EXPECT_EQ(r[2].Level, 3);
    EXPECT_EQ(r[2].MaxLevel, 3);

    m_layout.SetTasks(&events);
    EXPECT_EQ(m_layout.AllDayCount(Day), 1);
    EXPECT_EQ(m_layout.AllDay(Day, 0), 1);
}

TEST_F(DayLayoutTest, AllDayLaneListsAllDayEventsFirst)
{
    EventList events;
    events
        .Timed(At(22, -1), At(23.5))   // long timed
        .WholeDays(At(0), At(0, 1))    // today
        .WholeDays(At(0, 1), At(0, 2)) // tomorrow only
        .Timed(At(9), At(10));
    m_layout.SetTasks(&events);
    EXPECT_EQ(m_layout.AllDayCount(Day), 2);
    // Events flagged AllDay come before long timed ones, although event 0 stands first in the list
    // and starts earlier. Event 2 begins at the midnight that ends Day and is left out.
    EXPECT_EQ(m_layout.AllDay(Day, 0), 1);
    EXPECT_EQ(m_layout.AllDay(Day, 1), 0);
    // An index past the end answers -1 rather than failing.
    EXPECT_EQ(m_layout.AllDay(Day, 2), -1);
    EXPECT_EQ(m_layout.TaskDrawInfoCount(Day), 1);
}

TEST_F(DayLayoutTest, EventsOutsideTheShownHours)
{
    EventList events;
    events.Timed(At(5), At(6)).Timed(At(3), At(4)).Timed(At(20), At(21)).Timed(At(9), At(10));
    // 05:00 to 06:00 ends before the shown hours and 20:00 to 21:00 starts after them, so both
    // count as out of hours. 03:00 to 04:00 lies before the from hour and is not counted at all.
    m_layout.SetFromHour(4);
    m_layout.SetTasks(&events);
    EXPECT_EQ(m_layout.NotTimeCount(Day), 2);
    EXPECT_EQ(m_layout.NotTime(Day, 0), 0);
    EXPECT_EQ(m_layout.NotTime(Day, 1), 2);
    EXPECT_EQ(m_layout.NotTime(Day, 2), -1);
    ASSERT_EQ(m_layout.TaskDrawInfoCount(Day), 1);
    EXPECT_EQ(m_layout.TaskDrawInfo(Day, 0).TaskIndex, 3);
}

TEST_F(DayLayoutTest, LayoutIsCachedUntilAnotherListIsSet)
{
    EventList one, two;
    one.Timed(At(9), At(10));
    two.Timed(At(9), At(10)).Timed(At(9), At(10));
    m_layout.SetTasks(&one);
    EXPECT_EQ(m_layout.TaskDrawInfoCount(Day), 1);
    one.Timed(At(11), At(12));
    EXPECT_EQ(m_layout.TaskDrawInfoCount(Day), 1) << "same day, same list: the cached layout";
    m_layout.SetTasks(&two);
    EXPECT_EQ(m_layout.TaskDrawInfoCount(Day), 2);
    EXPECT_EQ(m_layout.TaskDrawInfo(Day, 1).MaxLevel, 2);

    // The lane counts go with the list as well.
    EventList lanes;
    lanes.WholeDays(Day, Day + 1).Timed(At(2), At(3));
    // Asked with the old list first, so that a zero is already known for Day; the 1 after SetTasks
    // then shows that it was dropped.
    EXPECT_EQ(m_layout.AllDayCount(Day), 0);
    EXPECT_EQ(m_layout.NotTimeCount(Day), 0);
    m_layout.SetTasks(&lanes);
    EXPECT_EQ(m_layout.AllDayCount(Day), 1);
    EXPECT_EQ(m_layout.NotTimeCount(Day), 1);
}

TEST_F(DayLayoutTest, KeptDaysAnswerAsAFreshLayout)
{
    EventList events;
    for (int i = 0; i < 80; ++i) {
        // Spreads the events over nine days. For i = 79 this gives 21.25 and a length of 3.5
        // hours, so that event runs from 21:15 on day 7 to 00:45 on day 8.
        const double start = (i * 5) % 22 + (i % 3) * 0.25;
        // The test for 13 comes first, so i = 0, a multiple of both, has no length; i = 7 lasts
        // six minutes.
        const double length = i % 13 == 0 ? 0 : i % 7 == 0 ? 0.1 : 0.5 + (i % 5) * 0.75;
        events.Timed(At(start, i % 9), At(start + length, i % 9));
    }
    events.Timed(At(22, 2), At(3, 3)); // over midnight
    events.WholeDays(Day + 4, Day + 6);
    struct Step
    {
        int day;
        int firstHour; // set before asking when not 0
    };
    // Days again and out of order, more than are kept, and the hours changed on the way.
    const Step steps[] = {{0, 0}, {1, 0}, {2, 0}, {0, 0}, {3, 0}, {1, 0}, {4, 0}, {5, 0}, {6, 0}, {0, 0},
                          {7, 0}, {2, 9}, {2, 0}, {8, 0}, {3, 0}, {2, 6}, {8, 0}, {0, 0}, {6, 0}, {6, 0}};
    // The steps visit nine days, so even seven kept days force some to be laid out again. With
    // one, a layout can be reused where the same day comes twice running, as in the last two
    // steps.
    for (int keep : {1, 3, 7}) {
        SCOPED_TRACE(keep);
        TVisualTaskList kept;
        kept.SetKeptDays(keep);
        kept.SetTasks(&events);
        // Has to equal the default first hour: kept is not told an hour until the step {2, 9},
        // while the fresh layouts are told this one.
        int firstHour = 7, compared = 0, allDay = 0, notTime = 0;
        for (const Step &step : steps) {
            if (step.firstHour != 0) {
                firstHour = step.firstHour;
                kept.SetFirstHour(quint8(firstHour));
            }
            TVisualTaskList fresh;
            fresh.SetFirstHour(quint8(firstHour));
            fresh.SetTasks(&events);
            const TDateTime day = Day + step.day;
            // The lane counts too, asked before and after the day's layout.
            EXPECT_EQ(kept.NotTimeCount(day), fresh.NotTimeCount(day)) << step.day;
            // An ASSERT, because the loop below indexes both layouts up to the fresh count.
            ASSERT_EQ(kept.TaskDrawInfoCount(day), fresh.TaskDrawInfoCount(day)) << step.day;
            EXPECT_EQ(kept.AllDayCount(day), fresh.AllDayCount(day)) << step.day;
            EXPECT_EQ(kept.NotTimeCount(day), fresh.NotTimeCount(day)) << step.day;
            allDay += fresh.AllDayCount(day);
            notTime += fresh.NotTimeCount(day);
            for (int k = 0; k < fresh.TaskDrawInfoCount(day); ++k) {
                const TTaskDrawInfo &a = kept.TaskDrawInfo(day, k), &e = fresh.TaskDrawInfo(day, k);
                EXPECT_EQ(a.TaskIndex, e.TaskIndex) << step.day << "/" << k;
                EXPECT_EQ(a.Level, e.Level) << step.day << "/" << k;
                EXPECT_EQ(a.MaxLevel, e.MaxLevel) << step.day << "/" << k;
                EXPECT_EQ(a.StartLine, e.StartLine) << step.day << "/" << k;
                EXPECT_EQ(a.EndLine, e.EndLine) << step.day << "/" << k;
                EXPECT_EQ(a.StartOffset, e.StartOffset) << step.day << "/" << k;
                EXPECT_EQ(a.EndOffset, e.EndOffset) << step.day << "/" << k;
                EXPECT_EQ(a.TimeStr, e.TimeStr) << step.day << "/" << k;
                ++compared;
            }
        }
        // These three keep the comparison from passing on empty days, where zero would equal zero.
        EXPECT_GT(compared, 100) << "the table lays out events on most of its days";
        EXPECT_GT(allDay, 0);
        EXPECT_GT(notTime, 0);
    }
}

TEST_F(DayLayoutTest, HourSettersKeepTheRangeConsistent)
{
    struct Step
    {
        const char *name;
        std::function<void(TVisualTaskList &)> set;
        int from, toIncl, first, count;
    };
    // The steps run one after another on the same object, so a row starts from the state the row
    // above left behind.
    const Step steps[] = {
        {"first hour 23 leaves one hour", [](TVisualTaskList &l) { l.SetFirstHour(23); }, 0, 23, 23, 1},
        {"hours count is capped by the day", [](TVisualTaskList &l) { l.SetHoursCount(30); }, 0, 23, 23, 1},
        {"first hour 30 is 23", [](TVisualTaskList &l) { l.SetFirstHour(30); }, 0, 23, 23, 1},
        {"back to 8",
         [](TVisualTaskList &l) {
             // The first hour goes first: while it is still 23, the count would be cut to 24 - 23
             // = 1.
             l.SetFirstHour(8);
             l.SetHoursCount(10);
         },
         0, 23, 8, 10},
        {"from hour pushes the first hour", [](TVisualTaskList &l) { l.SetFromHour(10); }, 10, 23, 10, 10},
        {"to hour below from pulls from", [](TVisualTaskList &l) { l.SetToHourIncl(6); }, 6, 6, 10, 10},
        {"from above to pushes to", [](TVisualTaskList &l) { l.SetFromHour(20); }, 20, 20, 20, 4},
    };
    // The last two rows show that the first hour may lie above the to hour (10 against 6), and
    // that the count is limited by the end of the day, 24 - 20 = 4, not by the to hour.
    TVisualTaskList l;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.set(l);
        EXPECT_EQ(l.FromHour(), s.from);
        EXPECT_EQ(l.ToHourIncl(), s.toIncl);
        EXPECT_EQ(l.FirstHour(), s.first);
        EXPECT_EQ(l.HoursCount(), s.count);
    }
}

TEST(EventAsAllDayTest, LongTimedEventsOnly)
{
    struct Case
    {
        const char *name;
        bool allDay;
        TDateTime start, end;
        bool want;
    };
    // The limit is more than one day: 24 hours from midnight gives false, one minute more gives
    // true. Crossing midnight is not enough, as 22:00 to 06:00 shows. An event that is all-day
    // already gives false even at two days.
    const Case cases[] = {
        {"22:00 to 23:30 the next day", false, At(22), At(23.5, 1), true},
        {"22:00 to 06:00 the next day", false, At(22), At(6, 1), false},
        {"22:00 to the following midnight", false, At(22), At(0, 1), false},
        {"exactly one day from midnight ends on its start day", false, At(0), At(0, 1), false},
        {"midnight to one minute past the next midnight", false, At(0), At(0, 1) + 1.0 / 1440, true},
        {"an all-day event", true, At(0), At(0, 2), false},
        {"no length", false, At(9), At(9), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EventAsAllDay(c.allDay, c.start, c.end), c.want);
    }
}

} // namespace
