#pragma once

// TASAnnounceThread: tells the local network where the Android sync server listens. While it
// runs, every period it sends from each of its local IPv4 addresses one UDP datagram to the
// app's multicast group naming that address, the server's TCP port and this computer's name,
// and, once paired, the paired device's id (in clear: the app checks it is meant for it).
//
// The thread starts at construction and ends at Stop or destruction, within a moment: it waits
// on a condition, not in slices of sleep. It touches only its own copies and sockets.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class TASAnnounceThread
{
public:
    static constexpr const char *Group = "224.15.1.80";
    static constexpr quint16 GroupPort = 10101;
    static constexpr std::chrono::milliseconds DefaultPeriod{3000};
    // The app reads at most this many characters of the computer's name.
    static constexpr int HostNameLength = 15;

    struct TOptions
    {
        // When the server listens on one address only, only that one is announced.
        QString BindAddress;
        std::chrono::milliseconds Period = DefaultPeriod;
    };

    // Copies Addresses (dotted IPv4, in the order they are announced), keeps Port and the trimmed
    // DeviceId (empty: not paired) and starts sending at once.
    TASAnnounceThread(const QStringList &Addresses, int Port, const QString &DeviceId);
    TASAnnounceThread(const QStringList &Addresses, int Port, const QString &DeviceId,
                      const TOptions &Options);
    // Stops the thread and waits for it.
    ~TASAnnounceThread();
    TASAnnounceThread(const TASAnnounceThread &) = delete;
    TASAnnounceThread &operator=(const TASAnnounceThread &) = delete;

    // Asks the thread to end and waits until it has; a second call does nothing.
    void Stop();
    bool Running() const;
    // The addresses sent from, in order.
    QStringList Addresses() const { return m_addresses; }
    // Why the last datagram that failed did (an address gone, no route); empty when none failed.
    // A failed address is tried again in the next round, the others are not held up by it.
    QString LastError() const;

    // "address:port name", with "$UUID$" and the device id right after the name when paired;
    // the name cut to HostNameLength characters. UTF-8.
    static QByteArray AnnouncementText(const QString &Address, int Port, const QString &HostName,
                                       const QString &DeviceId);
    // This computer's name as the system gives it; empty when it gives none.
    static QString ComputerName();

private:
    void run();

    QStringList m_addresses;
    int m_port;
    QString m_deviceId;
    std::chrono::milliseconds m_period;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_running = true;
    QString m_lastError;
    std::thread m_thread;
};
