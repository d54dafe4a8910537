// The calendar window's planners show lunar dates by the setting as it stands at each data reload.

#include "tests/modules/calendar/calendar_window_fixture.h"

#include "tests/common/screenshot.h"

#include "app/widgets/window_look.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/month_planner.h"
#include "controls/planner/week_planner.h"
#include "controls/planner/year_planner.h"

namespace {

using namespace calendartest;

using LunarReloadTest = CalendarWindowTest;

TEST_F(LunarReloadTest, EachReloadFollowsTheSetting)
{
    // Reads the form's members at each call, so the lambda can be written before open() has built
    // the window.
    const auto planners = [this] {
        return std::vector<TSPBasePlanner *>{form->DayViewDP, form->MonthViewMP, form->YearViewYP,
                                             form->FWeekAgenda};
    };
    // Set before the window opens, so its first data load already works with lunar dates.
    Settings::Tasks.AlternativeCalendar = 1;
    ASSERT_NO_FATAL_FAILURE(open(qrvl::EncodeDate(2024, 2, 10)));
    for (TSPBasePlanner *planner : planners()) {
        // The planner's handler is itself the switch: set while lunar dates are on, empty while
        // they are off.
        ASSERT_TRUE(planner->OnGetAlternativeCalendarDate()) << planner->objectName().toStdString();
        QString text;
        // Lunar new year fell on 10 February 2024, so the 11th is the second day of the first
        // month, written 初二.
        planner->OnGetAlternativeCalendarDate()(planner, qrvl::EncodeDate(2024, 2, 11), text);
        EXPECT_EQ(text, QStringLiteral("初二")) << planner->objectName().toStdString();
    }

    Settings::Tasks.AlternativeCalendar = 0;
    // The reload carries the changed setting to the planners; each of the four must lose its
    // handler.
    form->UpdateData();
    waitIdle();
    for (TSPBasePlanner *planner : planners())
        EXPECT_FALSE(planner->OnGetAlternativeCalendarDate()) << planner->objectName().toStdString();
}

class LunarScreenshotTest : public LunarReloadTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        LunarReloadTest::TearDown();
        // Look and theme are global, so the light ones are put back for later tests.
        ApplyProgramLook(false);
        Settings::Options.Theme = 0;
    }
};

// The month and year views around the lunar new year of 2024, with the lunar texts in the captions.
TEST_P(LunarScreenshotTest, MonthAndYearViewsWithLunarDates)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    Settings::Tasks.AlternativeCalendar = 1;
    storeEvent(QStringLiteral("New year dinner"), qrvl::EncodeDate(2024, 2, 9) + 19.0 / 24,
               qrvl::EncodeDate(2024, 2, 9) + 22.0 / 24);
    ASSERT_NO_FATAL_FAILURE(open(qrvl::EncodeDate(2024, 2, 10), 1100, 760));
    for (const int mode : {int(TTasksForm::vmMonth), int(TTasksForm::vmYear)}) {
        form->SwitchViewMode(mode);
        waitIdle();
        // Kept from before the setting changes, to compare with the same month drawn without lunar
        // texts.
        const QImage withLunar = form->ActivePlanner()->viewport()->grab().toImage();
        qrvltest::saveScreenshot(form.get(), QStringLiteral("calendar_lunar_%1%2")
                                                 .arg(mode == TTasksForm::vmMonth ? QStringLiteral("month")
                                                                                  : QStringLiteral("year"),
                                                      dark ? QStringLiteral("_dark") : QString()));
        // The year view is only photographed; the comparison below is for the month.
        if (mode != TTasksForm::vmMonth)
            continue;
        Settings::Tasks.AlternativeCalendar = 0;
        form->UpdateData();
        waitIdle();
        form->ActivePlanner()->viewport()->repaint();
        EXPECT_NE(form->ActivePlanner()->viewport()->grab().toImage(), withLunar)
            << "the captions lose their lunar texts";
        // Switched on again and reloaded, because the year view comes next and its picture needs
        // the lunar texts.
        Settings::Tasks.AlternativeCalendar = 1;
        form->UpdateData();
        waitIdle();
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, LunarScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             // Names the runs by look, as in MonthAndYearViewsWithLunarDates/Dark.
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
