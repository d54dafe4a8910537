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

class TManualResetEvent;

class ELockHeldOnUiCall : public Exception
{
public:
    using Exception::Exception;
};

// Runs Call on the thread of the QCoreApplication and returns when it has finished. Without an
// application object (a tool, an early start-up step) the call runs on the calling thread.
void RunOnUiThread(const std::function<void()> &Call);

// RunOnUiThread for a worker that may be told to stop while it waits: setting Cancelled (whoever
// stops the worker does) ends the wait. A call the user-interface thread has not begun by then is
// dropped and never runs; one it has begun is waited for, since it works on the caller's data.
// True when the call ran; false when Cancelled came first (also when it was set before the call).
// So the user-interface thread may wait for a worker it has cancelled: the worker's pending call
// no longer holds it. On the user-interface thread itself the call runs at once unless Cancelled
// is set.
bool RunOnUiThreadUnlessCancelled(const std::function<void()> &Call, TManualResetEvent &Cancelled);
