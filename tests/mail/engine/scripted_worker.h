#pragma once

// A worker for the thread-manager tests: it records every action it is given and holds it until the
// test releases it (or the worker is cancelled or stopped); in IDLE it waits until cancelled.

#include "mail/engine/imap_thread_manager.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

// A worker that records what it is given and holds each action until the test releases it.
class TScriptedWorker : public TSyncThread
{
public:
    using TSyncThread::TSyncThread;
    ~TScriptedWorker() override
    {
        TerminateAndWake();
        Release();
        wait();
    }

    void Release()
    {
        std::lock_guard lock(m_mutex);
        m_release = true;
        m_changed.notify_all();
    }
    std::vector<TIMAPActionData> Ran() const
    {
        std::lock_guard lock(m_mutex);
        return m_ran;
    }

protected:
    void RunAction(const TIMAPActionData &Action) override
    {
        std::unique_lock lock(m_mutex);
        m_ran.push_back(Action);
        while (!m_release && !Cancelled() && !isInterruptionRequested())
            m_changed.wait_for(lock, std::chrono::milliseconds(10));
    }
    void RunIdle() override
    {
        std::unique_lock lock(m_mutex);
        while (!Cancelled() && !isInterruptionRequested())
            m_changed.wait_for(lock, std::chrono::milliseconds(5));
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<TIMAPActionData> m_ran;
    bool m_release = false;
};

// What the manager holds for the account: the actions still queued, then those its scripted
// workers took. A worker gets its action some moments before it runs and records it, so the action
// a worker was just handed counts too; the queue is read again afterwards, and the reading starts
// over while an action left it in between, so that nothing is missed or counted twice.
inline bool SameIMAPAction(const TIMAPActionData &A, const TIMAPActionData &B)
{
    return A.Action == B.Action && A.FolderId == B.FolderId && A.Arg1 == B.Arg1 && A.Arg2 == B.Arg2 &&
           A.Arg3 == B.Arg3 && A.Payload == B.Payload;
}

inline std::vector<TIMAPActionData> QueuedAndTakenActions(TIMAPThreadManager &Manager)
{
    for (;;) {
        std::vector<TIMAPActionData> all = Manager.QueuedActions();
        const size_t queued = all.size();
        for (int i = 0; i < Manager.WorkerCount(); ++i) {
            auto &worker = static_cast<TScriptedWorker &>(Manager.Worker(i));
            const std::vector<TIMAPActionData> ran = worker.Ran();
            all.insert(all.end(), ran.begin(), ran.end());
            const TIMAPActionData handed = worker.CurAction();
            if (handed.Action != iaNone && handed.Action != iaIdle &&
                (ran.empty() || !SameIMAPAction(ran.back(), handed)))
                all.push_back(handed);
        }
        const std::vector<TIMAPActionData> again = Manager.QueuedActions();
        const bool stayed =
            std::all_of(all.begin(), all.begin() + qsizetype(queued), [&](const TIMAPActionData &a) {
                return std::any_of(again.begin(), again.end(),
                                   [&](const TIMAPActionData &b) { return SameIMAPAction(a, b); });
            });
        if (stayed)
            return all;
    }
}
