#pragma once

// The WebDAV file-store client of the cloud sync: the base folder and its login, the resource tree,
// the cloud-file cipher and the transfer workers. The tree is TWDObject (wd_object.h), the transfer
// queue TWDQueue (wd_queue.h), the workers TWDProgressThread and TWDDeleteThread (wd_threads.h);
// requests go through IWebDAVClient (webdav_client.h).
//
// Settings and clients. The owner's own client (a TIdWebDAV: pre-emptive Basic, 10240-byte buffers)
// serves the tree's loads, MKCOL and the immediate Delete on the owner's thread. The setters below
// change it and make the workers' factory anew from it, so a worker that starts afterwards has the
// same login, proxy, CA file and log; a worker already running keeps what it started with.
//
// Cloud-file format, kept exactly so that files other installations wrote still read: 16 bytes MD5
// of the password's UTF-8 bytes in clear, then AES-256-CBC of the plain bytes with key = SHA-256 of
// the same bytes, a zero IV and PKCS#7 padding (a whole block of 16s for an aligned length). No salt,
// no MAC, no version byte. Reading is lenient about the padding: the last byte P (1..16) drops P
// bytes, 0 keeps the whole last block, anything above 16 drops it.
//
// Threading: EncryptStream and DecryptStream run on the transfer workers, several at once; the
// password is read and replaced under a lock, and OnWrongPassword is asked by one worker at a time.
//
// Transfers. The tree and the calls below belong to one owner thread. Download, Upload, UploadNew and
// the queued Delete put a node into the queue; up to MaxThreads workers run at once, each on its own
// thread with its own client from the factory (made, used and freed on that thread). While a node's
// operation is queued or running, its transfer fields (Stream, Data, ETag, Attempts, ErrorText) belong
// to the queue and the worker: the owner reads them again in OnDone or after the operation ended.
// OnGetStream, OnProgress, OnDone and OnWrongPassword run on the worker threads; a handler must not
// wait for the owner thread while the owner cancels or frees nodes, and must not call
// CancelOperations or WaitForIdle itself (either wait would never end). CancelOperations and freeing
// a node block the calling thread, the user-interface thread too, until the workers let go: a
// cancelled transfer lets go at once, a delete when its answer came.
// The workers meet the owner only under two locks, taken in this order: the queue's lock (lists and
// the decision to start a worker) and this object's worker lock (the worker list, the end of each
// operation, the cancel flags and the clients' Abort). A worker ends its operation only after its
// request has let go of the stream, so OnDone may free the stream. A node being freed waits until its
// worker is done with it (a running transfer is cancelled first). A new file whose upload failed
// leaves the tree on the worker thread when its operation ends: walk that folder's children only
// after the operation ended (the wait returned, OnDone ran, or WaitForIdle).

#include "app/core/exception.h"
#include "app/utils/internet_http.h"
#include "sync/dav/webdav/wd_object.h"
#include "sync/dav/webdav/webdav_client.h"
#include "sync/dav/webdav/webdav_request_client.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class QIODevice;
class TWDQueue;
class TWDWorker;

// A failure of the WebDAV client; the message never carries a password, key or check value.
class EWebDAVError : public Exception
{
public:
    using Exception::Exception;
};

class TWebDAV
{
public:
    // Asked on a worker thread when a file's check value does not match the password: put another
    // password into EncryptionPassword and leave cancel false to check again, or set cancel.
    using TWrongPasswordEvent = std::function<void(TWebDAV &sender, bool &cancel)>;

    // The traffic of the owner's client and of every worker, secrets masked; called on the thread
    // that sends, several at once.
    using TLogEvent = std::function<void(const QString &text)>;

    TWebDAV();
    // Cancels the operations (CancelOperations) before anything is freed.
    ~TWebDAV();
    TWebDAV(const TWebDAV &) = delete;
    TWebDAV &operator=(const TWebDAV &) = delete;

    // The base folder, an absolute encoded URL (characters that may not stand in a URL are encoded);
    // a "/" is added when it has none. Another folder frees the tree (a transfer running for one of
    // its nodes is cancelled first, as freeing a node does); the same one keeps it.
    void SetURL(const QString &url);
    QString URL() const { return m_url; }
    // The login sent to the base folder's scheme, host and port only.
    void SetUserName(const QString &userName);
    void SetPassword(const QString &password);
    // Pre-emptive Basic (the default) or answering a Basic or Digest challenge (TIdWebDAV).
    void SetAuthentication(bool inProcessAuthentication, bool preemptiveBasic);
    void SetProxy(const TProxySettings &proxy);
    // A PEM file of the CAs trusted in place of the system's; empty: the system's.
    void SetCAFile(const QString &path);
    // Time-outs of the owner's client and the workers' in milliseconds; 0 keeps the request layer's.
    void SetTimeouts(int connectMs, int readMs);
    void SetOnLog(TLogEvent handler);

    // The root of the tree: the base folder, read by a Depth 0 PROPFIND on the first call; null when
    // the answer names no resource. A failed request raises and leaves no root, so the next call
    // asks again. The tree stays until SetURL with another folder, Refresh or destruction. Its
    // collections load their children on first use (TWDObject::GetChildCount and the like), through
    // the owner's client, on the thread that asks.
    TWDObject *GetRoot();
    // Frees the tree, reads the root again and then the children of every collection below it.
    void Refresh();
    // Loads the children of folder and of every collection below it, depth first.
    void LoadTree(TWDObject &folder);
    // A Depth 1 PROPFIND of folder replaces its children. On failure it raises and the children are
    // left unloaded, to be asked for again on next use: an empty list would read as a folder whose
    // files were all deleted. Raises "Object is not collection and has no childs" on a file.
    void LoadChildren(TWDObject &folder);
    // MKCOL of name below folder, then the new, empty child. A folder whose children were not loaded
    // loads them first, so they are not hidden behind the new one. Raises "Object is not
    // collection" on a file.
    TWDObject &CreateFolder(TWDObject &folder, const QString &name);

    // Empty: files are stored in plain.
    QString EncryptionPassword() const;
    void SetEncryptionPassword(const QString &password);
    TWrongPasswordEvent OnWrongPassword;

    // Empties destination, writes the check value, then the enciphered bytes of source from its
    // current position to its end. Streams in pieces: neither device is held in memory.
    void EncryptStream(QIODevice &source, QIODevice &destination);
    // Reads a whole stored file from source (a random-access device such as the temporary file a
    // download went to) and writes the plain bytes at destination's current position. False when
    // the password question was cancelled, or the handler gave neither a new password nor Cancel;
    // then nothing is written. Raises EWebDAVError "Wrong password" without a handler, and "Wrong
    // stream size - must be multiple of 16" for a file whose enciphered part is not whole blocks
    // (checked before anything is written).
    bool DecryptStream(QIODevice &source, QIODevice &destination);

    // Replaces where the clients come from (tests, another transport): one per worker, and the
    // owner's own requests then go through one client made by it. Set before the first operation;
    // the setters above do not undo it.
    void SetClientFactory(TWebDAVClientFactory factory);
    // Given to a node that has none of its own when its worker starts. Set before the first
    // operation: the workers read them.
    void SetOnDone(TWDObject::TDoneEvent handler);
    void SetOnProgress(TWDObject::TProgressEvent handler);
    void SetOnGetStream(TWDObject::TGetStreamEvent handler);

    // Values below 2 give 1; 10 after creation. Raising it starts waiting operations.
    void SetMaxThreads(quint16 value);
    quint16 MaxThreads() const;
    // Queued plus running operations.
    int GetPendingCount() const;

    // Queues the transfer of a file into or out of stream (not owned; OnGetStream may supply it when
    // the worker starts). With wait, returns when the operation ended and raises EWebDAVError with
    // its ErrorText when that is not empty; waiting is for worker threads only: on the user-interface
    // thread it raises at once and queues nothing, and OnDone tells the end there. Raises "Can not
    // download folder", "Can not update folder" and "Some operation is in progress".
    void Download(TWDObject &object, QIODevice *stream, const QVariant &data, bool wait);
    void Upload(TWDObject &object, QIODevice *stream, const QVariant &data, bool wait);
    // A new file below folder, uploaded as above; it leaves the tree (and is freed) when the upload
    // fails, so after a wait that raised the returned reference must not be used.
    TWDObject &UploadNew(TWDObject &folder, const QString &name, QIODevice *stream, const QVariant &data,
                         bool wait);
    // Queued: a worker sends DELETE and the node stays in the tree (the caller removes it or loads the
    // folder again). Immediate: DELETE through the owner's client on this thread, then the node leaves
    // the tree and is freed; a failure raises and keeps it. The root is never deleted immediately.
    void Delete(TWDObject &object, bool queued, const QVariant &data);

    // Drops the queued operations (without OnDone; a waiter of one gets "Cancelled"), cancels the
    // running transfers (deletes run to their end) and returns when no worker runs any more.
    void CancelOperations();
    // Worker threads and tests: true once nothing is queued or running and every worker has let go of
    // its node; false after timeoutMs (negative: no limit).
    bool WaitForIdle(int timeoutMs);

private:
    friend class TWDObject;
    friend class TWDWorker;
    struct TDoneToken;
    // The factory made from the owner's client, replaced under a lock as the settings change.
    struct TSettingsFactory;
    class TOwnClient;

    // The client of the owner's own requests: the owner's, or one made by a factory that replaced
    // the settings-made one.
    IWebDAVClient &ownClient();
    std::unique_ptr<IWebDAVClient> makeOwnClient();
    TWebDAVClientFactory makeSettingsFactory();
    void settingsChanged();
    TIdWebDAV &http() { return m_main->HTTP(); }

    void queueOperation(TWDObject &object, TWDOperation operation, QIODevice *stream, const QVariant &data,
                        bool wait, bool uploadNew, const QString &name, TWDObject **made);
    void refuseWaitOnUiThread(bool wait) const;
    void waitDone(const std::shared_ptr<TDoneToken> &token);
    // The queue's start callback (under the queue's lock).
    void startWorker(TWDObject &object);
    // A worker's end: the operation ends, then the worker lets go of its node.
    void endOperation(TWDWorker &worker, const QString &errorText);
    // ~TWDObject: waits until no worker of this client touches the node.
    void releaseNode(TWDObject &object);
    // A node below one being freed: its queued operation is dropped.
    void unqueue(TWDObject &object);
    void reapWorkers();
    bool idleLocked() const;

    mutable std::mutex m_passwordLock;
    QString m_encryptionPassword;
    // One password question at a time; the others wait and then try the new password.
    std::mutex m_questionLock;

    QString m_url;
    std::unique_ptr<TWebDAVRequestClient> m_main = makeMainClient();
    std::shared_ptr<TSettingsFactory> m_settings;
    TWebDAVClientFactory m_factory = makeSettingsFactory();
    // What the immediate Delete sends through: it forwards to ownClient.
    std::unique_ptr<IWebDAVClient> m_client = makeOwnClient();
    // Made by a factory set with SetClientFactory, for the owner's own requests.
    std::unique_ptr<IWebDAVClient> m_replacedClient;
    std::unique_ptr<TWDQueue> m_queue;
    // The worker lock and what it guards.
    mutable std::mutex m_workerLock;
    std::condition_variable m_workerChanged;
    std::vector<std::unique_ptr<TWDWorker>> m_workers;
    std::map<const TWDObject *, std::shared_ptr<TDoneToken>> m_tokens;
    std::set<TWDObject *> m_known;
    // Last, so it is freed before the clients and locks; the destructor's body has already ended
    // every operation, so no node waits for a worker here.
    std::unique_ptr<TWDObject> m_root;

    static std::unique_ptr<TWebDAVRequestClient> makeMainClient();
};
