#include "db/engine/gds_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <atomic>
#include <cmath>
#include <cstdlib>

QString GDSLibraryFolder;
QString GDSLibraryName = QStringLiteral("libfbclient.so.2");
std::int64_t GDSClientVersion = 0;

static_assert(sizeof(TISCHandle) == sizeof(FB_API_HANDLE));
static_assert(sizeof(TStatusVector) == sizeof(ISC_STATUS_ARRAY));
static_assert(sizeof(TISCQuad) == sizeof(ISC_QUAD));

namespace {

const char *const substituteTexts[] = {
    "",
    "%s is an InterBase 6 function. Please upgrade to InterBase 6 to use this functonality",
    "%s is an InterBase 7.0 function. Please upgrade to InterBase 7.0 to use this functonality",
    "%s is an InterBase 7.1 function. Please upgrade to InterBase 7.1 to use this functonality",
    "%s is an InterBase 2007 function. Please upgrade to InterBase 2007 to use this functonality",
};

template <class Fn> bool Bind(void *handle, const char *name, Fn &field)
{
    field = reinterpret_cast<Fn>(dlsym(handle, name));
    return field != nullptr;
}

std::atomic<bool> engineSignalShutdownDeclined{false};

// Non-zero refuses the shut-down the library starts on SIGINT/SIGTERM; every other reason
// (program end, library unload) goes ahead.
int declineSignalShutdown(const int reason, const int, void *)
{
    return reason == fb_shutrsn_signal ? 1 : 0;
}

void registerSignalShutdownDecline(void *handle)
{
    decltype(&::fb_shutdown_callback) callback = nullptr;
    if (!Bind(handle, "fb_shutdown_callback", callback))
        return; // an old client without its own signal handling
    ISC_STATUS_ARRAY status = {};
    callback(status, declineSignalShutdown, fb_shut_confirmation, nullptr);
}

} // namespace

TDynamicLibrary::TDynamicLibrary(const QString &Path) : m_path(Path)
{
}

TDynamicLibrary::~TDynamicLibrary()
{
    FreeIBLibrary();
}

bool TDynamicLibrary::IsLoaded() const
{
    return m_handle != nullptr;
}

void TDynamicLibrary::ClearEntries()
{
#define QRVL_CLEAR(name)                                                                                     \
    F##name = nullptr;                                                                                       \
    S##name = None;
    QRVL_GDS_TYPED_ENTRIES(QRVL_CLEAR)
    QRVL_GDS_GATED_ENTRIES(QRVL_CLEAR)
#undef QRVL_CLEAR
}

void TDynamicLibrary::LoadIBLibrary()
{
    std::lock_guard guard(m_lock);
    if (m_handle)
        return;
    const QString path = m_path.isEmpty() ? GDSLibraryFolder + GDSLibraryName : m_path;
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return;

    // A missing mandatory entry point undoes the load, so that no entry point is ever called
    // while unbound, and fails with the system's text for it.
    auto bindMandatory = [&](const char *name, auto &field) {
        if (!Bind(handle, name, field)) {
            const QString error = QString::fromLocal8Bit(dlerror());
            ClearEntries();
            dlclose(handle);
            throw EIBClientError(ClientError::UnknownError, error);
        }
    };
#define QRVL_BIND_MANDATORY(name) bindMandatory(#name, F##name);
    QRVL_GDS_MANDATORY_ENTRIES(QRVL_BIND_MANDATORY)

    std::int64_t version;
    if (Bind(handle, "isc_rollback_retaining", Fisc_rollback_retaining)) {
        version = 60000;
        QRVL_GDS_V6_ENTRIES(QRVL_BIND_MANDATORY)
    } else {
        version = 50000;
#define QRVL_SUBSTITUTE1(name) S##name = Version6;
        QRVL_GDS_V6_ENTRIES(QRVL_SUBSTITUTE1)
#undef QRVL_SUBSTITUTE1
    }

    if (Bind(handle, "isc_get_client_version", Fisc_get_client_version)) {
        bindMandatory("isc_get_client_major_version", Fisc_get_client_major_version);
        bindMandatory("isc_get_client_minor_version", Fisc_get_client_minor_version);
        const double major = Fisc_get_client_major_version();
        const double minor = Fisc_get_client_minor_version();
        version = std::llround((major + minor / 10) * 10000);
    } else {
#define QRVL_SUBSTITUTE2(name) S##name = Version70;
        QRVL_GDS_VERSION_ENTRIES(QRVL_SUBSTITUTE2)
    }

    if (version >= 70000) {
        QRVL_GDS_GATED70_ENTRIES(QRVL_BIND_MANDATORY)
    } else {
        QRVL_GDS_GATED70_ENTRIES(QRVL_SUBSTITUTE2)
    }
#undef QRVL_SUBSTITUTE2
    if (version >= 71000) {
        QRVL_GDS_GATED71_ENTRIES(QRVL_BIND_MANDATORY)
    } else {
#define QRVL_SUBSTITUTE3(name) S##name = Version71;
        QRVL_GDS_GATED71_ENTRIES(QRVL_SUBSTITUTE3)
#undef QRVL_SUBSTITUTE3
    }
    if (version >= 80000) {
        QRVL_GDS_GATED80_ENTRIES(QRVL_BIND_MANDATORY)
    } else {
#define QRVL_SUBSTITUTE4(name) S##name = Version2007;
        QRVL_GDS_GATED80_ENTRIES(QRVL_SUBSTITUTE4)
#undef QRVL_SUBSTITUTE4
    }
#undef QRVL_BIND_MANDATORY

    m_clientVersion = version;
    if (m_path.isEmpty())
        GDSClientVersion = version;
    m_handle = handle;
    if (engineSignalShutdownDeclined)
        registerSignalShutdownDecline(handle);
}

void TDynamicLibrary::FreeIBLibrary()
{
    std::lock_guard guard(m_lock);
    if (!m_handle)
        return;
    ClearEntries();
    dlclose(m_handle);
    m_handle = nullptr;
}

void TDynamicLibrary::DeclineSignalShutdownIfLoaded()
{
    std::lock_guard guard(m_lock);
    if (m_handle)
        registerSignalShutdownDecline(m_handle);
}

void TDynamicLibrary::ShutdownIfLoaded()
{
    std::lock_guard guard(m_lock);
    decltype(&::fb_shutdown) shutdown = nullptr;
    // Positive reasons are the program's own; the engine's are negative.
    if (m_handle && Bind(m_handle, "fb_shutdown", shutdown))
        shutdown(10000, 1);
}

bool TDynamicLibrary::TryIBLoad()
{
    std::lock_guard guard(m_lock);
    if (!m_handle)
        LoadIBLibrary();
    return m_handle != nullptr;
}

void TDynamicLibrary::CheckIBLoaded()
{
    if (!TryIBLoad())
        RaiseClientError(ClientError::LibraryNotFound, {GDSLibraryName});
}

std::int64_t TDynamicLibrary::GetIBClientVersion()
{
    CheckIBLoaded();
    return m_clientVersion;
}

void TDynamicLibrary::RaiseUnbound(TSubstitute substitute, const char *name)
{
    if (substitute == Version6)
        RaiseClientError(ClientError::NeedsVersion6, {QString::fromLatin1(name)});
    if (substitute != None)
        throw EIBClientError(0, FormatClientError(QString::fromLatin1(substituteTexts[substitute]),
                                                  {QString::fromLatin1(name)}));
    RaiseClientError(ClientError::UnknownError);
}

long TDynamicLibrary::isc_event_block(unsigned char **EventBuffer, unsigned char **ResultBuffer,
                                      unsigned short Count, const char **Names)
{
    const char *n[15] = {};
    for (int i = 0; i < Count && i < 15; ++i)
        n[i] = Names[i];
    return Invoke(Fisc_event_block, Sisc_event_block, "isc_event_block", EventBuffer, ResultBuffer, Count,
                  n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10], n[11], n[12], n[13],
                  n[14]);
}

namespace {

std::mutex bindingLock;
std::shared_ptr<IGDSLibrary> processBinding;

} // namespace

std::shared_ptr<IGDSLibrary> AcquireGDSLibrary()
{
    std::lock_guard guard(bindingLock);
    if (!processBinding)
        processBinding = std::make_shared<IGDSLibrary>();
    return processBinding;
}

void ReleaseGDSLibrary()
{
    std::lock_guard guard(bindingLock);
    if (processBinding)
        processBinding->FreeIBLibrary();
    processBinding.reset();
}

bool PrepareEmbeddedEngine(const QString &RootFolder)
{
    {
        std::lock_guard guard(bindingLock);
        if (processBinding && processBinding->IsLoaded())
            return false;
    }
    // The system's engine files: the client library's own configuration folder.
    static const char *const systemRoots[] = {
        "/usr/lib/x86_64-linux-gnu/firebird/3.0",
        "/usr/lib/aarch64-linux-gnu/firebird/3.0",
        "/usr/lib/firebird/3.0",
    };
    QString systemRoot;
    for (const char *candidate : systemRoots)
        if (QFileInfo::exists(QString::fromLatin1(candidate) + "/plugins")) {
            systemRoot = QString::fromLatin1(candidate);
            break;
        }
    if (systemRoot.isEmpty() || !QDir().mkpath(RootFolder))
        return false;
    const QString root = QDir(RootFolder).absolutePath();
    for (const char *entry : {"UDF", "firebird.msg", "lib", "plugins", "plugins.conf"}) {
        const QString link = root + '/' + QLatin1String(entry);
        QFile::remove(link);
        if (!QFile::link(systemRoot + '/' + QLatin1String(entry), link))
            return false;
    }
    // The character-set module is not found through a link (the engine then knows only its
    // built-in character sets): its files are copied, and again when the system's change.
    const QString intl = root + "/intl";
    QFile::remove(intl); // a link left by an earlier layout
    if (!QDir().mkpath(intl))
        return false;
    const QDir systemIntl(systemRoot + "/intl");
    for (const QFileInfo &source : systemIntl.entryInfoList(QDir::Files)) {
        const QString target = intl + '/' + source.fileName();
        const QFileInfo existing(target);
        if (existing.exists() && !existing.isSymLink() && existing.size() == source.size() &&
            existing.lastModified() >= source.lastModified())
            continue;
        QFile::remove(target);
        if (!QFile::copy(source.absoluteFilePath(), target))
            return false;
    }
    // SuperClassic: every process runs its own engine on shared locks, so several processes may
    // open one local file; the server mode is fixed when the engine loads.
    // Page cache: this mode's default of 256 pages (1 MB of 4 KB pages) per connection is too small
    // for storing mail: the index pages fall out of the cache between two rows and are written
    // again and again, each write waiting for the disk. 2048 pages (8 MB) keep them in memory; every
    // page is still written through to the disk (forced writes are untouched).
    QFile conf(root + "/firebird.conf");
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        conf.write("ServerMode = SuperClassic\nDefaultDbCachePages = 2048\n") < 0)
        return false;
    conf.close();
    return setenv("FIREBIRD", QFile::encodeName(root).constData(), 1) == 0;
}

void KeepTerminationSignalsFromEngine()
{
    if (engineSignalShutdownDeclined.exchange(true))
        return;
    std::lock_guard guard(bindingLock);
    if (processBinding)
        processBinding->DeclineSignalShutdownIfLoaded();
}

void ShutdownEmbeddedEngine()
{
    std::shared_ptr<IGDSLibrary> library;
    {
        std::lock_guard guard(bindingLock);
        library = processBinding;
    }
    if (library)
        library->ShutdownIfLoaded();
}
