// The registry of sync threads on profiles of a real database: one thread per profile, failures
// kept, cancels, the phone thread's loop, and closing the database with threads in every state.

#include "sync_fixture.h"

#include "db/db_events.h"
#include "items/core/sync_captions.h"
#include "tests/items/english_texts.h"

#include <QDeadlineTimer>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

using namespace synctest;

// Waits without serving events (as a blocked user-interface thread would) until Condition holds.
template <class Condition> bool waitWithoutEvents(Condition &&condition, int ms = 20000)
{
    // The condition is tested before the deadline, so one that already holds succeeds even with ms
    // = 0. False means the time ran out. Between tests the thread just sleeps 2 ms, so calls
    // queued for it stay queued.
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

class SyncRegistry : public SyncProfilesTest
{
protected:
    // Lives as long as the fixture of one test. The tests compare captions with English literals
    // such as "Completed" and "Cancelling...".
    EnglishTexts english;
};

TEST_F(SyncRegistry, StartingARunningProfileStartsNoSecondThreadAndMovesItsRowToTheTop)
{
    // Both passes expect the same result, so whether a window is asked for must not change how
    // threads are listed. Each pass ends with StopSyncScheduler and so begins without a registry.
    for (const bool showWindow : {false, true}) {
        const qint32 first = addProfile(QStringLiteral("Office"), stOwnCloud, QStringLiteral("hold"));
        const qint32 second = addProfile(QStringLiteral("Home"), stQRVLCloud, QStringLiteral("hold"));
        StartSyncThread(first, showWindow);
        StartSyncThread(second, showWindow);
        TBaseSynchrThread *running = threadOf(first);
        ASSERT_NE(running, nullptr);
        ASSERT_NE(FakeStatusView::current, nullptr);
        // The newest start stands in front: after first and second, the rows are second, first.
        EXPECT_EQ(FakeStatusView::current->Rows.front(), threadOf(second));
        StartSyncThread(first, showWindow);
        // Comparing with the pointer kept from before shows that the old thread was neither joined
        // by a second one nor replaced.
        EXPECT_EQ(threadsOf(first), std::vector<TBaseSynchrThread *>{running});
        EXPECT_EQ(FakeStatusView::current->Rows,
                  (std::vector<TBaseSynchrThread *>{running, threadOf(second)}));
        // One for each of the three starts of this pass, the repeated one included. The second
        // pass expects 3 again, not 6, so the count must start over after the stop.
        EXPECT_EQ(FakeStatusView::current->Cleared, 3);
        EXPECT_EQ(listed(), 2);
        StopSyncScheduler();
        EXPECT_EQ(SyncThreadList(), nullptr);
        EXPECT_EQ(SyncThreadLock(), nullptr);
        EXPECT_EQ(SyncStatusWindow(), nullptr);
    }
}

TEST_F(SyncRegistry, AFailureBecomesTheStatusTextUnlessTheRunWasCancelledFirst)
{
    struct Case
    {
        QString what;
        bool cancel;
        QString statusText;
        QString statusColumn;
    };
    // StatusText holds just a failure's text, while the column always has something to show: with
    // an empty StatusText it reads "Cancelled" or "Completed". A failure without a message of its
    // own becomes "Exception", so that it cannot pass for a run that ended well. In the
    // "late-fail" case the stop comes before the failure, whose text is then dropped.
    const Case cases[] = {
        {QStringLiteral("fail:Server said no"), false, QStringLiteral("Server said no"),
         QStringLiteral("Server said no")},
        {QStringLiteral("fail:"), false, QStringLiteral("Exception"), QStringLiteral("Exception")},
        {QStringLiteral("late-fail"), true, QString(), QStringLiteral("Cancelled")},
        {QStringLiteral("ok"), false, QString(), QStringLiteral("Completed")},
    };
    for (const Case &c : cases) {
        const qint32 id = addProfile(QStringLiteral("Cloud"), stOwnCloud, c.what);
        StartSyncThread(id, false);
        if (c.cancel) {
            // The stop has to meet a run that is already under way; otherwise the case would not
            // test a failure that follows a cancel.
            ASSERT_TRUE(waitForRecord(id));
            StopSyncProfileThreads(id);
        }
        ASSERT_TRUE(waitFinished(id)) << c.what.toStdString();
        TBaseSynchrThread *thread = threadOf(id);
        EXPECT_EQ(thread->StatusText(), c.statusText) << c.what.toStdString();
        EXPECT_EQ(thread->GetStatusText(), c.statusColumn) << c.what.toStdString();
        StopSyncScheduler();
    }
}

TEST_F(SyncRegistry, AFailedRunIsReplacedByAFreshOneAndARunThatEndedWellLeavesAtTheNextStart)
{
    const qint32 failing = addProfile(QStringLiteral("Broken"), stOwnCloud, QStringLiteral("fail:No route"));
    const qint32 sound = addProfile(QStringLiteral("Fine"), stOwnCloud, QStringLiteral("ok"));
    StartSyncThread(failing, false);
    StartSyncThread(sound, false);
    // Both runs must have ended before the next start, because a run still going would stay listed
    // and the check on the sound one would fail.
    ASSERT_TRUE(waitFinished(failing));
    ASSERT_TRUE(waitFinished(sound));
    // Ending does not take a thread off the list: both rows are still there until something is
    // started again.
    EXPECT_EQ(FakeStatusView::current->Rows.size(), 2u);
    // The failure stays listed; the sound one goes at the next start.
    StartSyncThread(failing, false);
    EXPECT_TRUE(threadsOf(sound).empty());
    // One thread, not two: the new run takes the place of the failed one, and with the sound run
    // gone a single row is left.
    ASSERT_EQ(threadsOf(failing).size(), 1u);
    ASSERT_EQ(FakeStatusView::current->Rows.size(), 1u);
    EXPECT_EQ(FakeStatusView::current->Rows.front(), threadOf(failing));
    ASSERT_TRUE(waitFinished(failing));
    EXPECT_EQ(threadOf(failing)->StatusText(), QStringLiteral("No route"));
    // One entry per start, three in all: failing, sound, failing again. The restart counts as a
    // use of its own, and both profiles are of the same kind, hence the same name three times.
    EXPECT_EQ(usage, (QStringList(3, QStringLiteral("ownCloud, NextCloud"))));
}

TEST_F(SyncRegistry, StartingACancelledRunAgainReplacesItWithAFreshOne)
{
    // A restart from the set-up wizard: stop, then start at once while the old run winds down.
    const qint32 id = addProfile(QStringLiteral("Office"), stOwnCloud, QStringLiteral("run"));
    StartSyncThread(id, false);
    ASSERT_TRUE(waitForRecord(id));
    // There is deliberately no wait for the end between this stop and the next start, so the start
    // finds a cancelled thread in the list that may still be winding down.
    StopSyncProfileThreads(id);
    StartSyncThread(id, false);
    ASSERT_EQ(threadsOf(id).size(), 1u);
    TBaseSynchrThread *fresh = threadOf(id);
    // The flag tells the two runs apart: the cancelled thread has it set, so a start that merely
    // kept the old thread would fail here.
    EXPECT_FALSE(fresh->Terminated());
    ASSERT_EQ(FakeStatusView::current->Rows.size(), 1u);
    EXPECT_EQ(FakeStatusView::current->Rows.front(), fresh);
}

TEST_F(SyncRegistry, AKindWithoutEngineAndAMissingProfileEndAtOnceWithoutStatus)
{
    const qint32 noEngine = addProfile(QStringLiteral("Calendar"), stCalDav, QStringLiteral("run"));
    const qint32 missing = addProfile(QStringLiteral("Gone"), stOwnCloud, QStringLiteral("run"));
    // Deleted before the start, so the thread gets an id that no longer has a profile behind it.
    deleteProfile(missing);
    EXPECT_FALSE(SyncKindRuns(stCalDav));
    EXPECT_TRUE(SyncKindRuns(stOwnCloud));
    EXPECT_FALSE(SyncKindRuns(stAndroid)); // no engine filled in this program of the tests
    // Such a thread is still made and listed, and it ends without an error text. Its own finished
    // state and IsSyncThreadFinished differ here: waitFinished succeeds, yet the query by profile
    // says false.
    for (const qint32 id : {noEngine, missing}) {
        StartSyncThread(id, false);
        ASSERT_TRUE(waitFinished(id));
        TBaseSynchrThread *thread = threadOf(id);
        EXPECT_EQ(thread->StatusText(), QString());
        EXPECT_EQ(thread->GetStatusInfo(), nullptr);
        EXPECT_FALSE(IsSyncThreadFinished(id)); // no record: not known as finished
    }
    EXPECT_EQ(ProfileSyncKind(missing), stUnknown);
    EXPECT_EQ(threadOf(missing)->SyncKind(), stUnknown);
}

TEST_F(SyncRegistry, KindNames)
{
    const qint32 id = addProfile(QStringLiteral("Phone"), stiPhone, QString());
    EXPECT_EQ(ProfileSyncKind(id), stiPhone);
    EXPECT_EQ(SyncKindName(stQRVLServer), QStringLiteral("QRVL Server"));
    EXPECT_EQ(SyncKindName(stOwnCloud), QStringLiteral("ownCloud, NextCloud"));
    EXPECT_EQ(SyncKindName(stUnknown), SyncTypeCaption(stUnknown));
}

TEST_F(SyncRegistry, TheStatusColumnFollowsARunFromItsStepToCancelled)
{
    const qint32 id = addProfile(QStringLiteral("Office"), stOwnCloud, QStringLiteral("run"));
    const qint32 other = addProfile(QStringLiteral("Home"), stOwnCloud, QStringLiteral("run"));
    StartSyncThread(id, false);
    StartSyncThread(other, false);
    ASSERT_TRUE(waitForRecord(id));
    TBaseSynchrThread *thread = threadOf(id);
    // The step text may come later than the record, so it is waited for rather than read once.
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return thread->GetStatusText() == QStringLiteral("Reading Office"); }));
    EXPECT_TRUE(IsSyncThreadRunning());
    EXPECT_FALSE(IsSyncThreadFinished(id));
    StopSyncProfileThreads(id);
    // Until the run has wound down the column says so; the other profile runs on.
    const QString meanwhile = thread->GetStatusText();
    // The run winds down on its own thread, so either text is right at this moment. The column was
    // read once into a local, as two calls could see two different texts.
    EXPECT_TRUE(meanwhile == QStringLiteral("Cancelling...") || meanwhile == QStringLiteral("Cancelled"))
        << meanwhile.toStdString();
    ASSERT_TRUE(waitFinished(id));
    EXPECT_EQ(thread->GetStatusText(), QStringLiteral("Cancelled"));
    EXPECT_TRUE(IsSyncThreadFinished(id));
    EXPECT_FALSE(threadOf(other)->Terminated());
    // The question is about all profiles together: one has finished, but the other still runs, so
    // the answer stays true until that one is stopped too.
    EXPECT_TRUE(IsSyncThreadRunning());
    StopAllSyncThreads();
    ASSERT_TRUE(waitFinished(other));
    EXPECT_FALSE(IsSyncThreadRunning());
}

TEST_F(SyncRegistry, APhoneThreadIdlingInItsLoopIsNotRunningButHandlingAMessageIs)
{
    const qint32 phone = addProfile(QStringLiteral("My phone"), stiPhone, QString());
    StartSyncThread(phone, false);
    auto *thread = dynamic_cast<TSynchrThread *>(threadOf(phone));
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([] { return IsSyncThreadWaiting(); }));
    EXPECT_FALSE(IsSyncThreadRunning());
    EXPECT_EQ(thread->HintText(), QStringLiteral("127.0.0.1:6000"));
    thread->PostThreadMessage({BusyMessage, 0, 0, {}});
    // The handler is entered on the phone thread some time after the post. Once the count is 1 the
    // thread stays inside it until Release is set, so the two checks that follow cannot race with
    // its end.
    ASSERT_TRUE(qrvltest::waitUntil([] { return engines->HandlingMessage == 1; }));
    EXPECT_TRUE(IsSyncThreadRunning());
    EXPECT_FALSE(IsSyncThreadWaiting());
    engines->Release.SetEvent();
    // Both conditions are needed, since the count and the waiting state belong to different
    // moments: leaving the handler and being back in the loop.
    ASSERT_TRUE(qrvltest::waitUntil([] { return IsSyncThreadWaiting() && engines->HandlingMessage == 0; }));
    EXPECT_FALSE(IsSyncThreadRunning());
}

TEST_F(SyncRegistry, TheLoopServesWatchedDescriptorsAndCallsOnItsThread)
{
    const qint32 phone = addProfile(QStringLiteral("My phone"), stiPhone, QString());
    StartSyncThread(phone, false);
    auto *thread = dynamic_cast<TSynchrThread *>(threadOf(phone));
    ASSERT_NE(thread, nullptr);
    int fds[2];
    // Non-blocking, so a read on an empty pipe returns at once instead of holding up the thread's
    // loop.
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    // Written on the phone thread and read by the test's thread, hence atomic.
    std::atomic<bool> onThread{false};
    // The message carries a function, which the loop calls on its own thread. The flag is set
    // before the descriptor is watched, so the test may write its first byte earlier than the
    // watch begins; the byte then waits in the pipe and is reported by the first poll.
    thread->PostThreadMessage({0, 0, 0, [&] {
                                   onThread = QThread::currentThread() == thread;
                                   thread->WatchDescriptor(fds[0], POLLIN, [fd = fds[0]](short Revents) {
                                       char byte;
                                       // Taking the byte out empties the pipe. Left in, it would
                                       // keep the descriptor readable and the callback would be
                                       // called over and over for a single write.
                                       if ((Revents & POLLIN) && ::read(fd, &byte, 1) == 1)
                                           ++engines->DescriptorReady;
                                   });
                               }});
    ASSERT_TRUE(qrvltest::waitUntil([&] { return onThread.load(); }));
    // Each byte is waited for before the next is written, so byte i must bring the count to
    // exactly i and two bytes cannot merge into one wake-up.
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(::write(fds[1], "x", 1), 1);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return engines->DescriptorReady == i; })) << i;
    }
    StopSyncProfileThreads(phone);
    // The thread must have ended before the descriptors are closed below, or its loop could still
    // poll numbers that are closed or already used for something else.
    ASSERT_TRUE(waitFinished(phone));
    EXPECT_EQ(thread->StatusText(), QString());
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST_F(SyncRegistry, AMessageThatRaisesGoesToItsHandlerOrEndsTheRunWithItsText)
{
    const qint32 caught = addProfile(QStringLiteral("Catching"), stiPhone, QStringLiteral("catch"));
    const qint32 failing = addProfile(QStringLiteral("Failing"), stiPhone, QString());
    StartSyncThread(caught, false);
    StartSyncThread(failing, false);
    // Both threads must be in their loops first, so that the later checks show what the message
    // did and not how a run started.
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return threadOf(caught)->Waiting() && threadOf(failing)->Waiting(); }));
    for (const qint32 id : {caught, failing})
        dynamic_cast<TSynchrThread *>(threadOf(id))->PostThreadMessage({FailingMessage, 0, 0, {}});
    ASSERT_TRUE(waitFinished(failing));
    EXPECT_EQ(threadOf(failing)->StatusText(), QStringLiteral("bad message"));
    ASSERT_TRUE(qrvltest::waitUntil([] { return engines->MessageFailuresCaught == 1; }));
    // After its handler has dealt with the failure, the thread goes back to waiting for messages;
    // the same message ended the other thread.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return threadOf(caught)->Waiting(); }));
    EXPECT_FALSE(threadOf(caught)->Finished());
}

TEST_F(SyncRegistry, TheStopThreadsMomentEndsTheWaitingPhoneThreadsAndLeavesBusyRunsAlone)
{
    const qint32 phone = addProfile(QStringLiteral("My phone"), stiPhone, QString());
    const qint32 busy = addProfile(QStringLiteral("Cloud"), stOwnCloud, QStringLiteral("hold"));
    StartSyncThread(phone, false);
    StartSyncThread(busy, false);
    ASSERT_TRUE(qrvltest::waitUntil([] { return IsSyncThreadWaiting(); }));
    ASSERT_TRUE(waitForRecord(busy));
    TDBEvents::DoEvent(dbeStopThreads);
    // On return the phone thread has left its loop.
    EXPECT_FALSE(IsSyncThreadWaiting());
    EXPECT_TRUE(threadOf(phone)->Terminated());
    EXPECT_FALSE(threadOf(phone)->Waiting());
    EXPECT_FALSE(threadOf(busy)->Terminated());
    EXPECT_TRUE(IsSyncThreadRunning());
    // The busy run was left alone and is still held, so it has to be let go before its end can be
    // waited for.
    engines->Release.SetEvent();
    ASSERT_TRUE(waitFinished(busy));
    // Leaving the loop is not yet the end of the thread: Terminated was already true above, while
    // the finish may come a little later.
    ASSERT_TRUE(waitFinished(phone));
    EXPECT_FALSE(IsSyncThreadRunning());
}

TEST_F(SyncRegistry, ClosingWithBusyFailedWaitingAndPromptingThreadsNeverHangs)
{
    // The user-interface thread serves no events from here on, as while it closes the database: a
    // thread waiting for an answer from it must not hold the close.
    const qint32 busy = addProfile(QStringLiteral("Busy"), stOwnCloud, QStringLiteral("run"));
    const qint32 failed = addProfile(QStringLiteral("Failed"), stOwnCloud, QStringLiteral("fail:Refused"));
    const qint32 waiting = addProfile(QStringLiteral("Phone"), stiPhone, QString());
    const qint32 asking = addProfile(QStringLiteral("Asking"), stQRVLCloud, QStringLiteral("ask"));
    // With false no profile is started by the scheduler, so the four threads are exactly those
    // started below, but there is a scheduler whose removal can be checked at the end.
    StartSyncScheduler(false);
    for (const qint32 id : {busy, failed, waiting, asking})
        StartSyncThread(id, false);
    ASSERT_TRUE(engines->Asking.WaitFor(20000));
    // Serving events in this wait would let the prompt through, and its thread would no longer be
    // stuck when the close begins.
    ASSERT_TRUE(
        waitWithoutEvents([&] { return threadOf(failed)->Finished() && threadOf(waiting)->Waiting(); }));
    RunExitSyncProfiles();
    ASSERT_NE(SyncThreadList(), nullptr); // threads are left: the registry stays for the close
    TDBEvents::DoEvent(dbeStopThreads);
    EXPECT_TRUE(threadOf(waiting)->Terminated());
    // The stop moment ends the waiting phone thread but not the busy run, which is left for
    // StopSyncScheduler.
    EXPECT_TRUE(IsSyncThreadRunning());
    // This call has to end the asking thread although the thread that would answer it is the one
    // making the call. That it returns at all is the main point of the test.
    StopSyncScheduler();
    EXPECT_EQ(SyncThreadList(), nullptr);
    EXPECT_EQ(SyncThreadLock(), nullptr);
    EXPECT_EQ(SyncScheduler(), nullptr);
    QCoreApplication::processEvents(); // the dropped prompt is never shown afterwards
    EXPECT_EQ(engines->PromptsShown, 0);
}

TEST_F(SyncRegistry, APromptReachesTheUserWhileTheRunIsNotStopped)
{
    const qint32 asking = addProfile(QStringLiteral("Asking"), stQRVLCloud, QStringLiteral("ask"));
    StartSyncThread(asking, false);
    // Unlike in the closing test, events are served during this wait, so the prompt can be shown
    // on the test's thread.
    ASSERT_TRUE(qrvltest::waitUntil([] { return engines->PromptsShown == 1; }));
    TBaseSynchrThread *thread = threadOf(asking);
    EXPECT_FALSE(thread->Finished());
    StopSyncProfileThreads(asking);
    ASSERT_TRUE(waitFinished(asking));
    // Stopping a run that has asked is a cancel, not a failure, so no error text is left behind.
    EXPECT_EQ(thread->StatusText(), QString());
}

} // namespace
