#pragma once

// A synchronous call on the user-interface thread from a worker (to ask for a login, hand over a
// result, play a sound). On the user-interface thread itself the call runs at once. An exception
// thrown by the call reaches the caller.
//
// The worker waits until the user-interface thread has run the call, so it must hold no mail lock
// (TMailLock): the user-interface thread may be waiting for it. Such a call throws
// ELockHeldOnUiCall without running anything.

#include "app/core/exception.h"

#include <functional>

class ELockHeldOnUiCall : public Exception
{
public:
    using Exception::Exception;
};

// Runs Call on the thread of the QCoreApplication and returns when it has finished. Without an
// application object (a tool, an early start-up step) the call runs on the calling thread.
void RunOnUiThread(const std::function<void()> &Call);
