#pragma once

// The lock of the mail engine's shared state (an action queue, a shared access token, the new-mail
// list). It is re-entrant and knows which thread holds it, so that a call that blocks on the
// user-interface thread can refuse to run while the calling thread holds one: the user-interface
// thread may be waiting for that very lock, and both would wait for ever.

#include <QtCore/qnamespace.h>

#include <atomic>
#include <mutex>

class TMailLock
{
public:
    TMailLock() = default;
    TMailLock(const TMailLock &) = delete;
    TMailLock &operator=(const TMailLock &) = delete;

    void Enter();
    // Only the holding thread may leave; another thread's Leave is a programmer error and throws.
    void Leave();
    bool TryEnter();
    bool HeldByCurrentThread() const;
    // How many mail locks (counting re-entries) the calling thread holds now.
    static int HeldCountOfCurrentThread();

private:
    std::recursive_mutex FMutex;
    std::atomic<Qt::HANDLE> FHolder{nullptr};
    int FDepth = 0; // guarded by FMutex
};

// Holds a mail lock for the lifetime of the guard.
class TMailLockGuard
{
public:
    explicit TMailLockGuard(TMailLock &lock) : FLock(lock) { FLock.Enter(); }
    ~TMailLockGuard() { FLock.Leave(); }
    TMailLockGuard(const TMailLockGuard &) = delete;
    TMailLockGuard &operator=(const TMailLockGuard &) = delete;

private:
    TMailLock &FLock;
};
