#pragma once

// Two ways the program hears about its database.
//
// TDBEvents: a program-wide list of parameterless procedures per moment in the database's life
// (opened, about to close, closed, background threads started and stopped). The main window fires
// the moments; module windows, schedulers and worker owners register what they need to set up or
// tear down.
//
// TEventAlertList: the engine event alerts that callers asked the main connection for, by lists of
// names ("NOTE,NOTETREE"). The connection's one TIBEvents listener delivers every posted name and
// the list calls each entry that names it. A registration is identified by a key (normally the
// registering object), since procedures themselves cannot be compared.
//
// Threading: both belong to the user-interface thread.

#include <QString>

#include <functional>
#include <vector>

class TIBDatabase;
class TIBEvents;

enum TDBEventType : unsigned char {
    dbeAfterOpen,
    dbeBeforeClose,
    dbeAfterClose,
    dbeStartThreads,
    dbeStopThreads
};

class TDBEvents
{
public:
    using TProc = std::function<void()>;
    // Appends Proc for AEventType unless an entry with the same type and Key exists.
    static void RegisterEvent(TDBEventType AEventType, const void *Key, TProc Proc);
    // Calls every procedure registered for AEventType, in registration order.
    static void DoEvent(TDBEventType AEventType);
    // Drops every registration of Key (an owner that goes away before the program ends).
    static void UnregisterEvents(const void *Key);
};

using TOnEventAlertP1 = std::function<void(const QString &EventName)>;
using TOnEventAlertP2 = std::function<void()>;

class TEventAlertList
{
public:
    // Appends an entry unless one with the same Key and the same kind of procedure exists (its
    // names then stay as they were). True when the entry was appended.
    bool Add(const QString &EventName, const void *Key, TOnEventAlertP1 OnAlert);
    bool Add(const QString &EventName, const void *Key, TOnEventAlertP2 OnAlert);
    // Calls, in request order, every entry that names EventName (letter case ignored).
    void Dispatch(const QString &EventName) const;
    void Clear() { FEntries.clear(); }
    int Count() const { return static_cast<int>(FEntries.size()); }

private:
    struct TEntry
    {
        QString EventName;
        const void *Key;
        TOnEventAlertP1 P1;
        TOnEventAlertP2 P2;
    };
    bool Add(TEntry Entry);
    std::vector<TEntry> FEntries;
};

// True when Name is one of the comma-separated names of List, letter case ignored.
bool EventListNames(const QString &List, const QString &Name);

// Adds the comma-separated Names to the listener's names and binds it to Database, so that each
// posted name reaches OnAlert. The listener is unregistered while its names change and registered
// again afterwards. A name the engine refuses (empty or longer than 63 characters) raises.
void RegisterEventNames(TIBEvents &Events, TIBDatabase &Database, const QString &Names,
                        const std::function<void(const QString &EventName)> &OnAlert);
