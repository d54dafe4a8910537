/*
 * Covers calls that a worker hands to the user-interface thread and waits for, plain or with an
 * event that cancels them, and the mail lock and auto-reset event. The test's thread plays the
 * user-interface thread, so a worker's call can run only while that thread serves events: onWorker
 * does so in an event loop, while the cancellation test with its own thread withholds it. Flags
 * start with the opposite of the expected value where a call that did nothing could otherwise
 * pass.
 */
#include "app/core/run_on_ui_thread.h"

#include "app/core/auto_reset_event.h"
#include "app/core/mail_lock.h"
#include "app/core/manual_reset_event.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

// Runs Work on a worker thread while the user-interface thread (the test's) serves events, and
// returns when the worker is done.
void onWorker(const std::function<void()> &Work)
{
    // Declared before the thread and destroyed after the join, so the worker can still post to it
    // at its very end.
    QEventLoop loop;
    std::thread worker([&] {
        Work();
        // The quit is queued because the worker may finish before exec has started; a direct quit
        // would then be lost and exec would never return. Work has to catch its own exceptions, as
        // one that leaves a std::thread ends the process.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
}

TEST(RunOnUiThread, RunsAtOnceOnTheUiThread)
{
    bool ran = false;
    // No event loop runs here, so a call that was merely queued would leave ran false.
    RunOnUiThread([&] { ran = QThread::currentThread() == QCoreApplication::instance()->thread(); });
    EXPECT_TRUE(ran);
}

TEST(RunOnUiThread, AWorkerWaitsForTheCallOnTheUiThread)
{
    Qt::HANDLE ranOn = nullptr;
    int result = 0;
    onWorker([&] {
        RunOnUiThread([&] {
            ranOn = QThread::currentThreadId();
            result = 42;
        });
        // Adds to the 42 the call has stored: 43 shows that the worker did not go on before the
        // call was done.
        result += 1; // after the call returned
    });
    EXPECT_EQ(ranOn, QThread::currentThreadId());
    EXPECT_EQ(result, 43);
}

TEST(RunOnUiThread, AnExceptionReachesTheWorker)
{
    QString caught;
    onWorker([&] {
        try {
            // Thrown on the user-interface thread and caught on the worker, with its type and
            // message kept.
            RunOnUiThread([] { throw EConvertError(QStringLiteral("not a number")); });
        } catch (const EConvertError &e) {
            caught = e.message();
        }
    });
    EXPECT_EQ(caught, QStringLiteral("not a number"));
}

TEST(RunOnUiThread, AWorkerHoldingAMailLockIsRefused)
{
    TMailLock lock;
    bool ran = false;
    bool refused = false;
    bool ranAfterLeaving = false;
    onWorker([&] {
        {
            TMailLockGuard guard(lock);
            // A second entry by the same thread: the call below must be refused at any depth of
            // nesting.
            TMailLockGuard again(lock);
            try {
                // Refused before it is queued or run. If the worker waited here with the lock
                // held, and the user-interface thread wanted that lock, neither could go on.
                RunOnUiThread([&] { ran = true; });
            } catch (const ELockHeldOnUiCall &) {
                refused = true;
            }
        }
        // Both guards have left the lock at the end of the block, so the same thread may call
        // again.
        RunOnUiThread([&] { ranAfterLeaving = true; });
    });
    EXPECT_TRUE(refused);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(ranAfterLeaving);
}

TEST(RunOnUiThreadUnlessCancelled, RunsTheCallWhenNotCancelled)
{
    TManualResetEvent cancelled;
    bool ranOnUi = false;
    bool result = false;
    onWorker([&] {
        result = RunOnUiThreadUnlessCancelled(
            [&] { ranOnUi = QThread::currentThread() == QCoreApplication::instance()->thread(); }, cancelled);
    });
    EXPECT_TRUE(result);
    EXPECT_TRUE(ranOnUi);
}

TEST(RunOnUiThreadUnlessCancelled, ACancelledCallerNeverRunsTheCall)
{
    // Set from the start, so the cancellation comes before the call in any case.
    TManualResetEvent cancelled(true);
    bool ran = false;
    bool result = true;
    onWorker([&] { result = RunOnUiThreadUnlessCancelled([&] { ran = true; }, cancelled); });
    EXPECT_FALSE(result);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(RunOnUiThreadUnlessCancelled([&] { ran = true; }, cancelled)); // on the UI thread too
    EXPECT_FALSE(ran);
}

TEST(RunOnUiThreadUnlessCancelled, TheUiThreadMayWaitForAWorkerItCancelled)
{
    // The user-interface thread serves no events while it waits for the worker: with a plain
    // RunOnUiThread this would never end. Cancelling drops the queued call instead.
    TManualResetEvent cancelled;
    TManualResetEvent calling;
    bool ran = false;
    bool result = true;
    std::thread worker([&] {
        // Set just before the call, so the cancellation below may arrive before the call is queued
        // or while it waits in the queue. Both must give false and leave the call unrun.
        calling.SetEvent();
        result = RunOnUiThreadUnlessCancelled([&] { ran = true; }, cancelled);
    });
    ASSERT_TRUE(calling.WaitFor(20000));
    cancelled.SetEvent();
    // Returns only because the cancellation releases the worker; this thread has served no events
    // so far.
    worker.join();
    EXPECT_FALSE(result);
    QCoreApplication::processEvents(); // the dropped call, if it was queued, is taken and skipped
    EXPECT_FALSE(ran);
}

TEST(RunOnUiThreadUnlessCancelled, ACallAlreadyRunningIsWaitedFor)
{
    // Cancelled while the call runs (the user stops the run while its dialog is open): the worker
    // must not go on while the call still writes into the worker's data.
    TManualResetEvent cancelled;
    int written = 0;
    bool result = false;
    int seenAfterReturn = -1;
    onWorker([&] {
        result = RunOnUiThreadUnlessCancelled(
            [&] {
                // The call cancels itself halfway and then serves events, which gives a worker
                // that wrongly returned early the time to read written while it is still 0.
                cancelled.SetEvent();
                QCoreApplication::processEvents();
                written = 7;
            },
            cancelled);
        seenAfterReturn = written;
    });
    // True although cancelled is set by now: the result tells whether the call ran.
    EXPECT_TRUE(result);
    EXPECT_EQ(seenAfterReturn, 7);
}

TEST(RunOnUiThreadUnlessCancelled, AnExceptionReachesTheWorker)
{
    TManualResetEvent cancelled;
    QString caught;
    onWorker([&] {
        try {
            RunOnUiThreadUnlessCancelled([] { throw EConvertError(QStringLiteral("no")); }, cancelled);
        } catch (const EConvertError &e) {
            caught = e.message();
        }
    });
    EXPECT_EQ(caught, QStringLiteral("no"));
}

TEST(MailLock, KnowsItsHolderAndCountsReentries)
{
    TMailLock lock;
    EXPECT_FALSE(lock.HeldByCurrentThread());
    lock.Enter();
    lock.Enter();
    EXPECT_TRUE(lock.HeldByCurrentThread());
    // Counts entries, not locks: one lock entered twice gives 2.
    EXPECT_EQ(TMailLock::HeldCountOfCurrentThread(), 2);
    bool heldElsewhere = true;
    bool enteredElsewhere = true;
    bool leaveRefused = false;
    std::thread other([&] {
        heldElsewhere = lock.HeldByCurrentThread();
        // Has to fail at once. Blocking here would never end, as the holder is waiting in join.
        enteredElsewhere = lock.TryEnter();
        try {
            // Only the holder may leave. The refused attempt must not touch the holder's count,
            // which the two Leave calls below rely on.
            lock.Leave();
        } catch (const Exception &) {
            leaveRefused = true;
        }
    });
    other.join();
    EXPECT_FALSE(heldElsewhere);
    EXPECT_FALSE(enteredElsewhere);
    EXPECT_TRUE(leaveRefused);
    // Takes the count from 2 to 1, so the lock is still held until the second Leave.
    lock.Leave();
    EXPECT_TRUE(lock.HeldByCurrentThread());
    lock.Leave();
    EXPECT_FALSE(lock.HeldByCurrentThread());
    EXPECT_EQ(TMailLock::HeldCountOfCurrentThread(), 0);
    EXPECT_THROW(lock.Leave(), Exception);
}

TEST(AutoResetEvent, LetsOneWaiterThroughPerSet)
{
    TAutoResetEvent event;
    EXPECT_FALSE(event.WaitFor(0));
    event.SetEvent();
    event.SetEvent(); // setting a set event changes nothing
    EXPECT_TRUE(event.WaitFor(0));
    EXPECT_FALSE(event.WaitFor(0));
    event.SetEvent();
    // Takes back a set that no waiter has used yet.
    event.ResetEvent();
    EXPECT_FALSE(event.WaitFor(0));

    std::atomic<int> woken{0};
    // Reports each waiter that got through, so the test need not guess how long waking takes.
    TAutoResetEvent counted;
    std::thread waiters[2];
    for (std::thread &waiter : waiters)
        waiter = std::thread([&] {
            event.WaitFor(-1);
            // Counted before the report, so the test finds the new number once its own wait
            // returns.
            ++woken;
            counted.SetEvent();
        });
    event.SetEvent();
    ASSERT_TRUE(counted.WaitFor(20000));
    EXPECT_EQ(woken.load(), 1);
    EXPECT_FALSE(event.WaitFor(0)); // the one set was taken by one waiter
    // Lets the remaining waiter through; without this second set the joins below would never
    // return.
    event.SetEvent();
    ASSERT_TRUE(counted.WaitFor(20000));
    for (std::thread &waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken.load(), 2);
}

TEST(AutoResetEvent, WaitEndsAfterItsTimeOut)
{
    TAutoResetEvent event;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.WaitFor(100));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(95));
}

} // namespace
