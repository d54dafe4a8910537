/*
 * Runs queued WebDAV operations on threads of their own and lets callers wait for them or cancel
 * them. queueOperation records a token for the node and hands the node to the queue, which calls
 * startWorker; the worker's execute makes a client, does the transfer or delete and reports to
 * endOperation, which completes the token and wakes the waiters. m_workerLock guards the tokens,
 * the worker list and the known nodes. When both locks are needed, the queue's comes first, since
 * startWorker runs with it held.
 */
#include "sync/dav/webdav/wd_threads.h"

#include "sync/dav/webdav/wd_queue.h"
#include "sync/dav/webdav/webdav.h"

#include <QCoreApplication>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <limits>

namespace {

const QString wdtCancelled = QStringLiteral("Cancelled");

QString wdtMessage(const QString &message)
{
    // An empty text means success to the queue and to waiters, so a failure without a message
    // needs some text.
    return message.isEmpty() ? QStringLiteral("Unknown error") : message;
}

void wdtOpenTemporary(QTemporaryFile &file)
{
    if (!file.open())
        throw EWebDAVError(QStringLiteral("Cannot make a temporary file: %1").arg(file.errorString()));
}

} // namespace

// What a waiter shares with the operation. It is held by shared_ptr, so it can still be read after
// the node is freed. started separates an operation that endOperation will complete from one that
// is only queued and must be completed by whoever drops it.
struct TWebDAV::TDoneToken
{
    bool started = false;
    bool done = false;
    QString errorText;
};

TWDWorker::TWDWorker(TWebDAV &owner, TWDObject &object) : object(&object), m_owner(owner)
{
}

TWDWorker::~TWDWorker()
{
    // A std::thread destroyed while joinable would end the program. reapWorkers destroys only
    // released workers, so the join is short.
    Join();
}

void TWDWorker::Start()
{
    m_thread = std::thread([this] { execute(); });
    // startWorker holds the worker lock during this call, so releaseNode, which takes the same
    // lock, sees the id already set.
    threadId = m_thread.get_id();
}

void TWDWorker::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void TWDWorker::abortClient()
{
    // Null before execute has made the client and after it has withdrawn it.
    if (m_client)
        m_client->Abort();
}

void TWDWorker::abortClientLocked()
{
    std::lock_guard lock(m_owner.m_workerLock);
    abortClient();
}

void TWDWorker::execute()
{
    QString errorText;
    try {
        std::unique_ptr<IWebDAVClient> client = m_owner.m_factory ? m_owner.m_factory() : nullptr;
        if (!client)
            throw EWebDAVError(QStringLiteral("No WebDAV client"));
        {
            std::lock_guard lock(m_owner.m_workerLock);
            m_client = client.get();
            // A cancel that came before the client existed.
            if (m_cancel)
                abortClient();
        }
        // Withdrawn before the client is freed, on every way out.
        struct Withdraw
        {
            // Declared after client and so destroyed before it: Abort cannot be called on a client
            // that is being freed.
            TWDWorker &worker;
            ~Withdraw()
            {
                std::lock_guard lock(worker.m_owner.m_workerLock);
                worker.m_client = nullptr;
            }
        } withdraw{*this};
        errorText = run(*client);
    } catch (const Exception &e) {
        // An exception that left the thread function would end the program, so each kind becomes
        // an error text.
        errorText = wdtMessage(e.message());
    } catch (const std::exception &e) {
        errorText = wdtMessage(QString::fromUtf8(e.what()));
    } catch (...) {
        errorText = wdtMessage(QString());
    }
    // Outside the try block, so the client is already gone when handlers and waiters learn of the
    // end.
    m_owner.endOperation(*this, settle(errorText));
}

TWDProgressThread::TWDProgressThread(TWebDAV &owner, TWDObject &object, bool upload)
    : TWDWorker(owner, object), m_upload(upload)
{
}

void TWDProgressThread::Cancel()
{
    // The flag goes first: settle then takes the error caused by the abort for a cancel, and
    // execute still finds the flag if there is no client yet.
    m_cancel = true;
    abortClient();
}

bool TWDProgressThread::report(qint64 position, qint64 total)
{
    // After a cancel the handler is not called again, however many progress calls still arrive.
    if (m_finished)
        return false;
    // A plain bool, because the handler takes a bool reference and m_cancel is atomic.
    bool cancel = m_cancel;
    if (!cancel && object->OnProgress)
        object->OnProgress(*object, position, total, cancel);
    if (cancel) {
        m_cancel = true;
        m_finished = true;
    }
    return !cancel;
}

QString TWDProgressThread::run(IWebDAVClient &client)
{
    TWDObject &o = *object;
    // Of 1000 bytes with 1000 done, 999 is reported. With an unknown total (negative), 50 done
    // gives 49, and 0 done stays 0 instead of -1.
    client.SetProgressHandler([this](qint64 done, qint64 total) {
        m_done = done;
        m_total = total;
        // One short of the total until everything, deciphering included, is done.
        if (!report(std::max<qint64>(0, total >= 0 ? std::min(done, total - 1) : done - 1), total))
            abortClientLocked();
    });
    // Runs on the worker's thread and may replace the stream given when the operation was queued,
    // so the check for a missing stream comes after it.
    if (o.OnGetStream)
        o.OnGetStream(o, o.Stream, o.Data);
    if (!o.Stream)
        throw EWebDAVError(QStringLiteral("No stream for %1").arg(o.Href));
    const bool encipher = !m_owner.EncryptionPassword().isEmpty();
    if (m_upload) {
        // Counted before sending, so a failed upload counts too; one without a stream has already
        // ended above.
        ++o.Attempts;
        if (!encipher) {
            o.ETag = client.Put(o.Href, *o.Stream);
        } else if (!o.Stream->isSequential()) {
            // Enciphered as the request reads it: no second copy on disk, and the cipher runs while
            // the bytes go out.
            const std::unique_ptr<QIODevice> enciphered =
                MakeWebDAVEncipheringReader(m_owner.EncryptionPassword(), *o.Stream);
            o.ETag = client.Put(o.Href, *enciphered);
        } else {
            // A stream of unknown size is enciphered into a file first, so the request has a length
            // and can be sent again after a login challenge, and never holds the file in memory.
            QTemporaryFile enciphered;
            wdtOpenTemporary(enciphered);
            m_owner.EncryptStream(*o.Stream, enciphered);
            // Writing left the position at the end of the file; the upload has to read from its
            // start.
            enciphered.seek(0);
            o.ETag = client.Put(o.Href, enciphered);
        }
    } else if (!encipher) {
        client.Get(o.Href, *o.Stream);
    } else {
        // The caller's stream gets nothing until the whole enciphered file has arrived.
        QTemporaryFile received;
        wdtOpenTemporary(received);
        client.Get(o.Href, received);
        // A cancelled download is not deciphered. A false result from DecryptStream is treated as
        // a cancel, so the operation ends as "Cancelled".
        if (!m_cancel && !m_owner.DecryptStream(received, *o.Stream))
            m_cancel = true;
    }
    if (!m_cancel) {
        // The closing report, with position equal to total. If the total stayed unknown and 50
        // bytes were done, it is 50 of 50. A cancel set by the handler in this call still counts.
        const qint64 total = m_total >= 0 ? m_total : m_done;
        report(total, total);
    }
    return QString();
}

QString TWDProgressThread::settle(const QString &errorText)
{
    // The failure a cancel causes (an aborted connection) is not the result.
    if (m_cancel) {
        object->Attempts = std::numeric_limits<qint32>::max();
        return wdtCancelled;
    }
    if (errorText.isEmpty())
        object->Attempts = 0;
    return errorText;
}

QString TWDDeleteThread::run(IWebDAVClient &client)
{
    // Cancel does nothing for a delete, so whoever cancels or frees the node waits until this
    // request returns.
    client.Delete(object->Href);
    return QString();
}

// TWebDAV: the parts that drive the queue and the workers.

TWebDAV::TWebDAV() : m_queue(std::make_unique<TWDQueue>([this](TWDObject &object) { startWorker(object); }))
{
}

TWebDAV::~TWebDAV()
{
    // Workers use this object until they end, so they are cancelled and waited for before anything
    // is taken apart.
    CancelOperations();
    {
        std::lock_guard lock(m_workerLock);
        // Nodes can outlive the client and must not call releaseNode on it when they are freed
        // later.
        for (TWDObject *node : m_known)
            node->m_owner = nullptr;
        m_known.clear();
    }
    m_queue.reset();
    std::lock_guard lock(m_passwordLock);
    m_encryptionPassword.fill(QChar(0));
}

void TWebDAV::SetClientFactory(TWebDAVClientFactory factory)
{
    // Workers call the factory on their own threads without a lock, so set it before the first
    // operation is queued.
    m_factory = std::move(factory);
}

void TWebDAV::SetOnDone(TWDObject::TDoneEvent handler)
{
    // Reaches nodes without a handler of their own when their next operation starts; set it before
    // queuing.
    m_queue->OnDone = std::move(handler);
}

void TWebDAV::SetOnProgress(TWDObject::TProgressEvent handler)
{
    m_queue->OnProgress = std::move(handler);
}

void TWebDAV::SetOnGetStream(TWDObject::TGetStreamEvent handler)
{
    m_queue->OnGetStream = std::move(handler);
}

void TWebDAV::SetMaxThreads(quint16 value)
{
    m_queue->SetMaxThreads(value);
}

quint16 TWebDAV::MaxThreads() const
{
    return m_queue->MaxThreads();
}

int TWebDAV::GetPendingCount() const
{
    return m_queue->GetPendingCount();
}

void TWebDAV::refuseWaitOnUiThread(bool wait) const
{
    // Without an application object there is no such thread to protect, and waiting is allowed.
    const QCoreApplication *app = QCoreApplication::instance();
    if (wait && app && QThread::currentThread() == app->thread())
        throw EWebDAVError(QStringLiteral("A transfer is not waited for on the user-interface thread"));
}

void TWebDAV::Download(TWDObject &object, QIODevice *stream, const QVariant &data, bool wait)
{
    queueOperation(object, TWDOperation::Download, stream, data, wait, false, QString(), nullptr);
}

void TWebDAV::Upload(TWDObject &object, QIODevice *stream, const QVariant &data, bool wait)
{
    queueOperation(object, TWDOperation::Upload, stream, data, wait, false, QString(), nullptr);
}

TWDObject &TWebDAV::UploadNew(TWDObject &folder, const QString &name, QIODevice *stream, const QVariant &data,
                              bool wait)
{
    TWDObject *made = nullptr;
    queueOperation(folder, TWDOperation::Upload, stream, data, wait, true, name, &made);
    // With wait, a failed upload raises before this line. Without it, the upload may fail at any
    // time and free the node, so the reference is good only until then.
    return *made;
}

void TWebDAV::Delete(TWDObject &object, bool queued, const QVariant &data)
{
    if (queued) {
        // The queued delete leaves the node in the tree; the direct one below removes it.
        queueOperation(object, TWDOperation::Delete, nullptr, data, false, false, QString(), nullptr);
        return;
    }
    if (!object.Parent())
        throw EWebDAVError(QStringLiteral("Can not remove root object"));
    // Asked under the queue's lock: a worker may be ending the node's operation meanwhile.
    if (m_queue->IsQueued(object) || m_queue->IsRunning(object))
        throw EWebDAVError(QStringLiteral("Some operation is in progress"));
    if (!m_client) {
        if (!m_factory)
            throw EWebDAVError(QStringLiteral("No WebDAV client"));
        m_client = m_factory();
    }
    // The server comes first: if the request raises, the node stays in the tree.
    m_client->Delete(object.Href);
    object.RemoveFromParent();
}

void TWebDAV::queueOperation(TWDObject &object, TWDOperation operation, QIODevice *stream,
                             const QVariant &data, bool wait, bool uploadNew, const QString &name,
                             TWDObject **made)
{
    refuseWaitOnUiThread(wait);
    // Threads that have ended are joined here, so they do not pile up while operations keep
    // coming.
    reapWorkers();
    TWDObject *target = &object;
    if (uploadNew) {
        if (!object.IsCollection)
            throw EWebDAVError(QStringLiteral("Can not upload new file to file"));
        target = &object.AddNewFile(name);
        target->IsNew = true;
    }
    auto token = std::make_shared<TDoneToken>();
    try {
        {
            std::lock_guard lock(m_workerLock);
            if (m_tokens.count(target))
                throw EWebDAVError(QStringLiteral("Some operation is in progress"));
            // Recorded before Queue is called, because startWorker may run inside that call and
            // must find the token to mark it started.
            m_tokens[target] = token;
            m_known.insert(target);
            target->m_owner = this;
        }
        try {
            // Called without the worker lock: Queue takes its own lock and then, through
            // startWorker, the worker lock. Holding the worker lock here would reverse that order
            // and could deadlock.
            m_queue->Queue(*target, operation, stream, data);
        } catch (...) {
            std::lock_guard lock(m_workerLock);
            const auto it = m_tokens.find(target);
            if (it != m_tokens.end() && it->second == token)
                m_tokens.erase(it);
            throw;
        }
    } catch (...) {
        // A file made for this upload goes again when it could not be queued; a node that existed
        // before stays.
        if (uploadNew)
            target->RemoveFromParent();
        throw;
    }
    if (made)
        *made = target;
    // The wait uses the token and not the node, which a failed new upload frees.
    if (wait)
        waitDone(token);
}

void TWebDAV::waitDone(const std::shared_ptr<TDoneToken> &token)
{
    std::unique_lock lock(m_workerLock);
    // The condition also covers an operation that ended before the wait began.
    m_workerChanged.wait(lock, [&] { return token->done; });
    if (!token->errorText.isEmpty())
        throw EWebDAVError(token->errorText);
}

void TWebDAV::startWorker(TWDObject &object)
{
    std::lock_guard lock(m_workerLock);
    std::unique_ptr<TWDWorker> worker;
    if (object.Operation == TWDOperation::Delete)
        worker = std::make_unique<TWDDeleteThread>(*this, object);
    else
        worker = std::make_unique<TWDProgressThread>(*this, object, object.Operation == TWDOperation::Upload);
    // From here on endOperation completes the token; CancelOperations and releaseNode leave a
    // started one alone.
    const auto it = m_tokens.find(&object);
    if (it != m_tokens.end())
        it->second->started = true;
    // The thread waits for this lock before it touches anything, so it sees the worker listed.
    worker->Start();
    m_workers.push_back(std::move(worker));
}

void TWebDAV::endOperation(TWDWorker &worker, const QString &errorText)
{
    TWDObject *object = worker.object;
    std::shared_ptr<TDoneToken> token;
    {
        std::lock_guard lock(m_workerLock);
        // Taken out before FinishOperation, which may free the node: a new node at the same
        // address must not meet the old token.
        const auto it = m_tokens.find(object);
        if (it != m_tokens.end()) {
            token = it->second;
            m_tokens.erase(it);
        }
    }
    // May free the node (a new file whose upload failed); releaseNode knows this thread.
    m_queue->FinishOperation(*object, errorText);
    std::lock_guard lock(m_workerLock);
    // Until this is cleared, releaseNode on another thread keeps the node alive, so
    // FinishOperation and the handlers it calls work on a live node.
    worker.object = nullptr;
    worker.released = true;
    if (token) {
        token->errorText = errorText;
        // Set after FinishOperation, so OnDone has already returned when the waiter wakes.
        token->done = true;
    }
    m_workerChanged.notify_all();
}

// Blocks until no other thread works on the node. The caller must hold neither lock, as the ending
// worker needs both.
void TWebDAV::releaseNode(TWDObject &object)
{
    // Out of the queue first (its lock comes before ours), so no worker starts for the node once
    // the wait below has begun.
    m_queue->forget(object);
    std::unique_lock lock(m_workerLock);
    m_known.erase(&object);
    const auto others = [&] {
        return std::any_of(m_workers.begin(), m_workers.end(), [&](const std::unique_ptr<TWDWorker> &w) {
            // The worker's own thread is left out: when it frees the node itself, as after a
            // failed new upload, it would otherwise wait for its own end.
            return w->object == &object && w->threadId != std::this_thread::get_id();
        });
    };
    for (const auto &worker : m_workers)
        if (worker->object == &object && worker->threadId != std::this_thread::get_id())
            worker->Cancel();
    m_workerChanged.wait(lock, [&] { return !others(); });
    // An operation that was only queued: its waiter must not wait for ever.
    const auto it = m_tokens.find(&object);
    if (it != m_tokens.end() && !it->second->started) {
        it->second->errorText = wdtCancelled;
        it->second->done = true;
        m_tokens.erase(it);
        m_workerChanged.notify_all();
    }
}

void TWebDAV::unqueue(TWDObject &object)
{
    // Changes the queue alone; the token stays until releaseNode or CancelOperations completes it.
    m_queue->unqueue(object);
}

void TWebDAV::CancelOperations()
{
    // Emptied first, or each cancelled worker would let a waiting operation start as it ends.
    m_queue->DropQueued();
    {
        std::lock_guard lock(m_workerLock);
        for (auto it = m_tokens.begin(); it != m_tokens.end();) {
            if (it->second->started) {
                ++it;
                continue;
            }
            it->second->errorText = wdtCancelled;
            it->second->done = true;
            it = m_tokens.erase(it);
        }
        for (const auto &worker : m_workers)
            if (!worker->released)
                worker->Cancel();
        m_workerChanged.notify_all();
    }
    // Waits for running deletes too. Not to be called from a handler on a worker's thread, since
    // that worker is released only after the handler returns.
    WaitForIdle(-1);
    reapWorkers();
}

bool TWebDAV::idleLocked() const
{
    // Both tests are needed: a queued operation has a token but no worker, while one that is
    // ending has lost its token but its handler may still run. The caller holds the worker lock.
    return m_tokens.empty() && std::all_of(m_workers.begin(), m_workers.end(),
                                           [](const std::unique_ptr<TWDWorker> &w) { return w->released; });
}

bool TWebDAV::WaitForIdle(int timeoutMs)
{
    std::unique_lock lock(m_workerLock);
    if (timeoutMs < 0) {
        m_workerChanged.wait(lock, [this] { return idleLocked(); });
        return true;
    }
    // False when the time runs out first; 0 just tests the present state.
    return m_workerChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [this] { return idleLocked(); });
}

void TWebDAV::reapWorkers()
{
    std::vector<std::unique_ptr<TWDWorker>> finished;
    {
        std::lock_guard lock(m_workerLock);
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            // A handler that queues an operation gets here on its worker's own thread. That worker
            // is not yet released, so it is skipped and never joins itself.
            if ((*it)->released) {
                finished.push_back(std::move(*it));
                it = m_workers.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Joined outside the lock: a released worker only returns from its thread.
    finished.clear();
}
