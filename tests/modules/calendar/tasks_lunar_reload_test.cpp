// The calendar window's planners show lunar dates by the setting as it stands at each data reload.

#include "tests/modules/calendar/calendar_window_fixture.h"

#include "controls/planner/day_planner.h"
#include "controls/planner/month_planner.h"
#include "controls/planner/week_planner.h"
#include "controls/planner/year_planner.h"

namespace {

using namespace calendartest;

using LunarReloadTest = CalendarWindowTest;

TEST_F(LunarReloadTest, EachReloadFollowsTheSetting)
{
    const auto planners = [this] {
        return std::vector<TSPBasePlanner *>{form->DayViewDP, form->MonthViewMP, form->YearViewYP,
                                             form->FWeekAgenda};
    };
    Settings::Tasks.AlternativeCalendar = 1;
    ASSERT_NO_FATAL_FAILURE(open(qrvl::EncodeDate(2024, 2, 10)));
    for (TSPBasePlanner *planner : planners()) {
        ASSERT_TRUE(planner->OnGetAlternativeCalendarDate()) << planner->objectName().toStdString();
        QString text;
        planner->OnGetAlternativeCalendarDate()(planner, qrvl::EncodeDate(2024, 2, 11), text);
        EXPECT_EQ(text, QStringLiteral("初二")) << planner->objectName().toStdString();
    }

    Settings::Tasks.AlternativeCalendar = 0;
    form->UpdateData();
    waitIdle();
    for (TSPBasePlanner *planner : planners())
        EXPECT_FALSE(planner->OnGetAlternativeCalendarDate()) << planner->objectName().toStdString();
}

} // namespace
