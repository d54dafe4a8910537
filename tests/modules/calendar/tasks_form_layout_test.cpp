/*
 * Opens the calendar window on a stored database and checks its layout: the month calendars
 * stacked under a splitter, the size menus on the view buttons, the customisable toolbar, and the
 * table that scrolls while a drag rests at its edge. Settings that shape the window are written
 * before open(), then a test acts on the widgets or calls their handlers and compares widgets,
 * settings and loaded range. Reloads run outside the call that asks for them, so waitIdle() or a
 * waiting loop comes before checks that depend on loaded events. The service hooks are shared by
 * the whole program, so the fixture copies them before a test and puts the copy back afterwards.
 */
#include "tests/modules/calendar/calendar_test_dates.h"
#include "tests/modules/calendar/calendar_window_fixture.h"

#include "tests/common/screenshot.h"

#include "app/core/language.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/toolbar_layout.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/window_look.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/month_planner.h"
#include "modules/calendar/calendar_frame.h"
#include "modules/calendar/core/calendar_dates.h"
#include "modules/calendar/core/view_layout_rules.h"
#include "modules/calendar/editor/calendar_services.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace calendartest {
namespace {

// Drops the time of day and gives ISO text, so that a failed comparison prints dates instead of
// day numbers: 2026-03-18 11:00 becomes "2026-03-18".
QString layoutTestDay(TDateTime D)
{
    return qrvl::DateOf(D).toString(Qt::ISODate);
}

class TasksFormLayoutTest : public CalendarWindowTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the copy taken next holds the services as that step left
        // them.
        CalendarWindowTest::SetUp();
        savedServices = CalendarServices();
    }
    void TearDown() override
    {
        // The window goes down first and the services are put back last. Hooks set by a test hold
        // references to its local variables and must not reach the next test.
        CalendarWindowTest::TearDown();
        CalendarServices() = savedServices;
    }

    // The months of the frames as "yyyy-MM-dd", frame 0 first.
    QStringList frameMonths() const
    {
        QStringList months;
        for (TCalendarFrame *f : form->MonthCalendars())
            months << layoutTestDay(f->Month());
        return months;
    }
    // The selected day of the frames in the same order as frameMonths(). The calendars share one
    // selected day, so tests compare this with a list that repeats a single date.
    QStringList frameSelections() const
    {
        QStringList days;
        for (TCalendarFrame *f : form->MonthCalendars())
            days << layoutTestDay(f->SelectedDate());
        return days;
    }
    // The user lets go of the month calendars' splitter with the panel Height high.
    void dragSplitter3(int Height)
    {
        // The two sizes keep their sum, as in a real drag: sizes {600, 200} with Height 300 become
        // {500, 300}. QSplitter does not emit splitterMoved from setSizes(), so the signal is sent
        // by hand; handle 1 is the one between the two panes.
        const QList<int> sizes = form->Splitter3->sizes();
        form->Splitter3->setSizes({sizes.value(0) + sizes.value(1) - Height, Height});
        emit form->Splitter3->splitterMoved(form->Splitter3->sizes().value(0), 1);
    }
    QAction *toolbarButton(const char *Name) const
    {
        // The name is searched among the direct children of the toolbar alone, and the result is
        // null when there is none.
        return form->TopTB->findChild<QAction *>(QLatin1String(Name), Qt::FindDirectChildrenOnly);
    }
    QToolButton *toolbarWidget(const char *Name) const
    {
        // The button is the widget the toolbar made for the action, not a child with a name of its
        // own. Fetch it again after a layout change, because QToolBar makes a new widget for an
        // action that is put back in.
        return qobject_cast<QToolButton *>(form->TopTB->widgetForAction(toolbarButton(Name)));
    }
    // The size entries a menu shows after opening, with the ticked one marked by "*".
    static QStringList sizeEntries(QMenu *Menu)
    {
        // Emitting aboutToShow runs the handler that prepares the entries without putting a popup
        // on the screen. Tags 1 to 3 mark the size entries; separators, submenus and other
        // commands fall outside that range and are left out.
        emit Menu->aboutToShow();
        QStringList texts;
        for (QAction *a : Menu->actions())
            if (MenuItemTag(a) >= 1 && MenuItemTag(a) <= 3)
                texts << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
        return texts;
    }
    static QAction *sizeEntry(QMenu *Menu, int Value)
    {
        // The number is matched together with the space behind it, so a search for 1 does not stop
        // at an entry that begins with "12 ". Returns null when the menu has no such size.
        emit Menu->aboutToShow();
        for (QAction *a : Menu->actions())
            if (MenuItemTag(a) >= 1 && MenuItemTag(a) <= 3 &&
                a->text().startsWith(QString::number(Value) + u' '))
                return a;
        return nullptr;
    }

    // Taken in SetUp() and written back in TearDown().
    TCalendarServices savedServices;
};

TEST_F(TasksFormLayoutTest, StackedMonthCalendarsFollowThePickedDay)
{
    // Written before open(), because the window makes its frames from this count while it opens.
    Settings::MainForm.CalendarCount = 3;
    open(testDate(2026, 3, 18, 11), 1100, 900);
    const QList<TCalendarFrame *> frames = form->MonthCalendars();
    ASSERT_EQ(frames.size(), 3);
    const int h = form->MiniCalendarHeight();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frames[i]->objectName(), QStringLiteral("CalendarFrame%1").arg(i));
        EXPECT_EQ(frames[i]->parentWidget(), form->CalendarPan);
        EXPECT_EQ(frames[i]->Tag, i);
        // The frames stand h apart and start one pixel down: with h = 150 their tops are 1, 151
        // and 301.
        EXPECT_EQ(frames[i]->geometry().top(), i * h + 1);
        EXPECT_EQ(frames[i]->height(), h);
        EXPECT_EQ(frames[i]->width(), form->CalendarPan->width());
    }
    // The lower pane is exactly as high as its calendars, with no strip left over.
    EXPECT_EQ(form->Splitter3->sizes().value(1), 3 * h);
    EXPECT_EQ(frameMonths(), (QStringList{"2026-03-01", "2026-04-01", "2026-05-01"}));
    // The frames showing April and May hold 18 March as their selected day too: the selection is
    // shared, the month is not.
    EXPECT_EQ(frameSelections(), QStringList(3, QStringLiteral("2026-03-18")));

    // A day picked in the second calendar, as the frame reports it.
    frames[1]->SetSelectedDate(testDate(2026, 4, 9));
    // The picked date comes without a time, yet the current date keeps the 11:00 it was opened
    // with. The months stay as they were, since April is already among the shown ones.
    EXPECT_DOUBLE_EQ(CalendarCurrentDate, testDate(2026, 4, 9, 11));
    EXPECT_EQ(frameMonths(), (QStringList{"2026-03-01", "2026-04-01", "2026-05-01"}));
    EXPECT_EQ(frameSelections(), QStringList(3, QStringLiteral("2026-04-09")));
    // The day view must follow a pick made in a month calendar.
    EXPECT_EQ(layoutTestDay(form->DayViewDP->Date()), QStringLiteral("2026-04-09"));

    // A date before the first calendar or after the last one moves them all.
    struct Case
    {
        TDateTime Date;
        QStringList Months;
    };
    // The cases run in this order, and each starts from the months the one before it left. From
    // March to May, 31 May 23:00 still fits; 1 June is past the end, so June becomes the first
    // month; 30 May is then before the first and brings May to the front; 24 December 2025 does
    // the same across the turn of the year.
    const Case cases[] = {
        {testDate(2026, 5, 31, 23), {"2026-03-01", "2026-04-01", "2026-05-01"}},
        {testDate(2026, 6, 1), {"2026-06-01", "2026-07-01", "2026-08-01"}},
        {testDate(2026, 5, 30), {"2026-05-01", "2026-06-01", "2026-07-01"}},
        {testDate(2025, 12, 24), {"2025-12-01", "2026-01-01", "2026-02-01"}},
    };
    // The first case needs the frames on March again.
    SetCalendarCurrentDate(testDate(2026, 3, 2));
    for (const Case &c : cases) {
        SetCalendarCurrentDate(c.Date);
        EXPECT_EQ(frameMonths(), c.Months) << layoutTestDay(c.Date).toStdString();
        EXPECT_EQ(frameSelections(), QStringList(3, layoutTestDay(c.Date)))
            << layoutTestDay(c.Date).toStdString();
    }
}

TEST_F(TasksFormLayoutTest, EventsDroppedOnAMonthCalendarMoveThere)
{
    Settings::MainForm.CalendarCount = 2;
    // The event runs from 14:00 to 15:00, so the check at the end can tell a kept time of day from
    // one reset to midnight.
    const qint64 id =
        storeEvent(QStringLiteral("Dentist"), testDate(2026, 3, 18, 14), testDate(2026, 3, 18, 15));
    open(testDate(2026, 3, 18, 11));
    ASSERT_EQ(form->MonthCalendars().size(), 2);
    TCalendarFrame *second = form->MonthCalendars().at(1);
    // Both hooks are std::function objects that are called below; calling an empty one would
    // throw, so the test stops here if the window did not set them.
    ASSERT_TRUE(second->DropAllowed && second->OnDropDate);
    ASSERT_NE(planItemOf(id), nullptr);
    // The drop hook is given a date and nothing else. What it moves is the selection of the
    // planner, so the event has to be selected first.
    form->DayViewDP->AddToSelected(planItemOf(id));

    // Another module active: refused.
    MainWindowServices().CurrentModuleWindow = []() -> TSyncForm * { return nullptr; };
    EXPECT_FALSE(second->DropAllowed());
    MainWindowServices().CurrentModuleWindow = [this]() -> TSyncForm * { return form.get(); };
    EXPECT_TRUE(second->DropAllowed());

    // Called directly, as the frame reports a drop on 2 April.
    second->OnDropDate(testDate(2026, 4, 2));
    waitIdle();
    // A new list loaded from the database shows what was stored, not what the window holds in
    // memory.
    TTaskList stored(db.get(), false);
    stored.Load(QString::number(id));
    ASSERT_EQ(stored.Count(), 1);
    // Only the date changes: 18 March 14:00 becomes 2 April 14:00.
    EXPECT_DOUBLE_EQ(stored.Get(0)->StartTime(), testDate(2026, 4, 2, 14));
}

TEST_F(TasksFormLayoutTest, SplitterSnapsToWholeCalendars)
{
    Settings::MainForm.CalendarCount = 1;
    open(testDate(2026, 3, 18, 11), 1100, 900);
    const int h = form->MiniCalendarHeight();
    ASSERT_EQ(form->MonthCalendars().size(), 1);

    // The height goes to the nearest whole number of calendars: 1.6 becomes 2. The count is stored
    // in the settings as well, and the added frame continues with the month after the first.
    dragSplitter3(int(h * 1.6));
    EXPECT_EQ(form->Splitter3->sizes().value(1), 2 * h);
    EXPECT_EQ(Settings::MainForm.CalendarCount, 2);
    EXPECT_EQ(form->MonthCalendars().size(), 2);
    EXPECT_EQ(frameMonths(), (QStringList{"2026-03-01", "2026-04-01"}));
    EXPECT_EQ(frameSelections(), QStringList(2, QStringLiteral("2026-03-18")));

    // Far down: never more than leaves 300 px of the window.
    dragSplitter3(5 * h);
    // Integer division cuts off a calendar that would fit only in part. With a height of 900, 300
    // reserved and h = 160, 600 / 160 gives 3, although the drag asked for 5.
    const int most = (form->height() - CalendarView::MonthCalendarsReservedHeight) / h;
    EXPECT_EQ(form->MonthCalendars().size(), most);
    EXPECT_EQ(Settings::MainForm.CalendarCount, most);
    EXPECT_LE(form->Splitter3->sizes().value(1), form->height() - CalendarView::MonthCalendarsReservedHeight);

    // Less than half a calendar: none, and the calendar operations do nothing.
    dragSplitter3(h / 3);
    // A third of a calendar is nearest to none, so the pane closes completely.
    EXPECT_EQ(form->Splitter3->sizes().value(1), 0);
    EXPECT_EQ(Settings::MainForm.CalendarCount, 0);
    EXPECT_TRUE(form->MonthCalendars().isEmpty());
    // The panel is searched as well as the list: a frame still waiting to be deleted would be
    // found here as a child.
    EXPECT_TRUE(form->CalendarPan->findChildren<TCalendarFrame *>().isEmpty());
    // Neither call has a frame to work on now; they must neither fail nor bring one back.
    form->UpdateMonthCalendars();
    SetCalendarCurrentDate(testDate(2026, 9, 1));
    EXPECT_TRUE(form->MonthCalendars().isEmpty());

    // A window of 300 px or less has no room for any.
    form->resize(1100, 280);
    // 280 less the reserved 300 is -20, which must come out as no calendars and not as a negative
    // height.
    EXPECT_EQ(form->Splitter3CanResize(2 * h), 0);
}

TEST_F(TasksFormLayoutTest, NoMonthCalendarsWhenTheCountIsZero)
{
    Settings::MainForm.CalendarCount = 0;
    open(testDate(2026, 3, 18, 11));
    EXPECT_TRUE(form->MonthCalendars().isEmpty());
    EXPECT_TRUE(form->CalendarPan->findChildren<TCalendarFrame *>().isEmpty());
    EXPECT_EQ(form->Splitter3->sizes().value(1), 0);
    // The list of calendars in the same pane must still have room when the month calendars take
    // none.
    EXPECT_GT(form->CalendarsVT->height(), 0);
}

TEST_F(TasksFormLayoutTest, SizeMenusSwitchTheViews)
{
    // The three start values differ from the ones picked below (5, 4 and 24), so a menu entry that
    // does nothing would be noticed.
    Settings::Tasks.WeekViewDays = 7;
    Settings::Tasks.MonthViewWeeks = 6;
    Settings::Tasks.YearViewMonths = 12;
    open(testDate(2026, 3, 18, 11));
    struct Attached
    {
        const char *Button;
        QMenu *Menu;
    };
    // With MenuButtonPopup a click on the button itself still runs its action, and the arrow
    // beside it opens the menu.
    for (const Attached &a : {Attached{"WeekTBI", form->WeekSMI}, Attached{"MonthTBI", form->MonthSMI},
                              Attached{"YearTBI", form->YearSMI}}) {
        QToolButton *tool = toolbarWidget(a.Button);
        ASSERT_NE(tool, nullptr) << a.Button;
        EXPECT_EQ(tool->menu(), a.Menu) << a.Button;
        EXPECT_EQ(tool->popupMode(), QToolButton::MenuButtonPopup) << a.Button;
    }

    // Opened twice, a menu holds one set of entries; the month menu keeps its submenu last.
    EXPECT_EQ(sizeEntries(form->WeekSMI).size(), 12);
    // Every call to sizeEntries() opens the menu anew, so a handler that added entries without
    // removing the old ones would also show more than one tick.
    EXPECT_EQ(sizeEntries(form->WeekSMI).filter(QStringLiteral("*")).size(), 1);
    EXPECT_TRUE(sizeEntries(form->WeekSMI).contains(QStringLiteral("7 ") + LangTextPart(904, 2) + u'*'));
    const QStringList months = sizeEntries(form->MonthSMI);
    EXPECT_EQ(sizeEntries(form->MonthSMI), months);
    EXPECT_EQ(months.size(), 9);
    EXPECT_EQ(form->MonthSMI->actions().last(), form->MonthTodayModeSMI->menuAction());
    // The nine sizes take positions 0 to 8, so position 9 is the line between them and the
    // submenu.
    EXPECT_TRUE(form->MonthSMI->actions().at(9)->isSeparator());

    // Setting points at the live settings field, so the loop can read back what the triggered
    // entry stored.
    struct Case
    {
        QMenu *Menu;
        int Value;
        int Mode;
        int *Setting;
    };
    const Case cases[] = {
        {form->MonthSMI, 4, TTasksForm::vmMonth, &Settings::Tasks.MonthViewWeeks},
        {form->WeekSMI, 5, TTasksForm::vmWeek, &Settings::Tasks.WeekViewDays},
        {form->YearSMI, 24, TTasksForm::vmYear, &Settings::Tasks.YearViewMonths},
    };
    for (const Case &c : cases) {
        QAction *entry = sizeEntry(c.Menu, c.Value);
        ASSERT_NE(entry, nullptr) << c.Value;
        // One click does two things: it stores the size and switches to the view the menu belongs
        // to. The entries are taken in an order where each case has to change the view.
        entry->trigger();
        waitIdle();
        EXPECT_EQ(*c.Setting, c.Value);
        EXPECT_EQ(form->ViewMode(), c.Mode) << c.Value;
    }
    // Read while the year view is up: the week and month views keep the sizes chosen earlier.
    EXPECT_EQ(form->DayViewDP->DayCount(), 5);
    EXPECT_EQ(form->MonthViewMP->WeeksCount(), 4);
    // The tick is worked out again at the next opening and now stands at the stored 4.
    EXPECT_TRUE(sizeEntries(form->MonthSMI).contains(QStringLiteral("4 ") + LangText(969) + u'*'));

    // The today-placement submenu ticks the setting and sets it.
    Settings::Tasks.MonthTodayMode = 1;
    // The submenu is prepared on opening, like the size menus. The position of an entry equals the
    // value of the setting, so 1 ticks the second of three.
    emit form->MonthTodayModeSMI->aboutToShow();
    const QList<QAction *> modes = form->MonthTodayModeSMI->actions();
    ASSERT_EQ(modes.size(), 3);
    EXPECT_TRUE(modes[1]->isChecked());
    EXPECT_FALSE(modes[0]->isChecked() || modes[2]->isChecked());
    modes[2]->trigger();
    waitIdle();
    EXPECT_EQ(Settings::Tasks.MonthTodayMode, 2);
    // The loop above ended in the year view, so this proves that choosing a placement also
    // switches to the month view.
    EXPECT_EQ(form->ViewMode(), TTasksForm::vmMonth);
}

TEST_F(TasksFormLayoutTest, TodaysWeekInTheMiddleOfTheMonthView)
{
    // Six weeks with today's in the middle means 6 / 2 = 3 weeks above it, the 21 days used in the
    // checks.
    Settings::Tasks.MonthViewWeeks = 6;
    Settings::Tasks.MonthTodayMode = 2;
    const TDateTime day = today();
    open(day + 0.5);
    form->SwitchViewMode(TTasksForm::vmMonth);
    waitIdle();
    // The first day of the week is a setting, so the expected start is computed with it and not
    // with a fixed Monday.
    const TDateTime weekStart = CalendarView::StartOfTheWeek(day, Settings::Tasks.FirstDay);
    // Three weeks above today's: it is the fourth row.
    EXPECT_EQ(layoutTestDay(form->MonthViewMP->StartDate()), layoutTestDay(weekStart - 21));
    EXPECT_DOUBLE_EQ(LoadedFrom, weekStart - 21);
    // All six weeks are loaded, the last shown day too.
    EXPECT_DOUBLE_EQ(LoadedTo, weekStart + 21);

    // Mode 1: today's week first, after the Today command too.
    Settings::Tasks.MonthTodayMode = 1;
    // The setting is written directly here, without a menu entry that would apply it; the Today
    // command brings it into the view.
    form->TodayBtnClick();
    EXPECT_EQ(layoutTestDay(form->MonthViewMP->StartDate()), layoutTestDay(weekStart));
    // Six weeks of seven days, wherever today's week is placed.
    EXPECT_DOUBLE_EQ(LoadedTo - LoadedFrom, 42);
}

TEST_F(TasksFormLayoutTest, ToolbarCustomisingStoresOnlyAChange)
{
    open(testDate(2026, 3, 18, 11));
    // The default layout is the one a new window's buttons make.
    EXPECT_EQ(ToolbarLayoutText(form->TopTB), CalendarView::TasksToolbarDefaultLayout());
    int changed = 0;
    // Set after the window is open, so the counter starts with the first customising.
    CalendarServices().ModuleToolbarChanged = [&] { ++changed; };

    QString shownDefault;
    // Stands in for the dialog. The return value says whether the user accepted, and HideText
    // carries the choice of the text option back to the form.
    form->CustomizeToolbarHook = [&](QToolBar *, const QString &Default, bool &HideText) {
        shownDefault = Default;
        HideText = true;
        return true;
    };
    // A stored order from before. The hook leaves the toolbar at its default, so accepting must
    // empty this text instead of writing the default list out.
    Settings::Tasks.MainToolbarOrder = QStringLiteral("300,301");
    form->CustToolbarMIClick();
    EXPECT_EQ(shownDefault, CalendarView::TasksToolbarDefaultLayout());
    EXPECT_TRUE(Settings::Tasks.MainToolbarOrder.isEmpty());
    EXPECT_TRUE(Settings::Tasks.MainToolbarHideText);
    EXPECT_EQ(changed, 1);

    // Without the month view, which moves the year button: its menu stays on it.
    form->CustomizeToolbarHook = [](QToolBar *Toolbar, const QString &, bool &HideText) {
        // The hook rearranges the real toolbar, as the dialog would, and the form then stores the
        // layout it finds there. Entry 302 is left out.
        ApplyToolbarLayout(Toolbar, QStringLiteral("300,303,301,308,304"), false);
        HideText = false;
        return true;
    };
    form->CustToolbarMIClick();
    EXPECT_EQ(Settings::Tasks.MainToolbarOrder, QStringLiteral("300,303,301,308,304"));
    EXPECT_FALSE(Settings::Tasks.MainToolbarHideText);
    // QToolBar destroys the button of an action that is taken out and makes a new one when it
    // returns, so the menu has to be attached again after a layout change.
    EXPECT_EQ(toolbarWidget("YearTBI")->menu(), form->YearSMI);
    EXPECT_EQ(changed, 2);

    // Cancelled: nothing stored.
    form->CustomizeToolbarHook = [](QToolBar *, const QString &, bool &HideText) {
        // The option is changed and then the hook reports a cancel, so the form may not write the
        // value to the settings before it knows the answer.
        HideText = true;
        return false;
    };
    form->CustToolbarMIClick();
    EXPECT_EQ(Settings::Tasks.MainToolbarOrder, QStringLiteral("300,303,301,308,304"));
    EXPECT_FALSE(Settings::Tasks.MainToolbarHideText);
    EXPECT_EQ(changed, 2);
}

TEST_F(TasksFormLayoutTest, RemovingAToolbarButton)
{
    open(testDate(2026, 3, 18, 11));
    int changed = 0;
    CalendarServices().ModuleToolbarChanged = [&] { ++changed; };
    // Lets the pending layout run. Before that the buttons have no final geometry, and the point
    // taken from one would be wrong.
    QCoreApplication::processEvents();

    // Under the week button: the remove entry shows, first in the menu.
    const QPoint onWeek = toolbarWidget("WeekTBI")->geometry().center();
    form->CustToolbarPMPopup(onWeek);
    EXPECT_EQ(form->CustToolbarPM->actions().value(0), form->RemoveTBItemMI);
    EXPECT_EQ(form->CustToolbarPM->actions().value(1), form->CustToolbarMI);
    EXPECT_TRUE(form->RemoveTBItemMI->isVisible());
    form->RemoveTBItemMI->trigger();
    // The action is still a child of the toolbar after its removal, hidden and moved to the end,
    // so it can be found and shown again.
    QAction *week = toolbarButton("WeekTBI");
    EXPECT_FALSE(week->isVisible());
    EXPECT_EQ(form->TopTB->actions().last(), week);
    // 301 is gone and the others keep their order.
    EXPECT_EQ(Settings::Tasks.MainToolbarOrder, QStringLiteral("300,308,302,303,304,1924,6266"));
    EXPECT_EQ(changed, 1);
    // The week menu went with its button; the month button keeps its own.
    EXPECT_EQ(toolbarWidget("MonthTBI")->menu(), form->MonthSMI);

    // Nowhere near a button: only the customize entry.
    form->CustToolbarPMPopup(QPoint(form->TopTB->width() - 2, form->TopTB->height() / 2));
    EXPECT_FALSE(form->RemoveTBItemMI->isVisible());
    // Calls the handler although its entry is hidden: with no button under the last popup point
    // there is nothing to remove, nothing to store and no notice to send.
    form->RemoveTBItemMIClick(form->RemoveTBItemMI);
    EXPECT_EQ(Settings::Tasks.MainToolbarOrder, QStringLiteral("300,308,302,303,304,1924,6266"));
    EXPECT_EQ(changed, 1);
}

TEST_F(TasksFormLayoutTest, DragRestingAtTheTableEdgeScrolls)
{
    const TDateTime day = today();
    // The events start ten minutes apart, so the last begins 590 minutes after midnight and all
    // fall on today. Each lasts 0.005 of a day, about seven minutes. Sixty rows are meant to
    // overfill the table; the wait below confirms that they do.
    for (int i = 0; i < 60; ++i)
        storeEvent(QStringLiteral("Event %1").arg(i, 2, 10, QLatin1Char('0')), day + i / 1440.0 * 10,
                   day + i / 1440.0 * 10 + 0.005);
    open(day);
    form->SwitchViewMode(TTasksForm::vmTable);
    waitIdle();
    QWidget *viewport = form->TasksVT->viewport();
    QScrollBar *bar = form->TasksVT->verticalScrollBar();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return bar->maximum() > 0; })) << "the table does not scroll";
    ASSERT_EQ(bar->value(), 0);
    // Remembered so that the end of the test can check that the drag gave the view its own setting
    // back.
    const bool autoScroll = form->TasksVT->hasAutoScroll();

    // The table takes drops once the side-bar to-do pane can send them: a drag of rows the view
    // accepts stands for one here.
    viewport->setAcceptDrops(true);
    QMimeData data;
    // The format alone makes the model accept the drag; the data behind it stays empty.
    data.setData(form->TasksModel->mimeTypes().value(0), QByteArray());
    const QPoint nearBottom(viewport->width() / 2, viewport->height() - 3);
    // An enter event has to come first, as in a real drag: Qt passes the moves on to the widget
    // that took the enter.
    QDragEnterEvent enter(nearBottom, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(nearBottom, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    EXPECT_TRUE(form->ScrollTimer->isActive());
    // The view's own scrolling rests meanwhile: what moves is the window's.
    EXPECT_FALSE(form->TasksVT->hasAutoScroll());
    // One step could come from the move event itself. Three without another event show that the
    // timer keeps scrolling while the pointer rests.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return bar->value() >= 3; })) << bar->value();

    // Away from the edges it stops.
    const QPoint middle(viewport->width() / 2, viewport->height() / 2);
    QDragMoveEvent still(middle, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &still);
    EXPECT_FALSE(form->ScrollTimer->isActive());

    // Near the top it goes back up, and leaving ends it.
    QDragMoveEvent up(QPoint(viewport->width() / 2, 2), Qt::MoveAction, &data, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &up);
    EXPECT_TRUE(form->ScrollTimer->isActive());
    // The timer was still active when the scrolling began; reaching the top does not count as
    // leaving the edge.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return bar->value() == 0; })) << bar->value();
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(viewport, &leave);
    EXPECT_FALSE(form->ScrollTimer->isActive());
    // The view's own scrolling was switched off during the drag and must come back with the value
    // it had before.
    EXPECT_EQ(form->TasksVT->hasAutoScroll(), autoScroll);
}

// Runs its test once in the light and once in the dark look; the parameter is true for dark.
class TasksFormLayoutScreenshotTest : public TasksFormLayoutTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        TasksFormLayoutTest::TearDown();
        // Done after the window is gone, so that later tests start in the light look.
        ApplyProgramLook(false);
    }
};

TEST_P(TasksFormLayoutScreenshotTest, ThreeMonthCalendars)
{
    const bool dark = GetParam();
    // The look and the matching setting are in place before open(), so the window is built with
    // them from the start.
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    Settings::MainForm.CalendarCount = 3;
    storeEvent(QStringLiteral("Team meeting"), testDate(2026, 3, 18, 9), testDate(2026, 3, 18, 10, 30));
    // An all-day event in April, the month of the second calendar.
    storeEvent(QStringLiteral("Conference"), testDate(2026, 4, 7), testDate(2026, 4, 10), true);
    open(testDate(2026, 3, 18, 11), 1100, 900);
    form->SwitchViewMode(TTasksForm::vmMonth);
    waitIdle();
    ASSERT_EQ(form->MonthCalendars().size(), 3);
    // Brings the frames up to date with the loaded events before the picture is taken.
    form->UpdateMonthCalendars();
    qrvltest::saveScreenshot(form.get(), dark ? QStringLiteral("calendar_window_month_calendars_dark")
                                              : QStringLiteral("calendar_window_month_calendars"));
}

// The name function makes the tests end in "/Light" and "/Dark" instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Looks, TasksFormLayoutScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace calendartest
