// The timer descriptor the phone sync servers poll beside their sockets.

#include "platform/timer_descriptor.h"

#include <gtest/gtest.h>

#include <poll.h>

namespace {

// Asks whether an expiry is waiting on the descriptor: poll waits at most Ms milliseconds, 0 being
// a look without waiting, and a timeout or an error both count as not readable. The test drives
// one timer through all its steps, so each check rests on the calls before it.
bool readable(int Fd, int Ms)
{
    pollfd p{Fd, POLLIN, 0};
    return poll(&p, 1, Ms) > 0 && (p.revents & POLLIN);
}

TEST(TimerDescriptorTest, ArmedItTurnsReadableAndDrainedOrDisarmedItDoesNot)
{
    TTimerDescriptor timer;
    ASSERT_GE(timer.Fd(), 0);
    EXPECT_FALSE(readable(timer.Fd(), 0)) << "a new timer is not armed";
    timer.Arm(0);
    EXPECT_TRUE(readable(timer.Fd(), 10000)) << "due now fires";
    timer.Drain();
    EXPECT_FALSE(readable(timer.Fd(), 0)) << "the expiry is taken";
    timer.Arm(60 * 60 * 1000);
    EXPECT_FALSE(readable(timer.Fd(), 0));
    timer.Arm(-1);
    timer.Arm(5);
    EXPECT_TRUE(readable(timer.Fd(), 10000)) << "re-arming replaces the hour";
    timer.Drain();
    // No Drain stands between these two calls, so the quiet that follows comes from disarming
    // alone.
    timer.Arm(5);
    timer.Arm(-1);
    EXPECT_FALSE(readable(timer.Fd(), 50)) << "a disarmed timer stays quiet";
}

} // namespace
