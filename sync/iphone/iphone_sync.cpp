/*
 * Runs a phone sync as a chain of callbacks on the server that the constructor sets up and starts.
 * A hello from the paired phone opens the database and calls startKind, which asks for one kind of
 * record and returns. The answer comes back in that kind's Received handler, which merges it, lets
 * the user decide conflicts, sends the changes, stores the mappings and calls startKind with its
 * own row to move on. After the last row endRun tells the phone that the run is done. A handler
 * that finds the run cancelled or the phone gone returns without starting another kind.
 */
#include "sync/iphone/iphone_sync.h"

#include "app/core/datetime.h"
#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/utils/digests.h"
#include "db/db_connection.h"
#include "items/modules/contacts.h"
#include "items/modules/event_list.h"
#include "items/modules/pass_entries.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "sync/framework/sync_thread.h"
#include "sync/framework/sync_registry.h"
#include "sync/iphone/iphone_contact_copy.h"
#include "sync/iphone/iphone_contacts.h"
#include "sync/iphone/iphone_server_ext.h"
#include "sync/iphone/iphone_sync_pass.h"

#include <QDate>

#include <poll.h>

namespace {

// The kinds in the order a run asks for them: the bit, its status text and its step count.
struct TKindStep
{
    TItemType Kind;
    int Text;
    int Steps;
};
// A row's position is what startKind counts by: the handlers pass 0 for contacts and the constants
// below for the rest. Moving or inserting a row means changing those numbers too, or a kind is
// skipped or asked for twice.
const TKindStep KindSteps[] = {
    {itContact, 1030, 4}, {itTask, 1032, 3}, {itToDo, 1033, 4}, {itPassEntry, 1036, 4}};
constexpr int EventStep = 1;
constexpr int ToDoStep = 2;
constexpr int PassEntryStep = 3;
// The error icon of the program's message boxes.
constexpr unsigned ErrorBoxFlags = 0x10;

} // namespace

// The casts go through unsigned types so that the high bits are simply cut off: a hash of
// 0x1FFFFFFFF keeps 0xFFFFFFFF and gives -1. The result can therefore be negative.
qint32 iPhoneSyncDeviceId(const QString &DeviceID)
{
    return qint32(quint32(quint64(TextHashID(DeviceID))));
}

// A missing or empty value fails to parse and gives Default, as does "abc". " 30 " gives 30. Zero
// and negative numbers parse and are returned as they are; no range is checked here.
int iPhoneSyncDays(const TStringList_ &Params, const QString &Name, int Default)
{
    bool ok = false;
    const int days = Params.Value(Name).trimmed().toInt(&ok);
    return ok ? days : Default;
}

// The callbacks set here hold this object's address, so it has to stay in place for as long as the
// server and the thread can call them. The settings are read before the server starts at the end,
// so that no callback finds them unset.
TiPhoneSync::TiPhoneSync(TDB &DB, TThreadParam &Param, TSynchrThread &Thread)
    : FDB(&DB), FServer(std::make_unique<TiPhoneServerExt>()), FParam(&Param), FThread(&Thread),
      FWatch(Thread)
{
    TiPhoneServerExt &server = *FServer;
    server.OnClientConnect = [this](TiPhoneServer *) { ClientConnected(); };
    server.OnClientDisconnect = [this](TiPhoneServer *) { ClientDisconnected(); };
    server.OnInfoReceived = [this](TiPhoneServer *) { InfoReceived(); };
    server.OnSyncSession = [](TiPhoneServer *, bool Open) { SetSyncStatusWaitingHidden(!Open); };
    server.OnContactsReceived = [this](TiPhoneServer *) { ContactsReceived(); };
    server.OnEventsReceived = [this](TiPhoneServer *) { EventsReceived(); };
    server.OnTasksReceived = [this](TiPhoneServerExt *) { TasksReceived(); };
    server.OnPasswordsReceived = [this](TiPhoneServerExt *) { PasswordsReceived(); };
    server.OnWrongPassword = [this](TiPhoneServerExt *) { WrongPassword(); };
    // One handler serves both directions of all four kinds, since it needs only the counts and the
    // abort flag.
    const auto progress = [this](int Done, int Total, bool &Abort) { TransferProgress(Done, Total, Abort); };
    server.OnContactsReceiveProgress = progress;
    server.OnContactsSendProgress = progress;
    server.OnEventsReceiveProgress = progress;
    server.OnEventsSendProgress = progress;
    server.OnTasksReceiveProgress = progress;
    server.OnTasksSendProgress = progress;
    server.OnPasswordsReceiveProgress = progress;
    server.OnPasswordsSendProgress = progress;
    server.OnWait = [this] { WaitIdle(); };
    server.OnDescriptorsChanged = [this] { FWatch.Watch(*FServer); };
    Thread.OnMessageException = [this](TSynchrThread *) { MessageError(std::current_exception()); };

    FItemTypes = Param.ItemTypes();
    FDirection = Param.Direction();
    FDeleteItems = Param.DeleteItems();
    FidDevice = iPhoneSyncDeviceId(Param.Params().Value(QStringLiteral("DeviceID")));
    server.Port = iPhoneSyncPort(Param.Params());
    const TDateTime today = qrvl::DateToDateTime(QDate::currentDate());
    // Dates count in days, so plain subtraction works: "30" starts the range 30 days before today.
    // Without a readable setting it reaches 9125 days, 25 times 365, to each side. The range is
    // worked out once, when the object is made, not at each connection.
    FDateFrom = today - iPhoneSyncDays(Param.Params(), QStringLiteral("DateRangeFrom"), 9125);
    FDateTo = today + iPhoneSyncDays(Param.Params(), QStringLiteral("DateRangeTo"), 9125);

    FWatch.Listen(server, [&server] { server.Start(); });
}

// The order matters: the watch lets go of the server's descriptors and the thread drops the
// handler that points to this object before the server is destroyed.
TiPhoneSync::~TiPhoneSync()
{
    FWatch.Clear();
    FThread->OnMessageException = nullptr;
    FServer.reset();
}

void TiPhoneSync::ClientConnected()
{
    // Clears what an earlier run may have left here, such as the failure text set by MessageError.
    FThread->SetStatusText(QString());
    SetStatusText(QStringLiteral("Client connected"));
}

void TiPhoneSync::ClientDisconnected()
{
    if (TStatus *status = FThread->GetStatusInfo())
        status->Max = 0;
    FRunning = false;
    // Closing rolls back what a pass cut off by the phone's leaving had not committed.
    if (FDB->Connected())
        FDB->CloseDataBase();
    SetStatusText(QStringLiteral("Waiting for connection..."));
}

// A phone whose id is not exactly the paired one gets an abort before the database is opened or
// anything is requested.
void TiPhoneSync::InfoReceived()
{
    FServer->Log(QStringLiteral("InfoReceived"));
    // An empty id is no pairing: it must not match a phone that sends none either.
    const QString paired = FParam->Params().Value(QStringLiteral("DeviceID"));
    if (paired.isEmpty() || paired != FServer->DeviceUUID) {
        FServer->SendSyncAbort();
        return;
    }
    // Read afresh at each hello, so a key typed in an earlier run lasts only if PasswordsReceived
    // put it into the profile.
    FMasterPass = SecretSyncParam(FParam->Params(), QStringLiteral("MasterPass"));
    // ClientDisconnected closes the database, so a new connection normally has to open it again.
    if (!FDB->Connected())
        FDB->OpenDataBase();
    FRunning = true;
    startKind(-1);
}

// Looks for the first row after After whose kind the profile includes, sends its request and
// returns; the rest happens in the handler for the answer. With only contacts and passwords in the
// profile, startKind(-1) requests row 0, and startKind(0) then passes over rows 1 and 2 to row 3.
void TiPhoneSync::startKind(int After)
{
    for (int i = After + 1; i < int(std::size(KindSteps)); ++i) {
        const TKindStep &step = KindSteps[i];
        if (!FItemTypes.contains(step.Kind))
            continue;
        SetStatusText(LangText(step.Text));
        SetStatusStepCount(step.Steps);
        StatusStep();
        switch (step.Kind) {
        case itContact:
            FServer->RequestContacts();
            return;
        case itTask:
            FServer->RequestEvents(FDateFrom, FDateTo, false);
            return;
        case itToDo:
            FServer->RequestTasks();
            return;
        case itPassEntry:
            // The phone checks the key before it sends a password: without one nothing can come.
            if (FMasterPass.isEmpty() && !askMasterPass())
                continue;
            FServer->RequestPasswords(FMasterPass);
            return;
        default:
            continue;
        }
    }
    // Reached when no later kind is in the profile, or when the passwords were passed over because
    // the user gave no key.
    endRun();
}

// FMasterPass changes only when an answer is accepted. The limit is in UTF-8 bytes, not
// characters: an "é" counts as two. A cancelled run ends the loop as well, even if the prompt
// returned an answer.
bool TiPhoneSync::askMasterPass()
{
    for (;;) {
        QString answer;
        if (!FThread->AskPassword(LangText(4255), answer, FParam->Name(), QString(),
                                  PhoneMasterPassMaxBytes) ||
            answer.isEmpty() || cancelled())
            return false;
        // The prompt refuses a longer one; a key the phone reads differently is asked for again.
        if (answer.toUtf8().size() <= PhoneMasterPassMaxBytes) {
            FMasterPass = answer;
            return true;
        }
    }
}

void TiPhoneSync::WrongPassword()
{
    FThread->MessageBox(LangText(93), LangText(80), ErrorBoxFlags);
    // The refused key is dropped before asking, so giving up leaves none behind. Giving up calls
    // startKind with row 3, the last one, whose loop would begin at 4 and so goes straight to
    // endRun. A new key is requested with again, and the phone's answer leads either to
    // PasswordsReceived or back here.
    FMasterPass.clear();
    if (cancelled() || !askMasterPass()) {
        // Nothing of the passwords was kept: the run ends here, after the last kind.
        startKind(PassEntryStep);
        return;
    }
    FServer->RequestPasswords(FMasterPass);
}

// Leaves the database open; it is closed when the phone disconnects.
void TiPhoneSync::endRun()
{
    FRunning = false;
    FServer->SendSyncDone();
}

bool TiPhoneSync::cancelled() const
{
    return StatusCancelled() || FThread->Terminated();
}

// The sends return no result, so the handlers call this after each one and store mappings only
// when it holds.
bool TiPhoneSync::sentOk() const
{
    return !cancelled() && FServer->Connected();
}

void TiPhoneSync::TransferProgress(int Done, int Total, bool &Abort)
{
    SyncTransferProgress(*FThread, Done, Total, Abort);
}

// Called by the server while it waits during a send. Messages and socket traffic are handled in
// here, so a cancel or the phone's leaving can happen in the middle of a send.
void TiPhoneSync::WaitIdle()
{
    FThread->ProcessMessages();
    // The statuses of the send arrive on the server's own descriptors.
    FServer->Poll(50);
    if (SyncRunStopAsked(*FThread))
        FServer->Waiting = false;
}

void TiPhoneSync::MessageError(const std::exception_ptr &Failure)
{
    FRunning = false;
    // A cancelled run gets no error text, but the abort and the rollback below still take place.
    if (!cancelled()) {
        const QString text = SyncFailureText(Failure);
        FThread->SetStatusText(text);
        FServer->Log(QStringLiteral("Error: ") + text);
    }
    // Without a phone there is nobody to tell, and the thread must go on waiting for one.
    if (FServer->Connected())
        FServer->SendSyncAbort();
    // What the failed pass left uncommitted goes now, not with the next run's first write.
    for (int tr = 1; tr <= MaxWriteTransaction; ++tr)
        if (FDB->Connected() && FDB->InTransaction(tr))
            FDB->RollbackTransaction(tr);
}

// False means the decisions are not to be applied: the callers then skip both the Apply step and
// the local store, and go on to the send.
bool TiPhoneSync::askUser(std::vector<TSyncItems> &Changes)
{
    return FThread->ShowSyncChanges(Changes, LangText(1208).replace(QLatin1String("%s"), FParam->Name()),
                                    LangText(1204));
}

// Works in two rounds, contacts before groups, because the group pass is given contactMap and
// needs the phone ids that TakeOverWaiting has put there after the first send.
void TiPhoneSync::ContactsReceived()
{
    TContactList contacts(FDB, false, false, false);
    TSyncInfoList contactMap(FDB, stiPhone);
    std::vector<TSyncItems> changes;
    SyncContacts(contacts, contactMap, changes);
    if (cancelled())
        return;
    if (!changes.empty() && askUser(changes)) {
        SetStatusText(LangText(1030));
        ApplyContactDecisions(contactMap, changes);
        contacts.Store(false);
    }
    StatusStep();
    FServer->Log(QStringLiteral("AnSContactsStore"));
    FServer->SendGroupsAndContacts(true);
    if (!sentOk())
        return;
    TakeOverWaiting(contactMap);

    TSyncInfoList groupMap(FDB, stiPhone);
    SyncContactGroups(groupMap, contactMap);
    if (cancelled())
        return;
    FServer->Log(QStringLiteral("ContactsStore"));
    FServer->SendGroupsAndContacts(true);
    if (!sentOk())
        return;
    TakeOverWaiting(groupMap);
    startKind(0);
}

// Lists go first here, the reverse of contacts and their groups: to-dos are matched and placed
// through listMap, so new lists must have their phone ids before SyncToDos runs.
void TiPhoneSync::TasksReceived()
{
    TSyncInfoList listMap(FDB, stiPhone);
    SyncToDoLists(listMap);
    if (cancelled())
        return;
    FServer->Log(QStringLiteral("TasksStore"));
    FServer->SendTaskListsAndTasks(true);
    if (!sentOk())
        return;
    TakeOverWaiting(listMap);

    TToDoList todos(FDB, false);
    TSyncInfoList todoMap(FDB, stiPhone);
    std::vector<TSyncItems> changes;
    SyncToDos(todos, todoMap, listMap, changes);
    // The pass sends as it goes: a phone gone meanwhile ends it uncommitted.
    if (!sentOk())
        return;
    if (!changes.empty() && askUser(changes)) {
        SetStatusText(LangText(1033));
        ApplyToDoDecisions(todoMap, listMap, changes, *FServer);
        if (!sentOk())
            return;
        todos.Store(false);
    }
    FServer->Log(QStringLiteral("TasksStore"));
    FServer->SendTaskListsAndTasks(true);
    if (!sentOk())
        return;
    // Stored directly, without TakeOverWaiting, because the to-do mappings already carry their
    // phone ids.
    todoMap.Store(false, false);
    startKind(ToDoStep);
}

// Entries come before groups, as with contacts: SyncPassGroups is given the entry mappings after
// they have received their ids.
void TiPhoneSync::PasswordsReceived()
{
    // The phone has just checked this key: only now is a newly typed one worth keeping.
    if (FServer->PasswordChecked &&
        FMasterPass != SecretSyncParam(FParam->Params(), QStringLiteral("MasterPass"))) {
        // A key that came from the profile compares equal, so the profile is written only when the
        // key is new.
        SetSecretSyncParam(FParam->Params(), QStringLiteral("MasterPass"), FMasterPass);
        FParam->Store(false);
    }
    TPassEntryList entries(FDB, false);
    TSyncInfoList entryMap(FDB, stiPhone);
    std::vector<TSyncItems> changes;
    SyncPassEntries(entries, entryMap, changes);
    if (cancelled())
        return;
    if (!changes.empty() && askUser(changes)) {
        SetStatusText(LangText(1036));
        ApplyPasswordDecisions(entryMap, changes);
        entries.Store(false);
    }
    StatusStep();
    FServer->Log(QStringLiteral("PasswordsStore"));
    FServer->SendPassGroupsAndPasswords(true);
    if (!sentOk())
        return;
    TakeOverWaiting(entryMap);

    TSyncInfoList groupMap(FDB, stiPhone);
    SyncPassGroups(groupMap, entryMap);
    if (cancelled())
        return;
    FServer->Log(QStringLiteral("PasswordsStore"));
    FServer->SendPassGroupsAndPasswords(true);
    if (!sentOk())
        return;
    TakeOverWaiting(groupMap);
    startKind(PassEntryStep);
}

void TiPhoneSync::EventsReceived()
{
    // Only the exact value "1" selects calendars; an absent setting or any other text pairs the
    // phone's calendars with categories.
    const bool withCalendars = FParam->Params().Value(QStringLiteral("SyncCalendars")) == u"1";
    TSyncInfoList calendarMap(FDB, stiPhone);
    if (withCalendars)
        SyncCalendars(calendarMap);
    else
        SyncCategories(calendarMap);
    if (cancelled())
        return;
    FServer->Log(QStringLiteral("CalendarsStore"));
    FServer->SendCalendarsAndEvents(true);
    if (!sentOk())
        return;
    TakeOverWaiting(calendarMap);

    // Exactly one of the two pointers is set, and the event functions tell the mode by which one
    // it is. Both refer to calendarMap, which must outlive their use.
    const TSyncInfoList *categories = withCalendars ? nullptr : &calendarMap;
    const TSyncInfoList *calendars = withCalendars ? &calendarMap : nullptr;
    TTaskList events(FDB, false);
    TSyncInfoList eventMap(FDB, stiPhone);
    std::vector<TSyncItems> changes;
    SyncEvents(events, eventMap, categories, calendars, changes, FDateFrom, FDateTo);
    if (cancelled())
        return;
    if (!changes.empty() && askUser(changes)) {
        SetStatusText(LangText(1032));
        // A series' rule is stored with the copy, so the decisions and the events share one
        // transaction.
        FDB->StartTransaction(1);
        // If this or the store throws, transaction 1 stays open and MessageError rolls it back.
        ApplyEventDecisions(eventMap, categories, calendars, changes, *FServer);
        events.Store(true);
        FDB->CommitTransaction(1);
    }
    StatusStep();
    FServer->Log(QStringLiteral("CalendarsStore"));
    FServer->SendCalendarsAndEvents(true);
    if (!sentOk())
        return;
    TakeOverWaiting(eventMap);
    startKind(EventStep);
}

void TiPhoneSync::TakeOverWaiting(TSyncInfoList &Map)
{
    // Goes backwards because refused entries are deleted on the way, which would shift the ones
    // still to be visited in a forward loop.
    for (int i = Map.Count() - 1; i >= 0; --i) {
        TSyncInfo *info = Map.Get(i);
        if (info->Hash() != 1 || !info->PRecord)
            continue;
        // Contacts and their groups have numeric phone ids and set phoneId directly. The other
        // kinds have text ids, which are hashed into phoneId below. The hash stays 0 for kinds
        // that keep no content hash here.
        qint64 phoneId = 0;
        qint32 hash = 0;
        QString recordId;
        switch (Map.idDatabase()) {
        case iPSMapContacts:
            phoneId = static_cast<TiPSContact *>(info->PRecord)->RecordId;
            break;
        case iPSMapContGroups: {
            const auto *group = static_cast<TiPSContGroup *>(info->PRecord);
            phoneId = group->RecordId;
            hash = iPSNameHash(group->Name);
            break;
        }
        case iPSMapCategories:
        case iPSMapCalendars: {
            const auto *calendar = static_cast<TiPSCalendar *>(info->PRecord);
            recordId = calendar->RecordId;
            hash = CalendarRecordHash(*calendar);
            break;
        }
        case iPSMapEvents:
            recordId = static_cast<TiPSEvent *>(info->PRecord)->RecordId;
            break;
        case iPSMapToDoLists:
            recordId = static_cast<TiPSTaskList *>(info->PRecord)->RecordId;
            break;
        case iPSMapPasswords:
            recordId = static_cast<TiPSPassword *>(info->PRecord)->RecordId;
            break;
        case iPSMapPassGroups: {
            const auto *group = static_cast<TiPSPassGroup *>(info->PRecord);
            recordId = group->RecordId;
            hash = iPSNameHash(group->Title);
            if (!recordId.isEmpty())
                FServer->Log(QStringLiteral("Add4 %1 %2").arg(info->idLocalRecord()).arg(recordId));
            break;
        }
        case iPSMapToDos:
            // Mapped by the pass with the id the phone gave at once.
            continue;
        default:
            continue;
        }
        // A text id the phone never gave maps to nothing (its hash would be a real-looking id).
        if (!recordId.isEmpty())
            phoneId = TextHashID(recordId);
        if (phoneId == 0) {
            // Refused by the phone: nothing to map, the item is new again next time.
            Map.Delete(i, false);
            continue;
        }
        // The mapping lets go of the server's record, which the next request for that kind
        // discards. With PRecord null a second call passes over the entry, even if its new hash
        // happens to be 1.
        info->PRecord = nullptr;
        info->SetidRecord(phoneId);
        info->SetHash(hash);
    }
    Map.Store(false, false);
}

void iPhoneSyncRun(TDB &DB, TThreadParam &Param, TSynchrThread &Thread)
{
    RunPhoneSyncThread<TiPhoneSync>(DB, Param, Thread);
}
