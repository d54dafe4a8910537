#include "items/modules/category_deletion.h"

#include "items/modules/base_task.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event_delete.h"
#include "items/modules/event_list.h"
#include "items/modules/todo_lists.h"

#include "items/core/categories.h"

#include <QStringList>

namespace {

// The ids of the writable items of the category, as a comma list.
QString writableIDsOfCategory(const TBaseTaskList &List, qint32 idCategory)
{
    QStringList ids;
    for (int i = 0; i < List.Count(); ++i) {
        TBaseTask *item = List.Get(i);
        if (item->Category().idCategory() == idCategory && !item->ReadOnly())
            ids << QString::number(item->idItem());
    }
    return ids.join(u',');
}

} // namespace

void DeleteTasksOfCategory(TDB &DB, qint32 idCategory, bool ToTrash)
{
    QString ids;
    {
        // With the calendars at hand, events of read-only calendars count as read-only.
        TCalendarList calendars(&DB);
        calendars.LoadAll();
        TTaskList events(&DB, false);
        events.SetCalendars(&calendars);
        events.LoadAll();
        ids = writableIDsOfCategory(events, idCategory);
        events.SetCalendars(nullptr);
    }
    DeleteTasksOfList(DB, ids, ToTrash);

    TToDoList todos(&DB, false);
    todos.LoadAll();
    DeleteToDosByIDs(&DB, writableIDsOfCategory(todos, idCategory), ToTrash);
}
