#include "app/core/run_on_ui_thread.h"

#include "app/core/mail_lock.h"
#include "app/core/manual_reset_event.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>
#include <memory>
#include <mutex>

namespace {

void refuseUnderMailLock()
{
    if (TMailLock::HeldCountOfCurrentThread() > 0)
        throw ELockHeldOnUiCall(
            QStringLiteral("A call on the user-interface thread was made while a mail lock is held"));
}

// A call handed to the user-interface thread that its caller may give up on before it begins.
struct TPendingUiCall
{
    enum TState { Queued, Running, Done, Dropped };
    std::mutex Mutex;
    TState State = Queued;
    const std::function<void()> *Call = nullptr;
    std::exception_ptr Failure;
    TManualResetEvent Finished;
};

} // namespace

void RunOnUiThread(const std::function<void()> &Call)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        Call();
        return;
    }
    refuseUnderMailLock();
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        app,
        [&] {
            try {
                Call();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

bool RunOnUiThreadUnlessCancelled(const std::function<void()> &Call, TManualResetEvent &Cancelled)
{
    if (Cancelled.IsSet())
        return false;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        Call();
        return true;
    }
    refuseUnderMailLock();
    auto pending = std::make_shared<TPendingUiCall>();
    pending->Call = &Call;
    QMetaObject::invokeMethod(
        app,
        [pending] {
            {
                std::lock_guard<std::mutex> guard(pending->Mutex);
                if (pending->State == TPendingUiCall::Dropped)
                    return;
                pending->State = TPendingUiCall::Running;
            }
            try {
                (*pending->Call)();
            } catch (...) {
                pending->Failure = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> guard(pending->Mutex);
                pending->State = TPendingUiCall::Done;
            }
            pending->Finished.SetEvent();
        },
        Qt::QueuedConnection);
    if (WaitAny({&pending->Finished, &Cancelled}) != 0) {
        std::lock_guard<std::mutex> guard(pending->Mutex);
        if (pending->State == TPendingUiCall::Queued) {
            pending->State = TPendingUiCall::Dropped;
            return false;
        }
    }
    pending->Finished.WaitFor(-1);
    if (pending->Failure)
        std::rethrow_exception(pending->Failure);
    return true;
}
