#pragma once

// TDnsSdAnnouncer: announces one service of this computer on the local network by DNS-SD
// (multicast DNS), so that a phone finds it by its type without being told an address.
//
// The DNS-SD library is loaded at run time (the first announcer that needs it loads it, and it
// stays loaded until the program ends): without it nothing is announced, and the program works
// the same otherwise. On Debian it is Avahi's compatibility library, which talks to the
// avahi-daemon over the D-Bus system bus.
//
// An announcer may be used from one thread at a time; separate announcers may live in separate
// threads.

#include <QByteArray>
#include <QString>

class TDnsSdAnnouncer
{
public:
    // The library searched for when none is named.
    static const char *const DefaultLibrary;

    explicit TDnsSdAnnouncer(const QString &LibraryName = QString::fromLatin1(DefaultLibrary));
    // Withdraws what is announced.
    ~TDnsSdAnnouncer();
    TDnsSdAnnouncer(const TDnsSdAnnouncer &) = delete;
    TDnsSdAnnouncer &operator=(const TDnsSdAnnouncer &) = delete;

    // Announces a service of ServiceType (e.g. "_name._tcp.") at Port under the computer's own
    // name, in the default domain, on every interface, withdrawing an earlier announcement first.
    // 0 when announced; otherwise the library's error code, or -1 when the library or one of its
    // entry points is missing. LastError() then says what went wrong.
    int Register(const QByteArray &ServiceType, quint16 Port);
    // Withdraws the announcement; nothing when none is held.
    void Unregister();
    bool Registered() const { return m_ref != nullptr; }
    QString LastError() const { return m_lastError; }

private:
    QString m_libraryName;
    void *m_ref = nullptr;
    QString m_lastError;
};
