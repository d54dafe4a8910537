#pragma once

// The cloud service's side of the cloud dialogs without widgets: the address the login is tested
// against, the login test on a worker thread, and the cloud sync profile the dialogs store.

#include "items/core/item_types.h"
#include "sync/cloud/cloud_service.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class IWebDAVClient;
class TDB;

// The service's password-reset page: the root's scheme, host and port with the reset path.
QString CloudLostPasswordURL();

// Tests a user name and password by reading the WebDAV root of the service on its own thread; it
// starts at once. The flags are written once each by the worker (Rejected before Done) and read
// by the user-interface thread; ErrorText is written before Done and read only after it. The
// destructor asks the worker to stop and waits for its end.
class TCloudLoginCheck
{
public:
    TCloudLoginCheck(const QString &UserName, const QString &Password);
    ~TCloudLoginCheck();
    TCloudLoginCheck(const TCloudLoginCheck &) = delete;
    TCloudLoginCheck &operator=(const TCloudLoginCheck &) = delete;

    bool Done() const { return m_done.load(); }
    // The service answered "401 Unauthorized".
    bool Rejected() const { return m_rejected.load(); }
    // Empty when the root was read; else the failure (never with the password). Valid once Done.
    QString ErrorText() const { return Done() ? m_errorText : QString(); }
    // Any thread: ends the running request, so the worker ends within about a second.
    void Terminate();
    bool Terminated() const { return m_stop.load(); }

private:
    void run(QString UserName, QString Password);

    std::atomic<bool> m_done{false}, m_rejected{false}, m_stop{false};
    QString m_errorText;
    // The worker's request client while it may send, for Terminate; guarded by m_clientLock.
    std::mutex m_clientLock;
    IWebDAVClient *m_client = nullptr;
    std::thread m_thread;
};

// What a cloud profile keeps.
struct TCloudProfile
{
    QString Login, Password;
    TItemTypes ItemTypes;
    bool OnStart = true, OnExit = true;
    int RunEvery = 60;
    bool LocalAccount = true;
};
// The item kinds a new cloud profile offers and starts with.
inline constexpr TItemTypes CloudItemTypes{itContact, itNote, itTask, itToDo, itPassEntry};

// Stores the profile "QRVL Cloud" in its own transaction, starts its thread and makes the
// scheduler reload (SyncWizardHooks). Returns its id.
qint32 CreateCloudProfile(TDB &DB, const TCloudProfile &Profile);
