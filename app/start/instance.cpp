#include "app/start/instance.h"

#include "app/start/handover.h"

#include <QLockFile>

#include <memory>

namespace {
std::unique_ptr<QLockFile> SingleInstanceMutex;
}

QString SingleInstanceLockPath()
{
    return HandOverFolder() + QStringLiteral("QRVLLockMutex");
}

bool AcquireSingleInstanceLock()
{
    if (SingleInstanceMutex)
        return true;
    auto lock = std::make_unique<QLockFile>(SingleInstanceLockPath());
    // Never stale by age: the first instance may run for weeks. A lock whose process is gone is
    // still recognised as stale and taken over.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    SingleInstanceMutex = std::move(lock);
    return true;
}

void ReleaseSingleInstanceLock()
{
    SingleInstanceMutex.reset();
}

bool HoldsSingleInstanceLock()
{
    return SingleInstanceMutex != nullptr;
}
