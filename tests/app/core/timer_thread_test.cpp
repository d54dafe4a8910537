/*
 * Checks a timer that waits on a thread of its own and calls OnTimer at a due time, by default
 * through the event loop of the owner's thread, or directly on the timer's thread when
 * Synchronized is false. A test sets the callback and due time first and enables the timer last,
 * since a due time in the past fires at once. processUntil serves the events that deliver queued
 * callbacks. ArmCount, WaitArmed and CallPending show how far the timer's thread has got, so few
 * tests depend on exact timing.
 */
#include "app/core/timer_thread.h"

#include "scoped_zone.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Only a limit for failures: a wait ends as soon as its condition holds.
constexpr int WaitMs = 20000;

// Runs the event loop of this thread until Done holds or the time-out passes.
bool processUntil(const std::function<bool()> &Done, int TimeoutMs = WaitMs)
{
    // The steady clock does not jump when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (!Done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Short slices, because Done may depend on a flag that another thread sets without posting
        // an event.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Local time, as the due time expects; a negative number gives a moment in the past.
TDateTime nowPlusMs(qint64 ms)
{
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime().addMSecs(ms));
}

// A second timer due at a given moment: once it has fired, every earlier moment has passed too.
void waitPast(TDateTime Moment)
{
    TTimerThread witness;
    std::atomic<bool> fired = false;
    // Fires on the timer's thread without a queued call, hence the atomic flag.
    witness.Synchronized = false;
    witness.OnTimer = [&] { fired = true; };
    witness.SetDueTime(Moment);
    witness.SetEnabled(true);
    ASSERT_TRUE(processUntil([&] { return fired.load(); }));
}

struct DueCase
{
    const char *zone;
    QDateTime local; // read in the zone as a clock reading
    QDateTime utc;
};

TEST(TimerThreadTest, DueTimeUsesTheOffsetOfTheDueMoment)
{
    // Builds both columns of the table; spec tells whether the reading is local time or UTC.
    auto at = [](int y, int mo, int d, int h, int mi, Qt::TimeSpec spec) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), spec);
    };
    // The offset in force on the due date counts, not today's. Berlin is one hour ahead of UTC in
    // January and two in July, so 12:00 means 11:00 and 10:00 UTC. Sydney in January is eleven
    // hours ahead, which puts 08:00 at 21:00 on the day before.
    const DueCase cases[] = {
        {"Europe/Berlin", at(2027, 1, 15, 12, 0, Qt::LocalTime), at(2027, 1, 15, 11, 0, Qt::UTC)},
        {"Europe/Berlin", at(2027, 7, 15, 12, 0, Qt::LocalTime), at(2027, 7, 15, 10, 0, Qt::UTC)},
        {"Europe/Berlin", at(2027, 3, 28, 1, 30, Qt::LocalTime), at(2027, 3, 28, 0, 30, Qt::UTC)},
        // skipped by the clocks: the offset before the change
        {"Europe/Berlin", at(2027, 3, 28, 2, 30, Qt::LocalTime), at(2027, 3, 28, 1, 30, Qt::UTC)},
        {"Europe/Berlin", at(2027, 3, 28, 3, 30, Qt::LocalTime), at(2027, 3, 28, 1, 30, Qt::UTC)},
        {"Europe/Berlin", at(2027, 10, 31, 3, 30, Qt::LocalTime), at(2027, 10, 31, 2, 30, Qt::UTC)},
        {"America/New_York", at(2027, 7, 4, 9, 0, Qt::LocalTime), at(2027, 7, 4, 13, 0, Qt::UTC)},
        {"America/New_York", at(2027, 12, 1, 9, 0, Qt::LocalTime), at(2027, 12, 1, 14, 0, Qt::UTC)},
        {"Australia/Sydney", at(2027, 1, 10, 8, 0, Qt::LocalTime), at(2027, 1, 9, 21, 0, Qt::UTC)},
        {"Australia/Sydney", at(2027, 6, 10, 8, 0, Qt::LocalTime), at(2027, 6, 9, 22, 0, Qt::UTC)},
    };
    for (const DueCase &c : cases) {
        // Has to be in force while the due time is converted; the end of each round restores the
        // old zone.
        qrvltest::ScopedZone zone(c.zone);
        // A TDateTime counts days, with the time of day as the fraction, so date and time are
        // simply added: noon adds 0.5.
        const TDateTime due =
            qrvl::EncodeDate(c.local.date().year(), c.local.date().month(), c.local.date().day()) +
            qrvl::EncodeTime(c.local.time().hour(), c.local.time().minute());
        EXPECT_EQ(DueTimeToUnixMSecs(due), c.utc.toMSecsSinceEpoch())
            << c.zone << " " << qPrintable(c.local.toString(Qt::ISODate));
    }
}

TEST(TimerThreadTest, PastDueFiresAtOnceOnTheOwnersThread)
{
    TTimerThread timer;
    // A plain int will do, since the callback runs on this thread, inside processUntil.
    int calls = 0;
    QThread *ranOn = nullptr;
    timer.OnTimer = [&] {
        ++calls;
        ranOn = QThread::currentThread();
    };
    timer.SetDueTime(nowPlusMs(-24 * 3600 * 1000));
    EXPECT_EQ(calls, 0);
    // The due time was a day ago, so enabling is what lets the timer fire.
    timer.SetEnabled(true);
    ASSERT_TRUE(processUntil([&] { return calls > 0; }));
    EXPECT_EQ(ranOn, QThread::currentThread());
}

TEST(TimerThreadTest, UnsynchronizedRunsOnTheTimerThread)
{
    TTimerThread timer;
    // Written on the timer's thread and read on this one.
    std::atomic<QThread *> ranOn = nullptr;
    // Set before enabling, because the callback may come immediately afterwards.
    timer.Synchronized = false;
    timer.OnTimer = [&] { ranOn = QThread::currentThread(); };
    timer.SetDueTime(nowPlusMs(-1000));
    timer.SetEnabled(true);
    ASSERT_TRUE(processUntil([&] { return ranOn.load() != nullptr; }));
    EXPECT_NE(ranOn.load(), QThread::currentThread());
}

TEST(TimerThreadTest, EqualSettersDoNotRearmASpentTimer)
{
    TTimerThread timer;
    int calls = 0;
    timer.OnTimer = [&] { ++calls; };
    // Kept in a variable so that exactly the same value can be set again; a second nowPlusMs call
    // would give a later one.
    const TDateTime due = nowPlusMs(-1000);
    timer.SetDueTime(due);
    timer.SetEnabled(true);
    ASSERT_TRUE(processUntil([&] { return calls == 1; }));
    const int arms = timer.ArmCount();

    timer.SetEnabled(true);
    timer.SetDueTime(due);
    // Gives a timer that was wrongly armed again the time to fire; the event processing after it
    // would deliver the call.
    waitPast(nowPlusMs(50));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(timer.ArmCount(), arms);

    // One minute earlier, as a day has 1440 minutes. The moment is past as well, but a changed due
    // time arms the timer, which is still enabled.
    timer.SetDueTime(due - 1.0 / 1440);
    ASSERT_TRUE(processUntil([&] { return calls == 2; }));
}

TEST(TimerThreadTest, DisablingBeforeTheDueTimeSuppressesTheCallback)
{
    TTimerThread timer;
    int calls = 0;
    timer.OnTimer = [&] { ++calls; };
    const TDateTime due = nowPlusMs(4000); // ample for two re-arms on a loaded machine
    timer.SetDueTime(due);
    timer.SetEnabled(true);
    // Waiting for the second arming before disabling, and for the third after it, makes sure the
    // timer's thread has taken up each change before the test goes on.
    ASSERT_TRUE(timer.WaitArmed(2, WaitMs));
    timer.SetEnabled(false);
    ASSERT_TRUE(timer.WaitArmed(3, WaitMs));

    // 200 ms after the due time, expressed as a fraction of a day.
    waitPast(due + 200.0 / qrvl::MSecsPerDay);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);

    timer.SetEnabled(true); // the due time has passed meanwhile: fires at once
    ASSERT_TRUE(processUntil([&] { return calls == 1; }));
}

TEST(TimerThreadTest, CallbackPlansTheNextRun)
{
    TTimerThread timer;
    int calls = 0;
    // The callback plans its own timer anew. Calls 1 and 2 set due times 1 and 2 ms in the past,
    // which fire at once; call 3 plans nothing, so the count ends at 3.
    timer.OnTimer = [&] {
        ++calls;
        if (calls < 3) {
            timer.SetEnabled(false);
            timer.SetDueTime(nowPlusMs(-calls));
            timer.SetEnabled(true);
        }
    };
    timer.SetDueTime(nowPlusMs(-5));
    timer.SetEnabled(true);
    ASSERT_TRUE(processUntil([&] { return calls == 3; }));
}

TEST(TimerThreadTest, PeriodRepeats)
{
    TTimerThread timer;
    std::atomic<int> calls = 0;
    timer.Synchronized = false;
    // With a period set, one due time leads to repeated calls without any new SetDueTime.
    timer.Period = 20;
    timer.OnTimer = [&] { ++calls; };
    timer.SetDueTime(nowPlusMs(-5));
    timer.SetEnabled(true);
    ASSERT_TRUE(processUntil([&] { return calls >= 3; }));
}

TEST(TimerThreadTest, DestructionDropsAQueuedCallback)
{
    // Declared outside the block, so that it still exists if the callback were to run after the
    // timer is gone.
    bool ran = false;
    {
        TTimerThread timer;
        timer.OnTimer = [&] { ran = true; };
        timer.SetDueTime(nowPlusMs(-1000));
        timer.SetEnabled(true);
        // No event processing here: the callback stays queued for this thread.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitMs);
        // CallPending turns true once the timer's thread has queued the call. Sleeping instead of
        // serving events keeps it in the queue.
        while (!timer.CallPending() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(timer.CallPending());
    }
    // Would run the call now if the destructor had left it in the queue.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(TimerThreadTest, OwnerMayDestroyTheTimerInsideTheCallback)
{
    auto timer = std::make_unique<TTimerThread>();
    bool ran = false;
    timer->OnTimer = [&] {
        ran = true;
        // Destroys the timer while its callback is still running. The flag is set first, because
        // the lambda and its captures may go with the timer.
        timer.reset();
    };
    timer->SetDueTime(nowPlusMs(-1000));
    timer->SetEnabled(true);
    ASSERT_TRUE(processUntil([&] { return ran; }));
    EXPECT_EQ(timer, nullptr);
    QCoreApplication::processEvents(); // the deferred clean-up of the timer's context
}

TEST(TimerThreadTest, CreationFailureRaises)
{
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    // dup answers the lowest free descriptor. If that is 7, a limit of 7 allows only 0 to 6, all
    // in use, so the timer cannot open one.
    const int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    // Only the soft limit is lowered; the hard one stays, so the process may raise it back.
    rlimit tight = old;
    tight.rlim_cur = rlim_t(lowestFree); // a new descriptor would need a number past the limit
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    bool raised = false;
    try {
        TTimerThread timer;
    } catch (const ETimerThreadError &) {
        raised = true;
    }
    // The limit holds for the whole process, so it is restored before the result is checked.
    setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_TRUE(raised);
}

} // namespace
