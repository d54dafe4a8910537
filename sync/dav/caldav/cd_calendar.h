#pragma once

// The CalDAV client. One object talks to one URL: a server's base URL, from which it finds the
// user's calendars (principal, calendar home set, the list with names, colours, ctags and
// component kinds), or one calendar collection, whose items it holds. It also makes, renames,
// recolours and deletes calendars, and owns the zone services its items use.
//
// An object belongs to the thread that calls it, and so does its HTTP client. Errors raise with
// the answer's status line as message. Credentials go only to the origin of the URL given to
// SetURL: a principal, home set or collection href on another origin is asked without them.

#include "app/core/colors.h"
#include "app/utils/internet_http.h"
#include "sync/dav/request/dav_client.h"
#include "sync/dav/request/dav_client_base.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TIdWebDAV;
class TCDItem;
class TCDEvent;
class TCDTask;
class TStoreThread;

// The colour of a calendar: red in the low byte; clNone (the program's "no colour") means none.
using TCDColor = quint32;

// "#RRGGBB", upper case.
QString ColorToHexText(TCDColor Color);
// The (at most) six digits after "#"; clNone when empty, without "#" or not hexadecimal. A
// server's eight-digit value loses its alpha digits.
TCDColor HexTextToColor(const QString &Text);
// The product identifier new items write when the calendar sets none.
QString CDProductID();
// The VTIMEZONE component of an IANA zone id from the system tzdata, with its TZID in the
// "/origin/revision/zone" form; a link name gives its target's component. Empty for an unknown
// id. Cached, safe on any thread.
QString VTimeZoneText(const QString &Id);

class TCDCollection
{
public:
    QString Name;
    bool SupportsTasks = false;
    bool SupportsEvents = false;
    QString Href;
    QString CTag;
    TCDColor Color = clNone;
};

class TCDCalendar : public TDAVClientBase
{
public:
    TCDCalendar();
    ~TCDCalendar();
    TCDCalendar(const TCDCalendar &) = delete;
    TCDCalendar &operator=(const TCDCalendar &) = delete;

    // Stored with a trailing "/"; a URL without "%" is percent-encoded first. The iCloud service
    // and the cloud service endpoint get pre-emptive Basic, any other server the challenge.
    void SetURL(const QString &URL);
    QString URL() const { return FURL; }
    bool IsICloud() const;

    // Discovery: the principal (a 404 or a multistatus without one at the base URL retries once
    // at "/.well-known/caldav/", which FURL then keeps; 401 and 403 raise at once), the home set
    // (cached for the object's life), whether FURL is a calendar.
    QString FindPrincipal();
    QString GetCalendarHomeSet();
    bool IsCalendar();
    QString GetCTag();

    // Refills the list from the home set; a failed request, or an answer that is no multistatus,
    // leaves the previous list.
    const std::vector<std::unique_ptr<TCDCollection>> &LoadCalendars();
    const std::vector<std::unique_ptr<TCDCollection>> &Collections() const { return FCollections; }
    // Kind 0 events and to-dos, 1 events, 2 to-dos. A refused first MKCALENDAR is tried once more
    // with an empty name at a new URL; the name and colour are then set where the server differs.
    TCDCollection *CreateCalendar(const QString &Name, int Kind, TCDColor Color);
    // Deletes the collection at FURL; the local entry goes also when the server refuses.
    void DeleteCalendar();
    void SetCalendarColor(const QString &Href, TCDColor Color);
    void SetColor(TCDColor Color) { SetCalendarColor(FURL, Color); }
    void SetCalendarName(const QString &Href, const QString &Name);
    void Rename(const QString &Name) { SetCalendarName(FURL, Name); }

    // The system zone (tests set TZ); none when it has no VTIMEZONE text.
    static QTimeZone FindTimeZone();
    static bool HasVTimeZone(const QString &Id) { return !VTimeZoneText(Id).isEmpty(); }
    static QString GetVTimeZone(const QTimeZone &Zone) { return VTimeZoneText(QString::fromUtf8(Zone.id())); }

    // Items of the collection; the calendar owns them. FItems holds what the listing found (href,
    // entity tag, modification time, no text); the same href may also stand in FEvents or FTasks.
    TCDEvent *NewEvent() { return AddEvent(); }
    TCDTask *NewTask() { return AddTask(); }
    TCDEvent *AddEvent();
    TCDTask *AddTask();
    TCDItem *AddItem();
    int GetEventCount() const { return int(FEvents.size()); }
    int GetTaskCount() const { return int(FTasks.size()); }
    int GetItemCount() const { return int(FItems.size()); }
    // A bad index throws std::out_of_range.
    TCDEvent *GetEvent(int index) const;
    TCDTask *GetTask(int index) const;
    TCDItem *GetItem(int index) const;
    // The last element whose Href is the text (case-sensitive); null when none.
    TCDEvent *FindEventByHref(const QString &Href) const;
    TCDTask *FindTaskByHref(const QString &Href) const;
    TCDItem *FindItemByHref(const QString &Href) const;
    // The index of the last task with that file name; -1 when none.
    int IndexOfTaskFileName(const QString &FileName) const;

    // Empties the three lists and lists the collection's items into FItems (DataMissing and
    // ExistsOnServer set). A close of the connection before the answer raises, as does an answer
    // that is no multistatus.
    void LoadItemList();
    // One run over the elements flagged NeedsMultiget: batches of at most BatchSize (up to 1000)
    // hrefs, asked by at most MaxThreads workers at a time; the answers go into FEvents and FTasks
    // whatever list is walked (of FItems only Loaded changes). An element answered without data
    // is asked once more in the same run and then stays DataMissing. A failure raises "Error
    // loading items: " and the reason, after every worker of the run has ended.
    void MultigetItems(quint16 MaxThreads, quint16 BatchSize);
    void MultigetEvents(quint16 MaxThreads, quint16 BatchSize);
    void MultigetTasks(quint16 MaxThreads, quint16 BatchSize);
    // One run over the pending elements (Modified or ToDelete; for FItems only ToDelete): at most
    // MaxThreads workers send PUT or DELETE with the entity-tag checks, every pending element
    // unless the run is cancelled. Returns when its last worker has ended; elements stored are no
    // longer Modified, deleted ones leave the list, and a failed one keeps its StoreResult (entity
    // tag, CR LF, reason); the last failed one in list order is raised unless OnStoreError takes it.
    void StoreItems(qint32 MaxThreads);
    void StoreEvents(qint32 MaxThreads);
    void StoreTasks(qint32 MaxThreads);
    // Reads one multiget answer into FEvents and FTasks; an answer that is not a multistatus
    // raises. Safe on the workers' threads while their run waits.
    void ParseMultigetResponse(const QByteArray &answer) override;

    // Store runs of events and to-dos, after each pass, on the calling thread; setting Cancel ends
    // the run.
    std::function<void(TCDCalendar *Sender, int Done, int Total, bool &Cancel)> OnProgress;
    // When set, a store run that finds a failed item calls it instead of raising.
    std::function<void(TCDItem *Item, const QString &ErrorText)> OnStoreError;
    const std::vector<std::unique_ptr<TCDEvent>> &Events() const { return FEvents; }
    const std::vector<std::unique_ptr<TCDTask>> &Tasks() const { return FTasks; }
    // Frees the item (from the event or the task list).
    void RemoveItem(TCDItem *item);

    QTimeZone TimeZone() const { return FTimeZone; }

    QString ItemExt;
    QString ProductID;
    // The iCloud service's domain and the cloud service endpoint's host; empty: no such service.
    QString ICloudDomain;
    QString CloudServiceHost;

private:
    friend class TStoreThread;
    enum class CdcList { Items, Events, Tasks };
    std::vector<TCDItem *> elementsOf(CdcList which) const;
    void multigetRun(CdcList which, quint16 MaxThreads, quint16 BatchSize);
    void storeRun(CdcList which, qint32 MaxThreads);
    void eraseStored(CdcList which);

    // A PROPFIND with credentials only for the base URL's origin; the answer's bytes. A status
    // outside 200 to 299 raises its status line.
    QByteArray propfind(const QString &url, const QString &depth, const QByteArray &body);
    void send(const QString &method, const QString &url, const QByteArray &body);
    void checkStatus() const;
    QString findPrincipalOnce();

    QString FURL;
    QString FOrigin;
    std::vector<std::unique_ptr<TCDEvent>> FEvents;
    std::vector<std::unique_ptr<TCDTask>> FTasks;
    std::vector<std::unique_ptr<TCDCollection>> FCollections;
    QTimeZone FTimeZone;
    QString FHomeSetURL;
    std::vector<std::unique_ptr<TCDItem>> FItems;

    // Under FLock, shared with the workers of a run. During a multiget run: href to the last element of each
    // list, and the hrefs answered without data once already.
    QHash<QString, TCDItem *> FEventIndex, FTaskIndex, FItemIndex;
};
