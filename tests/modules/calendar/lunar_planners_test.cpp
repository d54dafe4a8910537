/*
 * Checks that the alternative calendar setting gives four planners a handler for lunar date texts
 * and takes it away again. Tests go through apply(), then either call the handlers directly or
 * compare pictures of the day planner's header. The handlers draw on one shared table, whose
 * lifetime the second test follows.
 */
#include "modules/calendar/lunar_planners.h"

#include "app/start/settings.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/month_planner.h"
#include "controls/planner/plan_source.h"
#include "controls/planner/week_planner.h"
#include "controls/planner/year_planner.h"
#include "modules/calendar/core/lunar_dates.h"

#include <gtest/gtest.h>

#include <QTest>

#include <array>

namespace {

// The window's four planners on one source, the setting restored afterwards.
struct LunarPlannersTest : ::testing::Test
{
    // Read when the fixture is constructed, before a test can change the setting, so TearDown can
    // restore it.
    int savedSetting = Settings::Tasks.AlternativeCalendar;
    // Declared before the planners, so it is destroyed after them and outlives their pointers to
    // it.
    TSPPlannerSource source;
    TSPDayPlanner day;
    TSPWeekPlanner week;
    TSPMonthPlanner month;
    TSPYearPlanner year;

    void SetUp() override
    {
        for (TSPBasePlanner *planner : planners())
            planner->SetSource(&source);
        day.SetDate(qrvl::EncodeDate(2024, 2, 9));
        day.SetDayCount(3);
    }
    void TearDown() override
    {
        Settings::Tasks.AlternativeCalendar = savedSetting;
        FreeSharedLunarDates();
    }
    std::array<TSPBasePlanner *, 4> planners() { return {&day, &week, &month, &year}; }
    void apply(int setting)
    {
        // The setting must be stored first, because ApplyAlternativeCalendar takes only the
        // planners. The null entry shows that a missing planner is accepted.
        Settings::Tasks.AlternativeCalendar = setting;
        ApplyAlternativeCalendar({&day, &week, nullptr, &month, &year});
    }
    QImage dayHeader()
    {
        // Repaints at once, so the back buffer holds the current captions when the header is cut
        // out.
        day.viewport()->repaint();
        return day.BackBuffer().copy(day.HeaderRect);
    }
    static QString ask(const TSPGetAlternativeDateEvent &event, TSPBasePlanner *sender, TDateTime date)
    {
        // Starts with a leftover text, so a handler that leaves Text untouched is noticed even
        // where an empty answer is expected.
        QString text = QStringLiteral("stale");
        event(sender, date, text);
        return text;
    }
};

TEST_F(LunarPlannersTest, SettingOneGivesEveryPlannerTheLunarTexts)
{
    apply(1);
    const struct
    {
        int year, month, day;
        // The first day of a lunar month shows the month's name, later days their number: 10
        // February 2024 opens the first month, the 11th is day two. The last row expects no text.
        const char *text;
    } cases[] = {{2024, 2, 10, "正月"}, {2024, 2, 11, "初二"}, {2024, 2, 29, "二十"}, {2101, 1, 1, ""}};
    for (TSPBasePlanner *planner : planners()) {
        ASSERT_TRUE(bool(planner->OnGetAlternativeCalendarDate()));
        for (const auto &c : cases)
            EXPECT_EQ(ask(planner->OnGetAlternativeCalendarDate(), planner,
                          qrvl::EncodeDate(c.year, c.month, c.day)),
                      QString::fromUtf8(c.text))
                << c.year << "-" << c.month << "-" << c.day;
    }
    EXPECT_EQ(LunarDateText(qrvl::EncodeDate(2024, 2, 10)), QString::fromUtf8("正月"));
}

TEST_F(LunarPlannersTest, DayCaptionsGetTheTextsAndLoseThemWhenSwitchedOff)
{
    day.resize(700, 400);
    day.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&day));
    apply(0);
    const QImage plain = dayHeader();

    apply(1);
    const QImage lunar = dayHeader();
    EXPECT_NE(lunar, plain) << "the captions carry the lunar dates";
    // The same captions as a handler that answers from a table of its own.
    TChineseLunarDates own;
    day.SetOnGetAlternativeCalendarDate([&own](TSPBasePlanner *Sender, TDateTime Date, QString &Text) {
        own.GetDateText(Sender, Date, Text);
    });
    EXPECT_EQ(dayHeader(), lunar);

    // Puts the shared handler back in place of the one that refers to the local table.
    apply(1);
    // A weak pointer watches the table without keeping it alive; a shared one would make the
    // expiry check below fail.
    const std::weak_ptr<TChineseLunarDates> shared = SharedLunarDates();
    // This copy stays alive past the switch, so the table can only expire if handlers do not own
    // it.
    const TSPGetAlternativeDateEvent held = day.OnGetAlternativeCalendarDate();
    apply(0);
    for (TSPBasePlanner *planner : planners())
        EXPECT_FALSE(bool(planner->OnGetAlternativeCalendarDate()));
    EXPECT_TRUE(shared.expired()) << "switching off frees the table";
    EXPECT_EQ(dayHeader(), plain);
    // A handler copied before the switch answers nothing instead of reading the freed table.
    EXPECT_EQ(ask(held, &day, qrvl::EncodeDate(2024, 2, 10)), QString());
    EXPECT_EQ(LunarDateText(qrvl::EncodeDate(2024, 2, 10)), QString());
}

} // namespace
