#include "tests/modules/calendar/calendar_window_fixture.h"
#include "tests/modules/calendar/calendar_test_dates.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "controls/planner/month_planner.h"
#include "controls/planner/week_planner.h"
#include "modules/calendar/core/navigation_texts.h"

#include <QLabel>
#include <QToolButton>

namespace calendartest {
namespace {

class NavigationBarTest : public CalendarWindowTest
{
protected:
    // The texts for the window's own dates, with the view settings as the test set them.
    CalendarView::TNavigationTexts expectedTexts()
    {
        CalendarView::TNavigationInput in;
        in.Mode = form->ViewMode();
        in.Current = CalendarCurrentDate;
        in.LoadedFrom = LoadedFrom;
        in.LoadedTo = LoadedTo;
        in.MonthDate = form->MonthViewMP->Date();
        in.AgendaDate = form->FWeekAgenda->Date();
        in.VisibleDays = form->ActivePlanner()->VisibleDays();
        in.WeekViewDays = Settings::Tasks.WeekViewDays;
        in.MonthViewWeeks = Settings::Tasks.MonthViewWeeks;
        in.YearViewMonths = Settings::Tasks.YearViewMonths;
        in.FirstDay = Settings::Tasks.FirstDay;
        in.FilterType = Settings::Tasks.FilterType;
        in.UseSystem = Settings::Formats.UseSystem;
        return CalendarView::NavigationTexts(in);
    }
};

TEST_F(NavigationBarTest, TheBarShowsTheTextsOfTheViewOnScreen)
{
    struct Case
    {
        const char *Name;
        int Mode;
        bool UseSystem;
        int FirstDay;
        int WeekViewDays;
        bool ShowOnlyWorkDays;
    };
    const Case cases[] = {
        {"day, short dates", TTasksForm::vmDay, false, 0, 7, false},
        {"day over the weekend, work days only", TTasksForm::vmDay, true, 0, 7, true},
        {"two weeks from Sunday", TTasksForm::vmWeek, true, 6, 14, false},
        {"month", TTasksForm::vmMonth, true, 0, 7, false},
        {"week agenda from Saturday", TTasksForm::vmWeekAgenda, false, 5, 7, false},
        {"year", TTasksForm::vmYear, true, 0, 7, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Settings::Formats.UseSystem = c.UseSystem;
        Settings::Tasks.FirstDay = c.FirstDay;
        Settings::Tasks.WeekViewDays = c.WeekViewDays;
        Settings::Tasks.ShowOnlyWorkDays = c.ShowOnlyWorkDays;
        // A Friday: the day view's next step skips the weekend when only work days show.
        open(testDate(2026, 3, 20, 10));
        if (c.Mode != TTasksForm::vmDay)
            form->SwitchViewMode(c.Mode);
        waitIdle();
        const CalendarView::TNavigationTexts expected = expectedTexts();
        ASSERT_FALSE(expected.Period.isEmpty());
        EXPECT_EQ(form->GoToBtn->text(), expected.Period);
        EXPECT_EQ(form->WeekLab->text(), expected.WeekLabel);
        EXPECT_EQ(form->NavLeftBtn->toolTip(), expected.PrevHint);
        EXPECT_EQ(form->NavRightBtn->toolTip(), expected.NextHint);
        // The arrows are named by their step, as the hint's first line says.
        EXPECT_EQ(form->NavLeftBtn->accessibleName(),
                  expected.PrevHint.section(QStringLiteral("\r\n"), 0, 0));
        EXPECT_FALSE(form->NavRightBtn->accessibleName().isEmpty());
        EXPECT_GE(form->GoToBtn->width(), form->GoToBtn->fontMetrics().horizontalAdvance(expected.Period));
        form.reset();
        waitIdle();
        resetModuleState();
    }
}

TEST_F(NavigationBarTest, DayAndTwoWeekTextsSayWhatTheUserSees)
{
    Settings::Formats.UseSystem = false;
    const TDateTime friday = testDate(2026, 3, 20);
    open(friday + 10 / 24.0);
    EXPECT_EQ(form->GoToBtn->text(), FormatDateTimePicture(ProgramShortDateFormat(), friday));
    EXPECT_TRUE(
        form->NavRightBtn->toolTip().endsWith(FormatDateTimePicture(ProgramShortDateFormat(), friday + 1)))
        << form->NavRightBtn->toolTip().toStdString();
    EXPECT_EQ(form->WeekLab->text(), LangText(825) + QStringLiteral(" 12"));

    Settings::Tasks.FirstDay = 0;
    Settings::Tasks.WeekViewDays = 14;
    form->SwitchViewMode(TTasksForm::vmWeek);
    waitIdle();
    // Two ISO weeks on screen: both numbers, joined by a dash.
    EXPECT_EQ(form->WeekLab->text(), LangText(825) + QStringLiteral(" 12\u201313"));
}

TEST_F(NavigationBarTest, TodayReturnsToTodayFromAnotherDate)
{
    const TDateTime today = qrvl::DateToDateTime(QDate::currentDate());
    open(today - 40);
    EXPECT_EQ(std::floor(GetCalendarCurrentDate()), today - 40);
    form->TodayBtn->click();
    waitIdle();
    EXPECT_EQ(std::floor(GetCalendarCurrentDate()), today);
    EXPECT_EQ(form->ActivePlanner()->SelectedCount(), 0);
}

TEST_F(NavigationBarTest, ArrowsAndWheelStepTheCurrentDateAsTheKeysDo)
{
    // Wednesday 18 March 2026, 10:00; weeks from Monday, the month view six weeks long.
    const TDateTime current = testDate(2026, 3, 18, 10);
    struct Case
    {
        const char *Name;
        int Mode;
        bool AgendaLeftToRight;
        int Step; // 1 right arrow, -1 left arrow, 2 wheel down, -2 wheel up
        TDateTime Expected;
    };
    const Case cases[] = {
        {"day, next", TTasksForm::vmDay, true, 1, testDate(2026, 3, 19)},
        {"day, previous", TTasksForm::vmDay, true, -1, testDate(2026, 3, 17)},
        {"week, next", TTasksForm::vmWeek, true, 1, testDate(2026, 3, 25)},
        {"month, next", TTasksForm::vmMonth, true, 1, testDate(2026, 4, 18)},
        {"month, wheel down is the Down key", TTasksForm::vmMonth, true, 2, testDate(2026, 3, 25)},
        {"month, wheel up is the Up key", TTasksForm::vmMonth, true, -2, testDate(2026, 3, 11)},
        // Two days a row: Down would step two days, Right steps one.
        {"agenda left to right, wheel down is the Right key", TTasksForm::vmWeekAgenda, true, 2,
         testDate(2026, 3, 19)},
        {"agenda left to right, wheel up is the Left key", TTasksForm::vmWeekAgenda, true, -2,
         testDate(2026, 3, 17)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Settings::Tasks.FirstDay = 0;
        Settings::Tasks.MonthViewWeeks = 6;
        Settings::Tasks.AgendaLeftToRight = c.AgendaLeftToRight;
        open(current);
        if (c.Mode != TTasksForm::vmDay)
            form->SwitchViewMode(c.Mode);
        waitIdle();
        switch (c.Step) {
        case 1:
            form->NavRightBtn->click();
            break;
        case -1:
            form->NavLeftBtn->click();
            break;
        case 2:
            form->PlannerScrollDown(form->ActivePlanner());
            break;
        default:
            form->PlannerScrollUp(form->ActivePlanner());
            break;
        }
        waitIdle();
        EXPECT_EQ(std::floor(GetCalendarCurrentDate()), c.Expected);
        // The view takes the focus from the search box, so that the keys go on from there.
        EXPECT_EQ(form->focusWidget(), form->ActivePlanner());
        form.reset();
        waitIdle();
        resetModuleState();
    }
}

} // namespace
} // namespace calendartest
