#include "options/setup/cloud_login.h"

#include "app/start/settings.h"
#include "app/utils/internet_http.h"
#include "items/core/sync_profiles.h"
#include "options/setup/sync_wizard_hooks.h"
#include "sync/dav/webdav/webdav.h"

#include <QUrl>

namespace {

// A login test that hangs must not hold the dialog for long: the user waits for it.
constexpr int clConnectMs = 10000, clReadMs = 30000;

} // namespace

QString CloudServiceURL()
{
    QString url = Settings::Sync.CloudURL.trimmed();
    if (!url.endsWith(u'/'))
        url += u'/';
    return url;
}

QString CloudLostPasswordURL()
{
    const QUrl root(CloudServiceURL());
    return root.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
               .toString() +
           QStringLiteral("/qrvl/index.php/lostpassword/");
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

void TCloudLoginCheck::run(QString UserName, QString Password)
{
    try {
        TWebDAV dav;
        dav.SetUserName(UserName);
        dav.SetPassword(Password);
        dav.SetTimeouts(clConnectMs, clReadMs);
        dav.SetURL(CloudServiceURL());
        if (!m_stop.load() && !dav.GetRoot())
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
