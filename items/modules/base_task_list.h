#pragma once

// TBaseTaskList: the owning list of events and to-dos. Event lists and to-do lists derive from it;
// the calendar views, reminders and the Today view use it directly as one schedule list holding
// both kinds side by side. It adds the field definitions of its kind, the link to a calendar list,
// the right item class per row, the loads by id, kind, period and parent, and its list stream.
//
// The list belongs to the thread of its connection.

#include "items/core/item_list.h"
#include "items/core/item_types.h"

#include <functional>
#include <memory>

class TBaseTask;
class TCalendarList;
class TTaskFieldList;

// Kind sets of the loads: events, to-dos, or both.
inline constexpr TItemTypes ScheduleEvents{itTask};
inline constexpr TItemTypes ScheduleToDos{itToDo};
inline constexpr TItemTypes ScheduleItems{itTask, itToDo};

class TBaseTaskList : public TQRVLItemList
{
public:
    TBaseTaskList(TDB *DB, TItemType ItemType);
    ~TBaseTaskList() override;

    TBaseTask *Get(int Index) const;
    TTaskFieldList &Fields() const { return *FFields; }
    TCalendarList *Calendars() const { return FCalendars; }
    // Not owned; it must outlive this list or be unlinked first (SetCalendars(nullptr)). The
    // calendar list's delete and clear events are taken over so that no item keeps a calendar that
    // is gone; unlinking clears them again.
    void SetCalendars(TCalendarList *Value);

    // A new item of the kind's class, appended.
    virtual TBaseTask *AddNew(TItemType ItemType);

    // Each id of a comma list, appended (filter of the list).
    void Load(const QString &ID) override;
    // Each id of a comma list whose kind is in ItemTypes, appended: events first, then to-dos shown
    // in the schedule. An id that is no integer raises EConvertError.
    void Load(const QString &ID, TItemTypes ItemTypes);
    // Every live item of the kinds (to-dos only when shown in the schedule), replacing the list.
    void Load(TItemTypes ItemTypes);
    // The items of the half-open period [FromTime, ToTime), replacing the list: events that overlap
    // it or sit without duration at its start; to-dos shown in the schedule that end after its
    // start or have no end, and start before its end.
    void LoadTimeInterval(TDateTime FromTime, TDateTime ToTime, TItemTypes ItemTypes);
    // The children of idParent except ExcludeID in time order, appended; Recursively their
    // children too.
    void LoadChilds(qint64 idParent, qint64 ExcludeID, bool Recursively);
    // Refreshes name, colour and type of every item's category.
    void LoadCategories();
    // The participants (with the organizer) of every stored item that has not read them, a batch
    // of items per statement instead of a statement per item: for a background load whose items
    // are merged into a window's list on the user-interface thread.
    void LoadParticipants();

    // The clipboard payload: field definitions, then each item's kind and record.
    void StoreToStream(QIODevice &Stream) override;
    // Replaces the list; raises EItemStreamError on damaged data.
    virtual void LoadFromStream(QIODevice &Stream);

protected:
    // "select <columns> from <view> where <filter> and Condition", Bind filling its parameters;
    // the rows are appended (the list is emptied first with Replace).
    void LoadWhere(const QString &Condition, const std::function<void(TIBSQL &)> &Bind, bool Replace);
    // Rows are appended (private rows left out unless LoadPrivate), each with the class its id names.
    void LoadFromSQL(TIBSQL &Query) override;

private:
    // Rows of one statement, appended without the category refresh.
    void appendRows(TIBSQL &Query);
    void dropCalendars();
    QString selectFilter() const;

    std::unique_ptr<TTaskFieldList> FFields;
    TCalendarList *FCalendars = nullptr;
};
