#include "app/core/mail_lock.h"

#include "app/core/exception.h"

#include <QThread>

namespace {
thread_local int HeldMailLocks = 0;
}

void TMailLock::Enter()
{
    FMutex.lock();
    ++FDepth;
    FHolder.store(QThread::currentThreadId());
    ++HeldMailLocks;
}

bool TMailLock::TryEnter()
{
    if (!FMutex.try_lock())
        return false;
    ++FDepth;
    FHolder.store(QThread::currentThreadId());
    ++HeldMailLocks;
    return true;
}

void TMailLock::Leave()
{
    if (!HeldByCurrentThread())
        throw Exception(QStringLiteral("A mail lock was released by a thread that does not hold it"));
    --HeldMailLocks;
    if (--FDepth == 0)
        FHolder.store(nullptr);
    FMutex.unlock();
}

bool TMailLock::HeldByCurrentThread() const
{
    return FHolder.load() == QThread::currentThreadId();
}

int TMailLock::HeldCountOfCurrentThread()
{
    return HeldMailLocks;
}
