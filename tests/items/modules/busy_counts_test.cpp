/*
 * Checks how many events and scheduled to-dos touch a day, through two readers: DayBusyCount,
 * which keeps a window of days cached between calls, and TBusyDaySpan, which reads a chosen range
 * once. Both get their rows from a source, replaced here by lists in memory that count the
 * queries. The cached window outlives a single test, so the fixture marks it stale before and
 * after each one. A change to the rows becomes visible only after a notice, a different database
 * id or a new range.
 */
#include "items/modules/busy_counts.h"

#include <gtest/gtest.h>

namespace {

const TDateTime Day = qrvl::EncodeDate(2026, 6, 15);

// TDateTime counts days, so hours are divided by 24: At(1, 2) is 2:00 on 16 June.
TDateTime At(int dayOffset, double hours)
{
    return Day + dayOffset + hours / 24.0;
}

// Rows kept in memory, filtered the way the two statements filter them, with a query count.
class Periods : public TBusyDaySource
{
public:
    bool Connected() const override { return m_connected; }
    qint32 idDB() const override { return m_id; }
    // Both bounds are strict: an event that ends exactly at From, or starts exactly at To, is left
    // out.
    std::vector<TBusyPeriod> EventPeriods(TDateTime From, TDateTime To) override
    {
        ++Queries;
        std::vector<TBusyPeriod> out;
        for (const TBusyPeriod &p : Events)
            if (p.EndTime > From && p.StartTime < To)
                out.push_back(p);
        return out;
    }
    // An EndTime of 0 means no due date and must pass the lower bound. A missing start, also 0,
    // passes the upper bound by itself.
    std::vector<TBusyPeriod> ScheduledToDoPeriods(TDateTime From, TDateTime To) override
    {
        ++Queries;
        std::vector<TBusyPeriod> out;
        for (const TBusyPeriod &p : ToDos)
            if ((p.EndTime >= From || p.EndTime == 0) && p.StartTime < To)
                out.push_back(p);
        return out;
    }

    std::vector<TBusyPeriod> Events;
    std::vector<TBusyPeriod> ToDos;
    // One refill asks for events and then to-dos, so it adds two.
    int Queries = 0;
    bool m_connected = true;
    qint32 m_id = 7;
};

class BusyCountsTest : public ::testing::Test
{
protected:
    void SetUp() override { MarkBusyCountsStale(); }
    void TearDown() override
    {
        // The accessor returns a replaceable function shared by the whole program, so a test that
        // switches events off must not leave it that way.
        BusyCountsEventsEnabled() = [] { return true; };
        MarkBusyCountsStale();
    }
};

TEST_F(BusyCountsTest, EventsAndToDosTouchTheRightDays)
{
    Periods db;
    db.Events = {
        {At(0, 22), At(1, 2)},    // over midnight: both days
        {At(2, 9), At(3, 0)},     // ends at midnight: its start day only
        {At(4, 10), At(4, 10)},   // no length: its day
        {At(-300, 8), At(40, 8)}, // began before the window and still runs
    };
    db.ToDos = {
        {0, At(6, 0)},  // due at midnight only: the day before
        {0, At(7, 15)}, // due at 15:00 only: that day
        {At(8, 9), 0},  // start, no due date: the start day
        {At(9, 9), At(11, 12)},
    };
    struct Want
    {
        int offset, count;
    };
    // The long event adds one to each day up to offset 40, which explains the lone 1 at -200 and
    // the 0 at 41. The to-do due at midnight of day 6 counts on day 5, so 5 has two and 6 only
    // one.
    const Want want[] = {{-1, 1}, {0, 2}, {1, 2}, {2, 2},  {3, 1},  {4, 2},  {5, 2},    {6, 1},
                         {7, 2},  {8, 2}, {9, 2}, {10, 2}, {11, 2}, {12, 1}, {-200, 1}, {41, 0}};
    for (const Want &w : want) {
        SCOPED_TRACE(w.offset);
        EXPECT_EQ(DayBusyCount(db, Day + w.offset + 0.5), w.count);
    }
    EXPECT_EQ(db.Queries, 2) << "the whole window comes from one refill";
}

TEST_F(BusyCountsTest, WindowIsRefilledOnlyWhenNeeded)
{
    Periods db;
    db.Events = {{At(0, 9), At(0, 10)}};
    EXPECT_EQ(DayBusyCount(db, Day), 1);
    EXPECT_EQ(db.Queries, 2);
    // The window holds 400 days and starts 200 before the day that caused the refill, so its last
    // day is base + 399.
    const TDateTime base = Day - 200;

    EXPECT_EQ(DayBusyCount(db, base + 399), 0);
    EXPECT_EQ(DayBusyCount(db, base), 0);
    EXPECT_EQ(db.Queries, 2) << "days base ... base + 399 are cached";

    db.Events.push_back({At(0, 11), At(0, 12)});
    EXPECT_EQ(DayBusyCount(db, Day), 1) << "a change without notice is not seen";
    MarkBusyCountsStale();
    EXPECT_EQ(DayBusyCount(db, Day), 2);
    EXPECT_EQ(db.Queries, 4);

    EXPECT_EQ(DayBusyCount(db, base + 400), 0);
    EXPECT_EQ(db.Queries, 6) << "base + 400 refills around that day";

    Periods other;
    other.m_id = 8;
    // This day lies inside the window just read, so only the different id can cause the new
    // queries.
    EXPECT_EQ(DayBusyCount(other, base + 400), 0);
    EXPECT_EQ(other.Queries, 2) << "another database refills";
}

TEST_F(BusyCountsTest, SpanAnswersAsTheWindowFromOneReading)
{
    Periods db;
    // Events and to-dos of every shape, over more days than the window holds.
    for (int i = 0; i < 300; ++i) {
        // 37 and 700 share no factor, so the 300 events start on 300 different days, from offset
        // -250 to 449.
        const TDateTime start = At((i * 37) % 700 - 250, (i * 7) % 24 + (i % 4) * 0.25);
        const double length = i % 17 == 0 ? 0 : i % 11 == 0 ? 3 + i % 5 : i % 5 == 0 ? 1 : (1 + i % 6) / 24.0;
        db.Events.push_back({start, start + length});
        // Odd i gives no start and every ninth i no due date, so i = 9 yields a to-do with
        // neither. Even i is due at midnight after its start, odd i at noon of the following day.
        if (i % 3 == 0)
            db.ToDos.push_back({i % 2 ? 0 : start, i % 9 == 0 ? 0 : std::floor(start) + 1 + (i % 2) * 0.5});
    }
    db.Events.push_back({At(-400, 0), At(400, 0)}); // runs through the whole span
    // The copy has its own query counter, so the two readers can be measured separately.
    Periods window = db;
    TBusyDaySpan span;
    span.SetSpan(Day - 240, Day + 300);
    int busyDays = 0;
    for (int offset = -240; offset <= 300; ++offset) {
        SCOPED_TRACE(offset);
        const int count = span.Count(db, Day + offset + 0.3);
        ASSERT_EQ(count, DayBusyCount(window, Day + offset + 0.7));
        // The event running through the span makes every count at least 1, so only counts above 1
        // show that other rows were found.
        busyDays += count > 1 ? 1 : 0;
    }
    EXPECT_EQ(db.Queries, 2) << "the span is read once";
    EXPECT_GT(window.Queries, 2) << "the window was refilled on the way: the table is wider than it";
    EXPECT_GT(busyDays, 200);
    // Days outside the span must still be answered correctly, just as the window answers them.
    for (int offset : {-241, -300, 301, 330})
        EXPECT_EQ(span.Count(db, Day + offset), DayBusyCount(window, Day + offset)) << offset;

    // A change notice or another database reads the span again; setting a span drops it.
    db.Events.push_back({At(5, 9), At(5, 10)});
    // The row was added before this call, but the span still answers from its earlier reading; the
    // + 1 after the notice shows that the row was not in it.
    const int before = span.Count(db, At(5, 12));
    EXPECT_EQ(span.Count(db, At(5, 12)), before) << "a change without notice is not seen";
    MarkBusyCountsStale();
    EXPECT_EQ(span.Count(db, At(5, 12)), before + 1);
    db.Events.push_back({At(5, 11), At(5, 12)});
    db.m_id = 9;
    EXPECT_EQ(span.Count(db, At(5, 12)), before + 2);
    db.Events.push_back({At(5, 13), At(5, 14)});
    span.SetSpan(Day - 10, Day + 10);
    EXPECT_EQ(span.Count(db, At(5, 12)), before + 3);
    db.m_connected = false;
    EXPECT_EQ(span.Count(db, At(5, 12)), 0);
}

TEST_F(BusyCountsTest, NothingIsBusyWithoutDatabaseOrEventModule)
{
    Periods db;
    db.Events = {{At(0, 9), At(0, 10)}};
    db.m_connected = false;
    EXPECT_EQ(DayBusyCount(db, Day), 0);
    db.m_connected = true;
    BusyCountsEventsEnabled() = [] { return false; };
    EXPECT_EQ(DayBusyCount(db, Day), 0);
    EXPECT_EQ(db.Queries, 0);
    BusyCountsEventsEnabled() = [] { return true; };
    // No notice was given in between, so the zeros above cannot have been kept as cached results.
    EXPECT_EQ(DayBusyCount(db, Day), 1);
}

} // namespace
