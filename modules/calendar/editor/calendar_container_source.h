#pragma once

// The calendars of a calendar list under the database's event accounts, as the shared calendar
// menu and combo fillers read them. A calendar made because the list is empty goes to the local
// account and is stored at once. UI thread only.

#include "app/widgets/menu_sources.h"

class TCalendar;
class TCalendarList;
class TDB;

class TCalendarContainerSource : public TContainerSource
{
public:
    TCalendarContainerSource(TDB &DB, TCalendarList &Calendars) : m_db(DB), m_calendars(Calendars) {}

    std::vector<TAccountInfo> accounts() override;
    std::vector<TContainerInfo> containers() override;
    TContainerInfo addNewStored() override;

private:
    TDB &m_db;
    TCalendarList &m_calendars;
};
