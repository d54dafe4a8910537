// TWebDAV: the base folder, the owner's client and its settings, and the tree's own requests.

#include "sync/dav/webdav/webdav.h"

#include "sync/dav/request/dav_urls.h"
#include "sync/dav/request/id_webdav.h"

#include <QUrl>

namespace {

const int wdvOwnerBuffer = 10240;
const int wdvWorkerBuffer = 20480;

// What m_factory holds while the workers' clients come from the owner's settings. Its slot is
// replaced under the lock when a setting changes, so a worker may make its client meanwhile.
struct WdvSettingsFactory
{
    struct Slot
    {
        std::mutex lock;
        TWebDAVClientFactory current;
        int connectTimeout = 0;
        int readTimeout = 0;
    };
    std::shared_ptr<Slot> slot;

    std::unique_ptr<IWebDAVClient> operator()() const
    {
        TWebDAVClientFactory make;
        int connect = 0, read = 0;
        {
            std::lock_guard guard(slot->lock);
            make = slot->current;
            connect = slot->connectTimeout;
            read = slot->readTimeout;
        }
        std::unique_ptr<IWebDAVClient> made = make();
        // The request layer's worker copies no time-outs: they are the owner's choice too.
        if (auto *client = dynamic_cast<TWebDAVRequestClient *>(made.get())) {
            if (connect > 0)
                client->HTTP().HTTP().ConnectTimeout = connect;
            if (read > 0)
                client->HTTP().HTTP().ReadTimeout = read;
        }
        return made;
    }
};

} // namespace

struct TWebDAV::TSettingsFactory : WdvSettingsFactory::Slot
{
};

// The immediate Delete sends through m_client; this one passes it on to the owner's own client,
// whichever that is when the request is made.
class TWebDAV::TOwnClient : public IWebDAVClient
{
public:
    explicit TOwnClient(TWebDAV &owner) : m_owner(owner) {}
    QByteArray Propfind(const QString &url, int depth, const QByteArray &body) override
    {
        return m_owner.ownClient().Propfind(url, depth, body);
    }
    void MakeCollection(const QString &url) override { m_owner.ownClient().MakeCollection(url); }
    QString Put(const QString &url, QIODevice &body) override { return m_owner.ownClient().Put(url, body); }
    void Get(const QString &url, QIODevice &into) override { m_owner.ownClient().Get(url, into); }
    void Delete(const QString &url) override { m_owner.ownClient().Delete(url); }
    void Abort() override { m_owner.ownClient().Abort(); }
    void SetProgressHandler(TTransferProgress handler) override
    {
        m_owner.ownClient().SetProgressHandler(std::move(handler));
    }

private:
    TWebDAV &m_owner;
};

std::unique_ptr<TWebDAVRequestClient> TWebDAV::makeMainClient()
{
    auto http = std::make_unique<TIdWebDAV>(wdvOwnerBuffer);
    http->ContentType = QStringLiteral("application/xml; charset=\"utf-8\"");
    return std::make_unique<TWebDAVRequestClient>(std::move(http));
}

std::unique_ptr<IWebDAVClient> TWebDAV::makeOwnClient()
{
    return std::make_unique<TOwnClient>(*this);
}

TWebDAVClientFactory TWebDAV::makeSettingsFactory()
{
    m_settings = std::make_shared<TSettingsFactory>();
    settingsChanged();
    WdvSettingsFactory forward;
    forward.slot = m_settings;
    return forward;
}

void TWebDAV::settingsChanged()
{
    TIdWebDAV &owner = http();
    // Workers send file bodies: the listing's XML content type is the owner's alone.
    const QString contentType = owner.ContentType;
    owner.ContentType.clear();
    TWebDAVClientFactory made = MakeWebDAVClientFactory(owner, wdvWorkerBuffer);
    owner.ContentType = contentType;
    std::lock_guard guard(m_settings->lock);
    m_settings->current = std::move(made);
    m_settings->connectTimeout = owner.HTTP().ConnectTimeout;
    m_settings->readTimeout = owner.HTTP().ReadTimeout;
}

IWebDAVClient &TWebDAV::ownClient()
{
    if (m_factory.target<WdvSettingsFactory>())
        return *m_main;
    if (!m_replacedClient) {
        if (!m_factory)
            throw EWebDAVError(QStringLiteral("No WebDAV client"));
        m_replacedClient = m_factory();
        if (!m_replacedClient)
            throw EWebDAVError(QStringLiteral("No WebDAV client"));
    }
    return *m_replacedClient;
}

void TWebDAV::SetURL(const QString &url)
{
    QString folder = url.trimmed();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    if (folder == m_url)
        return;
    m_root.reset();
    m_url = folder;
}

void TWebDAV::SetUserName(const QString &userName)
{
    http().SetLogin(userName, http().HTTP().Password);
    settingsChanged();
}

void TWebDAV::SetPassword(const QString &password)
{
    http().SetLogin(http().UserName(), password);
    settingsChanged();
}

void TWebDAV::SetAuthentication(bool inProcessAuthentication, bool preemptiveBasic)
{
    http().SetAuthentication(inProcessAuthentication, preemptiveBasic);
    settingsChanged();
}

void TWebDAV::SetProxy(const TProxySettings &proxy)
{
    http().SetProxy(proxy);
    settingsChanged();
}

void TWebDAV::SetCAFile(const QString &path)
{
    http().HTTP().CAFile = path;
    settingsChanged();
}

void TWebDAV::SetTimeouts(int connectMs, int readMs)
{
    http().HTTP().ConnectTimeout = connectMs;
    http().HTTP().ReadTimeout = readMs;
    settingsChanged();
}

void TWebDAV::SetOnLog(TLogEvent handler)
{
    // The intercept is shared with every worker made from these settings, before or after this.
    if (!handler) {
        http().Log()->SetOnLog(nullptr);
        return;
    }
    http().Log()->SetOnLog(
        [handler = std::move(handler)](const TIdLogEvent &, const QString &text) { handler(text); });
}

TWDObject *TWebDAV::GetRoot()
{
    if (m_root)
        return m_root.get();
    if (m_url.isEmpty())
        throw EWebDAVError(QStringLiteral("No WebDAV folder set"));
    // Tolerant parsing encodes what may not stand in a URL and keeps what is encoded already.
    const QString target = QUrl(RemoveTrailingSlash(m_url), QUrl::TolerantMode).toString(QUrl::FullyEncoded);
    m_root = ReadWebDAVRoot(ownClient().Propfind(target, 0, WebDAVPropfindBody()), m_url);
    if (m_root)
        m_root->m_tree = this;
    return m_root.get();
}

void TWebDAV::Refresh()
{
    m_root.reset();
    if (TWDObject *root = GetRoot())
        LoadTree(*root);
}

void TWebDAV::LoadTree(TWDObject &folder)
{
    LoadChildren(folder);
    const int count = folder.GetChildCount();
    for (int i = 0; i < count; ++i)
        if (TWDObject *child = folder.GetChild(i); child->IsCollection)
            LoadTree(*child);
}

void TWebDAV::LoadChildren(TWDObject &folder)
{
    folder.requireCollection("Object is not collection and has no childs");
    folder.m_tree = this;
    try {
        // Asked with the collection's "/": a server answers a folder without it by a redirect.
        folder.SetChildrenFromListing(ownClient().Propfind(folder.Href + u'/', 1, WebDAVPropfindBody()),
                                      m_url);
    } catch (...) {
        folder.ClearChildren();
        throw;
    }
}

TWDObject &TWebDAV::CreateFolder(TWDObject &folder, const QString &name)
{
    folder.requireCollection("Object is not collection");
    folder.m_tree = this;
    folder.loadChildrenOnFirstUse();
    ownClient().MakeCollection(folder.childHref(name) + u'/');
    return folder.AddNewFolder(name);
}
