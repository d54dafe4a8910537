#pragma once

// The categories and calendar events of the app (pages 17, requests 18, the desktop's lists 19):
// their records, and the store that keeps the records a run has received, reads them from the
// app's pages and writes the id requests.

#include "sync/android/android_records.h"
#include "sync/android/android_server.h"

#include <functional>
#include <unordered_map>

class TAnSQRVLEventStore;

// The app's priority (0 .. 5) and the record's (-2 .. 3), one to one; an app value outside the
// table reads as the record's 0, a record value outside it goes up as the app's 1.
int AnSPriorityFromApp(qint64 AppValue);
int AnSPriorityToApp(int RecordValue);
// The program's priority (-3 .. 3) and the record's. Every program value goes up as a record
// value that comes back as itself, except 1, which the app has no room for: it goes up as 0, and
// ProgramPriorityFromPhone keeps the program's 1 when the phone sends that 0 back unchanged.
int AnSPriorityFromProgram(int ProgramValue);
int AnSPriorityToProgram(int RecordValue);
int AnSProgramPriorityFromPhone(int RecordValue, int CurrentProgramValue);

class TAnSQRVLCategory : public TAnSQRVLBaseItem
{
public:
    TAnSQRVLCategory(TAndroidServerExt *AServer, TAnSQRVLEventStore *AStore);

    TAnSQRVLEventStore *Store;
    // Red in the lowest byte.
    quint32 Color = 0;

    QString RootName() const override { return QStringLiteral("category"); }
    // A category the app never had (id 0) leaves the store at once, and its events lose it.
    void Delete(bool NoSend) override;
    void Change(bool NoSend) override;

protected:
    void writeFields(TXMLNode *Root) override;
    void resetFields() override;
    void readField(const QString &Name, const QByteArray &Content, bool Start) override;
};

class TAnSQRVLEvent : public TAnSQRVLItem
{
public:
    static constexpr quint8 NoRule = 255;

    TAnSQRVLEvent(TAndroidServerExt *AServer, TAnSQRVLEventStore *AStore);

    TAnSQRVLEventStore *Store;
    // The series head's phone id; the own id for the head; 0 or below for none.
    qint64 idParent = 0;
    // As the program's: 0 none, else a series member (only 1 carries the rule).
    quint8 Repeating = 0;
    QString Location;
    QString Notes;
    bool AllDay = false;
    // Local time; an all-day event ends the day after its last day.
    TDateTime Starts = 0;
    TDateTime Ends = 0;
    // -1 none.
    qint64 CategoryID = -1;
    qint8 Priority = 0;
    TAnSQRVLReminders Reminders;
    TDateTime RecEndDate = 0;
    TDateTime RecStartDate = 0;
    // NoRule: the event has no rule of its own.
    quint8 RecType = NoRule;
    qint32 RecOccurrences = 0;
    // 0 count, 1 end date, 2 no end.
    quint8 RecRange = 2;
    quint8 RecNumber = 0, RecDay = 0, RecWeekMask = 0, RecWeekNumber = 0, RecWeekDay = 0, RecMonth = 0;
    quint8 Completion = 0;
    bool Exclusive = false;

    QString RootName() const override { return QStringLiteral("qrvlEvent"); }
    void Delete(bool NoSend) override;
    void Change(bool NoSend) override;

protected:
    void writeFields(TXMLNode *Root) override;
    void resetFields() override;
    void readField(const QString &Name, const QByteArray &Content, bool Start) override;
    void finishRead() override;
};

// The category and event records of one run, in arrival (or creation) order.
class TAnSQRVLEventStore
{
public:
    explicit TAnSQRVLEventStore(TAndroidServerExt &AServer);
    ~TAnSQRVLEventStore();
    TAnSQRVLEventStore(const TAnSQRVLEventStore &) = delete;
    TAnSQRVLEventStore &operator=(const TAnSQRVLEventStore &) = delete;

    // Fills the server's row of categories and events: the page readers, the emptying of the
    // received records and the id requests.
    void Install();

    int QRVLCategoryCount() const { return int(FCategories.size()); }
    int QRVLEventCount() const { return int(FEvents.size()); }
    TAnSQRVLCategory *GetQRVLCategories(int Index) const { return FCategories.at(size_t(Index)).get(); }
    TAnSQRVLEvent *GetQRVLEvents(int Index) const { return FEvents.at(size_t(Index)).get(); }
    // The first event record of that id; null when none. The finds are indexed: whoever sets the
    // ids of records already in the store calls Reindex after (the store's own readers do).
    void Reindex()
    {
        reindexEvents();
        reindexCategories();
    }
    // The first event record of that id; null when none.
    TAnSQRVLEvent *FindQRVLEvent(qint64 ID) const;
    TAnSQRVLCategory *FindQRVLCategory(qint64 ID) const;

    // New records at the end of their list, their position as their first index.
    TAnSQRVLCategory *AddCategory();
    TAnSQRVLEvent *AddEvent();
    void RemoveCategory(TAnSQRVLCategory *Record);
    void RemoveEvent(TAnSQRVLEvent *Record);
    void Clear();

    // Reads one element of the app's page; an element that is no readable record (no id, a date
    // that is no date) is logged and dropped, and the records read before it stay as they were.
    void ReadCategory(const QByteArray &ElementText);
    void ReadEvent(const QByteArray &ElementText);
    // Moves up to a page of ids from the front of Ids into the id request under Root.
    static void WriteIds(TXMLNode *Root, QStringList &Ids);

    // Hands the changes to the kind's sender, when one is set.
    void RequestSend();

    // One page (the first of a send cycle with First) of the desktop's changes as 19/0: categories
    // first, events only in pages after the last category; up to a page of operations each. A
    // category or event flagged deleted that the app never had leaves without an operation. The
    // first page waits until the app has answered the cycle's last page. Raises "No client
    // connected" without an app.
    void SendQRVLEvents(bool First);
    int QRVLEventsDone = 0;
    int QRVLEventsTotal = 0;
    // Events sent so far of the cycle's total; Stop leaves the page unsent.
    TAndroidServer::TProgress OnQRVLEventsSendProgress;

private:
    void settle(TAnSQRVLBaseItem *Record, bool Category, const TAnSStatus &Status);
    void takeAppsId(TAnSQRVLBaseItem &Record, bool Category, const TAnSStatus &Status);
    template <class TRecord>
    int addPage(std::vector<std::unique_ptr<TRecord>> &Records, TXMLNode *Container, const QString &Element,
                int Room);
    void reindexEvents();
    void reindexCategories();

    TAndroidServerExt &FServer;
    std::vector<std::unique_ptr<TAnSQRVLCategory>> FCategories;
    std::vector<std::unique_ptr<TAnSQRVLEvent>> FEvents;
    // The first record of each id: the finds while receiving stay fast at many thousand records.
    std::unordered_map<qint64, TAnSQRVLEvent *> FEventById;
    std::unordered_map<qint64, TAnSQRVLCategory *> FCategoryById;
    // What stands for the operations of the cycle in the kind's pending list; kept for the cycle.
    TAnSRecordOps FOps;
};

class TCategory;
class TTask;

// The ids of the other side, through the mappings the sync keeps; each lookup says false when
// the mapping holds none.
struct TAnSEventIds
{
    std::function<bool(qint64 PhoneId, qint32 &LocalId)> LocalCategory;
    std::function<bool(qint32 LocalId, qint64 &PhoneId)> PhoneCategory;
    std::function<bool(qint64 PhoneId, qint64 &LocalId)> LocalEvent;
    std::function<bool(qint64 LocalId, qint64 &PhoneId)> PhoneEvent;
};

// At most this many of an item's reminders travel.
constexpr int AnSMaxReminders = 5;

// A phone category below id 100 is the program's category of that id (the built-in ones keep
// their ids on the phone); any other is the one of exactly its name.
bool SameCategory(const TAnSQRVLCategory &Record, const TCategory &Category);
// The same start, end and title; the times to the second, as they travel.
bool SameEvent(const TAnSQRVLEvent &Record, const TTask &Event);
// The record's index is taken from apps of sync version 10 on.
void CategoryFromPhone(const TAnSQRVLCategory &Record, TCategory &Category, int SyncVersion = 10);
void CategoryToPhone(const TCategory &Category, TAnSQRVLCategory &Record);
// Nothing is written into an event the user may not write: false then. SyncVersion is the app's
// (from 10 on the notes are HTML).
bool EventFromPhone(const TAnSQRVLEvent &Record, TTask &Event, const TAnSEventIds &Ids, int SyncVersion);
void EventToPhone(TTask &Event, TAnSQRVLEvent &Record, const TAnSEventIds &Ids, int SyncVersion);
