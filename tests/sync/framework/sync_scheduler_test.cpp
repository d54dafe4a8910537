// The scheduler on a clock of the test: which profile it arms for, when, and what it starts at
// opening, by interval and at closing.

#include "sync_fixture.h"

#include <QElapsedTimer>

namespace {

using namespace synctest;

constexpr TDateTime Minute = 1.0 / 1440;
constexpr TDateTime Opened = 46000.5; // the moment the database opened, on the test's clock

// The one-shot timer of the test: armed and fired by hand.
class FakeTimer : public ISyncTimer
{
public:
    FakeTimer() { current = this; }
    ~FakeTimer() override { current = nullptr; }
    void Arm(TDateTime Due) override
    {
        Armed = true;
        this->Due = Due;
    }
    void Disarm() override { Armed = false; }

    bool Armed = false;
    TDateTime Due = 0;
    static inline FakeTimer *current = nullptr;
};

class SyncScheduling : public SyncProfilesTest
{
protected:
    void SetUp() override
    {
        SyncProfilesTest::SetUp();
        SetSyncSchedulerClock({[this] { return now; }, [] { return std::make_unique<FakeTimer>(); }});
    }
    // The timer fires as the real one would at the test's time: once, and only when due.
    bool fire()
    {
        FakeTimer *timer = FakeTimer::current;
        if (!timer || !timer->Armed || timer->Due > now + 1e-9)
            return false;
        timer->Armed = false;
        timer->OnTimer();
        return true;
    }
    static bool armedFor(qint32 ProfileID, TDateTime Due)
    {
        return FakeTimer::current && FakeTimer::current->Armed &&
               SyncScheduler()->NextProfileId() == ProfileID && qAbs(FakeTimer::current->Due - Due) < 1e-9;
    }
    static TDateTime lastRun(qint32 ProfileID) { return SyncScheduler()->RunInfo(ProfileID).LastRun; }

    TDateTime now = Opened;
};

TEST_F(SyncScheduling, OfEqualDueTimesTheEarlierProfileRunsFirstAndTheOtherRightAfter)
{
    const qint32 first = addProfile(QStringLiteral("First"), stOwnCloud, QStringLiteral("ok"), 0, 10);
    const qint32 second = addProfile(QStringLiteral("Second"), stOwnCloud, QStringLiteral("ok"), 0, 10);
    StartSyncScheduler(true);
    EXPECT_EQ(listed(), 0); // neither runs at start
    EXPECT_TRUE(armedFor(first, Opened + 10 * Minute));
    now = Opened + 10 * Minute;
    ASSERT_TRUE(fire());
    EXPECT_EQ(threadsOf(first).size(), 1u);
    EXPECT_TRUE(threadsOf(second).empty());
    EXPECT_TRUE(armedFor(second, Opened + 10 * Minute)); // already due
    ASSERT_TRUE(fire());
    EXPECT_EQ(threadsOf(second).size(), 1u);
    EXPECT_TRUE(armedFor(first, Opened + 20 * Minute));
    EXPECT_FALSE(fire());
}

TEST_F(SyncScheduling, RunAtStartWithoutIntervalRunsOnceAndIsNeverArmed)
{
    const qint32 once =
        addProfile(QStringLiteral("Once"), stOwnCloud, QStringLiteral("ok"), ThreadRunBit(trOnStart), 0);
    const qint32 idle = addProfile(QStringLiteral("Idle"), stOwnCloud, QStringLiteral("ok"), 0, 0);
    StartSyncScheduler(true);
    EXPECT_EQ(threadsOf(once).size(), 1u);
    EXPECT_TRUE(threadsOf(idle).empty());
    ASSERT_NE(FakeTimer::current, nullptr);
    EXPECT_FALSE(FakeTimer::current->Armed);
    EXPECT_EQ(SyncScheduler()->NextProfileId(), 0);
    // Every profile's first interval counts from the opening, whether it ran or not.
    EXPECT_DOUBLE_EQ(lastRun(once), Opened);
    EXPECT_DOUBLE_EQ(lastRun(idle), Opened);
}

TEST_F(SyncScheduling, WithoutRunStartNothingStartsAndNothingIsArmed)
{
    addProfile(QStringLiteral("Starter"), stOwnCloud, QStringLiteral("ok"), ThreadRunBit(trOnStart), 15);
    StartSyncScheduler(false);
    ASSERT_NE(SyncScheduler(), nullptr);
    EXPECT_EQ(listed(), 0);
    EXPECT_FALSE(FakeTimer::current->Armed);
}

TEST_F(SyncScheduling, ARunLongerThanItsIntervalIsNotStartedTwiceAndTheNextTryCountsFromTheTimer)
{
    const qint32 slow = addProfile(QStringLiteral("Slow"), stOwnCloud, QStringLiteral("run"), 0, 30);
    StartSyncScheduler(true);
    now = Opened + 30 * Minute;
    ASSERT_TRUE(fire());
    TBaseSynchrThread *running = threadOf(slow);
    ASSERT_NE(running, nullptr);
    now = Opened + 60 * Minute;
    ASSERT_TRUE(fire());
    EXPECT_EQ(threadsOf(slow), std::vector<TBaseSynchrThread *>{running});
    EXPECT_FALSE(running->Finished());
    EXPECT_DOUBLE_EQ(lastRun(slow), Opened + 60 * Minute);
    EXPECT_TRUE(armedFor(slow, Opened + 90 * Minute));
}

TEST_F(SyncScheduling, ANewProfileWithAnIntervalIsDueAsSoonAsTheSchedulerIsUpdated)
{
    const qint32 old = addProfile(QStringLiteral("Old"), stOwnCloud, QStringLiteral("ok"), 0, 60);
    StartSyncScheduler(true);
    EXPECT_TRUE(armedFor(old, Opened + 60 * Minute));
    now = Opened + 5 * Minute;
    const qint32 added = addProfile(QStringLiteral("New"), stOwnCloud, QStringLiteral("ok"), 0, 20);
    EXPECT_TRUE(armedFor(old, Opened + 60 * Minute)); // the list is a snapshot until the update
    UpdateSyncScheduler();
    EXPECT_TRUE(armedFor(added, 20 * Minute)); // never run: due long ago
    ASSERT_TRUE(fire());
    EXPECT_EQ(threadsOf(added).size(), 1u);
    EXPECT_TRUE(armedFor(added, now + 20 * Minute));
}

TEST_F(SyncScheduling, UpdatingAfterDeletingProfilesRemovesTheirThreadsRunningOrFailed)
{
    const qint32 running = addProfile(QStringLiteral("Running"), stOwnCloud, QStringLiteral("run"));
    const qint32 failed = addProfile(QStringLiteral("Failed"), stOwnCloud, QStringLiteral("fail:Down"));
    const qint32 kept = addProfile(QStringLiteral("Kept"), stOwnCloud, QStringLiteral("run"));
    StartSyncScheduler(true);
    for (const qint32 id : {running, failed, kept})
        StartSyncThread(id, false);
    ASSERT_TRUE(waitForRecord(running));
    ASSERT_TRUE(waitFinished(failed));
    deleteProfile(running);
    deleteProfile(failed);
    UpdateSyncScheduler();
    EXPECT_TRUE(threadsOf(running).empty());
    EXPECT_TRUE(threadsOf(failed).empty());
    ASSERT_NE(threadOf(kept), nullptr);
    EXPECT_EQ(FakeStatusView::current->Rows, std::vector<TBaseSynchrThread *>{threadOf(kept)});
    EXPECT_FALSE(threadOf(kept)->Terminated());
}

TEST_F(SyncScheduling, ExitProfilesRunAtCloseAndAnEmptyRegistryIsFreed)
{
    // With nothing to run at exit and no thread left, the registry goes; a later start makes it anew.
    const qint32 plain = addProfile(QStringLiteral("Plain"), stOwnCloud, QStringLiteral("ok"));
    StartSyncScheduler(true);
    StartSyncThread(plain, false);
    ASSERT_TRUE(waitFinished(plain));
    StartSyncThread(plain, false); // the sound run leaves, the new one ends at once too
    ASSERT_TRUE(waitFinished(plain));
    UpdateSyncScheduler();
    StopSyncScheduler();
    StartSyncScheduler(true);
    RunExitSyncProfiles();
    EXPECT_EQ(SyncThreadList(), nullptr);
    EXPECT_EQ(SyncThreadLock(), nullptr);
    StartSyncThread(plain, false);
    EXPECT_NE(SyncThreadList(), nullptr);
    EXPECT_NE(SyncThreadLock(), nullptr);
    EXPECT_EQ(threadsOf(plain).size(), 1u);

    const qint32 atExit =
        addProfile(QStringLiteral("At exit"), stOwnCloud, QStringLiteral("hold"), ThreadRunBit(trOnExit));
    StopSyncScheduler();
    StartSyncScheduler(true);
    EXPECT_TRUE(threadsOf(atExit).empty()); // not at opening
    RunExitSyncProfiles();
    EXPECT_EQ(threadsOf(atExit).size(), 1u);
    ASSERT_NE(SyncThreadList(), nullptr); // its thread keeps the registry for the close's wait
    EXPECT_TRUE(SyncWorkPending());
    engines->Release.SetEvent();
    ASSERT_TRUE(waitFinished(atExit));
    EXPECT_FALSE(SyncWorkPending());
}

TEST_F(SyncScheduling, StartsGoAGapApartWithoutBlockingTheUserInterfaceThread)
{
    std::vector<qint32> ids;
    for (const char *name : {"One", "Two", "Three"})
        ids.push_back(addProfile(QString::fromLatin1(name), stOwnCloud, QStringLiteral("hold"),
                                 ThreadRunBit(trOnStart)));
    QElapsedTimer clock;
    clock.start();
    StartSyncScheduler(true);
    EXPECT_LT(clock.elapsed(), SyncStartGapMs); // returned before the second start was due
    EXPECT_EQ(listed(), 1);
    EXPECT_EQ(threadsOf(ids[0]).size(), 1u);
    EXPECT_TRUE(SyncWorkPending());
    for (size_t i = 1; i < ids.size(); ++i)
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !threadsOf(ids[i]).empty(); })) << i;
    const auto &added = FakeStatusView::current->AddedAt;
    ASSERT_EQ(added.size(), 3u);
    // A timer may fire a little early; a start in the same breath as the one before is the fault.
    for (size_t i = 1; i < added.size(); ++i)
        EXPECT_GE(added[i] - added[i - 1], std::chrono::milliseconds(SyncStartGapMs - 10)) << i;
    EXPECT_FALSE(SyncScheduler()->StartsPending());
}

TEST_F(SyncScheduling, AStopBeforeTheGapHasPassedDropsTheStartsStillWaiting)
{
    for (const char *name : {"One", "Two"})
        addProfile(QString::fromLatin1(name), stOwnCloud, QStringLiteral("hold"), ThreadRunBit(trOnStart));
    StartSyncScheduler(true);
    EXPECT_EQ(listed(), 1);
    StopSyncScheduler();
    EXPECT_EQ(SyncThreadList(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(SyncThreadList(), nullptr); // no start after the stop
}

} // namespace
