#include "exchange/importexport/dialogs/container_rows.h"

#include "items/modules/calendar_list.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo_lists.h"

#include "items/core/accounts.h"
#include "items/core/item_types.h"

namespace {

TContainerRow rowOf(::TCalendar &Calendar)
{
    return {Calendar.idCalendar(),        Calendar.Name(),
            quint32(Calendar.Color()),    Calendar.IsReadOnly(),
            int(Calendar.CalendarType()), Calendar.idAccount()};
}

TContainerRow rowOf(TTreeInfo &List)
{
    // The fixed 0 fills CalendarType, which has no counterpart in a to-do list.
    return {List.idTree(), List.Name(), quint32(List.Color()), List.NetworkReadOnly(), 0, List.idAccount()};
}

} // namespace

std::vector<TAccountRow> LoadContainerAccounts(TDB &DB, bool ToDoLists)
{
    TAccountList accounts(&DB, ToDoLists ? itToDo : itTask);
    accounts.Load();
    std::vector<TAccountRow> rows;
    for (int i = 0; i < accounts.Count(); ++i)
        rows.push_back({accounts.Get(i)->idAccount(), accounts.Get(i)->Name()});
    return rows;
}

std::vector<TContainerRow> LoadContainerRows(TDB &DB, bool ToDoLists)
{
    std::vector<TContainerRow> rows;
    for (const TAccountRow &account : LoadContainerAccounts(DB, ToDoLists)) {
        if (ToDoLists) {
            // A fresh list object serves each account; its rows are copied out before it goes out
            // of scope.
            TToDoListInfoList lists(&DB);
            lists.LoadAccount(qint32(account.idAccount));
            for (int i = 0; i < lists.Count(); ++i)
                rows.push_back(rowOf(*lists.Items(i)));
        } else {
            TCalendarList calendars(&DB);
            calendars.LoadAccount(qint32(account.idAccount));
            for (int i = 0; i < calendars.Count(); ++i)
                rows.push_back(rowOf(*calendars.Get(i)));
        }
    }
    return rows;
}

TContainerRow AddStoredContainer(TDB &DB, bool ToDoLists)
{
    if (ToDoLists) {
        TToDoListInfoList lists(&DB);
        lists.LoadAccount(1);
        TTreeInfo *list = lists.AddNew();
        list->SetidAccount(1);
        list->Store(false);
        // The row is taken after Store, while the list that created the item still exists.
        return rowOf(*list);
    }
    TCalendarList calendars(&DB);
    calendars.LoadAccount(1);
    ::TCalendar *calendar = calendars.AddNew();
    calendar->SetidAccount(1);
    calendar->Store(false);
    return rowOf(*calendar);
}
