// What the calendar layouts share: the hour window and printed days the dispatcher settles, the
// report variables and functions, the order events are placed in and the rows they get.

#include "reports/reports_dm.h"

#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/views/task_view.h"
#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTextDocument>

#include <map>

namespace {

using qrvl::DateOf;
using qrvl::EncodeDate;
using qrvl::EncodeTime;

// Restores the settings and formats a test changes.
class CalendarSettingsGuard
{
public:
    CalendarSettingsGuard() : m_tasks(Settings::Tasks), m_formats(DisplayFormats) {}
    ~CalendarSettingsGuard()
    {
        Settings::Tasks = m_tasks;
        DisplayFormats = m_formats;
    }

private:
    Settings::TTasksSection m_tasks;
    TDisplayFormats m_formats;
};

} // namespace

TEST(CalendarFrame, HourWindowFollowsWorkingHoursAndArguments)
{
    CalendarSettingsGuard guard;
    const struct
    {
        bool onlyWorkTime;
        int workStartMinutes, workEndMinutes;
        int firstHour, lastHour;
        int fromHour, toHourIncl, expectFirst, expectCount;
    } cases[] = {
        {true, 5 * 60, 17 * 60, -1, -1, 5, 16, 7, 12},        // the window starts at 5, the rows at 7
        {true, 9 * 60 + 30, 17 * 60, -1, -1, 10, 16, 10, 12}, // 9.5 rounds to the even 10
        {true, 8 * 60 + 30, 17 * 60, -1, -1, 8, 16, 8, 12},   // 8.5 rounds to the even 8
        {false, 8 * 60, 17 * 60, -1, -1, 0, 23, 7, 12},
        {false, 8 * 60, 17 * 60, 22, 6, 0, 23, 22, 1},  // a last hour before the first: one row
        {false, 8 * 60, 17 * 60, 30, 40, 0, 23, 23, 1}, // both kept within the day
        {false, 8 * 60, 17 * 60, 9, 18, 0, 23, 9, 10},
        {true, 8 * 60, 17 * 60, 6, -1, 8, 16, 6, 12}, // a given first hour wins over the window
    };
    for (const auto &c : cases) {
        Settings::Tasks.ShowOnlyWorkTime = c.onlyWorkTime;
        Settings::Tasks.WorkStart = c.workStartMinutes / 1440.0;
        Settings::Tasks.WorkEnd = c.workEndMinutes / 1440.0;
        Settings::Tasks.ShowOnlyWorkDays = false;
        TReportsDM dm;
        dm.SettleCalendarWindow(c.firstHour, c.lastHour);
        const QString where = QStringLiteral("start %1 first %2 last %3")
                                  .arg(c.workStartMinutes)
                                  .arg(c.firstHour)
                                  .arg(c.lastHour);
        EXPECT_EQ(dm.FFromHour, c.fromHour) << where.toStdString();
        EXPECT_EQ(dm.FToHourIncl, c.toHourIncl) << where.toStdString();
        EXPECT_EQ(dm.FFirstHour, c.expectFirst) << where.toStdString();
        EXPECT_EQ(dm.FHoursCount, c.expectCount) << where.toStdString();
        EXPECT_EQ(dm.FPrintedDays, 127u);
    }
}

TEST(CalendarFrame, PrintedWeekdaysSkipTheDaysNotPrinted)
{
    CalendarSettingsGuard guard;
    const TDateTime monday = EncodeDate(2026, 3, 2), saturday = EncodeDate(2026, 3, 7);
    const struct
    {
        bool onlyWorkDays;
        int workDays;
        TDateTime from;
        int count;
        int offset, visibleOfCount;
    } cases[] = {
        {true, 31, monday, 5, 7, 5},   // Monday to Friday: the sixth printed day is next Monday
        {true, 31, saturday, 0, 2, 0}, // from a Saturday the first printed day is Monday
        {true, 31, saturday, 3, 5, 1}, {false, 31, saturday, 3, 3, 3}, // every day printed
        {true, 64, monday, 1, 13, 0}, // Sundays only: the second one, none among the first day
        {true, 0, monday, 4, 4, 4},   // no day set prints every day instead of searching forever
    };
    for (const auto &c : cases) {
        Settings::Tasks.ShowOnlyWorkDays = c.onlyWorkDays;
        Settings::Tasks.WorkDays = c.workDays;
        TReportsDM dm;
        dm.SettleCalendarWindow(-1, -1);
        EXPECT_EQ(dm.NthWorkDayOffset(c.count, c.from), c.offset) << c.workDays << " " << c.count;
        EXPECT_EQ(dm.RealToVisibleCount(c.count, c.from), c.visibleOfCount) << c.workDays << " " << c.count;
    }
    TReportsDM dm;
    EXPECT_EQ(dm.RealToVisibleCount(-3, monday), 0);
}

// Every set of printed weekdays, from each day of a week and far past the first weeks: the offset
// is the day the walk over the calendar lands on.
TEST(CalendarFrame, PrintedWeekdayOffsetsMatchAWalkOverTheDays)
{
    CalendarSettingsGuard guard;
    Settings::Tasks.ShowOnlyWorkDays = true;
    const TDateTime first = EncodeDate(2026, 3, 2);
    for (int mask = 1; mask < 128; ++mask) {
        Settings::Tasks.WorkDays = mask;
        TReportsDM dm;
        dm.SettleCalendarWindow(-1, -1);
        const unsigned printed = dm.FPrintedDays & 127u;
        ASSERT_NE(printed, 0u);
        for (int start = 0; start < 7; ++start) {
            const TDateTime from = first + start;
            int seen = -1, offset = 0;
            for (int count = 0; count < 40; ++count) {
                for (;; ++offset)
                    if (printed & (1u << (DateOf(from + offset).dayOfWeek() - 1)) && ++seen == count)
                        break;
                ASSERT_EQ(dm.NthWorkDayOffset(count, from), offset) << mask << " " << start << " " << count;
                ++offset;
            }
        }
    }
}

TEST(CalendarFrame, ReportVariablesByLayout)
{
    CalendarSettingsGuard guard;
    Settings::Tasks.ShowOnlyWorkDays = true;
    Settings::Tasks.WorkDays = 31;
    Settings::Tasks.WeekViewDays = 9;
    Settings::Tasks.MonthViewWeeks = 4;
    DisplayFormats.FirstDay = 6;
    TReportsDM dm;
    dm.SettleCalendarWindow(-1, -1);
    dm.FStartDate = EncodeDate(2026, 3, 2);
    const auto value = [&dm](const char *name) {
        QVariant v = QStringLiteral("untouched");
        EXPECT_TRUE(dm.CalendarReportGetValue(QString::fromLatin1(name), v)) << name;
        return v;
    };
    const struct
    {
        int viewMode;
        int weekViewDays, monthViewWeeks;
    } layouts[] = {{0, 1, 6}, {1, 7, 6}, {2, 5, 4}, {10, 5, 6}, {3, 5, 6}};
    for (const auto &l : layouts) {
        dm.FViewMode = l.viewMode;
        EXPECT_EQ(value("TasksWeekViewDays"), QVariant(qint32(l.weekViewDays))) << l.viewMode;
        EXPECT_EQ(value("tasksmonthviewweeks"), QVariant(qint32(l.monthViewWeeks))) << l.viewMode;
    }
    EXPECT_EQ(value("FirstDayOfWeek"), QVariant(qint32(6)));
    EXPECT_EQ(value("WorkDays"), QVariant(qint32(31)));

    const struct
    {
        const char *shortDate, *shortest;
    } formats[] = {
        {"dd.MM.yyyy", "d MMM"}, {"M/d/yyyy", "MMM d"}, {"d/M/yy", "d MMM"}, {"yyyy-MM-dd", "MMM d"}};
    for (const auto &f : formats) {
        DisplayFormats.ShortDateFormat = QString::fromLatin1(f.shortDate);
        EXPECT_EQ(value("ShortestDateFormat").toString(), QLatin1String(f.shortest)) << f.shortDate;
    }
    QVariant untouched = 42;
    EXPECT_FALSE(dm.CalendarReportGetValue(QStringLiteral("Nothing"), untouched));
    EXPECT_EQ(untouched, QVariant(42));
    EXPECT_FALSE(dm.ReportUserFunction(QStringLiteral("NoSuchFunction"), {}).isValid());
    EXPECT_EQ(
        dm.ReportUserFunction(QStringLiteral("realtovisiblecount"), {7, EncodeDate(2026, 3, 2)}).toInt(), 5);
}

namespace {

// Events stored in a database of their own and loaded into a view, as the print dialogs hand them.
class CalendarRows : public FreshDatabaseTest
{
protected:
    struct Event
    {
        const char *title;
        TDateTime start, end;
        bool allDay;
    };
    void load(std::initializer_list<Event> events)
    {
        ASSERT_TRUE(fresh);
        TTaskList list(fresh.get(), false);
        for (const Event &e : events) {
            TTask *task = list.AddNew();
            task->SetTitle(QString::fromUtf8(e.title));
            task->SetAllDay(e.allDay);
            task->SetStartTime(e.start);
            task->SetEndTime(e.end);
        }
        list.Store(false);
        view = std::make_unique<TTaskView>(fresh.get());
        view->Tasks().Load(list.GetID());
        ASSERT_EQ(view->Tasks().Count(), int(events.size()));
        dm = std::make_unique<TReportsDM>();
        dm->FTaskView = view.get();
    }
    TTask *event(const char *title) const
    {
        for (int i = 0; i < view->Tasks().Count(); ++i)
            if (view->Tasks().Get(i)->Title() == QLatin1String(title))
                return view->Tasks().Get(i);
        ADD_FAILURE() << "no event " << title;
        return nullptr;
    }
    std::map<QString, int> rows() const
    {
        std::map<QString, int> out;
        for (int i = 0; i < view->Tasks().Count(); ++i)
            out[view->Tasks().Get(i)->Title()] = dm->TaskPosition(view->Tasks().Get(i));
        return out;
    }
    QStringList order() const
    {
        QStringList titles;
        for (int i = 0; i < view->Tasks().Count(); ++i)
            titles << view->Tasks().Get(i)->Title();
        return titles;
    }

    CalendarSettingsGuard guard;
    std::unique_ptr<TTaskView> view;
    std::unique_ptr<TReportsDM> dm;
};

const TDateTime crtMon = EncodeDate(2026, 3, 2);

} // namespace

TEST_F(CalendarRows, PrintedOrderPutsLongerAndEarlierFirst)
{
    load({
        {"b-late", crtMon + EncodeTime(15, 0), crtMon + EncodeTime(16, 0), false},
        {"a-early", crtMon + EncodeTime(9, 0), crtMon + EncodeTime(10, 0), false},
        {"one day", crtMon, crtMon + 1, true},
        {"three days", crtMon, crtMon + 3, true},
        {"same slot b", crtMon + EncodeTime(11, 0), crtMon + EncodeTime(12, 0), false},
        {"Same slot a", crtMon + EncodeTime(11, 0), crtMon + EncodeTime(12, 0), false},
        {"short", crtMon + EncodeTime(11, 0), crtMon + EncodeTime(11, 30), false},
        {"tuesday", crtMon + 1 + EncodeTime(8, 0), crtMon + 1 + EncodeTime(9, 0), false},
        {"zero b", crtMon + EncodeTime(13, 0), crtMon + EncodeTime(13, 0), false},
        {"zero a", crtMon + EncodeTime(13, 0), crtMon + EncodeTime(13, 0), false},
    });
    EXPECT_EQ(ComparePrintedTasks(event("one day"), event("one day")), 0);
    EXPECT_EQ(ComparePrintedTasks(event("three days"), event("one day")), -1);
    EXPECT_EQ(ComparePrintedTasks(event("one day"), event("three days")), 1);
    // A timed event ending at midnight spans its own day only.
    EXPECT_EQ(ComparePrintedTasks(event("short"), event("same slot b")), -1);
    EXPECT_EQ(ComparePrintedTasks(event("Same slot a"), event("same slot b")), -1); // titles without case
    // Two zero-length events at one moment keep one order both ways round.
    EXPECT_EQ(ComparePrintedTasks(event("zero a"), event("zero b")), -1);
    EXPECT_EQ(ComparePrintedTasks(event("zero b"), event("zero a")), 1);
    dm->SortWeekTasks(crtMon, false, 7);
    EXPECT_EQ(order(), QStringList({"three days", "one day", "a-early", "short", "Same slot a", "same slot b",
                                    "zero a", "zero b", "b-late", "tuesday"}));
}

TEST_F(CalendarRows, AnAllDayRunKeepsItsRowAndARowFreesOnceItsEventEnded)
{
    const TDateTime tue = crtMon + 1, wed = crtMon + 2, thu = crtMon + 3;
    load({
        {"one day", crtMon, crtMon + 1, true},
        {"three days", crtMon, crtMon + 3, true},
        {"tuesday", tue, tue + 1, true},
        {"thursday", thu, thu + 1, true},
        {"ends midnight", tue + EncodeTime(20, 0), wed, false},
        {"zero 1", wed, wed, false},
        {"zero 2", wed, wed, false},
        {"wednesday late", wed + EncodeTime(18, 0), wed + EncodeTime(19, 0), false},
        {"next week", crtMon + 8, crtMon + 9, true},
    });
    dm->SortWeekTasks(crtMon, false, 7);
    const std::map<QString, int> expected = {
        {"three days", 0},     // Monday to Wednesday
        {"one day", 1},        // Monday
        {"tuesday", 1},        // row 1 is free again on Tuesday
        {"ends midnight", 2},  // Tuesday evening, gone by Wednesday
        {"wednesday late", 1}, // row 1 free on Wednesday: "tuesday" ended at midnight
        {"zero 1", 2},         // as is row 2: "ends midnight" ended then
        {"zero 2", 3},         // a zero-length event at midnight holds its row that day
        {"thursday", 0},       // the three-day run ended
        {"next week", -1},     // outside the seven days
    };
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(dm->FTaskPositions.size(), 8);
    EXPECT_EQ(dm->GetTaskValue(event("tuesday"), QStringLiteral("Position")).toInt(), 1);

    // With only all-day events placed the timed ones keep no row.
    dm->SortWeekTasks(crtMon, true, 7);
    EXPECT_EQ(dm->TaskPosition(event("ends midnight")), -1);
    EXPECT_EQ(dm->TaskPosition(event("tuesday")), 1);

    // A month placement of two days from Tuesday: the three-day event takes row 0 there.
    dm->SortMonthTasks(tue, 2);
    EXPECT_EQ(dm->TaskPosition(event("three days")), 0);
    EXPECT_EQ(dm->TaskPosition(event("tuesday")), 1);
    EXPECT_EQ(dm->TaskPosition(event("thursday")), -1);
}

TEST_F(CalendarRows, PrintedDaysOnlyPlaceTheirEventsAndTheDayFindsItsRows)
{
    const TDateTime sat = crtMon + 5, nextMon = crtMon + 7;
    load({
        {"weekend", sat, sat + 2, true},
        {"monday", nextMon, nextMon + 1, true},
        {"long", crtMon + 4, nextMon + 1, true},
    });
    Settings::Tasks.ShowOnlyWorkDays = true;
    Settings::Tasks.WorkDays = 31;
    dm->SettleCalendarWindow(-1, -1);
    // Friday and the next Monday are the printed days from that Friday.
    dm->SortWeekTasks(crtMon + 4, false, 2);
    EXPECT_EQ(dm->TaskPosition(event("weekend")), -1);
    EXPECT_EQ(dm->TaskPosition(event("long")), 0);
    EXPECT_EQ(dm->TaskPosition(event("monday")), 1);

    // The Monday's list: the day finds its events by row.
    dm->FViewMode = 2;
    dm->FStartDate = nextMon;
    dm->Days.RangeEndCount = 1;
    dm->Days.First();
    ASSERT_EQ(dm->DayTaskList().size(), 2u);
    EXPECT_TRUE(dm->FindTaskAtPos(1));
    EXPECT_EQ(dm->DayTasks.GetValue(QStringLiteral("TitlePlain")).toString(), QStringLiteral("monday"));
    EXPECT_TRUE(dm->ReportUserFunction(QStringLiteral("FindTaskAtPos"), {0}).toBool());
    EXPECT_EQ(dm->DayTasks.GetValue(QStringLiteral("TitlePlain")).toString(), QStringLiteral("long"));
    EXPECT_FALSE(dm->FindTaskAtPos(2));
    EXPECT_TRUE(dm->DayTasks.Eof());
}
