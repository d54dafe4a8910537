#pragma once

// The worker threads of the DAV clients' parallel runs and the scheduling of those runs, shared by
// the calendar and the address book clients. A run owns the workers it starts and returns only
// after each of them has ended, so no worker outlives the client or the run's event; an abort
// only asks them to stop (their requests are cut short through the progress callback).

#include "app/core/auto_reset_event.h"
#include "app/core/exception.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TIdWebDAV;
class TMultigetThread;

// A worker: its own HTTP client with the settings of the client that starts it, a thread that
// starts when the subclass is made, and a terminate request that cuts its request short.
class TDAVWorker
{
public:
    TDAVWorker(const TDAVWorker &) = delete;
    TDAVWorker &operator=(const TDAVWorker &) = delete;
    virtual ~TDAVWorker();
    void Terminate() { m_terminated = true; }
    bool Terminated() const { return m_terminated; }
    void Join();

protected:
    TDAVWorker(const TIdWebDAV &main, TAutoResetEvent *doneEvent);
    // The last step of a subclass's constructor; the subclass's destructor joins.
    void start();
    virtual void Execute() = 0;

    std::atomic<bool> m_terminated{false};
    std::unique_ptr<TIdWebDAV> FHTTP;
    TAutoResetEvent *FDoneEvent;

private:
    std::thread m_thread;
};

// A store worker: one PUT or DELETE (Send) of one element on the worker's own client, then the
// element's StoreResult ("OK", or its entity tag, CR LF and the reason), under lock, where it
// also leaves running and clears the element's StoreThread. A request the abort cut short leaves
// the element pending: a result text would keep later runs from sending it again.
template <class Element> class TDAVStoreWorker : public TDAVWorker
{
protected:
    TDAVStoreWorker(const TIdWebDAV &main, std::mutex &lock, std::vector<TDAVWorker *> &running,
                    Element *element, TAutoResetEvent *doneEvent)
        : TDAVWorker(main, doneEvent), FElement(element), m_lock(lock), m_running(running)
    {
    }
    virtual void Send() = 0;
    void Execute() override
    {
        QString result;
        try {
            Send();
            result = QStringLiteral("OK");
        } catch (const Exception &e) {
            if (!m_terminated)
                result = FElement->ETag + QStringLiteral("\r\n") + e.message();
        }
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            FElement->StoreResult = result;
            FElement->StoreThread = nullptr;
            std::erase(m_running, static_cast<TDAVWorker *>(this));
        }
        FDoneEvent->SetEvent();
    }

    Element *FElement;

private:
    std::mutex &m_lock;
    std::vector<TDAVWorker *> &m_running;
};

// What a multiget worker asks of the client whose run started it, on the worker's thread.
class TDAVMultigetOwner
{
public:
    // The login and authentication mode in force now, before each attempt.
    virtual void CopyLogin(TIdWebDAV &http) = 0;
    virtual bool MultigetCancelled() const = 0;
    // Applies one answer; raises when it cannot be read.
    virtual void ParseMultigetResponse(const QByteArray &answer) = 0;
    // The worker's last step: off the run's list, with its failure (empty: none) kept.
    virtual void MultigetEnded(TMultigetThread *worker, const QString &error) = 0;

protected:
    ~TDAVMultigetOwner() = default;
};

// One batch of hrefs asked with one REPORT. A REPORT answered 503 or 401 or not at all is sent
// again up to Retries times, a second apart.
class TMultigetThread : public TDAVWorker
{
public:
    TMultigetThread(TDAVMultigetOwner *owner, const TIdWebDAV &main, QString url, QByteArray body,
                    int retries, TAutoResetEvent *doneEvent);
    ~TMultigetThread() override;

private:
    void Execute() override;

    TDAVMultigetOwner *FOwner;
    QString FURL;
    QByteArray FBody;
    int FRetries;
};

// One multiget run: while fewer than maxThreads workers are on the list, next (called under lock)
// makes the next batch's worker, or null when nothing is left to ask. After a failure (error, read
// under lock, not empty) or a cancel no more start. Returns when every worker has ended.
void DAVRunMultigets(std::mutex &lock, std::vector<TMultigetThread *> &running, size_t maxThreads,
                     std::atomic<bool> &cancelled, const QString &error,
                     const std::function<std::unique_ptr<TMultigetThread>(TAutoResetEvent *done)> &next);

// One store run over the pending elements, each with StoreThread and StoreResult (under lock): at
// most maxThreads workers at once (start makes one for an element, under lock, and the worker
// clears StoreThread and leaves the list at its end), progress after each pass with the elements
// that have a result (Done) out of all (Total). Every pending element is sent, and a failed one
// does not keep the others from going; only a cancel ends the run early, leaving the elements
// not yet started without a result. Returns only when every worker it started has ended, with
// the failed element last in list order (its text in failedText), or null.
template <class Element, class Worker>
Element *DAVRunStores(std::mutex &lock, const std::vector<TDAVWorker *> &running,
                      const std::vector<Element *> &pending, int maxThreads, std::atomic<bool> &cancelled,
                      const std::function<std::unique_ptr<Worker>(Element *, TAutoResetEvent *)> &start,
                      const std::function<void(int done, int total, bool &cancel)> &progress,
                      QString &failedText)
{
    maxThreads = std::max(maxThreads, 1);
    TAutoResetEvent done;
    std::vector<std::unique_ptr<Worker>> workers;
    // Under lock: the workers that have left the list, which have only their signal left to give.
    auto takeEnded = [&] {
        std::vector<std::unique_ptr<Worker>> ended;
        for (auto it = workers.begin(); it != workers.end();) {
            if (std::find(running.begin(), running.end(), it->get()) == running.end()) {
                ended.push_back(std::move(*it));
                it = workers.erase(it);
            } else {
                ++it;
            }
        }
        return ended;
    };
    auto waitForAll = [&] {
        for (;;) {
            {
                const std::lock_guard<std::mutex> guard(lock);
                if (running.empty())
                    break;
            }
            done.WaitFor(-1);
        }
        workers.clear();
    };
    try {
        for (;;) {
            done.ResetEvent();
            int inWork = 0, total = 0, doneCount = 0;
            std::vector<std::unique_ptr<Worker>> ended;
            {
                const std::lock_guard<std::mutex> guard(lock);
                ended = takeEnded();
                // Counted before any start, so that the places of workers still in work are
                // taken wherever their elements stand in the list.
                for (const Element *element : pending)
                    inWork += element->StoreThread != nullptr;
                for (Element *element : pending) {
                    ++total;
                    if (!element->StoreResult.isEmpty()) {
                        ++doneCount;
                    } else if (!element->StoreThread && inWork < maxThreads && !cancelled) {
                        ++inWork;
                        workers.push_back(start(element, &done));
                    }
                }
            }
            ended.clear();
            if (progress) {
                bool cancel = cancelled;
                progress(doneCount, total, cancel);
                if (cancel)
                    cancelled = true;
            }
            if (inWork == 0 || cancelled)
                break;
            done.WaitFor(-1);
        }
    } catch (...) {
        waitForAll();
        throw;
    }
    waitForAll();
    const std::lock_guard<std::mutex> guard(lock);
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
        if (!(*it)->StoreResult.isEmpty() && (*it)->StoreResult != QLatin1StringView("OK")) {
            failedText = (*it)->StoreResult;
            return *it;
        }
    return nullptr;
}
