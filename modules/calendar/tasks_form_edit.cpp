/*
 * Carries what the user does directly in the planners (drawing, moving, retitling, copying, double
 * clicking) into the events and to-dos behind them. A planner item is tied to its object by the id
 * in its Resource, which is empty for one just drawn. TasksSourceItemChange first tests a changed
 * time against the calendar, then TasksSourceItemSave passes it through MoveTaskTimes and stores
 * the object. Moving several occurrences of a series skips the objects and updates the database
 * rows. While a save runs, the window's Loading flag keeps refilled planner items from starting
 * the time test again. FCopyDrag and FCopyStandStill carry a copying drag from SetCopyDrag to the
 * save that ends it.
 */
#include "modules/calendar/tasks_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/calendar_mail.h"
#include "controls/planner/base_planner.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/month_planner.h"
#include "controls/planner/week_planner.h"
#include "controls/planner/year_planner.h"
#include "controls/planner/plan_source.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/undo_database.h"
#include "items/core/item_types.h"
#include "items/modules/day_layout.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/item_texts.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/todo.h"
#include "modules/calendar/core/view_edit_rules.h"
#include "modules/calendar/editor/task_dialog.h"
#include "modules/calendar/event_commands.h"
#include "modules/contacts/dialogs/radio_choice_dialog.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>
#include <cmath>

#include <utility>
#include <vector>

// Time of the last double click that was acted on. There is one for the whole program, not one for
// each window.
quint32 LastDblClickTick = 0;

namespace {

constexpr int viewEditTxtSeriesOptions = 955;
constexpr int viewEditTxtSeriesCaption = 956;
constexpr int viewEditTxtSeriesMove = 957;
// Answer of the participants question that sends the update.
constexpr int viewEditNoticeYes = 6;

quint32 viewEditTick()
{
    // Never 0, which stands for "no double click handled yet".
    const quint32 tick = quint32(QDateTime::currentMSecsSinceEpoch());
    // The cast keeps the low 32 bits of the millisecond clock, which start again from 0 about
    // every 49.7 days; that one value is moved to 1.
    return tick == 0 ? 1 : tick;
}

// The series question goes through the event commands' prompts, so tests answer it there too.
bool viewEditAskScope(const QString &Title, int &Choice)
{
    const QString caption = LangText(viewEditTxtSeriesCaption);
    const QString text = CalendarView::ViewEditSeriesQuestion(LangText(viewEditTxtSeriesMove), Title);
    const QString options = LangText(viewEditTxtSeriesOptions);
    // A set prompt replaces the dialog. Choice goes in with the starting answer and comes back
    // with the picked one; a false result makes MoveTaskTimes give up the move.
    if (EventCommandPrompts().RadioChoice)
        return EventCommandPrompts().RadioChoice(caption, text, options, Choice, false);
    return AskRadioChoice(caption, text, options, Choice, false);
}

struct TViewEditRow
{
    qint64 id = 0;
    CalendarView::TViewEditPeriod period;
};

// Moves the rows of the series the scope takes by the item's change; changed occurrences stay.
void viewEditMoveSeriesRows(TTask &Item, CalendarView::TViewEditSeriesScope Scope, TDateTime NewStart,
                            TDateTime NewEnd, TUndoStack *UndoStack, bool InTransaction)
{
    // Works on the database rows, not on loaded objects, so Item keeps its old times throughout
    // and can serve as the "before" period. It must belong to a list that has a database.
    TDB &db = *Item.TaskList()->DB();
    const CalendarView::TViewEditSeriesRows query =
        CalendarView::ViewEditSeriesRowsQuery(Scope, Item.idItem() == Item.idParent());
    std::vector<TViewEditRow> rows;
    TSQL *read = db.PrepareReadSQL(query.SQL);
    read->Params()[0].SetAsInt64(Item.idParent());
    // The query has a second parameter only when it starts at the item; that date must be the
    // item's old start, which is why the object may not be changed before this call.
    if (query.FromStart)
        read->Params()[1].SetAsDateTime(Item.StartTime());
    read->ExecQuery();
    // The rows are collected and the query closed before the first update, so the writes cannot
    // disturb the reading.
    while (!read->Eof()) {
        rows.push_back(
            {read->Fields(0).AsInt64(), {read->Fields(1).AsDateTime(), read->Fields(2).AsDateTime()}});
        read->Next();
    }
    read->Close();

    const CalendarView::TViewEditPeriod before{Item.StartTime(), Item.EndTime()};
    const CalendarView::TViewEditPeriod after{NewStart, NewEnd};
    QStringList ids;
    bool headMoved = false;
    TDateTime headBefore = 0, headAfter = 0;
    TWriteTransaction transaction(db, 1, InTransaction);
    TSQL *write =
        db.PrepareWriteSQL(1, QStringLiteral("update TaskEditView set LastChanged=current_timestamp,"
                                             "StartTime=:P0,EndTime=:P1 where idTask=:P2"));
    for (const TViewEditRow &row : rows) {
        const CalendarView::TViewEditPeriod moved = CalendarView::ViewEditMovedRow(row.period, before, after);
        write->Params()[0].SetAsDateTime(moved.Start);
        write->Params()[1].SetAsDateTime(moved.End);
        write->Params()[2].SetAsInt64(row.id);
        write->ExecQuery();
        ids << QString::number(row.id);
        // The head of a series is the row whose own id is the parent id. If the scope leaves it
        // out, headMoved stays false and the rule keeps its start date.
        if (row.id == Item.idParent()) {
            headMoved = true;
            headBefore = row.period.Start;
            headAfter = moved.Start;
        }
    }
    if (headMoved) {
        // The rule starts where the head now starts, or the occurrences would come back at the old
        // dates when the series is next generated.
        TTaskList heads(&db, false);
        heads.Load(QString::number(Item.idParent()));
        if (auto *head = dynamic_cast<TTask *>(heads.FindItem(Item.idParent()))) {
            TTaskRepeatInfo &rule = head->RepeatInfo();
            rule.Load(db);
            // A start date of 0 means the rule has none, so there is nothing to shift.
            if (rule.StartDate() != 0) {
                rule.SetStartDate(
                    CalendarView::ViewEditRuleStartDate(rule.StartDate(), headBefore, headAfter));
                rule.StoreInfo(db);
            }
        }
    }
    transaction.Commit();
    // The rows are loaded again after the commit, so the undo entry is built from the new times.
    // The callback refers to the local list and is therefore valid only while AddItems runs.
    if (UndoStack && !ids.isEmpty()) {
        TTaskList moved(&db, false);
        moved.Load(ids.join(u','));
        UndoStack->AddItems(
            ids.join(u','),
            [&moved](qint64 ID, TUndoItemInfo &Info) {
                TQRVLItem *item = moved.FindItem(ID);
                if (!item)
                    return false;
                Info = UndoItemInfo(item);
                return true;
            },
            iaModify);
    }
}

// Resets the window's Loading flag however the save ends.
class TViewEditLoading
{
public:
    // The earlier value of the flag is not remembered, so two of these should not overlap.
    // TasksSourceItemSave therefore handles a copying drag, which makes its own, before it creates
    // one.
    explicit TViewEditLoading(TSyncForm &Form) : FForm(&Form) { Form.setLoading(true); }
    ~TViewEditLoading()
    {
        if (FForm)
            FForm->setLoading(false);
    }
    TViewEditLoading(const TViewEditLoading &) = delete;
    TViewEditLoading &operator=(const TViewEditLoading &) = delete;

private:
    // The form may be destroyed while a question is open during the save; the pointer is then null
    // and the flag is left alone.
    QPointer<TSyncForm> FForm;
};

} // namespace

// Prepares a move but does not set the item's own times. 0 tells the caller to set and store them;
// -1 means the series question was declined; another value is the scope of a series move already
// written to the database. It has to run before the new times are set, since it works from the old
// ones.
int MoveTaskTimes(TBaseTask &Item, TDateTime NewStart, TDateTime NewEnd, TUndoStack *UndoStack,
                  bool InTransaction)
{
    auto *task = dynamic_cast<TTask *>(&Item);
    if (task && CalendarView::ViewEditTakesSeriesPath(task->Repeating(), task->StartTime(), task->EndTime(),
                                                      NewStart, NewEnd)) {
        int choice = CalendarView::vssOccurrence;
        if (!viewEditAskScope(task->Title(), choice))
            return -1;
        // Only the last two digits of the answer count: 102 is treated as 2. An answer for the
        // single occurrence goes on below like an ordinary event.
        choice %= 100;
        if (choice == CalendarView::vssFollowing || choice == CalendarView::vssSeries) {
            viewEditMoveSeriesRows(*task, CalendarView::TViewEditSeriesScope(choice), NewStart, NewEnd,
                                   UndoStack, InTransaction);
            return choice;
        }
    }
    // Reminders move by the same distance as the start. From 45000.5 to 45000.75 the delta is
    // 0.25, so they come six hours later. A new item without reminders is skipped.
    const TDateTime delta = NewStart - Item.CalendarStartTime();
    if (delta != 0 && (Item.HasReminders() || Item.IsStored()))
        Item.Reminders().ChangeTime(delta);
    if (auto *todo = dynamic_cast<TToDo *>(&Item);
        todo && todo->IsRepeating() && todo->List() && todo->TaskList()->DB()) {
        TToDoRepeatInfo &rule = todo->RepeatInfo();
        // A to-do without a start time repeats from its end date, so the rule then follows the new
        // end. The test reads the old start, which the caller has not replaced yet.
        rule.SetStartDate(todo->StartTime() == 0 ? NewEnd : NewStart);
        rule.Store(*todo->TaskList()->DB(), InTransaction);
    }
    return 0;
}

void TTasksForm::wireViewEditing()
{
    // Change and save arrive separately, so a move onto an occupied time can be refused before
    // anything is written.
    TasksSource->OnItemChange = [this](TSPCustomSource *, TSPPlanItem *Item) { TasksSourceItemChange(Item); };
    TasksSource->OnItemSave = [this](TSPCustomSource *, TSPPlanItem *Item) { TasksSourceItemSave(Item); };
    for (TSPBasePlanner *p :
         {static_cast<TSPBasePlanner *>(DayViewDP), static_cast<TSPBasePlanner *>(MonthViewMP),
          static_cast<TSPBasePlanner *>(YearViewYP), static_cast<TSPBasePlanner *>(FWeekAgenda)})
        p->OnDblClick = [this](TSPBasePlanner *Sender) { TasksViewDblClick(Sender); };
    wireViewMouse();
}

void TTasksForm::TasksSourceItemChange(TSPPlanItem *I)
{
    if (Loading() || !I || I->StartTime() < 0)
        return;
    const TDateTime start = CalendarView::ViewEditStoredTime(I->StartTime());
    const TDateTime end = CalendarView::ViewEditStoredTime(I->EndTime());
    TBaseTask *event = PlanItemEvent(I);
    if (auto *task = dynamic_cast<TTask *>(event)) {
        // Unchanged times need no test, so editing just the text of an event cannot be refused
        // because of its time slot.
        if (CalendarView::ViewEditSameTime(start, task->StartTime()) &&
            CalendarView::ViewEditSameTime(end, task->EndTime()))
            return;
        if (CheckTimeSlotFree(*FDB, start, end, task->Exclusive(), I->AllDayEvent(), task->idItem(),
                              task->idCalendar()))
            FClearSelectionOnEndDrag = true;
        else
            I->Revert();
        return;
    }
    if (event || !I->Resource().isEmpty())
        return; // to-dos are never tested; an item whose object left the list has nothing to test
    // Just drawn: tested against the calendar it will be stored in, not a fixed one.
    if (!CheckTimeSlotFree(*FDB, start, end, false, I->AllDayEvent(), 0, qint32(CalendarForNewItem())))
        TasksSource->DeleteItem(I);
}

void TTasksForm::TasksSourceItemSave(TSPPlanItem *I)
{
    if (!I)
        return;
    // A copying drag, or an item with a negative start time, never changes the dragged object. The
    // copy is made first, because it takes its times from the planner item that Revert puts back.
    if (FCopyDrag || I->StartTime() < 0) {
        if (FCopyDrag)
            copyDraggedItem(I);
        // The dragged item itself stays where it was.
        I->Revert();
        return;
    }
    // Stays in force to the end of the method, so the reverts and the refill below also run with
    // Loading set.
    TViewEditLoading loading(*this);
    TBaseTask *E = PlanItemEvent(I);
    if (!E && !I->Resource().isEmpty()) {
        I->Revert(); // its object left the list meanwhile
        return;
    }
    const TDateTime start = CalendarView::ViewEditStoredTime(I->StartTime());
    const TDateTime end = CalendarView::ViewEditStoredTime(I->EndTime());
    // Stays -1 when the participants question is not asked, so no update is mailed for a new event
    // or for a change of the notes alone.
    int answer = -1;
    if (!E) {
        auto *made = static_cast<TTask *>(Tasks().AddNew(itTask));
        made->SetidCalendar(qint32(CalendarForNewItem()));
        I->SetBusyStatus(bsFree);
        E = made;
    } else {
        if (E->SubjectHTML() != I->Title() ||
            !CalendarView::ViewEditSameTime(E->CalendarStartTime(), start) ||
            !CalendarView::ViewEditSameTime(E->CalendarEndTime(), end)) {
            // The question can run its own event loop, in which the planner may be destroyed,
            // hence the guarded pointer. Painting is off meanwhile because the item is only half
            // saved.
            QPointer<TSPBasePlanner> planner(FActivePlanner);
            if (planner)
                planner->setUpdatesEnabled(false);
            answer = AskSendInviteUpdates(E, true);
            if (planner)
                planner->setUpdatesEnabled(true);
        }
        // Any result other than 0 ends the save here. After a declined question nothing may be
        // stored, and after a series move the rows are already written, so storing this object too
        // would apply the change twice.
        if (MoveTaskTimes(*E, start, end, CalendarUndoStack, false) != 0) {
            I->Revert();
            return;
        }
    }
    auto *task = dynamic_cast<TTask *>(E);
    // Judged by the old times, which is why it stands before the new ones are set: an event that
    // already counts as all-day keeps its flag, and the others take it from the place where the
    // item was dropped.
    if (task && !EventAsAllDay(task->AllDay(), task->CalendarStartTime(), task->CalendarEndTime()))
        task->SetAllDay(I->AllDayEvent());
    E->SetStartTime(start);
    E->SetEndTime(end);
    if (E->SubjectHTML() != I->Title())
        E->SetTitleHTML(I->Title());
    if (E->TextHTML() != I->Notes())
        E->SetTextHTML(I->Notes());
    if (task && !task->IsStored()) {
        // A new event needs its index before it is stored. With automatic all-day sorting off, the
        // same index also fixes the item's place in the planner.
        const int index = NextTaskIndex(*task);
        task->SetIndex(index);
        if (!Settings::Tasks.AllDaySort)
            I->ForcedOrder = index;
    }
    // The update goes to the participants of the event that moved, whatever else is selected.
    const QString recipients = answer == viewEditNoticeYes ? InviteRecipientList(E, false) : QString();
    // The recipients are collected before this line and the mail goes out after it, so the message
    // describes the event as stored.
    E->Store(false);
    // An occurrence (2) has its series head stored too, if the head is in the list. The comparison
    // prevents storing the same object twice.
    if (task && task->Repeating() == 2)
        if (auto *head = dynamic_cast<TTask *>(Tasks().FindItem(task->idParent())); head && head != task)
            head->Store(false);
    if (I->Resource().isEmpty())
        I->SetResource(QString::number(E->idItem()));
    if (!recipients.isEmpty()) {
        QPointer<TSPBasePlanner> planner(FActivePlanner);
        if (planner)
            planner->setUpdatesEnabled(false);
        const QString id = QString::number(E->idItem());
        const bool occurrenceOnly = task && task->Repeating() == 2;
        if (MeetingNoticeHooks().MailCalendarItems)
            MeetingNoticeHooks().MailCalendarItems(id, recipients, false, nullptr, occurrenceOnly, false);
        else
            MailCalendarItems(id, recipients, true, nullptr, occurrenceOnly);
        if (planner)
            planner->setUpdatesEnabled(true);
    }
    // Still loading: refilling the item must not run the busy test on its half-set times.
    PlanItemFromEvent(E, I);
}

void TTasksForm::SetCopyDrag(bool Copy)
{
    // Repeated calls with the same state do nothing, so a stand-still item is not added twice
    // during one drag.
    if (Copy == FCopyDrag || !FActivePlanner)
        return;
    FCopyDrag = Copy;
    if (Copy) {
        // The item under the mouse is preferred, then the only selected one. With neither,
        // FCopyDrag stays on without a stand-still item, and copyDraggedItem then makes no copy.
        TSPPlanItem *dragged = FActivePlanner->ItemUnderMouse();
        if (!dragged && FActivePlanner->SelectedCount() == 1)
            dragged = FActivePlanner->GetSelectedItems(0);
        if (!dragged)
            return;
        TViewEditLoading loading(*this);
        // This second planner item stays at the original place while the dragged one moves. It
        // takes over the Resource and is accepted under Loading, so it is not treated as a newly
        // drawn event.
        FCopyStandStill = TasksSource->Add();
        FCopyStandStill->Assign(dragged);
        FCopyStandStill->SetResource(dragged->Resource());
        FCopyStandStill->AcceptChanges();
    } else if (FCopyStandStill) {
        // The source may have dropped the item since it was added, so it is looked up before it is
        // deleted.
        if (TasksSource->IndexOf(FCopyStandStill) >= 0)
            TasksSource->DeleteItem(FCopyStandStill);
        FCopyStandStill = nullptr;
    }
}

void TTasksForm::copyDraggedItem(TSPPlanItem *I)
{
    // Both members are cleared before anything else. A later SetCopyDrag(false) then returns at
    // once and cannot delete the stand-still item, which becomes the copy's planner item below.
    FCopyDrag = false;
    TSPPlanItem *standStill = std::exchange(FCopyStandStill, nullptr);
    TBaseTask *source = PlanItemEvent(I);
    if (!source || !standStill || TasksSource->IndexOf(standStill) < 0)
        return;
    TViewEditLoading loading(*this);
    source->Reminders(); // read now, so the copy takes them along
    TBaseTask *copy = Tasks().AddNew(source->ItemType());
    copy->Assign(*source, false);
    if (auto *task = dynamic_cast<TTask *>(copy)) {
        // A copy of an occurrence or of a series head is an event of its own.
        task->SetRepeating(0);
        task->RepeatInfo().LoadNoRow();
    }
    const TDateTime start = CalendarView::ViewEditStoredTime(I->StartTime());
    const TDateTime end = CalendarView::ViewEditStoredTime(I->EndTime());
    // Measured from the source, as the copy still has its times. A copy dropped one day later has
    // a delta of 1, and its reminders move by one day.
    const TDateTime delta = start - source->CalendarStartTime();
    if (delta != 0 && copy->HasReminders())
        copy->Reminders().ChangeTime(delta);
    copy->SetStartTime(start);
    copy->SetEndTime(end);
    copy->Store(false);
    // The two planner items change roles here: the stand-still item takes the dropped position and
    // the id of the copy, while the caller reverts the dragged one to the original's place.
    standStill->Assign(I);
    standStill->SetResource(QString::number(copy->idItem()));
    PlanItemFromEvent(copy, standStill);
}

void TTasksForm::MoveSelectionToDate(TDateTime Date)
{
    TDateTime earliest = 1 - 1.0 / 86400000; // a millisecond before the day ends
    const QStringList selected = GetSelection(true).split(u',', Qt::SkipEmptyParts);
    bool moved = false;
    TTaskList &list = Tasks();
    for (int i = 0; i < list.Count(); ++i) {
        TBaseTask *item = list.TBaseTaskList::Get(i);
        if (!selected.contains(QString::number(item->idItem())))
            continue;
        const CalendarView::TViewEditPeriod to =
            CalendarView::ViewEditPeriodOnDate(Date, {item->StartTime(), item->EndTime()});
        auto *task = dynamic_cast<TTask *>(item);
        // An item whose new period is refused stays on its old date, and the remaining ones still
        // move.
        if (!CheckTimeSlotFree(*FDB, to.Start, to.End, task && task->Exclusive(), item->AllDay(),
                               item->idItem(), item->idCalendar()))
            continue;
        // The reminders are shifted before the new start is set, because the distance is measured
        // from the old one.
        const TDateTime delta = to.Start - item->StartTime();
        if (delta != 0 && (item->HasReminders() || item->IsStored()))
            item->Reminders().ChangeTime(delta);
        item->SetStartTime(to.Start);
        item->SetEndTime(to.End);
        // Keeps the earliest time of day among the moved items: a start of 45000.375 gives 0.375,
        // nine o'clock. The day view is scrolled there at the end.
        earliest = std::min(earliest, to.Start - std::floor(to.Start));
        moved = true;
    }
    list.Store(false);
    if (!moved)
        return;
    SetCalendarCurrentDate(Date);
    RebuildView(true, false, QString(), false);
    if (DayViewDP->isVisible())
        DayViewDP->BringTimeToView(earliest);
}

void TTasksForm::TasksViewDblClick(TSPBasePlanner *Sender)
{
    const quint32 now = viewEditTick();
    if (CalendarView::ViewEditDblClickIgnored(now, LastDblClickTick))
        return;
    // Set only for a click that is acted on, so a run of ignored clicks does not prolong the
    // pause.
    LastDblClickTick = now;
    TSPBasePlanner *planner = Sender ? Sender : FActivePlanner;
    if (!planner)
        return;
    // EditMIClick works on the selection, so the item under the mouse is selected first if nothing
    // is.
    if (planner->SelectedCount() == 0 && planner->ItemUnderMouse())
        planner->AddToSelected(planner->ItemUnderMouse());
    switch (CalendarView::ViewEditDblClickAction(planner->SelectedCount())) {
    case CalendarView::vdcEditItem:
        EditMIClick();
        break;
    case CalendarView::vdcNewInSlot:
        AddMIClick();
        break;
    case CalendarView::vdcNone:
        break;
    }
}
