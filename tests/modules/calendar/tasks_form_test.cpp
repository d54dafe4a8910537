/*
 * Drives a real calendar window through its view modes and checks what each switch leaves behind:
 * the planner shown, the range loaded, the time scales, the bars and buttons, and the parameters
 * stored in the database. A test sets the global Settings or the ParamView row first, then calls
 * open(), and then acts through the form's own methods, actions or buttons. Loads finish in the
 * background, so tests call waitIdle() or waitUntil() before going on where pending work matters.
 * Tests that need several starting states loop over a table of cases and destroy the window after
 * each one.
 */
#include "tests/modules/calendar/calendar_window_fixture.h"
#include "tests/modules/calendar/calendar_test_dates.h"

#include "controls/planner/day_planner.h"
#include "controls/planner/month_planner.h"
#include "controls/planner/week_planner.h"
#include "controls/planner/year_planner.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "modules/calendar/core/calendar_dates.h"

#include "app/core/language.h"
#include "app/widgets/toolbar_layout.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace calendartest {
namespace {

// Adds a direct look at the stored view parameters to the window fixture. Reading them by SQL, not
// through the form, shows what really reached the database.
class ViewModeTest : public CalendarWindowTest
{
protected:
    // The -99 defaults are used by none of the tests as a stored value, so a missing ParamView row
    // shows up as a mismatch and cannot pass for a stored 0.
    struct StoredParams
    {
        int Mode = -99;
        int TimeScale = -99;
        int WeekTimeScale = -99;
        int HideCompleted = -99;
    };
    StoredParams storedParams()
    {
        StoredParams p;
        // Fields are read by position below, so the column order here must match the indexes 0 to
        // 3.
        TSQL *sql = db->ExecReadSQL(QStringLiteral(
            "select TasksViewMode,TasksTimeScale,TasksWVTimeScale,TasksHideCompl from ParamView"));
        if (!sql->Eof()) {
            p.Mode = sql->Fields(0).AsInteger();
            p.TimeScale = sql->Fields(1).AsInteger();
            p.WeekTimeScale = sql->Fields(2).AsInteger();
            p.HideCompleted = sql->Fields(3).AsInteger();
        }
        sql->Close();
        return p;
    }
};

TEST_F(CalendarWindowTest, FirstStartShowsTheDayViewOfToday)
{
    // A TDateTime counts days, with the time of day as the fraction, so today + 1 below is the
    // next midnight. The day view's load therefore runs from midnight to midnight.
    const TDateTime today = qrvl::DateToDateTime(QDate::currentDate());
    open(today);
    EXPECT_EQ(form->ViewMode(), TTasksForm::vmDay);
    // The cast gives both sides the same pointer type; the planner classes share TSPBasePlanner as
    // their base.
    EXPECT_EQ(form->ActivePlanner(), static_cast<TSPBasePlanner *>(form->DayViewDP));
    EXPECT_EQ(LoadedFrom, today);
    EXPECT_EQ(LoadedTo, today + 1);
    EXPECT_EQ(form->DayViewDP->ViewMode(), vmOneDay);
    EXPECT_EQ(form->DayViewDP->Date(), today);
    EXPECT_EQ(form->DayViewDP->TimeScale(), ts30Minutes);
    EXPECT_TRUE(form->DayViewDP->isVisible());
    EXPECT_FALSE(form->TableSubPan->isVisible());
    EXPECT_TRUE(form->NavPan->isVisible());
    EXPECT_TRUE(form->DayView->isChecked());
    EXPECT_FALSE(form->WeekView->isChecked());
    EXPECT_FALSE(form->HideCompleted());
}

// Day and week views share one planner widget, so the form has to put the right scale back on each
// switch. The trace: day goes from 30 to 15 minutes, week opens at its own 30 and is set to 1
// hour, day returns with 15, week with 1 hour.
TEST_F(ViewModeTest, DayAndWeekViewsKeepTheirOwnTimeScales)
{
    Settings::Tasks.WeekViewDays = 5;
    open(testDate(2026, 3, 18, 10));
    TSPDayPlanner *planner = form->DayViewDP;
    ASSERT_EQ(planner->TimeScale(), ts30Minutes);
    planner->SetTimeScale(ts15Minutes);

    form->SwitchViewMode(TTasksForm::vmWeek);
    EXPECT_EQ(form->ActivePlanner(), static_cast<TSPBasePlanner *>(planner));
    EXPECT_EQ(planner->ViewMode(), vmDays);
    EXPECT_EQ(planner->DayCount(), 5);
    EXPECT_EQ(planner->TimeScale(), ts30Minutes);
    planner->SetTimeScale(ts1Hour);

    form->SwitchViewMode(TTasksForm::vmDay);
    EXPECT_EQ(planner->ViewMode(), vmOneDay);
    EXPECT_EQ(planner->TimeScale(), ts15Minutes);

    form->SwitchViewMode(TTasksForm::vmWeek);
    EXPECT_EQ(planner->TimeScale(), ts1Hour);
    // Leaving for another planner keeps the week view's scale too.
    form->SwitchViewMode(TTasksForm::vmMonth);
    // TimeScale(false) is the day view's scale and TimeScale(true) the week view's. With the month
    // on screen neither can be read off the active planner, so the form must have taken over the
    // week's 1 hour when it left.
    EXPECT_EQ(form->TimeScale(false), ts15Minutes);
    EXPECT_EQ(form->TimeScale(true), ts1Hour);
}

// Saves while the week view is on screen. The shared planner then stands at 1 hour, so the day's
// 10 minutes can only come from what the form kept at the switch.
TEST_F(ViewModeTest, SaveDataStoresModeScalesAndHideCompleted)
{
    open(testDate(2026, 3, 18, 10));
    form->DayViewDP->SetTimeScale(ts10Minutes);
    form->SwitchViewMode(TTasksForm::vmWeek);
    form->DayViewDP->SetTimeScale(ts1Hour);
    form->SaveData();
    const StoredParams p = storedParams();
    EXPECT_EQ(p.Mode, TTasksForm::vmWeek);
    EXPECT_EQ(p.TimeScale, ts10Minutes);
    EXPECT_EQ(p.WeekTimeScale, ts1Hour);
    EXPECT_EQ(p.HideCompleted, 0);
    // The first visible date is kept for the next window.
    EXPECT_EQ(PendingPlannerDate, form->DayViewDP->Date());
}

// A NULL scale falls back to 30 minutes, a NULL hide flag to false and a negative mode to the day
// view. An unknown positive mode such as 7 is different: ViewMode() still reports 7, while the
// planner shows a single day.
TEST_F(ViewModeTest, StoredViewParametersAreReadWithTheirFallbacks)
{
    struct Case
    {
        const char *Name;
        const char *Values;
        int Mode;
        int TimeScale;
        int WeekTimeScale;
        bool HideCompleted;
        TSPDayViewMode DayMode;
        // The scale on screen is the week's only in the week case: there the stored 2 and 5 give
        // 15 minutes for the day and 1 hour for the week, and 1 hour is shown.
        TSPTimeScale ShownScale;
    };
    const Case cases[] = {
        {"negative mode, no scales",
         "TasksViewMode=-3,TasksTimeScale=NULL,TasksWVTimeScale=NULL,TasksHideCompl=1", TTasksForm::vmDay,
         ts30Minutes, ts30Minutes, true, vmOneDay, ts30Minutes},
        {"week view", "TasksViewMode=1,TasksTimeScale=2,TasksWVTimeScale=5,TasksHideCompl=0",
         TTasksForm::vmWeek, ts15Minutes, ts1Hour, false, vmDays, ts1Hour},
        {"unknown mode shows the day",
         "TasksViewMode=7,TasksTimeScale=0,TasksWVTimeScale=NULL,TasksHideCompl=NULL", 7, ts5Minutes,
         ts30Minutes, false, vmOneDay, ts5Minutes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The row has to be written before open(), because the window takes its mode and scales
        // from it when it starts.
        db->ExecWriteSQL(1, QStringLiteral("update ParamView set ") + QLatin1String(c.Values), false);
        open(testDate(2026, 3, 18, 10));
        EXPECT_EQ(form->ViewMode(), c.Mode);
        EXPECT_EQ(form->TimeScale(false), c.TimeScale);
        EXPECT_EQ(form->TimeScale(true), c.WeekTimeScale);
        EXPECT_EQ(form->HideCompleted(), c.HideCompleted);
        EXPECT_EQ(form->ActivePlanner(), static_cast<TSPBasePlanner *>(form->DayViewDP));
        EXPECT_EQ(form->DayViewDP->ViewMode(), c.DayMode);
        EXPECT_EQ(form->DayViewDP->TimeScale(), c.ShownScale);
        // Each case needs a window of its own, as the stored parameters are checked right after
        // opening. The wait lets pending work end before the next case changes the row.
        form.reset();
        waitIdle();
    }
}

TEST_F(ViewModeTest, MonthViewStartsOnTheFirstWhenItsWeeksReachTheDate)
{
    // 1 March 2026 is a Sunday: five weeks from Monday 23 February end before 31 March.
    struct Case
    {
        int Weeks;
        bool WholeMonth;
        TDateTime Date;
    };
    // Six weeks from 23 February run to 5 April and include 31 March, so the view can start on the
    // 1st and counts as a whole month. Five weeks end on 29 March, so the view keeps the 31st as
    // its date and is not a whole month.
    const Case cases[] = {
        {6, true, testDate(2026, 3, 1)},
        {5, false, testDate(2026, 3, 31)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Weeks);
        Settings::Tasks.FirstDay = 0;
        Settings::Tasks.MonthViewWeeks = c.Weeks;
        open(testDate(2026, 3, 31, 10));
        EXPECT_FALSE(form->WholeMonth());
        form->SwitchViewMode(TTasksForm::vmMonth);
        EXPECT_EQ(form->ActivePlanner(), static_cast<TSPBasePlanner *>(form->MonthViewMP));
        EXPECT_EQ(form->WholeMonth(), c.WholeMonth);
        // The window was opened at 10:00; floor drops the time fraction so that only the day is
        // compared.
        EXPECT_EQ(std::floor(form->MonthViewMP->Date()), c.Date);
        EXPECT_EQ(form->MonthViewMP->WeeksCount(), c.Weeks);
        EXPECT_TRUE(form->MonthView->isChecked());
        form.reset();
        waitIdle();
    }
}

// Without remembered dates the table loads the range of the view just left: the month gives 1
// March up to 1 April, the day gives 18 up to 19 March. With RemembTableDates set, the stored
// start and end dates win even when coming from the month.
TEST_F(ViewModeTest, TheTableTakesTheMonthJustLeftUnlessItKeepsItsOwnDates)
{
    const TDateTime current = testDate(2026, 3, 18, 10);
    struct Case
    {
        const char *Name;
        int From;
        bool Remember;
        TDateTime LoadedFrom;
        TDateTime LoadedTo;
    };
    const Case cases[] = {
        {"from the month", TTasksForm::vmMonth, false, testDate(2026, 3, 1), testDate(2026, 4, 1)},
        {"from the month, own dates", TTasksForm::vmMonth, true, testDate(2026, 1, 5), testDate(2026, 2, 7)},
        {"from the day", TTasksForm::vmDay, false, testDate(2026, 3, 18), testDate(2026, 3, 19)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Set again for each case, so that values left by the case before cannot decide which
        // range the table loads.
        Settings::Tasks.RemembTableDates = c.Remember;
        Settings::Tasks.TableStartDate = testDate(2026, 1, 5);
        Settings::Tasks.TableEndDate = testDate(2026, 2, 7);
        open(current);
        form->SwitchViewMode(c.From);
        waitIdle();
        form->SwitchViewMode(TTasksForm::vmTable);
        // The table is not a planner, so ActivePlanner() is null in this mode and callers must
        // check it before use.
        EXPECT_EQ(form->ActivePlanner(), nullptr);
        EXPECT_EQ(LoadedFrom, c.LoadedFrom);
        EXPECT_EQ(LoadedTo, c.LoadedTo);
        EXPECT_TRUE(form->TableSubPan->isVisible());
        EXPECT_FALSE(form->NavPan->isVisible());
        EXPECT_FALSE(form->TodayAction->isEnabled());
        EXPECT_FALSE(form->GoToDate->isEnabled());
        // The date range filter shows its pickers; the planner view is remembered for going back.
        EXPECT_TRUE(form->FromPan->isVisible());
        EXPECT_FALSE(form->DuraPan->isVisible());
        EXPECT_EQ(Settings::Tasks.LastPlannerView, c.From);
        form.reset();
        waitIdle();
        resetModuleState();
    }
}

// Type 0 shows no filter bar, type 1 the relative period and type 2 the two date pickers, which
// appear and go together.
TEST_F(ViewModeTest, TheTableBarsFollowTheFilterType)
{
    struct Case
    {
        int FilterType;
        bool SearchBar, DuraPan, FromPan;
    };
    const Case cases[] = {{0, false, false, false}, {1, true, true, false}, {2, true, false, true}};
    open(testDate(2026, 3, 18, 10));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.FilterType);
        Settings::Tasks.FilterType = c.FilterType;
        // From the second case on the window is already in table mode, so a switch to the same
        // mode must still lay out the bars again for the new filter type.
        form->SwitchViewMode(TTasksForm::vmTable);
        EXPECT_EQ(form->SearchBar->isVisible(), c.SearchBar);
        EXPECT_EQ(form->DuraPan->isVisible(), c.DuraPan);
        EXPECT_EQ(form->FromPan->isVisible(), c.FromPan);
        EXPECT_EQ(form->ToPan->isVisible(), c.FromPan);
        waitIdle();
    }
    // Back in a planner view the navigation shows and the table's bars go.
    form->SwitchViewMode(TTasksForm::vmYear);
    EXPECT_TRUE(form->SearchBar->isVisible());
    EXPECT_TRUE(form->NavPan->isVisible());
    EXPECT_FALSE(form->FromPan->isVisible());
    EXPECT_FALSE(form->TableSubPan->isVisible());
    EXPECT_TRUE(form->TodayAction->isEnabled());
}

TEST_F(ViewModeTest, SettingsReachThePlanners)
{
    Settings::Tasks.FirstDay = 6;
    // One bit per weekday: 0x1F has the five lowest set, and 127 further down has all seven, which
    // is what VisibleDays() returns once ShowOnlyWorkDays is off.
    Settings::Tasks.WorkDays = 0x1F;
    Settings::Tasks.ShowOnlyWorkDays = true;
    Settings::Tasks.ShowOnlyWorkTime = true;
    // Times of day are fractions of a day. The divisor must be floating point, since 9 / 24 in
    // integers would be 0.
    Settings::Tasks.WorkStart = 9 / 24.0;
    Settings::Tasks.WorkEnd = 9 / 24.0;
    Settings::Tasks.MonthViewWeeks = 4;
    Settings::Tasks.YearViewMonths = 6;
    Settings::Tasks.ShowTimesType = stmStartEnd;
    Settings::Tasks.AgendaLeftToRight = false;
    open(testDate(2026, 3, 18, 10));
    TSPDayPlanner *day = form->DayViewDP;
    EXPECT_EQ(day->WeekStart(), wsSunday);
    EXPECT_EQ(day->VisibleDays(), 0x1F);
    EXPECT_EQ(day->WorkDays, 0x1F);
    // Equal work start and end: all hours stay on screen.
    EXPECT_FALSE(day->ShowActiveTimeOnly());
    EXPECT_EQ(day->ShowTimesMode(), stmStartEnd);
    EXPECT_EQ(form->MonthViewMP->WeeksCount(), 4);
    EXPECT_EQ(form->MonthViewMP->VisibleDays(), 0x1F);
    EXPECT_EQ(form->YearViewYP->MonthsCount(), 6);
    EXPECT_EQ(form->FWeekAgenda->WeekStart(), wsSunday);
    EXPECT_FALSE(form->FWeekAgenda->LToROrientation());

    Settings::Tasks.FirstDay = 2; // Wednesday: the planners start such weeks on Monday
    Settings::Tasks.WorkEnd = 17 / 24.0;
    Settings::Tasks.ShowOnlyWorkDays = false;
    // Applies the changed settings to the open window. Work hours now run from 9 to 17, so the
    // limit to active time, refused above for the empty span, takes effect.
    form->UpdateData();
    waitIdle();
    EXPECT_EQ(day->WeekStart(), wsMonday);
    EXPECT_TRUE(day->ShowActiveTimeOnly());
    EXPECT_EQ(day->ActiveDayStart(), 9 / 24.0);
    EXPECT_EQ(day->ActiveDayEnd(), 17 / 24.0);
    EXPECT_EQ(day->VisibleDays(), 127);
}

// Text 3809 holds the captions as numbered pieces, and the buttons are looked up by these, as a
// user would find them. The planner's accessible name is checked too, because it comes from a
// separate text for most views.
TEST_F(ViewModeTest, ViewButtonsAreFoundByTheirCaptionsAndSwitchTheView)
{
    open(testDate(2026, 3, 18, 10));
    struct Case
    {
        int Piece;
        int Mode;
        QString PlannerName;
    };
    // The day comes last because the window opens in it; as the first case its click would not
    // change the view.
    const Case cases[] = {
        {1, TTasksForm::vmWeek, LangText(807)},  {2, TTasksForm::vmWeekAgenda, LangTextPart(3809, 2)},
        {3, TTasksForm::vmMonth, LangText(808)}, {4, TTasksForm::vmYear, LangText(809)},
        {0, TTasksForm::vmDay, LangText(806)},
    };
    for (const Case &c : cases) {
        const QString caption = LangTextPart(3809, c.Piece);
        SCOPED_TRACE(caption.toStdString());
        QToolButton *button = nullptr;
        for (QToolButton *b : form->TopTB->findChildren<QToolButton *>())
            if (b->isVisible() && b->text() == caption)
                button = b;
        ASSERT_NE(button, nullptr);
        button->click();
        waitIdle();
        EXPECT_EQ(form->ViewMode(), c.Mode);
        EXPECT_TRUE(button->isChecked());
        // Falls back to the table's panel when there is no active planner.
        QWidget *shown =
            form->ActivePlanner() ? static_cast<QWidget *>(form->ActivePlanner()) : form->TableSubPan;
        EXPECT_EQ(shown->accessibleName(), c.PlannerName);
    }
    // A screen reader toggles a button rather than clicking it.
    for (QToolButton *b : form->TopTB->findChildren<QToolButton *>())
        if (b->isVisible() && b->text() == LangTextPart(3809, 3))
            b->toggle();
    EXPECT_EQ(form->ViewMode(), TTasksForm::vmMonth);
    EXPECT_EQ(form->ActivePlanner()->accessibleName(), LangText(808));
    form->DayView->trigger();
    ASSERT_EQ(form->ViewMode(), TTasksForm::vmDay);
    QToolButton *table = nullptr;
    for (QToolButton *b : form->TopTB->findChildren<QToolButton *>())
        if (b->isVisible() && b->text() == LangTextPart(3809, 6))
            table = b;
    ASSERT_NE(table, nullptr);
    table->click();
    EXPECT_EQ(form->ViewMode(), TTasksForm::vmTable);
    EXPECT_TRUE(form->TasksVT->isVisible());
    form->DayView->trigger();
    EXPECT_EQ(form->TodayBtn->text(), LangText(803));
    EXPECT_EQ(form->GoToBtn->accessibleName(), LangText(804));
    EXPECT_EQ(form->FindCB->accessibleName(), LangText(209));
    EXPECT_TRUE(form->FindCB->GrayText().startsWith(LangText(209)));
    EXPECT_FALSE(form->NavLeftBtn->accessibleName().isEmpty());
}

TEST_F(ViewModeTest, SearchTextReachesThePlannersAndTheHistory)
{
    storeEvent(QStringLiteral("Lunch with Ann"), testDate(2026, 3, 18, 12), testDate(2026, 3, 18, 13));
    storeEvent(QStringLiteral("Dentist"), testDate(2026, 3, 18, 15), testDate(2026, 3, 18, 16));
    open(testDate(2026, 3, 18, 10));
    // Both events must be in the list before the search starts; otherwise a late merge could raise
    // the rebuild count and hide a search that rebuilt nothing.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->TasksSource->Count() >= 2; }));
    EXPECT_FALSE(form->FindLbl->isVisible());
    const int before = rebuilds;
    form->FindCB->setText(QStringLiteral("lunch"));
    // Nothing is waited for in between, so setting the text has to rebuild the items at once. The
    // hidden month planner gets the text as well, ready for a later switch.
    EXPECT_GT(rebuilds, before);
    EXPECT_EQ(form->DayViewDP->FindText(), QStringLiteral("lunch"));
    EXPECT_EQ(form->MonthViewMP->FindText(), QStringLiteral("lunch"));
    EXPECT_TRUE(form->FindLbl->isVisible());
    // The label has one text for no hits and another with the number put in for %d, so the
    // expected text is built from the count the form reports.
    const int shown = form->ShownItemCount(false);
    EXPECT_EQ(form->FindLbl->text(),
              shown ? LangText(8842).replace(QStringLiteral("%d"), QString::number(shown)) : LangText(8841));

    form->SaveData();
    // Fatal on purpose: first() on an empty list is not allowed. SaveData() is what puts the
    // search text at the head of the history.
    ASSERT_FALSE(Settings::TaskFind.isEmpty());
    EXPECT_EQ(Settings::TaskFind.first(), QStringLiteral("lunch"));
    EXPECT_TRUE(form->FindCB->ListItems().contains(QStringLiteral("lunch")));

    // Showing the module again starts without a search.
    form->UpdateData();
    waitIdle();
    EXPECT_TRUE(form->FindCB->text().isEmpty());
    EXPECT_TRUE(form->DayViewDP->FindText().isEmpty());
    EXPECT_FALSE(form->FindLbl->isVisible());
}

TEST_F(ViewModeTest, RelativePeriodBarPutsItsLinkOverItsPlaceInTheSentence)
{
    Settings::Tasks.FilterType = 1;
    Settings::Tasks.FilterDirection = 0;
    Settings::Tasks.FilterAmmount = 14;
    Settings::Tasks.FilterUnits = 1;
    open(testDate(2026, 3, 18, 10));
    form->SwitchViewMode(TTasksForm::vmTable);
    waitIdle();
    ASSERT_TRUE(form->DuraPan->isVisible());
    const QString lead = LangText(994);
    // The % marks where the link belongs in the sentence. With it at index 5, the link label must
    // start as far right as the first five characters are wide in the sentence label's font.
    const int at = lead.indexOf(u'%');
    // A missing mark gives -1, and left(-1) returns the whole string, so the position check below
    // would measure the wrong width.
    ASSERT_GE(at, 0);
    EXPECT_EQ(form->DuraLbl2->text(), LangTextPart(995, 0));
    EXPECT_TRUE(form->DuraLbl2->isVisible());
    EXPECT_EQ(form->DuraLbl2->x(), form->DuraLbl1->contentsRect().left() +
                                       form->DuraLbl1->fontMetrics().horizontalAdvance(lead.left(at)));
    EXPECT_EQ(form->DuraAmmCB->currentText(), QStringLiteral("14"));
    EXPECT_EQ(form->DuraLbl3->text(), LangTextPart(904, 3));
    EXPECT_TRUE(form->DuraLbl3->font().underline());
}

TEST_F(ViewModeTest, StoredToolbarOrderArrangesTheViewButtons)
{
    // Month first, then a gap, then Day; the other view buttons are hidden.
    Settings::Tasks.MainToolbarOrder = QStringLiteral("302,0,300");
    open(testDate(2026, 3, 18, 10));
    QStringList shown;
    // Separators and actions without an object name are skipped, so this list proves only which
    // buttons show and in what order. The gap is covered by reading the layout back as text below.
    for (QAction *a : form->TopTB->actions())
        if (a->isVisible() && !a->isSeparator() && !a->objectName().isEmpty())
            shown << a->objectName();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("MonthTBI"), QStringLiteral("DayTBI")}));
    EXPECT_EQ(ToolbarLayoutText(form->TopTB), QStringLiteral("302,0,300"));
    // The menu keeps every view.
    EXPECT_TRUE(form->ViewMenu->actions().contains(form->WeekView));
    EXPECT_TRUE(form->WeekView->isVisible());
    // The buttons follow the view on screen.
    form->MonthView->trigger();
    waitIdle();
    // The toolbar's month button is an action of its own, found by object name, so triggering
    // form->MonthView must also carry the tick over to it.
    auto *month = form->TopTB->findChild<QAction *>(QStringLiteral("MonthTBI"));
    ASSERT_NE(month, nullptr);
    EXPECT_TRUE(month->isChecked());
    EXPECT_EQ(month->text(), LangTextPart(3809, 3));
}

TEST_F(ViewModeTest, TheMainWindowsModuleTicksLeaveTheViewActionsAlone)
{
    open(testDate(2026, 3, 18, 10));
    form->SwitchViewMode(TTasksForm::vmMonth);
    waitIdle();
    // The main window ticks every action below it that names a module by "viewMode" (the calendar
    // is module 1).
    for (QAction *a : form->findChildren<QAction *>())
        if (a->property("viewMode").isValid())
            a->setChecked(a->property("viewMode").toInt() == 1);
    EXPECT_TRUE(form->MonthView->isChecked());
    EXPECT_FALSE(form->WeekView->isChecked());
}

} // namespace
} // namespace calendartest
