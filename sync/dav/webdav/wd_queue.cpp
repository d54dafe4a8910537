/*
 * Holds waiting operations in order of arrival and passes them to the start callback while fewer
 * than the limit are running. Queue fills in the node and appends it, startQueued moves it to the
 * running list, and FinishOperation takes it off, calls its handler and lets the next one start.
 * The lists hold bare pointers, so a node that is freed must first leave them through forget.
 */
#include "sync/dav/webdav/wd_queue.h"

#include "sync/dav/webdav/webdav.h"

#include <algorithm>
#include <utility>

namespace {

// A node whose operation has ended or was dropped: free for the next one.
void wqClearOperation(TWDObject &object, TWDQueue *&queue)
{
    object.Stream = nullptr;
    object.Operation = TWDOperation::None;
    // Passed by reference because m_queue is private to TWDObject and this free function is not
    // its friend.
    queue = nullptr;
}

} // namespace

TWDQueue::TWDQueue(TStartWorker startWorker) : m_startWorker(std::move(startWorker))
{
}

TWDQueue::~TWDQueue()
{
    std::lock_guard lock(m_lock);
    // Nodes may outlive the queue, so they must not keep a pointer to it.
    for (TWDObject *object : m_queued)
        object->m_queue = nullptr;
    for (TWDObject *object : m_running)
        object->m_queue = nullptr;
}

void TWDQueue::SetMaxThreads(quint16 value)
{
    std::lock_guard lock(m_lock);
    // 0 and 1 both give 1, so the queue cannot stall. A lower limit stops nothing that runs; it
    // only holds back new starts.
    m_maxThreads = value < 2 ? 1 : value;
    startQueued();
}

quint16 TWDQueue::MaxThreads() const
{
    std::lock_guard lock(m_lock);
    return m_maxThreads;
}

void TWDQueue::Queue(TWDObject &object, TWDOperation operation, QIODevice *stream, const QVariant &data)
{
    if (object.IsCollection && operation == TWDOperation::Download)
        throw EWebDAVError(QStringLiteral("Can not download folder"));
    if (object.IsCollection && operation == TWDOperation::Upload)
        throw EWebDAVError(QStringLiteral("Can not update folder"));
    std::lock_guard lock(m_lock);
    if (object.m_queue)
        throw EWebDAVError(QStringLiteral("Some operation is in progress"));
    // Filled in before startQueued, because the worker may run before Queue returns.
    object.Data = data;
    object.Stream = operation == TWDOperation::Delete ? nullptr : stream;
    object.Operation = operation;
    object.m_queue = this;
    m_queued.push_back(&object);
    startQueued();
}

TWDObject &TWDQueue::QueueUploadNew(TWDObject &folder, const QString &name, QIODevice *stream,
                                    const QVariant &data)
{
    if (!folder.IsCollection)
        throw EWebDAVError(QStringLiteral("Can not upload new file to file"));
    TWDObject &file = folder.AddNewFile(name);
    file.IsNew = true;
    Queue(file, TWDOperation::Upload, stream, data);
    return file;
}

void TWDQueue::startQueued()
{
    // The caller holds the lock. With a limit of 10 and 10 running, the eleventh waits until one
    // ends.
    while (!m_queued.empty() && m_running.size() < m_maxThreads) {
        TWDObject *object = m_queued.front();
        m_queued.pop_front();
        if (object->Operation == TWDOperation::None) {
            object->m_queue = nullptr;
            continue;
        }
        // The node keeps the handlers it is given here, so replacing the queue's handlers later
        // does not change them.
        if (!object->OnGetStream)
            object->OnGetStream = OnGetStream;
        if (!object->OnProgress)
            object->OnProgress = OnProgress;
        if (!object->OnDone)
            object->OnDone = OnDone;
        m_running.push_back(object);
        if (m_startWorker)
            m_startWorker(*object);
    }
}

void TWDQueue::FinishOperation(TWDObject &object, const QString &errorText)
{
    {
        std::lock_guard lock(m_lock);
        const auto it = std::find(m_running.begin(), m_running.end(), &object);
        if (it == m_running.end())
            return;
        // Taken off before OnDone, so an operation the handler queues for another node can use the
        // free place. One for the same node is still refused, as m_queue stays set until the
        // handler returns.
        m_running.erase(it);
    }
    object.ErrorText = errorText;
    if (object.OnDone)
        object.OnDone(object, object.ErrorText);
    {
        std::lock_guard lock(m_lock);
        wqClearOperation(object, object.m_queue);
        startQueued();
    }
    // The last step, since it may free the node. Success clears IsNew, so a later upload that
    // fails leaves the node in the tree.
    if (object.IsNew && !object.ErrorText.isEmpty() && object.Parent())
        object.RemoveFromParent();
    else
        object.IsNew = false;
}

void TWDQueue::DropQueued()
{
    std::lock_guard lock(m_lock);
    for (TWDObject *object : m_queued)
        wqClearOperation(*object, object->m_queue);
    m_queued.clear();
}

int TWDQueue::GetPendingCount() const
{
    std::lock_guard lock(m_lock);
    return int(m_queued.size() + m_running.size());
}

bool TWDQueue::IsQueued(const TWDObject &object) const
{
    std::lock_guard lock(m_lock);
    return std::find(m_queued.begin(), m_queued.end(), &object) != m_queued.end();
}

bool TWDQueue::IsRunning(const TWDObject &object) const
{
    std::lock_guard lock(m_lock);
    return std::find(m_running.begin(), m_running.end(), &object) != m_running.end();
}

void TWDQueue::forget(TWDObject &object)
{
    std::lock_guard lock(m_lock);
    m_queued.erase(std::remove(m_queued.begin(), m_queued.end(), &object), m_queued.end());
    m_running.erase(std::remove(m_running.begin(), m_running.end(), &object), m_running.end());
    object.m_queue = nullptr;
    // A running node that is forgotten gives up its place, so a waiting operation may start here.
    startQueued();
}

void TWDQueue::unqueue(TWDObject &object)
{
    std::lock_guard lock(m_lock);
    const auto it = std::find(m_queued.begin(), m_queued.end(), &object);
    if (it == m_queued.end())
        return;
    m_queued.erase(it);
    wqClearOperation(object, object.m_queue);
}
