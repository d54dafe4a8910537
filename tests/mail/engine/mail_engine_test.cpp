// The engine interface on a real database: which requests start a run or a manager, the send request
// of an IMAP account with a synced Outbox, the arguments the queue functions put into actions, the
// queries without a manager, and stopping everything.

#include "mail/engine/mail_engine.h"

#include "app/start/settings.h"
#include "db/db_events.h"
#include "app/core/progress_status.h"
#include "mail/engine/imap_actions.h"
#include "mail/engine/mail_activity.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "tests/common/scripted_peer.h"
#include "tests/common/wait_until.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/mail/engine/scripted_worker.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

// Each test gets its own database and scripted workers in place of real IMAP ones, so an account
// can have a manager although no IMAP server runs. The settings, the worker factory and the
// services are global and outlive a test, so SetUp saves the settings it changes and TearDown puts
// everything back.
class MailEngineTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        m_threadCount = Settings::Mail.IMAPThreadCount;
        m_fullLogs = Settings::Sync.FullLogs;
        Settings::Sync.FullLogs = false;
        // The activity test counts on this number: it expects a manager to list exactly three
        // workers.
        Settings::Mail.IMAPThreadCount = 3;
        // Workers that hold what they are given, so the test sees every action.
        IMAPWorkerFactory = [](TIMAPThreadManager &m, const TDB &db, int) {
            return std::make_unique<TScriptedWorker>(m, db, m.idAccount(), 7);
        };
        accounts = std::make_unique<TMailAccountList>(fresh.get());
    }
    void TearDown() override
    {
        // Threads stop first, while the factory, the services and the account list they may still
        // use are in place.
        StopAllMailThreads();
        IMAPWorkerFactory = nullptr;
        MailServices::ResetMailServices();
        Settings::Mail.IMAPThreadCount = m_threadCount;
        Settings::Sync.FullLogs = m_fullLogs;
        // The list was built on the fixture's database, so it goes before the base class takes
        // that database down.
        accounts.reset();
        FreshDatabaseTest::TearDown();
    }

    // Protocol 0 gives the account of the receive runs and 1 the IMAP account that gets a manager.
    // The account stays in the fixture's list, so the reference holds until TearDown. Calling this
    // twice makes two separate accounts.
    TMailAccount &account(int protocol)
    {
        TMailAccount *a = accounts->AddNew();
        a->SetName(QStringLiteral("A"));
        a->SetInProtocol(qint8(protocol));
        a->SetInServer(QStringLiteral("127.0.0.1"));
        a->SetInLogin(QStringLiteral("u"));
        a->SetInPass(QStringLiteral("p"));
        a->CreateDefaultFolders();
        a->Store(false);
        a->StoreFolders(false);
        return *a;
    }
    // A server that greets and then says nothing (the mark: the run is connected).
    static void pointAtSilentServer(TMailAccount &Pop, TScriptedPeer &Peer)
    {
        // The mark is reached after the peer has read CAPA, so a test that waits for it knows the
        // run has connected and is now waiting for an answer that will not come.
        Peer.Send("+OK ready\r\n").Expect("CAPA\r\n").Mark().Stall();
        Peer.Start();
        Pop.SetInPort(Peer.Port());
        // A run finds its account by id in the database, so the port has to be stored before the
        // run starts; setting it on the object alone would not be enough.
        Pop.Store(false);
    }
    TMailFolder &localFolder(TMailAccount &a)
    {
        TMailFolder *f = a.FindFolder(QStringLiteral("Local"), 0, true, QString(), false, nullptr);
        // Sync type 0 is what makes this folder local-only. The queue cases use it to show which
        // actions are dropped or changed when one side of a move has no server folder.
        f->SetSyncType(0);
        f->Store(false);
        return *f;
    }
    EnglishTexts english;
    std::unique_ptr<TMailAccountList> accounts;

private:
    int m_threadCount = 5;
    bool m_fullLogs = false;
};

// Actions of a manager: those its workers were given and those still queued.
std::vector<TIMAPActionData> everyAction(TIMAPThreadManager &m)
{
    // A worker may or may not have taken an action by the time of the call, so both places are
    // read. The order of the result therefore says nothing about the order of queueing.
    std::vector<TIMAPActionData> all;
    // The cast is valid because the factory set in SetUp makes every worker a TScriptedWorker.
    for (int i = 0; i < m.WorkerCount(); ++i)
        for (const TIMAPActionData &a : static_cast<TScriptedWorker &>(m.Worker(i)).Ran())
            all.push_back(a);
    for (const TIMAPActionData &a : m.QueuedActions())
        all.push_back(a);
    return all;
}

// Gives one comparable text per set of actions. Replacing the flags of messages 5 and 6 in folder
// 12 becomes "2:12:5,6:\Seen:-1". The parts are sorted, so it does not matter which worker took
// which action.
QString describe(const std::vector<TIMAPActionData> &actions)
{
    QStringList parts;
    // The three texts go in through one arg() call, which fills its places in a single pass; a
    // percent sign inside one of them is not taken for the place of the next.
    for (const TIMAPActionData &a : actions)
        parts.append(
            QStringLiteral("%1:%2:%3:%4:%5").arg(a.Action).arg(a.FolderId).arg(a.Arg1, a.Arg2, a.Arg3));
    parts.sort();
    return parts.join(u'|');
}

// Goes from no threads at all, through the requests that must be refused, to a single working run,
// and checks the count after each step, so a request that wrongly starts something is caught where
// it happens.
TEST_F(MailEngineTest, WhichRequestsStartARun)
{
    // With no thread ever started, stopping only logs.
    StopAllMailThreads();
    EXPECT_EQ(MailThreadCount(), 0);
    EXPECT_TRUE(AccountSupportsIdle(12345)) << "no manager: nothing speaks against IDLE";
    EXPECT_TRUE(AccountMailboxSeparator(12345).isNull());

    TMailAccount &pop = account(0);
    TMailAccount *allInboxes = accounts->AddNew();
    // The account that stands for all inboxes has no server of its own, so a request for it must
    // start nothing.
    allInboxes->LoadidAccount(AllInboxesAccountID);
    StartMailThread(*allInboxes, 0, false);
    EXPECT_EQ(MailThreadCount(), 0);
    MailServices::OfflineMode = true;
    StartMailThread(pop, 0, false);
    EXPECT_EQ(MailThreadCount(), 0);
    // Offline mode has to be off again before the next request, or the receive run below would be
    // refused as well.
    MailServices::OfflineMode = false;

    // A server that greets and then says nothing keeps the receive run working.
    TScriptedPeer peer;
    pointAtSilentServer(pop, peer);
    CheckAccountMail(pop, false);
    // Without this wait the second request could come before the run is really at work, and the
    // count would prove little.
    ASSERT_TRUE(peer.WaitForMark(20000)) << peer.Failure().toStdString();
    EXPECT_TRUE(AreMailThreadsRunning());
    StartMailThread(pop, 0, false);
    EXPECT_EQ(MailThreadCount(), 1) << "one receive run per account";
    // A send request with an empty Outbox starts nothing.
    StartMailThread(pop, 1, false);
    EXPECT_EQ(MailThreadCount(), 1);
    EXPECT_FALSE(IsAccountSending(0));

    QElapsedTimer timer;
    timer.start();
    StopAllMailThreads();
    // The peer stays silent, so the run is stopped in the middle of a network wait. The limit
    // catches a stop that sits out a network timeout instead of breaking off the wait.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(MailThreadCount(), 0);
    EXPECT_FALSE(AreMailThreadsRunning());
}

// Sending waits for no IMAP server: the send run of an IMAP account starts at once, with no
// synchronisation of the Outbox before it (an IMAP server that is down would hold the mail back).
TEST_F(MailEngineTest, SendRequestOfAnIMAPAccountStartsTheRunAtOnce)
{
    TMailAccount &imap = account(1);
    const qint32 outbox = imap.GetSpecialFolders(mftOutbox);
    // The test depends on this: with an Outbox that is not synced there would be no
    // synchronisation to leave out, and the last check would pass for the wrong reason.
    ASSERT_TRUE(IsFolderSynced(&imap, outbox));
    // The Outbox counts messages written from one of the account's identities.
    TMailIdentity *identity = imap.Identities().AddNew();
    identity->SetEmail(QStringLiteral("u@example.org"));
    identity->Store(false);
    TMessageList messages(fresh.get());
    TMessage *waiting = messages.AddNew();
    waiting->SetSourceText("From: u@example.org\r\nTo: x@example.org\r\nSubject: out\r\n\r\nbody\r\n");
    waiting->SetidAccount(imap.idAccount());
    waiting->SetidFolder(outbox);
    waiting->Store(false, true, false);

    QList<qint32> runs;
    const auto previous = SendRunFactory;
    // Records the account and hands back no run, so the request goes as far as creating the send
    // run but nothing is sent.
    SendRunFactory = [&runs](const TDB &, qint32 AccountId) -> std::unique_ptr<TMailThread> {
        runs.append(AccountId);
        return nullptr;
    };
    StartMailThread(imap, 1, false);
    // Put back at once, because the lambda holds a reference to the local list of runs.
    SendRunFactory = previous;
    // Comparing the whole list also checks that the factory was called once, not just that it was
    // called.
    EXPECT_EQ(runs, QList<qint32>{imap.idAccount()});
    EXPECT_FALSE(HasThreadManager(imap.idAccount())) << "no Outbox synchronisation before the send";
}

// Runs a table of calls, each on a new account, and compares the actions found in the manager with
// the expected text. The numbers in that text are the action codes, so a change to a code or to
// the meaning of an argument shows up here.
TEST_F(MailEngineTest, QueueFunctionsFillTheirActions)
{
    struct Case
    {
        const char *name;
        std::function<void(TMailAccount &, qint32 inbox, qint32 sent, qint32 local)> call;
        // Actions as "code:folder:arg1:arg2:arg3" joined by "|"; "%1" inbox, "%2" sent, "%3" local-only.
        const char *expected;
    };
    const Case cases[] = {
        {"flags replaced whatever Add says",
         [](TMailAccount &a, qint32 inbox, qint32, qint32) {
             // The last two arguments are Add and Replace. The third argument of the action
             // carries the outcome: -1 for replace, 1 for add and 0 for remove. Here Add is true
             // as well, and Replace still wins.
             QueueIMAPChangeFlags(a, inbox, QStringLiteral("5,6"), QStringLiteral("\\Seen"), true, true);
         },
         "2:%1:5,6:\\Seen:-1"},
        {"flags added",
         [](TMailAccount &a, qint32 inbox, qint32, qint32) {
             QueueIMAPChangeFlags(a, inbox, QStringLiteral("5"), QStringLiteral("\\Flagged"), true, false);
         },
         "2:%1:5:\\Flagged:1"},
        {"flags removed",
         [](TMailAccount &a, qint32 inbox, qint32, qint32) {
             QueueIMAPChangeFlags(a, inbox, QStringLiteral("5"), QStringLiteral("\\Flagged"), false, false);
         },
         "2:%1:5:\\Flagged:0"},
        {"a move between synced folders",
         [](TMailAccount &a, qint32 inbox, qint32 sent, qint32) {
             // The source is the folder of the action; the target's id travels as text in the
             // second argument.
             QueueIMAPMoveMessages(a, inbox, sent, QStringLiteral("7"));
         },
         "3:%1:7:%2:"},
        {"from a local-only folder only the target syncs",
         [](TMailAccount &a, qint32, qint32 sent, qint32 local) {
             // The message number 7 is missing from the expected text: the server has no such
             // message in the source folder, so all that remains is a sync of the target.
             QueueIMAPSeenAndMove(a, local, sent, QStringLiteral("7"));
         },
         "1:%2:::"},
        {"to a local-only folder the source syncs and expunges",
         [](TMailAccount &a, qint32 inbox, qint32, qint32 local) {
             QueueIMAPUnseenAndMove(a, inbox, local, QStringLiteral("7"));
         },
         "1:%1:::|9:%1:::"},
        {"nothing for a local-only folder",
         [](TMailAccount &a, qint32, qint32, qint32 local) { QueueIMAPLoadBody(a, local, 7); }, ""},
        {"append",
         [](TMailAccount &a, qint32, qint32 sent, qint32) { QueueIMAPAppendMessage(a, sent, 9, true); },
         "6:%2:9:1:"},
        {"rename and move of a folder",
         [](TMailAccount &a, qint32 inbox, qint32 sent, qint32) {
             // Both calls give code 11 and differ in their arguments. A rename fills the second
             // argument with the new name and leaves the others empty; a move puts the new
             // parent's id in the first and the position, here 0, in the third.
             QueueIMAPRenameFolder(a, sent, QStringLiteral("Sent 2"));
             QueueIMAPMoveFolder(a, inbox, sent, 0);
         },
         "11:%1:%2::0|11:%2::Sent 2:"},
        {"folder list", [](TMailAccount &a, qint32, qint32, qint32) { QueueIMAPSyncFolderList(a); },
         "0:-1:::"},
        {"quota without a sync test",
         [](TMailAccount &a, qint32, qint32, qint32 local) {
             // Unlike the body load above, the quota request is queued even for a local-only
             // folder.
             QueueIMAPQuota(a, local, std::make_shared<TIMAPActionPayload>());
         },
         "13:%3:::"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new account per case keeps the actions of earlier cases out of the comparison, since
        // each manager belongs to one account.
        TMailAccount &imap = account(1);
        const qint32 inbox = imap.GetSpecialFolders(mftInbox), sent = imap.GetSpecialFolders(mftSentItems);
        const qint32 local = qint32(localFolder(imap).idItem());
        c.call(imap, inbox, sent, local);
        QStringList wanted = QString::fromUtf8(c.expected)
                                 .replace(QStringLiteral("%1"), QString::number(inbox))
                                 .replace(QStringLiteral("%2"), QString::number(sent))
                                 .replace(QStringLiteral("%3"), QString::number(local))
                                 .split(u'|');
        // Sorted after the ids are filled in, because they decide the order of the texts: with
        // inbox 9 and sent 10, "11:10" comes before "11:9".
        wanted.sort();
        const QString expected = c.expected[0] ? wanted.join(u'|') : QString();
        if (expected.isEmpty()) {
            // Asked through HasThreadManager, since AccountManager would itself create the manager
            // whose absence is checked here.
            EXPECT_FALSE(HasThreadManager(imap.idAccount()));
            continue;
        }
        TIMAPThreadManager *manager = AccountManager(imap, false);
        ASSERT_TRUE(manager);
        const int count = int(wanted.size());
        // Waits until at least the wanted number is there; the exact comparison below then also
        // catches an action too many.
        EXPECT_TRUE(qrvltest::waitUntil([&] { return int(everyAction(*manager).size()) >= count; }));
        EXPECT_EQ(describe(everyAction(*manager)), expected);
        // The scripted workers hold what they get, so the action still counts as pending. That is
        // why this comes before the threads of the account are stopped.
        EXPECT_TRUE(IsIMAPActionPending(everyAction(*manager).front().Action));
        StopAccountThreads(imap.idAccount());
    }
}

TEST_F(MailEngineTest, LoadMessagesFullyCallsCompleteMessagesAtOnceAndLoadsTheOthers)
{
    TMailAccount &imap = account(1);
    const qint32 inbox = imap.GetSpecialFolders(mftInbox);
    TMessageList list(fresh.get());
    const auto add = [&](const char *Source) {
        TMessage *m = list.AddNew();
        m->SetSourceText(Source);
        m->SetidAccount(imap.idAccount());
        m->SetidFolder(inbox);
        m->Store(false, true, false);
        return m;
    };
    // The source ends after the header lines, with no empty line and no body, which makes the
    // message count as not fully loaded.
    TMessage *headersOnly1 = add("From: a@example.org\r\nSubject: one\r\n");
    TMessage *complete =
        add("From: b@example.org\r\nSubject: two\r\n\r\nThe whole text of the second letter.\r\n");
    TMessage *headersOnly2 = add("From: c@example.org\r\nSubject: three\r\n");
    ASSERT_FALSE(headersOnly1->FullLoaded());
    ASSERT_FALSE(headersOnly2->FullLoaded());
    ASSERT_TRUE(complete->FullLoaded());

    // Kept behind a pointer so that the test can destroy it halfway and play a caller that has
    // gone away.
    auto context = std::make_unique<QObject>();
    std::vector<TMessage *> called;
    LoadMessagesFully(list, context.get(), [&](TMessage *m) { called.push_back(m); });
    EXPECT_EQ(called, std::vector<TMessage *>{complete}) << "only the complete message at once";

    TIMAPThreadManager *manager = AccountManager(imap, false);
    ASSERT_TRUE(manager);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return everyAction(*manager).size() >= 2; }));
    const std::vector<TIMAPActionData> actions = everyAction(*manager);
    EXPECT_EQ(describe(actions), QStringLiteral("14:%1:%2::|14:%1:%3::")
                                     .arg(inbox)
                                     .arg(std::min(headersOnly1->idItem(), headersOnly2->idItem()))
                                     .arg(std::max(headersOnly1->idItem(), headersOnly2->idItem())));
    // Each load carries its own message and hands it to the caller's procedure on the caller's thread.
    for (const TIMAPActionData &a : actions) {
        // The payload is held by its base type; the cast shows that a load request with its own
        // target message is attached.
        auto *request = dynamic_cast<TIMAPLoadRequest *>(a.Payload.get());
        ASSERT_TRUE(request);
        ASSERT_TRUE(request->Target);
        EXPECT_EQ(QString::number(request->Target->idItem()), a.Arg1);
        EXPECT_TRUE(request->Deliver([request] { request->Done(request->Target); }));
    }
    // Deliver has queued the calls for this thread; until the posted events run, the list still
    // holds the complete message alone.
    QCoreApplication::sendPostedEvents();
    // The order in which the loads were listed is not fixed, so both lists are sorted by pointer
    // and compared as sets.
    std::vector<TMessage *> expected{complete, headersOnly1, headersOnly2}, got = called;
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    // Once the caller is gone nothing reaches it.
    context.reset();
    for (const TIMAPActionData &a : actions)
        EXPECT_FALSE(a.Payload->Deliver([] {}));
}

// All three messages have a body, so each could be handed over at once, without a worker. The
// expected result shows that the walk goes from the last message to the first and looks at the
// cancel flag after handing one over.
TEST_F(MailEngineTest, LoadMessagesFullyStopsWhenTheUserCancels)
{
    TMailAccount &imap = account(1);
    TMessageList list(fresh.get());
    for (int i = 0; i < 3; ++i) {
        TMessage *m = list.AddNew();
        m->SetSourceText(
            QStringLiteral("Subject: %1\r\n\r\nA text long enough to be a body.\r\n").arg(i).toUtf8());
        m->SetidFolder(imap.GetSpecialFolders(mftInbox));
    }
    OpenStatus(QStringLiteral("load"), 0, true);
    // The status belongs to the thread that opened it, so it is looked up by the current thread's
    // id.
    TStatus *status = FindThreadStatus(CurrentStatusThreadId());
    ASSERT_TRUE(status);
    // Set before the walk begins, so the result does not depend on timing.
    status->Cancel = true;
    QObject context;
    std::vector<TMessage *> called;
    LoadMessagesFully(list, &context, [&](TMessage *m) { called.push_back(m); });
    CloseStatus();
    EXPECT_EQ(called, std::vector<TMessage *>{list.Get(2)}) << "the last message, then the walk stops";
}

TEST_F(MailEngineTest, FetchMailboxListEndsWhenTheManagerStops)
{
    TMailAccount &imap = account(1);
    QObject context;
    // Starts as true so that the false checked at the end must have come from the callback.
    bool done = false, ok = true;
    FetchMailboxList(imap, &context, [&](const QStringList &, bool Ok) {
        done = true;
        ok = Ok;
    });
    TIMAPThreadManager *manager = AccountManager(imap, false);
    ASSERT_TRUE(manager);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return manager->FindAction(iaSyncFolders, 0, QString()); }));
    // The scripted workers keep the folder sync without answering it, so the caller is still
    // waiting here.
    EXPECT_FALSE(done);
    StopAccountThreads(imap.idAccount());
    // Stopping the manager has to answer the waiting caller with a failure; otherwise a caller
    // such as a dialog would wait for a list that cannot come.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return done; }));
    EXPECT_FALSE(ok);

    // A listing that arrives ends the wait with the names.
    TMailAccount &other = account(1);
    QStringList names;
    FetchMailboxList(other, &context, [&](const QStringList &List, bool) { names = List; });
    TIMAPThreadManager *second = AccountManager(other, false);
    ASSERT_TRUE(second);
    // Plays the part of the worker that has read the folder list from the server.
    second->SetMailBoxes({QStringLiteral("INBOX"), QStringLiteral("Archive")});
    EXPECT_TRUE(qrvltest::waitUntil([&] { return !names.isEmpty(); }));
    EXPECT_EQ(names, (QStringList{QStringLiteral("INBOX"), QStringLiteral("Archive")}));
}

} // namespace

namespace {

TEST_F(MailEngineTest, TheDatabasesStopEventStopsEveryThread)
{
    // Connects the engine to the database events; the stop event below has to reach it.
    RegisterMailEngine();
    TMailAccount &pop = account(0);
    TScriptedPeer peer;
    pointAtSilentServer(pop, peer);
    StartMailThread(pop, 0, false);
    ASSERT_TRUE(peer.WaitForMark(20000)) << peer.Failure().toStdString();
    EXPECT_EQ(MailThreadCount(), 1);
    TDBEvents::DoEvent(dbeStopThreads);
    // Checked without waiting: the event returns after the threads are gone, so the sender can go
    // on to close the database.
    EXPECT_EQ(MailThreadCount(), 0);
    EXPECT_FALSE(AreMailThreadsRunning());
}

TEST_F(MailEngineTest, TheActivitySourceListsRunsAndManagersWithTheirWorkers)
{
    EXPECT_TRUE(MailActivitySource().Threads().empty());
    TMailAccount &pop = account(0);
    // Not stored here; pointAtSilentServer stores the account together with its port before the
    // run starts.
    pop.SetName(QStringLiteral("Pop"));
    TScriptedPeer peer;
    pointAtSilentServer(pop, peer);
    CheckAccountMail(pop, false);
    ASSERT_TRUE(peer.WaitForMark(20000)) << peer.Failure().toStdString();
    TMailAccount &imap = account(1);
    // Asking for the manager is enough to create it, with no action queued.
    ASSERT_TRUE(AccountManager(imap, false));

    std::vector<TMailActivityThread *> threads = MailActivitySource().Threads();
    ASSERT_EQ(threads.size(), 2u);
    // The receive run is expected before the manager in the list, and the checks below rely on
    // that order.
    TMailActivityThread &run = *threads[0];
    EXPECT_EQ(run.Kind(), mtkReceive);
    EXPECT_EQ(run.AccountId(), pop.idAccount());
    // The name is waited for, since the run need not have it as soon as it is listed.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return run.AccountName() == QStringLiteral("Pop"); }, 20000));
    EXPECT_TRUE(run.IsWorking());
    EXPECT_TRUE(run.Workers().empty());
    TMailActivityThread &manager = *threads[1];
    EXPECT_EQ(manager.Kind(), mtkManager);
    EXPECT_EQ(manager.AccountId(), imap.idAccount());
    ASSERT_EQ(manager.Workers().size(), 3u);
    for (TMailActivityThread *worker : manager.Workers()) {
        EXPECT_EQ(worker->Kind(), mtkWorker);
        EXPECT_TRUE(worker->AccountName().isEmpty());
    }

    // Stopping from the window reaches the run: it ends cancelled.
    run.Cancel();
    EXPECT_TRUE(qrvltest::waitUntil([&] { return run.Finished(); }, 20000));
    EXPECT_TRUE(run.Cancelled());
}

} // namespace
