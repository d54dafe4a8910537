#pragma once

// IWebDAVClient over the request layer's TIdWebDAV: what the tree's loads and the transfer workers
// send goes through one of these. A client belongs to the thread that sends with it; only Abort may
// be called from another thread.

#include "sync/dav/webdav/webdav_client.h"

#include <atomic>
#include <functional>
#include <memory>

class TIdWebDAV;

class TWebDAVRequestClient : public IWebDAVClient
{
public:
    // Takes over http, whose login, proxy, CA file and log are already set.
    explicit TWebDAVRequestClient(std::unique_ptr<TIdWebDAV> http);
    ~TWebDAVRequestClient() override;

    // Every request raises EHTTPError with the status line for an answer outside 2xx, a redirect
    // handed back among them. Any 2xx succeeds, not only the codes the seam names: servers answer
    // a PUT over an existing file with 204.
    QByteArray Propfind(const QString &url, int depth, const QByteArray &body) override;
    void MakeCollection(const QString &url) override;
    QString Put(const QString &url, QIODevice &body) override;
    void Get(const QString &url, QIODevice &into) override;
    void Delete(const QString &url) override;
    // The running request raises "Cancelled" at the library's next progress check (at most about
    // a second, also while nothing arrives), and so does every later one: an abort that comes just
    // before a request starts is not lost. A client once aborted is done with.
    void Abort() override;
    void SetProgressHandler(TTransferProgress handler) override;

    TIdWebDAV &HTTP() { return *m_http; }

private:
    enum class TProgressSide : quint8 { None, Upload, Download };
    // Runs request, which raises for 400 and up, and raises for any other answer outside 2xx.
    void send(TProgressSide side, const std::function<void()> &request);
    QString readETag(const QString &url);

    std::unique_ptr<TIdWebDAV> m_http;
    std::atomic<bool> m_aborted{false};
    TTransferProgress m_progress;
    // What the progress of the running request counts, and the size of a PUT's body.
    TProgressSide m_side = TProgressSide::None;
    qint64 m_uploadTotal = -1;
};

// Makes each worker's client (TIdWebDAV::Worker) from owner's settings as they are now: login,
// authentication, proxy, CA file and the shared log, with bufferSize bytes of socket buffer. The
// factory keeps its own copy of them, so it may be called on several threads at once while the
// owner goes on (or is gone); settings changed later reach the workers of a factory made anew.
TWebDAVClientFactory MakeWebDAVClientFactory(const TIdWebDAV &owner, int bufferSize);
