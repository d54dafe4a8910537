/*
 * Runs one cloud sync: the run's thread loads its profile, finds or makes the server folder,
 * creates a worker thread for each selected kind of item, starts them together and waits for them.
 * The workers share the profile, the file password, the stop event and the log through their
 * owner, and they hand mappings to one another once a kind's done event is set. The first failure
 * gives the run its status text and sets the stop event, which ends the waits of the others. Since
 * workers read from each other, no worker object is freed before the threads have ended;
 * freeWorkers keeps that order.
 */
#include "sync/cloud/cloud_sync_thread.h"

#include "sync/cloud/cloud_calendar.h"
#include "sync/cloud/cloud_contacts.h"
#include "sync/cloud/cloud_events.h"
#include "sync/cloud/cloud_categories.h"
#include "sync/cloud/cloud_note_icons.h"
#include "sync/cloud/cloud_notes.h"
#include "sync/cloud/cloud_pass_entries.h"
#include "sync/cloud/cloud_service.h"
#include "sync/cloud/cloud_templates.h"
#include "sync/cloud/cloud_todos.h"
#include "sync/cloud/cloud_tree_lists.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/utils/internet_http.h"
#include "app/utils/log_files.h"
#include "db/db_connection.h"
#include "items/core/sync_profiles.h"
#include "items/modules/default_calendars.h"
#include "sync/dav/request/dav_urls.h"
#include "sync/dav/webdav/wd_object.h"

#include <QThread>

#include <algorithm>
#include <climits>

namespace {

enum : int {
    txtErrorCaption = 80,
    txtCheckingFolder = 1038,
    txtServiceUnavailable = 1372,
    txtMethodNotAllowed = 4269,
    txtWrongFilePassword = 4271,
    txtFilePasswordCaption = 4284,
    txtFilePasswordPrompt = 4285,
    txtStarting = 6031,
    txtStoring = 6032,
    txtFinished = 1914,
};
// The program's message box flags and answers (an error box with OK and Cancel).
constexpr unsigned cstOkCancelError = 0x1 | 0x10;
constexpr int cstIDOK = 1;
constexpr int cstHTTPUnauthorized = 401, cstHTTPMethodNotAllowed = 405, cstHTTPUnavailable = 503;

// The trailing "/" counts: OwnCloudRootOfURL appends the name as it stands, while checkFolder cuts
// its whole length to reach the parent folder and chops the "/" to get the bare name.
const QString cstFolderName = QStringLiteral("Quorvantelix/");
// The special file passwords: start over (ignore the stored mappings), and an empty entry.
const QChar cstStartOver = QChar(1), cstEmptyEntry = QChar(2);

// A kind's worker: when the profile syncs it and how it is made. Kinds without a worker yet are
// not listed; a run skips them and their mapping waits answer "none".
struct TCloudWorkerEntry
{
    // Also the index of the worker in FWorkers and of its done event, so a kind can have one
    // worker in a run.
    TCloudKind Kind;
    bool (*Selected)(const TItemTypes &Types);
    std::unique_ptr<TBaseOwnCloudThread> (*Create)(TOwnCloudSyncThread &Run);
};

bool cstEventsOrToDos(const TItemTypes &types)
{
    return types.contains(itTask) || types.contains(itToDo);
}

bool cstNotesOrPassEntries(const TItemTypes &types)
{
    return types.contains(itNote) || types.contains(itPassEntry);
}

bool cstPassEntries(const TItemTypes &types)
{
    return types.contains(itPassEntry);
}

bool cstAlways(const TItemTypes &)
{
    return true;
}

bool cstEvents(const TItemTypes &types)
{
    return types.contains(itTask);
}

bool cstToDos(const TItemTypes &types)
{
    return types.contains(itToDo);
}

bool cstNotes(const TItemTypes &types)
{
    return types.contains(itNote);
}

bool cstContacts(const TItemTypes &types)
{
    return types.contains(itContact);
}

template <class TWorker> std::unique_ptr<TBaseOwnCloudThread> cstMake(TOwnCloudSyncThread &run)
{
    return std::make_unique<TWorker>(run);
}

// The order here is the order of creation only. The workers start by the number of their kind and
// are waited for in the order of cstWaitOrder.
const TCloudWorkerEntry cstWorkers[] = {
    {TCloudKind::Templates, cstAlways, cstMake<TTemplatesSyncThread>},
    {TCloudKind::Categories, cstEventsOrToDos,
     [](TOwnCloudSyncThread &run) -> std::unique_ptr<TBaseOwnCloudThread> {
         return std::make_unique<TCategoriesSyncThread>(run);
     }},
    {TCloudKind::Calendar, cstEventsOrToDos,
     [](TOwnCloudSyncThread &run) -> std::unique_ptr<TBaseOwnCloudThread> {
         return CalendarWorkerMaker()(run);
     }},
    {TCloudKind::Events, cstEvents, cstMake<TTasksSyncThread>},
    {TCloudKind::NoteIcons, cstNotesOrPassEntries, cstMake<TNoteIconsSyncThread>},
    {TCloudKind::PassEntries, cstPassEntries, cstMake<TPassEntriesSyncThread>},
    {TCloudKind::Notes, cstNotes, cstMake<TNotesSyncThread>},
    {TCloudKind::Contacts, cstContacts, cstMake<TContactsSyncThread>},
    // The to-dos worker starts the to-do lists, the notes worker the note trees.
    {TCloudKind::ToDos, cstToDos, cstMake<TToDosSyncThread>},
};

std::array<TCloudWorkerMaker, CloudKindCount> &cstStandIns()
{
    // A maker set here takes the place of the kind's own worker. runWorkers reads the array
    // without a lock, so it has to be filled before a run starts.
    static std::array<TCloudWorkerMaker, CloudKindCount> makers;
    return makers;
}

// The workers' class names, by kind, for the log.
const char *const cstWorkerNames[CloudKindCount] = {
    "TTemplatesSyncThread",   "TCategoriesSyncThread", "TCalendarSyncThread",  "TEventsSyncThread",
    "TToDosSyncThread",       "TNoteIconsSyncThread",  "TNotesSyncThread",     "TContactsSyncThread",
    "TPassEntriesSyncThread", "TToDoListsSyncThread",  "TNoteTreesSyncThread", "TFieldsSyncThread",
    "TPassGroupsSyncThread",  "TContGroupsSyncThread"};

// The run waits for these kinds in this order; the others end before their objects are freed.
constexpr TCloudKind cstWaitOrder[] = {TCloudKind::ToDos,     TCloudKind::Events,    TCloudKind::PassEntries,
                                       TCloudKind::Contacts,  TCloudKind::Notes,     TCloudKind::NoteIcons,
                                       TCloudKind::Calendar,  TCloudKind::Templates, TCloudKind::Categories,
                                       TCloudKind::ToDoLists, TCloudKind::NoteTrees};

// The failure text of a cloud run or worker: the service's known answers by their status code.
QString cstFailureText(const std::exception_ptr &failure, bool service)
{
    // Throwing the stored exception again is the way to get its type back; the pointer must not be
    // null. The first matching handler wins, so the HTTP one stands before the general ones.
    try {
        std::rethrow_exception(failure);
    } catch (const EHTTPError &e) {
        if (e.ResponseCode() == cstHTTPMethodNotAllowed)
            return LangText(txtMethodNotAllowed);
        // Only the service gets the fixed text for 503. From another server the same code falls
        // through to the exception's own message, or to its class name if that is empty.
        if (service && e.ResponseCode() == cstHTTPUnavailable)
            return LangText(txtServiceUnavailable);
        return e.message().isEmpty() ? ExceptionClassName(e) : e.message();
    } catch (const Exception &e) {
        return e.message().isEmpty() ? ExceptionClassName(e) : e.message();
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        return message.isEmpty() ? ExceptionClassName(e) : message;
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

QString cstClassName(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return ExceptionClassName(e);
    } catch (...) {
        return QStringLiteral("Exception");
    }
}

TProxySettings cstProxy()
{
    return TProxySettings{Settings::Proxy.Type, Settings::Proxy.Host, Settings::Proxy.Port,
                          Settings::Proxy.Username, Settings::Proxy.Password};
}

} // namespace

TCloudWorkerStatus::TCloudWorkerStatus(const QString &Title, const QString &Text, int Steps)
{
    BeginThreadStatus(Title, Text, Steps, true);
}

TCloudWorkerStatus::~TCloudWorkerStatus()
{
    CloseStatus();
}

void TCloudWorkerStatus::Progress(size_t Done, size_t Total)
{
    // Cut to the range of int before the cast: 3,000,000,000 is shown as 2,147,483,647 instead of
    // turning negative.
    SetStatusProgress(int(std::min<size_t>(Done, INT_MAX)), int(std::min<size_t>(Total, INT_MAX)));
}

void SetCloudStandInWorker(TCloudKind Kind, TCloudWorkerMaker Maker)
{
    cstStandIns()[size_t(Kind)] = std::move(Maker);
}

QString OwnCloudRootOfURL(const QString &URL)
{
    // Searched without regard to case, but the URL is cut from its original spelling. The 10 is
    // the length of "remote.php": a path "/oc/remote.php/dav/x" becomes "/oc/remote.php/webdav/"
    // plus the folder, and whatever followed is dropped.
    const int at = URL.toLower().indexOf(QLatin1String("remote.php"));
    if (at >= 0)
        return URL.left(at + 10) + QStringLiteral("/webdav/") + cstFolderName;
    const QString server = URLServerWithScheme(URL);
    // One character more than the server is just its "/", so an address with or without that slash
    // gets the default path below. A longer one, such as a path "/files", is taken as the WebDAV
    // root itself.
    if (URL.length() > server.length() + 1)
        return URL + (URL.endsWith(u'/') ? QString() : QStringLiteral("/")) + cstFolderName;
    return server + QStringLiteral("/remote.php/webdav/") + cstFolderName;
}

// --- TBaseOwnCloudThread ---

TBaseOwnCloudThread::TBaseOwnCloudThread(TOwnCloudSyncThread &Owner, TCloudKind Kind)
    : TBaseSynchrThread(0, Owner.Connection(), false), FOwner(Owner), FKind(Kind)
{
}

TBaseOwnCloudThread::~TBaseOwnCloudThread()
{
    Log(QStringLiteral("Destroy ") + QLatin1String(cstWorkerNames[size_t(FKind)]));
    // WaitUntilDone can return early on a stop or a failure, so StopAndWait has to follow it. A
    // worker whose thread uses members of its own class must have ended before this point, through
    // EndThread or its own destructor.
    WaitUntilDone();
    StopAndWait();
    Log(QStringLiteral("Destroy OK"));
}

bool TBaseOwnCloudThread::Cancelled()
{
    return FOwner.StopEvent().IsSet() || Terminated();
}

void TBaseOwnCloudThread::TransferProgress(TWDObject &Source, qint64 Done, qint64 Total, bool &Cancel)
{
    // Only the worker writes its own record: the transfer threads have none of their own.
    if (QThread::currentThread() == this)
        ::SetStatusProgress(int(std::clamp<qint64>(Done, 0, INT_MAX)),
                            int(std::clamp<qint64>(Total, 0, INT_MAX)));
    Cancel = Cancelled();
    // This picks the overload for TWDObject, which ignores both numbers and counts the object
    // once. The run's total is therefore one of items, not of bytes.
    if (!Cancel)
        FOwner.UpdateProgress(&Source, Done, Total);
}

void TBaseOwnCloudThread::Log(const QString &Text)
{
    FOwner.Log(Text);
}

bool TBaseOwnCloudThread::WaitEvent(TManualResetEvent &Event)
{
    Log(QStringLiteral("WaitEvent %1  %2")
            .arg(quintptr(&Event), 0, 16)
            .arg(quintptr(&FOwner.StopEvent()), 0, 16));
    const int ended = WaitAny({&Event, &FOwner.StopEvent()});
    Log(QStringLiteral("Wait end"));
    // A set event alone is not enough: a failure of this worker or of the run also makes the
    // answer false, and callers then must not use what they waited for.
    return ended == 0 && StatusText().isEmpty() && FOwner.StatusText().isEmpty();
}

qint32 TBaseOwnCloudThread::ProfileID() const
{
    return FOwner.FidThread();
}

TThreadParam &TBaseOwnCloudThread::Profile() const
{
    return FOwner.Profile();
}

bool TBaseOwnCloudThread::waitMappings(TCloudKind Kind, TSyncInfoList *&Mappings)
{
    Mappings = nullptr;
    TBaseOwnCloudThread *worker = FOwner.Worker(Kind);
    // Without a worker of that kind the answer comes at once. A worker that fails before its event
    // is set ends the wait too, through the stop event set by WorkerFailed.
    if (!worker || !WaitEvent(FOwner.KindDone(Kind)))
        return false;
    // The list stays the other worker's. It can be read up to the end of this thread, because
    // freeWorkers ends the threads before it frees the objects.
    Mappings = worker->Mappings();
    return Mappings != nullptr;
}

bool TBaseOwnCloudThread::WaitKindEnd(TCloudKind Kind)
{
    TBaseOwnCloudThread *worker = FOwner.Worker(Kind);
    if (!worker)
        return true;
    // A worker that ends without its results (stopped on its own) never sets its kind's event:
    // the end of its thread ends the wait too.
    Log(QStringLiteral("WaitEvent %1  %2")
            .arg(quintptr(&FOwner.KindDone(Kind)), 0, 16)
            .arg(quintptr(&worker->DoneEvent()), 0, 16));
    WaitAny({&FOwner.KindDone(Kind), &worker->DoneEvent(), &FOwner.StopEvent()});
    Log(QStringLiteral("Wait end"));
    // It does not matter here which event ended the wait. A worker that ended without results
    // still gives true, as does a kind without a worker; so true means that the kind is over, not
    // that it has mappings.
    return !Cancelled() && StatusText().isEmpty() && FOwner.StatusText().isEmpty();
}

bool TBaseOwnCloudThread::WaitCategoryMappings(TSyncInfoList *&Mappings)
{
    return waitMappings(TCloudKind::Categories, Mappings);
}

bool TBaseOwnCloudThread::WaitNoteIconMappings(TSyncInfoList *&Mappings)
{
    return waitMappings(TCloudKind::NoteIcons, Mappings);
}

void TBaseOwnCloudThread::Execute()
{
    TBaseSynchrThread::Execute();
    if (Cancelled())
        Log(QStringLiteral("Cancel"));
    // Set last and also after a cancel, since runWorkers and WaitUntilDone wait for it as the sign
    // that the work is over.
    FDoneEvent.SetEvent();
}

void TBaseOwnCloudThread::HandleError(const std::exception_ptr &Failure)
{
    const QString text = cstFailureText(Failure, FOwner.IsService());
    // The worker's own text comes before WorkerFailed, which sets the stop event: threads woken by
    // it test the status texts to learn that their wait has failed.
    SetStatusText(text);
    Log(QStringLiteral("Error: ") + cstClassName(Failure) + QStringLiteral("  ") + text);
    FOwner.WorkerFailed(text);
}

TServerFileAccess TBaseOwnCloudThread::FileAccess()
{
    TServerFileAccess access;
    access.ServerRoot = FOwner.Root();
    access.UserName = Profile().Login();
    access.Password = Profile().Password();
    // The password as it is now: one given earlier in the run to another worker is used from the
    // start, without a second prompt.
    access.FilePassword = FOwner.FilePassword();
    access.Proxy = cstProxy();
    access.CAFile = CloudSyncCAFile;
    if (Settings::Sync.FullLogs)
        access.Log = [this](const QString &text) { Log(text); };
    // These callbacks hold this worker, so the access and the merge run built on it must not
    // outlive it.
    access.Cancelled = [this] { return Cancelled(); };
    access.StopRun = [this] { FOwner.StopEvent().SetEvent(); };
    access.AskFilePassword = [this](TWebDAV &sender, bool &cancel) {
        QString password;
        // The password that has just failed goes along, so the run can tell a worker that is
        // merely behind from one that tried the latest answer.
        cancel = !FOwner.AskFilePassword(sender.EncryptionPassword(), password);
        if (!cancel)
            sender.SetEncryptionPassword(password);
    };
    return access;
}

TCloudMergeRun TBaseOwnCloudThread::MergeRun(TDB &db)
{
    // Fills what is the same for the kinds. Steps such as RowsRead and LocalDone are left to the
    // caller, and run.DB is a plain pointer, so the connection must stay open until the merge is
    // over.
    TCloudMergeRun run;
    run.DB = &db;
    run.SyncType = Profile().SyncType();
    run.ProfileID = ProfileID();
    run.Direction = Profile().Direction();
    run.DeleteItems = Profile().DeleteItems();
    run.Files = FileAccess();
    run.Cancelled = [this] { return Cancelled(); };
    run.Log = [this](const QString &text) { Log(text); };
    return run;
}

void TBaseOwnCloudThread::WaitUntilDone()
{
    // A terminated or failed worker is not waited for. Otherwise the wait also ends with the run's
    // stop event, so the thread may still be running on return; callers follow with StopAndWait.
    if (!Terminated() && StatusText().isEmpty())
        WaitEvent(FDoneEvent);
}

void TBaseOwnCloudThread::EndThread()
{
    // Meant to be called while the whole object exists, so the thread can finish with the members
    // of the derived class still in place.
    WaitUntilDone();
    StopAndWait();
}

void TBaseOwnCloudThread::SignalKindDone()
{
    FOwner.KindDone(FKind).SetEvent();
}

// --- TOwnCloudSyncThread ---

TOwnCloudSyncThread::TOwnCloudSyncThread(qint32 ProfileID, const TDB &Connection, bool Background)
    : TBaseSynchrThread(ProfileID, Connection, Background)
{
}

TOwnCloudSyncThread::~TOwnCloudSyncThread()
{
    StopAndWait();
}

void TOwnCloudSyncThread::Cancel()
{
    TBaseSynchrThread::Cancel();
    // This event is what reaches the workers: it wakes their waits and turns their Cancelled()
    // true.
    FStopEvent.SetEvent();
}

void TOwnCloudSyncThread::Log(const QString &Text)
{
    // Run and worker threads log at the same time, and ExecuteSync frees the log under the same
    // lock. Without a log the text is dropped.
    std::lock_guard guard(FLogLock);
    if (FLog)
        FLog->Add(LogThreadId(), Text);
}

TBaseOwnCloudThread *TOwnCloudSyncThread::Worker(TCloudKind Kind) const
{
    return FWorkers[size_t(Kind)].get();
}

void TOwnCloudSyncThread::WorkerFailed(const QString &Text)
{
    // The first failure keeps its text; later ones are often only its effect. The text comes
    // before the event, so that a woken worker finds it.
    if (StatusText().isEmpty())
        SetStatusText(Text);
    FStopEvent.SetEvent();
}

QString TOwnCloudSyncThread::FilePassword() const
{
    std::lock_guard guard(FPasswordLock);
    return FFilePassword;
}

bool TOwnCloudSyncThread::FilePasswordCancelled() const
{
    std::lock_guard guard(FPasswordLock);
    return FFilePasswordCancelled;
}

bool TOwnCloudSyncThread::AskFilePassword(const QString &FailedPassword, QString &NewPassword)
{
    // Held while the dialogs are open, so that other workers with the same trouble wait here and
    // get the answer instead of opening a second prompt.
    std::lock_guard guard(FPasswordLock);
    if (FFilePasswordCancelled)
        return false;
    // Asks only if there is no answer yet or the latest one is what failed. If the user has given
    // "b", a worker that failed with the old "a" gets "b" without a prompt; one that failed with
    // "b" clears it and asks again.
    if (FFilePassword.isEmpty() || FFilePassword == FailedPassword) {
        FFilePassword.clear();
        QString entered;
        if (!AskPassword(LangText(txtFilePasswordPrompt), entered, LangText(txtFilePasswordCaption)))
            FFilePasswordCancelled = true;
        else
            FFilePassword = entered.isEmpty() ? QString(cstEmptyEntry) : entered;
    }
    // Reached with an unusable answer: the password that has just failed typed again, or an empty
    // entry, which is stored as its own mark so that it is not taken for "not asked yet".
    if (!FFilePasswordCancelled &&
        (FFilePassword == FailedPassword || FFilePassword == QString(cstEmptyEntry))) {
        if (MessageBox(LangText(txtWrongFilePassword), LangText(txtErrorCaption), cstOkCancelError) ==
            cstIDOK)
            FFilePassword = QString(cstStartOver);
        // Set for both answers of the box, so the transfer that asked gives up either way and
        // later callers are refused at once. A start-over is told from a plain cancel only by the
        // stored password.
        FFilePasswordCancelled = true;
    }
    NewPassword = FFilePassword;
    return !FFilePasswordCancelled;
}

void TOwnCloudSyncThread::UpdateProgress(const void *Source, qint64 Done, qint64 Total)
{
    std::lock_guard guard(FProgressLock);
    // The sum is kept as it goes: a run of many thousand files must not add them all up again at
    // every report.
    const auto entry = Source ? FProgress.find(Source) : FProgress.end();
    if (entry == FProgress.end()) {
        // A source seen for the first time adds its count as it is. Without a source nothing is
        // remembered, so such a caller must pass increments and not running totals.
        FProgressSum += Done;
        if (Source)
            FProgress.emplace(Source, TProgressInfo{Done, Total});
    } else if (Done < entry->second.Done) {
        // A new batch of the source: the last one counts as done in full.
        FProgressSum += entry->second.Total - entry->second.Done + Done;
        entry->second = {Done, Total};
    } else {
        // Known sources report running totals, so only the growth is added. Reports of 3 of 10 and
        // then 8 of 10 bring the sum to 3 and 8; a following 2 of 5 is a new batch and brings it
        // to 12, the 10 of the old batch plus 2.
        FProgressSum += Done - entry->second.Done;
        entry->second = {Done, Total};
    }
    if (FProgressSum <= 0)
        return;
    // Told under the lock, so the texts follow one another in the order of their sums.
    if (TStatus *status = GetStatusInfo())
        SetThreadStatusText(*status, QStringLiteral("Synchronized: %1 items").arg(FProgressSum));
}

void TOwnCloudSyncThread::UpdateProgress(const TWDObject *Source, qint64, qint64)
{
    // With 1 of 1 the first report of an object adds one, and repeated reports find the same entry
    // and add nothing.
    UpdateProgress(static_cast<const void *>(Source), 1, 1);
}

qint64 TOwnCloudSyncThread::ProgressDone() const
{
    std::lock_guard guard(FProgressLock);
    return FProgressSum;
}

bool TOwnCloudSyncThread::askProfileLogin()
{
    QString login = FProfile->Login(), password = FProfile->Password();
    bool remember = true;
    if (!AskLogin(FProfile->Name(), login, password, remember))
        return !FProfile->Password().isEmpty();
    // Put into the loaded profile whether remembered or not, because the workers take their login
    // from it.
    FProfile->SetLogin(login);
    FProfile->SetPassword(password);
    if (remember)
        FProfile->Store(false);
    return !password.isEmpty();
}

std::unique_ptr<TWebDAV> TOwnCloudSyncThread::folderClient(const QString &URL)
{
    auto dav = std::make_unique<TWebDAV>();
    if (Settings::Sync.FullLogs)
        dav->SetOnLog([this](const QString &text) { Log(text); });
    // The login, proxy and certificates are in place before the client gets its URL and is used.
    dav->SetUserName(FProfile->Login());
    dav->SetPassword(FProfile->Password());
    dav->SetProxy(cstProxy());
    if (!CloudSyncCAFile.isEmpty())
        dav->SetCAFile(CloudSyncCAFile);
    dav->SetMaxThreads(2);
    dav->SetURL(URL);
    return dav;
}

void TOwnCloudSyncThread::findRoot()
{
    if (FProfile->SyncType() == stQRVLCloud) {
        // The service's root always comes from the setting, and the profile's URL follows it. For
        // another server only FRoot is derived, and the URL the user gave stays.
        FRoot = CloudServiceURL();
        FProfile->SetURL(FRoot);
    } else {
        FRoot = OwnCloudRootOfURL(FProfile->URL());
    }
}

bool TOwnCloudSyncThread::checkFolder()
{
    const bool service = FProfile->SyncType() == stQRVLCloud;
    try {
        // The two sorts of server differ from here on. The service's folder must exist, so no root
        // is an error. On another server a missing root or an HTTP error leads on to making the
        // folder.
        if (folderClient(FRoot)->GetRoot())
            return true;
        if (service)
            throw ECloudSyncError(QStringLiteral("The server folder %1 cannot be read").arg(FRoot));
    } catch (const EHTTPError &e) {
        if (!service)
            Log(QStringLiteral("No folder: ") + e.message());
        else if (e.ResponseCode() == cstHTTPUnauthorized) {
            // The folder is not read again: the workers' first file tells a wrong login.
            return askProfileLogin();
        } else
            throw;
    }
    if (service)
        return true;
    // A first run on this account: the folder is made in the account's files.
    std::unique_ptr<TWebDAV> dav = folderClient(FRoot.left(FRoot.length() - cstFolderName.length()));
    // This client stands on FRoot without the folder name, so for ".../webdav/" plus the folder it
    // reads ".../webdav/". An HTTP error here is no longer caught and ends the run.
    TWDObject *parent = dav->GetRoot();
    if (!parent)
        throw ECloudSyncError(QStringLiteral("The server folder %1 cannot be read").arg(FRoot));
    dav->CreateFolder(*parent, cstFolderName.chopped(1));
    return true;
}

void TOwnCloudSyncThread::runWorkers()
{
    const TItemTypes types = FProfile->ItemTypes();
    // A profile of its own account keeps its calendars, lists and trees there.
    if ((types.contains(itContact) || types.contains(itNote) || types.contains(itTask) ||
         types.contains(itToDo)) &&
        FProfile->Params().Value(QStringLiteral("SyncCalendars")) == QLatin1String("1"))
        EnsureAccount(*FDB, FProfile->idThreadParam(), FProfile->Name());
    // The folder check counts as the first step and is done by now: with three workers from the
    // table the bar goes from 1 of 4 to 4 of 4.
    int total = 1;
    for (const TCloudWorkerEntry &entry : cstWorkers)
        if (entry.Selected(types) && !cstStandIns()[size_t(entry.Kind)]) {
            FWorkers[size_t(entry.Kind)] = entry.Create(*this);
            ++total;
        }
    for (size_t k = 0; k < size_t(CloudKindCount); ++k)
        if (!FWorkers[k] && cstStandIns()[k]) {
            FWorkers[k] = cstStandIns()[k](*this);
            ++total;
        }
    int done = 1;
    SetStatusProgress(done, total);
    // Every worker exists before the first starts: a worker may ask the run for another's.
    for (const auto &worker : FWorkers)
        if (worker)
            worker->Start();
    for (const TCloudKind kind : cstWaitOrder) {
        TBaseOwnCloudThread *worker = Worker(kind);
        if (!worker)
            continue;
        // The done event stays set, so a worker that ended before its turn lets the loop pass at
        // once. Any other index is the stop event; the workers still running are then ended by
        // freeWorkers.
        if (WaitAny({&worker->DoneEvent(), &FStopEvent}) != 0)
            break;
        SetStatusProgress(++done, total);
    }
}

void TOwnCloudSyncThread::freeWorkers()
{
    // Every thread ends before any worker goes: a worker reads another's mappings up to its own
    // end (the to-dos the contacts'), and a stopped run ends them in any order.
    for (auto it = FWorkers.rbegin(); it != FWorkers.rend(); ++it)
        if (*it)
            (*it)->EndThread();
    // The pointers are null afterwards, so the second call, made when ExecuteSync closes, finds
    // nothing to do.
    for (auto it = FWorkers.rbegin(); it != FWorkers.rend(); ++it)
        it->reset();
}

void TOwnCloudSyncThread::ExecuteSync()
{
    FDB = OpenConnection();
    FProfiles = std::make_unique<TThreadParamList>(FDB.get());
    FProfiles->Load(FidThread());
    FProfile = FProfiles->FindParam(FidThread());
    // No profile for this id: nothing has been opened yet, so there is nothing to close.
    if (!FProfile)
        return;
    FService = FProfile->SyncType() == stQRVLCloud;
    OpenStatus(FProfile->Name(), 0, true);
    // One bar for the whole run: each status text below is a step; the step of the folder and the
    // workers moves on as each worker ends.
    SetStatusStepCount(4);
    struct TClosing
    {
        TOwnCloudSyncThread &run;
        // Runs on each way out from here on, by return or by exception. The log's lock is taken
        // only after the workers are gone, as their last log lines need that same lock and waiting
        // for them while holding it would never end.
        ~TClosing()
        {
            // Workers go first: their threads may still log.
            run.freeWorkers();
            CloseStatus();
            std::lock_guard guard(run.FLogLock);
            run.FLog.reset();
        }
    } closing{*this};
    if (Settings::Sync.FullLogs) {
        std::lock_guard guard(FLogLock);
        FLog = std::make_unique<TLog>(FProfile->SyncType() == stQRVLCloud ? QStringLiteral("QRVLCloudSync")
                                                                          : QStringLiteral("OwnCloudSync"));
    }
    try {
        // The global SetStatusText below writes the progress display; the member of the same name
        // holds the failure text, and a non-empty one means that the run has failed.
        Log(QStringLiteral("Start Sync %1  %2").arg(FProfile->Name()).arg(FidThread()));
        ::SetStatusText(LangText(txtStarting));
        SetStatusProgress(0, 1);
        // Without a password there is nothing to log in with: leaving the prompt unanswered ends
        // the run before the server is contacted.
        if (FProfile->Password().isEmpty() && !askProfileLogin())
            return;
        findRoot();
        ::SetStatusText(LangText(txtCheckingFolder));
        if (!checkFolder())
            return;
        runWorkers();
        // A worker that failed has left its kind half done: the profile keeps its stamps and
        // ctags of before, so the next run does the work again.
        if (!this->StatusText().isEmpty())
            return;
        // The collections' ctags as the workers left them; a stopped run keeps the old ones.
        if (auto *calendar = static_cast<TCalendarSyncThread *>(Worker(TCloudKind::Calendar));
            calendar && !StatusCancelled() && !FStopEvent.IsSet())
            calendar->RefreshCTags(*FProfile);
        // Comes before freeWorkers because the ctags above are taken from the calendar worker,
        // which must still exist.
        FProfile->Store(false);
        ::SetStatusText(LangText(txtStoring));
        // Done here and not left to the closing, so that "finished" is shown and "Sync OK" logged
        // only after the last thread has ended.
        freeWorkers();
        ::SetStatusText(LangText(txtFinished));
        if (!StatusCancelled() && !FStopEvent.IsSet())
            Log(QStringLiteral("Sync OK"));
    } catch (...) {
        // Logged here because the closing frees the log as the exception leaves this method,
        // before it can reach HandleError.
        Log(QStringLiteral("Error: ") + cstFailureText(std::current_exception(), IsService()));
        throw;
    }
}

void TOwnCloudSyncThread::HandleError(const std::exception_ptr &Failure)
{
    SetStatusText(cstFailureText(Failure, IsService()));
}

std::unique_ptr<TBaseSynchrThread> NewCloudSyncThread(qint32 ProfileID, const TDB &Connection,
                                                      bool Background)
{
    return std::make_unique<TOwnCloudSyncThread>(ProfileID, Connection, Background);
}
