#pragma once

// Sync profiles on a real database with engines of the tests. A profile's URL says what its run
// does:
// - "ok": reports one step and ends well;
// - "run": runs until it is cancelled;
// - "hold": runs until the test releases it (Release) or it is cancelled, then ends well;
// - "fail:<text>": fails with that text ("fail:" fails without one);
// - "late-fail": fails only once it has been cancelled;
// - "ask": asks for a password on the user-interface thread, then runs until cancelled;
// Kinds 24 and 25 run these as the cloud engine's thread. Kind 20 is a phone-like run idling in its
// thread's message loop: message BusyMessage keeps it busy until Release, FailingMessage raises
// (caught by the run when its URL is "catch"). Every other kind has no engine.

#include "sync/framework/sync_hooks.h"
#include "sync/framework/sync_registry.h"
#include "sync/framework/sync_scheduler.h"
#include "sync/framework/sync_thread.h"

#include "app/core/exception.h"
#include "app/core/manual_reset_event.h"
#include "app/core/progress_status.h"
#include "db/db_connection.h"
#include "items/core/sync_profiles.h"
#include "tests/common/wait_until.h"
#include "tests/items/schema_database.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace synctest {

inline constexpr int BusyMessage = WM_USER + 1;
inline constexpr int FailingMessage = WM_USER + 2;

// Set by the test to end the runs that hold; answered by the prompt hooks.
struct Engines
{
    TManualResetEvent Release;
    std::atomic<int> PromptsShown{0};
    std::atomic<int> HandlingMessage{0};
    // Set by an "ask" run right before its prompt goes to the user-interface thread.
    TManualResetEvent Asking;
    std::atomic<int> MessageFailuresCaught{0};
    std::atomic<int> DescriptorReady{0};
};
inline Engines *engines = nullptr;

// One step of a run, as an engine opens it: the record titled with the profile's name.
inline void runProfile(TThreadParam &Profile, TBaseSynchrThread &Thread)
{
    OpenStatus(Profile.Name(), 2, true);
    struct Closing
    {
        ~Closing() { CloseStatus(); }
    } closing;
    SetStatusStepCount(2);
    SetStatusText(QStringLiteral("Reading ") + Profile.Name());
    SetStatusProgress(1, 2);
    const QString what = Profile.URL();
    if (what == QLatin1String("ok"))
        return;
    if (what.startsWith(QLatin1String("fail:")))
        throw Exception(what.mid(5));
    if (what == QLatin1String("late-fail")) {
        Thread.CancelEvent().WaitFor(-1);
        throw Exception(QStringLiteral("failed after the stop"));
    }
    if (what == QLatin1String("ask")) {
        QString password;
        engines->Asking.SetEvent();
        Thread.AskPassword(QStringLiteral("Password"), password, QStringLiteral("Sync"));
    }
    if (what == QLatin1String("hold")) {
        WaitAny({&engines->Release, &Thread.CancelEvent()});
        return;
    }
    Thread.CancelEvent().WaitFor(-1);
}

// The cloud engine's thread of the tests.
class TestCloudThread : public TBaseSynchrThread
{
public:
    using TBaseSynchrThread::TBaseSynchrThread;
    ~TestCloudThread() override { StopAndWait(); }

protected:
    void ExecuteSync() override
    {
        const std::unique_ptr<TDB> connection = OpenConnection();
        TThreadParamList profiles(connection.get());
        profiles.Load(FidThread());
        if (profiles.Count() > 0)
            runProfile(*profiles.Get(0), *this);
    }
};

// The phone-like engine: idles in the thread's loop until cancelled.
inline void phoneRun(TDB &, TThreadParam &Profile, TSynchrThread &Thread)
{
    OpenStatus(Profile.Name(), 0, true);
    struct Closing
    {
        ~Closing() { CloseStatus(); }
    } closing;
    Thread.SetHintText(QStringLiteral("127.0.0.1:6000"));
    Thread.SetMessageHandler(BusyMessage, [&Thread](const TThreadMessage &) {
        ++engines->HandlingMessage;
        WaitAny({&engines->Release, &Thread.CancelEvent()});
        --engines->HandlingMessage;
    });
    Thread.SetMessageHandler(FailingMessage,
                             [](const TThreadMessage &) { throw Exception(QStringLiteral("bad message")); });
    if (Profile.URL() == QLatin1String("catch"))
        Thread.OnMessageException = [](TSynchrThread *) { ++engines->MessageFailuresCaught; };
    Thread.RunMessageLoop();
}

// What the registry told the status window, the newest row first.
class FakeStatusView : public ISyncStatusView
{
public:
    FakeStatusView() { current = this; }
    ~FakeStatusView() override { current = nullptr; }
    void ThreadAdded(TBaseSynchrThread *Thread) override
    {
        Rows.insert(Rows.begin(), Thread);
        AddedAt.push_back(std::chrono::steady_clock::now());
    }
    void ThreadToTop(TBaseSynchrThread *Thread) override
    {
        std::erase(Rows, Thread);
        Rows.insert(Rows.begin(), Thread);
    }
    void ThreadRemoved(TBaseSynchrThread *Thread) override { std::erase(Rows, Thread); }
    void ClearClosedAfterError() override { ++Cleared; }
    void SetWaitingHidden(bool Hidden) override { WaitingHidden = Hidden; }

    std::vector<TBaseSynchrThread *> Rows;
    // When each thread was added, in the order of the starts.
    std::vector<std::chrono::steady_clock::time_point> AddedAt;
    int Cleared = 0;
    std::atomic<bool> WaitingHidden{true};
    static inline FakeStatusView *current = nullptr;
};

// The registry's threads of a profile; the one thread, or null when there is none or more.
inline std::vector<TBaseSynchrThread *> listedThreadsOf(qint32 ProfileID)
{
    std::vector<TBaseSynchrThread *> found;
    if (SyncThreadList())
        for (const auto &thread : *SyncThreadList())
            if (thread->FidThread() == ProfileID)
                found.push_back(thread.get());
    return found;
}
inline TBaseSynchrThread *listedThreadOf(qint32 ProfileID)
{
    const auto found = listedThreadsOf(ProfileID);
    return found.size() == 1 ? found.front() : nullptr;
}

class SyncProfilesTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        m_engines = std::make_unique<Engines>();
        engines = m_engines.get();
        SyncFrameworkHooks().MainDatabase = [this] { return db.get(); };
        SyncFrameworkHooks().PostUsageEvent = [this](const QString &Name) { usage << Name; };
        SyncFrameworkHooks().CreateStatusWindow = [] { return std::make_unique<FakeStatusView>(); };
        SyncEngineHooks().NewCloudSyncThread = [](qint32 ID, const TDB &Connection, bool Background) {
            return std::make_unique<TestCloudThread>(ID, Connection, Background);
        };
        SyncEngineHooks().iPhoneSyncRun = phoneRun;
        SyncPromptHooks().AskPassword = [](const QString &, QString &Password, const QString &,
                                           const QString &) {
            ++engines->PromptsShown;
            Password = QStringLiteral("typed");
            return true;
        };
    }
    void TearDown() override
    {
        StopSyncScheduler();
        SetSyncSchedulerClock({});
        SyncFrameworkHooks() = {};
        SyncEngineHooks() = {};
        SyncPromptHooks() = {};
        engines = nullptr;
        db->ExecWriteSQL(1, QStringLiteral("delete from Threads"), false);
        SchemaDatabaseTest::TearDown();
    }

    qint32 addProfile(const QString &Name, TSyncType Kind, const QString &What, TThreadRuns Run = 0,
                      int RunEvery = 0)
    {
        TThreadParamList list(db.get());
        TThreadParam *p = list.AddNew();
        p->SetSyncType(Kind);
        p->SetName(Name);
        p->SetURL(What);
        p->SetRun(Run);
        p->SetRunEvery(RunEvery);
        p->Store(false);
        return p->idThreadParam();
    }
    void deleteProfile(qint32 ID)
    {
        db->ExecWriteSQL(1, QStringLiteral("delete from Threads where idThread=:P0"), ID, false);
    }

    static std::vector<TBaseSynchrThread *> threadsOf(qint32 ProfileID) { return listedThreadsOf(ProfileID); }
    static TBaseSynchrThread *threadOf(qint32 ProfileID) { return listedThreadOf(ProfileID); }
    static int listed() { return SyncThreadList() ? int(SyncThreadList()->size()) : 0; }
    // Waits, serving events, until the profile's one thread has opened its status record.
    static bool waitForRecord(qint32 ProfileID)
    {
        return qrvltest::waitUntil([&] {
            TBaseSynchrThread *thread = threadOf(ProfileID);
            return thread && thread->GetStatusInfo();
        });
    }
    static bool waitFinished(qint32 ProfileID)
    {
        return qrvltest::waitUntil([&] {
            TBaseSynchrThread *thread = threadOf(ProfileID);
            return thread && thread->Finished();
        });
    }

    std::unique_ptr<Engines> m_engines;
    QStringList usage;
};

} // namespace synctest
