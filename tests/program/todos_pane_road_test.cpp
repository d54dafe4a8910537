// The side bar's to-do pane in the main window on a fresh database, as start-up installs it:
// View > Side bar: to-dos shows it beside the calendar with its first list loaded; its list
// picker shows another list; the pane records its edits on the calendar's undo stack; a row of it
// dropped on a day of the calendar takes that day; it looks right in the light and the dark look.

#include "tests/program/todos_program_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "app/start/settings.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/window_look.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "controls/planner/base_planner.h"
#include "controls/planner/day_planner.h"
#include "items/modules/todo.h"
#include "items/views/todo_view.h"
#include "modules/calendar/tasks_form.h"
#include "modules/todos/todo_pane_delegate.h"
#include "modules/todos/todos_sub_form.h"
#include "ui/common/view_load_threads.h"
#include "program/calendar_setup.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSplitter>
#include <QTest>

#include <cmath>

namespace {

// Stores lists and to-dos in the database, opens a module with the pane beside it, acts on the
// pane and then checks its rows or reads the database again. openCalendarWithPane is the common
// way in and returns the pane only once its first load is merged, so the data is stored before
// that call. One pane serves both the calendar and the to-do window and changes its undo stack
// with the module shown. Hooks, services, settings and the PaneDirty flags are shared between
// tests; SetUp and TearDown put them into a known state.
class ToDosPaneRoadTest : public ToDosProgramTest
{
protected:
    void SetUp() override
    {
        ToDosProgramTest::SetUp();
        // Comes after the base fixture's own set-up and adds the calendar side, which the pane
        // needs for its place beside the calendar.
        InstallCalendarModuleServices();
        // As the program's start registers them.
        RegisterClipboardFormats();
        // Fixed here so that a value left by another test can't decide how the rows are arranged.
        Settings::ToDos.SubViewMode = ToDos::tpvTree;
        Settings::ToDos.SubShowDateTime = true;
    }
    void TearDown() override
    {
        // The base ends first; the undo stack and the hooks go after it, so what it closes can
        // still use them.
        ToDosProgramTest::TearDown();
        TTasksForm::FreeCalendarUndoStack();
        CalendarHooks() = {};
        ToDoPaneServices() = {};
        SideBarHooks() = {};
        // A flag left raised would keep the next test's openCalendarWithPane waiting for a load
        // that belongs to this one.
        PaneDirty = {};
    }

    qint64 storeToDo(qint64 List, const QString &Title, const std::function<void(TToDo &)> &Setup = {})
    {
        TToDoList list(&form->Database(), false);
        TToDo *toDo = list.AddNew();
        toDo->SetTitle(Title);
        toDo->SetidList(qint32(List));
        // Setup runs before the store, so the dates, parent or index it sets are saved in the same
        // write. An empty function tests false and is skipped.
        if (Setup)
            Setup(*toDo);
        toDo->Store(false);
        // The id is returned and not the to-do, as the list object that made it ends with this
        // function.
        return toDo->idItem();
    }
    // The calendar module with the side bar's to-do pane shown and its first load merged.
    TToDosSubForm *openCalendarWithPane(TTasksForm *&Calendar)
    {
        TNavButton *button = navigationButton(1);
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        // Set as soon as the window is known, so Calendar can be filled although a later step
        // returns null. Callers have to go by the returned pane.
        Calendar = qobject_cast<TTasksForm *>(form->ActiveForm());
        if (!Calendar)
            return nullptr;
        QAction *show = form->Action(QStringLiteral("ViewSubForm"));
        if (!show)
            return nullptr;
        // The calendar may show the pane from the start; otherwise the command brings it.
        if (!Settings::MainForm.ShowSubForm[1])
            show->trigger();
        // Being visible is not enough: PaneDirty.SideBarToDos stays set while a reload is due, and
        // a later merge could replace rows a test already uses. A pane of another type, or a wait
        // that runs out, gives null.
        auto *pane = qobject_cast<TToDosSubForm *>(form->SideBarPane());
        if (!pane || !qrvltest::waitUntil([&] { return pane->isVisible() && !PaneDirty.SideBarToDos; }))
            return nullptr;
        return pane;
    }
    static QStringList paneTitles(TToDosSubForm *Pane)
    {
        QStringList titles;
        // Rows that carry no to-do give null and are passed over. The titles keep the order of the
        // model's nodes, so comparing the result with a list also checks the order.
        for (const TTreeNode *node : Pane->ToDosModel->allNodes())
            if (TToDo *toDo = TToDosSubForm::NodeToDo(node))
                titles << toDo->Title();
        return titles;
    }
};

TEST_F(ToDosPaneRoadTest, TheSideBarShowsThePaneBesideTheCalendarWithItsListsAndTheCalendarsUndoStack)
{
    form->resize(1200, 720);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    const qint64 home = makeList("Home");
    const qint64 errands = makeList("Errands");
    const qint64 fence = storeToDo(home, "Paint the fence", [](TToDo &t) {
        // Dates count in days, so 10.0 / 24 adds ten hours: the to-do starts on 18 December at
        // 10:00 and ends at midnight as the 19th begins.
        t.SetStartTime(qrvl::EncodeDate(2026, 12, 18) + 10.0 / 24);
        t.SetEndTime(qrvl::EncodeDate(2026, 12, 19));
    });
    storeToDo(home, "Buy brushes", [fence](TToDo &t) { t.LoadidParent(fence); });
    // A third to-do in another list. Two titles in the pane later show that the picker limits it
    // to Home.
    storeToDo(errands, "Post the parcel");

    TTasksForm *calendar = nullptr;
    TToDosSubForm *pane = openCalendarWithPane(calendar);
    ASSERT_NE(pane, nullptr) << "View > Side bar: to-dos shows the pane";
    EXPECT_TRUE(Settings::MainForm.ShowSubForm[1]);
    EXPECT_EQ(pane->UndoStack(), calendar->UndoStack()) << "the pane's edits are undone with the calendar's";

    // The picker's entries are the lists; choosing one shows its to-dos.
    pane->ListsPBClick();
    // Each entry carries its list's id as data, so the search doesn't depend on captions.
    QAction *entry = nullptr;
    for (QAction *a : pane->ListsPM->actions())
        if (a->data().toLongLong() == home)
            entry = a;
    ASSERT_NE(entry, nullptr);
    // Triggering an action from code leaves its menu open, so the menu is hidden first and does
    // not cover the screenshots taken below.
    pane->ListsPM->hide();
    entry->trigger();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return paneTitles(pane).size() == 2; }));
    EXPECT_EQ(pane->ListCaption(), "Home");
    EXPECT_EQ(paneTitles(pane), QStringList({"Paint the fence", "Buy brushes"}));

    // The pictures are only saved, not compared. The look and the Theme setting change together,
    // so code that reads the setting agrees with what is drawn.
    for (const bool dark : {false, true}) {
        ApplyProgramLook(dark);
        Settings::Options.Theme = dark ? 1 : 0;
        form->repaint();
        qrvltest::saveScreenshot(form.get(), dark ? QStringLiteral("todo_pane_main_window_dark")
                                                  : QStringLiteral("todo_pane_main_window"));
    }
    // The look applies to the whole program, so the light one is put back for what follows.
    ApplyProgramLook(false);
    Settings::Options.Theme = 0;

    // Away to the to-do window: the pane stays and takes that window's undo stack.
    TToDosForm *toDos = openToDos();
    ASSERT_NE(toDos, nullptr);
    // Whether the side bar shows is kept per module: index 2 is the to-do window's, index 1 the
    // calendar's. The command toggles, so it is triggered only when the pane is hidden.
    if (!Settings::MainForm.ShowSubForm[2])
        form->Action(QStringLiteral("ViewSubForm"))->trigger();
    ASSERT_EQ(form->SideBarPane(), pane) << "one pane for the main window's life";
    EXPECT_EQ(pane->UndoStack(), toDos->UndoStack());
}

TEST_F(ToDosPaneRoadTest, APaneRowDroppedOnATimeOfTheDayViewIsScheduledThere)
{
    form->resize(1200, 720);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    const qint64 home = makeList("Home");
    const qint64 call = storeToDo(home, "Call the bank");
    TTasksForm *calendar = nullptr;
    TToDosSubForm *pane = openCalendarWithPane(calendar);
    ASSERT_NE(pane, nullptr);
    pane->ListMIClick(home);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return FindNodeByID(pane->ToDosVT, call) != nullptr; }));
    pane->ToDosVT->setFocus();
    pane->SelectRecords(QString::number(call));
    // The selection and the current row are separate. Current without Select or Clear moves the
    // focus to the row and leaves the selection made above as it is.
    pane->ToDosVT->selectionModel()->setCurrentIndex(pane->ToDosModel->indexOf(FindNodeByID(pane->ToDosVT, call)),
                                                     QItemSelectionModel::Current);
    ASSERT_NE(pane->FocusedToDo(), nullptr);

    // The day view's cell that starts at 14:00 today.
    calendar->SwitchViewMode(TTasksForm::vmDay);
    TSPDayPlanner *day = calendar->DayViewDP;
    ASSERT_TRUE(qrvltest::waitUntil([&] { return day->isVisible(); }));
    QPoint at;
    // Zero means that no cell has been found yet; it also ends both searches as soon as slot is
    // set.
    TDateTime slot = 0;
    // Walks down the middle of the planner in steps of 3 pixels and asks which cell lies under
    // each point.
    for (int y = 0; y < day->height() && slot == 0; y += 3) {
        int col = -1, row = -1;
        day->GetCellAtPos(day->width() / 2, y, col, row);
        // Points outside the timed cells give an invalid cell or a negative row, and such a cell
        // has no start time to compare.
        if (!day->IsValidCell(col, row) || row < 0)
            continue;
        TDateTime start = 0, end = 0;
        day->GetCellDates(col, row, start, end);
        // The whole part is the day and the rest the time of day. 14:00 is 14 / 24 = 0.5833 of a
        // day, times 1440 gives 840 minutes, the same as 14 * 60; half a minute of tolerance
        // absorbs rounding.
        const TDateTime dayStart = std::floor(start);
        if (std::abs((start - dayStart) * 24 * 60 - 14 * 60) < 0.5) {
            slot = start;
            at = QPoint(day->width() / 2, y);
        }
    }
    if (slot == 0) {
        // A short window: any timed cell will do.
        for (int y = day->height() / 2; y < day->height() && slot == 0; y += 3) {
            int col = -1, row = -1;
            day->GetCellAtPos(day->width() / 2, y, col, row);
            if (!day->IsValidCell(col, row) || row < 0)
                continue;
            TDateTime end = 0;
            // The start goes straight into slot, so the first timed cell from the middle downwards
            // is taken.
            day->GetCellDates(col, row, slot, end);
            at = QPoint(day->width() / 2, y);
        }
    }
    ASSERT_NE(slot, 0) << "a timed cell of the day view";
    // Shows that a handler is installed before it is called directly, with the pane's tree as the
    // source and the point found above.
    ASSERT_TRUE(bool(day->OnDragDrop));
    day->OnDragDrop(day, pane->ToDosVT, at.x(), at.y());

    // Read afresh from the database, so the checks cover what the drop stored and not only what
    // the planner shows.
    TToDoList stored(&form->Database(), false);
    stored.Load(QString::number(call));
    ASSERT_EQ(stored.Count(), 1);
    TToDo *toDo = stored.Get(0);
    // The length comes from the planner's time scale. The difference of the two times is in days,
    // so it is turned into minutes: with a 30-minute slot, 0.020833 * 1440 is 30.
    const double minutes = ToDos::PaneSlotMinutes(int(day->TimeScale()));
    // The tolerance is one second, written as a fraction of a day.
    EXPECT_NEAR(toDo->StartTime(), slot, 1.0 / qrvl::SecondsPerDay);
    EXPECT_NEAR((toDo->EndTime() - toDo->StartTime()) * 24 * 60, minutes, 0.01);
    EXPECT_TRUE(toDo->ShowInSchedule()) << "it now shows in the calendar";
}

TEST_F(ToDosPaneRoadTest, TheRoadThroughThePaneAddsTicksReordersAndTakesABranchCopiedInTheToDoWindow)
{
    form->resize(1200, 720);
    form->show();
    // Keys are sent to the focused widget and hasFocus is polled further down; both need the
    // window to be active.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    const qint64 home = makeList("Home");
    const qint64 errands = makeList("Errands");
    const qint64 fence = storeToDo(home, "Paint the fence");
    storeToDo(home, "Buy brushes", [fence](TToDo &t) { t.LoadidParent(fence); });
    // The indexes 0 and 1 give the two to-dos a stored order, which the manual arrangement has to
    // show.
    const qint64 parcel = storeToDo(errands, "Post the parcel", [](TToDo &t) { t.SetIndex(0); });
    const qint64 bank = storeToDo(errands, "Call the bank", [](TToDo &t) { t.SetIndex(1); });

    TTasksForm *calendar = nullptr;
    TToDosSubForm *pane = openCalendarWithPane(calendar);
    ASSERT_NE(pane, nullptr);
    QStringList asked;
    pane->MessageHook = [&](const QString &Text, const QString &, unsigned) {
        asked << Text;
        // Answering every question with yes keeps a modal message box from stopping the test.
        return int(IDYES);
    };
    // The list picker's entry for Errands (the first test opens the picker itself).
    pane->ListMIClick(errands);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return paneTitles(pane).size() == 2; }));
    // The titles are compared without a wait, so the new arrangement has to be in place when this
    // call returns.
    pane->ArrangeMIClick(ToDos::PaneArrangeManual);
    EXPECT_EQ(paneTitles(pane), QStringList({"Post the parcel", "Call the bank"}));

    // A to-do typed into the typing row is stored in the list and gets its row.
    const QPoint typing = pane->ToDosAddNewVT->visualRect(pane->AddNewModel->index(0, 0)).center();
    QTest::mouseClick(pane->ToDosAddNewVT->viewport(), Qt::LeftButton, {}, typing);
    // The keys go to whatever has the focus, so typing starts only once the row's editor is open.
    // Return then commits the text.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->ToDosAddNewVT->IsEditing(); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Fetch the post"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return paneTitles(pane).contains("Fetch the post"); }));
    TToDoList stored(&form->Database(), false);
    const auto reloadErrands = [&] {
        // Cleared first so that a repeated load doesn't add to the earlier rows. LoadAll brings
        // the to-dos of every list, which is why the searches below also compare idList, and items
        // are looked up again after each reload.
        stored.Clear();
        stored.LoadAll();
    };
    // Stays 0 when no to-do matches both title and list, which the check after the loop reports.
    qint64 fetch = 0;
    reloadErrands();
    for (int i = 0; i < stored.Count(); ++i)
        if (stored.Get(i)->Title() == "Fetch the post" && stored.Get(i)->idList() == errands)
            fetch = stored.Get(i)->idItem();
    ASSERT_NE(fetch, 0) << "stored in the pane's list";

    // Ticked off in its box.
    TTreeNode *bankRow = FindNodeByID(pane->ToDosVT, bank);
    ASSERT_NE(bankRow, nullptr);
    QTest::mouseClick(pane->ToDosVT->viewport(), Qt::LeftButton, {},
                      TToDoPaneDelegate::CheckBoxRect(pane, pane->ToDosVT, pane->ToDosModel->indexOf(bankRow))
                          .center());
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        // The database is read again on each poll, since the tick may be stored later than the
        // click. The item is tested for null before its completion is read.
        reloadErrands();
        TQRVLItem *item = stored.FindItem(bank);
        return item && static_cast<TToDo *>(item)->Completion() == 100;
    }));

    // The new to-do dragged above the parcel: the order is the user's from now on.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return FindNodeByID(pane->ToDosVT, fetch) != nullptr; }));
    pane->ToDosVT->setFocus();
    // The drag calls below name no to-do, so the selection decides what is moved.
    pane->SelectRecords(QString::number(fetch));
    TTreeNode *parcelRow = FindNodeByID(pane->ToDosVT, parcel);
    ASSERT_NE(parcelRow, nullptr);
    const QRect parcelRect = pane->ToDosVT->visualRect(pane->ToDosModel->indexOf(parcelRow));
    // One pixel below the row's top edge means before this row and not into it: for a row from 40
    // to 60 the point is at 41, far from the middle. Drag-over has to come first, because the drop
    // call takes no position and relies on the one given here.
    ASSERT_TRUE(pane->ToDosVTDragOver(pane->ToDosVT, QPoint(parcelRect.center().x(), parcelRect.top() + 1), false));
    ASSERT_TRUE(pane->ToDosVTDragDrop(pane->ToDosVT, false));
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return paneTitles(pane).indexOf("Fetch the post") < paneTitles(pane).indexOf("Post the parcel");
    }));
    reloadErrands();
    // Looks into stored as last loaded, so it is called after reloadErrands and only with ids
    // known to be there.
    const auto indexOf = [&](qint64 ID) { return static_cast<TToDo *>(stored.FindItem(ID))->Index(); };
    EXPECT_LT(indexOf(fetch), indexOf(parcel)) << "the rows' order is stored";

    // A branch copied in the to-do window is pasted into the pane with fresh ids.
    TToDosForm *toDos = openToDos();
    ASSERT_NE(toDos, nullptr);
    // Both lists have to be loaded before Home can be chosen by its id in the next step.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return toDos->Lists().Count() >= 2; }));
    toDos->LoadListsPane(QString::number(home));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return FindNodeByID(toDos->ToDosVT, fence) != nullptr; }));
    toDos->ToDosVT->setFocus();
    // As in the pane, selecting the row and making it current are two steps; the copy then works
    // on the parent, and its sub-to-do is expected to come along.
    SelectNodesByIDText(toDos->ToDosVT, QString::number(fence));
    toDos->ToDosVT->selectionModel()->setCurrentIndex(
        toDos->ToDosModel->indexOf(FindNodeByID(toDos->ToDosVT, fence)), QItemSelectionModel::Current);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return toDos->ToDosVT->hasFocus(); }));
    // The window's commands follow the focus and the selection as they change.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return toDos->Copy->isEnabled(); }));
    toDos->Copy->trigger();
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    // The clipboard can return null, so that is tested before the format. The format shows that a
    // to-do was copied and not just its text.
    ASSERT_TRUE(copied && copied->hasFormat(ToDoClipboardFormat));
    if (!Settings::MainForm.ShowSubForm[2])
        form->Action(QStringLiteral("ViewSubForm"))->trigger();
    ASSERT_EQ(form->SideBarPane(), pane);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->isVisible(); }));
    pane->ToDosVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->ToDosVT->hasFocus(); }));
    // Paste becomes available only after the pane has the focus and the clipboard's content is
    // recognised.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->Paste->isEnabled(); }));
    // The reloads that the earlier edits bring have been merged: their rebuild would select the
    // dragged to-do again.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !ViewLoadPending(&pane->ToDos()) && !PaneDirty.SideBarToDos; }));
    // Nothing focused in the pane: the branch goes to the top level.
    pane->ToDosVT->selectionModel()->clear();
    pane->ToDosVT->setCurrentIndex(QModelIndex());
    // Confirms the starting point: with a to-do focused, the branch could end up below it and the
    // last check would not hold.
    ASSERT_EQ(pane->FocusedToDo(), nullptr);
    pane->Paste->trigger();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return paneTitles(pane).contains("Buy brushes"); }));
    reloadErrands();
    TToDo *copy = nullptr;
    TToDo *child = nullptr;
    for (int i = 0; i < stored.Count(); ++i) {
        // The originals in Home have the same titles, so the list tells the copies from them.
        if (stored.Get(i)->idList() != errands)
            continue;
        if (stored.Get(i)->Title() == "Paint the fence")
            copy = stored.Get(i);
        if (stored.Get(i)->Title() == "Buy brushes")
            child = stored.Get(i);
    }
    ASSERT_NE(copy, nullptr) << "the copy stored in the pane's list";
    ASSERT_NE(child, nullptr) << "with its sub-to-do";
    EXPECT_NE(copy->idItem(), fence) << "a copy has an id of its own";
    // The sub-to-do has to hang under the copy's new id; the parent id it had in Home would tie it
    // to the original.
    EXPECT_EQ(child->idParent(), copy->idItem());
    // A parent id of 0 marks the top level.
    EXPECT_EQ(copy->idParent(), 0);
}

} // namespace
