#include "modules/calendar/editor/calendar_container_source.h"

#include "items/core/accounts.h"
#include "items/modules/calendar_list.h"

namespace {

// A calendar the user may not write on a shared database is offered as read-only: events moved
// or stored there would be refused.
TContainerInfo calendarContainerInfo(TCalendar &Calendar)
{
    return {Calendar.idCalendar(),    Calendar.Name(),
            TColor(Calendar.Color()), Calendar.IsReadOnly() || Calendar.NetworkReadOnly(),
            Calendar.CalendarType(),  Calendar.idAccount()};
}

} // namespace

std::vector<TAccountInfo> TCalendarContainerSource::accounts()
{
    TAccountList list(&m_db, itTask);
    list.Load();
    std::vector<TAccountInfo> result;
    for (int i = 0; i < list.Count(); ++i)
        result.push_back({list.Get(i)->idAccount(), list.Get(i)->Name()});
    return result;
}

std::vector<TContainerInfo> TCalendarContainerSource::containers()
{
    std::vector<TContainerInfo> result;
    for (int i = 0; i < m_calendars.Count(); ++i)
        result.push_back(calendarContainerInfo(*m_calendars.Get(i)));
    return result;
}

TContainerInfo TCalendarContainerSource::addNewStored()
{
    TCalendar *calendar = m_calendars.AddNew();
    calendar->SetidAccount(LocalCalendarAccount);
    calendar->Store(false);
    return calendarContainerInfo(*calendar);
}
