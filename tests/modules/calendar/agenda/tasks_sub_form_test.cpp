// The agenda pane on a real database: the days it shows from the settings, which events each host
// lists, reloads by database alert from another connection, the rebuild after a category change,
// the selection kept by a rebuild, and the side-bar frame handing its picked date to the pane.

#include "modules/calendar/agenda/tasks_sub_form.h"

#include "tests/common/wait_until.h"
#include "tests/modules/calendar/calendar_window_fixture.h"

#include "app/start/settings.h"
#include "app/utils/weather_data.h"
#include "app/widgets/tree_model.h"
#include "items/core/categories.h"
#include "items/core/undo_database.h"
#include "items/modules/busy_counts.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "modules/calendar/agenda/agenda_tree_view.h"
#include "modules/calendar/agenda/sub_cal_frame.h"
#include "modules/calendar/calendar_frame.h"
#include "modules/calendar/core/agenda_rules.h"
#include "ui/common/view_load_threads.h"

#include <QItemSelectionModel>
#include <QMap>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <atomic>
#include <cmath>
#include <thread>

#include <gtest/gtest.h>

namespace calendartest {
namespace {

// TDateTime counts in days, so one hour is 1/24 and day0 + 9 * hour is nine in the morning of
// day0.
const double hour = 1.0 / 24;

// The pane in a plain host window standing in for the Today view or the side bar.
class TasksSubFormTest : public CalendarWindowTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function; the macro ends this
        // one too, so the lines below do not run on a half-made fixture.
        ASSERT_NO_FATAL_FAILURE(CalendarWindowTest::SetUp());
        resetPaneFlags();
        // Set after the base SetUp, so that nothing it does to the settings can override them.
        // Three days with none before means the offsets 0, 1 and 2; tests that need others change
        // them before making a pane.
        Settings::Today.TasksPreview = 3;
        Settings::Today.TasksPreviewPrior = 0;
        Settings::Tasks.ShowOnlyWorkDays = false;
        // A global switch that one of the tests turns on; the value found here is put back by
        // TearDown.
        m_hidePrivate = PrivateHiddenInModule[0];
        MarkBusyCountsStale();
    }
    void TearDown() override
    {
        // The hosts own the panes, and the panes hold the database pointer and signal connections
        // that capture this fixture, so they go before the base class tears down.
        hosts.clear();
        // The forecast test installs a hook that refers to a local of its test body. That local is
        // gone by now, so the hook must not outlive the test.
        WeatherHooks() = {};
        SetCurrentWeather(nullptr);
        PrivateHiddenInModule[0] = m_hidePrivate;
        resetPaneFlags();
        MarkBusyCountsStale();
        CalendarWindowTest::TearDown();
    }
    // The four flags are static, shared by all panes of the process; one left set by a test would
    // still be seen by the next.
    static void resetPaneFlags()
    {
        TTasksSubForm::TodayTasksChanged = false;
        TTasksSubForm::SideBarTasksChanged = false;
        TTasksSubForm::TodayCategoriesChanged = false;
        TTasksSubForm::SideBarCategoriesChanged = false;
    }

    // A pane of the host, shown as its host shows it; SideBarDate 0 for the Today view's.
    TTasksSubForm *makePane(TAgendaHost Host, TDateTime SideBarDate = 0)
    {
        // The fixture owns the host and the host, as Qt parent, owns the pane. The pointer
        // returned stays good until TearDown clears the hosts, so a test must not delete it.
        hosts.push_back(std::make_unique<QWidget>());
        QWidget *host = hosts.back().get();
        auto *layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *pane = new TTasksSubForm(db.get(), Host, host);
        // Connected before the first UpdateData, so that the first load is counted as well and a
        // test can wait for merge 1.
        QObject::connect(pane, &TTasksSubForm::dataMerged, [this, pane] { ++paneMerges[pane]; });
        QObject::connect(pane, &TTasksSubForm::todayPaneChanged, [this, pane] { ++paneChanges[pane]; });
        layout->addWidget(pane);
        // The date comes before the show and the update, so that the first load already covers the
        // side bar's days.
        pane->SetSideBarDate(SideBarDate);
        host->resize(360, 700);
        host->show();
        pane->UpdateData();
        return pane;
    }
    // Waits until the pane merged N loads in all; fails on the deadline.
    bool waitPaneMerges(TTasksSubForm *Pane, int N)
    {
        // N is a total since the pane was made, not a number of further merges: a test that has
        // waited for 1 waits for 2 next. A pane without a merge yet has no entry and reads as 0.
        const bool came = qrvltest::waitUntil([&] { return paneMerges.value(Pane) >= N; });
        // Also lets merges beyond the N-th arrive, so that a check for an exact count afterwards
        // means something.
        waitIdle();
        return came;
    }

    // Per title the day offsets (from today) of the groups that list it.
    static QMap<QString, QList<int>> listed(const TTasksSubForm &Pane)
    {
        QMap<QString, QList<int>> days;
        const TDateTime day0 = today();
        // ItemOfRow gives null for day and spacer rows, which are skipped. An item listed in two
        // groups adds two offsets: an event from 22:00 today to 02:00 tomorrow gives {0, 1}.
        for (int r = 0; r < Pane.Rows().Rows.size(); ++r)
            if (const TBaseTask *item = Pane.ItemOfRow(r))
                days[item->Title()] << int(std::lround(Pane.DateOfRow(r) - day0));
        return days;
    }
    // The titles in row order; an item listed under two days appears twice.
    static QStringList titles(const TTasksSubForm &Pane)
    {
        QStringList list;
        for (int r = 0; r < Pane.Rows().Rows.size(); ++r)
            if (const TBaseTask *item = Pane.ItemOfRow(r))
                list << item->Title();
        return list;
    }
    // The first row that lists the item, or -1 when none does. The kind is compared along with the
    // id, so that a day or spacer row cannot match.
    static int rowOf(const TTasksSubForm &Pane, qint64 ID)
    {
        for (int r = 0; r < Pane.Rows().Rows.size(); ++r)
            if (Pane.Rows().Rows[r].Kind == Agenda::arkItem && Pane.Rows().Rows[r].id == ID)
                return r;
        return -1;
    }

    std::vector<std::unique_ptr<QWidget>> hosts;
    // Both counters are keyed by the pane's address and filled by the lambdas connected in
    // makePane, or by the test itself for a pane the side-bar frame makes.
    QMap<const TTasksSubForm *, int> paneMerges;
    QMap<const TTasksSubForm *, int> paneChanges;

private:
    bool m_hidePrivate = false;
};

TEST_F(TasksSubFormTest, TheShownDaysFollowTheSettingsAndTheSideBarDate)
{
    const TDateTime day0 = today();
    // For the Today view the days are Prior + Preview, starting at -Prior: 3 and 1 give the
    // offsets -1 to 2, four groups. The side-bar case sets the same two numbers and the work-day
    // switch, yet expects seven days from its own date.
    const struct
    {
        const char *Name;
        TDateTime SideBarDate;
        int Preview, Prior;
        bool OnlyWorkDays;
        int WorkDays;
        int Days;        // groups shown
        int LoadDays;    // length of the load range
        int FirstOffset; // of the first group, from the base date
    } cases[] = {
        {"today and two more", 0, 3, 0, false, 31, 3, 3, 0},
        {"a day before", 0, 3, 1, false, 31, 4, 4, -1},
        // No work day at all counts as every day: the day counts end.
        {"no work day", 0, 4, 2, true, 0, 6, 6, -2},
        {"side bar", day0 + 10, 3, 1, true, 31, 7, 7, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Settings::Today.TasksPreview = c.Preview;
        Settings::Today.TasksPreviewPrior = c.Prior;
        Settings::Tasks.ShowOnlyWorkDays = c.OnlyWorkDays;
        Settings::Tasks.WorkDays = c.WorkDays;
        // A side-bar date of 0 stands for the Today host here, so the date alone picks the host of
        // each case.
        TTasksSubForm pane(db.get(), c.SideBarDate ? TAgendaHost::SideBar : TAgendaHost::Today);
        pane.SetSideBarDate(c.SideBarDate);
        const Agenda::TAgendaRange range = pane.Range();
        const TDateTime base = c.SideBarDate ? c.SideBarDate : day0;
        EXPECT_EQ(pane.BaseDate(), base);
        EXPECT_EQ(pane.VisibleDaysCount(), c.Days);
        // Fatal, because first() below must not be called on an empty list.
        ASSERT_EQ(range.DayOffsets.size(), c.Days);
        EXPECT_EQ(range.DayOffsets.first(), c.FirstOffset);
        EXPECT_EQ(range.LoadFrom, base + c.FirstOffset);
        // LoadTo is the exclusive end: with a day before, the range runs from day0 - 1 to day0 +
        // 3, four days long.
        EXPECT_EQ(range.LoadTo - range.LoadFrom, c.LoadDays);
        // Nothing has been loaded into this pane, so the rebuild yields the bare day groups.
        pane.RebuildList(QString());
        // A day row and a spacer row per day, none of them an item.
        EXPECT_EQ(pane.Rows().Rows.size(), 2 * c.Days);
        // rowCount() without a parent counts the top level, where both day and spacer rows sit.
        EXPECT_EQ(pane.TasksModel->rowCount(), 2 * c.Days);
        EXPECT_EQ(pane.ItemOfRow(0), nullptr);
    }
}

TEST_F(TasksSubFormTest, EachHostListsTheItemsOfItsDays)
{
    const TDateTime day0 = today();
    // Read once, so that the stored times of the ended event and the days expected for it below
    // come from the same moment.
    const TDateTime now = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    Settings::Today.TasksPreviewPrior = 1;
    Settings::Today.TasksPreview = 3;
    PrivateHiddenInModule[0] = true;

    // The first three events probe midnight: one that crosses it belongs to both days, one of no
    // length at midnight belongs to the day that begins there, and one that ends at midnight does
    // not reach into the next day.
    storeEvent("night", day0 + 22 * hour, day0 + 1 + 2 * hour);
    storeEvent("zero at midnight", day0 + 1, day0 + 1);
    storeEvent("until midnight", day0 + 10 * hour, day0 + 1);
    storeEvent("ended", now - 2 * hour, now - hour);
    storeEvent("day after tomorrow", day0 + 2 + 9 * hour, day0 + 2 + 10 * hour);
    {
        // Built by hand because storeEvent has no parameter for the status.
        TTaskList list(db.get(), false);
        TTask *secret = list.AddNew();
        secret->SetTitle("private");
        secret->SetidCalendar(calendar);
        secret->SetStartTime(day0 + 1 + 9 * hour);
        secret->SetEndTime(day0 + 1 + 10 * hour);
        secret->SetStatus(isPrivate);
        secret->Store(false);
    }
    const qint32 hidden = makeCalendar("switched off");
    {
        TCalendarList calendars(db.get());
        calendars.LoadAll();
        TCalendar *off = nullptr;
        for (int i = 0; i < calendars.Count(); ++i)
            if (calendars.Get(i)->idCalendar() == hidden)
                off = calendars.Get(i);
        // Stays null if the new calendar is not found in the list; the check stops the test before
        // the pointer is used.
        ASSERT_NE(off, nullptr);
        off->SetSelected(false);
        off->Store(false);
    }
    eventIn(hidden, "unchecked calendar", day0 + 1 + 11 * hour);

    // Both panes are made once everything is stored, so that one merge each is enough to see all
    // the events.
    TTasksSubForm *todayPane = makePane(TAgendaHost::Today);
    ASSERT_TRUE(waitPaneMerges(todayPane, 1));
    // From yesterday the side bar's seven days cover the Today pane's four, so a difference in the
    // lists comes from the host and not from the range.
    TTasksSubForm *sidePane = makePane(TAgendaHost::SideBar, day0 - 1);
    ASSERT_TRUE(waitPaneMerges(sidePane, 1));

    // Just before one in the morning the ended event lies in yesterday's group, until two in both.
    QList<int> endedDays;
    // Whole days from the start to the end of the ended event. At 15:00 it ran from 13:00 to
    // 14:00, giving {0}; at 01:30 it ran from 23:30 to 00:30, giving {-1, 0}.
    for (int d = int(std::floor(now - 2 * hour) - day0); d <= int(std::floor(now - hour) - day0); ++d)
        endedDays << d;
    // An empty list means the title is not shown at all, since value() gives an empty list for a
    // missing key. The ended event is where the hosts differ: the Today view keeps it, the side
    // bar leaves it out.
    const struct
    {
        const char *Title;
        QList<int> Today;
        QList<int> SideBar;
    } cases[] = {
        {"night", {0, 1}, {0, 1}},      {"zero at midnight", {1}, {1}},   {"until midnight", {0}, {0}},
        {"ended", endedDays, {}},       {"day after tomorrow", {2}, {2}}, {"private", {}, {}},
        {"unchecked calendar", {}, {}},
    };
    const QMap<QString, QList<int>> inToday = listed(*todayPane);
    const QMap<QString, QList<int>> inSideBar = listed(*sidePane);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Title);
        EXPECT_EQ(inToday.value(c.Title), c.Today);
        EXPECT_EQ(inSideBar.value(c.Title), c.SideBar);
    }
    // The Today view's groups: yesterday to the day after tomorrow; the side bar's: seven days.
    int todayDays = 0, sideDays = 0;
    for (const Agenda::TAgendaRow &row : todayPane->Rows().Rows)
        todayDays += row.Kind == Agenda::arkDay;
    for (const Agenda::TAgendaRow &row : sidePane->Rows().Rows)
        sideDays += row.Kind == Agenda::arkDay;
    EXPECT_EQ(todayDays, 4);
    EXPECT_EQ(sideDays, 7);
    // Check boxes only in the Today view.
    for (int r = 0; r < todayPane->Rows().Rows.size(); ++r)
        if (todayPane->ItemOfRow(r)) {
            const QModelIndex cell = todayPane->IndexOfRow(r, 1);
            EXPECT_TRUE(todayPane->TasksModel->flags(cell) & Qt::ItemIsUserCheckable) << r;
        }
    for (int r = 0; r < sidePane->Rows().Rows.size(); ++r)
        if (sidePane->ItemOfRow(r)) {
            const QModelIndex cell = sidePane->IndexOfRow(r, 1);
            EXPECT_FALSE(sidePane->TasksModel->flags(cell) & Qt::ItemIsUserCheckable) << r;
        }
}

TEST_F(TasksSubFormTest, ADayAHundredDaysAwayIsStillADayRow)
{
    const TDateTime day0 = today();
    // With no prior days the offsets run from 0 to 119, so the event at offset 100 falls inside.
    // Large offsets must not be taken for another kind of row.
    Settings::Today.TasksPreview = 120;
    storeEvent("far", day0 + 100 + 9 * hour, day0 + 100 + 10 * hour);
    TTasksSubForm *pane = makePane(TAgendaHost::Today);
    ASSERT_TRUE(waitPaneMerges(pane, 1));

    int days = 0, spacers = 0;
    for (int r = 0; r < pane->Rows().Rows.size(); ++r) {
        const Agenda::TAgendaRow &row = pane->Rows().Rows[r];
        const TTreeNode *node = pane->NodeOfRow(r);
        ASSERT_NE(node, nullptr) << r;
        // Going from row to node and back must end at the same row, or a click on a node would act
        // on another row's item.
        EXPECT_EQ(pane->RowOfNode(node), r);
        EXPECT_EQ(int(node->kind), int(row.Kind)) << "row " << r << " offset " << row.DayOffset;
        // Day and spacer rows hang directly under the root, item rows below another node.
        EXPECT_EQ(node->parent == pane->TasksModel->root(), row.Kind != Agenda::arkItem) << r;
        days += row.Kind == Agenda::arkDay;
        spacers += row.Kind == Agenda::arkSpacer;
    }
    EXPECT_EQ(days, 120);
    EXPECT_EQ(spacers, 120);
    EXPECT_EQ(listed(*pane).value("far"), QList<int>({100}));
}

TEST_F(TasksSubFormTest, AnEventStoredElsewhereReachesTheShownPaneOnly)
{
    const TDateTime day0 = today();
    storeEvent("mine", day0 + 1 + 9 * hour, day0 + 1 + 10 * hour);
    TTasksSubForm *pane = makePane(TAgendaHost::Today);
    ASSERT_TRUE(waitPaneMerges(pane, 1));
    TTasksSubForm *hidden = makePane(TAgendaHost::SideBar, day0);
    ASSERT_TRUE(waitPaneMerges(hidden, 1));
    // Hidden after its first merge is in, so that its count must stay at 1 until it is shown
    // again.
    hidden->hide();
    ASSERT_EQ(titles(*pane), QStringList({"mine"}));

    auto other = otherConnection();
    const qint64 theirs = storeEvent("theirs", day0 + 2 + 9 * hour, day0 + 2 + 10 * hour, false, other.get());
    // Merge 1 was the first load; the second can only follow from the store made through the other
    // connection, as the test itself asks for no update.
    ASSERT_TRUE(waitPaneMerges(pane, 2)) << "no merge after the alert";
    EXPECT_EQ(listed(*pane).value("theirs"), QList<int>({2}));
    EXPECT_GE(rowOf(*pane, theirs), 0);
    EXPECT_EQ(paneMerges.value(hidden), 1) << "a hidden pane waits for its next show";
    // The static flag remembers the change for the hidden side bar; the next show acts on it and
    // clears it.
    EXPECT_TRUE(TTasksSubForm::SideBarTasksChanged);

    // Shown again, it catches up.
    hidden->show();
    ASSERT_TRUE(waitPaneMerges(hidden, 2));
    EXPECT_EQ(listed(*hidden).value("theirs"), QList<int>({2}));
    EXPECT_FALSE(TTasksSubForm::SideBarTasksChanged);

    // A removal elsewhere takes the row away.
    {
        TTaskList list(other.get(), false);
        list.Load(QString::number(theirs));
        ASSERT_EQ(list.Count(), 1);
        list.DeleteItem(list.Get(0), true, false);
    }
    ASSERT_TRUE(waitPaneMerges(pane, 3));
    EXPECT_EQ(titles(*pane), QStringList({"mine"}));
    // The item must leave the pane's loaded list too, not just its rows.
    EXPECT_EQ(pane->Tasks().FindItem(theirs), nullptr);
}

TEST_F(TasksSubFormTest, ACategoryChangedElsewhereRebuildsTheShownPane)
{
    const TDateTime day0 = today();
    qint32 work = 0;
    {
        TCategoryList list(db.get());
        list.Load();
        TCategory *made = list.AddNew();
        made->SetName("Work");
        list.Store(false);
        work = made->idCategory();
    }
    {
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle("meeting");
        event->SetidCalendar(calendar);
        event->SetStartTime(day0 + 1 + 9 * hour);
        event->SetEndTime(day0 + 1 + 10 * hour);
        event->Category().SetidCategory(work);
        event->Store(false);
    }
    TTasksSubForm *pane = makePane(TAgendaHost::Today);
    ASSERT_TRUE(waitPaneMerges(pane, 1));
    // Get(0) is called only when the list has an item; an empty list falls back to id 0, and the
    // check below is there to stop the test.
    const int row = rowOf(*pane, pane->Tasks().Count() ? pane->Tasks().Get(0)->idItem() : 0);
    ASSERT_GE(row, 0);
    ASSERT_EQ(pane->ItemOfRow(row)->Category().Name(), "Work");
    // Taken before the change is made elsewhere. The wait below watches the pane's change signal
    // and not its merges, because what is expected is a rebuild.
    const int changesBefore = paneChanges.value(pane);

    {
        auto other = otherConnection();
        TCategoryList list(other.get());
        list.Load();
        TCategory *category = list.FindCategory(work);
        ASSERT_NE(category, nullptr);
        category->SetName("Office");
        list.Store(false);
    }
    ASSERT_TRUE(qrvltest::waitUntil([&] { return paneChanges.value(pane) > changesBefore; }))
        << "no rebuild after the alert";
    // Looked up again, because a rebuild may have moved the row.
    const int after = rowOf(*pane, pane->Tasks().Get(0)->idItem());
    ASSERT_GE(after, 0);
    EXPECT_EQ(pane->ItemOfRow(after)->Category().Name(), "Office");
    EXPECT_FALSE(TTasksSubForm::TodayCategoriesChanged);
}

TEST_F(TasksSubFormTest, ARebuildKeepsOneSelectedRowAndDropsSeveral)
{
    const TDateTime day0 = today();
    const qint64 first = storeEvent("first", day0 + 1 + 9 * hour, day0 + 1 + 10 * hour);
    const qint64 second = storeEvent("second", day0 + 1 + 11 * hour, day0 + 1 + 12 * hour);
    TTasksSubForm *pane = makePane(TAgendaHost::Today);
    ASSERT_TRUE(waitPaneMerges(pane, 1));
    QItemSelectionModel *selection = pane->TasksVT->selectionModel();

    // SelectRecords takes ids as text, separated by commas when there are several.
    pane->SelectRecords(QString::number(second));
    ASSERT_EQ(pane->GetSelection(false), QString::number(second));
    // The checks follow without a wait: the rebuild happens within this call.
    pane->UpdateData();
    EXPECT_EQ(pane->SelectedIDs(false), QStringList({QString::number(second)}));
    EXPECT_EQ(pane->FocusedRow(), rowOf(*pane, second));
    EXPECT_EQ(pane->FocusedItem()->idItem(), second);

    pane->SelectRecords(QStringLiteral("%1,%2").arg(first).arg(second));
    ASSERT_EQ(pane->SelectedIDs(false).size(), 2);
    pane->UpdateData();
    EXPECT_TRUE(pane->SelectedIDs(false).isEmpty());
    EXPECT_TRUE(selection->selectedRows().isEmpty());
    EXPECT_EQ(pane->FSelectedID, 0);
    // Today's group is in view.
    EXPECT_GE(pane->Rows().AnchorRow, 0);
    EXPECT_TRUE(pane->TasksVT->viewport()->rect().intersects(
        pane->TasksVT->visualRect(pane->IndexOfRow(pane->Rows().AnchorRow))));
    // The ids come in row order, here the event at 9:00 before the one at 11:00.
    EXPECT_EQ(pane->GetDisplayed(), QStringLiteral("%1,%2").arg(first).arg(second));
}

TEST_F(TasksSubFormTest, TheSideBarFrameHandsItsPickedDateToThePane)
{
    const TDateTime day0 = today();
    auto host = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *frame = new TSubCalFrame(host.get(), db.get());
    layout->addWidget(frame);
    host->resize(260, 700);
    host->show();
    // The click below goes to a cell's position, so the window must be on screen and laid out
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    frame->UpdateData();
    TTasksSubForm *pane = frame->TasksSubFrm();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->parentWidget(), frame->TasksPan);
    EXPECT_TRUE(pane->IsSideBar());
    EXPECT_EQ(pane->SideBarDate(), frame->CurDate());
    EXPECT_TRUE(pane->HotTrack);
    EXPECT_EQ(pane->TasksVT->palette().color(QPalette::Base), frame->palette().color(QPalette::Window));

    // This local hides the fixture's calendar id inside the test body; storeEvent below still uses
    // the fixture's member.
    TCalendarFrame *calendar = frame->Calendar(0);
    ASSERT_NE(calendar, nullptr);
    // A day ahead, so that the side bar does not leave its event out as over; the calendar
    // shows the days after its month too.
    const TDateTime picked = day0 + 5;
    storeEvent("later", picked + 3 + 9 * hour, picked + 3 + 10 * hour);
    QObject::connect(pane, &TTasksSubForm::dataMerged, [this, pane] { ++paneMerges[pane]; });
    // The picked day's place among the 42 shown, six weeks of seven. Day cells are addressed from
    // 1: k = 17 is column 17 % 7 + 1 = 4 and row 17 / 7 + 1 = 3.
    const int k = int(picked - calendar->CalendarStartDate());
    ASSERT_TRUE(k >= 0 && k < 42);
    QTest::mouseClick(calendar->CalendarSG, Qt::LeftButton, Qt::NoModifier,
                      calendar->CellRect(k % 7 + 1, k / 7 + 1).center());
    ASSERT_EQ(frame->CurDate(), picked);
    EXPECT_EQ(pane->SideBarDate(), picked);
    EXPECT_EQ(pane->Range().LoadFrom, picked);
    EXPECT_EQ(pane->Range().LoadTo, picked + 7);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return paneMerges.value(pane) >= 1; }))
        << "no load of the new days";
    waitIdle();
    int later = -1;
    for (int r = 0; r < pane->Rows().Rows.size(); ++r)
        if (const TBaseTask *item = pane->ItemOfRow(r); item && item->Title() == "later")
            later = r;
    ASSERT_GE(later, 0);
    EXPECT_EQ(pane->DateOfRow(later), picked + 3);
    host.reset();
}

TEST_F(TasksSubFormTest, TheTodayPaneTakesAFreshForecastFromTheDownloadThreadAndDropsAnOldOne)
{
    const TDateTime now = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    std::vector<TWeatherReceived> requests;
    // Keeps each request's callback instead of fetching anything, so the test decides when and
    // from which thread it is answered. Installed before the pane is made, as its first update
    // already asks.
    WeatherHooks().RequestWeatherData = [&](TWeatherReceived Done) { requests.push_back(std::move(Done)); };
    const auto forecastMade = [now](double DaysAgo) {
        auto data = std::make_shared<TWeatherData>();
        data->FUpdatedAt = now - DaysAgo;
        return std::shared_ptr<const TWeatherData>(data);
    };
    TTasksSubForm *pane = makePane(TAgendaHost::Today);
    const struct
    {
        const char *Name;
        double DaysAgo;
        bool Kept;
    } cases[] = {
        {"made yesterday", 1, true},
        {"made ten days ago", 10, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // A forecast must be present beforehand, or its removal by UpdateWeather could not be
        // seen.
        SetCurrentWeather(forecastMade(0));
        // Drops earlier requests, so that the one counted below comes from UpdateWeather.
        requests.clear();
        // A new weather place: the old forecast goes at once and a new one is asked for.
        pane->UpdateWeather();
        EXPECT_EQ(CurrentWeather(), nullptr);
        ASSERT_EQ(requests.size(), 1u);
        const std::shared_ptr<const TWeatherData> answer = forecastMade(c.DaysAgo);
        // Written by the download thread and polled by the main one, hence atomic.
        std::atomic<bool> answered{false};
        std::thread download([&] {
            requests.front()(answer);
            answered = true;
        });
        // Waiting before the join keeps the main thread from being blocked while the callback
        // runs.
        const bool came = qrvltest::waitUntil([&] { return answered.load(); });
        // Joined before the check: leaving the test with a joinable std::thread would terminate
        // the program.
        download.join();
        ASSERT_TRUE(came);
        // Compares the pointers, so a kept forecast must be the very object handed over. A dropped
        // one leaves no forecast at all, which the next line checks.
        EXPECT_EQ(CurrentWeather() == answer, c.Kept);
        EXPECT_EQ(CurrentWeather() != nullptr, c.Kept);
    }
    // Each data update of the Today pane asks again; the side bar's never does.
    requests.clear();
    pane->UpdateData();
    EXPECT_EQ(requests.size(), 1u);
    TTasksSubForm *side = makePane(TAgendaHost::SideBar, std::floor(now));
    // makePane has run an update already; clearing afterwards leaves just the one below to be
    // judged.
    requests.clear();
    side->UpdateData();
    EXPECT_TRUE(requests.empty());
}

TEST_F(TasksSubFormTest, ARefreshLeavesTheListWhereTheUserScrolledIt)
{
    // Yesterday's long group above today's: the user scrolls down to today.
    const TDateTime day0 = today();
    Settings::Today.TasksPreviewPrior = 1;
    // Forty quarter hours in a row from 8:00: the first ends at 8:15, the last runs from 17:45 to
    // 18:00, so all stay within yesterday's group.
    for (int i = 0; i < 40; ++i)
        storeEvent(QStringLiteral("event %1").arg(i), day0 - 1 + 8 * hour + i * hour / 4,
                   day0 - 1 + 8 * hour + (i + 1) * hour / 4);
    TTasksSubForm *pane = makePane(TAgendaHost::Today);
    ASSERT_TRUE(waitPaneMerges(pane, 1));
    ASSERT_EQ(titles(*pane).size(), 40);
    QScrollBar *bar = pane->TasksVT->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 40) << "the list must be taller than its window";
    // A little short of the end, so that a jump to the top and a jump to the bottom would both
    // show.
    const int scrolled = bar->maximum() - 20;
    bar->setValue(scrolled);
    const QModelIndex todayRow = pane->IndexOfRow(pane->Rows().AnchorRow);
    ASSERT_TRUE(pane->TasksVT->viewport()->rect().contains(pane->TasksVT->visualRect(todayRow)));
    // postEvent takes ownership of the event, so it is not deleted here. Delivery waits for the
    // event loop, which is why the count read on the next line is still the one before the
    // refresh.
    QCoreApplication::postEvent(pane, new QEvent(WM_REFRESHVIEW));
    const int changes = paneChanges.value(pane);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return paneChanges.value(pane) > changes; }));
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_EQ(titles(*pane).size(), 40);
}

TEST_F(TasksSubFormTest, EditsGoToTheStackTheHostGaveAndNotToTheOneBefore)
{
    const TDateTime day0 = today();
    const qint64 id = storeEvent("edited", day0 + 1 + 9 * hour, day0 + 1 + 10 * hour);
    TTasksSubForm *pane = makePane(TAgendaHost::SideBar, day0);
    ASSERT_TRUE(waitPaneMerges(pane, 1));
    TBaseTask *item = pane->ItemOfRow(rowOf(*pane, id));
    ASSERT_NE(item, nullptr);
    // Both live only as long as this test body, while the pane lives until TearDown. The last case
    // gives the pane null, so it holds neither when they go.
    TItemUndoStack first(db.get()), second(db.get());
    const struct
    {
        const char *Name;
        TUndoStack *Given;
        // The counts add up over the cases: the second edit must leave the first stack at 1, and
        // the third, made with no stack given, must change neither.
        int FirstCount, SecondCount; // each stack's undo steps after the edit
    } cases[] = {
        {"first stack", &first, 1, 0},
        {"another stack", &second, 1, 1},
        {"none", nullptr, 1, 1},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        pane->SetUndoStack(c.Given);
        EXPECT_EQ(pane->UndoStack(), c.Given);
        // A new title each time, so that every Store has a change to record.
        item->SetTitle(QStringLiteral("edited %1").arg(++n));
        item->Store(false);
        EXPECT_EQ(first.UndoCount(), c.FirstCount);
        EXPECT_EQ(second.UndoCount(), c.SecondCount);
    }
}

} // namespace
} // namespace calendartest
