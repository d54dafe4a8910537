#pragma once

// A worker for the thread-manager tests: it records every action it is given and holds it until the
// test releases it (or the worker is cancelled or stopped); in IDLE it waits until cancelled.

#include "mail/engine/imap_thread_manager.h"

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
// workers took.
inline std::vector<TIMAPActionData> QueuedAndTakenActions(TIMAPThreadManager &Manager)
{
    std::vector<TIMAPActionData> all = Manager.QueuedActions();
    for (int i = 0; i < Manager.WorkerCount(); ++i)
        for (const TIMAPActionData &a : static_cast<TScriptedWorker &>(Manager.Worker(i)).Ran())
            all.push_back(a);
    return all;
}
