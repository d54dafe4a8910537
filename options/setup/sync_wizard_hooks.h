#pragma once

// What the sync wizard and the cloud dialogs need of the layers that come after them: the sync
// framework (a profile's thread, the scheduler), the phone apps' pairing servers, and the main
// window (jump list, a mail check). program/ fills them at start-up; each empty one does nothing,
// and without a pairing server no port opens on the pairing page. User-interface thread only.

#include "items/core/sync_info.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The phone app's server while the wizard pairs: it listens, the phone introduces itself, the
// user confirms the device by name. OnDeviceNotify runs on the user-interface thread.
class ISyncPairingServer
{
public:
    virtual ~ISyncPairingServer() = default;
    virtual void SetPort(quint16 Port) = 0;
    virtual quint16 Port() const = 0;
    // Throws Exception when the port cannot be opened.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // The phone's name as the question shows it (iPhone: its name; Android: maker and model).
    virtual QString DeviceName() const = 0;
    virtual QString DeviceID() const = 0;
    // Both throw when no phone is connected.
    virtual void SendSetupFinished() = 0;
    virtual void SendSyncAbort() = 0;
    // The version text the Android server reports to the phone.
    virtual void SetVersionText(const QString &) {}

    std::function<void()> OnDeviceNotify;
};

struct TSyncWizardHooks
{
    // Starts the stored profile's thread (Restart: stop a running one first).
    std::function<void(qint32 ProfileID, bool Restart)> StartSyncThread;
    // Makes the scheduler reload the profiles and their next run times.
    std::function<void()> UpdateSyncScheduler;
    // A pairing server for stiPhone or stAndroid; null when the phone sync is not there.
    std::function<std::unique_ptr<ISyncPairingServer>(TSyncType Kind)> CreatePairingServer;
    // The main window's jump list after a new profile or account.
    std::function<void()> UpdateJumpList;
    // Receives the new mail account's mail.
    std::function<void(qint32 AccountID)> CheckAccountMail;
};
TSyncWizardHooks &SyncWizardHooks();
