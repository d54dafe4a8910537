#include "items/modules/item_icons.h"

#include "items/modules/base_task.h"
#include "items/modules/event.h"
#include "items/modules/recurrence.h"
#include "items/modules/todo.h"

#include "items/core/categories.h"
#include "items/core/item_list.h"

#include "db/db_connection.h"

int AccessIconIndex(TQRVLItem *Item, bool NoChildCheck)
{
    if (!Item)
        return -1;
    if (auto *task = dynamic_cast<TBaseTask *>(Item))
        if (task->Category().ReadOnly() || task->CalendarReadOnly())
            return -1;
    if (Item->Status() == isPrivate)
        return Item->StatusReadOnly() ? 3 : 34;
    if (!Item->StatusReadOnly())
        return !NoChildCheck && Item->HasReadOnlyChild() ? 16 : -1;
    if (Item->ReadOnly())
        return 2;
    return NoChildCheck || !Item->HasReadOnlyChild() ? 15 : 16;
}

int RecurrenceIconIndex(TQRVLItem *Item)
{
    if (auto *event = dynamic_cast<TTask *>(Item)) {
        if (event->Repeating() <= 0)
            return -1;
        if (event->Repeating() != 1)
            return 7;
        if (!event->List())
            return 35;
        // The rule lives with the series head; its end date marks the last occurrence.
        const TDateTime end = event->List()->DB()->ReadFieldAsDateTime(
            QStringLiteral("select EndDate from RepeatInfo where idTask=:P0"), event->idParent());
        return end != 0 && qrvl::DateOf(end) == qrvl::DateOf(event->StartTime()) ? 42 : 35;
    }
    if (auto *todo = dynamic_cast<TToDo *>(Item)) {
        if (!todo->IsRepeating())
            return -1;
        TToDoRepeatInfo &rule = todo->RepeatInfo();
        if (rule.StartDate() == 0 && todo->List())
            rule.Load(*todo->List()->DB());
        return rule.OccurCount() == 1 ? 42 : 35;
    }
    return -1;
}
