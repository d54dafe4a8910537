#pragma once

// The bookkeeping of the WebDAV transfers: which tree nodes wait for a worker and which have one
// running, with at most MaxThreads running at a time. Starting a worker is left to a callback, so
// the transfer threads sit on top of this class; the class itself sends nothing.
//
// Threading: every member may be called from any thread; one lock serializes the lists and the
// decision to start a worker. The start callback runs under that lock and must only start a thread
// (which must not call back into the queue before the callback returned). OnDone handlers run on the
// thread that ends the operation, outside the lock, and may queue further operations.

#include "sync/dav/webdav/wd_object.h"

#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class QIODevice;

class TWDQueue
{
public:
    // Starts the worker of an operation that may run now.
    using TStartWorker = std::function<void(TWDObject &object)>;

    explicit TWDQueue(TStartWorker startWorker);
    ~TWDQueue();
    TWDQueue(const TWDQueue &) = delete;
    TWDQueue &operator=(const TWDQueue &) = delete;

    // Given to a node that has none of its own when its operation starts.
    TWDObject::TDoneEvent OnDone;
    TWDObject::TProgressEvent OnProgress;
    TWDObject::TGetStreamEvent OnGetStream;

    // Values below 2 give 1. 10 after creation.
    void SetMaxThreads(quint16 value);
    quint16 MaxThreads() const;

    // Queues an operation of a node and starts workers up to the limit. Raises "Can not download
    // folder" and "Can not update folder" for a collection, and "Some operation is in progress" when
    // the node already has an operation queued or running. stream is not owned (none for a delete).
    void Queue(TWDObject &object, TWDOperation operation, QIODevice *stream, const QVariant &data);
    // A new file below folder, marked new and queued for upload; it leaves the tree if the upload
    // fails. Raises "Can not upload new file to file" when folder is a file.
    TWDObject &QueueUploadNew(TWDObject &folder, const QString &name, QIODevice *stream,
                              const QVariant &data);

    // The worker's end of a running operation, once per operation (later calls are ignored):
    // ErrorText is set, OnDone called, the node's Stream and Operation cleared and the next queued
    // operations started. A new file whose upload failed is then removed from the tree and freed, so
    // the caller must not touch the node after this call.
    void FinishOperation(TWDObject &object, const QString &errorText);

    // Drops every queued operation without starting it and without OnDone; running ones go on.
    void DropQueued();

    // Queued plus running operations.
    int GetPendingCount() const;
    bool IsQueued(const TWDObject &object) const;
    bool IsRunning(const TWDObject &object) const;

private:
    friend class TWDObject;
    friend class TWebDAV;
    // A node being freed leaves both lists.
    void forget(TWDObject &object);
    // A queued (not running) operation of a node is dropped without OnDone; nothing starts.
    void unqueue(TWDObject &object);
    void startQueued();

    TStartWorker m_startWorker;
    mutable std::recursive_mutex m_lock;
    quint16 m_maxThreads = 10;
    std::deque<TWDObject *> m_queued;
    std::vector<TWDObject *> m_running;
};
