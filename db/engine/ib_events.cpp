#include "db/engine/ib_events.h"

#include "db/engine/gds_library.h"

#include <QPointer>

#include <mutex>
#include <unordered_map>

namespace {

// The requests the engine may still report to, by token. The engine's callback runs on a thread of
// the client library and may arrive after a request was cancelled: it finds nothing here then.
struct PendingRequest
{
    TIBEvents *listener;
    TIBEventThread *thread;
};
std::mutex pendingLock;
std::unordered_map<quint64, PendingRequest> pendingRequests;
quint64 nextToken = 1;

void Deliver(quint64 token, const QByteArray &result)
{
    TIBEventThread *thread = nullptr;
    {
        std::lock_guard guard(pendingLock);
        const auto it = pendingRequests.find(token);
        if (it == pendingRequests.end())
            return;
        thread = it->second.thread;
    }
    thread->ProcessEvents(result);
}

void EventCallback(void *arg, ISC_USHORT length, const ISC_UCHAR *updated)
{
    if (!updated || length == 0)
        return;
    const auto token = static_cast<quint64>(reinterpret_cast<quintptr>(arg));
    const QByteArray result(reinterpret_cast<const char *>(updated), length);
    std::lock_guard guard(pendingLock);
    const auto it = pendingRequests.find(token);
    if (it == pendingRequests.end())
        return;
    // Posting is safe from any thread; the listener stays alive while its request is registered.
    QMetaObject::invokeMethod(
        it->second.listener, [token, result] { Deliver(token, result); }, Qt::QueuedConnection);
}

} // namespace

TIBEventThread::TIBEventThread(TIBEvents *Parent, int EventGroup) : FParent(Parent), FEventGroup(EventGroup)
{
    const std::vector<QByteArray> &names = Parent->EventNames();
    const int first = EventsPerGroup * EventGroup;
    FEventCount = std::min<int>(EventsPerGroup, static_cast<int>(names.size()) - first);
    const char *pointers[EventsPerGroup] = {};
    for (int i = 0; i < FEventCount; ++i)
        pointers[i] = names[first + i].constData();
    TDynamicLibrary &library = Parent->Database()->GDSLibrary();
    FEventBufferLen = static_cast<short>(library.isc_event_block(
        &FEventBuffer, &FResultBuffer, static_cast<unsigned short>(FEventCount), pointers));
    std::lock_guard guard(pendingLock);
    FToken = nextToken++;
    pendingRequests[FToken] = {Parent, this};
}

TIBEventThread::~TIBEventThread()
{
    {
        std::lock_guard guard(pendingLock);
        pendingRequests.erase(FToken);
    }
    TIBDatabase *db = FParent->Database();
    if (db) {
        TDynamicLibrary &library = db->GDSLibrary();
        // A connection that is gone took its requests with it.
        if (FEventID != 0 && db->Connected()) {
            try {
                db->Call(library.isc_cancel_events(FStatusVector.data(), db->Handle(), &FEventID), true,
                         FStatusVector);
            } catch (const Exception &e) {
                FParent->ThreadFailed(e);
            }
        }
        library.isc_free(reinterpret_cast<char *>(FEventBuffer));
        library.isc_free(reinterpret_cast<char *>(FResultBuffer));
    }
}

void TIBEventThread::QueueEvents()
{
    TIBDatabase *db = FParent->Database();
    try {
        TDynamicLibrary &library = db->GDSLibrary();
        db->Call(library.isc_que_events(FStatusVector.data(), db->Handle(), &FEventID, FEventBufferLen,
                                        FEventBuffer, EventCallback,
                                        reinterpret_cast<void *>(static_cast<quintptr>(FToken))),
                 true, FStatusVector);
    } catch (const Exception &e) {
        if (FParent->OnError) {
            const auto *engine = dynamic_cast<const EIBInterBaseError *>(&e);
            FParent->OnError(FParent, engine ? engine->IBErrorCode() : 0);
        }
    }
}

void TIBEventThread::ProcessEvents(const QByteArray &Result)
{
    TIBDatabase *db = FParent->Database();
    if (!db)
        return;
    std::memcpy(FResultBuffer, Result.constData(), std::min<std::size_t>(Result.size(), FEventBufferLen));
    TDynamicLibrary &library = db->GDSLibrary();
    library.isc_event_counts(FEventsStatus, FEventBufferLen, FEventBuffer, FResultBuffer);
    // The first notice after queueing only establishes the counts.
    if (FParent->OnEventAlert && !FFirstTime) {
        FCancelAlerts = false;
        const std::vector<QByteArray> names = FParent->EventNames();
        for (int i = 0; i < FEventCount; ++i) {
            if (FEventsStatus[i] == 0)
                continue;
            const QByteArray &name = names[EventsPerGroup * FEventGroup + i];
            FParent->OnEventAlert(FParent, FromEngineText(name), static_cast<int>(FEventsStatus[i]),
                                  FCancelAlerts);
        }
    }
    FFirstTime = false;
    QueueEvents();
}

// ---------------------------------------------------------------------------------------------

TIBEvents::TIBEvents(QObject *Owner) : QObject(Owner)
{
}

TIBEvents::~TIBEvents()
{
    try {
        UnRegisterEvents();
    } catch (const Exception &) {
    }
    if (FDatabase)
        FDatabase->RemoveEventNotifier(this);
}

void TIBEvents::SetAutoRegister(bool Value)
{
    if (Value == FAutoRegister)
        return;
    FAutoRegister = Value;
    if (Value && !FRegistered && FDatabase && FDatabase->Connected())
        RegisterEvents();
}

void TIBEvents::SetDatabase(TIBDatabase *Value)
{
    if (Value == FDatabase)
        return;
    const bool wasRegistered = FRegistered;
    if (FRegistered)
        UnRegisterEvents();
    if (FDatabase)
        FDatabase->RemoveEventNotifier(this);
    FDatabase = Value;
    if (FDatabase)
        FDatabase->AddEventNotifier(this);
    if (wasRegistered)
        RegisterEvents();
}

void TIBEvents::DatabaseFreed()
{
    UnRegisterEvents();
    FDatabase = nullptr;
}

void TIBEvents::SetEvents(const QStringList &Value)
{
    const bool wasRegistered = FRegistered;
    if (FRegistered)
        UnRegisterEvents();
    bool cleaned = false;
    QStringList sorted;
    for (QString name : Value) {
        if (name.isEmpty()) {
            cleaned = true;
            continue;
        }
        if (name.size() > MaxEventNameLength) {
            name.truncate(MaxEventNameLength);
            cleaned = true;
        }
        const auto at =
            std::lower_bound(sorted.begin(), sorted.end(), name, [](const QString &a, const QString &b) {
                return a.compare(b, Qt::CaseInsensitive) < 0;
            });
        if (at != sorted.end() && at->compare(name, Qt::CaseInsensitive) == 0)
            continue;
        sorted.insert(at, name);
    }
    FUniEvents = sorted;
    if (wasRegistered)
        RegisterEvents();
    if (cleaned)
        RaiseClientError(ClientError::InvalidEvent);
}

void TIBEvents::AddEvent(const QString &Name)
{
    SetEvents(FUniEvents + QStringList{Name});
}

void TIBEvents::SetRegistered(bool Value)
{
    FRegistered = Value;
    if (Value)
        RegisterEvents();
    else
        UnRegisterEvents();
}

void TIBEvents::CheckDatabase()
{
    if (!FDatabase)
        RaiseClientError(ClientError::DatabaseNameMissing);
    FDatabase->CheckActive();
}

TISCHandle *TIBEvents::NativeHandle()
{
    CheckDatabase();
    return FDatabase->Handle();
}

void TIBEvents::RegisterEvents()
{
    CheckDatabase();
    FEvents.clear();
    for (const QString &name : FUniEvents)
        FEvents.push_back(ToEngineText(name));
    if (!FThreads.empty())
        RaiseClientError(ClientError::EventsRegistered);
    const int groups = (static_cast<int>(FEvents.size()) + EventsPerGroup - 1) / EventsPerGroup;
    for (int group = 0; group < groups; ++group) {
        FThreads.push_back(std::make_unique<TIBEventThread>(this, group));
        FThreads.back()->QueueEvents();
    }
    FRegistered = !FThreads.empty();
}

void TIBEvents::UnRegisterEvents()
{
    while (!FThreads.empty()) {
        std::unique_ptr<TIBEventThread> thread = std::move(FThreads.back());
        FThreads.pop_back();
    }
    FRegistered = false;
}

void TIBEvents::ThreadFailed(const Exception &Error)
{
    // Reported once per listener; the program has no window here, so it goes to OnError.
    if (ThreadException)
        return;
    ThreadException = true;
    if (OnError) {
        const auto *engine = dynamic_cast<const EIBInterBaseError *>(&Error);
        OnError(this, engine ? engine->IBErrorCode() : 0);
    }
    ThreadException = false;
}
