#include "db/engine/ib_events.h"

#include "db/engine/gds_library.h"

#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace {

// The requests the engine may still report to, by token. The client library calls back on a thread
// of its own; a request that is no longer here (its listener unregistered) is ignored.
struct PendingRequest
{
    TIBEvents *listener;
    TIBEventThread *thread;
    // The notice the engine left and nobody has processed yet; the engine answers a request once.
    std::optional<QByteArray> notice;
};
std::mutex pendingLock;
std::condition_variable noticeArrived;
std::unordered_map<quint64, PendingRequest> pendingRequests;
quint64 nextToken = 1;

// How long registration waits for the engine's first notice. The engine sends it at once; only a
// server that has stopped answering makes registration give up and take the notice later.
constexpr std::chrono::seconds FirstNoticeTimeout{10};

std::optional<QByteArray> TakeNotice(quint64 token, TIBEventThread **thread)
{
    const auto it = pendingRequests.find(token);
    if (it == pendingRequests.end() || !it->second.notice)
        return std::nullopt;
    if (thread)
        *thread = it->second.thread;
    std::optional<QByteArray> notice = std::move(it->second.notice);
    it->second.notice.reset();
    return notice;
}

void Deliver(quint64 token)
{
    TIBEventThread *thread = nullptr;
    std::optional<QByteArray> notice;
    {
        std::lock_guard guard(pendingLock);
        // Registration may have taken the notice already while it waited for it.
        notice = TakeNotice(token, &thread);
    }
    if (notice)
        thread->ProcessEvents(*notice);
}

void EventCallback(void *arg, ISC_USHORT length, const ISC_UCHAR *updated)
{
    if (!updated || length == 0)
        return;
    const auto token = static_cast<quint64>(reinterpret_cast<quintptr>(arg));
    std::lock_guard guard(pendingLock);
    const auto it = pendingRequests.find(token);
    if (it == pendingRequests.end())
        return;
    it->second.notice = QByteArray(reinterpret_cast<const char *>(updated), length);
    noticeArrived.notify_all();
    // Posting is safe from any thread; the listener stays alive while its request is registered.
    QMetaObject::invokeMethod(
        it->second.listener, [token] { Deliver(token); }, Qt::QueuedConnection);
}

} // namespace

TIBEventThread::TIBEventThread(TIBEvents *Parent, int EventGroup)
    : FParent(Parent), FEventGroup(EventGroup), FLibrary(&Parent->Database()->GDSLibrary())
{
    const std::vector<QByteArray> &names = Parent->EventNames();
    const int first = EventsPerGroup * EventGroup;
    FEventCount = std::min<int>(EventsPerGroup, static_cast<int>(names.size()) - first);
    const char *pointers[EventsPerGroup] = {};
    for (int i = 0; i < FEventCount; ++i)
        pointers[i] = names[first + i].constData();
    FEventBufferLen = static_cast<short>(FLibrary->isc_event_block(
        &FEventBuffer, &FResultBuffer, static_cast<unsigned short>(FEventCount), pointers));
    std::lock_guard guard(pendingLock);
    FToken = nextToken++;
    pendingRequests[FToken] = {Parent, this, std::nullopt};
}

TIBEventThread::~TIBEventThread()
{
    {
        std::lock_guard guard(pendingLock);
        pendingRequests.erase(FToken);
    }
    // The request is left to the engine, never cancelled. The client library frees its side of a
    // request on cancelling, and a notice the engine had already taken for delivery then runs on
    // that freed memory (crashes, or a later engine call hangs on a lock holding garbage); after a
    // delivery the library frees the request itself, so a cancel would name a stale handle. A
    // request left behind is answered at the next post of one of its names, and that notice finds
    // no token here; detaching the connection drops it as well. The engine copied the event block
    // when the request was queued, so the buffers can go.
    FLibrary->isc_free(reinterpret_cast<char *>(FEventBuffer));
    FLibrary->isc_free(reinterpret_cast<char *>(FResultBuffer));
}

bool TIBEventThread::QueueEvents()
{
    TIBDatabase *db = FParent->Database();
    try {
        db->Call(FLibrary->isc_que_events(FStatusVector.data(), db->Handle(), &FEventID, FEventBufferLen,
                                          FEventBuffer, EventCallback,
                                          reinterpret_cast<void *>(static_cast<quintptr>(FToken))),
                 true, FStatusVector);
        return true;
    } catch (const Exception &e) {
        if (FParent->OnError) {
            const auto *engine = dynamic_cast<const EIBInterBaseError *>(&e);
            FParent->OnError(FParent, engine ? engine->IBErrorCode() : 0);
        }
        return false;
    }
}

void TIBEventThread::AwaitFirstNotice()
{
    std::optional<QByteArray> notice;
    {
        std::unique_lock lock(pendingLock);
        noticeArrived.wait_for(lock, FirstNoticeTimeout, [this] {
            const auto it = pendingRequests.find(FToken);
            return it != pendingRequests.end() && it->second.notice;
        });
        notice = TakeNotice(FToken, nullptr);
    }
    if (notice)
        ProcessEvents(*notice);
}

void TIBEventThread::ProcessEvents(const QByteArray &Result)
{
    std::memcpy(FResultBuffer, Result.constData(), std::min<std::size_t>(Result.size(), FEventBufferLen));
    // Updates the event block to the counts of this notice: the next request is answered by the
    // next post, so nothing posted from here on is missed.
    FLibrary->isc_event_counts(FEventsStatus, FEventBufferLen, FEventBuffer, FResultBuffer);
    // The first notice only establishes the counts: it answers the request at once with the counts
    // as they stand. Registration waits for it, so a change committed after registration returns
    // comes in the second notice and is not taken for part of the starting counts.
    const bool deliver = FParent->OnEventAlert && !FFirstTime;
    FFirstTime = false;
    // Queued again before the handlers run, and all they need copied: a handler may unregister or
    // re-register the listener (which frees this object), free the listener, or run an event loop
    // that delivers the next notice.
    QueueEvents();
    if (!deliver)
        return;
    const QPointer<TIBEvents> parent(FParent);
    const int first = EventsPerGroup * FEventGroup;
    const std::vector<QByteArray> names = FParent->EventNames();
    const std::vector<unsigned int> counts(FEventsStatus, FEventsStatus + FEventCount);
    bool cancelAlerts = false;
    for (std::size_t i = 0; i < counts.size() && parent; ++i) {
        // A copy, so that a handler may assign OnEventAlert anew while it runs.
        const TIBEvents::TEventAlert handler = parent->OnEventAlert;
        if (counts[i] != 0 && handler)
            handler(parent, FromEngineText(names[first + i]), static_cast<int>(counts[i]), cancelAlerts);
    }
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
    std::vector<TIBEventThread *> queued;
    for (int group = 0; group < groups; ++group) {
        FThreads.push_back(std::make_unique<TIBEventThread>(this, group));
        if (FThreads.back()->QueueEvents())
            queued.push_back(FThreads.back().get());
    }
    FRegistered = !FThreads.empty();
    // Registered only once the engine's starting counts are in: a post after this returns is heard.
    for (TIBEventThread *thread : queued)
        thread->AwaitFirstNotice();
}

void TIBEvents::UnRegisterEvents()
{
    while (!FThreads.empty()) {
        std::unique_ptr<TIBEventThread> thread = std::move(FThreads.back());
        FThreads.pop_back();
    }
    FRegistered = false;
}
