// The calendar window's item commands on a real database: their states by selection and focus,
// the editors Edit and Add open, Delete with the series question and Shift, Cut to the trash, Copy
// and Paste, and the item menu.

#include "tests/modules/calendar/editor/event_editor_windows.h"
#include "tests/modules/calendar/calendar_window_fixture.h"

#include "items/core/categories.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/ui/common/modal_helper.h"

#include "modules/contacts/dialogs/radio_choice_dialog.h"

#include <QLabel>
#include <QRadioButton>

#include "app/widgets/clipboard.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/window_look.h"
#include "controls/planner/base_planner.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/month_planner.h"
#include "items/core/item_services.h"
#include "items/modules/event_undo.h"
#include "items/modules/participants.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/editor/move_dates_dialog.h"
#include "modules/calendar/editor/task_dialog.h"
#include "modules/calendar/event_commands.h"
#include "ui/common/search_edit.h"
#include "ui/common/time_combo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QMap>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cmath>

namespace calendartest {
namespace {

using qrvl::EncodeTime;

// Drives the calendar window's commands against a real database and checks what they store, which
// questions they ask and how the planner follows. The fixture swaps the program's prompts and the
// main window's item editing for recorders, so a test triggers a command and then reads the
// recorded calls, the stored rows or the open editors. Command states depend on focus, selection,
// clipboard and settings, so tests first bring the window up with its planner focused, then select
// events and then trigger. The settings and hooks touched here are global to the program, hence
// the saving in SetUp and the restoring in TearDown. A parameterized subclass repeats the item
// menu test in the light and the dark look.
class WindowCommandsTest : public CalendarWindowTest
{
protected:
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        // The trash setting is shared by the whole program: its old value is kept for TearDown,
        // and the tests start with the trash on, so that a plain Delete gives status 1 rather than
        // -1.
        savedTrash = ItemModelSettings().TrashEnabled;
        ItemModelSettings().TrashEnabled = true;
        Settings::Tasks.FirstDay = 0;
        // As the program does at start: the undo stack knows events.
        RegisterEventUndoKind();
        trackItemWindows();
        // Editing handed to the main window ends in this recorder, so no window opens for it and a
        // test can compare the (id, type) pairs.
        MainWindowServices().EditItem = [this](qint64 id, int type, bool, const QString &, TUndoStack *) {
            edited.push_back({id, type});
        };
        // Notes the text number of each message and answers yes, so a command that asks for
        // confirmation goes on instead of waiting in a modal box.
        EventCommandPrompts().MessageBox = [this](int TextID, const QString &, const QString &, unsigned) {
            messages.push_back(TextID);
            return IDYES;
        };
        // Stands in for the series dialog: it counts the question, hands back seriesAnswer through
        // Choice and reports the choice as accepted. A test that wants the real dialog sets this
        // hook to null.
        EventCommandPrompts().RadioChoice = [this](const QString &, const QString &, const QString &,
                                                   int &Choice, bool) {
            ++seriesQuestions;
            Choice = seriesAnswer;
            return true;
        };
    }
    void TearDown() override
    {
        // Editors go before the hooks are reset and before the base class takes its own things
        // down.
        freeEditors();
        // The recorders capture this fixture, so they must not stay in the global prompts after it
        // is gone.
        EventCommandPrompts() = {};
        ItemModelSettings().TrashEnabled = savedTrash;
        // The clipboard outlives a test; items left on it could enable Paste in the next one.
        QApplication::clipboard()->clear();
        CalendarWindowTest::TearDown();
    }

    static QList<TTaskDialog *> editors() { return editortest::OpenEventEditors(); }
    static void freeEditors() { editortest::FreeEventEditors(); }

    // The window in Mode at D, its planner holding the input focus.
    void openFocused(TDateTime D, int Mode)
    {
        // The assertion at the end leaves only this helper, not the test, so callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE. The focus matters because Delete and Copy are off while it
        // is elsewhere, as in the search box.
        open(D);
        form->SwitchViewMode(Mode);
        waitIdle();
        form->activateWindow();
        form->ActivePlanner()->setFocus();
        ASSERT_TRUE(
            qrvltest::waitUntil([&] { return QApplication::focusWidget() == form->ActivePlanner(); }));
    }
    // The commands follow the new selection at once.
    void select(const QList<qint64> &IDs)
    {
        CalendarWindowTest::select(IDs);
        // Without this call a test could read states that still belong to the previous selection.
        form->UpdateCommandStates();
    }
    // Gives the state as last computed and refreshes nothing. After changing a setting or the
    // focus, call UpdateCommandStates() first.
    bool enabled(const char *Name) const { return form->CommandAction(Name)->isEnabled(); }
    // 0 live, 1 in the trash, -1 gone for good.
    int status(qint64 id)
    {
        return db->ReadFieldAsInteger(QStringLiteral("select Status from TaskEditView where idTask=:P0"), id);
    }
    // The live events of the database titled Title: (start, end, all-day) of each.
    struct Row
    {
        // Date-times count in days, with the time of day as the fraction: 1/96 is a quarter of an
        // hour, and std::floor leaves the bare date.
        TDateTime Start;
        TDateTime End;
        bool AllDay;
    };
    // Loads a new list from the database, so the result shows what was stored and not what the
    // window holds. Events with a status other than 0 are skipped: after a cut and a paste of one
    // event only the pasted copy comes back. No order is promised; a caller expecting several rows
    // sorts them.
    std::vector<Row> liveEvents(const QString &Title)
    {
        TTaskList list(db.get(), false);
        list.LoadCalendar(calendar);
        std::vector<Row> rows;
        for (int i = 0; i < list.Count(); ++i)
            if (TTask *event = list.Get(i); event->Title() == Title && status(event->idItem()) == 0)
                rows.push_back({event->StartTime(), event->EndTime(), event->AllDay()});
        return rows;
    }

    // One (id, type) pair for each call of the main window's EditItem, in the order of the calls.
    std::vector<std::pair<qint64, int>> edited;
    // Text numbers of the messages shown, in order; it stays empty when a command runs without any
    // message.
    std::vector<int> messages;
    int seriesQuestions = 0;
    // The index given back as the chosen radio button; 0 means this occurrence only.
    int seriesAnswer = 0;
    bool savedTrash = true;
};

// Walks the states through selection size, clipboard content and focus in turn. Edit has an upper
// limit that the other item commands do not have.
TEST_F(WindowCommandsTest, StatesFollowSelectionFocusAndClipboard)
{
    QList<qint64> ids;
    // Sixteen events of a quarter hour, end to end from 8:00: the one with i = 15 runs from 11:45
    // to 12:00. One more than Edit accepts is needed to reach its limit.
    for (int i = 0; i < 16; ++i)
        ids << storeEvent(QStringLiteral("E%1").arg(i), mayDay(12, 8) + i / 96.0,
                          mayDay(12, 8) + (i + 1) / 96.0);
    ASSERT_NO_FATAL_FAILURE(openFocused(mayDay(12), TTasksForm::vmDay));
    // Known text replaces whatever the clipboard held, so the checks that Paste is off do not
    // depend on earlier content.
    QApplication::clipboard()->setText(QStringLiteral("plain"));
    form->UpdateCommandStates();

    // Both sides of each limit: 0 and 1 for having any item at all, 15 and 16 for Edit. With 16
    // selected Edit goes off while Delete, Cut and Copy stay on.
    const struct
    {
        int Selected;
        bool Edit;
        bool Items;
    } cases[] = {{0, false, false}, {1, true, true}, {15, true, true}, {16, false, true}};
    for (const auto &c : cases) {
        ASSERT_NO_FATAL_FAILURE(select(ids.mid(0, c.Selected)));
        EXPECT_EQ(enabled("Edit"), c.Edit) << c.Selected;
        EXPECT_EQ(enabled("Delete"), c.Items) << c.Selected;
        EXPECT_EQ(enabled("Cut"), c.Items) << c.Selected;
        EXPECT_EQ(enabled("Copy"), c.Items) << c.Selected;
        EXPECT_FALSE(enabled("Paste")) << "plain text is no item";
    }

    // Items on the clipboard enable Paste once the clipboard tells its change.
    ASSERT_NO_FATAL_FAILURE(select({ids[0]}));
    form->CommandAction("Copy")->trigger();
    ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(TaskClipboardFormat));
    // UpdateCommandStates() is deliberately not called here: the window has to notice the
    // clipboard change by itself, which may take a turn of the event loop.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return enabled("Paste"); }));

    // The focus in the search box: the items' commands are off, the box's own text commands count.
    form->FindCB->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return QApplication::focusWidget() == form->FindCB; }));
    form->UpdateCommandStates();
    EXPECT_FALSE(enabled("Delete"));
    EXPECT_FALSE(enabled("Copy"));
    EXPECT_TRUE(enabled("Paste")) << "the box can paste the text";

    // Today and Go to date have nothing to do in the table.
    EXPECT_TRUE(form->TodayAction->isEnabled());
}

// The Delete entry tells what deleting one meeting does: cancel it for the invitees, or only
// remove it when its organizer cancelled it already.
TEST_F(WindowCommandsTest, DeleteCaptionFollowsTheSelectedMeeting)
{
    // Stores an event of one hour with one guest and an organizer, and returns its id. The id is
    // read after Store, and the id rather than the pointer leaves the lambda because the list ends
    // with it.
    const auto meeting = [this](const QString &Title, int Hour, TParticipantStatus Guest, bool Cancelled) {
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(Title);
        event->SetidCalendar(calendar);
        event->SetStartTime(mayDay(12, Hour));
        event->SetEndTime(mayDay(12, Hour + 1));
        TParticipant *guest = event->Participants().AddNew();
        guest->SetName(QStringLiteral("Ann"));
        guest->SetEmail(QStringLiteral("ann@example.org"));
        guest->SetStatus(Guest);
        event->SetOrganizerName(QStringLiteral("Olga"));
        event->SetOrganizerEMail(QStringLiteral("olga@example.org"));
        event->SetOrganizerCancelled(Cancelled);
        event->Store(false);
        return event->idItem();
    };
    const qint64 plain = storeEvent(QStringLiteral("Alone"), mayDay(12, 8), mayDay(12, 9));
    const qint64 invited = meeting(QStringLiteral("Invited"), 10, tpsAccepted, false);
    const qint64 declined = meeting(QStringLiteral("Declined"), 12, tpsDeclined, false);
    const qint64 cancelled = meeting(QStringLiteral("Cancelled"), 14, tpsAccepted, true);
    ASSERT_NO_FATAL_FAILURE(openFocused(mayDay(12), TTasksForm::vmDay));
    // A caption other than the plain 802 needs exactly one selected meeting: 949 when the guest
    // accepted, 6195 when the organizer cancelled. A guest who declined leaves nobody to tell, and
    // selecting the last two meetings together falls back to 802 as well.
    const struct
    {
        QList<qint64> Selected;
        int Text;
    } cases[] = {
        {{plain}, 802}, {{invited}, 949}, {{declined}, 802}, {{cancelled}, 6195}, {{invited, cancelled}, 802},
    };
    for (const auto &c : cases) {
        ASSERT_NO_FATAL_FAILURE(select(c.Selected));
        EXPECT_EQ(form->CommandAction("Delete")->text(), LangText(c.Text)) << c.Selected.first();
        // Guards the comparison above, which would also hold if the text were missing and both
        // sides were empty.
        EXPECT_FALSE(LangText(c.Text).isEmpty());
    }
}

// Saving events as to-dos or notes is offered only once those editors are there and their module is
// on; several selected items are made silently and counted once.
TEST_F(WindowCommandsTest, SelectedEventsBecomeToDosOrNotes)
{
    // One record for each handler call: which of the two handlers ran, the title it was given and
    // whether it was to work without opening an editor.
    struct Made
    {
        bool ToDo;
        QString Title;
        bool Silent;
    };
    std::vector<Made> made;
    const qint64 first = storeEvent(QStringLiteral("Dentist"), mayDay(12, 8), mayDay(12, 9));
    const qint64 second = storeEvent(QStringLiteral("Plumber"), mayDay(12, 10), mayDay(12, 11));
    ASSERT_NO_FATAL_FAILURE(openFocused(mayDay(12), TTasksForm::vmDay));
    ASSERT_NO_FATAL_FAILURE(select({first}));
    EXPECT_FALSE(form->CommandAction("SaveToDo")->isVisible()) << "no to-do editor yet";
    EXPECT_FALSE(form->CommandAction("SaveNote")->isVisible());

    const auto record = [&made](bool ToDo) {
        return [&made, ToDo](TDB &, const QString &Title, const QString &, TAttachmentList *, TQRVLItem *,
                             bool Silent) {
            made.push_back({ToDo, Title, Silent});
        };
    };
    // The entries become visible only when a handler is set, so both are set before the states are
    // computed again.
    CalendarServices().CreateToDoFromItem = record(true);
    CalendarServices().CreateNoteFromItem = record(false);
    const bool notesOn = ModuleEnabled[3];
    // Only the notes module is switched off, to show that a handler alone does not bring up
    // SaveNote. The old value comes back before the second half, which needs SaveNote.
    ModuleEnabled[3] = false;
    form->UpdateCommandStates();
    EXPECT_TRUE(form->CommandAction("SaveToDo")->isVisible());
    EXPECT_TRUE(enabled("SaveToDo"));
    EXPECT_FALSE(form->CommandAction("SaveNote")->isVisible()) << "the notes module is off";
    ModuleEnabled[3] = notesOn;

    form->CommandAction("SaveToDo")->trigger();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0].ToDo);
    EXPECT_FALSE(made[0].Silent) << "one item opens its editor";
    // The title arrives as a link whose visible text is the event's title. Only its beginning and
    // end are compared, so the target of the link stays open.
    EXPECT_TRUE(made[0].Title.startsWith(QStringLiteral("<a href=\""))) << qPrintable(made[0].Title);
    EXPECT_TRUE(made[0].Title.endsWith(QStringLiteral(">Dentist</a>"))) << qPrintable(made[0].Title);
    EXPECT_TRUE(messages.empty());

    made.clear();
    // With two events selected the handler runs once for each with Silent set, and a single
    // message, 1972, reports the result.
    ASSERT_NO_FATAL_FAILURE(select({first, second}));
    ASSERT_TRUE(enabled("SaveNote"));
    form->CommandAction("SaveNote")->trigger();
    // Both handlers refer to the local list, so they are cleared before it goes out of scope, and
    // ahead of the size assertion, which leaves the test when it fails.
    CalendarServices().CreateToDoFromItem = nullptr;
    CalendarServices().CreateNoteFromItem = nullptr;
    ASSERT_EQ(made.size(), 2u);
    for (const Made &m : made) {
        EXPECT_FALSE(m.ToDo);
        EXPECT_TRUE(m.Silent);
    }
    EXPECT_EQ(messages, std::vector<int>{1972}) << "the count is told once";
}

// The number of selected events decides the route: one opens an editor from this window, two go to
// the main window's EditItem and open nothing here.
TEST_F(WindowCommandsTest, EditOpensTheFocusedEventOrEachSelectedItem)
{
    const qint64 a = storeEvent(QStringLiteral("Review"), mayDay(12, 9), mayDay(12, 10));
    const qint64 b = storeEvent(QStringLiteral("Lunch"), mayDay(12, 12), mayDay(12, 13));
    ASSERT_NO_FATAL_FAILURE(openFocused(mayDay(12), TTasksForm::vmDay));

    ASSERT_NO_FATAL_FAILURE(select({a}));
    form->CommandAction("Edit")->trigger();
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(windows.value(a), editors().first()) << "the editor of the selected event";
    EXPECT_TRUE(edited.empty());
    freeEditors();

    // Two editable items: each goes to the main window's editing, none opened here.
    ASSERT_NO_FATAL_FAILURE(select({a, b}));
    form->CommandAction("Edit")->trigger();
    EXPECT_TRUE(editors().isEmpty());
    ASSERT_EQ(edited.size(), 2u);
    // The type is passed as -1 for both events, and the calls come in the order a, b.
    EXPECT_EQ(edited[0], std::make_pair(a, -1));
    EXPECT_EQ(edited[1], std::make_pair(b, -1));
}

// The selected cells decide the kind of the new event. Month cells and the all-day band give an
// all-day event, rows of the time grid a timed one starting where the selection starts.
TEST_F(WindowCommandsTest, AddOpensANewEventForTheSelectedCells)
{
    ASSERT_NO_FATAL_FAILURE(openFocused(mayDay(14), TTasksForm::vmMonth));
    const TDateTime start = form->ActivePlanner()->SelectionStart();
    // Makes sure that a real date is selected, so the later comparison of start times is not one
    // of zero with zero.
    ASSERT_GT(start, 0);
    form->CommandAction("Add")->trigger();
    ASSERT_EQ(editors().size(), 1);
    EXPECT_TRUE(editors().first()->FAllDay) << "month cells give an all-day event";
    EXPECT_EQ(editors().first()->FStartTime, start);
    freeEditors();

    form->SwitchViewMode(TTasksForm::vmDay);
    waitIdle();
    form->DayViewDP->SetSelection({0, 18, 0, 19}); // two rows of the time grid
    const TDateTime from = form->DayViewDP->SelectionStart();
    const TDateTime to = form->DayViewDP->SelectionEnd();
    ASSERT_GT(to, from);
    form->CommandAction("Add")->trigger();
    ASSERT_EQ(editors().size(), 1);
    EXPECT_FALSE(editors().first()->FAllDay);
    EXPECT_EQ(editors().first()->FStartTime, from);
    freeEditors();

    // Row -1 addresses the band above the time grid, whose rows count from 0.
    form->DayViewDP->SetSelection({0, -1, 0, -1}); // the all-day band
    form->CommandAction("Add")->trigger();
    ASSERT_EQ(editors().size(), 1);
    EXPECT_TRUE(editors().first()->FAllDay);
}

// Deletes one occurrence of a series and then a single event with Shift. The first ends in the
// trash with status 1 after one question, the second is gone with status -1 and no further
// question.
TEST_F(WindowCommandsTest, DeleteAsksTheSeriesQuestionAndShiftDeletesForGood)
{
    const QList<qint64> series = weeklySeries(QStringLiteral("Standup"), mayDay(12, 9), 3);
    ASSERT_EQ(series.size(), 3);
    const qint64 single = storeEvent(QStringLiteral("Dentist"), mayDay(12, 14), mayDay(12, 15));
    ASSERT_NO_FATAL_FAILURE(openFocused(mayDay(12), TTasksForm::vmDay));

    ASSERT_NO_FATAL_FAILURE(select({series[0]}));
    seriesAnswer = 0; // this occurrence only
    // Taken before the command runs, so that the wait below ends with the merge this deletion
    // causes and not with an earlier one.
    const int before = merges;
    form->CommandAction("Delete")->trigger();
    EXPECT_EQ(seriesQuestions, 1);
    EXPECT_EQ(status(series[0]), 1) << "to the trash";
    EXPECT_EQ(status(series[1]), 0);
    EXPECT_EQ(status(series[2]), 0);
    ASSERT_TRUE(waitMerges(before + 1));
    EXPECT_EQ(planItemOf(series[0]), nullptr) << "the view follows";

    ASSERT_NO_FATAL_FAILURE(select({single}));
    // The command asks this function for the modifier keys, so a test can hold Shift without
    // touching the keyboard state.
    form->CommandModifiers = [] { return Qt::KeyboardModifiers(Qt::ShiftModifier); };
    form->CommandAction("Delete")->trigger();
    EXPECT_EQ(seriesQuestions, 1) << "no series, no question";
    EXPECT_EQ(status(single), -1) << "Shift deletes for good";
}

// Two other ways into Delete, the key pressed in the planner and the drop on the trash. Each must
// remove the selected event only and leave it in the trash.
TEST_F(WindowCommandsTest, TheDeleteKeyAndADropOnTheTrashDelete)
{
    const qint64 a = storeEvent(QStringLiteral("Review"), mayDay(12, 9), mayDay(12, 10));
    const qint64 b = storeEvent(QStringLiteral("Lunch"), mayDay(12, 12), mayDay(12, 13));
    ASSERT_NO_FATAL_FAILURE(openFocused(mayDay(12), TTasksForm::vmDay));

    ASSERT_NO_FATAL_FAILURE(select({a}));
    QTest::keyClick(form->ActivePlanner(), Qt::Key_Delete);
    EXPECT_EQ(status(a), 1);
    EXPECT_EQ(status(b), 0);

    // The main window's drop of the selection on the trash is the same Delete.
    ASSERT_NO_FATAL_FAILURE(select({b}));
    form->DropToTrash();
    EXPECT_EQ(status(b), 1);
}

// Cut puts the events on the clipboard and moves the originals to the trash; Paste then creates
// new events at the current date and does not revive the originals.
TEST_F(WindowCommandsTest, CutLeavesTheEventsInTheTrashAndPasteBringsThemBack)
{
    const QList<qint64> series = weeklySeries(QStringLiteral("Standup"), mayDay(12, 9), 3);
    const qint64 single = storeEvent(QStringLiteral("Dentist"), mayDay(12, 14), mayDay(12, 15));
    ASSERT_NO_FATAL_FAILURE(openFocused(mayDay(12), TTasksForm::vmDay));

    ASSERT_NO_FATAL_FAILURE(select({series[0], single}));
    form->CommandAction("Cut")->trigger();
    ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(TaskClipboardFormat));
    EXPECT_EQ(seriesQuestions, 0) << "a cut takes the selected occurrences only";
    EXPECT_EQ(status(series[0]), 1);
    EXPECT_EQ(status(single), 1) << "in the trash, not gone: the clipboard may be lost";
    EXPECT_EQ(status(series[1]), 0);
    EXPECT_EQ(status(series[2]), 0);

    // Pasted on another day: new events there, the cut ones stay in the trash.
    SetCalendarCurrentDate(mayDay(15, 8));
    waitIdle();
    form->CommandAction("Paste")->trigger();
    // The original has status 1 and is left out, so exactly one row proves that one new event was
    // made.
    const std::vector<Row> pasted = liveEvents(QStringLiteral("Dentist"));
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(std::floor(pasted[0].Start), mayDay(15));
    EXPECT_EQ(status(single), 1);
    // The two are the copy of the one series occurrence and the copy of the single event.
    EXPECT_EQ(form->SelectedItemCount(), 2) << "the pasted items are selected";
}

// Without a trash, Cut would leave the clipboard as the only copy of the event. The command must
// therefore be off, and its handler must refuse as well; Delete stays available.
TEST_F(WindowCommandsTest, WithTheTrashOffCutIsDisabledAndDeletesNothing)
{
    const qint64 single = storeEvent(QStringLiteral("Dentist"), mayDay(12, 14), mayDay(12, 15));
    ASSERT_NO_FATAL_FAILURE(openFocused(mayDay(12), TTasksForm::vmDay));
    ASSERT_NO_FATAL_FAILURE(select({single}));
    form->UpdateCommandStates();
    ASSERT_TRUE(enabled("Cut"));
    const bool savedTrash = ItemModelSettings().TrashEnabled;
    ItemModelSettings().TrashEnabled = false;
    form->UpdateCommandStates();
    EXPECT_FALSE(enabled("Cut")) << "a cut would delete the event for good";
    EXPECT_TRUE(enabled("Delete"));
    // Called directly, past the disabled action, to prove that the handler checks the setting
    // itself.
    form->CutMIClick();
    ItemModelSettings().TrashEnabled = savedTrash;
    EXPECT_EQ(status(single), 0) << "the event stays";
}

// An all-day event from the 12th to the 14th is pasted while the current date is the 20th at
// 15:00. The time of day is dropped, so the copy starts on the 20th at 0:00 and, two days long,
// ends on the 22nd.
TEST_F(WindowCommandsTest, PasteOfAnAllDayEventInTheMonthView)
{
    const qint64 trip = storeEvent(QStringLiteral("Trip"), mayDay(12), mayDay(14), true);
    ASSERT_NO_FATAL_FAILURE(openFocused(mayDay(12), TTasksForm::vmMonth));
    ASSERT_NO_FATAL_FAILURE(select({trip}));
    form->CommandAction("Copy")->trigger();
    ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(TaskClipboardFormat));

    SetCalendarCurrentDate(mayDay(20, 15));
    waitIdle();
    form->UpdateCommandStates();
    ASSERT_TRUE(enabled("Paste"));
    form->CommandAction("Paste")->trigger();
    std::vector<Row> rows = liveEvents(QStringLiteral("Trip"));
    ASSERT_EQ(rows.size(), 2u);
    // The copy leaves the original in place, so there are two rows. Sorted by start, rows[0] is
    // the original and rows[1] the pasted one, whatever order they were loaded in.
    std::sort(rows.begin(), rows.end(), [](const Row &x, const Row &y) { return x.Start < y.Start; });
    EXPECT_TRUE(rows[1].AllDay);
    EXPECT_EQ(rows[1].Start, mayDay(20)) << "whole days from the current date";
    EXPECT_EQ(rows[1].End, mayDay(22)) << "the length kept";
}

// Only the start is changed in the dialog. The event from 9:00 to 10:30 keeps its hour and a half,
// so the end follows to 10:30 on the 14th, both in the database and in the planner.
TEST_F(WindowCommandsTest, MoveDatesStoresTheSelectedEventsAndTheViewFollows)
{
    const qint64 a = storeEvent(QStringLiteral("Review"), mayDay(12, 9), mayDay(12, 10, 30));
    ASSERT_NO_FATAL_FAILURE(openFocused(mayDay(12), TTasksForm::vmWeek));
    ASSERT_NO_FATAL_FAILURE(select({a}));
    ASSERT_TRUE(enabled("AdjustDates"));
    int shown = 0;
    // Set up before the command is triggered: the dialog is modal, and trigger() does not return
    // until it closes.
    qrvltest::onNextModal<TTasksMoveDialog>(
        [](TTasksMoveDialog *d) {
            d->StartDateDTP->setDate(QDate(2031, 5, 14));
            d->StartTimeDTP->SetTime(EncodeTime(9, 0));
            QTest::mouseClick(d->OKBtn, Qt::LeftButton, Qt::NoModifier, QPoint(6, d->OKBtn->height() / 2));
        },
        &shown);
    form->CommandAction("AdjustDates")->trigger();
    EXPECT_EQ(shown, 1);
    const std::vector<Row> rows = liveEvents(QStringLiteral("Review"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Start, mayDay(14, 9));
    EXPECT_EQ(rows[0].End, mayDay(14, 10, 30)) << "the length kept";
    ASSERT_NE(planItemOf(a), nullptr);
    EXPECT_EQ(planItemOf(a)->StartTime(), mayDay(14, 9)) << "the view shows the new date";
}

// The category submenu offers the database's categories; choosing one stores it on the selected
// event.
TEST_F(WindowCommandsTest, CategorySubmenuOffersTheStoredCategories)
{
    // Uses a list of its own that ends with the call, so the window can learn of the category only
    // from the database. The id is read after Store.
    const auto addCategory = [&](const QString &Name) {
        TCategoryList list(db.get());
        list.Load();
        TCategory *made = list.AddNew();
        made->SetName(Name);
        list.Store(false);
        return made->idCategory();
    };
    const qint32 travel = addCategory(QStringLiteral("Travel"));
    const qint64 a = storeEvent(QStringLiteral("Flight"), mayDay(12, 9), mayDay(12, 10));
    ASSERT_NO_FATAL_FAILURE(openFocused(mayDay(12), TTasksForm::vmWeek));
    ASSERT_NO_FATAL_FAILURE(select({a}));
    auto *menu = form->TaskPM->findChild<QMenu *>(QStringLiteral("CategoryMI"));
    ASSERT_NE(menu, nullptr);
    // Opens the menu through its popup handler at each call, since that prepares the entries for
    // the current selection, and finds the entry by the category id in its tag, not by its
    // caption.
    const auto entry = [&](qint32 ID) -> QAction * {
        form->TaskPMPopup(form->DayViewDP, QPoint(200, 200));
        for (QAction *action : menu->actions())
            if (MenuItemTag(action) == ID)
                return action;
        return nullptr;
    };
    ASSERT_NE(entry(travel), nullptr) << "a category stored before the window opened";

    QAction *chosen = entry(travel);
    ASSERT_NE(chosen, nullptr);
    ASSERT_TRUE(chosen->isEnabled());
    chosen->trigger();
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select Category from TaskEditView where idTask=:P0"), a),
              travel);
}

// The parameter chooses the look: true is dark, false is light.
class TaskMenuTest : public WindowCommandsTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        // The window is taken down first; only then does the program return to the light look for
        // the tests that follow.
        WindowCommandsTest::TearDown();
        ApplyProgramLook(false);
    }
};

TEST_P(TaskMenuTest, EntriesByTheItemAndTheirCommands)
{
    const bool dark = GetParam();
    // Set before the window opens, so that it is built in the look under test.
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    const qint64 a = storeEvent(QStringLiteral("Review"), mayDay(12, 9), mayDay(12, 10));
    ASSERT_NO_FATAL_FAILURE(openFocused(mayDay(12), TTasksForm::vmWeek));

    // Over empty cells: no item entries.
    ASSERT_NO_FATAL_FAILURE(select({}));
    form->TaskPMPopup(form->DayViewDP, QPoint(200, 200));
    auto *priority = form->TaskPM->findChild<QMenu *>(QStringLiteral("PriorityMI"));
    ASSERT_NE(priority, nullptr);
    // The submenu itself stays in the menu and only its entry is hidden. The same pointer can
    // therefore be checked again after an event is selected.
    EXPECT_FALSE(priority->menuAction()->isVisible());
    EXPECT_FALSE(form->CommandAction("Edit")->isEnabled());

    ASSERT_NO_FATAL_FAILURE(select({a}));
    form->TaskPMPopup(form->DayViewDP, QPoint(200, 200));
    ASSERT_TRUE(priority->menuAction()->isVisible());
    EXPECT_TRUE(form->CommandAction("Edit")->isEnabled());

    // Unlike exec(), popup() returns at once, so the picture has to wait until the menu is really
    // visible.
    form->TaskPM->popup(form->DayViewDP->mapToGlobal(QPoint(200, 200)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->TaskPM->isVisible(); }));
    qrvltest::saveScreenshot(form->TaskPM, dark ? QStringLiteral("calendar_task_menu_dark")
                                                : QStringLiteral("calendar_task_menu_light"));
    form->TaskPM->hide();

    // The highest priority entry stores it on the selected event.
    ASSERT_FALSE(priority->actions().isEmpty());
    priority->actions().first()->trigger();
    const auto priorityOf = [&] {
        return db->ReadFieldAsInteger(QStringLiteral("select Priority from TaskEditView where idTask=:P0"),
                                      a);
    };
    // The first entry stores 3. The new event had 0, so the stored value goes 0, 3, back to 0 with
    // Undo and to 3 again with Redo.
    EXPECT_EQ(priorityOf(), 3);

    // One undo gives the old priority back, and Redo is offered.
    form->UpdateCommandStates();
    ASSERT_TRUE(enabled("Undo"));
    form->CommandAction("Undo")->trigger();
    EXPECT_EQ(priorityOf(), 0);
    form->UpdateCommandStates();
    EXPECT_TRUE(enabled("Redo"));
    form->CommandAction("Redo")->trigger();
    EXPECT_EQ(priorityOf(), 3);
}

// Bool() yields false and true, so the test runs twice, under the names Light and Dark.
INSTANTIATE_TEST_SUITE_P(Themes, TaskMenuTest, ::testing::Bool(),
                         [](const auto &Info) { return Info.param ? "Dark" : "Light"; });

// The question a user meets deleting an occurrence: the real dialog, pictured light and dark, then
// cancelled, which deletes nothing.
TEST_F(WindowCommandsTest, DeletingAnOccurrenceAsksTheSeriesQuestion)
{
    const QList<qint64> series = weeklySeries(QStringLiteral("Standup"), mayDay(12, 9), 3);
    ASSERT_NO_FATAL_FAILURE(openFocused(mayDay(12), TTasksForm::vmDay));
    // With the hook empty the command shows the real dialog, which the handler registered below
    // answers.
    EventCommandPrompts().RadioChoice = nullptr;
    for (const bool dark : {false, true}) {
        ApplyProgramLook(dark);
        // The dialog of the first round took the activation and the focus. Both are given back to
        // the window, as Delete is enabled only while the planner has the focus.
        QApplication::setActiveWindow(form.get());
        form->ActivePlanner()->setFocus();
        ASSERT_TRUE(
            qrvltest::waitUntil([&] { return QApplication::focusWidget() == form->ActivePlanner(); }));
        ASSERT_NO_FATAL_FAILURE(select({series[0]}));
        form->UpdateCommandStates();
        ASSERT_TRUE(enabled("Delete"));
        int shown = 0;
        QStringList answers;
        qrvltest::onNextModal<TRBDialog2>(
            [&](TRBDialog2 *Dialog) {
                answers = {Dialog->RadioButton1->text(), Dialog->RadioButton2->text(),
                           Dialog->RadioButton3->text()};
                EXPECT_TRUE(Dialog->Label1->text().contains(QStringLiteral("Standup")));
                EXPECT_TRUE(Dialog->RadioButton3->isVisible()) << "three answers";
                qrvltest::saveScreenshot(
                    Dialog, QStringLiteral("calendar_series_question%1").arg(dark ? "_dark" : ""));
                // Rejecting is the cancel case. It also leaves the occurrence in place, so the
                // second round can select the same event.
                Dialog->reject();
            },
            &shown);
        form->CommandAction("Delete")->trigger();
        EXPECT_EQ(shown, 1);
        // Text 955 holds the answers in one string, separated by carriage returns (character 13).
        // Split there, it must match the captions of the three buttons in order.
        EXPECT_EQ(answers, LangText(955).split(QChar(13)));
        EXPECT_EQ(status(series[0]), 0) << "cancelled: nothing deleted";
    }
    ApplyProgramLook(false);
}

// The scale entries depend on where the menu is opened: they show only over the day view's time
// bar, and the ticked one follows the scale in use.
TEST_F(WindowCommandsTest, TheTimeBarsMenuSetsTheDayPlannersScale)
{
    ASSERT_NO_FATAL_FAILURE(openFocused(mayDay(12), TTasksForm::vmDay));
    QAction *scale15 = form->TaskPM->findChild<QAction *>(QStringLiteral("Scale15MI"));
    QAction *scale30 = form->TaskPM->findChild<QAction *>(QStringLiteral("Scale30MI"));
    ASSERT_NE(scale15, nullptr);
    ASSERT_NE(scale30, nullptr);

    // A point 40 pixels to the right of the bar lies over the grid; the x of 2 used below lies
    // inside the bar.
    form->TaskPMPopup(form->DayViewDP, QPoint(form->DayViewDP->BarWidth() + 40, 200));
    EXPECT_FALSE(scale15->isVisible()) << "over the day grid: no scale entries";

    // The 20-minute scale is set from code to check how a scale between two entries is shown: the
    // tick goes to 30 minutes, not to 15.
    form->DayViewDP->SetTimeScale(ts20Minutes);
    form->TaskPMPopup(form->DayViewDP, QPoint(2, 200));
    ASSERT_TRUE(scale15->isVisible()) << "over the time bar";
    EXPECT_TRUE(scale30->isChecked()) << "the 20-minute scale ticks the 30-minute entry";
    scale15->trigger();
    EXPECT_EQ(form->DayViewDP->TimeScale(), ts15Minutes);
    form->TaskPMPopup(form->DayViewDP, QPoint(2, 200));
    EXPECT_TRUE(scale15->isChecked());

    form->SwitchViewMode(TTasksForm::vmMonth);
    waitIdle();
    // The same point that brought up the entries in the day view, so only the change of view can
    // hide them.
    form->TaskPMPopup(form->MonthViewMP, QPoint(2, 200));
    EXPECT_FALSE(scale15->isVisible()) << "the month view has no time scale";
}

} // namespace
} // namespace calendartest
