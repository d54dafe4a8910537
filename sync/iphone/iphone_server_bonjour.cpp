#include "sync/iphone/iphone_server.h"

#include "platform/dns_sd_announcer.h"

namespace {

const QByteArray ServiceType = QByteArrayLiteral("_qrvl._tcp.");

} // namespace

// The daemon keeps the registration and answers for it for as long as it is held, so it is not
// renewed on a timer: each renewal would withdraw the server from the phones for a moment.
int TiPhoneServer::RegisterBonjour()
{
    if (!m_announcer)
        m_announcer = std::make_unique<TDnsSdAnnouncer>(BonjourLibrary);
    return m_announcer->Register(ServiceType, ListeningPort());
}

void TiPhoneServer::UnregisterBonjour()
{
    if (m_announcer)
        m_announcer->Unregister();
}

void TiPhoneServer::announce()
{
    if (RegisterBonjour() == 0)
        Log(QStringLiteral("Announced by Bonjour"));
    else
        Log(QStringLiteral("Not announced by Bonjour: %1").arg(m_announcer->LastError()));
}
