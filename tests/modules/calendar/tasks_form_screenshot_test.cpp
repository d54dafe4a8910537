/*
 * Stores a fixed set of events, opens the calendar window on 18 March 2026 and saves a picture of
 * five planner views, once per look. The bool test parameter picks the look and becomes part of
 * the picture's name. One window serves all five views of a run, and the checks inside the loop
 * are non-fatal, so a view that fails still gets its picture and the next ones still run.
 */
#include "tests/modules/calendar/calendar_window_fixture.h"
#include "tests/modules/calendar/calendar_test_dates.h"

#include "tests/common/screenshot.h"

#include "app/widgets/window_look.h"
#include "controls/planner/base_planner.h"

#include <QToolButton>

namespace calendartest {
namespace {

class WindowScreenshotTest : public CalendarWindowTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        // The fixture is taken down first, then the light look comes back, so a dark run does not
        // colour the tests after it.
        CalendarWindowTest::TearDown();
        ApplyProgramLook(false);
    }
};

TEST_P(WindowScreenshotTest, PlannerViewsWithEvents)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    Settings::Tasks.FirstDay = 0;
    storeEvent(QStringLiteral("Team meeting"), testDate(2026, 3, 18, 9), testDate(2026, 3, 18, 10, 30));
    storeEvent(QStringLiteral("Lunch with Ann"), testDate(2026, 3, 18, 12), testDate(2026, 3, 18, 13));
    storeEvent(QStringLiteral("Call the plumber"), testDate(2026, 3, 18, 15, 30), testDate(2026, 3, 18, 16));
    storeEvent(QStringLiteral("Conference"), testDate(2026, 3, 17), testDate(2026, 3, 20), true);
    storeEvent(QStringLiteral("Dentist"), testDate(2026, 3, 20, 14), testDate(2026, 3, 20, 15));
    storeEvent(QStringLiteral("Project review"), testDate(2026, 3, 25, 10), testDate(2026, 3, 25, 11, 30));
    storeEvent(QStringLiteral("Holiday"), testDate(2026, 4, 6), testDate(2026, 4, 11), true);
    open(testDate(2026, 3, 18, 11), 1100, 700);

    struct Shot
    {
        int Mode;
        const char *Name;
        int Items; // plan items at least on screen
    };
    // Lower bounds: 18 March has three timed events plus the conference, so 4; its week adds the
    // dentist, 5; the month adds the project review, 6.
    const Shot shots[] = {
        {TTasksForm::vmDay, "day", 4},
        {TTasksForm::vmWeek, "week", 5},
        {TTasksForm::vmWeekAgenda, "week_agenda", 5},
        {TTasksForm::vmMonth, "month", 6},
        {TTasksForm::vmYear, "year", 2},
    };
    for (const Shot &s : shots) {
        SCOPED_TRACE(s.Name);
        form->SwitchViewMode(s.Mode);
        waitIdle();
        EXPECT_TRUE(qrvltest::waitUntil([&] { return form->TasksSource->Count() >= s.Items; }))
            << form->TasksSource->Count() << " plan items";
        EXPECT_TRUE(form->ActivePlanner()->isVisible());
        EXPECT_FALSE(form->GoToBtn->text().isEmpty());
        // repaint() paints at once instead of queueing, so the picture shows the current items.
        form->ActivePlanner()->viewport()->repaint();
        qrvltest::saveScreenshot(form.get(),
                                 QStringLiteral("calendar_window_%1%2")
                                     .arg(QLatin1String(s.Name), dark ? QStringLiteral("_dark") : QString()));
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, WindowScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace calendartest
