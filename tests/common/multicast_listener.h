#pragma once

// A listener of a multicast group, in a program of its own (python3's standard library), so what
// it hears has come over the network. Its program can run inside a test network namespace (see
// veth_namespaces.h). It ends when the object goes.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct TReceivedDatagram
{
    // When the kernel took it in, in seconds of the system clock (std::chrono::system_clock).
    double At;
    QString From;
    quint16 FromPort;
    QByteArray Data;
};

class TMulticastListener
{
public:
    // Prefix: what runs the listener's program (e.g. TVethNamespaces::ThereCommand's prefix),
    // empty to run it here. Joins Group on the interface of InterfaceAddress and listens on Port;
    // waits until it does.
    TMulticastListener(const QStringList &Prefix, const QString &Group, quint16 Port,
                       const QString &InterfaceAddress);
    ~TMulticastListener();
    TMulticastListener(const TMulticastListener &) = delete;
    TMulticastListener &operator=(const TMulticastListener &) = delete;

    bool Ready() const { return m_ready; }
    // Waits up to Ms until Done holds for the datagrams heard so far; false when it did not.
    bool WaitFor(const std::function<bool(const std::vector<TReceivedDatagram> &)> &Done, int Ms);
    const std::vector<TReceivedDatagram> &Datagrams() const { return m_datagrams; }
    // Forgets what was heard.
    void Clear() { m_datagrams.clear(); }
    // What the program said that was not a datagram, and each datagram, for a failure message.
    QString Output() const { return m_output; }

    // The system clock's now, in the unit of TReceivedDatagram::At.
    static double Now();

private:
    void readLines();

    QProcess m_process;
    bool m_ready = false;
    QByteArray m_partial;
    QString m_output;
    std::vector<TReceivedDatagram> m_datagrams;
};
