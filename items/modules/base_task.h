#pragma once

// TBaseTask: what calendar events (TTask) and to-dos (TToDo) share: a time span, title and
// description in plain and tag text, location, priority, completion, a category, reminders,
// meeting participants with an organizer, the calendar link and the values of the user-defined
// fields. Row readers and stores are the kinds' own; this class holds the state, the setters with
// their coupling rules, the field values, copying and the shared part of the stream record.
//
// Reminders, participants and the calendar lookup cost a query each and are made on first use,
// so that lists of many items load without them.
//
// An item is used by the thread of its list's connection.

#include "items/modules/participants.h"
#include "items/modules/reminders.h"

#include "items/core/item.h"

#include "app/core/exception.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

class TBaseTaskList;
class TCalendar;

// A field position beyond the definitions.
class EListError : public Exception
{
public:
    using Exception::Exception;
};
class TCategory;
class TDB;

class TBaseTask : public TQRVLItem, public TReminderOwner, public TParticipantOwner
{
public:
    TBaseTask(TBaseTaskList *List, TItemType ItemType);
    ~TBaseTask() override;

    TBaseTaskList *TaskList() const;

    TDateTime StartTime() const { return FStartTime; }
    // An end before the new start moves to the start.
    virtual void SetStartTime(TDateTime Value);
    TDateTime EndTime() const { return FEndTime; }
    // A start after the new end moves to the end.
    virtual void SetEndTime(TDateTime Value);

    // The subject, or the first line of the description when it has none.
    QString Title() const;
    QString TitleHTML();
    // Control characters become blanks.
    virtual void SetTitle(const QString &Value);
    virtual void SetTitleHTML(const QString &Value);
    const QString &Text() const { return FText; }
    virtual void SetText(const QString &Value);
    // Link ids are turned into item URLs on the first read after loading.
    QString TextHTML();
    virtual void SetTextHTML(const QString &Value);
    const QString &Location() const { return FLocation; }
    virtual void SetLocation(const QString &Value);
    QString LocationForMap() const { return FLocation.trimmed(); }
    qint8 Priority() const { return FPriority; }
    // Clamped to -3 ... 3.
    virtual void SetPriority(int Value);
    // -1 not tracked, else 0 ... 100.
    qint8 Completion() const { return FCompletion; }
    // Clamped to -1 ... 100; 100 stamps Completed and clears the reminders, anything else clears it.
    virtual void SetCompletion(int Value);
    TDateTime Completed() const { return FCompleted; }
    virtual void SetCompleted(TDateTime Value);

    virtual bool AllDay() const = 0;
    virtual void SetAllDay(bool Value) = 0;
    virtual TDateTime CalendarStartTime() const { return FStartTime; }
    virtual TDateTime CalendarEndTime() const { return FEndTime; }
    virtual qint32 idCalendar() { return FidCalendar; }
    virtual void SetidCalendar(qint32 Value) = 0;

    TCategory &Category() { return *FCategory; }
    // The first active reminder as read with the row.
    TReminder &Reminder() { return *FReminder; }
    // All active reminders: made on first use, loaded when the item is stored.
    TReminderList &Reminders();
    bool HasReminders() const { return FReminders != nullptr; }
    // The participants without the organizer: made on first use, loaded when the item is stored.
    TParticipantList &Participants();
    bool HasParticipants() const { return FParticipants != nullptr; }
    // Rows read for this item together with other items' (a list's bulk read), owned by this item:
    // taken as Participants() would have loaded them, the organizer row moved out.
    void TakeLoadedParticipants(std::unique_ptr<TParticipantList> Rows);
    // The organizer as the participant rows give it; the name falls back to the address.
    QString OrganizerName();
    QString OrganizerEMail();
    bool OrganizerCancelled();
    // Refused on items the user may not write, like every other setter.
    void SetOrganizerName(const QString &Value);
    void SetOrganizerEMail(const QString &Value);
    void SetOrganizerCancelled(bool Value);

    // The calendar of idCalendar in the list's calendar list, cached until the list drops it.
    TCalendar *Calendar() const;
    void DropCalendar() const { FCalendar = nullptr; }
    bool CalendarReadOnly() const;
    qint32 CalendarColor() const;
    // By category or by calendar, as the user chose for events and for to-dos.
    qint32 Color() const;

    // Also read-only: items of a read-only category or calendar.
    bool NetworkReadOnly() const override;
    bool StatusReadOnly() const override;
    QString ShortText() override;

    // User-defined field values by definition position (or id) in the list's field definitions.
    QString GetField(int Index) const;
    QString GetFieldByID(qint32 idField) const;
    QString GetFieldHTML(int Index);
    QString GetFieldByIDHTML(qint32 idField);
    // An index at or beyond the number of definitions raises EListError.
    void SetField(int Index, const QString &Value);
    void SetFieldHTML(int Index, const QString &Value);
    void SetFieldByID(qint32 idField, const QString &Value);
    void SetFieldByIDHTML(qint32 idField, const QString &Value);
    // The stored field text; kept as loaded while the item sits in a list of the other kind.
    QByteArray PackFields();
    void UnpackFields(const QByteArray &Data);

    void Assign(TQRVLItem &Item, bool FullCopy) override;
    void StoreToStream(QIODevice &Stream) override;
    void LoadFromStream(QIODevice &Stream) override;
    void StoreLinkToStream(QIODevice &Stream) override;

    // TReminderOwner, TParticipantOwner
    void ReminderChanged(const TReminder &Reminder) override;
    void RemindersCleared() override;
    void ParticipantChanged() override;

protected:
    // The common setter pattern: refused on read-only items and unchanged values.
    template <class T> bool change(T &Field, const T &Value)
    {
        if (NetworkReadOnly() || Field == Value)
            return false;
        DoBeforeChange();
        Field = Value;
        Touch();
        return true;
    }
    // Row readers: the title column (tag text), the description columns joined and decoded.
    void LoadTitleColumn(const QString &Column);
    void LoadTextColumns(const QByteArray &Text, const QByteArray &Text2);
    // Stores the reminder list when made, else the single reminder, and the participants when made.
    void StoreRemindersAndParticipants(TDB &DB, bool InTransaction);
    void DropReminders() { FReminders.reset(); }
    // Whether a file in the attachment list, when made, is not stored yet.
    bool AttachmentsModified() const;
    // The full-text lines of location, category, organizer and participants.
    QString FullTextDetails();
    // Each of those lines alone (empty when there is nothing to tell), for kinds that order them
    // differently; the priority and completion lines come together.
    QString FullTextLocation() const;
    QString FullTextCategory();
    QString FullTextParticipants();
    QString FullTextPriorityAndCompletion() const;
    // A line for each custom-field value that is set, each after a line break.
    QString FullTextFields() const;

    TDateTime FStartTime = 0;
    TDateTime FEndTime = 0;
    QString FText;
    QString FTextHTML;
    bool FTextHTMLLinksLoaded = false;
    QString FLocation;
    qint8 FPriority = 0;
    qint8 FCompletion = -1;
    TDateTime FCompleted = 0;
    std::unique_ptr<TCategory> FCategory;
    std::unique_ptr<TReminder> FReminder;
    QStringList FFields;
    QStringList FFieldsHTML;
    bool FFieldsHTMLLinksLoaded = false;
    QByteArray FFieldsText;
    std::unique_ptr<TReminderList> FReminders;
    qint32 FidCalendar = 0;
    mutable TCalendar *FCalendar = nullptr;
    std::unique_ptr<TParticipantList> FParticipants;
    TParticipantList::TOrganizer FOrganizer;

private:
    bool kindMatchesList() const;
    // A new caption set by the user; the remembered caption stays as loaded.
    void setSubject(const QString &Subject, const QString &SubjectHTML);
    void extendFields(QStringList &Values, int Index) const;
};
