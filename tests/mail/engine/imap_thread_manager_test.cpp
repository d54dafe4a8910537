// The action queue and the thread manager with scripted workers: queueing (no duplicate syncs, long
// id lists split), the choice of the next action and of a worker as tables, IDLE hand-out and
// reclaim on a running manager, and payloads that reach only a living receiver.

#include "mail/engine/imap_thread_manager.h"
#include "tests/mail/engine/scripted_worker.h"

#include "app/start/settings.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_services.h"
#include "tests/common/wait_until.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

#include <QThread>

#include <thread>

namespace {

// Runs a TIMAPThreadManager on a fresh database, with TScriptedWorker objects standing where real
// workers would. Most tests never start the manager: they put a current action on a worker by
// hand, queue more actions and read back the queue, the chosen index or the worker found. Two
// tests do start it, one to follow IDLE through a whole run and one for an account that does not
// exist. The worker count, the log switch and the selected folder are process-wide, so the fixture
// puts them back after each test.
class ThreadManagerTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        m_threadCount = Settings::Mail.IMAPThreadCount;
        m_fullLogs = Settings::Sync.FullLogs;
        Settings::Sync.FullLogs = false;
    }
    void TearDown() override
    {
        // Reset to 0 and not to a saved value: a table row that stops at its ASSERT leaves its own
        // selection behind.
        MailServices::ViewMode = 0;
        MailServices::SelectedFolderId = 0;
        Settings::Mail.IMAPThreadCount = m_threadCount;
        Settings::Sync.FullLogs = m_fullLogs;
        FreshDatabaseTest::TearDown();
    }
    // The count travels through the global setting, so it must be written before the constructor
    // runs. No account is stored under the default id 100, which is enough for managers that are
    // never started.
    std::unique_ptr<TIMAPThreadManager> manager(int workers, qint32 idAccount = 100)
    {
        Settings::Mail.IMAPThreadCount = workers;
        return std::make_unique<TIMAPThreadManager>(
            *fresh, idAccount, false, QStringLiteral("me@example.org"),
            [idAccount](TIMAPThreadManager &m, const TDB &db, int) {
                return std::make_unique<TScriptedWorker>(m, db, idAccount, 7);
            });
    }
    // Leaves Arg3 at its default; tests that need it pass it to AddAction directly.
    static TIMAPActionData action(quint8 code, qint32 folder, const QString &arg1 = QString(),
                                  const QString &arg2 = QString())
    {
        TIMAPActionData a;
        a.Action = code;
        a.FolderId = folder;
        a.Arg1 = arg1;
        a.Arg2 = arg2;
        return a;
    }

    EnglishTexts english;

private:
    int m_threadCount = 5;
    bool m_fullLogs = false;
};

// Of the nine calls six entries stay: syncs of 5 and 6, one folder-list sync, one body load and
// both flag changes. Equal loads merge, equal flag changes do not.
TEST_F(ThreadManagerTest, QueueingKeepsOneSyncPerFolder)
{
    auto m = manager(3);
    EXPECT_EQ(m->Progress(), -1.0f) << "no action yet";
    m->AddAction(iaSyncFolder, 5);
    m->AddAction(iaSyncFolder, 5);
    m->AddAction(iaSyncFolder, 6);
    m->AddAction(iaSyncFolders, 0);
    m->AddAction(iaSyncFolders, -1); // any folder-list sync counts as the same
    m->AddAction(iaLoadBody, 5, QStringLiteral("42"));
    m->AddAction(iaLoadBody, 5, QStringLiteral("42"));
    m->AddAction(iaChangeFlags, 5, QStringLiteral("1"), QStringLiteral("\\Seen"), QStringLiteral("1"));
    m->AddAction(iaChangeFlags, 5, QStringLiteral("1"), QStringLiteral("\\Seen"), QStringLiteral("1"));
    EXPECT_EQ(m->QueuedCount(), 6);
    // Folder 99 was never queued; the match shows that the folder id is ignored for a folder-list
    // sync.
    EXPECT_TRUE(m->FindAction(iaSyncFolders, 99, QString()));
    EXPECT_TRUE(m->IsActionPending(iaLoadBody));

    // A sync running on a worker is not queued again; one with an error is not pending.
    auto busy = manager(3);
    busy->Worker(0).SetCurAction(action(iaSyncFolder, 8));
    busy->AddAction(iaSyncFolder, 8);
    EXPECT_EQ(busy->QueuedCount(), 0);
    busy->Worker(0).SetCurAction(action(iaExpunge, 8));
    // Nothing is queued here, so the answer comes from the worker's current action alone.
    EXPECT_TRUE(busy->IsActionPending(iaExpunge));

    m->CancelActions(iaChangeFlags);
    // Both flag changes go with one call: 6 - 2 = 4.
    EXPECT_EQ(m->QueuedCount(), 4);
}

TEST_F(ThreadManagerTest, AnOutboxSyncThatStartsTheSendRunIsNotLostBehindAnEqualOne)
{
    const QString sendAfter = QStringLiteral("1");
    // A queued sync of the folder takes the duty over; no second one is queued.
    auto m = manager(3);
    m->AddAction(iaSyncFolder, 9);
    // Differs from the queued sync only in Arg3, which must move into the waiting entry and not be
    // dropped with the duplicate.
    m->AddAction(iaSyncFolder, 9, QString(), QString(), sendAfter);
    std::vector<TIMAPActionData> queued = m->QueuedActions();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].Arg3, sendAfter);
    // Behind the sync a worker runs now it waits its turn; a plain one is still not queued twice.
    auto busy = manager(3);
    busy->Worker(0).SetCurAction(action(iaSyncFolder, 9));
    // The marked sync comes first: it is queued although an equal one runs, because the running
    // one was started without the mark. The plain sync after it adds nothing.
    busy->AddAction(iaSyncFolder, 9, QString(), QString(), sendAfter);
    busy->AddAction(iaSyncFolder, 9);
    queued = busy->QueuedActions();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].Arg3, sendAfter);
}

TEST_F(ThreadManagerTest, LongIdListsAreSplitLastPartFirst)
{
    auto m = manager(3);
    QStringList ids;
    // Each id has seven digits, so n ids join to 8n - 1 characters: 2500 give 19999 and the loop
    // goes on to 2501, which give 20007.
    for (int i = 0; ids.join(u',').size() < 20000; ++i)
        ids.append(QString::number(1000000 + i));
    const QString text = ids.join(u',');
    ASSERT_GE(text.size(), 20000);
    m->AddAction(iaChangeFlags, 5, text, QStringLiteral("\\Seen"), QStringLiteral("1"));
    const std::vector<TIMAPActionData> queued = m->QueuedActions();
    ASSERT_EQ(queued.size(), 3u);
    // Queued last part first; together they are the whole list.
    EXPECT_EQ(queued[2].Arg1 + u',' + queued[1].Arg1 + u',' + queued[0].Arg1, text);
    EXPECT_TRUE(text.startsWith(queued[2].Arg1));
    EXPECT_TRUE(text.endsWith(queued[0].Arg1));
    for (const TIMAPActionData &a : queued) {
        // A part may pass the limit by one id and its comma, 7 + 1 characters.
        EXPECT_LE(a.Arg1.size(), TIMAPThreadManager::SplitLength + 8);
        EXPECT_EQ(a.Arg2, QStringLiteral("\\Seen"));
        EXPECT_EQ(a.FolderId, 5);
    }
}

TEST_F(ThreadManagerTest, NextActionAndWorkerChoice)
{
    struct Case
    {
        const char *name;
        // Entry i becomes the current action of worker i, so a row may not list more than its
        // workers.
        std::vector<TIMAPActionData> running; // one per worker, the rest free
        std::vector<TIMAPActionData> queued;
        int workers;
        // Position in the queue, or -1 when nothing may go yet.
        int expectedIndex;
        // Looked at only when an index was found; in the rows with -1 it has no effect.
        bool workerForIt; // FindFreeWorker gives one for the chosen action
        // Last and with a default, so that just the row about the selected folder has to name it.
        qint64 selectedFolder = 0;
    };
    // Choosing an action and finding its worker are separate steps: with one worker free the sync
    // is still index 0, but no worker is given for it. Appends and moves are compared by message
    // id: an append of 11,12 holds back a move of 12 but not one of 13.
    const Case cases[] = {
        {"three free workers take a folder sync", {}, {action(iaSyncFolder, 5)}, 3, 0, true},
        {"one free worker keeps a sync waiting",
         {action(iaSyncFolder, 1), action(iaSyncFolder, 2)},
         {action(iaSyncFolder, 5)},
         3,
         0,
         false},
        {"one free worker takes a body load at once",
         {action(iaSyncFolder, 1), action(iaSyncFolder, 2)},
         {action(iaSyncFolder, 5), action(iaLoadBody, 9, QStringLiteral("7"))},
         3,
         1,
         true},
        {"a move waits for the append of its messages",
         {},
         {action(iaAppend, 5, QStringLiteral("11,12")),
          action(iaMove, 5, QStringLiteral("12"), QStringLiteral("6"))},
         3,
         0,
         true},
        {"a move alone still waits for a running append",
         {action(iaAppend, 5, QStringLiteral("11,12"))},
         {action(iaMove, 5, QStringLiteral("12"), QStringLiteral("6"))},
         3,
         -1,
         false},
        {"a move of other messages goes",
         {action(iaAppend, 5, QStringLiteral("11,12"))},
         {action(iaMove, 5, QStringLiteral("13"), QStringLiteral("6"))},
         3,
         0,
         true},
        {"a busy head blocks a search behind it",
         {action(iaSyncFolder, 5)},
         {action(iaExpunge, 5), action(iaSearch, 0)},
         3,
         -1,
         false},
        {"flag changes overtake a busy head",
         {action(iaSyncFolder, 5)},
         {action(iaExpunge, 5), action(iaChangeFlags, 6, QStringLiteral("1"))},
         3,
         1,
         true},
        {"a sync of another folder overtakes a busy head",
         {action(iaSyncFolder, 5)},
         {action(iaExpunge, 5), action(iaSyncFolder, 6)},
         3,
         1,
         true},
        {"the target of a running move is busy",
         {action(iaMove, 3, QStringLiteral("1"), QStringLiteral("5"))},
         {action(iaSyncFolder, 5)},
         3,
         -1,
         false},
        {"the folder the user looks at first",
         {},
         {action(iaSyncFolder, 5), action(iaSyncFolder, 9)},
         3,
         1,
         true,
         9},
        {"an empty queue", {}, {}, 3, -1, false},
        {"codes that never wait for a folder", {}, {action(iaQuota, 0)}, 3, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both globals are written for every row, so the selection of folder 9 does not leak into
        // the rows after it.
        MailServices::ViewMode = c.selectedFolder ? 5 : 0;
        MailServices::SelectedFolderId = c.selectedFolder;
        auto m = manager(c.workers);
        for (size_t i = 0; i < c.running.size(); ++i)
            m->Worker(int(i)).SetCurAction(c.running[i]);
        for (const TIMAPActionData &a : c.queued)
            m->AddAction(a.Action, a.FolderId, a.Arg1, a.Arg2, a.Arg3);
        // Were an action merged away, the queue's index would no longer point at the same entry of
        // c.queued below.
        ASSERT_EQ(m->QueuedCount(), int(c.queued.size()));
        const int index = m->GetNextActionIndex();
        EXPECT_EQ(index, c.expectedIndex);
        if (index >= 0)
            EXPECT_EQ(m->FindFreeWorker(c.queued[size_t(index)].Action) != nullptr, c.workerForIt);
    }
}

TEST_F(ThreadManagerTest, IdleNeedsMoreThanTwoFreeWorkersAndWorkerCounts)
{
    struct Case
    {
        // Settings 0 and 1 are both raised to 2, and service 8 turns a setting of 5 into 3.
        int setting, service, count;
    } const counts[] = {{5, 0, 5}, {5, 8, 3}, {1, 0, 2}, {0, 0, 2}, {7, 0, 7}};
    for (const auto &c : counts)
        EXPECT_EQ(IMAPWorkerCount(c.setting, c.service), c.count) << c.setting << " " << c.service;

    auto m = manager(4);
    EXPECT_EQ(m->WorkerCount(), 4);
    EXPECT_EQ(m->Worker(2).Caption(), QStringLiteral("Stream 2"));
    EXPECT_TRUE(m->FindFreeWorker(iaIdle));
    m->Worker(0).SetCurAction(action(iaSyncFolder, 1));
    EXPECT_TRUE(m->FindFreeWorker(iaIdle)) << "three free";
    m->Worker(1).SetCurAction(action(iaSyncFolder, 2));
    EXPECT_FALSE(m->FindFreeWorker(iaIdle)) << "two free";
    EXPECT_TRUE(m->FindFreeWorker(iaSyncFolder));
    // A worker in IDLE is not counted as free. With 0 and 1 syncing, only worker 3 is left: too
    // few for a sync, enough for a body load, which takes it and leaves the IDLE one alone.
    m->Worker(2).SetCurAction(action(iaIdle, 0));
    EXPECT_EQ(m->FindIdlingWorker(), &m->Worker(2));
    EXPECT_FALSE(m->FindFreeWorker(iaSyncFolder)) << "one free";
    EXPECT_EQ(m->FindFreeWorker(iaLoadBody), &m->Worker(3));
}

TEST_F(ThreadManagerTest, RunningManagerIdlesAndReclaimsTheIdleWorker)
{
    TMailAccountList accounts(fresh.get());
    TMailAccount *account = accounts.AddNew();
    account->SetName(QStringLiteral("IMAP"));
    account->SetInProtocol(1);
    account->SetInPass(QStringLiteral("secret"));
    account->SetUseIdle(true);
    // Stored before its id is handed to the manager, since a manager whose account is not in the
    // database ends at once.
    account->Store(false);
    auto m = manager(3, account->idAccount());
    m->SetSupportsIdle(true);
    m->SetSeparator(u'/');
    m->start();
    // Reads the workers while they run, so a single look may be too early; the waits below poll
    // it.
    const auto idling = [&] {
        int n = 0;
        for (int i = 0; i < m->WorkerCount(); ++i)
            n += m->Worker(i).CurCode() == iaIdle ? 1 : 0;
        return n;
    };
    // IDLE must be reached before the loads are queued, or there would be no worker to reclaim.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return idling() == 1; }));
    EXPECT_FALSE(m->IsWorking()) << "a worker in IDLE is no work";

    // The ids differ because equal loads would merge into one.
    for (const char *id : {"1", "2", "3"})
        m->AddAction(iaLoadBody, 5, QString::fromLatin1(id));
    // Two free workers take two loads; the third reclaims the worker in IDLE.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        int loading = 0;
        for (int i = 0; i < m->WorkerCount(); ++i)
            loading += m->Worker(i).CurCode() == iaLoadBody ? 1 : 0;
        return loading == 3;
    })) << m->QueuedCount();
    EXPECT_EQ(idling(), 0);
    EXPECT_TRUE(m->IsWorking());
    EXPECT_TRUE(m->IsActionPending(iaLoadBody));
    EXPECT_GE(m->Progress(), 0.0f);

    for (int i = 0; i < m->WorkerCount(); ++i)
        static_cast<TScriptedWorker &>(m->Worker(i)).Release();
    // Done: every load ran once, and one worker goes back into IDLE.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !m->IsWorking() && idling() == 1; }));
    QStringList loaded;
    for (int i = 0; i < m->WorkerCount(); ++i)
        for (const TIMAPActionData &a : static_cast<TScriptedWorker &>(m->Worker(i)).Ran())
            loaded.append(a.Arg1);
    // Which worker took which load is not fixed, so the order is removed before comparing.
    loaded.sort();
    EXPECT_EQ(loaded, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(m->Progress(), 1.0f);

    m->Cancel(true);
    // The thread has to be over before the next AddAction, which checks the stopped state.
    ASSERT_TRUE(m->wait(QDeadlineTimer(10000)));
    EXPECT_TRUE(m->Finished());
    m->AddAction(iaSyncFolder, 5);
    EXPECT_EQ(m->QueuedCount(), 0) << "a stopped manager queues nothing";
}

TEST_F(ThreadManagerTest, AManagerOfADeletedAccountEndsWithoutWorkers)
{
    // No account with this id is stored in the fresh database.
    auto m = manager(2, 123456);
    m->start();
    ASSERT_TRUE(m->wait(QDeadlineTimer(10000)));
    EXPECT_TRUE(m->Finished());
    // The worker object exists all the same; only its thread was never started.
    EXPECT_FALSE(m->Worker(0).isRunning());
    EXPECT_FALSE(m->HasError());
}

TEST_F(ThreadManagerTest, PayloadsReachOnlyALivingReceiver)
{
    TIMAPActionPayload payload;
    int delivered = 0;
    {
        QObject receiver;
        payload.Context = &receiver;
        EXPECT_TRUE(payload.Deliver([&] { ++delivered; }));
        EXPECT_TRUE(qrvltest::waitUntil([&] { return delivered == 1; }));
        // True means the call was queued, not that it will run.
        EXPECT_TRUE(payload.Deliver([&] { ++delivered; }));
        // The receiver goes before the queued call runs: the call is dropped.
    }
    EXPECT_FALSE(payload.Deliver([&] { ++delivered; }));
    // Gives the call dropped above its chance to run; without this the count of 1 would prove
    // nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 1);
}

// The workers of an account share one OAuth token: however many ask at once, one fetch runs (outside
// the lock: the queue stays usable meanwhile) and every caller gets its token; it is fetched again
// only once it is older than an hour; a failed fetch fails its waiters without a fetch of their own.
TEST_F(ThreadManagerTest, WorkersShareOneOAuthTokenFetch)
{
    auto m = manager(2);
    // Counted in days, so a minute is 1/1440. It changes only while no asking thread is alive.
    TDateTime clock = 45000.5;
    m->Now = [&clock] { return clock; };
    std::atomic<int> fetches{0};
    std::atomic<bool> release{false};
    std::atomic<bool> fail{false};
    const TIMAPThreadManager::TOAuthFetch fetch = [&](QString &User, QString &Token) {
        // Counts fetches as they begin, and the number in the token tells which fetch a caller was
        // served by.
        const int n = ++fetches;
        // Held until the test lets go, so every other caller arrives while it runs.
        while (!release)
            QThread::msleep(2);
        User = QStringLiteral("me@example.org");
        Token = QStringLiteral("token-%1").arg(n);
        return !fail;
    };
    // Five callers at once, each with its own slot for its outcome.
    using TResults = std::vector<std::pair<bool, QString>>;
    // The threads write into the caller's vector without a lock, each to its own element. It must
    // keep its size and outlive them, so join them before reading it.
    const auto ask = [&](TResults &results) {
        std::vector<std::thread> threads;
        for (size_t i = 0; i < results.size(); ++i)
            threads.emplace_back([&, i] {
                QString user, token;
                const bool ok = m->SharedOAuthToken(fetch, nullptr, user, token);
                results[i] = {ok, ok ? user + u' ' + token : QString()};
            });
        return threads;
    };

    struct TCase
    {
        const char *Name;
        // Added to the clock left by the row before: 59 and then 2 minutes make the first token 61
        // minutes old. The rows therefore work only in this order.
        TDateTime Advance;
        bool Fail;
        // The running total since the start of the test, not the fetches of this row.
        int Fetches;
        bool Ok;
        QString Token;
    } cases[] = {
        {"fresh start: one fetch for five", 0, false, 1, true, QStringLiteral("me@example.org token-1")},
        {"59 minutes on: reused", 59.0 / 1440, false, 1, true, QStringLiteral("me@example.org token-1")},
        {"61 minutes on: fetched again once", 2.0 / 1440, false, 2, true,
         QStringLiteral("me@example.org token-2")},
        {"another hour, a failing fetch: all fail, one fetch", 61.0 / 1440, true, 3, false, QString()},
    };
    for (const TCase &c : cases) {
        clock += c.Advance;
        fail = c.Fail;
        release = false;
        const int before = fetches.load();
        TResults results(5);
        std::vector<std::thread> threads = ask(results);
        if (c.Fetches > before) {
            // One caller fetches and the other four wait. This is an EXPECT because leaving the
            // test with unjoined threads would end the process.
            EXPECT_TRUE(qrvltest::waitUntil([&] {
                return fetches.load() == c.Fetches && m->TokenWaiters() == 4;
            })) << c.Name;
            // While the fetch runs, the queue's lock is free.
            m->AddAction(iaSyncFolder, 7);
            EXPECT_EQ(m->QueuedCount(), 1) << c.Name;
            // Empties the queue so that the next row can count to 1 again.
            m->CancelActions(iaSyncFolder);
        }
        release = true;
        for (std::thread &t : threads)
            t.join();
        EXPECT_EQ(fetches.load(), c.Fetches) << c.Name;
        for (const auto &[ok, token] : results) {
            EXPECT_EQ(ok, c.Ok) << c.Name;
            EXPECT_EQ(token, c.Token) << c.Name;
        }
    }
    // A caller told to stop gives up its wait for a running fetch.
    release = false;
    fail = false;
    // A day on, so no earlier token can be reused and the next caller has to fetch.
    clock += 1;
    std::thread fetcher([&] {
        QString user, token;
        m->SharedOAuthToken(fetch, nullptr, user, token);
    });
    // The fourth fetch must be running first, or the call below would start it itself instead of
    // waiting.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return fetches.load() == 4; }));
    QString user, token;
    // Returns while the fetch is still held, so the stop callback alone ends the wait.
    EXPECT_FALSE(m->SharedOAuthToken(
        fetch, [] { return true; }, user, token));
    EXPECT_EQ(fetches.load(), 4);
    release = true;
    fetcher.join();
}

} // namespace
