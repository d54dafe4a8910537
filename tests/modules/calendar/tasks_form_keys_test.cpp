#include "tests/modules/calendar/calendar_window_fixture.h"

#include "controls/planner/day_planner.h"
#include "controls/planner/month_planner.h"
#include "controls/planner/week_planner.h"
#include "controls/planner/year_planner.h"
#include "modules/calendar/core/calendar_dates.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace calendartest {
namespace {

TDateTime keysTestDay(int Y, int M, int D, int H = 0, int Min = 0)
{
    return qrvl::EncodeDate(Y, M, D) + qrvl::EncodeTime(H, Min);
}

// The window in a planner mode with Monday as the first day of the week, its planner focused.
class CalendarKeysTest : public CalendarWindowTest
{
protected:
    void openIn(TDateTime D, int Mode)
    {
        Settings::Tasks.FirstDay = 0;
        dateChanges = 0;
        open(D);
        form->SwitchViewMode(Mode);
        form->FOnCurrentDateChanged = [this] { ++dateChanges; };
        form->ActivePlanner()->setFocus();
        ASSERT_EQ(form->focusWidget(), form->ActivePlanner());
    }
    void press(int Key, Qt::KeyboardModifiers Shift = Qt::NoModifier)
    {
        QTest::keyClick(form->focusWidget(), Qt::Key(Key), Shift);
    }
    int dateChanges = 0;
};

// Counts the presses of one key that reach the window itself (after its children left them).
class KeysReachingWindow : public QObject
{
public:
    explicit KeysReachingWindow(int Key) : m_key(Key) {}
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(Event)->key() == m_key)
            ++count;
        return false;
    }

private:
    int m_key;
};

TEST_F(CalendarKeysTest, WorkWeekPagesByFiveShownDays)
{
    Settings::Tasks.ShowOnlyWorkDays = true;
    Settings::Tasks.WeekViewDays = 5;
    const TDateTime monday = keysTestDay(2026, 12, 14, 10, 0);
    openIn(monday, TTasksForm::vmWeek);
    ASSERT_EQ(form->DayViewDP->VisibleDays(), 31);
    ASSERT_EQ(form->DayViewDP->Date(), std::floor(monday));

    press(Qt::Key_PageDown);
    EXPECT_EQ(CalendarCurrentDate, monday + 7);
    EXPECT_EQ(form->DayViewDP->Date(), std::floor(monday) + 7);
    EXPECT_EQ(form->DayViewDP->Selection().Left, 0);
    EXPECT_EQ(form->NavigationKind(), 2);
    EXPECT_EQ(dateChanges, 1);

    press(Qt::Key_PageUp);
    EXPECT_EQ(CalendarCurrentDate, monday);
    EXPECT_EQ(form->DayViewDP->Date(), std::floor(monday));

    // Right from Friday skips the weekend; the view moves on by one shown day only.
    SetCalendarCurrentDate(monday + 4);
    press(Qt::Key_Right);
    EXPECT_EQ(CalendarCurrentDate, monday + 7);
    EXPECT_EQ(form->DayViewDP->Date(), std::floor(monday) + 1);
    EXPECT_EQ(form->DayViewDP->Selection().Left, 4);
}

TEST_F(CalendarKeysTest, DayViewSelectsTheRowOfTheTime)
{
    const TDateTime day = keysTestDay(2026, 12, 16);
    openIn(day + qrvl::EncodeTime(9, 0), TTasksForm::vmDay);
    form->DayViewDP->SetTimeScale(ts30Minutes);
    ASSERT_EQ(form->DayViewDP->RowCount(), 48);

    SetCalendarCurrentDate(day + qrvl::EncodeTime(13, 37));
    EXPECT_EQ(form->DayViewDP->Selection(), (TSPCellRect{0, 27, 0, 27}));
    EXPECT_EQ(form->DayViewDP->Date(), day);

    // A whole day keeps a row selected (the first) once one was.
    SetCalendarCurrentDate(day + 1);
    EXPECT_EQ(form->DayViewDP->Date(), day + 1);
    EXPECT_EQ(form->DayViewDP->Selection().Top, 0);
    // With nothing selected (the all-day band) a whole day selects no row.
    form->DayViewDP->SetSelection({0, -1, 0, -1});
    SetCalendarCurrentDate(day + 2);
    EXPECT_EQ(form->DayViewDP->Selection().Top, -1);

    // Down steps one row; past the last row it goes to the next day's first row.
    SetCalendarCurrentDate(day + 2 + qrvl::EncodeTime(23, 30));
    ASSERT_EQ(form->DayViewDP->Selection().Top, 47);
    press(Qt::Key_Down);
    EXPECT_EQ(form->DayViewDP->Date(), day + 3);
    EXPECT_EQ(form->DayViewDP->Selection().Top, 0);
    EXPECT_NEAR(CalendarCurrentDate, day + 3, 1e-9);
    press(Qt::Key_Up);
    EXPECT_EQ(form->DayViewDP->Date(), day + 2);
    EXPECT_EQ(form->DayViewDP->Selection().Top, 47);
    EXPECT_NEAR(CalendarCurrentDate, day + 2 + qrvl::EncodeTime(23, 30), 1e-9);
}

TEST_F(CalendarKeysTest, MonthViewPagesByMonthOrByTheWeeksShown)
{
    struct Case
    {
        int weeks;
        TDateTime from;
        TDateTime to;
        TDateTime firstShown; // after the step
    };
    const Case cases[] = {
        // Six weeks show whole months: 31 January goes to the end of February.
        {6, keysTestDay(2027, 1, 31, 8, 15), keysTestDay(2027, 2, 28, 8, 15), keysTestDay(2027, 2, 1)},
        // Three weeks from the week of the 1st: the view and the date move on three weeks, the
        // date's cell stays.
        {3, keysTestDay(2027, 1, 13, 8, 15), keysTestDay(2027, 2, 3, 8, 15), keysTestDay(2027, 1, 18)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.weeks);
        Settings::Tasks.MonthViewWeeks = c.weeks;
        openIn(c.from, TTasksForm::vmMonth);
        const TSPCellRect before = form->MonthViewMP->Selection();
        press(Qt::Key_PageDown);
        EXPECT_EQ(CalendarCurrentDate, c.to);
        EXPECT_EQ(form->MonthViewMP->StartDate(), c.firstShown);
        CalendarView::TPlannerCell cell;
        cell.Row = int(std::floor(c.to) - c.firstShown) / 7;
        cell.Column = CalendarView::WeekDayPosition(c.to, 0) - 1;
        EXPECT_EQ(form->MonthViewMP->Selection(),
                  (TSPCellRect{cell.Column, cell.Row, cell.Column, cell.Row}));
        if (c.weeks != 6)
            EXPECT_EQ(form->MonthViewMP->Selection(), before);
        EXPECT_EQ(dateChanges, 1);
        EXPECT_EQ(PendingPlannerDate, 0);
        form.reset();
    }
}

TEST_F(CalendarKeysTest, MonthViewOfSomeWeeksKeepsItsWeeksWhileTheDateIsInThem)
{
    Settings::Tasks.MonthViewWeeks = 3;
    openIn(keysTestDay(2027, 1, 13), TTasksForm::vmMonth);
    ASSERT_EQ(form->MonthViewMP->StartDate(), keysTestDay(2026, 12, 28));
    struct Step
    {
        TDateTime date;
        TDateTime firstShown;
        int row;
    };
    const Step steps[] = {
        {keysTestDay(2027, 1, 14), keysTestDay(2026, 12, 28), 2}, // in the weeks shown
        {keysTestDay(2027, 1, 27), keysTestDay(2027, 1, 11), 2},  // later: its week comes last
        {keysTestDay(2027, 1, 5), keysTestDay(2027, 1, 4), 0},    // earlier: its week comes first
        {keysTestDay(2027, 3, 10), keysTestDay(2027, 3, 1), 1},   // another month: from its 1st
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(qrvl::DateOf(s.date).toString(Qt::ISODate).toStdString());
        SetCalendarCurrentDate(s.date);
        EXPECT_EQ(form->MonthViewMP->StartDate(), s.firstShown);
        EXPECT_EQ(form->MonthViewMP->Selection().Top, s.row);
        EXPECT_EQ(form->MonthViewMP->Selection().Left, CalendarView::WeekDayPosition(s.date, 0) - 1);
    }
}

TEST_F(CalendarKeysTest, APendingFirstDateIsUsedOnce)
{
    const TDateTime now = keysTestDay(2026, 12, 16, 10, 0);
    openIn(now, TTasksForm::vmWeek);
    ASSERT_EQ(form->DayViewDP->Date(), keysTestDay(2026, 12, 14));
    PendingPlannerDate = keysTestDay(2026, 12, 11);
    form->PositionPlanners();
    EXPECT_EQ(form->DayViewDP->Date(), keysTestDay(2026, 12, 11));
    EXPECT_EQ(form->DayViewDP->Selection().Left, 5);
    EXPECT_EQ(PendingPlannerDate, 0);

    // A change of the date drops a pending one unused.
    PendingPlannerDate = keysTestDay(2026, 11, 2);
    SetCalendarCurrentDate(now + 1);
    EXPECT_EQ(PendingPlannerDate, 0);
    EXPECT_EQ(form->DayViewDP->Date(), keysTestDay(2026, 12, 11));
    EXPECT_EQ(form->DayViewDP->Selection().Left, 6);
}

TEST_F(CalendarKeysTest, YearViewFollowsTheDateByOneMonth)
{
    struct Case
    {
        int months;
        TDateTime shown; // a date the view is opened at
        TDateTime from;
        int key;
        TDateTime to;
        int year, startMonth, row;
    };
    const Case cases[] = {
        {12, keysTestDay(2026, 5, 1), keysTestDay(2026, 12, 31), Qt::Key_Right, keysTestDay(2027, 1, 1), 2026,
         2, 11},
        // July to December shown.
        {6, keysTestDay(2026, 7, 1), keysTestDay(2026, 12, 31), Qt::Key_Right, keysTestDay(2027, 1, 1), 2026,
         8, 5},
        {6, keysTestDay(2026, 7, 1), keysTestDay(2026, 7, 1), Qt::Key_Left, keysTestDay(2026, 6, 30), 2026, 6,
         0},
        {12, keysTestDay(2026, 1, 1), keysTestDay(2026, 1, 1), Qt::Key_Left, keysTestDay(2025, 12, 31), 2025,
         12, 0},
        // Down is a month further, the day kept.
        {12, keysTestDay(2026, 5, 1), keysTestDay(2026, 12, 31), Qt::Key_Down, keysTestDay(2027, 1, 31), 2026,
         2, 11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.months);
        SCOPED_TRACE(c.key);
        Settings::Tasks.YearViewMonths = c.months;
        openIn(c.shown, TTasksForm::vmYear);
        ASSERT_EQ(form->YearViewYP->MonthsCount(), c.months);
        SetCalendarCurrentDate(c.from);
        press(c.key);
        EXPECT_EQ(CalendarCurrentDate, c.to);
        EXPECT_EQ(form->YearViewYP->Year(), c.year);
        EXPECT_EQ(form->YearViewYP->StartMonth(), c.startMonth);
        EXPECT_EQ(form->YearViewYP->Selection().Top, c.row);
        EXPECT_EQ(form->YearViewYP->NavigateType, sntNone);
        form.reset();
    }
}

TEST_F(CalendarKeysTest, WeekAgendaPagesFromItsFirstDay)
{
    Settings::Tasks.AgendaLeftToRight = false;
    const TDateTime wednesday = keysTestDay(2026, 12, 16);
    openIn(wednesday, TTasksForm::vmWeekAgenda);
    ASSERT_EQ(form->FWeekAgenda->StartDate(), wednesday - 2);
    EXPECT_EQ(form->FWeekAgenda->Selection().Top, 2);

    press(Qt::Key_PageDown);
    EXPECT_EQ(CalendarCurrentDate, wednesday + 5); // the next week's first day
    EXPECT_EQ(form->FWeekAgenda->StartDate(), wednesday + 5);
    EXPECT_EQ(form->FWeekAgenda->Selection().Top, 0);

    // Up from the first day scrolls the agenda back by that one day.
    press(Qt::Key_Up);
    EXPECT_EQ(CalendarCurrentDate, wednesday + 4);
    EXPECT_EQ(form->FWeekAgenda->StartDate(), wednesday + 4);
    EXPECT_EQ(form->FWeekAgenda->Selection().Top, 0);
    EXPECT_EQ(form->FWeekAgenda->NavigateType, sntNone);
}

TEST_F(CalendarKeysTest, LeftToRightWeekAgendaStepsTwoDaysARow)
{
    Settings::Tasks.AgendaLeftToRight = true;
    const TDateTime monday = keysTestDay(2026, 12, 14);
    openIn(monday + 2, TTasksForm::vmWeekAgenda);
    ASSERT_TRUE(form->FWeekAgenda->IsLToROrientation());
    struct Step
    {
        int key;
        TDateTime date;
        TDateTime firstShown;
    };
    const Step steps[] = {
        {Qt::Key_Down, monday + 4, monday},     // Wednesday to Friday, a row down
        {Qt::Key_Right, monday + 5, monday},    // across to Saturday
        {Qt::Key_Down, monday + 6, monday},     // the last row holds Sunday alone
        {Qt::Key_Down, monday + 8, monday + 7}, // on into the next week
        {Qt::Key_Up, monday + 6, monday},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(int(s.date - monday));
        press(s.key);
        EXPECT_EQ(CalendarCurrentDate, s.date);
        EXPECT_EQ(form->FWeekAgenda->StartDate(), s.firstShown);
        EXPECT_EQ(form->FWeekAgenda->Selection().Top, int(s.date - s.firstShown));
        EXPECT_EQ(form->FWeekAgenda->NavigateType, sntNone);
    }
}

TEST_F(CalendarKeysTest, TheSameDateAgainChangesNothing)
{
    const TDateTime day = keysTestDay(2026, 12, 16, 11, 0);
    openIn(day, TTasksForm::vmDay);
    const TSPCellRect moved{0, 3, 0, 3};
    form->DayViewDP->SetSelection(moved);
    SetCalendarCurrentDate(day);
    EXPECT_EQ(dateChanges, 0);
    EXPECT_EQ(form->DayViewDP->Selection(), moved);

    // A calendar that is not the module on show only keeps the date.
    MainWindowServices().CurrentModuleWindow = []() -> TSyncForm * { return nullptr; };
    SetCalendarCurrentDate(day + 3);
    EXPECT_EQ(GetCalendarCurrentDate(), day + 3);
    EXPECT_EQ(dateChanges, 0);
    EXPECT_EQ(form->DayViewDP->Date(), std::floor(day));
}

TEST_F(CalendarKeysTest, AKeyActsOnceOnItsWayThroughTheWindow)
{
    const TDateTime monday = keysTestDay(2026, 12, 14, 10, 0);
    openIn(monday, TTasksForm::vmWeek);
    KeysReachingWindow rightReaching(Qt::Key_Right);
    form->installEventFilter(&rightReaching);

    // Taken on the way in: neither the planner nor the window sees it again.
    press(Qt::Key_Right);
    EXPECT_EQ(CalendarCurrentDate, monday + 1);
    EXPECT_EQ(form->DayViewDP->Selection().Left, 1);
    EXPECT_EQ(rightReaching.count, 0);
    EXPECT_EQ(dateChanges, 1);
    form->removeEventFilter(&rightReaching);

    KeysReachingWindow reaching(Qt::Key_Delete);
    form->installEventFilter(&reaching);

    // Shift+Del is left to the control and reaches the window again: Delete runs once a press.
    // The window's own Delete, enabled as a selection would have it (no item is selected, so it
    // deletes nothing); the key runs synchronously, before the states are updated again.
    QAction *del = form->CommandAction("Delete");
    ASSERT_NE(del, nullptr);
    del->setEnabled(true);
    int deletes = 0;
    QObject::connect(del, &QAction::triggered, [&deletes] { ++deletes; });
    form->NavLeftBtn->setFocus();
    ASSERT_EQ(form->focusWidget(), form->NavLeftBtn);
    press(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(reaching.count, 1);
    EXPECT_EQ(deletes, 1);
    press(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(deletes, 2);
    // Disabled, it does not run.
    del->setEnabled(false);
    press(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(deletes, 2);
    form->removeEventFilter(&reaching);
}

TEST_F(CalendarKeysTest, KeysStayWithTextFieldsAndTheSideBar)
{
    const TDateTime day = keysTestDay(2026, 12, 16, 10, 0);
    openIn(day, TTasksForm::vmDay);

    form->FindCB->setFocus();
    auto *findField = form->focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(findField));
    QTest::keyClicks(findField, QStringLiteral("ab"));
    QTest::keyClick(findField, Qt::Key_Left);
    EXPECT_EQ(CalendarCurrentDate, day);
    EXPECT_EQ(qobject_cast<QLineEdit *>(findField)->cursorPosition(), 1);

    bool sidebar = true;
    MainWindowServices().SidebarFocused = [&sidebar] { return sidebar; };
    form->DayViewDP->setFocus();
    press(Qt::Key_PageDown);
    EXPECT_EQ(CalendarCurrentDate, day);
    sidebar = false;
    press(Qt::Key_PageDown);
    EXPECT_EQ(CalendarCurrentDate, day + 1);
}

} // namespace
} // namespace calendartest
