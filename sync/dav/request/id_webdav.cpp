#include "sync/dav/request/id_webdav.h"

#include <QIODevice>

namespace {

constexpr int DavTimeout = 600000;
// At most 9 redirects are followed; the tenth answer comes back to the caller.
constexpr int DavRedirectsFollowed = 9;

bool idWebDAVSameProxy(const TProxySettings &a, const TProxySettings &b)
{
    return a.Type == b.Type && a.Host == b.Host && a.Port == b.Port && a.Username == b.Username &&
           a.Password == b.Password;
}

} // namespace

void TIdLogEvent::SetOnLog(THandler handler)
{
    std::lock_guard lock(m_mutex);
    m_onLog = std::move(handler);
}

void TIdLogEvent::LogData(bool, const QByteArray &block) const
{
    THandler handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_onLog;
    }
    // The client masks header secrets before a block gets here; masking again costs little and
    // keeps this true for any other source of blocks.
    if (handler)
        handler(*this, QString::fromUtf8(MaskSecretHeaders(block)));
}

TIdWebDAV::TIdWebDAV(int bufferSize) : TIdWebDAV(bufferSize, std::make_shared<TIdLogEvent>())
{
}

TIdWebDAV::TIdWebDAV(int bufferSize, std::shared_ptr<TIdLogEvent> log) : m_log(std::move(log))
{
    m_http.Cookies = true;
    m_http.HandleRedirects = true;
    m_http.MaxRedirects = DavRedirectsFollowed;
    m_http.FreshConnection = true;
    m_http.ConnectTimeout = DavTimeout;
    m_http.ReadTimeout = DavTimeout;
    m_http.UserAgent = QStringLiteral("Mozilla/5.0");
    m_http.BufferSize = bufferSize;
    m_http.OnTraffic = [log = m_log](bool sent, const QByteArray &block) { log->LogData(sent, block); };
    SetAuthentication(false, true);
}

std::unique_ptr<TIdWebDAV> TIdWebDAV::Worker(const TIdWebDAV &main, int bufferSize)
{
    std::unique_ptr<TIdWebDAV> worker(new TIdWebDAV(bufferSize, main.m_log));
    worker->m_http.UserAgent = main.m_http.UserAgent;
    worker->m_http.CAFile = main.m_http.CAFile;
    worker->SetAuthentication(main.m_inProcess, main.m_preemptive);
    worker->SetLogin(main.m_http.Username, main.m_http.Password);
    worker->m_http.SetBasicScope(main.m_http.BasicScope());
    worker->ContentType = main.ContentType;
    // A worker always applies the proxy, which also gives it the program's user agent.
    worker->m_proxy = main.m_proxy;
    worker->m_proxyApplied = true;
    ConfigureHTTPClient(worker->m_http, main.m_proxy);
    return worker;
}

TIdWebDAV::~TIdWebDAV() = default;

void TIdWebDAV::SetAuthentication(bool inProcessAuthentication, bool preemptiveBasic)
{
    m_inProcess = inProcessAuthentication;
    m_preemptive = preemptiveBasic;
    using TLogin = THTTPClient::TServerLogin;
    m_http.ServerLogin = preemptiveBasic ? TLogin::PreemptiveBasic
                                         : (inProcessAuthentication ? TLogin::Challenge : TLogin::None);
}

void TIdWebDAV::SetLogin(const QString &userName, const QString &password)
{
    m_http.Username = userName;
    m_http.Password = password;
}

void TIdWebDAV::SetProxy(const TProxySettings &proxy)
{
    if (m_proxyApplied && idWebDAVSameProxy(proxy, m_proxy))
        return;
    m_proxy = proxy;
    m_proxyApplied = true;
    ConfigureHTTPClient(m_http, proxy);
}

void TIdWebDAV::SendRequest(const QString &Method, const QString &URL, QIODevice *Source,
                            QIODevice *ResponseContent, const QList<quint16> &AcceptedCodes)
{
    const int code = m_http.Send(Method, URL, Source, Source ? ContentType : QString(), ResponseContent);
    if (code >= 400 && !AcceptedCodes.contains(quint16(code)))
        throw EHTTPError(m_http.StatusLine(), code);
}

void TIdWebDAV::requestWithHeaders(const QStringList &headers, const QString &Method, const QString &URL,
                                   QIODevice *Source, QIODevice *ResponseContent,
                                   const QList<quint16> &AcceptedCodes)
{
    const QStringList saved = m_http.RequestHeaders;
    m_http.RequestHeaders << headers;
    try {
        SendRequest(Method, URL, Source, ResponseContent, AcceptedCodes);
    } catch (...) {
        m_http.RequestHeaders = saved;
        throw;
    }
    m_http.RequestHeaders = saved;
}

void TIdWebDAV::Propfind(const QString &URL, const QString &Depth, QIODevice *Source,
                         QIODevice *ResponseContent)
{
    requestWithHeaders({QStringLiteral("Depth: ") + Depth}, QStringLiteral("PROPFIND"), URL, Source,
                       ResponseContent, {});
}

void TIdWebDAV::Report(const QString &URL, QIODevice *Source, QIODevice *ResponseContent)
{
    SendRequest(QStringLiteral("REPORT"), URL, Source, ResponseContent);
}

void TIdWebDAV::Delete(const QString &URL, const QList<quint16> &AcceptedCodes, const QString &LockToken)
{
    QStringList headers;
    if (!LockToken.isEmpty())
        headers << QStringLiteral("If: (<%1>)").arg(LockToken);
    requestWithHeaders(headers, QStringLiteral("DELETE"), URL, nullptr, nullptr, AcceptedCodes);
}

void TIdWebDAV::Get(const QString &URL, QIODevice *ResponseContent)
{
    SendRequest(QStringLiteral("GET"), URL, nullptr, ResponseContent);
}

void TIdWebDAV::Put(const QString &URL, QIODevice *Source, QIODevice *ResponseContent,
                    const QList<quint16> &AcceptedCodes)
{
    SendRequest(QStringLiteral("PUT"), URL, Source, ResponseContent, AcceptedCodes);
}
