// The agenda pane's mouse and keys on a real database: Up and Down over the day rows, double
// clicks opening an item or a new event, ticking an item off, renaming a title by typing, a day's
// date opening the calendar, rows dragged to another day (moved, copied, an item over two days
// once, a to-do pane's drop), a cancelled series question undoing the whole drop, and a row
// dropped on a calendar view.

#include "modules/calendar/agenda/tasks_sub_form.h"

#include "tests/modules/calendar/agenda/agenda_sample_forecast.h"
#include "tests/common/wait_until.h"
#include "tests/modules/calendar/calendar_window_fixture.h"
#include "tests/modules/calendar/editor/event_editor_windows.h"

#include "app/core/exception.h"
#include "app/start/settings.h"
#include "app/utils/weather_data.h"
#include "app/widgets/cursors.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "controls/planner/base_planner.h"
#include "controls/planner/day_planner.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/todo.h"
#include "modules/calendar/agenda/agenda_tree_view.h"
#include "modules/calendar/calendar_frame.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/editor/task_dialog.h"
#include "modules/calendar/event_commands.h"
#include "ui/common/main_window_services.h"
#include "ui/common/tagedit/tag_text_inplace_edit.h"

#include <QApplication>
#include <QDateTime>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

namespace calendartest {
namespace {

// A TDateTime here counts days, so an hour is 1/24 and nine in the morning is day + 9 * agInHour.
// These sums are not exact in floating point, which is why stored times are compared with a
// tolerance of 1e-7 days, about 9 milliseconds.
constexpr double agInHour = 1.0 / 24;

// Fixture for the agenda pane's input. SetUp fixes the settings the tests rely on and puts
// recorders in place of the main window and calendar services. Tests store their events first and
// then call openPane, so that its first load finds them. Row numbers are looked up again after
// each change, because a rebuild may renumber the rows.
class AgendaInputTest : public CalendarWindowTest
{
protected:
    // A fatal assertion leaves just the function it stands in, so the base class's SetUp is
    // wrapped to stop here as well when it fails.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CalendarWindowTest::SetUp());
        // The tests use day offsets from 0 to 3, so the preview has to reach that far.
        Settings::Today.TasksPreview = 4;
        Settings::Today.TasksPreviewPrior = 0;
        // A ticked item has to keep its row, because the ticking test looks it up again and
        // unticks it.
        Settings::Today.TasksHideCompl = false;
        // The tests find days by their offset from today. If some weekdays were left out, dayRow
        // could return -1 depending on the day the tests run.
        Settings::Tasks.ShowOnlyWorkDays = false;
        Settings::Options.DisableTooltips = true;
        // The tick time is static and survives from one test to the next. Left over from a tick
        // less than a second ago, it would make the pane swallow a double click in the next test.
        TTasksSubForm::LastCheckTick = 0;
        // Records the mode and the ID of the record asked for instead of switching modules; the
        // third argument is ignored.
        MainWindowServices().SelectRecord = [this](int Mode, qint64 ID, const QString &) {
            selects << QPair<int, qint64>(Mode, ID);
        };
        CalendarServices().SetCalendarCurrentDate = [this](TDateTime D) { calendarDates << D; };
    }
    void TearDown() override
    {
        // The pane goes first, because it was given a plain pointer to the database and may still
        // use the services cleared below. The base class is torn down last.
        pane.reset();
        editortest::FreeEventEditors();
        EventCommandPrompts() = {};
        AgendaToDoPaneServices() = {};
        CalendarServices().SetCalendarCurrentDate = nullptr;
        CalendarServices().WeatherPMPopup = nullptr;
        SetOpenLinkTargetHandler(nullptr);
        CalendarWindowTest::TearDown();
    }

    // The Today view's pane, shown with its first load merged.
    void openPane(int Width = 520, int Height = 900)
    {
        pane = std::make_unique<TTasksSubForm>(db.get(), TAgendaHost::Today);
        // Connected before UpdateData, so the merge of the first load cannot be missed.
        QObject::connect(pane.get(), &TTasksSubForm::dataMerged, [this] { ++paneMerges; });
        pane->resize(Width, Height);
        pane->show();
        // Row rectangles and mouse positions mean something only once the window is shown and laid
        // out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        // Keys need a focused widget, and the renaming test finds its text field through
        // QApplication::focusWidget.
        QApplication::setActiveWindow(pane.get());
        pane->UpdateData();
        ASSERT_TRUE(qrvltest::waitUntil([this] { return paneMerges >= 1; })) << "the first load merged";
        settle();
    }
    // Until no load runs and the merges and rebuilds it started are done.
    void settle()
    {
        // Events queued by a finished load are handled between the two waits. Handling them may
        // start another load, which the second wait covers.
        waitIdle();
        QCoreApplication::processEvents();
        waitIdle();
    }

    TAgendaTreeView *list() const { return pane->TasksVT; }
    // An item view gets its mouse and drag events through its viewport, so those events are sent
    // there and positions are in its coordinates. Keys go to the list itself.
    QWidget *viewport() const { return pane->TasksVT->viewport(); }
    // The first row of the item; -1 when none shows it.
    int rowOf(qint64 ID) const
    {
        // An item that runs over midnight has a row on both days; this finds the upper one. The
        // result is an index into the current rows and goes stale when they are rebuilt.
        const auto &rows = pane->Rows().Rows;
        for (int r = 0; r < rows.size(); ++r)
            if (rows[r].Kind == Agenda::arkItem && rows[r].id == ID)
                return r;
        return -1;
    }
    QList<int> rowsOf(qint64 ID) const
    {
        // Two entries for an item from 22:00 to 02:00, one for an item within a day, and an empty
        // list when no row shows it.
        QList<int> found;
        const auto &rows = pane->Rows().Rows;
        for (int r = 0; r < rows.size(); ++r)
            if (rows[r].Kind == Agenda::arkItem && rows[r].id == ID)
                found << r;
        return found;
    }
    int dayRow(int Offset) const
    {
        // Offset 0 is today in the Today pane. The result is -1 when the day has no row, so
        // callers check it before they ask for an index.
        const auto &rows = pane->Rows().Rows;
        for (int r = 0; r < rows.size(); ++r)
            if (rows[r].Kind == Agenda::arkDay && rows[r].DayOffset == Offset)
                return r;
        return -1;
    }
    // Column 1 holds the title of an item row. The tests measure day rows through column 0
    // instead.
    QRect rectOf(int Row, int Column = 1) const { return list()->visualRect(pane->IndexOfRow(Row, Column)); }
    qint64 focusedID() const
    {
        // Without a focused item the result is 0, so a comparison with a stored ID fails as an
        // ordinary expectation instead of reading through a null pointer.
        const TBaseTask *item = pane->FocusedItem();
        return item ? item->idItem() : 0;
    }
    QList<qint64> selectedIDs() const
    {
        QList<qint64> ids;
        for (const QString &id : pane->SelectedIDs(false))
            ids << id.toLongLong();
        // Sorted, so the order in which rows were selected does not matter; expected lists of
        // several IDs have to be sorted too.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Selects the rows of the items, the first focused.
    void selectItems(const QList<qint64> &IDs)
    {
        // IDs must not be empty and its first item must have a row, because that row becomes the
        // current one. An item over two days gets both its rows selected.
        QItemSelectionModel *selection = list()->selectionModel();
        selection->clearSelection();
        for (qint64 id : IDs)
            for (int r : rowsOf(id))
                selection->select(pane->IndexOfRow(r),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the focus without touching the selection just built. The default way of
        // setting the current index could reduce it to that one row.
        selection->setCurrentIndex(pane->IndexOfRow(rowOf(IDs.first())), QItemSelectionModel::NoUpdate);
    }
    // Inside the check box of an item row; null when it has none.
    QPoint checkBoxOf(int Row) const
    {
        // The height is the middle of a row of default height, not of the cell, because a cell may
        // be taller than that.
        const QRect cell = rectOf(Row);
        const int y = cell.top() + pane->DefaultRowHeight() / 2;
        // Tries one pixel after another from the left until the tree reports a check box. The
        // point returned lies 3 pixels further in, clear of the box's edge.
        for (int x = cell.left(); x < cell.right(); ++x)
            if (IsPointOnCheckbox(list(), QPoint(x, y)))
                return QPoint(x + 3, y);
        return QPoint();
    }
    // The mouse resting at Pos, no button down.
    void hover(QPoint Pos)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(Pos), QPointF(viewport()->mapToGlobal(Pos)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // Sent, not posted: the handlers have run when this returns, so the cursor and the hints
        // can be checked at once.
        QApplication::sendEvent(viewport(), &move);
    }
    void doubleClick(QPoint Pos)
    {
        // A real double click begins with a single click, so whatever a single click does on that
        // spot runs first. The tests rely on this when they check that no rename started.
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, Pos);
        QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, Pos);
        QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, Pos);
    }
    // A drag from Source resting over the list at Pos, then dropped when the list takes it; true
    // when the drop was taken.
    bool dragAndDrop(QObject *Source, QPoint Pos, bool Ctrl)
    {
        // QDropEvent takes its source from a running drag, and an event built by hand has none.
        // This hook names the source instead.
        list()->DropSource = [Source] { return Source; };
        // The events only borrow the data, so it has to outlive them. It carries no IDs; the tests
        // select the rows that are to move beforehand.
        std::unique_ptr<QMimeData> mime(TAgendaTreeView::DragData({}));
        const Qt::KeyboardModifiers keys = Ctrl ? Qt::ControlModifier : Qt::NoModifier;
        QDragEnterEvent enter(Pos, Qt::MoveAction | Qt::CopyAction, mime.get(), Qt::LeftButton, keys);
        QApplication::sendEvent(viewport(), &enter);
        QDragMoveEvent move(Pos, Qt::MoveAction | Qt::CopyAction, mime.get(), Qt::LeftButton, keys);
        QApplication::sendEvent(viewport(), &move);
        // Taken from the move, before it is known whether the drop is accepted, so a refused drag
        // leaves its proposed action here as well.
        lastAction = move.dropAction();
        // A drop follows only a move that was accepted, as in a real drag. After a refusal the
        // list is told that the drag left, so it can put away its target frame.
        if (!move.isAccepted()) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(viewport(), &leave);
            return false;
        }
        QDropEvent drop(Pos, Qt::MoveAction | Qt::CopyAction, mime.get(), Qt::LeftButton, keys);
        QApplication::sendEvent(viewport(), &drop);
        return drop.isAccepted();
    }
    // Inside the day box of Offset, below its caption.
    QPoint onDay(int Offset) const
    {
        const int row = dayRow(Offset);
        // ASSERT_ macros return without a value and cannot be used in a function that returns one,
        // so a missing day is reported with EXPECT_GE.
        EXPECT_GE(row, 0) << "day " << Offset;
        const QRect r = list()->visualRect(pane->IndexOfRow(row, 0));
        // Half the row's height may still lie in the gap above the day's box when the row is low.
        // With a top margin of 8, a row 16 high gives max(10, 8) = 10, and a row 60 high gives
        // max(10, 30) = 30.
        return QPoint(viewport()->width() / 2,
                      r.top() + std::max(pane->Metrics().ListTopMargin + 2, r.height() / 2));
    }

    // The event as another program reads it.
    struct Stored
    {
        TDateTime Start = 0, End = 0;
        QString Title;
        // A stored event has -1 when it carries no completion and 100 when it is ticked off.
        int Completion = -1;
    };
    Stored stored(qint64 ID)
    {
        // A connection of its own reads what the database holds, not the items the pane keeps in
        // memory.
        auto fresh = otherConnection();
        TTaskList list(fresh.get(), false);
        list.Load(QString::number(ID));
        EXPECT_EQ(list.Count(), 1) << ID;
        // The expectation above does not leave the function, so an empty list has to be caught
        // here before item 0 is read.
        if (list.Count() != 1)
            return {};
        TTask *event = list.Get(0);
        return {event->StartTime(), event->EndTime(), event->Title(), event->Completion()};
    }
    // The live events of the default calendar titled Title, by start.
    QList<TDateTime> startsOf(const QString &Title)
    {
        auto fresh = otherConnection();
        TTaskList list(fresh.get(), false);
        list.LoadCalendar(calendar);
        QList<TDateTime> starts;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->Title() == Title)
                starts << list.Get(i)->StartTime();
        // In order of start, the last entry is the copy on the later day, which the drop test
        // compares with the day dropped on.
        std::sort(starts.begin(), starts.end());
        return starts;
    }

    std::unique_ptr<TTasksSubForm> pane;
    int paneMerges = 0;
    // Mode and ID of the records the pane asked the main window to select, in the order of the
    // calls.
    QList<QPair<int, qint64>> selects;
    QList<TDateTime> calendarDates;
    // The action the list proposed during the last dragAndDrop: move or copy.
    Qt::DropAction lastAction = Qt::IgnoreAction;
};

TEST_F(AgendaInputTest, UpAndDownJumpOverDayAndSpacerRowsAndTheToDoPaneFollows)
{
    const TDateTime day = today();
    const qint64 a = storeEvent(QStringLiteral("A"), day + 9 * agInHour, day + 10 * agInHour);
    const qint64 b = storeEvent(QStringLiteral("B"), day + 11 * agInHour, day + 12 * agInHour);
    // Tomorrow has no items: its day and spacer rows lie between B and C.
    const qint64 c = storeEvent(QStringLiteral("C"), day + 2 + 10 * agInHour, day + 2 + 11 * agInHour);
    const qint64 d = storeEvent(QStringLiteral("D"), day + 3 + 10 * agInHour, day + 3 + 11 * agInHour);
    ASSERT_NO_FATAL_FAILURE(openPane());
    QStringList echoed;
    AgendaToDoPaneServices().SelectToDos = [&](const QString &IDs) { echoed << IDs; };
    MainWindowServices().CurrentModuleWindow = [this]() -> TSyncForm * { return pane.get(); };
    // selectItems needs a row for the item it focuses, so a missing row ends the test here.
    for (qint64 id : {a, b, c, d})
        ASSERT_GE(rowOf(id), 0) << id;

    // One key press per case: the item it starts from, the item focused afterwards and the whole
    // selection afterwards. Shift and Down from B focus C and leave both B and C selected.
    const struct
    {
        const char *Name;
        qint64 From;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        qint64 Focused;
        QList<qint64> Selected;
    } cases[] = {
        {"down to the next item of the day", a, Qt::Key_Down, Qt::NoModifier, b, {b}},
        {"down over an empty day", b, Qt::Key_Down, Qt::NoModifier, c, {c}},
        {"up over an empty day", c, Qt::Key_Up, Qt::NoModifier, b, {b}},
        {"up on the first item stays", a, Qt::Key_Up, Qt::NoModifier, a, {a}},
        {"down on the last item stays", d, Qt::Key_Down, Qt::NoModifier, d, {d}},
        {"shift keeps the selection", b, Qt::Key_Down, Qt::ShiftModifier, c, {b, c}},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.Name);
        list()->setFocus();
        selectItems({t.From});
        ASSERT_EQ(focusedID(), t.From);
        // Selecting the starting item may already have told the to-do pane, so the record is
        // emptied right before the key press.
        echoed.clear();
        QTest::keyClick(list(), Qt::Key(t.Key), t.Modifiers);
        EXPECT_EQ(focusedID(), t.Focused);
        QList<qint64> expected = t.Selected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(selectedIDs(), expected);
        const TTreeNode *current = pane->TasksModel->nodeOf(list()->currentIndex());
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->kind, Agenda::arkItem) << "the focus never rests on a day or spacer row";
        // On the first and the last item the key leads nowhere, so for those two cases nothing is
        // required of the to-do pane.
        if (t.Focused != t.From) {
            // The to-do pane gets the selection, the focused item first.
            ASSERT_FALSE(echoed.isEmpty());
            EXPECT_TRUE(echoed.last().startsWith(QString::number(t.Focused))) << echoed.last().toStdString();
            EXPECT_EQ(echoed.last().split(u',').size(), t.Selected.size());
        }
    }

    // While a rebuild selects rows, the to-do pane hears nothing.
    echoed.clear();
    pane->RebuildList(QString::number(a));
    EXPECT_TRUE(echoed.isEmpty()) << echoed.join(u' ').toStdString();
}

TEST_F(AgendaInputTest, DoubleClicksOpenTheItemOrANewEventOnTheDay)
{
    const TDateTime day = today();
    const qint64 a = storeEvent(QStringLiteral("Dentist"), day + 9 * agInHour, day + 10 * agInHour);
    ASSERT_NO_FATAL_FAILURE(openPane());
    const int lastRow = int(pane->Rows().Rows.size()) - 1;
    const QRect last = list()->visualRect(pane->IndexOfRow(lastRow, 0));
    // The first case clicks 15 pixels below the last row. Asking for 20 free pixels makes sure
    // that the point still lies inside the viewport.
    ASSERT_LT(last.bottom() + 20, viewport()->height()) << "room below the rows";

    const struct
    {
        const char *Name;
        QPoint At;
        qint64 Opened; // 0: a new event
        TDateTime Day;
    } cases[] = {
        {"below the rows", QPoint(viewport()->width() / 2, last.bottom() + 15), 0, day},
        {"a day row", onDay(2), 0, day + 2},
        {"an item row", rectOf(rowOf(a)).center(), a, day},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.Name);
        // Without a recent tick on record, no double click of this loop can be swallowed.
        TTasksSubForm::LastCheckTick = 0;
        doubleClick(t.At);
        // The editor may open from the event loop, after the click has returned. Exactly one is
        // expected, which also catches a double click handled twice.
        ASSERT_TRUE(qrvltest::waitUntil([] { return editortest::OpenEventEditors().size() == 1; }));
        TTaskDialog *editor = editortest::OpenEventEditors().first();
        ASSERT_NE(editor->Task(), nullptr);
        if (t.Opened)
            EXPECT_EQ(editor->Task()->idItem(), t.Opened);
        else
            EXPECT_TRUE(editor->Task()->AllDay());
        // Flooring drops the time of day: the dentist at 9:00 is day + 0.375 and floors to day.
        // One check thus serves the timed item and the new all-day events.
        EXPECT_EQ(std::floor(editor->Task()->StartTime()), t.Day);
        // Freed before the next case, because the wait above expects a single open editor.
        editortest::FreeEventEditors();
        EXPECT_FALSE(list()->IsEditing()) << "a double click does not rename";
    }

    // Enter opens the focused item as well.
    list()->setFocus();
    selectItems({a});
    QTest::keyClick(list(), Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([] { return editortest::OpenEventEditors().size() == 1; }));
    ASSERT_NE(editortest::OpenEventEditors().first()->Task(), nullptr);
    EXPECT_EQ(editortest::OpenEventEditors().first()->Task()->idItem(), a);
}

TEST_F(AgendaInputTest, TickingStoresTheCompletionAndSwallowsTheDoubleClickAfterIt)
{
    const TDateTime day = today();
    const qint64 a = storeEvent(QStringLiteral("Call back"), day + 9 * agInHour, day + 10 * agInHour);
    ASSERT_NO_FATAL_FAILURE(openPane());
    const auto boxOf = [this](int Row) { return checkBoxOf(Row); };
    QPoint box = boxOf(rowOf(a));
    ASSERT_FALSE(box.isNull()) << "the item row has a check box";

    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, box);
    // The completion is in the database as soon as the click returns, before the pane has
    // reloaded.
    EXPECT_EQ(stored(a).Completion, 100);
    EXPECT_EQ(focusedID(), a);
    EXPECT_EQ(selectedIDs(), QList<qint64>{a});
    settle();
    ASSERT_GE(rowOf(a), 0) << "completed items stay while they are not hidden";
    EXPECT_TRUE(pane->NodeOfRow(rowOf(a))->checked);

    // The double click that follows within a second is swallowed; a later one opens the item.
    const QPoint title = rectOf(rowOf(a)).center() + QPoint(40, 0);
    doubleClick(title);
    // Gives an editor that was queued to open the chance to appear, so the empty list below proves
    // that the click was swallowed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(editortest::OpenEventEditors().isEmpty());
    // Sets the tick 1001 milliseconds back, just past the second in which double clicks are
    // swallowed, instead of waiting that long.
    TTasksSubForm::LastCheckTick = QDateTime::currentMSecsSinceEpoch() - 1001;
    doubleClick(title);
    EXPECT_TRUE(qrvltest::waitUntil([] { return editortest::OpenEventEditors().size() == 1; }));
    editortest::FreeEventEditors();

    // Unticking stores no completion at all.
    box = boxOf(rowOf(a));
    ASSERT_FALSE(box.isNull());
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, box);
    EXPECT_EQ(stored(a).Completion, -1);
}

TEST_F(AgendaInputTest, ATickedToDoIsPurgedWhenCompletedToDosGoAtOnce)
{
    // With 0 days a to-do leaves the database as soon as it is ticked; with -1 it stays there and
    // keeps its row in the pane.
    const struct
    {
        const char *Name;
        int DaysAfter; // ToDos/DeleteCompletedDaysAfter
        bool Kept;
    } cases[] = {{"purged at once", 0, false}, {"kept while completed ones stay", -1, true}};
    const int savedDays = ToDoSettings().DeleteCompletedDaysAfter;
    // A guard puts the setting back even when an assertion leaves the test early; otherwise later
    // tests would run with this case's value.
    const auto restore = qScopeGuard([savedDays] { ToDoSettings().DeleteCompletedDaysAfter = savedDays; });
    const TDateTime day = today();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The setting is held in two places, and both get the case's value so that they agree.
        Settings::ToDos.DeleteCompletedDaysAfter = c.DaysAfter;
        ToDoSettings().DeleteCompletedDaysAfter = c.DaysAfter;
        qint64 id = 0;
        {
            // The list ends with this block, so nothing but the ID is carried out of it.
            TTaskList tasks(db.get(), false);
            auto *todo = dynamic_cast<TToDo *>(tasks.AddNew(itToDo));
            ASSERT_NE(todo, nullptr);
            todo->SetTitle(QStringLiteral("Water the plants"));
            todo->SetStartTime(day + 10 * agInHour);
            todo->SetEndTime(day + 11 * agInHour);
            // This makes the to-do part of the schedule; the row expected below depends on it.
            todo->SetShowInSchedule(true);
            todo->Store(false);
            id = todo->idItem();
        }
        ASSERT_NO_FATAL_FAILURE(openPane());
        ASSERT_GE(rowOf(id), 0) << "the scheduled to-do is a row of the pane";
        const QPoint box = checkBoxOf(rowOf(id));
        ASSERT_FALSE(box.isNull());
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, box);
        EXPECT_EQ(db->ReadFieldAsInteger(
                      QStringLiteral("select count(*) from ToDoEditView where Status=0 and idToDo=:P0"), id),
                  c.Kept ? 1 : 0);
        // The refresh the tick posted shows the pane without a purged to-do.
        EXPECT_TRUE(qrvltest::waitUntil([&] { return (rowOf(id) >= 0) == c.Kept; }));
        settle();
        // The old pane is closed before the next round. Left to the assignment in openPane, the
        // new pane would be built while the old one was still alive.
        pane.reset();
        settle();
    }
}

TEST_F(AgendaInputTest, TypingALetterOnARowRenamesItInPlace)
{
    const TDateTime day = today();
    const qint64 a = storeEvent(QStringLiteral("Meeting"), day + 9 * agInHour, day + 10 * agInHour);
    ASSERT_NO_FATAL_FAILURE(openPane());
    list()->setFocus();
    selectItems({a});

    // The key that starts the edit is also its first letter and replaces the old title. Only the
    // rest is typed below: R and "oom booked" make "Room booked".
    QTest::keyClick(list(), Qt::Key_R);
    ASSERT_TRUE(list()->IsEditing());
    EXPECT_EQ(list()->EditedCell().column(), 1) << "the title is edited";
    ASSERT_NE(dynamic_cast<TVTTagTextEdit *>(list()->EditLink()), nullptr);
    QWidget *field = QApplication::focusWidget();
    ASSERT_NE(field, nullptr);
    // Were the list still focused, the letters below would go to it and not to the text field.
    ASSERT_NE(field, list());
    QTest::keyClicks(field, QStringLiteral("oom booked"));
    // Ending the edit stores the title, so the database is read directly afterwards; the pane's
    // own item is checked once its reload has settled.
    ASSERT_TRUE(list()->EndEditNode());
    EXPECT_EQ(stored(a).Title, QStringLiteral("Room booked"));
    settle();
    ASSERT_GE(rowOf(a), 0);
    EXPECT_EQ(pane->ItemOfRow(rowOf(a))->Title(), QStringLiteral("Room booked"));

    // A key with Ctrl is no typing.
    selectItems({a});
    QTest::keyClick(list(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(list()->IsEditing());
}

TEST_F(AgendaInputTest, ClicksOnADaysDateOpenTheCalendarAndAltClickOpensTheItem)
{
    const TDateTime day = today();
    const qint64 a = storeEvent(QStringLiteral("Lunch"), day + 12 * agInHour, day + 13 * agInHour);
    ASSERT_NO_FATAL_FAILURE(openPane());
    const QRect two = list()->visualRect(pane->IndexOfRow(dayRow(2), 0));
    // A height within the caption of the day two days ahead, clear of the gap above its box.
    const int captionY = two.top() + pane->Metrics().ListTopMargin + 8 + 4;
    const int right = viewport()->width() - pane->Metrics().ListRightMargin - 14;

    // Between the day's name and its date nothing happens: the selection stays too.
    selectItems({a});
    // The middle of the caption lies between the two links. The click must leave the item focused
    // and selected, and must not select the day row.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(viewport()->width() / 2, captionY));
    EXPECT_TRUE(selects.isEmpty());
    EXPECT_TRUE(calendarDates.isEmpty());
    EXPECT_EQ(selectedIDs(), QList<qint64>{a});
    EXPECT_EQ(focusedID(), a);
    EXPECT_FALSE(list()->selectionModel()->isSelected(pane->IndexOfRow(dayRow(2))));

    // Both ends of the caption are links: the date on the right and the day's name on the left.
    // The points lie 3 pixels inside each end.
    for (const QPoint at :
         {QPoint(right - 3, captionY), QPoint(pane->Metrics().ListLeftMargin + 14 + 3, captionY)}) {
        // Emptied for each click, so that a count of 1 means this click asked for one record and
        // no more.
        selects.clear();
        calendarDates.clear();
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_EQ(selects.size(), 1);
        EXPECT_EQ(selects.first().first, 1) << "the calendar module";
        EXPECT_EQ(calendarDates, QList<TDateTime>{day + 2});
    }

    selects.clear();
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::AltModifier, rectOf(rowOf(a)).center());
    ASSERT_EQ(selects.size(), 1);
    // Unlike a click on a date, which is checked for its module alone, this has to name the very
    // item.
    EXPECT_EQ(selects.first(), (QPair<int, qint64>(1, a)));
    EXPECT_EQ(focusedID(), a);
}

TEST_F(AgendaInputTest, ALinkInATitleOpensAndADeadOneIsRemoved)
{
    const TDateTime day = today();
    const qint64 id = storeEvent(QStringLiteral("x"), day + 1 + 9 * agInHour, day + 1 + 10 * agInHour);
    // The event is stored with a plain title first and then given one in HTML, which is what
    // carries the link.
    editEvent(id, nullptr, [](TTask &E) {
        E.SetTitleHTML(QStringLiteral("<a href=\"/home/nobody/plan.txt\">plan</a> for the week"));
    });
    ASSERT_NO_FATAL_FAILURE(openPane());
    const QRect title = pane->TitleRect(rowOf(id));
    ASSERT_FALSE(title.isEmpty());
    // Over the first word of the title, where the link is painted, and past the title's end.
    const int y = title.top() + pane->Metrics().TopMargin + pane->Metrics().TextHeight / 2;
    const QPoint onLink(title.left() + 8, y);
    const QPoint offLink(title.right() - 4, y);

    // Registered before ProgramCursor is asked for the link cursor, whose shape the checks compare
    // with.
    RegisterCursors();
    const Qt::CursorShape jump = ProgramCursor(crJump).shape();
    hover(onLink);
    EXPECT_EQ(viewport()->cursor().shape(), jump);
    hover(offLink);
    EXPECT_NE(viewport()->cursor().shape(), jump);

    QStringList opened;
    // Takes the place of the real opener, so the path is recorded and nothing is opened.
    SetOpenLinkTargetHandler([&](const QString &Link) { opened << Link; });
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, offLink);
    EXPECT_TRUE(opened.isEmpty());
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
    EXPECT_EQ(opened, QStringList{QStringLiteral("/home/nobody/plan.txt")});

    // The opener asks to remove a link whose file is gone: the title keeps its words.
    SetOpenLinkTargetHandler([](const QString &) { throw Exception(QStringLiteral("remove")); });
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
    EXPECT_FALSE(list()->IsEditing());
    auto fresh = otherConnection();
    TTaskList stored(fresh.get(), false);
    stored.Load(QString::number(id));
    ASSERT_EQ(stored.Count(), 1);
    // Both the stored title and the pane's own copy have to lose the link; the words "plan for the
    // week" remain.
    EXPECT_FALSE(stored.Get(0)->TitleHTML().contains(QStringLiteral("href")));
    EXPECT_EQ(stored.Get(0)->Title(), QStringLiteral("plan for the week"));
    ASSERT_GE(rowOf(id), 0);
    EXPECT_FALSE(pane->ItemOfRow(rowOf(id))->TitleHTML().contains(QStringLiteral("href")));
}

TEST_F(AgendaInputTest, TheSideBarFindsLinksOnItsOneLineTitles)
{
    // A word too long for what is left of the line: wrapped, it would start the second line; the
    // side bar paints the title on one line, so the link begins right after the first words.
    const TDateTime day = today();
    const qint64 id = storeEvent(QStringLiteral("x"), day + 1 + 9 * agInHour, day + 1 + 10 * agInHour);
    editEvent(id, nullptr, [](TTask &E) {
        E.SetTitleHTML(QStringLiteral("Budget: <a href=\"/home/nobody/plan.txt\">"
                                      "thequarterlyplanningworkbookwithallitsfigures</a>"));
    });
    // Built by hand, because openPane makes a pane for the Today view. The narrow width leaves the
    // long word too little room after "Budget:".
    pane = std::make_unique<TTasksSubForm>(db.get(), TAgendaHost::SideBar);
    QObject::connect(pane.get(), &TTasksSubForm::dataMerged, [this] { ++paneMerges; });
    // The side bar's date is set before the load, so that the load is made for that day.
    pane->SetSideBarDate(day);
    pane->resize(260, 400);
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    pane->UpdateData();
    ASSERT_TRUE(qrvltest::waitUntil([this] { return paneMerges >= 1; })) << "the first load merged";
    settle();
    ASSERT_GE(rowOf(id), 0);
    const QRect title = pane->TitleRect(rowOf(id));
    ASSERT_FALSE(title.isEmpty());
    // This point on the single line belongs to the link. A hit test that wrapped the title would
    // look for the link on a second line and miss it here.
    const QPoint nearEnd(title.right() - 6,
                         title.top() + pane->Metrics().TopMargin + pane->Metrics().TextHeight / 2);

    QStringList opened;
    SetOpenLinkTargetHandler([&](const QString &Link) { opened << Link; });
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, nearEnd);
    EXPECT_EQ(opened, QStringList{QStringLiteral("/home/nobody/plan.txt")});
}

TEST_F(AgendaInputTest, HintsAndCursorsFollowTheRowUnderTheMouse)
{
    const TDateTime day = today();
    const qint64 id = storeEvent(QStringLiteral("Dentist"), day + 9 * agInHour, day + 10 * agInHour);
    ASSERT_NO_FATAL_FAILURE(openPane());
    // SetUp turns tooltips off; they are turned on once the pane is open and recorded through the
    // hook below.
    Settings::Options.DisableTooltips = false;
    QStringList hints;
    list()->HintHook = [&](QPoint, const QString &Text, bool) { hints << Text; };
    RegisterCursors();
    const Qt::CursorShape jump = ProgramCursor(crJump).shape();

    hover(rectOf(rowOf(id)).center());
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_EQ(hints.last(), pane->ItemOfRow(rowOf(id))->FullText());
    EXPECT_TRUE(hints.last().contains(QStringLiteral("Dentist")));

    // A day's date is a link; the rest of its row and the room below the rows are not.
    const QRect two = list()->visualRect(pane->IndexOfRow(dayRow(2), 0));
    const int captionY = two.top() + pane->Metrics().ListTopMargin + 8 + 4;
    hover(QPoint(viewport()->width() - pane->Metrics().ListRightMargin - 14 - 3, captionY));
    EXPECT_EQ(viewport()->cursor().shape(), jump);
    // An empty text is how the pane takes a hint away, so the hook is still called here.
    EXPECT_EQ(hints.last(), QString()) << "no weather here: the hint goes";
    hover(QPoint(viewport()->width() / 2, captionY));
    EXPECT_NE(viewport()->cursor().shape(), jump);
    const QRect last = list()->visualRect(pane->IndexOfRow(int(pane->Rows().Rows.size()) - 1, 0));
    hover(QPoint(viewport()->width() / 2, last.bottom() + 10));
    EXPECT_EQ(hints.last(), QString());

    Settings::Options.DisableTooltips = true;
    hints.clear();
    hover(rectOf(rowOf(id)).center());
    // With tooltips off the hook is not called at all, not even with an empty text.
    EXPECT_TRUE(hints.isEmpty());
}

// Ctrl decides both the expected drop action and whether the original events keep their dates.
struct AgendaDropCase
{
    const char *Name;
    bool Ctrl;
};

TEST_F(AgendaInputTest, RowsDroppedOnAnotherDayKeepTheirTimesAndCtrlCopies)
{
    const TDateTime day = today();
    for (const AgendaDropCase &t : {AgendaDropCase{"move", false}, AgendaDropCase{"copy", true}}) {
        SCOPED_TRACE(t.Name);
        // Both rounds write to the same database and startsOf counts by title, so titles such as
        // "moveA" and "copyA" keep the rounds apart.
        const QString prefix = QString::fromLatin1(t.Name);
        const qint64 a = storeEvent(prefix + u'A', day + 9 * agInHour, day + 10 * agInHour);
        const qint64 b = storeEvent(prefix + u'B', day + 14 * agInHour, day + 15 * agInHour);
        // Over midnight: a row on two days, both selected, moved or copied once.
        const qint64 c = storeEvent(prefix + u'C', day + 22 * agInHour, day + 1 + 2 * agInHour);
        ASSERT_NO_FATAL_FAILURE(openPane());
        // From 22:00 to 02:00 the event shows today and tomorrow. With both rows selected, a drop
        // handled row by row would shift or copy it twice.
        ASSERT_EQ(rowsOf(c).size(), 2);
        selectItems({a, b, c});

        ASSERT_TRUE(dragAndDrop(list(), onDay(2), t.Ctrl));
        EXPECT_EQ(lastAction, t.Ctrl ? Qt::CopyAction : Qt::MoveAction);
        settle();
        const struct
        {
            qint64 ID;
            QString Title;
            TDateTime Start, End;
        } moved[] = {
            {a, prefix + u'A', day + 9 * agInHour, day + 10 * agInHour},
            {b, prefix + u'B', day + 14 * agInHour, day + 15 * agInHour},
            {c, prefix + u'C', day + 22 * agInHour, day + 1 + 2 * agInHour},
        };
        for (const auto &m : moved) {
            SCOPED_TRACE(m.Title.toStdString());
            const Stored s = stored(m.ID);
            // A move shifts the original by two days, from 9:00 today to 9:00 on day + 2. A copy
            // leaves it alone, and the second event of that title has the shifted start.
            const TDateTime shift = t.Ctrl ? 0 : 2;
            EXPECT_NEAR(s.Start, m.Start + shift, 1e-7);
            EXPECT_NEAR(s.End, m.End + shift, 1e-7);
            const QList<TDateTime> starts = startsOf(m.Title);
            ASSERT_EQ(starts.size(), t.Ctrl ? 2 : 1);
            EXPECT_NEAR(starts.last(), m.Start + 2, 1e-7) << "one on the day dropped on";
        }
        ASSERT_TRUE(qrvltest::waitUntil([&] { return rowOf(a) >= 0 && rowOf(b) >= 0; }));
        // For a copy the first row found by this ID is still the original on today; a copy has an
        // ID of its own.
        EXPECT_EQ(pane->Rows().Rows[rowOf(a)].DayOffset, t.Ctrl ? 0 : 2);
        // The drop leaves no drag behind: no date, no target row and no open transaction.
        EXPECT_EQ(pane->FDragDate, 0.0);
        EXPECT_EQ(pane->mDropTargetNode, -1);
        EXPECT_FALSE(pane->Database()->InTransaction(1));
        pane.reset();
        settle();
    }
}

TEST_F(AgendaInputTest, DropTargetsAndSources)
{
    const TDateTime day = today();
    const qint64 a = storeEvent(QStringLiteral("A"), day + 9 * agInHour, day + 10 * agInHour);
    ASSERT_NO_FATAL_FAILURE(openPane());
    selectItems({a});
    // The two widgets differ in their object names alone, and by that name the pane tells a to-do
    // pane's rows from those of another list.
    QWidget toDos;
    toDos.setObjectName(QStringLiteral("ToDosVT"));
    QWidget stranger;
    stranger.setObjectName(QStringLiteral("NotesVT"));
    QList<QPair<QWidget *, TDateTime>> scheduled;
    AgendaToDoPaneServices().MoveFocusedToDoToDate = [&](QWidget *Source, TDateTime Date) {
        scheduled << qMakePair(Source, Date);
    };

    // A to-do pane's row schedules its focused to-do on the day; the list itself does not change.
    ASSERT_TRUE(dragAndDrop(&toDos, onDay(1), true));
    EXPECT_EQ(lastAction, Qt::MoveAction) << "a to-do is never copied";
    ASSERT_EQ(scheduled.size(), 1);
    EXPECT_EQ(scheduled.first(), qMakePair(&toDos, day + 1));
    // The pane's own selected item must not move along with the foreign to-do.
    EXPECT_NEAR(stored(a).Start, day + 9 * agInHour, 1e-7);

    // Another list's rows are refused, and so is a point in the gap above a day's box.
    EXPECT_FALSE(dragAndDrop(&stranger, onDay(1), false));
    const QRect dayBox = list()->visualRect(pane->IndexOfRow(dayRow(2), 0));
    // One pixel below the top of the row is still the gap above the box, so even the list's own
    // rows find no day there.
    EXPECT_FALSE(dragAndDrop(list(), QPoint(viewport()->width() / 2, dayBox.top() + 1), false));
    EXPECT_EQ(scheduled.size(), 1);
    EXPECT_NEAR(stored(a).Start, day + 9 * agInHour, 1e-7);
    EXPECT_FALSE(pane->FShowTargetFrame) << "the frame goes when the drag leaves";

    // Without a to-do pane nothing is scheduled, and nothing fails.
    AgendaToDoPaneServices().MoveFocusedToDoToDate = nullptr;
    EXPECT_TRUE(dragAndDrop(&toDos, onDay(3), false));
}

TEST_F(AgendaInputTest, ADragNearTheBottomEdgeScrollsTheListUntilItLeaves)
{
    const TDateTime day = today();
    // 4 days with 8 events each give 32 item rows, too many for a list 300 pixels high.
    for (int d = 0; d < 4; ++d)
        for (int h = 8; h < 16; ++h)
            storeEvent(QStringLiteral("Slot %1 %2").arg(d).arg(h), day + d + h * agInHour,
                       day + d + (h + 1) * agInHour);
    ASSERT_NO_FATAL_FAILURE(openPane(520, 300));
    QScrollBar *bar = list()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the rows are taller than the list";
    bar->setValue(0);
    list()->DropSource = [this]() -> QObject * { return list(); };
    std::unique_ptr<QMimeData> mime(TAgendaTreeView::DragData({}));
    const QPoint bottom(viewport()->width() / 2, viewport()->height() - 2);
    // The timer looks for the row under the mouse pointer.
    QCursor::setPos(viewport()->mapToGlobal(bottom));
    // The events are sent one by one here, because the drag has to rest at the edge while the
    // timer runs; dragAndDrop would drop at once.
    QDragEnterEvent enter(bottom, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &enter);
    QDragMoveEvent move(bottom, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &move);
    // The tag holds the direction: 2 scrolls down, and 0 is left when nothing scrolls.
    EXPECT_EQ(pane->ScrollTimerTag, 2);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return bar->value() > 0; })) << "the list scrolls down";

    QDragLeaveEvent leave;
    QApplication::sendEvent(viewport(), &leave);
    EXPECT_FALSE(pane->ScrollTimer->isActive());
    EXPECT_EQ(pane->ScrollTimerTag, 0);
}

TEST_F(AgendaInputTest, CancellingTheSeriesQuestionUndoesTheWholeDrop)
{
    const TDateTime day = today();
    const qint64 plain = storeEvent(QStringLiteral("Plain"), day + 9 * agInHour, day + 10 * agInHour);
    // A weekly series with a date today, listed after the plain event.
    const QList<qint64> series = weeklySeries(QStringLiteral("Standup"), day - 7 + 14 * agInHour, 3);
    ASSERT_EQ(series.size(), 3);
    const qint64 occurrence = series[1];
    ASSERT_NO_FATAL_FAILURE(openPane());
    ASSERT_GE(rowOf(occurrence), 0);
    // The order matters for what this test proves: the plain event has to be moved already when
    // the question comes, or cancelling would have nothing to undo.
    ASSERT_LT(rowOf(plain), rowOf(occurrence)) << "the plain event moves first";
    auto *event = dynamic_cast<TTask *>(pane->ItemOfRow(rowOf(occurrence)));
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(event->Repeating(), 1) << "an unchanged occurrence asks";

    int asked = 0;
    EventCommandPrompts().RadioChoice = [&](const QString &, const QString &, const QString &, int &, bool) {
        ++asked;
        // False means that the question was cancelled.
        return false;
    };
    selectItems({plain, occurrence});
    ASSERT_TRUE(dragAndDrop(list(), onDay(2), false));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(pane->Database()->InTransaction(1)) << "the drop's transaction ended";
    settle();
    EXPECT_NEAR(stored(plain).Start, day + 9 * agInHour, 1e-7) << "moved before the question, rolled back";
    EXPECT_NEAR(stored(occurrence).Start, day + 14 * agInHour, 1e-7);
    // A rollback in the database does not by itself correct items in memory, so the pane's own
    // copy is checked too.
    auto *kept = dynamic_cast<TBaseTask *>(pane->Tasks().FindItem(plain));
    ASSERT_NE(kept, nullptr);
    EXPECT_NEAR(kept->StartTime(), day + 9 * agInHour, 1e-7) << "the pane shows it where it is stored";
    ASSERT_GE(rowOf(plain), 0);
    EXPECT_EQ(pane->Rows().Rows[rowOf(plain)].DayOffset, 0);

    // Answered, the same drop moves both: the plain event and this occurrence only.
    EventCommandPrompts().RadioChoice = [&](const QString &, const QString &, const QString &, int &Choice,
                                            bool) {
        ++asked;
        // Choice is handed back by reference. With 0 just this date of the series moves, and the
        // date a week later stays at 14:00.
        Choice = 0;
        return true;
    };
    selectItems({plain, occurrence});
    ASSERT_TRUE(dragAndDrop(list(), onDay(2), false));
    EXPECT_EQ(asked, 2);
    settle();
    EXPECT_NEAR(stored(plain).Start, day + 2 + 9 * agInHour, 1e-7);
    EXPECT_NEAR(stored(occurrence).Start, day + 2 + 14 * agInHour, 1e-7);
    EXPECT_NEAR(stored(series[2]).Start, day + 7 + 14 * agInHour, 1e-7) << "the other dates stay";
}

TEST_F(AgendaInputTest, ARowDroppedOnACalendarViewMovesTheFocusedItemThere)
{
    const TDateTime day = today();
    // From 9:00 to 10:15, a length of an hour and a quarter, so that a drop which falls back to a
    // plain hour is noticed.
    const qint64 a =
        storeEvent(QStringLiteral("Review"), day + 9 * agInHour, day + 10 * agInHour + 0.25 * agInHour);
    // A reminder a quarter of an hour before: it moves with the item.
    editEvent(a, nullptr, [&](TTask &E) { E.Reminders().AddNew()->SetTime(day + 8.75 * agInHour); });
    const auto reminderOf = [this](qint64 ID) {
        auto fresh = otherConnection();
        TTaskList list(fresh.get(), false);
        list.Load(QString::number(ID));
        EXPECT_EQ(list.Count(), 1);
        // ASSERT_ macros cannot be used here. 0 is far from any expected time, so a lost or
        // doubled reminder fails the comparison.
        if (list.Count() != 1 || list.Get(0)->Reminders().Count() != 1)
            return TDateTime(0);
        return list.Get(0)->Reminders().Get(0)->Time();
    };
    ASSERT_NEAR(reminderOf(a), day + 8.75 * agInHour, 1e-7);
    // Opens the calendar window, whose planners are the drop targets below.
    open(day);
    ASSERT_NO_FATAL_FAILURE(openPane());
    selectItems({a});

    // A time cell of the day view gives the item its start of 14:00. A day cell of the month view
    // starts at midnight, and so does the item. The reminder keeps its quarter of an hour: 13:45,
    // and 23:45 on the day before.
    const struct
    {
        const char *Name;
        int Mode;
        TDateTime Cell;  // the cell's start
        TDateTime Start; // where the item goes
    } cases[] = {
        {"day view, a time", TTasksForm::vmDay, day + 14 * agInHour, day + 14 * agInHour},
        {"month view, a day", TTasksForm::vmMonth, day + 3, day + 3},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.Name);
        form->SwitchViewMode(t.Mode);
        waitIdle();
        TSPBasePlanner *planner = form->ActivePlanner();
        ASSERT_NE(planner, nullptr);
        // The day view may be scrolled elsewhere; the search below finds only cells that lie
        // inside the viewport.
        if (t.Mode == TTasksForm::vmDay)
            form->DayViewDP->BringTimeToView(t.Cell);
        QWidget *target = planner->viewport();

        // The planner takes the pane's drag.
        std::unique_ptr<QMimeData> mime(TAgendaTreeView::DragData({a}));
        const QPoint middle(target->width() / 2, target->height() / 2);
        QDragEnterEvent enter(middle, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(middle, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        EXPECT_TRUE(move.isAccepted());
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);

        QPoint at;
        // Looks for the cell by its start time, in steps of 2 pixels down and 8 across. Starting
        // at an eighth of the width keeps x above 0, so a point found is not taken for a null one,
        // which would keep the loops going.
        for (int y = 0; y < target->height() && at.isNull(); y += 2)
            for (int x = target->width() / 8; x < target->width() && at.isNull(); x += 8) {
                int col = -1, row = -1;
                planner->GetCellAtPos(x, y, col, row);
                if (!planner->IsValidCell(col, row))
                    continue;
                TDateTime s = 0, e = 0;
                planner->GetCellDates(col, row, s, e);
                if (std::abs(s - t.Cell) < 1e-7)
                    at = QPoint(x, y);
            }
        ASSERT_FALSE(at.isNull()) << "the view shows the cell";
        // What the planner's drop does with the dragged list as the source.
        planner->DragDrop(list(), at.x(), at.y());
        const Stored s = stored(a);
        EXPECT_NEAR(s.Start, t.Start, 1e-7);
        EXPECT_NEAR(s.End - s.Start, 1.25 * agInHour, 1e-7) << "the length is kept";
        EXPECT_NEAR(reminderOf(a), t.Start - 0.25 * agInHour, 1e-7);
        settle();
        // The rebuild may have dropped the selection, and the next case drags the focused item
        // again.
        selectItems({a});
    }

    // The side bar's month calendar, which moves the calendar's selected events to a day, takes
    // nothing from the pane: its rows are no events of the calendar's selection.
    TCalendarFrame month;
    month.resize(260, 220);
    // The first of the month: on the 17th, 16 days are taken off.
    month.SetMonth(day - (qrvl::DateOf(day).day() - 1));
    month.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&month));
    QList<TDateTime> dropped;
    // Drops are allowed outright, so a refusal below can come only from the data dragged.
    month.DropAllowed = [] { return true; };
    month.OnDropDate = [&](TDateTime Day) { dropped << Day; };
    std::unique_ptr<QMimeData> mime(TAgendaTreeView::DragData({a}));
    const QPoint cell = month.CellRect(3, 3).center();
    QDragEnterEvent enter(cell, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(month.CalendarSG, &enter);
    QDragMoveEvent move(cell, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(month.CalendarSG, &move);
    EXPECT_FALSE(move.isAccepted());
    // Sent although the move was refused, so that the drop handler has to turn the data down as
    // well.
    QDropEvent drop(cell, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(month.CalendarSG, &drop);
    EXPECT_TRUE(dropped.isEmpty());
}

TEST_F(AgendaInputTest, ARightClickOnTodaysWeatherAsksForTheWeatherMenuAndItsHintShows)
{
    const TDateTime day = today();
    // A forecast of today and the next days, handed over as the download does.
    const std::shared_ptr<const TWeatherData> forecast = agendatest::SampleForecast(day);
    const auto savedRequest = WeatherHooks().RequestWeatherData;
    WeatherHooks().RequestWeatherData = [forecast](TWeatherReceived Done) {
        // Delivered from the event loop after the request has returned, so the pane has to cope
        // with a forecast that comes late.
        QTimer::singleShot(0, qApp, [forecast, Done] { Done(forecast); });
    };
    // Puts the hook back and clears the current weather even when an assertion ends the test
    // early, as both are shared by the whole program.
    const auto restore = qScopeGuard([savedRequest] {
        WeatherHooks().RequestWeatherData = savedRequest;
        SetCurrentWeather(nullptr);
    });
    storeEvent(QStringLiteral("Walk"), day + 9 * agInHour, day + 10 * agInHour);
    ASSERT_NO_FATAL_FAILURE(openPane());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return CurrentWeather() == forecast; }));
    // Forces a painting now, because the places that count as weather are noted while the row is
    // painted.
    viewport()->grab();

    // Where today's icon or temperature was painted, and a point of the same row beside them.
    const QRect row = list()->visualRect(pane->IndexOfRow(dayRow(0), 0));
    QPoint onWeather, beside;
    // The hit test takes points relative to the top left corner of the row, so each viewport point
    // is shifted before it is asked.
    for (int y = row.top(); y <= row.bottom() && onWeather.isNull(); ++y)
        for (int x = 0; x < viewport()->width() && onWeather.isNull(); ++x)
            if (pane->WeatherHits().Hit(0, QPoint(x, y) - row.topLeft()))
                onWeather = QPoint(x, y);
    ASSERT_FALSE(onWeather.isNull()) << "today's weather was painted";
    beside = QPoint(viewport()->width() / 2, onWeather.y());
    ASSERT_FALSE(pane->WeatherHits().Hit(0, beside - row.topLeft()));

    QTest::mousePress(viewport(), Qt::RightButton, Qt::NoModifier, beside);
    QTest::mouseRelease(viewport(), Qt::RightButton, Qt::NoModifier, beside);
    EXPECT_FALSE(pane->FPopupWeather);
    QTest::mousePress(viewport(), Qt::RightButton, Qt::NoModifier, onWeather);
    QTest::mouseRelease(viewport(), Qt::RightButton, Qt::NoModifier, onWeather);
    EXPECT_TRUE(pane->FPopupWeather);
    // No menu was opened that would have used up the flag, so it is cleared by hand.
    pane->FPopupWeather = false;

    Settings::Options.DisableTooltips = false;
    QStringList hints;
    list()->HintHook = [&](QPoint, const QString &Text, bool) { hints << Text; };
    // The same pair of points serves the hints: the forecast's text on the weather, and an empty
    // text beside it on the same row.
    hover(onWeather);
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_FALSE(hints.last().isEmpty()) << "the forecast's lines";
    hover(beside);
    EXPECT_TRUE(hints.last().isEmpty());
}

TEST_F(AgendaInputTest, TheWeatherMenuFillsOnceAndTheNextRightClickShowsTheRowMenu)
{
    storeEvent(QStringLiteral("Walk"), today() + 1 + 9 * agInHour, today() + 1 + 10 * agInHour);
    ASSERT_NO_FATAL_FAILURE(openPane());
    QList<QMenu *> filled;
    CalendarServices().WeatherPMPopup = [&](QMenu *Menu) { filled << Menu; };
    // Set by hand, in place of the right click on the weather that sets it.
    pane->FPopupWeather = true;
    pane->WeatherPMPopup();
    // Filling the menu uses up the flag, so the next right click starts afresh.
    EXPECT_FALSE(pane->FPopupWeather);
    ASSERT_EQ(filled.size(), 1);
    EXPECT_EQ(filled.first(), pane->WeatherPM);

    // A right click on a day row without a weather icon keeps the row menu.
    QTest::mousePress(viewport(), Qt::RightButton, Qt::NoModifier, onDay(1));
    QTest::mouseRelease(viewport(), Qt::RightButton, Qt::NoModifier, onDay(1));
    EXPECT_FALSE(pane->FPopupWeather);
}

} // namespace
} // namespace calendartest
