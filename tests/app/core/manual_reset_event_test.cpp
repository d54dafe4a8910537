/*
 * Exercises an event that stays set until it is reset, waited for alone or through WaitAny, which
 * takes a list of events and answers the index of the lowest set one, or WaitTimedOut. A time-out
 * of 0 only asks for the state, and -1 waits without limit. The threaded tests show that a set
 * reaches waiters that block already as well as those that come later.
 */
#include "app/core/manual_reset_event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

TEST(ManualResetEvent, StaysSetForEveryWaiterUntilReset)
{
    TManualResetEvent event;
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.WaitFor(0));
    event.SetEvent();
    EXPECT_TRUE(event.WaitFor(0));
    EXPECT_TRUE(event.WaitFor(0)); // not taken by the first waiter
    event.ResetEvent();
    EXPECT_FALSE(event.WaitFor(0));
    TManualResetEvent initiallySet(true);
    EXPECT_TRUE(initiallySet.WaitFor(0));
}

TEST(ManualResetEvent, OneSetWakesEveryBlockedWaiter)
{
    TManualResetEvent event;
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    // Some threads may reach the wait only after SetEvent. That makes no difference, since the
    // event stays set, so the count is 3 in either order.
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            if (event.WaitFor(-1))
                ++woken;
        });
    event.SetEvent();
    for (std::thread &waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken.load(), 3);
}

TEST(ManualResetEvent, WaitEndsAfterItsTimeOut)
{
    TManualResetEvent event;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.WaitFor(100));
    // Five milliseconds of slack allow for a wait that ends slightly early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(95));
    EXPECT_EQ(WaitAny({&event}, 50), WaitTimedOut);
}

TEST(WaitAny, AnswersTheLowestSetEvent)
{
    struct Case
    {
        std::vector<bool> set;
        int expected;
    };
    // The position in the list decides, not the order of setting: with events 1 and 2 both set the
    // answer is 1.
    const Case cases[] = {
        {{false, false, false}, WaitTimedOut},
        {{true, false, false}, 0},
        {{false, false, true}, 2},
        {{false, true, true}, 1},
        {{true, true, true}, 0},
    };
    for (const Case &c : cases) {
        // New events for each case, all unset, so that no state carries over.
        TManualResetEvent events[3];
        std::vector<TManualResetEvent *> list;
        for (size_t i = 0; i < 3; ++i) {
            if (c.set[i])
                events[i].SetEvent();
            list.push_back(&events[i]);
        }
        EXPECT_EQ(WaitAny(list, 0), c.expected) << c.set[0] << c.set[1] << c.set[2];
    }
}

TEST(WaitAny, WakesForTheEventSetLaterOnAnotherThread)
{
    TManualResetEvent first;
    TManualResetEvent second;
    // A plain int is enough: the waiter writes it, and it is read only after join.
    int result = WaitTimedOut;
    std::thread waiter([&] { result = WaitAny({&first, &second}); });
    // This may come before the waiter has begun to wait; the wait then finds the event set and
    // ends at once.
    second.SetEvent();
    waiter.join();
    EXPECT_EQ(result, 1);
    // The wait left no trace in the events: a later set and wait still work.
    first.SetEvent();
    // The second event is still set too, so 0 again shows that the lowest index wins.
    EXPECT_EQ(WaitAny({&first, &second}, 0), 0);
}

TEST(WaitAny, ManyWaitsAndSetsInParallelAllEnd)
{
    // Waiters register and leave while others set and reset: a waiter left dangling in an event
    // would be told after it is gone (a crash, or a report under the thread checker).
    TManualResetEvent stop;
    TManualResetEvent pulse;
    std::atomic<int> ended{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            // Only index 0, the stop event, ends the loop; a pulse (1) or a time-out starts
            // another wait. The short time-out makes waiters also leave on their own between
            // pulses.
            while (WaitAny({&stop, &pulse}, 5) != 0) {
            }
            ++ended;
        });
    for (int i = 0; i < 200; ++i) {
        pulse.SetEvent();
        pulse.ResetEvent();
    }
    // Stands first in each list, so it is answered even if pulse were set as well, and it stays
    // set until all four threads have seen it.
    stop.SetEvent();
    for (std::thread &waiter : waiters)
        waiter.join();
    EXPECT_EQ(ended.load(), 4);
}

} // namespace
