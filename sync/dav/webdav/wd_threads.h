#pragma once

// The transfer workers of TWebDAV: one thread per running operation, each with its own client from
// the owner's factory (made, used and freed on that thread). TWebDAV owns the worker objects and
// joins their threads; a worker never outlives its owner and lets go of its node before it ends.
//
// Threading: Cancel and abortClient may be called from any thread under the owner's worker lock;
// the cancel flag is atomic, the client pointer is published and withdrawn under that lock, so Abort
// never reaches a freed client.

#include "sync/dav/webdav/webdav_client.h"

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

class QIODevice;
class TWDObject;
class TWebDAV;

// The stored file EncryptStream writes, made as it is read from source's current position on
// (source must outlive it). The upload worker sends it without a temporary file; when source has a
// known size so has the reader, and it seeks back to its start for a request sent again. Defined
// with the cipher (webdav_cipher.cpp).
std::unique_ptr<QIODevice> MakeWebDAVEncipheringReader(const QString &password, QIODevice &source);

class TWDWorker
{
public:
    TWDWorker(TWebDAV &owner, TWDObject &object);
    virtual ~TWDWorker();
    TWDWorker(const TWDWorker &) = delete;
    TWDWorker &operator=(const TWDWorker &) = delete;

    // Starts the thread; called once, under the queue's lock.
    void Start();
    // Transfers end as "Cancelled" at once; a delete runs to its end.
    virtual void Cancel() {}
    void Join();

    // Guarded by the owner's worker lock: the node while the worker may touch it, and whether the
    // thread has nothing more to do.
    TWDObject *object;
    bool released = false;
    std::thread::id threadId;

protected:
    virtual QString run(IWebDAVClient &client) = 0;
    // The operation's result from the error text of run (empty on success).
    virtual QString settle(const QString &errorText) { return errorText; }
    // Under the owner's worker lock.
    void abortClient();
    // Takes that lock.
    void abortClientLocked();

    TWebDAV &m_owner;
    std::atomic<bool> m_cancel{false};

private:
    void execute();

    std::thread m_thread;
    IWebDAVClient *m_client = nullptr;
};

// Download or upload of one file with the owner's encryption password, when it has one: enciphered as
// it is sent (through a temporary file only from a source of unknown size), deciphered from the
// temporary file the download went to. Progress is 64-bit; the position reaches the total only when
// everything, deciphering included, is done.
class TWDProgressThread : public TWDWorker
{
public:
    TWDProgressThread(TWebDAV &owner, TWDObject &object, bool upload);
    void Cancel() override;

protected:
    QString run(IWebDAVClient &client) override;
    QString settle(const QString &errorText) override;

private:
    // False when the transfer is to stop (the handler or the owner cancelled).
    bool report(qint64 position, qint64 total);

    const bool m_upload;
    bool m_finished = false;
    qint64 m_done = 0;
    qint64 m_total = -1;
};

class TWDDeleteThread : public TWDWorker
{
public:
    using TWDWorker::TWDWorker;

protected:
    QString run(IWebDAVClient &client) override;
};
