// The printout's windowed source must leave every answer of the day layout as the whole list gives
// it: events crossing the window's edges, zero-length ones at midnight, long timed and all-day ones.

#include "reports/printed_layout_source.h"
#include "tests/reports/calendar_print_fixture.h"

using qrvl::EncodeDate;
using qrvl::EncodeTime;

TEST_F(CalendarPrintTest, WindowedLayoutAnswersAsTheWholeList)
{
    const TDateTime d0 = EncodeDate(2026, 4, 1);
    std::vector<Event> events;
    for (int i = 0; i < 60; ++i) {
        const TDateTime start = d0 + (i * 7) % 40 + EncodeTime((i * 5) % 24, (i % 2) * 30);
        const double length = i % 9 == 0 ? 2.5 : i % 11 == 0 ? 0 : (1 + i % 4) / 24.0;
        events.push_back({QStringLiteral("E%1").arg(i), start, start + length, false});
    }
    events.push_back({QStringLiteral("A1"), d0 + 6, d0 + 9, true});  // over a window's edge
    events.push_back({QStringLiteral("Z1"), d0 + 7, d0 + 7, false}); // zero length at midnight
    load(events);
    TItemListLayoutSource whole(&view->Tasks());
    TPrintedLayoutSource windowed;
    windowed.SetList(&view->Tasks());
    TVisualTaskList expected, actual;
    expected.SetTasks(&whole);
    // The printout keeps the window's day layouts: they must stay those of a fresh layout.
    actual.SetKeptDays(PrintedWindowDays);
    for (TVisualTaskList *layout : {&expected, &actual}) {
        layout->SetFromHour(6);
        layout->SetToHourIncl(21);
        layout->SetFirstHour(8);
        layout->SetHoursCount(10);
    }
    // Days asked out of order too, as week rows and the days beside them are, and weeks with the
    // day after them asked over and over as a printed week does.
    for (int n : {0,  3,  6,  7,  8,  2,  13, 14, 20, 27, 26, 39, 40, 41, 10, 11, 12, 13, 14, 15,
                  16, 17, 10, 17, 11, 16, 17, 18, 24, 17, 24, 18, 19, 30, 31, 29, 38, 30, 1,  0}) {
        const TDateTime day = d0 + n;
        if (windowed.Cover(day)) {
            actual.SetTasks(nullptr);
            actual.SetTasks(&windowed);
        }
        ASSERT_EQ(actual.AllDayCount(day), expected.AllDayCount(day)) << n;
        for (int k = 0; k < expected.AllDayCount(day); ++k)
            EXPECT_EQ(windowed.ListIndex(actual.AllDay(day, k)), expected.AllDay(day, k)) << n << "/" << k;
        ASSERT_EQ(actual.NotTimeCount(day), expected.NotTimeCount(day)) << n;
        for (int k = 0; k < expected.NotTimeCount(day); ++k)
            EXPECT_EQ(windowed.ListIndex(actual.NotTime(day, k)), expected.NotTime(day, k)) << n << "/" << k;
        ASSERT_EQ(actual.TaskDrawInfoCount(day), expected.TaskDrawInfoCount(day)) << n;
        for (int k = 0; k < expected.TaskDrawInfoCount(day); ++k) {
            const TTaskDrawInfo &a = actual.TaskDrawInfo(day, k), &e = expected.TaskDrawInfo(day, k);
            EXPECT_EQ(a.Task, e.Task) << n << "/" << k;
            EXPECT_EQ(a.Level, e.Level) << n << "/" << k;
            EXPECT_EQ(a.MaxLevel, e.MaxLevel) << n << "/" << k;
            EXPECT_EQ(a.StartLine, e.StartLine) << n << "/" << k;
            EXPECT_EQ(a.EndLine, e.EndLine) << n << "/" << k;
            EXPECT_EQ(a.StartOffset, e.StartOffset) << n << "/" << k;
            EXPECT_EQ(a.EndOffset, e.EndOffset) << n << "/" << k;
            EXPECT_EQ(a.TimeStr, e.TimeStr) << n << "/" << k;
        }
    }
    // Sanity: the table above is not empty everywhere.
    EXPECT_GT(expected.TaskDrawInfoCount(d0 + 7) + expected.AllDayCount(d0 + 7), 0);
}

TEST(PrintedTouchIndex, FindsWhatAWalkOfTheWholeListFinds)
{
    const TDateTime d0 = EncodeDate(2026, 4, 1);
    std::vector<std::pair<TDateTime, TDateTime>> periods;
    for (int i = 0; i < 400; ++i) {
        const TDateTime start =
            d0 + (i * 13) % 120 + (i % 5 == 0 ? 0 : EncodeTime((i * 7) % 24, (i % 4) * 15));
        // Of no length, short, ending at midnight, a day or two, just over and far over the short ones.
        const double lengths[] = {0, 1 / 24.0, 1, 2.5, 14, 14.5, 40, 0.5, 3 / 24.0, 7};
        periods.emplace_back(start, start + lengths[i % 10]);
    }
    periods.emplace_back(d0 - 100, d0 + 300); // over everything
    TPrintedTouchIndex index;
    index.Build(periods);
    const auto walk = [&periods](TDateTime from, TDateTime to) {
        std::vector<int> out;
        for (int k = 0; k < int(periods.size()); ++k) {
            const auto [start, end] = periods[size_t(k)];
            if ((end > from || (end == from && end == start)) && start < to)
                out.push_back(k);
        }
        return out;
    };
    size_t found = 0;
    // Spans of weeks and months on whole days, as the printouts ask, and a few odd ones.
    for (double from = -20; from < 150; from += 3) {
        for (double days : {1.0, 7.0, 21.0, 42.0, 0.5}) {
            SCOPED_TRACE(testing::Message() << from << " + " << days);
            const std::vector<int> want = walk(d0 + from, d0 + from + days);
            ASSERT_EQ(index.Touching(d0 + from, d0 + from + days), want);
            found += want.size();
        }
    }
    EXPECT_GT(found, 5000u) << "the spans hold events";
}
