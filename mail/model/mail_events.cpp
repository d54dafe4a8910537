#include "mail/model/mail_events.h"

#include <QMetaObject>
#include <QObject>

TMailEvents &TMailEvents::Instance()
{
    static TMailEvents events;
    return events;
}

void TMailEvents::SetReceiver(TMailEventKind kind, QObject *receiver, THandler handler)
{
    const int index = int(kind);
    quint64 generation;
    {
        std::lock_guard<std::mutex> guard(FMutex);
        generation = ++FGeneration;
        FSlots[index] = {receiver, std::move(handler), generation};
    }
    // Runs in ~QObject on the receiver's thread; once it has taken the lock no poster can queue
    // to the receiver any more, and what was queued before is removed with the receiver's
    // posted events.
    QObject::connect(receiver, &QObject::destroyed, [this, index, generation] {
        std::lock_guard<std::mutex> guard(FMutex);
        if (FSlots[index].Generation == generation)
            FSlots[index] = {};
    });
}

void TMailEvents::ClearReceiver(TMailEventKind kind, QObject *receiver)
{
    std::lock_guard<std::mutex> guard(FMutex);
    TSlot &slot = FSlots[int(kind)];
    if (slot.Receiver == receiver)
        slot = {};
}

bool TMailEvents::HasReceiver(TMailEventKind kind) const
{
    std::lock_guard<std::mutex> guard(FMutex);
    return FSlots[int(kind)].Receiver != nullptr;
}

bool TMailEvents::Post(const TMailEvent &event)
{
    std::lock_guard<std::mutex> guard(FMutex);
    const TSlot &slot = FSlots[int(event.Kind)];
    if (!slot.Receiver)
        return false;
    // The handler is copied into the queued call: a later SetReceiver must not change what an
    // already queued notice runs, and the receiver context drops the call with the receiver.
    QMetaObject::invokeMethod(
        slot.Receiver, [handler = slot.Handler, event] { handler(event); }, Qt::QueuedConnection);
    return true;
}
