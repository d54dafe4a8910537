#pragma once

// TTask: the calendar event, a TBaseTask with an all-day flag, a busy flag, membership in a
// recurring series, a calendar, an optional contact date it stands for and online-meeting data.
// One event is one row of Tasks, read and written through TaskEditView; its per-user order lives
// in TaskUserDataView.

#include "items/modules/base_task.h"

class TTask : public TBaseTask
{
public:
    explicit TTask(TBaseTaskList *List);

    bool Exclusive() const { return FExclusive; }
    void SetExclusive(bool Value);
    // 0 single event, 1 series head or generated occurrence, 2 changed occurrence.
    qint8 Repeating() const { return FidParent != 0 ? FRepeating : qint8(0); }
    qint64 idContact() const { return FidContact; }
    qint32 idField() const { return FidField; }
    const QString &GoogleMeeting() const { return FGoogleMeeting; }

    bool AllDay() const override { return FAllDay; }
    // All-day: the start loses its time of day, the end becomes a later midnight.
    void SetAllDay(bool Value) override;
    // Takes the calendar's read access as the event's own.
    void SetidCalendar(qint32 Value) override;

    QString FullText() override;
    // Columns of the event list (TaskFullView), the first reminder in the last seven.
    void LoadFromSQL(TIBSQL &Query) override;
    // The row (insert when not stored, else update), the per-user row, reminders and participants,
    // in write transaction 1 (its own unless InTransaction). An update that finds no row raises
    // EItemVanished: the event was deleted or hidden meanwhile and the edit would be lost silently.
    void Store(bool InTransaction) override;

private:
    bool FExclusive = false;
    qint8 FRepeating = 0;
    bool FAllDay = false;
    qint64 FidContact = 0;
    qint32 FidField = 0;
    QString FGoogleMeeting;
};

// A stored item's row is gone: storing it again would lose the edit without a word.
class EItemVanished : public Exception
{
public:
    using Exception::Exception;
};
