#pragma once

// Reminders of events, to-dos and contact dates: when to alert the user and how (a sound, a
// message window, an e-mail, a program run). An event or to-do carries any number of reminders;
// a date field of a contact carries one, stored as 20 yearly rows.
//
// The program to run arrives with shared rows, clipboard streams and synced templates as well as
// from this user's own editor. It is stored as it comes, but RunProgramSetByUser() is true only
// while the value is one this user typed in this session: the reminder window asks before running
// anything else.
//
// Used by one thread at a time, like the owning item.

#include "app/core/datetime.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TDB;
class TIBSQL;
class TReminder;

// What a reminder needs of its item: a change of a reminder is a change of the item, and an event
// or to-do mirrors the change into its single reminder.
class TReminderOwner
{
public:
    virtual ~TReminderOwner() = default;
    virtual void ReminderChanged(const TReminder &Reminder) = 0;
    // The list of the item was emptied: the single reminder's time becomes 0.
    virtual void RemindersCleared() = 0;
};

// The default-reminder settings (section "DefReminder": "SoundType" default 1, "SoundFile").
struct TDefaultReminder
{
    qint8 SoundType = 1;
    QString SoundFile;
};
std::function<TDefaultReminder()> &DefaultReminderSettings();

class TReminder
{
public:
    explicit TReminder(TReminderOwner *ParentItem);

    qint64 idReminder() const { return FidReminder; }
    // A copy that becomes a reminder of another item needs an id of its own.
    void RenewID();
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    TDateTime Time() const { return FTime; }
    void SetTime(TDateTime Value);
    qint8 SoundType() const { return FSoundType; }
    void SetSoundType(qint8 Value);
    const QString &SoundFile() const { return FSoundFile; }
    void SetSoundFile(const QString &Value);
    qint8 MessageType() const { return FMessageType; }
    void SetMessageType(qint8 Value);
    const QString &MessageText() const { return FMessageText; }
    void SetMessageText(const QString &Value);
    const QString &RunProgram() const { return FRunProgram; }
    // This user's own choice (the reminder editor).
    void SetRunProgram(const QString &Value);
    bool RunProgramSetByUser() const { return FRunProgramSetByUser; }
    const QString &Email() const { return FEmail; }
    void SetEmail(const QString &Value);

    // Time 0, the default sound, a message window; text, program and address stay.
    void Reset();
    // Takes the values through the setters (each difference marks this reminder and its item); a
    // program taken from another reminder is not this user's choice. FullCopy also takes the id
    // and the modified flag.
    void Assign(const TReminder &Source, bool FullCopy);

    // The stored RunProgram column: the program, then a tab and the address when there is one.
    QString RunProgramColumn() const;

    // A row or stream record as read: no setter runs, the program counts as not this user's.
    struct TFields
    {
        qint64 idReminder = 0;
        TDateTime Time = 0;
        qint8 SoundType = 0;
        QString SoundFile;
        qint8 MessageType = 0;
        QString MessageText;
        QString RunProgramColumn;
    };
    void LoadFields(const TFields &Fields);

    // The reminder in the last seven columns of a row (idReminder, ShowTime, SoundType, SoundFile,
    // MessageType, MessageText, RunProgram), so that item rows can carry their first reminder. A row
    // without one (no such column, or null) gives the defaults with time 0. Not modified afterwards.
    void LoadFromSQL(TIBSQL &Query);
    // Binds P0 idItem (when not 0), P1..P6 the values and P7 the id, runs it; not modified.
    void StoreToSQL(TIBSQL &Query, qint64 idItem);
    // The single reminder of an item whose list was never made: with a time it is updated or
    // inserted, without one every reminder row of the item is deleted. Write transaction 1, its own
    // unless InTransaction.
    void Store(TDB &DB, qint64 idItem, bool InTransaction);

    // The record inside event and to-do stream records; a record read keeps its id and is modified.
    void StoreToStream(QIODevice &Stream) const;
    void LoadFromStream(QIODevice &Stream);

protected:
    void Changed();

private:
    qint64 FidReminder;
    TReminderOwner *FParentItem;
    bool FModified = false;
    TDateTime FTime = 0;
    qint8 FSoundType = 0;
    QString FSoundFile;
    qint8 FMessageType = 0;
    QString FMessageText;
    QString FRunProgram;
    bool FRunProgramSetByUser = false;
    QString FEmail;
};

// Splits a stored RunProgram column at its first tab into program and address.
void SplitRunProgramColumn(const QString &Column, QString &RunProgram, QString &Email);

class TReminderList
{
public:
    explicit TReminderList(TReminderOwner *ParentItem) : FParentItem(ParentItem) {}
    // Frees the reminders without touching the item.
    ~TReminderList() = default;

    int Count() const { return int(FItems.size()); }
    TReminder *Get(int Index) const { return FItems.at(size_t(Index)).get(); }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    TReminder *AddNew();
    void Delete(int Index);
    void Remove(TReminder *Reminder);
    void Clear();
    void Assign(const TReminderList &Source, bool FullCopy);
    // Moves every reminder with its item (an event moved by a day keeps its lead times).
    void ChangeTime(TDateTime Delta);
    // Before storing: reminders without time are dropped (which marks the list modified).
    void DropEmpty();

    // The item's reminders in time order: the active ones, or with IncludeViewed also those this
    // user dismissed. Not modified afterwards.
    void Load(TDB &DB, qint64 idItem, bool IncludeViewed);
    void LoadFromSQL(TIBSQL &Query);
    // Drops reminders without time; a modified list rewrites every row of the item, otherwise each
    // changed reminder updates its own row.
    void Store(TDB &DB, qint64 idItem, bool InTransaction);

    void StoreToStream(QIODevice &Stream) const;
    // Replaces the list; raises EItemStreamError on damaged data.
    void LoadFromStream(QIODevice &Stream);

private:
    TReminderOwner *FParentItem;
    bool FModified = false;
    std::vector<std::unique_ptr<TReminder>> FItems;
};

// The reminder of one date field of a contact, stored as 20 yearly rows and loaded as the earliest.
class TContFieldReminder : public TReminder
{
public:
    TContFieldReminder(TDB &DB, qint64 idContact, qint32 idField)
        : TReminder(nullptr), FDB(DB), FidContact(idContact), FidField(idField)
    {
    }
    // The earliest row; a generated text reads as empty.
    void Load();
    // Time is the date of the field; the rows fall Days days before each anniversary from today on.
    // Without time only the old rows are deleted.
    void Store(int Days, bool CheckModified, bool InTransaction);

private:
    TDB &FDB;
    qint64 FidContact;
    qint32 FidField;
};

// The yearly rows of a contact-date reminder: the first anniversary not before today and the 19
// after it, each due Days days before. Anniversaries of 29 February fall on 28 February in common
// years. A reminder without a text of its own gets "!", the anniversary number in four places and
// the anniversary date "yyyymmdd"; such generated texts read back as empty.
struct TAnniversaryRow
{
    TDateTime Time = 0;
    int Anniversary = 0;
    QString MessageText;
};
inline constexpr int AnniversaryRows = 20;
std::vector<TAnniversaryRow> AnniversaryReminderRows(TDateTime Date, int Days, TDateTime Today,
                                                     const QString &OwnMessageText);
bool IsGeneratedAnniversaryText(const QString &MessageText);
