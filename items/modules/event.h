#pragma once

// TTask: the calendar event, a TBaseTask with an all-day flag, a busy flag, membership in a
// recurring series, a calendar, an optional contact date it stands for and online-meeting data.
// One event is one row of Tasks, read and written through TaskEditView; its per-user order lives
// in TaskUserDataView.

#include "items/modules/base_task.h"
#include "items/modules/recurrence.h"

#include <memory>

class TTaskRepeatInfo;
class TTemplate;

class TTask : public TBaseTask, public TRepeatInfoOwner
{
public:
    explicit TTask(TBaseTaskList *List);
    ~TTask() override;

    // The rule of the series this event heads; made with the event.
    TTaskRepeatInfo &RepeatInfo() { return *FRepeatInfo; }

    bool Exclusive() const { return FExclusive; }
    void SetExclusive(bool Value);
    // 0 single event, 1 series head or generated occurrence, 2 changed occurrence.
    qint8 Repeating() const { return FidParent != 0 ? FRepeating : qint8(0); }
    qint64 idContact() const { return FidContact; }
    qint32 idField() const { return FidField; }
    // The contact date field the event mirrors (a birthday, an anniversary).
    void SetContactField(qint64 idContact, qint32 idField);
    const QString &GoogleMeeting() const { return FGoogleMeeting; }

    void SetStartTime(TDateTime Value) override;
    void SetEndTime(TDateTime Value) override;
    void SetTitle(const QString &Value) override;
    void SetTitleHTML(const QString &Value) override;
    void SetText(const QString &Value) override;
    void SetTextHTML(const QString &Value) override;
    void SetLocation(const QString &Value) override;
    void SetPriority(int Value) override;
    void SetGoogleMeeting(const QString &Value);
    // 0 also takes the event out of its series.
    void SetRepeating(qint8 Value);

    bool AllDay() const override { return FAllDay; }
    // All-day: the start loses its time of day, the end becomes a later midnight.
    void SetAllDay(bool Value) override;
    // In an event list an event without calendar first gets the list's default calendar.
    qint32 idCalendar() override;
    // Takes the calendar's read access as the event's own.
    void SetidCalendar(qint32 Value) override;

    // Copies another event; the rule only with FullCopy or from another series than its own head.
    void Assign(TQRVLItem &Item, bool FullCopy) override;
    // Fills the event from an event template (key=value lines) through the setters; not stored.
    // Times are minutes from today's midnight; a span from midnight to midnight becomes all-day
    // unless the template says otherwise.
    void Assign(const TTemplate &Template);
    // The calendar's name; empty without a calendar (or a calendar list to find it in).
    QString Path() override;
    // Title, times, then one line each for location, priority, completion, category, reminders,
    // the series rule and the participants, then the description, the custom-field values and
    // the tags.
    QString FullText() override;
    // After the base record: busy, series state, all-day, the contact date, the rule record, the
    // calendar and the meeting data. Reading keeps this event's own id.
    void StoreToStream(QIODevice &Stream) override;
    void LoadFromStream(QIODevice &Stream) override;
    // Columns of the event list (TaskFullView): the custom-field values in FieldsData and
    // FieldsData2, the first reminder in the last seven.
    void LoadFromSQL(TIBSQL &Query) override;
    // The row (insert when not stored, else update; the custom-field values with it), the per-user
    // row, reminders, participants and attachments, in write transaction 1 (its own unless InTransaction). An
    // update that finds no row raises EItemVanished: the event was deleted or hidden meanwhile and the edit
    // would be lost silently.
    void Store(bool InTransaction) override;

    // TRepeatInfoOwner
    qint64 RepeatOwnerId() const override { return FidItem; }
    TDateTime RepeatOwnerStartTime() const override { return FStartTime; }
    TDateTime RepeatOwnerEndTime() const override { return FEndTime; }
    void RepeatOwnerChanged() override { SetLastChanged(NowDateTime()); }

private:
    friend class TTaskRepeatInfo;
    // A content change of a series member: a generated occurrence becomes a changed one, and the
    // head's change time moves so that syncs see the series changed.
    void OccurrenceChanged();
    // The one-line rule description of the series this event belongs to.
    QString seriesRuleText();

    bool FExclusive = false;
    qint8 FRepeating = 0;
    bool FAllDay = false;
    qint64 FidContact = 0;
    qint32 FidField = 0;
    QString FGoogleMeeting;
    std::unique_ptr<TTaskRepeatInfo> FRepeatInfo;
    // The row was deleted in the open transaction, which the stored-test on the read connection
    // cannot see yet: the next store inserts.
    bool FRowDeleted = false;
};

// A stored item's row is gone: storing it again would lose the edit without a word.
class EItemVanished : public Exception
{
public:
    using Exception::Exception;
};
