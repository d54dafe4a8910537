#include "ui/common/view_load_threads.h"

#include "db/db_connection.h"
#include "db/db_events.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_info_list.h"
#include "items/core/item_list.h"
#include "items/modules/base_task.h"
#include "items/modules/base_task_list.h"
#include "items/modules/contacts.h"
#include "items/modules/event_list.h"
#include "items/modules/notes.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "items/modules/todo_lists.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ViewLoad {

class TSyncThread
{
public:
    // The snapshot is taken here, on the user-interface thread.
    TSyncThread(const void *List, const TDB *Source, TItemType ItemType, QObject *Window)
        : FList(List), FSource(Source), FItemType(ItemType), FWnd(Window),
          FSourceName(Source->DatabaseName()), FSourcePassword(Source->Password()),
          FSourceCryptoAlg(Source->CryptoAlg())
    {
    }
    ~TSyncThread();

    void Execute();
    bool HasResult() const
    {
        return !FDeleted.isEmpty() || (FItems && FItems->Count() > 0) ||
               (FAttachments && FAttachments->Count() > 0);
    }

    const void *const FList;
    const TDB *const FSource;
    const TItemType FItemType;
    // Read on the user-interface thread only.
    const QPointer<QObject> FWnd;
    quint64 FSerial = 0;
    // The refreshes' generation when this one started: a connection of an older one is not kept.
    quint64 FGeneration = 0;
    // What a spare connection must match to serve this refresh, read on the user-interface thread.
    const QString FSourceName;
    const QByteArray FSourcePassword;
    const int FSourceCryptoAlg;
    // The body ran to its end, so the connection is in a known state and may serve another refresh.
    bool FReusable = false;
    std::atomic<bool> FCancelled = false;
    // Written and read under the list's lock.
    bool FDone = false;
    TQRVLItemInfoList FInfos;
    TDateTime FFromTime = 0;
    TDateTime FToTime = 0;
    bool FCollectedAdr = false;

    // Declared before the lists so that it is closed after them.
    std::unique_ptr<TDB> FDB;
    std::unique_ptr<TQRVLItemList> FItems;
    std::unique_ptr<TAttachmentList> FAttachments;
    QStringList FDeleted;

private:
    bool createFreshList();
    void loadAll();
    void loadStamps(TQRVLItemInfoList &Fresh);
    void loadChanged(const QStringList &IDs);
    void prepareForMerge();
};

} // namespace ViewLoad

using ViewLoad::TSyncThread;

namespace {

constexpr TItemTypes ScheduleTypes{itTask, itToDo};
constexpr int ExitWaitMs = 10000;
constexpr QEvent::Type ResultReadyEvent = static_cast<QEvent::Type>(QEvent::User + 201);

struct TResultReady : QEvent
{
    explicit TResultReady(quint64 Serial) : QEvent(ResultReadyEvent), serial(Serial) {}
    quint64 serial;
};

// Hands a finished thread's notice to its window on the user-interface thread, where it can tell
// whether the window and the uncancelled result still exist.
class TResultRelay : public QObject
{
public:
    bool event(QEvent *e) override;
};

// The system thread behind a refresh. A thread's body ending is not the thread ending: the
// runtime and the engine client still tear down its thread-local state afterwards. Every thread is
// therefore joined, so that "idle" means gone and none is left running into process exit.
struct TWorker
{
    std::thread thread;
    bool ended = false; // body finished; only the join is left
};

struct TViewLoadThreadList
{
    std::mutex lock;
    std::vector<TSyncThread *> threads;
    std::list<TWorker> workers;
    quint64 nextSerial = 1;
    int running = 0;
    std::condition_variable idle;
    TResultRelay relay;
    // Spare connections, see takeSpareConnection.
    struct TSpare
    {
        const TDB *source;
        std::unique_ptr<TDB> db;
    };
    std::vector<TSpare> spares;
    quint64 generation = 1;
};

// At most this many finished refreshes leave their connections open: a window refreshes one or
// two lists at a time.
constexpr size_t MaxSpareConnections = 2;

void joinEndedWorkers();
void stopAtExit();

// Created with the first thread and kept to the end of the process: a thread body still running at
// exit must find it.
TViewLoadThreadList *ViewLoadThreads = nullptr;

void dropSpareConnections(const TDB *Source);

TViewLoadThreadList &viewLoadThreads()
{
    if (!ViewLoadThreads) {
        ViewLoadThreads = new TViewLoadThreadList;
        static const char key = 0;
        TDBEvents::RegisterEvent(dbeStopThreads, &key, StopViewLoadThreads);
        qAddPostRoutine(stopAtExit);
        SetBeforeDBCloseHook([](const TDB &Closing) { dropSpareConnections(&Closing); });
    }
    return *ViewLoadThreads;
}

// Attaching costs about as much as reading a few thousand rows, and windows refresh on every change
// another connection makes, so a finished refresh leaves its connection for the next one on the
// same source. A spare belongs to the list (under its lock) or to exactly one refresh; it goes when
// its source closes or refreshes are stopped. Its read transaction reads committed data, so a spare
// sees every change made since it was last used.
std::unique_ptr<TDB> takeSpareConnection(const TSyncThread &Thread)
{
    TViewLoadThreadList &all = *ViewLoadThreads;
    std::lock_guard guard(all.lock);
    if (Thread.FGeneration != all.generation)
        return nullptr;
    for (auto i = all.spares.begin(); i != all.spares.end(); ++i) {
        TDB &db = *i->db;
        // A changed data password or another file on the same source object needs a new attachment.
        if (i->source == Thread.FSource && db.DatabaseName() == Thread.FSourceName &&
            db.Password() == Thread.FSourcePassword && db.CryptoAlg() == Thread.FSourceCryptoAlg) {
            std::unique_ptr<TDB> taken = std::move(i->db);
            all.spares.erase(i);
            return taken;
        }
    }
    return nullptr;
}

void keepSpareConnection(const TSyncThread &Thread, std::unique_ptr<TDB> DB)
{
    TViewLoadThreadList &all = *ViewLoadThreads;
    {
        std::lock_guard guard(all.lock);
        if (Thread.FGeneration == all.generation && all.spares.size() < MaxSpareConnections &&
            DB->Connected()) {
            all.spares.push_back({Thread.FSource, std::move(DB)});
            return;
        }
    }
    // Closed outside the lock: closing calls the close hook, which takes it.
}

// Source null: every spare. Called from any thread that closes a connection.
void dropSpareConnections(const TDB *Source)
{
    TViewLoadThreadList *all = ViewLoadThreads;
    if (!all)
        return;
    std::vector<std::unique_ptr<TDB>> dropped;
    {
        std::lock_guard guard(all->lock);
        for (auto i = all->spares.begin(); i != all->spares.end();) {
            if (!Source || i->source == Source) {
                dropped.push_back(std::move(i->db));
                i = all->spares.erase(i);
            } else {
                ++i;
            }
        }
    }
}

bool TResultRelay::event(QEvent *e)
{
    if (e->type() != ResultReadyEvent)
        return QObject::event(e);
    const quint64 serial = static_cast<TResultReady *>(e)->serial;
    QPointer<QObject> window;
    {
        std::lock_guard guard(ViewLoadThreads->lock);
        for (TSyncThread *t : ViewLoadThreads->threads)
            if (t->FSerial == serial && t->FDone && !t->FCancelled)
                window = t->FWnd;
    }
    // Only this thread frees results, so the one found stays until the window has handled the event.
    if (window) {
        QEvent changed(WM_DATACHANGED);
        QCoreApplication::sendEvent(window, &changed);
    }
    return true;
}

// Names a refresh thread in its last stage, so that a look at the process (and the tests) can
// tell one that outlived its body. Set only then: threads the engine client starts from a
// refresh thread take over its name.
constexpr char EndingName[] = "qrvl-viewload";

void runThread(TSyncThread *t, TWorker *w)
{
    try {
        t->Execute();
        t->FReusable = true;
    } catch (...) {
        // A failed refresh reports what it had loaded, or nothing; the window refreshes again on the
        // next change.
    }
    TViewLoadThreadList &all = *ViewLoadThreads;
    bool keep;
    {
        std::lock_guard guard(all.lock);
        t->FDone = true;
        keep = !t->FCancelled && t->HasResult();
        if (keep)
            QCoreApplication::postEvent(&all.relay, new TResultReady(t->FSerial));
        else
            all.threads.erase(std::find(all.threads.begin(), all.threads.end(), t));
    }
    // With a result the object now belongs to the user-interface thread: not touched again here.
    if (!keep)
        delete t;
    pthread_setname_np(pthread_self(), EndingName);
    std::lock_guard guard(all.lock);
    --all.running;
    w->ended = true;
    all.idle.notify_all();
}

// Joins the threads whose body has ended; the join only waits for their last teardown.
void joinEndedWorkers()
{
    TViewLoadThreadList &all = *ViewLoadThreads;
    std::list<TWorker> ended;
    {
        std::lock_guard guard(all.lock);
        for (auto i = all.workers.begin(); i != all.workers.end();) {
            auto next = std::next(i);
            if (i->ended)
                ended.splice(ended.end(), all.workers, i);
            i = next;
        }
    }
    for (TWorker &w : ended)
        w.thread.join();
}

// Before the application object and then the engine client go away, no refresh thread may be
// left running. A thread stuck past the wait stays unjoined (the list is never freed).
void stopAtExit()
{
    StopViewLoadThreads();
    WaitViewLoadThreadsIdle(ExitWaitMs);
}

// Stamps of a list's items; for events and to-dos with the time of their first reminder, so that a
// changed reminder alone counts as a change.
void loadStamps(TQRVLItemInfoList &Infos, TQRVLItemList &List)
{
    Infos.Load(List);
    if (List.ItemType() != itTask && List.ItemType() != itToDo)
        return;
    for (int i = 0; i < Infos.Count(); ++i)
        if (auto *task = dynamic_cast<TBaseTask *>(List.Get(i)))
            Infos.Get(i)->ReminderTime = task->Reminder().Time();
}

TSyncThread *startThread(std::unique_ptr<TSyncThread> Thread)
{
    TViewLoadThreadList &all = viewLoadThreads();
    joinEndedWorkers();
    TSyncThread *t = Thread.release();
    std::lock_guard guard(all.lock);
    t->FSerial = all.nextSerial++;
    t->FGeneration = all.generation;
    all.threads.push_back(t);
    ++all.running;
    // Under the lock, so that the body cannot mark its worker ended before the handle is stored.
    TWorker &w = all.workers.emplace_back();
    w.thread = std::thread(runThread, t, &w);
    return t;
}

// Flags the matching threads, newest first, and frees those that finished with a result.
void cancelThreads(const void *List, bool All)
{
    if (!ViewLoadThreads)
        return;
    std::vector<std::unique_ptr<TSyncThread>> finished;
    {
        std::lock_guard guard(ViewLoadThreads->lock);
        auto &threads = ViewLoadThreads->threads;
        for (auto i = threads.size(); i-- > 0;) {
            TSyncThread *t = threads[i];
            if (!All && t->FList != List)
                continue;
            t->FCancelled = true;
            if (t->FDone) {
                finished.emplace_back(t);
                threads.erase(threads.begin() + std::ptrdiff_t(i));
            }
        }
    }
}

TSyncThread *findResult(const void *List)
{
    if (!ViewLoadThreads)
        return nullptr;
    const auto &threads = ViewLoadThreads->threads;
    for (auto i = threads.size(); i-- > 0;)
        if (threads[i]->FList == List && threads[i]->FDone && !threads[i]->FCancelled)
            return threads[i];
    return nullptr;
}

} // namespace

ViewLoad::TSyncThread::~TSyncThread()
{
    // The lists' items may still use the connection.
    FItems.reset();
    FAttachments.reset();
    if (FDB && FReusable)
        keepSpareConnection(*this, std::move(FDB));
}

bool ViewLoad::TSyncThread::createFreshList()
{
    TDB *db = FDB.get();
    switch (FItemType) {
    case itContact:
        FItems = std::make_unique<TContactList>(db, false, FCollectedAdr, false);
        break;
    case itContGroup:
        FItems = std::make_unique<TContactList>(db, true, false, false);
        break;
    case itNote:
        FItems = std::make_unique<TNoteList>(db, false);
        break;
    case itTask:
        FItems = std::make_unique<TTaskList>(db, false);
        break;
    case itToDo:
        FItems = std::make_unique<TToDoList>(db, false);
        break;
    case itAttachment:
        FAttachments = std::make_unique<TAttachmentList>(db, 0);
        break;
    case itPassEntry:
        FItems = std::make_unique<TPassEntryList>(db, false);
        break;
    case itPassGroup:
        FItems = std::make_unique<TPassGroupList>(db, false);
        break;
    default:
        return false;
    }
    return true;
}

void ViewLoad::TSyncThread::loadAll()
{
    if (FItemType == itTask) {
        auto *events = static_cast<TBaseTaskList *>(FItems.get());
        if (FFromTime != 0)
            events->LoadTimeInterval(FFromTime, FToTime, ScheduleTypes);
        else
            events->Load(ScheduleTypes);
    } else if (FAttachments) {
        LoadAllAttachments(*FAttachments, false);
    } else {
        FItems->LoadAll();
    }
}

void ViewLoad::TSyncThread::loadStamps(TQRVLItemInfoList &Fresh)
{
    if (FItemType == itTask) {
        // Events have no stamp view of their own that knows the time window: the window's events
        // are loaded and their stamps taken; the list stays, to be cut down to the changed ones.
        loadAll();
        ::loadStamps(Fresh, *FItems);
        return;
    }
    const QString search = FItemType == itContact
                               ? QStringLiteral("Status=0 and CollAdr=%1").arg(FCollectedAdr ? 1 : 0)
                               : QStringLiteral("Status=0");
    Fresh.Load(FDB.get(), FItemType, search, true);
}

void ViewLoad::TSyncThread::loadChanged(const QStringList &IDs)
{
    if (IDs.isEmpty())
        return;
    const QString ids = IDs.join(u',');
    if (FAttachments)
        LoadAttachmentsByID(*FAttachments, ids);
    else if (FItemType == itTask)
        static_cast<TBaseTaskList *>(FItems.get())->Load(ids, ScheduleTypes);
    else
        FItems->Load(ids);
}

// What the window's merge would otherwise read item by item on the user-interface thread, read
// here for the whole result in a few statements.
void ViewLoad::TSyncThread::prepareForMerge()
{
    auto *tasks = dynamic_cast<TBaseTaskList *>(FItems.get());
    if (!tasks || tasks->Count() == 0 || FCancelled)
        return;
    tasks->LoadParticipants();
    if (FCancelled)
        return;
    tasks->LoadAttachmentNames();
}

void ViewLoad::TSyncThread::Execute()
{
    FDB = takeSpareConnection(*this);
    if (!FDB)
        FDB = CloneDBConnection(*FSource);
    if (FCancelled || !createFreshList() || FCancelled)
        return;
    if (FInfos.Count() == 0) {
        loadAll();
        prepareForMerge();
        return;
    }
    TQRVLItemInfoList fresh;
    loadStamps(fresh);
    if (FCancelled)
        return;

    for (int i = 0; i < FInfos.Count(); ++i)
        if (fresh.IndexOfItem(FInfos.Get(i)->idItem) < 0)
            FDeleted << QString::number(FInfos.Get(i)->idItem);
    const bool reminders = FItemType == itTask || FItemType == itToDo;
    QStringList changed;
    QList<qint64> changedIDs;
    for (int i = 0; i < fresh.Count(); ++i) {
        const TQRVLItemInfo &now = *fresh.Get(i);
        const int j = FInfos.IndexOfItem(now.idItem);
        if (j < 0 || now.LastChanged > FInfos.Get(j)->LastChanged ||
            (reminders && now.ReminderTime != FInfos.Get(j)->ReminderTime)) {
            changed << QString::number(now.idItem);
            changedIDs << now.idItem;
        }
    }
    if (FCancelled)
        return;
    if (FItemType == itTask) {
        // The range was read whole for its stamps: keep its changed items rather than read them
        // again by id.
        const QSet<qint64> keep(changedIDs.begin(), changedIDs.end());
        FItems->DeleteWhere([&keep](TQRVLItem *Item) { return !keep.contains(Item->idItem()); });
    } else {
        loadChanged(changed);
    }
    prepareForMerge();
}

TSyncThread *StartViewLoadThread(TQRVLItemList *List, QObject *Window, TDateTime FromTime, TDateTime ToTime)
{
    CancelViewLoadThread(List);
    auto t = std::make_unique<TSyncThread>(List, List->DB(), List->ItemType(), Window);
    loadStamps(t->FInfos, *List);
    if (auto *contacts = dynamic_cast<TContactList *>(List))
        t->FCollectedAdr = contacts->CollectedAdr();
    t->FFromTime = FromTime;
    t->FToTime = ToTime;
    return startThread(std::move(t));
}

TSyncThread *StartViewLoadThread(TAttachmentList *List, QObject *Window)
{
    CancelViewLoadThread(List);
    auto t = std::make_unique<TSyncThread>(List, List->DB(), itAttachment, Window);
    t->FInfos.Load(*List);
    return startThread(std::move(t));
}

void CancelViewLoadThread(const void *List)
{
    cancelThreads(List, false);
}

void StopViewLoadThreads()
{
    cancelThreads(nullptr, true);
    if (!ViewLoadThreads)
        return;
    {
        std::lock_guard guard(ViewLoadThreads->lock);
        ++ViewLoadThreads->generation;
    }
    dropSpareConnections(nullptr);
}

bool TakeViewLoadResult(TQRVLItemList *List, TQRVLItemList *&Items, QStringList *&Deleted)
{
    if (!ViewLoadThreads)
        return false;
    std::lock_guard guard(ViewLoadThreads->lock);
    TSyncThread *t = findResult(List);
    if (!t || !t->FItems)
        return false;
    Items = t->FItems.get();
    Deleted = &t->FDeleted;
    return true;
}

bool FindViewLoadResult(TAttachmentList *List, TAttachmentList *&Items, QStringList *&Deleted)
{
    if (!ViewLoadThreads)
        return false;
    std::lock_guard guard(ViewLoadThreads->lock);
    TSyncThread *t = findResult(List);
    if (!t || !t->FAttachments)
        return false;
    Items = t->FAttachments.get();
    Deleted = &t->FDeleted;
    return true;
}

void PostDataChanged(QObject *Window)
{
    QCoreApplication::postEvent(Window, new QEvent(WM_DATACHANGED));
}

int ViewLoadThreadCount()
{
    if (!ViewLoadThreads)
        return 0;
    std::lock_guard guard(ViewLoadThreads->lock);
    return int(ViewLoadThreads->threads.size());
}

bool ViewLoadPending(const void *List)
{
    if (!ViewLoadThreads)
        return false;
    std::lock_guard guard(ViewLoadThreads->lock);
    for (const TSyncThread *t : ViewLoadThreads->threads)
        if (t->FList == List && !t->FCancelled)
            return true;
    return false;
}

bool WaitViewLoadThreadsIdle(int TimeoutMs)
{
    if (!ViewLoadThreads)
        return true;
    {
        std::unique_lock guard(ViewLoadThreads->lock);
        if (!ViewLoadThreads->idle.wait_for(guard, std::chrono::milliseconds(TimeoutMs),
                                            [] { return ViewLoadThreads->running == 0; }))
            return false;
    }
    joinEndedWorkers();
    return true;
}

TMergeHandlerGuard::TMergeHandlerGuard(TQRVLItemList &List)
    : m_list(List), m_saved(std::move(List.OnBeforeChange))
{
    m_list.OnBeforeChange = nullptr;
}

TMergeHandlerGuard::~TMergeHandlerGuard()
{
    m_list.OnBeforeChange = std::move(m_saved);
}
