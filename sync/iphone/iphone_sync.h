#pragma once

// The run of a phone profile: TiPhoneSync owns the phone server on the profile's sync thread and,
// each time the paired phone says hello, asks it for one kind of record after the other, merges
// what came with the database (the passes, iphone_sync_passes*.cpp), lets the user decide the
// conflicts in the change list, sends the changes back and keeps the phone's ids in the
// profile's mappings. Everything here runs on the sync thread.
//
// A pass keeps a phone record made in this run on a waiting mapping (Hash 1, the record in
// PRecord) until the send has given the record its phone id; a record the phone refused never
// gets one, and its mapping is dropped so that the local item stays new rather than looking
// deleted on the phone at the next run.

#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"
#include "sync/framework/sync_items.h"
#include "sync/framework/sync_server_watch.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TContact;
class TContactList;
class TDB;
class TSynchrThread;
class TThreadParam;
class TPassEntry;
class TPassEntryList;
class TTask;
class TTaskList;
class TToDo;
class TToDoList;
class TiPhoneServerExt;
class TiPSCalendar;
class TiPSContact;
class TiPSEvent;
class TiPSPassword;
class TiPSTask;

// The mapping lists' remote databases, one per kind of record.
enum : qint32 {
    iPSMapCategories = -1,
    iPSMapEvents = -2,
    iPSMapContGroups = -3,
    iPSMapContacts = -4,
    iPSMapPassGroups = -5,
    iPSMapPasswords = -6,
    iPSMapToDoLists = -7,
    iPSMapToDos = -8,
    iPSMapCalendars = -9,
};

inline constexpr quint16 iPSDefaultPort = 21113;
// The phone's clock and ours are matched to the second, its change times not better than that.
inline constexpr double iPSPhoneTolerance = 10.0 / 86400.0;

// The device number of the mappings: the low 32 bits of the paired phone's id hash.
qint32 iPhoneSyncDeviceId(const QString &DeviceID);
// "Port" of the profile; a value that is not a port number gives the default.
inline quint16 iPhoneSyncPort(const TStringList_ &Params)
{
    return SyncProfilePort(Params, iPSDefaultPort);
}
// A whole-days number setting, Default when it does not read.
int iPhoneSyncDays(const TStringList_ &Params, const QString &Name, int Default);

// Whether an unmapped phone contact stands for that unmapped local one: the same first name, last
// name and company, as exact texts.
bool IsSameContactRecord(const TiPSContact &Record, TContact &Contact);
// Whether an unmapped phone to-do stands for that unmapped local one: the same start and due
// dates and title, the same list by ListMap, and the same parent by ToDoMap (or neither has one).
bool IsSameToDoRecord(const TiPSTask &Record, TToDo &ToDo, const TSyncInfoList &ListMap,
                      const TSyncInfoList &ToDoMap);
// Whether an unmapped phone password stands for that unmapped local entry: the same title and
// user name, as exact texts.
bool IsSamePasswordRecord(const TiPSPassword &Record, TPassEntry &Entry);

// The content hash of a phone calendar kept in its mapping: the low 32 bits of the id hash of its
// title, "|" and its colour as a signed number.
qint32 CalendarRecordHash(const TiPSCalendar &Record);
// Whether an unmapped phone event stands for that unmapped local one: the same start, end and
// title; in calendar mode (no CategoryMap) also calendars paired by CalendarMap. Without either
// map never.
bool IsSameEventRecord(const TiPSEvent &Record, TTask &Event, const TSyncInfoList *CategoryMap,
                       const TSyncInfoList *CalendarMap);
// Whether an event touches the first or last day of the range From..To or lies beyond: the phone
// may not have sent it although it is ours to keep.
bool iPhoneEventAtRangeEdge(TDateTime Start, TDateTime End, TDateTime From, TDateTime To);

class TiPhoneSync
{
public:
    // Starts the server on the profile's port. A taken port leaves the status text 4254 and a
    // server that does not listen: the thread then idles until it is stopped.
    TiPhoneSync(TDB &DB, TThreadParam &Param, TSynchrThread &Thread);
    ~TiPhoneSync();
    TiPhoneSync(const TiPhoneSync &) = delete;
    TiPhoneSync &operator=(const TiPhoneSync &) = delete;

    TiPhoneServerExt &Server() { return *FServer; }

    void ClientConnected();
    void ClientDisconnected();
    void InfoReceived();
    void ContactsReceived();
    void EventsReceived();
    void TasksReceived();
    void PasswordsReceived();
    // The phone's check of the master password failed: the user is asked again (an empty answer
    // or a cancel ends the passwords without storing any); a new password is kept in the profile.
    void WrongPassword();
    void TransferProgress(int Done, int Total, bool &Abort);
    void WaitIdle();
    // A failure while a message or the socket was handled: the status text says it, and a phone
    // still connected is told to abort. The thread goes on waiting for the next connection.
    void MessageError(const std::exception_ptr &Failure);

    // The passes, each in one write transaction of the thread's connection.
    void SyncContacts(TContactList &Contacts, TSyncInfoList &Map, std::vector<TSyncItems> &Changes);
    void SyncContactGroups(TSyncInfoList &Map, TSyncInfoList &ContactMap);
    // The phone's calendars with the event categories (profile "SyncCalendars" not "1") or with
    // the calendars of account 1; then the events of the date range (one map of the two given).
    void SyncCategories(TSyncInfoList &Map);
    void SyncCalendars(TSyncInfoList &Map);
    void SyncEvents(TTaskList &Events, TSyncInfoList &Map, const TSyncInfoList *CategoryMap,
                    const TSyncInfoList *CalendarMap, std::vector<TSyncItems> &Changes, TDateTime DateFrom,
                    TDateTime DateTo);
    void SyncToDoLists(TSyncInfoList &Map);
    void SyncToDos(TToDoList &ToDos, TSyncInfoList &Map, TSyncInfoList &ListMap,
                   std::vector<TSyncItems> &Changes);
    void SyncPassEntries(TPassEntryList &Entries, TSyncInfoList &Map, std::vector<TSyncItems> &Changes);
    void SyncPassGroups(TSyncInfoList &Map, TSyncInfoList &EntryMap);

    // Gives the waiting mappings of the list their phone ids after a send and stores the list;
    // mappings whose record the phone refused are dropped.
    void TakeOverWaiting(TSyncInfoList &Map);

private:
    // The next kind after Done among the profile's (none: the run ends).
    void startKind(int After);
    void endRun();
    bool cancelled() const;
    // The send went well and the phone is still there.
    bool sentOk() const;
    bool askUser(std::vector<TSyncItems> &Changes);
    // Asks for the master password until the phone can check one: false when the user gave none.
    bool askMasterPass();

    TDB *FDB;
    TItemTypes FItemTypes;
    qint32 FidDevice = 0;
    TSyncDirection FDirection = sd2Way;
    bool FDeleteItems = false;
    QString FMasterPass;
    std::unique_ptr<TiPhoneServerExt> FServer;
    TThreadParam *FParam;
    TSynchrThread *FThread;
    TDateTime FDateFrom = 0;
    TDateTime FDateTo = 0;
    TSyncServerWatch FWatch;
    bool FRunning = false;
};

// The profile's run on its thread; returns when the thread is stopped.
void iPhoneSyncRun(TDB &DB, TThreadParam &Param, TSynchrThread &Thread);
