#pragma once

// What the set-up window tests share: an explicit wait with a deadline, full sync logs in a folder
// of the test's own, the fake Google provider with its controls, and a pairing server that plays a
// phone introducing itself.

#include "app/core/exception.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "app/utils/internet_http.h"
#include "app/utils/log_files.h"
#include "mail/oauth/oauth_providers.h"
#include "options/setup/sync_wizard_hooks.h"
#include "options/setup/sync_wizard_log.h"
#include "tests/common/peer_process.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace setuptest {

// Runs the event loop until Done holds; false when the deadline passed first.
inline bool waitUntil(const std::function<bool()> &Done, int Milliseconds = 30000)
{
    QDeadlineTimer deadline(Milliseconds);
    while (!Done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

struct TSyncLogsOn
{
    TSyncLogsOn() : savedFolder(LogsFolder), savedOn(Settings::Sync.FullLogs)
    {
        LogsFolder = folder.path() + u'/';
        Settings::Sync.FullLogs = true;
    }
    ~TSyncLogsOn()
    {
        FreeSyncWizardLog();
        Settings::Sync.FullLogs = savedOn;
        LogsFolder = savedFolder;
    }
    static QString Text()
    {
        QFile file(SyncWizardLogFileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QTemporaryDir folder;
    QString savedFolder;
    bool savedOn;
};

// The private Apache of tests/servers/dav_peers.py standing in for the cloud service, in a folder
// its user (www-data) may pass through, so not a private one. Its /basic folder asks for User and
// Password.
struct TCloudPeer
{
    static constexpr const char *User = "cloud-user";
    static constexpr const char *Password = "Cl0ud:pa55-91";

    QTemporaryDir folder{QStringLiteral("/tmp/qrvl-cloudt-XXXXXX")};
    std::unique_ptr<TPeerProcess> process;

    TCloudPeer()
    {
        QFile::setPermissions(folder.path(), QFile::permissions(folder.path()) | QFileDevice::ExeOther);
        process = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/dav_peers.py"),
                                        folder.filePath(QStringLiteral("dav")), QString::fromLatin1(User),
                                        QString::fromLatin1(Password)});
    }
    QString Root() const
    {
        return QStringLiteral("http://127.0.0.1:%1/basic/").arg(process->Port(QStringLiteral("apache")));
    }
};

// tests/servers/oauth_peer.py as Google, the provider table pointed at it while the object lives.
class TGooglePeer
{
public:
    TGooglePeer()
        : m_peer(SystemPython(), {QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/oauth_peer.py"), "g-id",
                                  "g-secret", "y-id", "y-secret", "a-id"}),
          m_saved(OAuthProviders())
    {
        TOAuthProviderTable &t = OAuthProviders();
        t.GoogleClientId = "g-id";
        t.GoogleClientSecret = "g-secret";
        t.GoogleAccountsHost = t.GoogleAPIHost = Base();
        t.GoogleRedirectURI = QStringLiteral("http://127.0.0.1/");
        t.Timeout = 20000;
    }
    ~TGooglePeer() { OAuthProviders() = m_saved; }
    TGooglePeer(const TGooglePeer &) = delete;
    TGooglePeer &operator=(const TGooglePeer &) = delete;

    bool Started() const { return m_peer.Started(); }
    QString Errors() { return m_peer.Errors(); }
    QString Base() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_peer.Port(QStringLiteral("port")));
    }
    void Control(const QJsonObject &Control) const
    {
        THTTPClient client;
        QBuffer answer;
        answer.open(QIODevice::WriteOnly);
        client.Post(Base() + "/__control", QJsonDocument(Control).toJson(),
                    QStringLiteral("application/json"), answer);
    }
    // Every code and token the provider handed out.
    QStringList Issued() const
    {
        THTTPClient client;
        QStringList issued;
        const QJsonObject state =
            QJsonDocument::fromJson(client.GetText(Base() + "/__state").toUtf8()).object();
        for (const auto &value : state.value("issued").toArray())
            issued << value.toString();
        return issued;
    }

private:
    TPeerProcess m_peer;
    TOAuthProviderTable m_saved;
};

// A phone's pairing server: the ports listed in Busy refuse to open; Introduce plays the phone
// sending its device information.
class TFakePairingServer : public ISyncPairingServer
{
public:
    struct TTrace
    {
        QList<quint16> started;
        int aborts = 0, finished = 0;
        bool alive = false;
    };
    TFakePairingServer(TTrace &Trace, QList<quint16> Busy) : m_trace(Trace), m_busy(std::move(Busy))
    {
        m_trace.alive = true;
    }
    ~TFakePairingServer() override { m_trace.alive = false; }

    void SetPort(quint16 Value) override { m_port = Value; }
    quint16 Port() const override { return m_port; }
    void Start() override
    {
        if (m_busy.contains(m_port))
            throw Exception(QStringLiteral("Address already in use"));
        m_trace.started << m_port;
    }
    void Stop() override {}
    QString DeviceName() const override { return m_name; }
    QString DeviceID() const override { return m_id; }
    void SendSetupFinished() override { ++m_trace.finished; }
    void SendSyncAbort() override { ++m_trace.aborts; }

    void Introduce(const QString &Name, const QString &ID)
    {
        m_name = Name;
        m_id = ID;
        if (OnDeviceNotify)
            OnDeviceNotify();
    }

private:
    TTrace &m_trace;
    QList<quint16> m_busy;
    quint16 m_port = 0;
    QString m_name, m_id;
};

} // namespace setuptest
