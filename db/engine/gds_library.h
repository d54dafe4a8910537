#pragma once

// The process-wide binding to the Firebird client library. Every engine call of the engine access
// layer goes through the entry-point methods of TDynamicLibrary, reached as IGDSLibrary.
//
// Threading: the binding is shared by every thread; each thread calls the engine on its own
// connections with its own status vectors. Loading is serialised, so the first request may come
// from any thread.

#include "db/engine/gds_entry_points.h"
#include "db/engine/ib_error.h"

#include <ibase.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>

// Folder of the client library, ending in a path separator; empty: the system's library path.
extern QString GDSLibraryFolder;
// File name of the client library.
extern QString GDSLibraryName;

using TGatedEntryPoint = ISC_STATUS (*)(ISC_STATUS *, ...);

class TDynamicLibrary
{
public:
    // Which substitute stands in for a missing entry point; the number is the kind.
    enum TSubstitute { None = 0, Version6 = 1, Version70 = 2, Version71 = 3, Version2007 = 4 };

    // A binding of the library file Path; an empty path means GDSLibraryFolder + GDSLibraryName,
    // read at load time.
    explicit TDynamicLibrary(const QString &Path = QString());
    ~TDynamicLibrary();
    TDynamicLibrary(const TDynamicLibrary &) = delete;
    TDynamicLibrary &operator=(const TDynamicLibrary &) = delete;

    void LoadIBLibrary();
    void FreeIBLibrary();
    bool TryIBLoad();
    void CheckIBLoaded();
    std::int64_t GetIBClientVersion();
    bool IsLoaded() const;
    // Registers the refusal of KeepTerminationSignalsFromEngine with an already loaded library.
    void DeclineSignalShutdownIfLoaded();
    // The engine-wide shut-down of ShutdownEmbeddedEngine.
    void ShutdownIfLoaded();

#define QRVL_GDS_METHOD(name)                                                                                \
    template <class... A> auto name(A... args)                                                               \
    {                                                                                                        \
        return Invoke(F##name, S##name, #name, args...);                                                     \
    }
    QRVL_GDS_TYPED_ENTRIES(QRVL_GDS_METHOD)
    QRVL_GDS_GATED70_ENTRIES(QRVL_GDS_METHOD)
    QRVL_GDS_GATED71_ENTRIES(QRVL_GDS_METHOD)
    QRVL_GDS_GATED80_ENTRIES(QRVL_GDS_METHOD)
#undef QRVL_GDS_METHOD

private:
    // An entry point is never called while unbound: the library is loaded on first need, and a
    // missing one answers with its substitute's error.
    template <class Fn, class... A>
    auto Invoke(Fn &fn, const TSubstitute &substitute, const char *name, A... args)
    {
        if (!fn && !m_handle)
            CheckIBLoaded();
        if (!fn)
            RaiseUnbound(substitute, name);
        return fn(args...);
    }
    [[noreturn]] void RaiseUnbound(TSubstitute substitute, const char *name);
    void ClearEntries();

    QString m_path;
    void *m_handle = nullptr;
    std::int64_t m_clientVersion = 0;
    std::recursive_mutex m_lock;

// isc_interprete is bound for completeness; error texts are read with fb_interpret.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#define QRVL_GDS_FIELD(name)                                                                                 \
    decltype(&::name) F##name = nullptr;                                                                     \
    TSubstitute S##name = None;
#define QRVL_GDS_GATED_FIELD(name)                                                                           \
    TGatedEntryPoint F##name = nullptr;                                                                      \
    TSubstitute S##name = None;
    QRVL_GDS_TYPED_ENTRIES(QRVL_GDS_FIELD)
    QRVL_GDS_GATED_ENTRIES(QRVL_GDS_GATED_FIELD)
#undef QRVL_GDS_FIELD
#undef QRVL_GDS_GATED_FIELD
#pragma GCC diagnostic pop

public:
    // Builds an event block from Count (at most 15) names; the library always gets exactly 15 name
    // pointers, those past Count empty, so an event block never holds more than 15 names.
    long isc_event_block(unsigned char **EventBuffer, unsigned char **ResultBuffer, unsigned short Count,
                         const char **Names);
};

using IGDSLibrary = TDynamicLibrary;

// The process-wide binding, created on first request; the library is loaded by CheckIBLoaded.
std::shared_ptr<IGDSLibrary> AcquireGDSLibrary();
// Unloads the library and drops the process-wide reference (at shut-down).
void ReleaseGDSLibrary();
// The client version of the process-wide binding (0 before the first load).
extern std::int64_t GDSClientVersion;

// Makes a private engine root in RootFolder whose configuration lets several processes open one
// local database file at once (the system configuration locks a file to one process), and points
// the client library at it. Must run before the library is loaded; returns false when it came
// too late (the library was already loaded) or the folder could not be prepared.
bool PrepareEmbeddedEngine(const QString &RootFolder);

// The client library answers SIGINT and SIGTERM by shutting the engine down on a thread of its
// own, while the program is still closing its databases (a crash at the end now and then). A
// program that handles these signals itself calls this once: the library then declines its own
// signal-driven shut-down (it still shuts down at exit). Takes effect on a loaded library at once,
// else when it loads.
void KeepTerminationSignalsFromEngine();

// Detaches every connection and service of the process and stops the engine's threads (waits 10 s
// at most). The program calls it once at the end, before its database objects close; they then
// find their handles gone. Nothing happens when the library was never loaded.
void ShutdownEmbeddedEngine();
