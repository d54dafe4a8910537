#include "mail/engine/sign_in_hand_off.h"

#include "app/core/exception.h"
#include "app/core/mail_lock.h"
#include "app/core/run_on_ui_thread.h"
#include "mail/engine/outlook_com.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <exception>
#include <mutex>

// Shared by the hand-off and each call it queued on the user-interface thread, so that a call
// that runs (or finishes) after the waiting side has gone writes into memory that still exists.
struct TSignInHandOff::TState
{
    std::mutex Lock;
    std::condition_variable Changed;
    bool Cancelled = false;
};

namespace {

// One sign-in asked on the user-interface thread: its outcome, guarded by the state's lock.
struct TSignInRequest
{
    bool Done = false;
    QString Code;
    std::exception_ptr Failure;
};

Exception cancelledSignIn()
{
    return Exception(QStringLiteral("Authorization cancelled"));
}

} // namespace

TSignInHandOff::TSignInHandOff() : FState(std::make_shared<TState>()) {}

TSignInHandOff::~TSignInHandOff() = default;

void TSignInHandOff::Cancel()
{
    std::lock_guard lock(FState->Lock);
    FState->Cancelled = true;
    FState->Changed.notify_all();
}

void TSignInHandOff::Authorize(const QString &URL, QString &Code)
{
    const std::shared_ptr<TState> state = FState;
    {
        std::lock_guard lock(state->Lock);
        if (state->Cancelled)
            throw cancelledSignIn();
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        Code = TOutlookCom::QueryAuthorizationCode(URL);
        return;
    }
    if (TMailLock::HeldCountOfCurrentThread() > 0)
        throw ELockHeldOnUiCall(
            QStringLiteral("A call on the user-interface thread was made while a mail lock is held"));
    const auto request = std::make_shared<TSignInRequest>();
    QMetaObject::invokeMethod(
        app,
        [state, request, URL] {
            {
                // The worker gave up before the window came: none is shown.
                std::lock_guard lock(state->Lock);
                if (state->Cancelled)
                    return;
            }
            QString code;
            std::exception_ptr failure;
            try {
                code = TOutlookCom::QueryAuthorizationCode(URL);
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard lock(state->Lock);
            request->Code = code;
            request->Failure = failure;
            request->Done = true;
            state->Changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(state->Lock);
    state->Changed.wait(lock, [&] { return request->Done || state->Cancelled; });
    if (!request->Done)
        throw cancelledSignIn();
    if (request->Failure)
        std::rethrow_exception(request->Failure);
    Code = request->Code;
}
