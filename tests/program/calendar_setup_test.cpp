// The Calendar slot of the main window as a user reaches it: the navigation panel's Calendar button
// shows the calendar module window on the open database; its view buttons switch the planners, Page
// Down moves the month view on, and the go-to button shows a chosen date in a chosen view.

#include "tests/program/calendar_program_fixture.h"

#include "controls/planner/day_planner.h"
#include "controls/planner/month_planner.h"
#include "controls/planner/plan_source.h"
#include "controls/planner/year_planner.h"
#include "exchange/importexport/commands/impexp_hooks.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "modules/calendar/core/calendar_dates.h"
#include "modules/calendar/tasks_form.h"
#include "program/calendar_setup.h"
#include "program/main_window_start.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/view_load_threads.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_form_hooks.h"
#include "ui/main/main_keys_hooks.h"
#include "app/utils/weather_data.h"
#include "modules/calendar/tasks_table_view.h"
#include "ui/main/navigation_panel.h"

#include <QMenu>
#include <QScopeGuard>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// Works the calendar slot of a real main window by mouse, keys, menu actions and hooks, and checks
// the view, the current date and the items that result. Each test opens the database, shows the
// slot as module 1 and, where it needs the calendar window, casts form->ActiveForm() to it. Items
// arrive some time after the window is shown, so their counts are waited for instead of read once.
// CalendarCurrentDate, the Settings values and the hook tables live outside the fixture: settings
// and replaced hooks must be in place before the step that uses them.
class CalendarSlotTest : public CalendarProgramTest
{
protected:
    // The toolbar's own button of a view (the user may hide it; the View menu keeps the view).
    void clickToolButton(QToolBar *Bar, const char *Name)
    {
        // The name belongs to the action, while the click needs the button the toolbar made for
        // it, hence the second lookup. Name is added to each failure message because several
        // callers share this helper.
        auto *item = Bar->findChild<QAction *>(QLatin1String(Name));
        ASSERT_NE(item, nullptr) << Name;
        QWidget *button = Bar->widgetForAction(item);
        ASSERT_NE(button, nullptr) << Name;
        ASSERT_TRUE(button->isVisible()) << Name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(CalendarSlotTest, TheCalendarButtonShowsTheCalendarAndItsViewsMoveByButtonsKeysAndTheGoToDialog)
{
    Settings::MainForm.LeftPan = true;
    form->resize(1200, 800);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    // CalendarCurrentDate can carry a time of day; the floor leaves midnight, which can be
    // compared with a plain date.
    const TDateTime today = std::floor(CalendarCurrentDate);
    ASSERT_EQ(today, qrvl::DateToDateTime(QDate::currentDate())) << "opening the database sets the date";
    storeEventToday(QStringLiteral("Planning meeting"));

    TNavButton *button = navigationButton(1);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(form->ViewMode(), 1);
    auto *calendar = qobject_cast<TTasksForm *>(form->ActiveForm());
    ASSERT_NE(calendar, nullptr) << "the slot shows the calendar window, not the placeholder";
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->ViewMode(), TTasksForm::vmDay);
    // Waited for, since the view's items are loaded in the background and the count may still be 0
    // just after the click.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return calendar->TasksSource->Count() == 1; }))
        << "today's event in the day view";
    ASSERT_TRUE(calendar->TopTB->isVisible()) << "the view buttons stand in the main window's module strip";

    QMenu *view = form->TopMenu("ViewMI");
    ASSERT_NE(view, nullptr);
    // Looks for the calendar's own action object in the main menu, so an entry that merely has the
    // same caption would not pass.
    EXPECT_TRUE(view->actions().contains(calendar->MonthView)) << "merged into the main View menu";
    EXPECT_TRUE(calendar->MonthView->isVisible());
    EXPECT_TRUE(view->actions().contains(calendar->TableView)) << "the table is offered beside the planners";

    clickToolButton(calendar->TopTB, "MonthTBI");
    EXPECT_EQ(calendar->ViewMode(), TTasksForm::vmMonth);
    EXPECT_TRUE(calendar->MonthViewMP->isVisible());
    EXPECT_TRUE(qrvltest::waitUntil([&] { return calendar->TasksSource->Count() == 1; }))
        << "the month view shows the event too";
    qrvltest::saveScreenshot(form.get(), QStringLiteral("main_window_calendar_month"));

    // Kept before the key press, which changes the shared date. The check below compares the whole
    // value, so the time of day has to survive the move as well.
    const TDateTime before = CalendarCurrentDate;
    calendar->MonthViewMP->setFocus();
    QTest::keyClick(calendar->MonthViewMP, Qt::Key_PageDown);
    EXPECT_EQ(CalendarCurrentDate, CalendarView::IncMonth(before, 1)) << "Page Down moves on by a month";

    // Takes the place of the go-to dialog: it fills in date and view through its reference
    // parameters and returns true for an accepted choice. The click below therefore meets no modal
    // window.
    calendar->AskGoToDateHook = [](TDateTime &Date, int &Mode) {
        Date = qrvl::EncodeDate(2031, 5, 17);
        Mode = TTasksForm::vmYear;
        return true;
    };
    QTest::mouseClick(calendar->GoToBtn, Qt::LeftButton);
    EXPECT_EQ(calendar->ViewMode(), TTasksForm::vmYear);
    EXPECT_EQ(CalendarCurrentDate, qrvl::EncodeDate(2031, 5, 17));
    EXPECT_EQ(calendar->YearViewYP->Year(), 2031);
    EXPECT_EQ(calendar->GoToBtn->text(), QStringLiteral("2031"));

    clickToolButton(calendar->TopTB, "WeekTBI");
    EXPECT_EQ(calendar->ViewMode(), TTasksForm::vmWeek);
    // In the week view this date is the first of seven shown, so the current date must lie from it
    // up to, but not including, seven days later. If the week starts on Monday 12 May 2031, the
    // chosen 17 May passes, being before 19 May.
    EXPECT_LE(calendar->DayViewDP->Date(), CalendarCurrentDate);
    EXPECT_GT(calendar->DayViewDP->Date() + 7, CalendarCurrentDate);

    form->setViewMode(5);
    EXPECT_FALSE(calendar->MonthView->isVisible()) << "the calendar's View entries leave with it";
}

TEST_F(CalendarSlotTest, AFileAttachedElsewhereMarksTheEventInTheShownView)
{
    InstallMainWindow();
    form->resize(1200, 800);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    const TDateTime today = std::floor(CalendarCurrentDate);
    qint64 id = 0;
    {
        const qint32 calendar = EnsureDefaultCalendar(form->Database(), 0, false);
        TTaskList list(&form->Database(), false);
        TTask *event = list.AddNew();
        event->SetTitle(QStringLiteral("Review"));
        event->SetidCalendar(calendar);
        event->SetStartTime(today + 9.0 / 24);
        event->SetEndTime(today + 10.0 / 24);
        event->Store(false);
        // Read after Store and inside the block, while the list that made the event still exists.
        // Later code needs only the id, not the event pointer.
        id = event->idItem();
    }
    form->setViewMode(1);
    auto *calendar = qobject_cast<TTasksForm *>(form->ActiveForm());
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return calendar->TasksSource->Count() == 1; }));
    // The mark is absent at first, so finding it later shows that the new attachment brought it.
    EXPECT_FALSE(calendar->TasksSource->Items(0)->Icons().HasIcon(0));

    TAttachmentList files(&form->Database(), id);
    TAttachment *attachment = files.AddNew();
    // The attachment is tied to the event by the event's id, and is stored only after its name and
    // data are set.
    attachment->SetidParent(id);
    attachment->SetFileName(QStringLiteral("agenda.txt"));
    attachment->SetData("points");
    StoreAttachment(*attachment, false);
    // The database's alert reaches the module windows through the main window.
    EXPECT_TRUE(qrvltest::waitUntil([&] {
        // The count is tested first because the source may be empty while it reloads, and Items(0)
        // would then have no item to give.
        return calendar->TasksSource->Count() == 1 && calendar->TasksSource->Items(0)->Icons().HasIcon(0);
    })) << "the attachment mark follows the alert";
}

TEST_F(CalendarSlotTest, TheTableListsTheEventsAndExportAndPrintTakeItsPickersDates)
{
    form->resize(1200, 800);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    const TDateTime today = std::floor(CalendarCurrentDate);
    {
        const qint32 calendar = EnsureDefaultCalendar(form->Database(), 0, false);
        TTaskList list(&form->Database(), false);
        TTask *event = list.AddNew();
        event->SetTitle(QStringLiteral("Quarterly review"));
        event->SetidCalendar(calendar);
        event->SetStartTime(today + 14.0 / 24);
        event->SetEndTime(today + 15.0 / 24);
        event->Store(false);
    }
    // These four settings are written before the slot is shown, so that the table starts from
    // them.
    Settings::Tasks.FilterType = 2;
    Settings::Tasks.RemembTableDates = true;
    Settings::Tasks.TableStartDate = today - 3;
    // The stored end is exclusive. With today as the 10th, the range runs from the 7th up to the
    // 21st, and the last day in it is the 20th, today + 10, which both hooks below must report.
    Settings::Tasks.TableEndDate = today + 11;
    form->setViewMode(1);
    auto *calendar = qobject_cast<TTasksForm *>(form->ActiveForm());
    ASSERT_NE(calendar, nullptr);
    calendar->TableView->trigger();
    ASSERT_EQ(calendar->ViewMode(), TTasksForm::vmTable);
    // The event lies today from 14:00 to 15:00, inside the range, and is the only one stored.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return calendar->ShownItemCount(false) == 1; }))
        << "the table lists the event of its range";
    EXPECT_TRUE(calendar->TasksVT->isVisible());

    TDateTime from = 0, to = 0;
    // Checked before the call, as a hook that was not installed cannot be called.
    ASSERT_TRUE(ImpExpHost().CalendarTableDates);
    ImpExpHost().CalendarTableDates(calendar, from, to);
    EXPECT_EQ(from, today - 3);
    EXPECT_EQ(to, today + 10) << "the last day the pickers show, not the end of the range";

    // Starts at a value that is no view, so the check below passes only if the hook fills it in.
    int mode = -1;
    double first = 0, current = 0, rangeFrom = 0, rangeTo = 0;
    ASSERT_TRUE(MainCommandHooks().CalendarPrintState(calendar, mode, first, current, rangeFrom, rangeTo));
    EXPECT_EQ(mode, TTasksForm::vmTable);
    EXPECT_EQ(rangeFrom, today - 3);
    EXPECT_EQ(rangeTo, today + 10);
}

} // namespace

namespace {

// A weather place chosen from the menu or found by the location search reloads the forecast of the
// calendar on show, and only then.
TEST_F(CalendarSlotTest, AnotherWeatherPlaceReloadsTheCalendarsForecast)
{
    form->resize(1000, 700);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    int requests = 0;
    // Counts the requests instead of making them, so no forecast is fetched during the test.
    WeatherHooks().RequestWeatherData = [&](TWeatherReceived) { ++requests; };
    // Clears the hooks even when an ASSERT leaves the test early. The installed lambda refers to
    // the local counter, so it must not outlive this test.
    const auto restore = qScopeGuard([] { WeatherHooks() = {}; });

    ASSERT_TRUE(MainCommandHooks().RefreshWeather);
    ASSERT_TRUE(MainKeyHooks().RefreshWeather);
    // The database is open but the calendar has not been shown yet, so the refresh must find
    // nothing to reload.
    MainCommandHooks().RefreshWeather();
    EXPECT_EQ(requests, 0) << "no calendar on show";

    QTest::mouseClick(navigationButton(1), Qt::LeftButton);
    ASSERT_EQ(form->ViewMode(), 1);
    ASSERT_NE(qobject_cast<TTasksForm *>(form->ActiveForm()), nullptr);
    // Showing the calendar may itself request a forecast, so the later counts are measured from
    // here and not from 0.
    const int before = requests;
    MainCommandHooks().RefreshWeather();
    EXPECT_EQ(requests, before + 1) << "the location search's refresh";
    MainKeyHooks().RefreshWeather(form->ActiveForm(), 1);
    EXPECT_EQ(requests, before + 2) << "the weather menu's refresh";
    // The second argument names the module on show. With 1 the call above raised the count to
    // before + 2; with 0 it must stay there.
    MainKeyHooks().RefreshWeather(form->ActiveForm(), 0);
    EXPECT_EQ(requests, before + 2) << "another module";
}

} // namespace
