#include "options/setup/cloud_login.h"

#include "app/start/settings.h"
#include "app/utils/internet_http.h"
#include "items/core/sync_profiles.h"
#include "options/setup/sync_wizard_hooks.h"
#include "sync/dav/request/id_webdav.h"
#include "sync/dav/webdav/webdav.h"
#include "sync/dav/webdav/webdav_request_client.h"

#include <QUrl>

namespace {

// A login test that hangs must not hold the dialog for long: the user waits for it.
constexpr int clConnectMs = 10000, clReadMs = 30000, clBufferSize = 10240;

} // namespace

QString CloudLostPasswordURL()
{
    return CloudServiceServer() + QStringLiteral("/qrvl/index.php/lostpassword/");
}

TCloudLoginCheck::TCloudLoginCheck(const QString &UserName, const QString &Password)
    : m_thread([this, UserName, Password] { run(UserName, Password); })
{
}

TCloudLoginCheck::~TCloudLoginCheck()
{
    Terminate();
    if (m_thread.joinable())
        m_thread.join();
}

void TCloudLoginCheck::Terminate()
{
    m_stop.store(true);
    std::lock_guard guard(m_clientLock);
    if (m_client)
        m_client->Abort();
}

void TCloudLoginCheck::run(QString UserName, QString Password)
{
    try {
        TWebDAV dav;
        // The one client of this test is made here, so Terminate can reach it from the
        // user-interface thread; a stop asked before it exists ends its first request at once.
        dav.SetClientFactory([this, UserName, Password]() -> std::unique_ptr<IWebDAVClient> {
            auto http = std::make_unique<TIdWebDAV>(clBufferSize);
            http->SetAuthentication(false, true);
            http->SetLogin(UserName, Password);
            http->HTTP().ConnectTimeout = clConnectMs;
            http->HTTP().ReadTimeout = clReadMs;
            http->HTTP().CAFile = CloudSyncCAFile;
            auto client = std::make_unique<TWebDAVRequestClient>(std::move(http));
            std::lock_guard guard(m_clientLock);
            m_client = client.get();
            if (m_stop.load())
                m_client->Abort();
            return client;
        });
        // Declared after dav, so it lets go of the client before dav frees it, also on a throw.
        struct TForgetClient
        {
            TCloudLoginCheck &check;
            ~TForgetClient()
            {
                std::lock_guard guard(check.m_clientLock);
                check.m_client = nullptr;
            }
        } forget{*this};
        dav.SetURL(CloudServiceURL());
        if (!dav.GetRoot())
            m_errorText = QStringLiteral("The service's answer names no folder");
    } catch (const EHTTPError &e) {
        if (e.ResponseCode() == 401)
            m_rejected.store(true);
        m_errorText = e.message();
    } catch (const Exception &e) {
        m_errorText = e.message();
    } catch (const std::exception &e) {
        m_errorText = QString::fromLocal8Bit(e.what());
    }
    m_done.store(true);
}

qint32 CreateCloudProfile(TDB &DB, const TCloudProfile &Profile)
{
    TThreadParamList list(&DB);
    TThreadParam *profile = list.AddNew();
    profile->SetSyncType(stQRVLCloud);
    profile->SetName(QStringLiteral("QRVL Cloud"));
    TItemTypes types;
    for (TItemType type : {itContact, itNote, itTask, itToDo, itPassEntry})
        if (Profile.ItemTypes.contains(type))
            types.insert(type);
    profile->SetItemTypes(types);
    profile->SetLogin(Profile.Login);
    profile->SetPassword(Profile.Password);
    profile->SetRun(TThreadRuns((Profile.OnStart ? ThreadRunBit(trOnStart) : 0) |
                                (Profile.OnExit ? ThreadRunBit(trOnExit) : 0)));
    profile->SetRunEvery(Profile.RunEvery);
    profile->Params().SetValue(QStringLiteral("SyncCalendars"),
                               Profile.LocalAccount ? QStringLiteral("0") : QStringLiteral("1"));
    profile->Store(false);
    const qint32 id = profile->idThreadParam();
    if (SyncWizardHooks().StartSyncThread)
        SyncWizardHooks().StartSyncThread(id, false);
    if (SyncWizardHooks().UpdateSyncScheduler)
        SyncWizardHooks().UpdateSyncScheduler();
    return id;
}
