#pragma once

// The interactive sign-in of a worker thread, handed to the user-interface thread in a form the
// worker's owner can give up waiting for. Authorize (an OnAuthorize handler) asks
// QueryAuthorizationCode on the user-interface thread and waits for its code, or runs it at once
// there or without an application object. Cancel, from any thread and for good, ends a wait at
// once with Exception("Authorization cancelled") and makes later calls fail the same way without
// showing a window; a sign-in window still open keeps running, and the code it hands back later is
// dropped. So a worker that waits for a sign-in can be stopped by a thread that the user-interface
// thread's sign-in would otherwise wait for, or that is the user-interface thread itself.

#include <QString>

#include <memory>

class TSignInHandOff
{
public:
    TSignInHandOff();
    ~TSignInHandOff();
    TSignInHandOff(const TSignInHandOff &) = delete;
    TSignInHandOff &operator=(const TSignInHandOff &) = delete;

    // Like the other waits for the user-interface thread it refuses (ELockHeldOnUiCall) while the
    // calling thread holds a mail lock.
    void Authorize(const QString &URL, QString &Code);
    void Cancel();

private:
    struct TState;
    std::shared_ptr<TState> FState;
};
