#include "db/db_events.h"

#include "db/engine/ib_events.h"

#include <QStringList>
#include <QThread>

#include <algorithm>

namespace {

struct TDBEventEntry
{
    TDBEventType Type;
    const void *Key;
    TDBEvents::TProc Proc;
};

std::vector<TDBEventEntry> &DBEventRegistry()
{
    static std::vector<TDBEventEntry> registry;
    return registry;
}

} // namespace

void TDBEvents::RegisterEvent(TDBEventType AEventType, const void *Key, TProc Proc)
{
    auto &registry = DBEventRegistry();
    for (const TDBEventEntry &e : registry)
        if (e.Type == AEventType && e.Key == Key)
            return;
    registry.push_back({AEventType, Key, std::move(Proc)});
}

void TDBEvents::DoEvent(TDBEventType AEventType)
{
    // A procedure may register further ones; index so that appending does not invalidate the walk.
    auto &registry = DBEventRegistry();
    for (std::size_t i = 0; i < registry.size(); ++i)
        if (registry[i].Type == AEventType) {
            const TProc proc = registry[i].Proc;
            proc();
        }
}

void TDBEvents::UnregisterEvents(const void *Key)
{
    auto &registry = DBEventRegistry();
    registry.erase(std::remove_if(registry.begin(), registry.end(),
                                  [Key](const TDBEventEntry &e) { return e.Key == Key; }),
                   registry.end());
}

bool EventListNames(const QString &List, const QString &Name)
{
    for (const QString &n : List.split(QLatin1Char(',')))
        if (n.trimmed().compare(Name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool TEventAlertList::Add(TEntry Entry)
{
    const bool p1 = static_cast<bool>(Entry.P1);
    for (const TEntry &e : FEntries)
        if (e.Key == Entry.Key && static_cast<bool>(e.P1) == p1)
            return false;
    FEntries.push_back(std::move(Entry));
    return true;
}

bool TEventAlertList::Add(const QString &EventName, const void *Key, TOnEventAlertP1 OnAlert)
{
    return Add(TEntry{EventName, Key, std::move(OnAlert), {}});
}

bool TEventAlertList::Add(const QString &EventName, const void *Key, TOnEventAlertP2 OnAlert)
{
    return Add(TEntry{EventName, Key, {}, std::move(OnAlert)});
}

void TEventAlertList::Dispatch(const QString &EventName) const
{
    // A procedure that closes the database empties the list under the walk: index it, and call a
    // copy so that the entry may go away while its procedure runs.
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        if (!EventListNames(FEntries[i].EventName, EventName))
            continue;
        if (FEntries[i].P1) {
            const TOnEventAlertP1 proc = FEntries[i].P1;
            proc(EventName);
        } else if (FEntries[i].P2) {
            const TOnEventAlertP2 proc = FEntries[i].P2;
            proc();
        }
    }
}

void RegisterEventNames(TIBEvents &Events, TIBDatabase &Database, const QString &Names,
                        const std::function<void(const QString &EventName)> &OnAlert)
{
    Events.SetRegistered(false);
    if (Events.Registered())
        QThread::msleep(200);
    QStringList names = Events.Events();
    for (const QString &n : Names.split(QLatin1Char(',')))
        names << n.trimmed();
    const auto bind = [&] {
        Events.SetDatabase(&Database);
        Events.OnEventAlert = [OnAlert](TIBEvents *, const QString &EventName, int, bool &) {
            OnAlert(EventName);
        };
        if (!Events.Registered())
            Events.SetRegistered(true);
    };
    try {
        // Raises for a name the engine cannot take, after keeping the clean part of the list.
        Events.SetEvents(names);
    } catch (...) {
        // The names asked for before must keep arriving.
        bind();
        throw;
    }
    bind();
}
