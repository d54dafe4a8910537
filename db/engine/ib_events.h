#pragma once

// Event alerts: TIBEvents listens on one connection for a list of event names and calls
// OnEventAlert, on the thread that owns it (the user-interface thread), for each name posted since
// the last notice, with its count.
//
// The engine reports through a callback on one of its own threads; the callback only copies the
// reply and posts it to the owner's event loop, where the counts are read, the request is queued
// again and the handler runs. Every engine call on the connection's handle thus runs on the owner's
// thread, as the connection requires. Registration returns once the engine's first notice (the
// counts as they stand) is in, so every change committed afterwards is delivered. Unregistering
// never cancels an engine request (see ~TIBEventThread); a notice of a dropped request is ignored.
// An alert handler should not unregister or free the listener that delivers it; if it does, the
// rest of that notice still reaches the listener while it exists.

#include "db/engine/engine_types.h"
#include "db/engine/ib_database.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class TDynamicLibrary;
class TIBEvents;

// Names an event block can hold, and the longest event name.
inline constexpr int EventsPerGroup = 15;
inline constexpr int MaxEventNameLength = 63;

// One engine request for a group of up to 15 names.
class TIBEventThread
{
public:
    TIBEventThread(TIBEvents *Parent, int EventGroup);
    ~TIBEventThread();
    TIBEventThread(const TIBEventThread &) = delete;
    TIBEventThread &operator=(const TIBEventThread &) = delete;

    int EventGroup() const { return FEventGroup; }
    int EventCount() const { return FEventCount; }
    // Queues the request with the engine; failures go to the listener's OnError (then false).
    bool QueueEvents();
    // Blocks until the engine's first notice of the queued request is in and processes it.
    void AwaitFirstNotice();
    // A notice from the engine (the result block), on the owner's thread.
    void ProcessEvents(const QByteArray &Result);

private:
    TIBEvents *FParent;
    int FEventGroup;
    TDynamicLibrary *FLibrary;
    int FEventCount = 0;
    int FEventID = 0;
    unsigned char *FEventBuffer = nullptr;
    unsigned char *FResultBuffer = nullptr;
    short FEventBufferLen = 0;
    TStatusVector FStatusVector{};
    unsigned int FEventsStatus[20] = {};
    bool FFirstTime = true;
    quint64 FToken = 0;
};

class TIBEvents : public QObject, public IIBEventNotifier
{
public:
    // Sender, the posted name, how often it was posted since the last notice, CancelAlerts.
    using TEventAlert =
        std::function<void(TIBEvents *Sender, const QString &EventName, int EventCount, bool &CancelAlerts)>;
    using TErrorEvent = std::function<void(TIBEvents *Sender, int ErrorCode)>;

    explicit TIBEvents(QObject *Owner = nullptr);
    ~TIBEvents() override;

    bool AutoRegister() const { return FAutoRegister; }
    void SetAutoRegister(bool Value);
    TIBDatabase *Database() const { return FDatabase; }
    void SetDatabase(TIBDatabase *Value);
    // Sorted, case-insensitive, without duplicates. A change unregisters, cleans the list (empty
    // names removed, names cut to 63 characters), registers again when it was registered, and then
    // raises "Invalid Event" when something had to be cleaned.
    const QStringList &Events() const { return FUniEvents; }
    void SetEvents(const QStringList &Value);
    void AddEvent(const QString &Name);
    bool Registered() const { return FRegistered; }
    void SetRegistered(bool Value);
    TISCHandle *NativeHandle();

    TEventAlert OnEventAlert;
    TErrorEvent OnError;

    void RegisterEvents() override;
    void UnRegisterEvents() override;
    bool GetAutoRegister() const override { return FAutoRegister; }
    void DatabaseFreed() override;

    // The names in the engine's encoding, in the order of Events (filled at registration).
    const std::vector<QByteArray> &EventNames() const { return FEvents; }
    int ThreadCount() const { return static_cast<int>(FThreads.size()); }

private:
    friend class TIBEventThread;
    void CheckDatabase();

    std::vector<QByteArray> FEvents;
    QStringList FUniEvents;
    std::vector<std::unique_ptr<TIBEventThread>> FThreads;
    TIBDatabase *FDatabase = nullptr;
    bool FAutoRegister = false;
    bool FRegistered = false;
};
