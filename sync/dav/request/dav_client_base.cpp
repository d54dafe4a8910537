#include "sync/dav/request/dav_client_base.h"

#include "sync/dav/request/id_webdav.h"

#include <utility>

TDAVClientBase::TDAVClientBase() : FHTTP(std::make_unique<TIdWebDAV>(51200))
{
    FHTTP->SetAuthentication(true, false);
}

TDAVClientBase::~TDAVClientBase()
{
    AbortWorkers();
}

void TDAVClientBase::SetUserName(const QString &value)
{
    const std::lock_guard<std::mutex> guard(FLock);
    FUserName = value;
    FHTTP->SetLogin(FUserName, FPassword);
}

void TDAVClientBase::SetPassword(const QString &value)
{
    const std::lock_guard<std::mutex> guard(FLock);
    FPassword = value;
    FHTTP->SetLogin(FUserName, FPassword);
}

void TDAVClientBase::applyProxy()
{
    FHTTP->SetProxy(FProxy);
}

void TDAVClientBase::SetProxyServer(const QString &value)
{
    if (std::exchange(FProxy.Host, value) != value)
        applyProxy();
}

void TDAVClientBase::SetProxyPort(quint16 value)
{
    if (std::exchange(FProxy.Port, int(value)) != int(value))
        applyProxy();
}

void TDAVClientBase::SetProxyUserName(const QString &value)
{
    if (std::exchange(FProxy.Username, value) != value)
        applyProxy();
}

void TDAVClientBase::SetProxyPassword(const QString &value)
{
    if (std::exchange(FProxy.Password, value) != value)
        applyProxy();
}

void TDAVClientBase::SetProxyType(quint8 value)
{
    if (std::exchange(FProxy.Type, int(value)) != int(value))
        applyProxy();
}

void TDAVClientBase::SetOnLog(std::function<void(const QString &text)> handler)
{
    if (!handler) {
        FHTTP->Log()->SetOnLog(nullptr);
        return;
    }
    FHTTP->Log()->SetOnLog([handler](const TIdLogEvent &, const QString &text) { handler(text); });
}

void TDAVClientBase::CopyLogin(TIdWebDAV &http)
{
    const std::lock_guard<std::mutex> guard(FLock);
    http.SetAuthentication(FHTTP->InProcessAuthentication(), FHTTP->PreemptiveBasic());
    http.SetLogin(FUserName, FPassword);
}

void TDAVClientBase::MultigetEnded(TMultigetThread *worker, const QString &error)
{
    const std::lock_guard<std::mutex> guard(FLock);
    std::erase(FMultigetThreads, worker);
    if (!error.isEmpty() && FMultigetError.isEmpty())
        FMultigetError = error;
}

void TDAVClientBase::runMultigets(quint16 MaxThreads, const QString &url, int retries,
                                  const std::function<QString()> &takeBatch,
                                  const std::function<QByteArray(const QString &lines)> &body)
{
    {
        const std::lock_guard<std::mutex> guard(FLock);
        FMultigetError.clear();
        FMultigetCancelled = false;
        FAskedAgain.clear();
        FIndexValid = true;
    }
    auto next = [&](TAutoResetEvent *done) -> std::unique_ptr<TMultigetThread> {
        const QString lines = takeBatch();
        if (lines.isEmpty())
            return nullptr;
        return std::make_unique<TMultigetThread>(this, *FHTTP, url, body(lines), retries, done);
    };
    try {
        DAVRunMultigets(FLock, FMultigetThreads, std::max<size_t>(MaxThreads, 1), FMultigetCancelled,
                        FMultigetError, next);
    } catch (...) {
        FIndexValid = false;
        throw;
    }
    QString error;
    {
        const std::lock_guard<std::mutex> guard(FLock);
        FIndexValid = false;
        error = FMultigetError;
    }
    if (!error.isEmpty())
        throw Exception(QStringLiteral("Error loading items: ") + error);
}

void TDAVClientBase::AbortWorkers()
{
    FMultigetCancelled = true;
    FStoreCancelled = true;
    const std::lock_guard<std::mutex> guard(FLock);
    for (auto it = FMultigetThreads.rbegin(); it != FMultigetThreads.rend(); ++it)
        (*it)->Terminate();
    for (auto it = FStoreThreads.rbegin(); it != FStoreThreads.rend(); ++it)
        (*it)->Terminate();
}
