#pragma once

// The seam between the WebDAV client and the HTTP request layer. The tree's loads and the transfer
// workers send through this interface only; the request layer's client implements it. The WebDAV
// client keeps one for its own calls, and each transfer worker owns one made by a
// TWebDAVClientFactory (login, proxy and the traffic log copied from the owner's settings).
//
// Contract of every request: it raises an exception (derived from Exception) whose message is the
// answer's status line when the status is not accepted, and raises as well when the connection
// closes before a complete answer: an empty or cut-off listing must never read as a good one.
// Credentials go only to the scheme, host and port the owner was given.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

class IWebDAVClient
{
public:
    // Bytes of the request body sent (upload) or of the answer body received (download) so far,
    // and the size announced for it (-1 when unknown). Called on the thread that sends.
    using TTransferProgress = std::function<void(qint64 done, qint64 total)>;

    virtual ~IWebDAVClient() = default;

    // PROPFIND with the header Depth (0 or 1) and an XML body; 207 and other 2xx accepted. The
    // answer's body.
    virtual QByteArray Propfind(const QString &url, int depth, const QByteArray &body) = 0;
    // MKCOL; 200 and 201 accepted.
    virtual void MakeCollection(const QString &url) = 0;
    // PUT of body from its current position to its end, redirects not followed; any 2xx accepted
    // (a server answers 204 for a file it replaced). The entity tag of the stored file: the answer's ETag header, or, when the answer
    // has none, getetag read by a Depth 0 PROPFIND.
    virtual QString Put(const QString &url, QIODevice &body) = 0;
    // GET into a device (written from its current position); 200 accepted.
    virtual void Get(const QString &url, QIODevice &into) = 0;
    // DELETE; 200 and 204 accepted.
    virtual void Delete(const QString &url) = 0;
    // Any thread: ends the connection, so a request running on another thread raises at once; a
    // request that starts after it raises as well (a worker may be told to stop just before it
    // sends). The client is not used again after an abort.
    virtual void Abort() = 0;
    // Where the transfer progress of this client's requests goes; none when empty.
    virtual void SetProgressHandler(TTransferProgress handler) = 0;
};

// A new client with the owner's settings, for one worker thread that then owns it. Called on the
// worker threads, several at once, so it must be safe to call from any thread.
using TWebDAVClientFactory = std::function<std::unique_ptr<IWebDAVClient>()>;
