#include "app/core/run_on_ui_thread.h"

#include "app/core/mail_lock.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>

void RunOnUiThread(const std::function<void()> &Call)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        Call();
        return;
    }
    if (TMailLock::HeldCountOfCurrentThread() > 0)
        throw ELockHeldOnUiCall(
            QStringLiteral("A call on the user-interface thread was made while a mail lock is held"));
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
