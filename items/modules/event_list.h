#pragma once

// TTaskList: the events of one database, active or trashed. It adds to the schedule list the
// default account and calendar that new events get, a small cache of calendar access masks for
// events that change calendar, and the loads of the calendar module and the series logic.
//
// The list belongs to the thread of its connection.

#include "items/modules/base_task_list.h"

#include <functional>

class TTask;

class TTaskList : public TBaseTaskList
{
public:
    // Deleted: the trashed events instead of the live ones.
    TTaskList(TDB *DB, bool Deleted);

    // The event at Index, or null where the list holds a to-do (the calendar's list holds both);
    // TBaseTaskList::Get answers either kind.
    TTask *Get(int Index) const;
    // An event, or for itToDo a to-do in the to-dos calendar.
    TBaseTask *AddNew(TItemType ItemType) override;
    TTask *AddNew();

    qint32 DefaultidAccount() const { return FDefaultidAccount; }
    // Forgets the default calendar, which belongs to the account.
    void SetDefaultidAccount(qint32 Value);
    // The account's default calendar, found or made on first use.
    qint32 DefaultidCalendar();
    void SetDefaultidCalendar(qint32 Value);
    qint32 ToDosidCalendar();
    // The read mask of a calendar (everybody when it does not exist), cached for the default
    // calendar and for the last one asked about.
    quint64 CalendarAccess(qint32 idCalendar);

    // Replacing the list: the events of the account's calendars, in the period when both times are
    // set (those ending after FromTime, or without length at FromTime, and starting before ToTime).
    void LoadAccount(qint32 idAccount, TDateTime FromTime, TDateTime ToTime);
    void LoadCalendar(qint32 idCalendar);
    // The busy events of a calendar.
    void LoadExclusive(qint32 idCalendar);
    // The events that stand for one date field of a contact.
    void LoadForContactField(qint64 idContact, qint32 idField);
    // Appends the heads of the series whose occurrences are listed; DeleteChild drops the
    // occurrences, so that single events and heads remain.
    void LoadRepeating(bool DeleteChild);
    // Appends every row of one series, the head included, in time order.
    void LoadSerie(qint64 idParent);

    // Every event in one write transaction (its own unless InTransaction); Progress, when set, is
    // told (index, last index) after each.
    void Store(bool InTransaction, const std::function<void(int, int)> &Progress = {});

private:
    qint32 FDefaultidAccount = 1;
    qint32 FDefaultidCalendar = 0;
    quint64 FDefaultCalendarAccess = ~quint64(0);
    qint32 FLastidCalendar = 0;
    quint64 FLastCalendarAccess = ~quint64(0);
    qint32 FToDosidCalendar = 0;
};
