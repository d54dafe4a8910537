// Loading, merging and the plan items of the calendar window on a real database: changes that
// another connection makes arrive by database alert and are merged once; the plan items carry the
// events' state; the selection queries and SelectRecord.

#include "tests/modules/calendar/calendar_window_fixture.h"

#include "app/utils/undo_stack.h"
#include "controls/planner/base_planner.h"
#include "controls/planner/day_planner.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/modules/item_texts.h"
#include "items/modules/todo.h"
#include "items/views/task_view.h"
#include "modules/calendar/core/calendar_dates.h"
#include "modules/calendar/core/plan_item_values.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>

namespace calendartest {
namespace {

// One hour as a fraction of a day, the unit of TDateTime: day + 9 * loadHour is 09:00.
const double loadHour = 1.0 / 24;

// Copies the icon numbers in the order the item holds them, so tests check the sequence as well as
// the presence.
QList<int> loadIcons(const TSPPlanItem *Item)
{
    QList<int> icons;
    for (int i = 0; i < Item->Icons().Count(); ++i)
        icons << Item->Icons().GetItem(i);
    return icons;
}

// Stores a small attachment for the event Parent through the connection On and returns its id. The
// window is not told: a test sends the notice itself and so decides when the window looks.
qint64 loadAttach(TDB *On, qint64 Parent, const QString &Name)
{
    TAttachmentList list(On, Parent);
    TAttachment *a = list.AddNew();
    a->SetidParent(Parent);
    a->SetFileName(Name);
    a->SetData("data");
    StoreAttachment(*a, false);
    return a->idAttachment();
}

using LoadTest = CalendarWindowTest;

TEST_F(LoadTest, TheLoadedRangeBecomesPlanItemsInTitleOrder)
{
    const TDateTime day = today();
    const qint64 cherry = storeEvent("cherry", day + 9 * loadHour, day + 10 * loadHour);
    const qint64 apple = storeEvent("apple", day + 14 * loadHour, day + 15 * loadHour);
    const qint64 banana = storeEvent("Banana", day, day + 1, true);
    const qint64 midnight = storeEvent("Midnight", day, day + loadHour);
    // Starts at 09:00 the next day, past the end of the loaded range, and so must be missing from
    // the checks below.
    storeEvent("tomorrow", day + 1 + 9 * loadHour, day + 1 + 10 * loadHour);
    open(day);

    // The day view loads from midnight to the next midnight.
    ASSERT_EQ(LoadedFrom, day);
    ASSERT_EQ(LoadedTo, day + 1);
    // Case-insensitive title order; the event of the next day is not in the range.
    EXPECT_EQ(shownTitles(), QStringList({"apple", "Banana", "cherry", "Midnight"}));
    EXPECT_EQ(form->ShownItemCount(false), 4);
    EXPECT_EQ(form->ActivePlanner()->accessibleDescription(),
              QStringLiteral("apple, Banana, cherry, Midnight"))
        << "a screen reader hears the shown items";
    // Opening may take more than one rebuild, so only a lower limit is checked.
    EXPECT_GE(rebuilds, 1);
    EXPECT_GE(merges, 1);

    // Each item names its event by id, and the id leads back to the event object.
    for (qint64 id : {cherry, apple, banana, midnight}) {
        TSPPlanItem *item = planItemOf(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->Resource(), QString::number(id));
        // Compares pointers: the item must lead to the very object in the window's list, not to a
        // copy.
        EXPECT_EQ(form->PlanItemEvent(item), form->Tasks().FindItem(id));
        // Filling an item from its event must not mark it as changed by the user.
        EXPECT_FALSE(item->Modified());
    }
    // Compared as sets, because the order of the ids does not matter here.
    const QStringList displayed = form->GetDisplayed().split(u',');
    EXPECT_EQ(QSet<QString>(displayed.begin(), displayed.end()),
              QSet<QString>({QString::number(cherry), QString::number(apple), QString::number(banana),
                             QString::number(midnight)}));

    // A timed event at midnight starts a quarter millisecond later; an all-day one keeps midnight.
    EXPECT_EQ(planItemOf(midnight)->StartTime(), day + CalendarView::PlanMidnightShift);
    EXPECT_FALSE(planItemOf(midnight)->AllDayEvent());
    EXPECT_EQ(planItemOf(banana)->StartTime(), day);
    EXPECT_TRUE(planItemOf(banana)->AllDayEvent());
    EXPECT_EQ(planItemOf(cherry)->StartTime(), day + 9 * loadHour);

    // An item the user just drew has no event.
    TSPPlanItem drawn;
    // Its resource is empty, so there is no id to look up and the answer is null.
    EXPECT_EQ(form->PlanItemEvent(&drawn), nullptr);
}

TEST_F(LoadTest, WithoutAllDaySortTheManualOrderLeads)
{
    Settings::Tasks.AllDaySort = false;
    const TDateTime day = today();
    // The titles and indexes are chosen so that title order alone would give another result. Index
    // 0 puts "d" first, "b" and "C" share 1 and fall back to the title without regard to case, and
    // "a" comes last with 2.
    const struct
    {
        const char *Title;
        int Index;
    } events[] = {{"b", 1}, {"a", 2}, {"C", 1}, {"d", 0}};
    for (const auto &e : events) {
        const qint64 id = storeEvent(e.Title, day, day + 1, true);
        editEvent(id, nullptr, [&e](TTask &T) { T.SetIndex(e.Index); });
    }
    open(day);
    EXPECT_EQ(shownTitles(), QStringList({"d", "b", "C", "a"}));
    ASSERT_EQ(form->TasksSource->Count(), 4);
    // The fourth item is "a", and it carries the index of its event as its forced order.
    EXPECT_EQ(form->TasksSource->Items(3)->ForcedOrder, 2);
}

TEST_F(LoadTest, PlanItemCarriesTheEventsState)
{
    const TDateTime day = today();
    const qint64 id = storeEvent("State", day + 9 * loadHour, day + 10 * loadHour);
    // Sets the values that the plan item is expected to show; the second event keeps its defaults
    // for comparison.
    editEvent(id, nullptr, [](TTask &E) {
        E.SetLocation("Room 4");
        E.SetCompletion(50);
        E.SetPriority(1);
        E.SetExclusive(true);
        E.SetTextHTML("Bring <b>notes</b>");
    });
    const qint64 plain = storeEvent("Plain", day + 11 * loadHour, day + 12 * loadHour);
    open(day);

    TSPPlanItem *item = planItemOf(id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Location(), "Room 4");
    EXPECT_EQ(item->CornerButtonImageIndex(), 1);
    EXPECT_EQ(item->BusyStatus(), bsBusy);
    EXPECT_EQ(item->Completion(), 50);
    EXPECT_TRUE(item->Notes().contains("notes"));
    EXPECT_FALSE(item->IsToDo);
    EXPECT_EQ(item->ForcedOrder, 0);
    EXPECT_TRUE(item->Hint.isEmpty()) << "its full text is read as it is first hovered";
    // Priority, then completion (50 → 18).
    EXPECT_EQ(loadIcons(item), QList<int>({PriorityIconIndex(1), 18}));

    // The defaults: no corner image, free instead of busy, no icons, and a completion of -1, which
    // stands for none and differs from a set 0.
    TSPPlanItem *other = planItemOf(plain);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->CornerButtonImageIndex(), -1);
    EXPECT_EQ(other->BusyStatus(), bsFree);
    EXPECT_EQ(other->Completion(), -1);
    EXPECT_TRUE(loadIcons(other).isEmpty());
    EXPECT_TRUE(other->Hint.isEmpty());

    // Refreshing an item from a changed event keeps its reference.
    TBaseTask *event = form->PlanItemEvent(other);
    ASSERT_NE(event, nullptr);
    event->SetLocation("Hall");
    event->SetCompletion(0);
    // Plays the part of a text that an earlier hover left behind. The refresh must empty it, or
    // the next hover would show the old location.
    other->Hint = event->FullText() + "\r\nas a hover left it";
    // Given an existing item, the function fills and returns that same one. The count of 2 below
    // shows that no second item was added.
    EXPECT_EQ(form->PlanItemFromEvent(event, other), other);
    EXPECT_TRUE(other->Hint.isEmpty()) << "made again at the next hover, with the change";
    EXPECT_EQ(other->Resource(), QString::number(plain));
    EXPECT_EQ(other->Location(), "Hall");
    EXPECT_EQ(other->CornerButtonImageIndex(), 1);
    // A completion of 0 has an icon of its own, 37, while an event without completion has none.
    EXPECT_EQ(loadIcons(other), QList<int>({37}));
    EXPECT_EQ(form->TasksSource->Count(), 2);

    // Moved to an earlier hour, the item follows with both ends.
    event->SetStartTime(day + 8 * loadHour);
    event->SetEndTime(day + 9 * loadHour);
    form->PlanItemFromEvent(event, other);
    EXPECT_EQ(other->StartTime(), day + 8 * loadHour);
    EXPECT_EQ(other->EndTime(), day + 9 * loadHour);
    // And to a later one.
    event->SetEndTime(day + 21 * loadHour);
    event->SetStartTime(day + 20 * loadHour);
    form->PlanItemFromEvent(event, other);
    EXPECT_EQ(other->StartTime(), day + 20 * loadHour);
    EXPECT_EQ(other->EndTime(), day + 21 * loadHour);
}

TEST_F(LoadTest, AFormerWindowsTopRowIsRestoredOnce)
{
    const TDateTime day = today();
    const qint64 id = storeEvent("first", day + 9 * loadHour, day + 10 * loadHour);
    // Written before open(), as a window closed earlier would leave it. The new window takes the
    // value over and sets it to -1, so later rebuilds do not apply it again.
    SavedPlannerTopRow = 7;
    open(day);
    EXPECT_EQ(form->DayViewDP->TopRow(), 7);
    EXPECT_EQ(SavedPlannerTopRow, -1);

    // The user scrolls; a merge afterwards leaves the planner where it is.
    form->DayViewDP->SetTopRow(3);
    ASSERT_EQ(form->DayViewDP->TopRow(), 3);
    auto other = otherConnection();
    editEvent(id, other.get(), [](TTask &E) { E.SetTitle("theirs"); });
    // The change of the other connection comes in by database alert, so the test waits for the
    // next merge before it looks.
    ASSERT_TRUE(waitMerges(merges + 1));
    EXPECT_EQ(planItemOf(id)->Title(), "theirs");
    EXPECT_EQ(form->DayViewDP->TopRow(), 3);
}

// What another program does to the events, and what the window must show afterwards.
struct LoadChangeCase
{
    const char *Name;
    // Change gets the second connection and the id of the first event; Check runs after the merge,
    // with the same id.
    std::function<void(TDB &Other, qint64 ID)> Change;
    std::function<void(qint64 ID)> Check;
};

TEST_F(LoadTest, ChangesByAnotherConnectionArriveByAlertInOneMerge)
{
    const TDateTime day = today();
    const qint64 first = storeEvent("first", day + 9 * loadHour, day + 10 * loadHour);
    open(day);
    ASSERT_EQ(shownTitles(), QStringList({"first"}));
    auto other = otherConnection();
    // Filled by the first case and read by its check. The lambdas hold a reference to it, so it
    // has to outlive the table.
    qint64 inserted = 0;

    // The cases build on each other and must stay in this order: the insert brings a second event,
    // the edit counts on two, and the trash leaves the second one alone.
    const LoadChangeCase cases[] = {
        {"insert",
         [&](TDB &O, qint64) {
             inserted = storeEvent("second", day + 11 * loadHour, day + 12 * loadHour, false, &O);
         },
         [&](qint64) {
             EXPECT_EQ(shownTitles(), QStringList({"first", "second"}));
             EXPECT_NE(planItemOf(inserted), nullptr);
         }},
        {"edit",
         [this](TDB &O, qint64 ID) {
             editEvent(ID, &O, [](TTask &E) {
                 E.SetTitle("renamed");
                 E.SetEndTime(E.EndTime() + 1.0 / 24);
             });
         },
         [&](qint64 ID) {
             ASSERT_NE(planItemOf(ID), nullptr);
             EXPECT_EQ(planItemOf(ID)->Title(), "renamed");
             // Stored with an end at 10:00 and moved one hour on by the edit, hence 11:00.
             EXPECT_EQ(planItemOf(ID)->EndTime(), day + 11 * loadHour);
             EXPECT_EQ(form->Tasks().Count(), 2);
         }},
        {"reminder only",
         [&](TDB &O, qint64 ID) {
             O.StartTransaction(1);
             // Writes only a reminder and leaves the event as it is. The window still has to
             // notice the change and show the reminder icon, 36.
             TSQL *sql = O.PrepareWriteSQL(
                 1, QStringLiteral("insert into ReminderEditView (idReminder,idTask,ShowTime) "
                                   "values (:P0,:P1,:P2)"));
             sql->Params()[0].SetAsInt64(77001);
             sql->Params()[1].SetAsInt64(ID);
             sql->Params()[2].SetAsDateTime(day + 8 * loadHour);
             sql->ExecQuery();
             O.CommitTransaction(1);
         },
         [this](qint64 ID) {
             ASSERT_NE(planItemOf(ID), nullptr);
             EXPECT_TRUE(loadIcons(planItemOf(ID)).contains(36));
         }},
        {"trash",
         [this](TDB &O, qint64 ID) {
             TTaskList list(&O, false);
             // The event is loaded into a list of the other connection and deleted there, so the
             // window learns of it only through the alert.
             list.Load(QString::number(ID));
             ASSERT_EQ(list.Count(), 1);
             list.DeleteItem(list.Get(0), true, false);
         },
         [&](qint64 ID) {
             EXPECT_EQ(planItemOf(ID), nullptr);
             EXPECT_EQ(shownTitles(), QStringList({"second"}));
             EXPECT_EQ(form->Tasks().FindItem(ID), nullptr);
         }},
    };
    for (const LoadChangeCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The counters are read before the change, so the checks after it can ask for exactly one
        // merge and one rebuild.
        const int mergesBefore = merges;
        const int rebuildsBefore = rebuilds;
        c.Change(*other, first);
        ASSERT_TRUE(waitMerges(mergesBefore + 1));
        c.Check(first);
        // One merge, one rebuild: a later load finds nothing new and stays silent.
        EXPECT_EQ(merges, mergesBefore + 1);
        EXPECT_EQ(rebuilds, rebuildsBefore + 1);
        // The load has dealt with the request, so no further one is left waiting.
        EXPECT_FALSE(TasksChanged);
    }
}

TEST_F(LoadTest, AMergeIsNoUserEdit)
{
    const TDateTime day = today();
    const qint64 id = storeEvent("first", day + 9 * loadHour, day + 10 * loadHour);
    open(day);
    ASSERT_NE(CalendarUndoStack, nullptr);
    // Opening the window may have left something to undo or not. The test compares with this state
    // instead of assuming one.
    const bool couldUndo = CalendarUndoStack->CanUndo();
    // The hook through which the undo stack hears of changes. The merge changes the same event
    // objects as a user's edit, but must not leave an entry on the stack.
    ASSERT_TRUE(static_cast<bool>(form->Tasks().OnBeforeChange));
    auto other = otherConnection();
    editEvent(id, other.get(), [](TTask &E) { E.SetTitle("theirs"); });
    ASSERT_TRUE(waitMerges(merges + 1));
    ASSERT_NE(planItemOf(id), nullptr);
    EXPECT_EQ(planItemOf(id)->Title(), "theirs");
    EXPECT_EQ(CalendarUndoStack->CanUndo(), couldUndo);
    // The undo stack hears of the user's edits again after the merge.
    EXPECT_TRUE(static_cast<bool>(form->Tasks().OnBeforeChange));
}

TEST_F(LoadTest, ALoadThatFindsNothingNewPostsNothing)
{
    const TDateTime day = today();
    storeEvent("first", day + 9 * loadHour, day + 10 * loadHour);
    open(day);
    const int mergesBefore = merges;
    const int rebuildsBefore = rebuilds;
    // Acts as an alert with no change behind it. The flag goes up at once; the load then runs and
    // finds the events as they were.
    form->HandleCalendarDBEvent("TASK");
    EXPECT_TRUE(TasksChanged);
    waitIdle();
    // Delivers a notice that the load might have posted, so that an unwanted merge would be
    // counted before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(merges, mergesBefore);
    EXPECT_EQ(rebuilds, rebuildsBefore);
    // A notice with no load behind it merges nothing either.
    PostDataChanged(form.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(merges, mergesBefore);
    EXPECT_EQ(rebuilds, rebuildsBefore);
    EXPECT_EQ(shownTitles(), QStringList({"first"}));
}

TEST_F(LoadTest, ARepeatedRangeRequestStartsNoLoad)
{
    const TDateTime day = today();
    open(day);
    // Cleared by hand, so the check afterwards shows whether the repeated request set it.
    TasksChanged = false;
    // The same range as the loaded one: no thread starts and no reload is asked for.
    form->TasksSourceRequestItems(LoadedFrom, LoadedTo);
    EXPECT_EQ(ViewLoadThreadCount(), 0);
    EXPECT_FALSE(TasksChanged);

    // A new range is recorded even while a rebuild runs, so that the next show loads it.
    form->setLoading(true);
    // No load may start during a rebuild, but the range must not be lost. Both ends are stored and
    // the flag is set.
    form->TasksSourceRequestItems(day + 1, day + 2);
    EXPECT_EQ(ViewLoadThreadCount(), 0);
    form->setLoading(false);
    EXPECT_EQ(LoadedFrom, day + 1);
    EXPECT_EQ(LoadedTo, day + 2);
    EXPECT_TRUE(TasksChanged);
}

TEST_F(LoadTest, SelectionQueriesFallBackToTheRememberedItem)
{
    const TDateTime day = today();
    const qint64 id = storeEvent("first", day + 9 * loadHour, day + 10 * loadHour);
    const qint64 second = storeEvent("second", day + 11 * loadHour, day + 12 * loadHour);
    open(day);
    ASSERT_EQ(form->ShownItemCount(false), 2);
    // With nothing selected, the plain query gives "0" and the one for editing gives an empty
    // text. Callers have to handle the two answers differently.
    EXPECT_EQ(form->GetSelection(false), "0");
    EXPECT_EQ(form->GetSelection(true), "");
    EXPECT_EQ(form->SelectedItemCount(), 0);
    EXPECT_EQ(form->CurrentItem(), nullptr);

    form->ActivePlanner()->AddToSelected(planItemOf(second));
    EXPECT_EQ(form->GetSelection(false), QString::number(second));
    EXPECT_EQ(form->SelectedItemCount(), 1);
    ASSERT_NE(form->CurrentItem(), nullptr);
    EXPECT_EQ(form->CurrentItem()->idItem(), second);
    // Read-only items are no selection to edit.
    planItemOf(second)->ReadOnly = true;
    EXPECT_EQ(form->GetSelection(true), "");
    EXPECT_EQ(form->GetSelection(false), QString::number(second));
    planItemOf(second)->ReadOnly = false;

    // The selection survives a merge of another connection's change.
    auto other = otherConnection();
    // Changes the event that is not selected, so the selection has no reason to move.
    editEvent(id, other.get(), [](TTask &E) { E.SetTitle("changed"); });
    ASSERT_TRUE(waitMerges(merges + 1));
    ASSERT_EQ(planItemOf(id)->Title(), "changed");
    // The rebuild may replace the plan items, so the selection has to be found again by event id
    // and not by pointer.
    EXPECT_EQ(form->GetSelection(true), QString::number(second));
    EXPECT_TRUE(form->ActivePlanner()->IsItemSelected(planItemOf(second)));
}

TEST_F(LoadTest, SelectRecordShowsTheItemsDate)
{
    const TDateTime day = today();
    const qint64 shown = storeEvent("shown", day + 9 * loadHour, day + 10 * loadHour);
    // Three days ahead and so outside the loaded day: SelectRecord has to find its date without a
    // plan item.
    const qint64 later = storeEvent("later", day + 3 + 15 * loadHour, day + 3 + 16 * loadHour);
    qint64 todo = 0;
    {
        // The block closes the list before the window opens; only the id is kept.
        TTaskList list(db.get(), false);
        auto *t = dynamic_cast<TToDo *>(list.AddNew(itToDo));
        ASSERT_NE(t, nullptr);
        t->SetTitle("todo");
        t->SetStartTime(day + 10 * loadHour);
        t->SetEndTime(day + 11 * loadHour);
        t->SetShowInSchedule(true); // only a to-do with a time may show in the calendar
        t->Store(false);
        todo = t->idItem();
    }
    open(day);
    ASSERT_NE(planItemOf(todo), nullptr);
    EXPECT_TRUE(planItemOf(todo)->IsToDo);
    // A to-do with a time shows in the calendar with icon 22, and its item is marked as a to-do.
    EXPECT_TRUE(loadIcons(planItemOf(todo)).contains(22));

    struct SelectCase
    {
        const char *Name;
        qint64 ID;
        TDateTime Date; // 0: unchanged
        bool Selected;  // its plan item is selected afterwards
    };
    // The first two are shown and become selected. The third moves the current date to its own
    // start, and the unknown id leaves the date alone.
    const SelectCase cases[] = {
        {"shown event", shown, day + 9 * loadHour, true},
        {"to-do in the schedule", todo, day + 10 * loadHour, true},
        {"event of another day", later, day + 3 + 15 * loadHour, false},
        {"unknown id", 987654321, 0, false},
    };
    for (const SelectCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Set back to noon before every case, so that an unchanged date can be told from one set
        // by the case before.
        CalendarCurrentDate = day + 0.5;
        form->SelectRecord(c.ID, QString());
        EXPECT_EQ(CalendarCurrentDate, c.Date != 0 ? c.Date : day + 0.5);
        // The id is remembered even when nothing shown has it. The plain selection query answers
        // with it, while the query for editing stays empty.
        EXPECT_EQ(form->View().SelectedID(), c.ID);
        EXPECT_EQ(form->GetSelection(false), QString::number(c.ID));
        if (c.Selected) {
            ASSERT_NE(form->CurrentItem(), nullptr);
            EXPECT_EQ(form->CurrentItem()->idItem(), c.ID);
            EXPECT_EQ(form->GetSelection(true), QString::number(c.ID));
        } else {
            // Nothing shown is selected, not even an item the previous case selected.
            EXPECT_EQ(form->GetSelection(true), "");
            EXPECT_EQ(form->SelectedItemCount(), 0);
        }
        // Moving the date may have started a load; it ends here, before the next case begins.
        waitIdle();
    }
}

TEST_F(LoadTest, AttachmentChangesAddAndRemoveOnlyTheAttachmentIcon)
{
    const TDateTime day = today();
    const qint64 id = storeEvent("files", day + 9 * loadHour, day + 10 * loadHour);
    editEvent(id, nullptr, [](TTask &E) { E.SetCompletion(100); });
    open(day);
    ASSERT_NE(planItemOf(id), nullptr);
    // A completion of 100 gives icon 20. It is there as a neighbour that the attachment icon, 0,
    // must not displace.
    ASSERT_EQ(loadIcons(planItemOf(id)), QList<int>({20}));

    const qint64 attachment = loadAttach(db.get(), id, "plan.txt");
    // Posted like a real notice and handled by the event loop, hence the wait. The later checks
    // call the handler directly and need none.
    QCoreApplication::postEvent(form.get(), new QEvent(WM_ATTACHMENTSCHANGED_CAL));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return loadIcons(planItemOf(id)).contains(0); }));
    EXPECT_EQ(loadIcons(planItemOf(id)), QList<int>({20, 0}));
    // A second notice adds no second icon.
    form->WMAttachmentsChanged();
    EXPECT_EQ(loadIcons(planItemOf(id)), QList<int>({20, 0}));

    // Removes the row without a notice, so the icon can go only through the call that follows.
    db->ExecWriteSQL(1, QStringLiteral("delete from AttachmentEditView where idAttachment=:P0"), attachment,
                     false);
    form->WMAttachmentsChanged();
    EXPECT_EQ(loadIcons(planItemOf(id)), QList<int>({20}));

    // Nothing happens while a rebuild runs.
    loadAttach(db.get(), id, "again.txt");
    // Marks a rebuild as running. The notice is then dropped, and the icons stay as they were
    // although an attachment exists.
    form->setLoading(true);
    form->WMAttachmentsChanged();
    form->setLoading(false);
    EXPECT_EQ(loadIcons(planItemOf(id)), QList<int>({20}));
}

TEST_F(LoadTest, CategoryAndCalendarAlertsRefreshOnlyTheActiveWindow)
{
    const TDateTime day = today();
    storeEvent("first", day + 9 * loadHour, day + 10 * loadHour);
    open(day);
    struct AlertCase
    {
        const char *Name;
        bool Active;
        bool Categories; // CategoriesChanged afterwards
        bool Rebuilds;
    };
    // An active window rebuilds for both kinds of alert. An inactive one does not, and keeps a
    // note for categories only. An alert of an unknown name does nothing in either state.
    const AlertCase cases[] = {
        {"CATEGORY", true, false, true},  // the rebuild refreshes the categories and clears it
        {"CATEGORY", false, true, false}, // only noted for the next rebuild
        {"CALENDAR", true, false, true},  {"CALENDAR", false, false, false}, {"OTHER", true, false, false},
    };
    for (const AlertCase &c : cases) {
        SCOPED_TRACE(std::string(c.Name) + (c.Active ? " active" : " inactive"));
        CategoriesChanged = false;
        // The lambda refers to the case of this turn, so it must not be called once the loop is
        // over; it is replaced right after.
        MainWindowServices().CurrentModuleWindow = [this, &c]() -> TSyncForm * {
            return c.Active ? form.get() : nullptr;
        };
        // Taken for every case, since the earlier ones have already raised the counter.
        const int before = rebuilds;
        form->HandleCalendarDBEvent(c.Name);
        QCoreApplication::processEvents();
        waitIdle();
        EXPECT_EQ(CategoriesChanged, c.Categories);
        EXPECT_EQ(rebuilds, before + (c.Rebuilds ? 1 : 0));
    }
    MainWindowServices().CurrentModuleWindow = []() -> TSyncForm * { return nullptr; };
    // A task alert in the background only asks for a reload on the next show.
    TasksChanged = false;
    // No window is active now, so the flag is set and no thread starts.
    form->HandleCalendarDBEvent("TASK");
    EXPECT_TRUE(TasksChanged);
    EXPECT_EQ(ViewLoadThreadCount(), 0);
}

TEST_F(LoadTest, ACategoryChangedElsewhereRecoloursTheItems)
{
    const TDateTime day = today();
    qint32 work = 0;
    {
        // The category is stored before the event that refers to it, and its id is kept past the
        // end of the list.
        TCategoryList categories(db.get());
        TCategory *c = categories.AddNew();
        c->SetName("Work");
        c->SetColor(0x00FF00);
        c->Store(false);
        work = c->idCategory();
    }
    const qint64 id = storeEvent("tagged", day + 9 * loadHour, day + 10 * loadHour);
    editEvent(id, nullptr, [work](TTask &E) { E.Category().SetidCategory(work); });
    open(day);
    TSPPlanItem *item = planItemOf(id);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->CategoriesCount(), 1);
    EXPECT_EQ(item->GetCategoryName(0), "Work");
    EXPECT_EQ(item->GetCategoryColor(0), TColor(0x00FF00));

    auto other = otherConnection();
    {
        TCategoryList categories(other.get());
        categories.Load();
        TCategory *c = categories.FindCategory(work);
        ASSERT_NE(c, nullptr);
        c->SetColor(0x0000FF);
        c->Store(false);
    }
    // The item is fetched anew on every try. The rebuild can replace it, and for a moment there
    // may be none, so the pointer from above is no longer used.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        TSPPlanItem *now = planItemOf(id);
        return now && now->CategoriesCount() == 1 && now->GetCategoryColor(0) == TColor(0x0000FF);
    }));
    // The rebuild has refreshed the categories and cleared the flag.
    EXPECT_FALSE(CategoriesChanged);
}

TEST_F(LoadTest, NewEventsGoToTheDefaultCalendar)
{
    open(today());
    const qint64 id = form->CalendarForNewItem();
    EXPECT_GT(id, 0);
    // The window must offer the same calendar that EnsureDefaultCalendar() gives for this
    // database.
    EXPECT_EQ(id, EnsureDefaultCalendar(*db, 1, false));
}

TEST_F(LoadTest, TheTableShowsRowsInsteadOfPlanItems)
{
    const TDateTime day = today();
    const qint64 id = storeEvent("first", day + 9 * loadHour, day + 10 * loadHour);
    open(day);
    ASSERT_EQ(form->ShownItemCount(false), 1);
    form->SwitchViewMode(TTasksForm::vmTable);
    waitIdle();
    // The planner's source is empty in the table view, while the count and the list of ids still
    // report the event. The queries therefore take the table's rows here.
    EXPECT_EQ(form->TasksSource->Count(), 0);
    EXPECT_EQ(form->ShownItemCount(false), 1);
    EXPECT_EQ(form->GetDisplayed(), QString::number(id));
    EXPECT_EQ(form->SelectedItemCount(), 0);
    EXPECT_EQ(form->CurrentItem(), nullptr);
}

} // namespace
} // namespace calendartest

namespace calendartest {
namespace {

TEST_F(LoadTest, TheTableLoadsItsRelativePeriod)
{
    const TDateTime day = today();
    // One event 20 days back and one two days ahead, so that a wrong direction or unit loads the
    // wrong one.
    const qint64 past = storeEvent("past", day - 20 + 9 * loadHour, day - 20 + 10 * loadHour);
    const qint64 soon = storeEvent("soon", day + 2 + 9 * loadHour, day + 2 + 10 * loadHour);
    open(day);
    // 1 is the relative period and 0, used at the end, is all dates.
    Settings::Tasks.FilterType = 1;
    form->SwitchViewMode(TTasksForm::vmTable);
    waitIdle();
    QComboBox *amount = form->DuraAmmCB;
    ASSERT_NE(amount, nullptr);

    struct PeriodCase
    {
        const char *Text;
        int Direction;
        int Units;
        int Amount; // as stored back
        TDateTime From, To;
        bool Past, Soon; // loaded afterwards
    };
    // Today always belongs to the period. Three days ahead end at day + 4, and one month back
    // reaches from the same day last month to the end of today, which takes in the event 20 days
    // ago. Text that is no number and a negative number both become 0, which leaves today alone.
    const PeriodCase cases[] = {
        {"3", 1, 0, 3, day, day + 4, false, true},
        {"1", 0, 1, 1, CalendarView::IncMonth(day, -1), day + 1, true, false},
        {"x", 1, 2, 0, day, day + 1, false, false},
        {"-5", 0, 0, 0, day, day + 1, false, false},
    };
    for (const PeriodCase &c : cases) {
        SCOPED_TRACE(c.Text);
        Settings::Tasks.FilterDirection = c.Direction;
        Settings::Tasks.FilterUnits = c.Units;
        // Puts the text into the edit field as if typed, so values that are not in the drop-down
        // list can be tried.
        amount->setEditText(c.Text);
        form->ApplyDurationFilter(false);
        EXPECT_EQ(Settings::Tasks.FilterAmmount, c.Amount);
        // The range is set within the call itself; the events arrive later, which is why the
        // checks on them come after waitIdle().
        EXPECT_EQ(LoadedFrom, c.From);
        EXPECT_EQ(LoadedTo, c.To);
        waitIdle();
        EXPECT_EQ(form->Tasks().FindItem(past) != nullptr, c.Past);
        EXPECT_EQ(form->Tasks().FindItem(soon) != nullptr, c.Soon);
    }

    // The same period again starts nothing.
    form->ApplyDurationFilter(false);
    EXPECT_EQ(ViewLoadThreadCount(), 0);

    // With "all dates" an alert in the table loads everything.
    Settings::Tasks.FilterType = 0;
    auto other = otherConnection();
    const int before = merges;
    // 200 days ahead, beyond any period tried above. The last period held today only, so the two
    // older events have to come back as well.
    const qint64 far = storeEvent("far", day + 200, day + 200 + loadHour, false, other.get());
    ASSERT_TRUE(waitMerges(before + 1));
    EXPECT_NE(form->Tasks().FindItem(far), nullptr);
    EXPECT_NE(form->Tasks().FindItem(past), nullptr);
    EXPECT_NE(form->Tasks().FindItem(soon), nullptr);
}

} // namespace
} // namespace calendartest
