#pragma once

// The HTTP client of every DAV client object and of each of its workers. One object belongs to
// the thread that uses it; each worker makes its own with TIdWebDAV::Worker. Every request goes on
// a new connection, and the answer's status decides what raises (SendRequest).

#include "app/utils/internet_http.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class QIODevice;

// The traffic log of a main client, shared by the clients of its workers, so its handler may run
// on several threads at once; setting the handler is safe against that. Blocks arrive with the
// Authorization, Proxy-Authorization, Cookie and Set-Cookie values masked.
class TIdLogEvent
{
public:
    using THandler = std::function<void(const TIdLogEvent &sender, const QString &text)>;
    void SetOnLog(THandler handler);
    void LogData(bool sent, const QByteArray &block) const;

private:
    mutable std::mutex m_mutex;
    THandler m_onLog;
};

class TIdWebDAV
{
public:
    // A main client: cookies kept, at most 9 redirects followed, 10-minute time-outs, user agent
    // "Mozilla/5.0", a new log intercept.
    explicit TIdWebDAV(int bufferSize);
    // A worker's client: the main client's login, authentication mode, user agent, proxy (applied
    // anew, which sets the program's user agent) and log intercept.
    static std::unique_ptr<TIdWebDAV> Worker(const TIdWebDAV &main, int bufferSize);
    ~TIdWebDAV();
    TIdWebDAV(const TIdWebDAV &) = delete;
    TIdWebDAV &operator=(const TIdWebDAV &) = delete;

    // Pre-emptive Basic sends the login with every request; in-process authentication answers a
    // 401 that offers Basic or Digest within the same request. Pre-emptive Basic wins when both
    // are on; with neither a 401 ends the request.
    void SetAuthentication(bool inProcessAuthentication, bool preemptiveBasic);
    bool InProcessAuthentication() const { return m_inProcess; }
    bool PreemptiveBasic() const { return m_preemptive; }
    void SetLogin(const QString &userName, const QString &password);
    QString UserName() const { return m_http.Username; }
    QString Password() const { return m_http.Password; }
    // Applies the proxy through ConfigureHTTPClient, only when it differs from the one applied.
    void SetProxy(const TProxySettings &proxy);
    TProxySettings Proxy() const { return m_proxy; }

    std::shared_ptr<TIdLogEvent> Log() const { return m_log; }
    // The underlying client, for the user agent, CA file, time-outs and progress events.
    THTTPClient &HTTP() { return m_http; }
    // Content-Type sent with a request body; empty: none.
    QString ContentType;

    // One request. Source (may be null) is sent from its position to its end, again after a
    // challenge or a redirect, and is back at that position on return; the final answer's body is
    // appended to ResponseContent (may be null). A status of 400 and up that AcceptedCodes does
    // not hold raises EHTTPError with the status line as its message; so does a connection that
    // closes before the answer is complete. A redirect beyond the limit is handed back.
    void SendRequest(const QString &Method, const QString &URL, QIODevice *Source, QIODevice *ResponseContent,
                     const QList<quint16> &AcceptedCodes = {});
    // Depth "0" or "1"; the header is gone again afterwards, also after a failure.
    void Propfind(const QString &URL, const QString &Depth, QIODevice *Source, QIODevice *ResponseContent);
    void Report(const QString &URL, QIODevice *Source, QIODevice *ResponseContent);
    // A lock token goes as the "If" header "(<token>)".
    void Delete(const QString &URL, const QList<quint16> &AcceptedCodes = {},
                const QString &LockToken = QString());
    void Get(const QString &URL, QIODevice *ResponseContent);
    void Put(const QString &URL, QIODevice *Source, QIODevice *ResponseContent,
             const QList<quint16> &AcceptedCodes = {});

    int ResponseCode() const { return m_http.ResponseCode(); }
    // The status line of the final answer.
    QString ResponseText() const { return m_http.StatusLine(); }
    QString ResponseHeader(const QString &name) const { return m_http.ResponseHeader(name); }

private:
    TIdWebDAV(int bufferSize, std::shared_ptr<TIdLogEvent> log);
    void requestWithHeaders(const QStringList &headers, const QString &Method, const QString &URL,
                            QIODevice *Source, QIODevice *ResponseContent,
                            const QList<quint16> &AcceptedCodes);

    THTTPClient m_http;
    std::shared_ptr<TIdLogEvent> m_log;
    TProxySettings m_proxy;
    bool m_proxyApplied = false;
    bool m_inProcess = false;
    bool m_preemptive = true;
};
