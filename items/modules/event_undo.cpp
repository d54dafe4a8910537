#include "items/modules/event_undo.h"

#include "items/core/item_list.h"
#include "items/core/undo_database.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include <memory>

namespace {

TTask *undoEventOf(TQRVLItem *Item)
{
    return dynamic_cast<TTask *>(Item);
}

// The head of a series: an unchanged occurrence that is its own parent.
bool undoIsSeriesHead(TQRVLItem *Item)
{
    TTask *event = undoEventOf(Item);
    return event && event->Repeating() == 1 && event->idParent() == event->idItem();
}

TDB *undoDatabaseOf(TQRVLItem *Item)
{
    return Item->List() ? Item->List()->DB() : nullptr;
}

// A head whose rule was never read: read it, so the copy carries the rule.
void undoLoadRule(TQRVLItem *Item)
{
    TDB *db = undoDatabaseOf(Item);
    if (!db || !undoIsSeriesHead(Item))
        return;
    TTaskRepeatInfo &rule = undoEventOf(Item)->RepeatInfo();
    if (rule.StartDate() == 0)
        rule.Load(*db);
}

// Reminders are read when first asked for: a copy or a redo's fresh read must have them before
// the undo changes their rows.
void undoReadReminders(TQRVLItem *Item)
{
    if (auto *task = dynamic_cast<TBaseTask *>(Item))
        task->Reminders();
}

// Every reminder is written again; a list without any is marked changed, so the reminders the
// undone edit added are deleted.
void undoRewriteReminders(TBaseTask &Task)
{
    TReminderList &reminders = Task.Reminders();
    if (reminders.Count() == 0) {
        reminders.AddNew();
        reminders.Clear();
    } else {
        for (int i = 0; i < reminders.Count(); ++i)
            reminders.Get(i)->SetModified(true);
    }
}

} // namespace

void RegisterToDoUndoKind()
{
    TUndoKind kind;
    kind.NewList = [](TDB *DB) -> std::unique_ptr<TQRVLItemList> {
        return std::make_unique<TToDoList>(DB, false);
    };
    kind.AddNew = [](TQRVLItemList &List) -> TQRVLItem * { return static_cast<TToDoList &>(List).AddNew(); };
    kind.BeforeCopy = undoReadReminders;
    kind.AfterLoad = undoReadReminders;
    kind.PrepareRewrite = [](TQRVLItem *Item, bool, TDateTime) {
        if (auto *toDo = dynamic_cast<TToDo *>(Item))
            undoRewriteReminders(*toDo);
        return true;
    };
    RegisterUndoKind(itToDo, std::move(kind));
}

void RegisterEventUndoKind()
{
    TUndoKind kind;
    kind.NewList = [](TDB *DB) -> std::unique_ptr<TQRVLItemList> {
        return std::make_unique<TTaskList>(DB, false);
    };
    kind.AddNew = [](TQRVLItemList &List) -> TQRVLItem * { return static_cast<TTaskList &>(List).AddNew(); };
    kind.IsSeriesMaster = undoIsSeriesHead;
    kind.BeforeCopy = [](TQRVLItem *Item) {
        undoReadReminders(Item);
        undoLoadRule(Item);
    };
    // The current rows read for a redo: reminders are read when first asked for, which would be
    // after the undo has changed them, so they are read now, with the rule of a head.
    kind.AfterLoad = [](TQRVLItem *Item) {
        TTask *event = undoEventOf(Item);
        if (!event)
            return;
        event->Reminders();
        if (event->idParent() == event->idItem())
            undoLoadRule(Item);
    };
    kind.PrepareRewrite = [](TQRVLItem *Item, bool Undo, TDateTime) {
        TTask *event = undoEventOf(Item);
        if (!event)
            return true;
        // The head recorded as added, whose row the undo has just deleted, carries no rule: it is not
        // written back.
        if (Undo && undoIsSeriesHead(Item) && event->RepeatInfo().StartDate() == 0)
            return false;
        undoRewriteReminders(*event);
        return true;
    };
    kind.ApplyRule = [](TQRVLItem *Item, TItemAction Action, bool Undo) {
        TDB *db = undoDatabaseOf(Item);
        TTask *event = undoEventOf(Item);
        if (!db || !event)
            return;
        TTaskRepeatInfo &rule = event->RepeatInfo();
        // Undoing an addition deletes the rule, undoing a deletion stores it again; redo mirrors.
        const bool removes = (Action == iaAdd) == Undo;
        if (Action == iaModify)
            rule.StoreInfo(*db);
        else if (removes)
            rule.Delete(*db, true);
        else
            rule.Store(*db, true);
    };
    RegisterUndoKind(itTask, std::move(kind));
}
