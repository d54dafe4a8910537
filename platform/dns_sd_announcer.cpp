#include "platform/dns_sd_announcer.h"

#include <QtEndian>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>

#include <dlfcn.h>

const char *const TDnsSdAnnouncer::DefaultLibrary = "libdns_sd.so.1";

namespace {

// The two entry points of the DNS-SD interface we use, as the library exports them.
using TServiceRef = void *;
using TRegisterReply = void (*)(TServiceRef, std::uint32_t, std::int32_t, const char *, const char *,
                                const char *, void *);
using TRegister = std::int32_t (*)(TServiceRef *Ref, std::uint32_t Flags, std::uint32_t InterfaceIndex,
                                   const char *Name, const char *RegType, const char *Domain,
                                   const char *Host, std::uint16_t PortNetworkOrder, std::uint16_t TxtLength,
                                   const void *Txt, TRegisterReply Reply, void *Context);
using TDeallocate = void (*)(TServiceRef Ref);

struct TLibrary
{
    TRegister Register = nullptr;
    TDeallocate Deallocate = nullptr;
    QString Error;
};

// Each library is loaded once and kept: a registration's own thread inside it may outlive an
// announcer, so it is never unloaded.
const TLibrary &library(const QString &Name)
{
    static std::mutex lock;
    static std::map<QString, TLibrary> loaded;
    const std::lock_guard<std::mutex> guard(lock);
    auto found = loaded.find(Name);
    if (found != loaded.end())
        return found->second;
    // Avahi's compatibility layer otherwise writes a warning to stderr on every call.
    ::setenv("AVAHI_COMPAT_NOWARN", "1", 1);
    TLibrary entry;
    void *handle = ::dlopen(Name.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        entry.Error = QStringLiteral("the DNS-SD library %1 is not there").arg(Name);
    } else {
        entry.Register = reinterpret_cast<TRegister>(::dlsym(handle, "DNSServiceRegister"));
        entry.Deallocate = reinterpret_cast<TDeallocate>(::dlsym(handle, "DNSServiceRefDeallocate"));
        if (!entry.Register || !entry.Deallocate) {
            entry.Register = nullptr;
            entry.Deallocate = nullptr;
            entry.Error = QStringLiteral("the DNS-SD library %1 lacks its entry points").arg(Name);
        }
    }
    return loaded.emplace(Name, entry).first->second;
}

} // namespace

TDnsSdAnnouncer::TDnsSdAnnouncer(const QString &LibraryName) : m_libraryName(LibraryName)
{
}

TDnsSdAnnouncer::~TDnsSdAnnouncer()
{
    Unregister();
}

int TDnsSdAnnouncer::Register(const QByteArray &ServiceType, quint16 Port)
{
    Unregister();
    m_lastError.clear();
    const TLibrary &dnsSd = library(m_libraryName);
    if (!dnsSd.Register) {
        m_lastError = dnsSd.Error;
        return -1;
    }
    TServiceRef ref = nullptr;
    const std::int32_t result =
        dnsSd.Register(&ref, 0, 0, nullptr, ServiceType.constData(), nullptr, nullptr,
                       qToBigEndian<std::uint16_t>(Port), 0, nullptr, nullptr, nullptr);
    if (result != 0) {
        m_lastError = QStringLiteral("the DNS-SD registration failed with code %1").arg(result);
        return result;
    }
    m_ref = ref;
    return 0;
}

void TDnsSdAnnouncer::Unregister()
{
    if (!m_ref)
        return;
    library(m_libraryName).Deallocate(m_ref);
    m_ref = nullptr;
}
