#include "tests/modules/calendar/calendar_window_fixture.h"

#include "controls/planner/day_planner.h"

namespace calendartest {
namespace {

TEST_F(CalendarWindowTest, FirstStartShowsTheDayViewOfToday)
{
    const TDateTime today = qrvl::DateToDateTime(QDate::currentDate());
    open(today);
    EXPECT_EQ(form->ViewMode(), TTasksForm::vmDay);
    EXPECT_EQ(form->ActivePlanner(), static_cast<TSPBasePlanner *>(form->DayViewDP));
}

} // namespace
} // namespace calendartest
