#pragma once

// A private local network for announcement tests: two network namespaces joined by a veth pair
// with link-local addresses only; in the first an avahi-daemon (its own configuration and
// runtime folders, only that interface allowed) on a private D-Bus system bus, in the second a
// python3-zeroconf browser, so what is found has crossed the wire by multicast DNS. Everything
// it made goes when it goes, also after a failed check.
//
// This process reaches the daemon through DBUS_SYSTEM_BUS_ADDRESS, which the D-Bus library reads
// once per process: TMdnsNetwork::PinBusAddress() (run before main) points it at this network's
// bus for the whole test program, so no test here ever talks to the computer's own daemon.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class TVethNamespaces;

class TMdnsNetwork
{
public:
    TMdnsNetwork();
    ~TMdnsNetwork();
    TMdnsNetwork(const TMdnsNetwork &) = delete;
    TMdnsNetwork &operator=(const TMdnsNetwork &) = delete;

    // Why the network could not be made (not root, no namespaces, a tool missing); empty when it
    // stands.
    QString SkipReason() const { return m_skipReason; }
    // A failure after the network was made (the daemon did not come up).
    QString Failure() const { return m_failure; }
    // The daemon's host name, under which the computer's services are announced.
    static QString HostName() { return QStringLiteral("qrvl-mdns-host"); }

    // Starts browsing for ServiceType ("_name._tcp.local.") on the second namespace.
    bool StartBrowser(const QString &ServiceType);
    // Waits up to Ms for the browser's next line that begins with Prefix ("found" or "removed")
    // and returns it; empty when none came.
    QString WaitForLine(const QString &Prefix, int Ms);
    // Everything the browser and the daemon said, for a failure message.
    QString Output() const;

    static void PinBusAddress();

private:
    void setUp();

    QString m_skipReason;
    QString m_failure;
    std::unique_ptr<TVethNamespaces> m_network;
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_bus;
    QProcess m_daemon;
    QProcess m_browser;
    QString m_daemonOutput;
    QString m_browserOutput;
    QString m_browserPartial;
    QStringList m_browserLines;
};
