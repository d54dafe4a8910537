#pragma once

// The phone app's pairing server of the sync wizard: the phone sync server run on a thread of its
// own, so that the wizard's user-interface thread only starts it, asks it and tells it to send.
// The calls below are for the user-interface thread and wait for the server's thread to carry
// them out (a failure there is raised here); OnDeviceNotify is posted back to the
// user-interface thread when a phone has introduced itself.

#include "options/setup/sync_wizard_hooks.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;
class TiPhoneServer;

class TiPhonePairingServer final : public ISyncPairingServer
{
public:
    TiPhonePairingServer();
    // Tells a connected phone the end of the sync and stops the server's thread.
    ~TiPhonePairingServer() override;

    void SetPort(quint16 Value) override { m_port = Value; }
    quint16 Port() const override { return m_port; }
    // A taken port raises EServerSocketError ("address in use").
    void Start() override;
    void Stop() override;
    QString DeviceName() const override;
    QString DeviceID() const override;
    // Both raise "No client connected" without a phone.
    void SendSetupFinished() override;
    void SendSyncAbort() override;

private:
    // Runs Job on the server's thread and waits for it; what it throws is thrown here.
    void call(const std::function<void(TiPhoneServer &)> &Job);
    void run();
    void wake();

    quint16 m_port = 0;
    std::unique_ptr<QObject> m_receiver;
    int m_wakeFd = -1;
    std::mutex m_jobsLock;
    std::deque<std::function<void(TiPhoneServer &)>> m_jobs;
    bool m_quit = false;
    mutable std::mutex m_deviceLock;
    QString m_deviceName;
    QString m_deviceID;
    std::thread m_thread;
};

// What the wizard's hook hands out: the pairing server for the iPhone, none for the other kinds.
std::unique_ptr<ISyncPairingServer> MakePairingServer(TSyncType Kind);
