#pragma once

// Calendars as stored items: TCalendar (kind itCalendar, the calendar id is the 32-bit item id,
// the name is the subject) and TCalendarList, the calendars of the database or of one account in
// the user's order. Event lists resolve their events' calendars through it.
//
// The shared row (account, name, colour, the coded ReadOnly column, access) is written through
// CalendarEditView; selection, order and reminder settings are per user (CalendarUserDataView).
//
// A list and its calendars belong to the thread of its connection.

#include "items/modules/calendars.h"

#include "items/core/item.h"
#include "items/core/item_list.h"

class TCalendarList;

class TCalendar : public TQRVLItem
{
public:
    // Account of the list, no colour, selected, the default reminder offset of new calendars.
    explicit TCalendar(TCalendarList *List);

    qint32 idCalendar() const { return qint32(FidItem); }
    qint32 idAccount() const { return FidAccount; }
    void SetidAccount(qint32 Value);
    // The subject, or the default name of an unnamed built-in calendar.
    QString Name() const;
    void SetName(const QString &Value);
    qint32 Color() const { return FColor; }
    void SetColor(qint32 Value);
    // The calendar's stored read-only flag: its events may not be changed. (ReadOnly() is the
    // item's own rule of the kernel and is left to it.)
    bool IsReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    TCalendarType CalendarType() const { return FType; }
    // Only ordinary and subscription kinds can be chosen; the built-in kinds are made elsewhere.
    void SetCalendarType(TCalendarType Value);
    bool Selected() const { return FSelected; }
    void SetSelected(bool Value);
    qint32 ReminderMinutesBefore() const { return FReminderMinutesBefore; }
    void SetReminderMinutesBefore(qint32 Value);
    bool DisableReminders() const { return FDisableReminders; }
    void SetDisableReminders(bool Value);

    QString FullText() override { return Name(); }
    void Assign(TQRVLItem &Item, bool FullCopy) override;
    // Columns of CalendarFullView as the list reads them.
    void LoadFromSQL(TIBSQL &Query) override;
    // The shared row when Modified, the user's row when UserDataModified; no events, no links.
    void Store(bool InTransaction) override;

private:
    qint32 FidAccount;
    qint32 FColor = CalendarNoColor;
    bool FReadOnly = false;
    bool FSelected = true;
    TCalendarType FType = ctTasks;
    qint32 FReminderMinutesBefore = -1;
    bool FDisableReminders = false;
};

class TCalendarList : public TQRVLItemList
{
public:
    explicit TCalendarList(TDB *DB);

    TCalendar *Get(int Index) const { return static_cast<TCalendar *>(TQRVLItemList::Get(Index)); }
    qint32 DefaultidAccount() const { return FDefaultidAccount; }
    const QString &NewName() const { return FNewName; }

    // A calendar named with the next free number, placed last; not stored.
    TCalendar *AddNew();
    // The calendars of a comma list of ids, replacing the list; ids that are no integers raise.
    void Load(const QString &ID) override;
    // The calendars of one account in the user's order; new calendars get that account.
    void LoadAccount(qint32 idAccount);
    void Store(bool InTransaction);

protected:
    // Replaces the list; private rows are left out unless LoadPrivate.
    void LoadFromSQL(TIBSQL &Query) override;

private:
    QString FNewName;
    qint32 FDefaultidAccount = LocalCalendarAccount;
};
