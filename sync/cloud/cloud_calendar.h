#pragma once

// Calendars and to-do lists as the CalDAV collections of the profile's account, and the first
// half of every event and to-do sync: TCalendarSyncThread lists the collections, keeps them in
// step with the local calendars and to-do lists, decides from the collection ctags and the local
// change stamps whether events and to-dos need a sync at all, and lists, deletes and fetches the
// items of the collections that changed. The events and to-dos workers wait for its done event and
// then work on its clients (Collections, FindCollection), its mappings and its unchanged lists.
//
// Two modes, by the profile parameter "SyncCalendars": "1" keeps one collection per local calendar
// and per to-do list of the profile's own account; anything else keeps every event and to-do of the
// local account 1 in the one collection named "Quorvantelix", which the sync never deletes.
//
// The stored ctags ("TaskCTag", "ToDoCTag") are written only by the run's closing step
// (RefreshCTags), after the item workers ended well; a failed or stopped run stores none, so the
// next run lists the collections again.

#include "sync/cloud/cloud_sync_thread.h"

#include "items/core/item_types.h"
#include "sync/dav/caldav/cd_calendar.h"

#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class TDB;
class TSyncInfoList;
class TThreadParam;

// The remote databases of the mappings: local calendar and to-do list to collection, and the
// items of the events and to-dos workers.
inline constexpr qint32 CalendarCollectionsIDDatabase = -19;
inline constexpr qint32 ToDoListCollectionsIDDatabase = -20;
inline constexpr qint32 CloudEventsIDDatabase = -1;
inline constexpr qint32 CloudToDosIDDatabase = -4;

// The remote id of a collection: the hash of the last segment of its reference (one trailing "/"
// ignored); 0 for an empty reference.
qint64 CollectionID(const QString &Reference);
// The file name of a collection's item, as the item mappings know it: the last segment of its
// reference without its extension.
QString CollectionItemFileName(const QString &Href);
// What the collection mappings keep of a collection's state: name and colour.
qint32 CollectionHash(const QString &Name, TCDColor Color);
qint32 CollectionHash(const TCDCollection &Collection);
// Whether the active local items of the type (events: single events and series heads only;
// contacts: no collected addresses) of the account differ from the mapped ones.
bool LocalItemSetChanged(TDB &DB, TItemType Type, const TSyncInfoList &Mappings, qint32 idAccount);
// Whether the latest local change (0: no item) may have come after the last sync, whose time
// ("TaskLastSync" and its kin, empty before a first sync) is stored rounded to the second, up as
// well as down: a change up to a second before it counts, for an edit made right after a run must
// not wait for some later change. A run's own stores in its last second cost one more quiet run.
bool LocalChangedSinceLastSync(TDateTime LatestChange, const QString &LastSync);
// The CalDAV root of a self-hosted server's profile URL: a "remote.php" URL and a bare server
// give the server's "remote.php/dav/"; any other URL is taken as entered.
QString CalDAVRootOfURL(const QString &URL);

// Collection reference = ctag lines, sorted by reference; their text is the comma text of the
// "reference=ctag" lines (quoted where a line holds a comma, a quote or a blank).
class TCTagList
{
public:
    QString Text() const;
    void SetText(const QString &Text);
    // Empty when the reference has no line.
    QString Value(const QString &Reference) const;
    bool Has(const QString &Reference) const { return FLines.count(Reference) > 0; }
    void Set(const QString &Reference, const QString &CTag) { FLines[Reference] = CTag; }
    void Clear() { FLines.clear(); }
    bool IsEmpty() const { return FLines.empty(); }
    bool operator==(const TCTagList &Other) const { return FLines == Other.FLines; }

private:
    std::map<QString, QString> FLines;
};

class TCalendarSyncThread : public TBaseOwnCloudThread
{
public:
    explicit TCalendarSyncThread(TOwnCloudSyncThread &Owner);
    ~TCalendarSyncThread() override;

    // Read once the done event is set.
    bool MultiCollection() const { return FMulti; }
    // The local account of the events and to-dos: the profile's own, or 1.
    qint32 AccountID() const { return FAccount; }
    bool EventsNeedSync() const { return FEventsNeedSync; }
    bool ToDosNeedSync() const { return FToDosNeedSync; }
    // One client per collection of the run, in listing order; in the one-collection mode the root
    // client, aimed at "Quorvantelix". Events and to-dos the item phase found stand in their lists.
    std::vector<TCDCalendar *> Collections() const;
    // Null in the one-collection mode.
    TSyncInfoList *CalendarMappings() const { return FCalendarMappings.get(); }
    TSyncInfoList *ToDoListMappings() const { return FToDoListMappings.get(); }
    // The collection of the calendar kept its ctag; in the one-collection mode the one collection
    // did (any id).
    bool CalendarUnchanged(qint64 idCalendar) const;
    bool ToDoListUnchanged(qint64 idList) const;
    // The item phase listed the collection (its ctag changed for a kind a worker takes): its
    // items stand in its lists, and a mapped item missing there is gone from the server.
    bool ItemsListed(const TCDCalendar &Client) const;
    // The client that holds the items of a local calendar or to-do list; null when none (a to-do
    // list in the one-collection mode, an unmapped one, a collection gone).
    TCDCalendar *FindCollection(qint64 LocalID) const;
    // Held by every transfer of the item workers on the clients: in the one-collection mode the
    // events and to-dos workers share one.
    std::mutex &TransferLock() const { return FTransferLock; }
    const TCTagList &TaskCTags() const { return FTaskCTags; }
    const TCTagList &ToDoCTags() const { return FToDoCTags; }

    // The run's closing step, after the events and to-dos workers ended well: the current ctags of
    // the kinds that were synced go to the profile, so the next run lists only what others change.
    void RefreshCTags(TThreadParam &Profile);

protected:
    void ExecuteSync() override;

    // Whether a worker takes the items of the type this thread lists. A type nobody takes is not
    // listed, fetched or deleted here. By default: the run has that kind's worker.
    virtual bool TakesItems(TItemType Type) const;
    // The item phase of one collection whose ctag changed: list, sort into known events, known
    // to-dos, items to fetch and items to delete, then the batch delete and the multiget. False
    // when the run stopped it.
    virtual bool SyncCollectionItems(TCDCalendar &Client);
    // The item mappings of the run; loaded before the item phase.
    const TSyncInfoList *EventMappings() const { return FEventMappings.get(); }
    const TSyncInfoList *ToDoMappings() const { return FToDoMappings.get(); }

private:
    // A client of the run and the kinds its collection holds. In the one-collection mode the root
    // client stands here and is owned by FRootCalendar.
    struct TCollectionEntry
    {
        TCDCalendar *Client = nullptr;
        std::unique_ptr<TCDCalendar> Owned;
        bool Events = false, ToDos = false;
    };
    friend class TCollectionMerge;

    void syncCalendars();
    // The run's log, with the login masked: it stands in every collection's address.
    void log(const QString &Text);
    std::unique_ptr<TCDCalendar> newCalendarClient(const QString &URL);
    void addCollection(const TCDCollection &Collection);
    // In the multi-collection mode, the clients of the reference delete their collection.
    void deleteCollection(const QString &Reference);
    void renameCollection(const QString &Reference, const QString &Name);
    void setCollectionColor(const QString &Reference, TCDColor Color);
    bool syncCollections(TDB &DB, bool ToDos);
    bool decideNeedSync(TDB &DB);

    bool FMulti = false;
    qint32 FAccount = 1;
    bool FEventsNeedSync = false, FToDosNeedSync = false;
    bool FEvents = false, FToDos = false;
    std::unique_ptr<TCDCalendar> FRootCalendar;
    std::vector<TCollectionEntry> FCollections;
    std::unique_ptr<TSyncInfoList> FCalendarMappings, FToDoListMappings;
    std::unique_ptr<TSyncInfoList> FEventMappings, FToDoMappings;
    QSet<qint64> FUnchangedCalendars, FUnchangedToDoLists;
    bool FRootUnchanged = false;
    // The client URLs of the collections this run deleted.
    QSet<QString> FDeleted;
    QSet<const TCDCalendar *> FListed;
    mutable std::mutex FTransferLock;
    TCTagList FStoredTaskCTags, FTaskCTags, FStoredToDoCTags, FToDoCTags;
};

// How the run makes its calendar worker; a test puts a kind of its own here.
using TCalendarWorkerMaker = std::function<std::unique_ptr<TCalendarSyncThread>(TOwnCloudSyncThread &Run)>;
TCalendarWorkerMaker &CalendarWorkerMaker();
