// The hosted-mailbox worker end to end: a real database, an account made through the account
// list with a refresh token as its password, the account's manager with its workers, and the
// loopback mail peer (tests/servers/graph_peer.py).

#include "mail/engine/graph_worker.h"

#include "app/core/exception.h"
#include "app/start/settings.h"
#include "app/utils/digests.h"
#include "db/db_connection.h"
#include "items/core/sync_info.h"
#include "mail/engine/mail_engine.h"
#include "mail/engine/outlook_com.h"
#include "mail/engine/outlook_records.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_identities.h"
#include "mail/engine/new_mail.h"
#include "mail/model/mail_rules.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/spam_filter.h"
#include "tests/common/wait_until.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/mail/engine/graph_peer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMap>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// The peer plays the server, the manager runs the workers under test, and a separate signed-in
// client shows what the server really holds. SetUp leaves the manager unstarted, so that a test
// can change settings, hooks or the peer's behaviour first and then call startManager.
class GraphWorkerTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        // The section is global to the process, so it is saved whole and put back in TearDown;
        // otherwise the next test would keep the address of a peer that has gone.
        m_saved = Settings::Mail;
        // Three bulk messages instead of the default 2500 keep the listings short.
        peer = std::make_unique<GraphPeer>(3);
        ASSERT_TRUE(peer->Started()) << peer->Errors().toStdString();
        Settings::Mail.GraphClientId = QString::fromLatin1(GraphPeer::ClientId);
        Settings::Mail.GraphLoginHost = peer->Base();
        Settings::Mail.GraphEndpoint = peer->Base() + "/v1.0";
        Settings::Mail.IMAPThreadCount = 2;
        // Needed before startManager, which passes the manager no worker factory of its own.
        // TearDown clears the factory again.
        RegisterGraphWorker();
        // The test's own view of the mailbox, signed in once through the browser.
        com = peer->Client();
        // This call makes the client sign in, so the refresh token can be read only after it. That
        // token becomes the account's password below and is what later checks compare against.
        com->LoadUserInfo();
        firstToken = com->FRefreshToken;

        accounts = std::make_unique<TMailAccountList>(fresh.get());
        TMailAccount *a = accounts->AddNew();
        a->SetName(QStringLiteral("Hosted"));
        a->SetInProtocol(2);
        a->SetInServer(QStringLiteral("outlook.office365.com"));
        a->SetInLogin(QStringLiteral("test@example.org"));
        a->SetInPass(firstToken);
        a->Store(false);
        // The id is what the tests keep. They reach the account itself through stored(), which
        // reads it from the database again and so sees what a worker has written.
        idAccount = a->idAccount();
        // The test client's sign-in must not be mistaken for the worker's.
        tokenRequestsBefore = int(peer->Requests("/common/oauth2/v2.0/token").size());
    }
    void TearDown() override
    {
        // The workers use the settings, the peer and the database, so they are stopped before
        // those are taken down. A derived fixture may have reset the manager already, hence the
        // test for null.
        if (manager) {
            // The events keep running: a worker may be asking the user-interface thread for a sign-in.
            manager->Cancel(true);
            EXPECT_TRUE(qrvltest::waitUntil([&] { return manager->isFinished(); }, 20000));
            manager.reset();
        }
        GraphWorkerFactory = nullptr;
        Settings::Mail = m_saved;
        MailServices::ResetMailServices();
        accounts.reset();
        com.reset();
        peer.reset();
        FreshDatabaseTest::TearDown();
    }

    void startManager()
    {
        manager = std::make_unique<TIMAPThreadManager>(*fresh, idAccount, true, QStringLiteral("test@example.org"));
        manager->start();
    }

    // The account as stored now, with its folders.
    TMailAccount &stored()
    {
        // Each call loads the account into the same list again, so treat the returned reference as
        // good until the next call and no longer. Folders are not part of that load and are
        // fetched separately. Several tests change the account through the reference and store it.
        accounts->Load(idAccount, true);
        TMailAccount *a = accounts->FindAccount(idAccount);
        a->LoadFolders();
        return *a;
    }
    TMailFolder *folderNamed(TMailAccount &a, const QString &name)
    {
        // The name has to match exactly, including case, and the first hit counts. A null result
        // is used by the tests as proof that a folder is gone under its old name.
        for (int i = 0; i < a.Folders().Count(); ++i)
            if (a.Folders().Get(i)->Name() == name)
                return a.Folders().Get(i);
        return nullptr;
    }
    int folderRows()
    {
        // Rows loaded with folder 0 describe the folders themselves, while the message rows are
        // loaded with the folder's own id. A count above 0 therefore shows that a folder list has
        // been taken over.
        TSyncInfoList rows(fresh.get(), stExchange);
        rows.Load(idAccount, 0);
        return rows.Count();
    }
    bool workersFree() const
    {
        // An empty queue is not enough, because an action already taken from it may still be
        // running. The tests join this with a visible effect, such as a row or a request, since
        // idle workers alone do not show that an action has done its work.
        if (manager->QueuedCount() != 0)
            return false;
        for (int i = 0; i < manager->WorkerCount(); ++i)
            if (manager->Worker(i).CurCode() != iaNone)
                return false;
        return true;
    }

    EnglishTexts english;
    std::unique_ptr<GraphPeer> peer;
    std::unique_ptr<TOutlookCom> com;
    std::unique_ptr<TMailAccountList> accounts;
    std::unique_ptr<TIMAPThreadManager> manager;
    QString firstToken;
    qint32 idAccount = 0;
    int tokenRequestsBefore = 0;

private:
    Settings::TMailSection m_saved;
};

// Two runs of the folder sync: the first takes the server's tree over into an account that has no
// rows yet, the second has to merge changes made on both sides since then.
TEST_F(GraphWorkerTest, FolderListFollowsTheServerBothWays)
{
    startManager();
    manager->AddAction(iaSyncFolders, -1);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return folderRows() > 0 && workersFree(); }, 60000))
        << manager->Worker(0).Error().toStdString() << manager->Worker(1).Error().toStdString();

    // The tree is loaded through the test's own client, so the number of rows is compared with the
    // server and not with what the worker believes.
    com->LoadFolderTree(QString(), true, true);
    EXPECT_EQ(folderRows(), com->MailFolderCount());
    {
        TMailAccount &a = stored();
        // Well-known folders became the special folders.
        ASSERT_NE(a.GetSpecialFolders(mftInbox), 0);
        TMailFolder *inbox = a.FindFolder(qint64(a.GetSpecialFolders(mftInbox)));
        ASSERT_TRUE(inbox);
        EXPECT_EQ(inbox->idParent(), 0);
        for (int type : {mftOutbox, mftSentItems, mftDeletedItems, mftDrafts, mftSpam, mftArchive})
            EXPECT_NE(a.GetSpecialFolders(type), 0) << type;
        // The tree of the server: Projects below the Inbox, 2026 below Projects, Receipts on top.
        TMailFolder *projects = folderNamed(a, "Projects");
        TMailFolder *year = folderNamed(a, "2026");
        TMailFolder *receipts = folderNamed(a, "Receipts");
        ASSERT_TRUE(projects && year && receipts);
        EXPECT_EQ(projects->idParent(), inbox->idItem());
        EXPECT_EQ(year->idParent(), projects->idItem());
        EXPECT_EQ(receipts->idParent(), 0);
        // A well-known folder without a special folder of its own is an unsynchronised system folder.
        TMailFolder *history = folderNamed(a, "Conversationhistory");
        ASSERT_TRUE(history);
        EXPECT_TRUE(history->SystemFolder());
        EXPECT_EQ(history->SyncType(), -1);
        EXPECT_FALSE(projects->SystemFolder());
    }
    // The refresh token the service rotated is the account's password now, from one renewal.
    EXPECT_NE(stored().InPass(), firstToken);
    // Two workers are configured, and the difference from the count taken in SetUp is still one.
    // They have to share one access token, because a second renewal would spend a refresh token
    // that has already been replaced.
    EXPECT_EQ(int(peer->Requests("/common/oauth2/v2.0/token").size()) - tokenRequestsBefore, 1);
    // Folder id -1 queues no folder sync.
    EXPECT_EQ(manager->QueuedCount(), 0);

    // Behind the worker's back: a server rename, a server move, a server delete and a local folder
    // new to the server.
    TOCMailFolder *receiptsRemote = com->FindMailFolder("f-receipts");
    ASSERT_TRUE(receiptsRemote);
    com->RenameMailFolder(receiptsRemote, "Bills");
    com->MoveMailFolder(com->FindMailFolder("f-2026"), "root");
    com->DeleteMailFolder(com->FindMailFolder("f-bulk"), false);
    qint64 receiptsId = 0;
    {
        TMailAccount &a = stored();
        // Taken before the second run, so that the check on Bills can tell a renamed local folder
        // from one deleted and created anew.
        receiptsId = folderNamed(a, "Receipts")->idItem();
        // No folder of this name exists yet, so the call creates it. Without a folder row it is
        // unknown to the server, which is how the worker recognises that it has to be created
        // there.
        TMailFolder *added = a.FindFolder(QStringLiteral("Local new"), 0, true, QString(), false, nullptr);
        added->SetSyncType(4);
        added->Store(false);
    }
    manager->AddAction(iaSyncFolders, -1);
    // The new folder on the server is the sign that the second run got as far as the local
    // changes; idle workers then show that the rest is finished as well. The tree has to be loaded
    // in each round, as the client's list does not follow the server by itself.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        com->LoadFolderTree(QString(), true, true);
        for (int i = 0; i < com->MailFolderCount(); ++i)
            if (com->GetMailFolder(i)->DisplayName == "Local new")
                return workersFree();
        return false;
    }, 60000)) << manager->Worker(0).Error().toStdString() << manager->Worker(1).Error().toStdString();
    TMailAccount &a = stored();
    // Renamed on the server: the same local folder under its new name.
    TMailFolder *bills = folderNamed(a, "Bills");
    ASSERT_TRUE(bills);
    EXPECT_EQ(bills->idItem(), receiptsId);
    EXPECT_FALSE(folderNamed(a, "Receipts"));
    TMailFolder *year = folderNamed(a, "2026");
    ASSERT_TRUE(year);
    EXPECT_EQ(year->idParent(), 0);
    // The server's deleted folder went to Deleted Items locally.
    TMailFolder *bulk = folderNamed(a, "Bulk");
    ASSERT_TRUE(bulk);
    EXPECT_EQ(bulk->idParent(), a.GetSpecialFolders(mftDeletedItems));
}

} // namespace

namespace {

// Works on sync rows written by hand: the local messages 901 and 902 do not exist in the database,
// which shows that a flag change needs the row alone to find the server copy.
TEST_F(GraphWorkerTest, FlagChangesReachTheServerCopyAndAClearedDeleteKeepsIt)
{
    startManager();
    manager->AddAction(iaSyncFolders, -1);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return folderRows() > 0 && workersFree(); }, 60000))
        << manager->Worker(0).Error().toStdString();
    const qint32 inbox = stored().GetSpecialFolders(mftInbox);
    ASSERT_NE(inbox, 0);

    // Two Inbox messages of the server paired with local ids 901 and 902; 903 has no row.
    com->LoadMessages("wk-inbox", false, false);
    ASSERT_GE(com->MailMessageCount(), 2);
    const QString first = com->GetMailMessage(0)->Id, second = com->GetMailMessage(1)->Id;
    {
        TSyncInfoList rows(fresh.get(), stExchange);
        rows.Load(idAccount, inbox);
        // A row joins a numeric hash of the server id, the local id and the server id as text. The
        // flag actions below name local ids, and the worker has to translate them through these
        // rows.
        rows.Add(TextHashID(first), 901, first, QString());
        rows.Add(TextHashID(second), 902, second, QString());
        rows.Store(false, false);
    }
    // Requests matches by the start of the route and covers the peer's whole life, so the expected
    // counts are running totals.
    auto requests = [&](const QString &id, const QString &method) {
        return int(peer->Requests("/v1.0/me/messages/" + id, method).size());
    };

    // A cleared delete flag keeps the server copy; the read flag after it shows the action ran.
    manager->AddAction(iaChangeFlags, inbox, "901,903", "\\Deleted", "0");
    // Both actions name 901 and 903. Since 903 has no row, one PATCH and not two is expected, and
    // an unknown id must not stop the known one from being handled.
    manager->AddAction(iaChangeFlags, inbox, "901,903", "\\Seen", "1");
    ASSERT_TRUE(qrvltest::waitUntil([&] { return requests(first, "PATCH") == 1 && workersFree(); }, 60000))
        << manager->Worker(0).Error().toStdString() << manager->Worker(1).Error().toStdString();
    EXPECT_EQ(requests(first, "DELETE"), 0);
    // The log is oldest first, so the last entry is the request that was just waited for. The body
    // is compared as text, which also fixes that no other property is sent.
    EXPECT_EQ(peer->Requests("/v1.0/me/messages/", "PATCH").last().toObject().value("body").toString(),
              "{\"isRead\":true}");

    struct Case
    {
        const char *Flag, *Set, *Body;
    };
    // An empty third value clears a flag just as "0" does; the last case covers that.
    const Case cases[] = {{"\\Seen", "0", "{\"isRead\":false}"},
                          {"\\Flagged", "1", "{\"flag\":{\"flagStatus\":\"flagged\"}}"},
                          {"\\Flagged", "", "{\"flag\":{\"flagStatus\":\"notFlagged\"}}"}};
    // Starts at 1 because the read patch above is already in the log; the three cases bring the
    // total to 4.
    int patches = 1;
    for (const Case &c : cases) {
        manager->AddAction(iaChangeFlags, inbox, "901", c.Flag, c.Set);
        ++patches;
        // Waiting for each patch before the next action is queued makes sure that the last entry
        // of the log belongs to this case, although two workers are running.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return requests(first, "PATCH") == patches; }, 60000)) << c.Flag;
        EXPECT_EQ(peer->Requests("/v1.0/me/messages/", "PATCH").last().toObject().value("body").toString(),
                  c.Body)
            << c.Flag << c.Set;
    }

    // A set delete flag deletes the server copy of the paired message only.
    manager->AddAction(iaChangeFlags, inbox, "902", "\\Deleted", "1");
    ASSERT_TRUE(qrvltest::waitUntil([&] { return requests(second, "DELETE") == 1; }, 60000));
    EXPECT_EQ(requests(first, "DELETE"), 0);
    com->LoadMessages("wk-inbox", false, false);
    for (int i = 0; i < com->MailMessageCount(); ++i)
        EXPECT_NE(com->GetMailMessage(i)->Id, second);
}

} // namespace

namespace {

// The test's view of one local folder, as stored now.
struct TLocalMessage
{
    // Plain copies of the values, so a result stays usable after the message list it was read from
    // has gone.
    qint64 Id;
    QString Subject;
    bool Unread, Flagged, Full;
};

// Adds what a folder sync touches besides the mailbox: the spam filter, which needs a database
// connection, and the list of new mail. Its helpers read three places separately, the local
// messages, the rows that pair them with the server, and the server itself, so a test can notice
// when they disagree.
class GraphFolderSyncTest : public GraphWorkerTest
{
protected:
    void SetUp() override
    {
        GraphWorkerTest::SetUp();
        m_exclContacts = Settings::SpamFilter.ExclContacts;
        Settings::SpamFilter.ExclContacts = true;
        // The hook looks the connection up when it is called. It captures this fixture, so
        // TearDown frees the filter and clears the hook while the database still exists.
        SpamFilterConnection = [this] { return fresh.get(); };
        // The list is shared by the whole process. What an earlier test left in it would spoil the
        // exact counts checked later.
        NewMail().ClearAll();
    }
    void TearDown() override
    {
        // Done here ahead of the base class, because a running worker could still reach the filter
        // or the list of new mail while they are being cleared. The base TearDown then finds no
        // manager.
        if (manager) {
            manager->Cancel(true);
            EXPECT_TRUE(qrvltest::waitUntil([&] { return manager->isFinished(); }, 20000));
            manager.reset();
        }
        NewMail().ClearAll();
        FreeSpamFilter();
        SpamFilterConnection = nullptr;
        Settings::SpamFilter.ExclContacts = m_exclContacts;
        GraphWorkerTest::TearDown();
    }
    std::vector<TLocalMessage> localMessages(qint32 folder)
    {
        TMessageList list(fresh.get());
        list.LoadFromFolder(folder, false);
        std::vector<TLocalMessage> out;
        for (int i = 0; i < list.Count(); ++i) {
            TMessage *m = list.Get(i);
            out.push_back({m->idItem(), m->Subject(), m->Unread(), m->Flagged(), m->FullLoaded()});
        }
        return out;
    }
    const TLocalMessage *bySubject(const std::vector<TLocalMessage> &list, const QString &subject)
    {
        // The result points into the list passed in. Keep that list in a variable when the pointer
        // is used later; with a temporary it is good to the end of the same expression. Of several
        // messages with one subject the first is returned.
        for (const TLocalMessage &m : list)
            if (m.Subject == subject)
                return &m;
        return nullptr;
    }
    // The message rows of a folder: server id by local id.
    QMap<qint64, QString> messageRows(qint32 folder)
    {
        // Read from the database for each call, so the map is a snapshot: a test that needs the
        // server ids from before a move has to take it before queueing the move.
        TSyncInfoList rows(fresh.get(), stExchange);
        rows.Load(idAccount, folder);
        QMap<qint64, QString> out;
        for (int i = 0; i < rows.Count(); ++i)
            out.insert(rows.Get(i)->idLocalRecord(), rows.Get(i)->IDStr());
        return out;
    }
    QString deltaToken(qint32 folder)
    {
        TSyncInfoList rows(fresh.get(), stExchange);
        rows.Load(idAccount, 0);
        // The token sits in the second text of the folder's own row, found by local folder id. A
        // missing row gives a text of its own, which cannot be confused with the empty token that
        // a first import leaves.
        const int index = rows.IndexOfSyncInfo(qint64(folder), true);
        return index < 0 ? QStringLiteral("<no row>") : rows.Get(index)->ID2Str();
    }
    QString addOnServer(const QJsonObject &message)
    {
        return peer->Control(QJsonObject{{"add", message}}).value("id").toString();
    }
    bool serverHas(const QString &id)
    {
        // Looks in the Inbox alone, so a message that was moved elsewhere counts as missing too.
        com->LoadMessages("wk-inbox", false, false);
        for (int i = 0; i < com->MailMessageCount(); ++i)
            if (com->GetMailMessage(i)->Id == id)
                return true;
        return false;
    }
    // Lists the folders, then syncs the Inbox once; its id.
    qint32 syncFolderList()
    {
        startManager();
        // With -1 just the folder list is synced, and messages are fetched when a test calls
        // syncFolder. That gap lets a test change the sync mode of a folder before its first
        // import. The result is 0 when the account has no Inbox.
        manager->AddAction(iaSyncFolders, -1);
        EXPECT_TRUE(qrvltest::waitUntil([&] { return folderRows() > 0 && workersFree(); }, 60000))
            << errors();
        return stored().GetSpecialFolders(mftInbox);
    }
    void syncFolder(qint32 folder, const std::function<bool()> &done)
    {
        // The count from before the action keeps the wait from ending at once: right after
        // queueing, the caller's condition may already hold from an earlier run, so a new request
        // for a folder has to show up as well.
        const int before = int(peer->Requests("/v1.0/me/mailFolders/").size());
        manager->AddAction(iaSyncFolder, folder);
        // The caller's condition is tested last, when the workers are idle, so it sees the end of
        // a run and not a state halfway through. A failure here leaves this helper and not the
        // calling test, which then goes on with its own checks.
        ASSERT_TRUE(qrvltest::waitUntil(
            [&] {
                return int(peer->Requests("/v1.0/me/mailFolders/").size()) > before && workersFree() && done();
            },
            60000))
            << errors();
    }
    // Incoming rules, each taking the mail whose subject contains its word, with its actions
    // (action, target folder).
    struct TSubjectRule
    {
        // The word may stand anywhere in the subject: "receipt" takes "Your receipt". Choose words
        // that do not occur in the other subjects of the test.
        const char *Word;
        std::vector<std::pair<int, qint32>> Actions;
    };
    void storeSubjectRules(const std::vector<TSubjectRule> &list)
    {
        TMailRuleList rules(fresh.get());
        for (const TSubjectRule &r : list) {
            TMailRule *rule = rules.AddNew();
            rule->SetName(QString::fromLatin1(r.Word));
            TMailRuleCondition *condition = rule->AddNewCondition();
            condition->Field = rfSubject;
            condition->Check = rcContains;
            condition->Text = QString::fromLatin1(r.Word);
            // The actions keep the order of the list, which matters when a message is marked first
            // and moved afterwards.
            for (const auto &[action, folder] : r.Actions) {
                TMailRuleAction *act = rule->AddNewAction();
                act->Action = action;
                act->idFolder = folder;
            }
        }
        // The rules and their conditions with actions are stored by two separate calls; the second
        // is needed for a rule to have any effect.
        rules.Store(false);
        rules.StoreCondActions(false);
    }
    std::string errors()
    {
        std::string text;
        // The separator is added for a worker without an error too, so the text is not empty when
        // nothing failed. Search it for something definite, as the upload test does with "500".
        for (int i = 0; i < manager->WorkerCount(); ++i)
            text += manager->Worker(i).Error().toStdString() + " | ";
        return text;
    }

private:
    bool m_exclContacts = false;
};

// Goes through the life of a delta token: the first import leaves it empty, the second run fetches
// it, and the third uses it to ask for changes alone while deletions travel in both directions.
TEST_F(GraphFolderSyncTest, InboxFollowsTheServerBothWaysThroughTheDeltaToken)
{
    // Added before the first sync, so it belongs to the import: three messages of the peer and
    // this one make the four expected below.
    const QString doomed = addOnServer({{"folder", "wk-inbox"}, {"subject", "Doomed"}});
    const qint32 inbox = syncFolderList();
    ASSERT_NE(inbox, 0);
    ASSERT_EQ(stored().FindFolder(qint64(inbox))->SyncType(), 4);

    // First import of the empty Inbox: every message stored; unread ones (recent in mode 4) get
    // their source by a queued load, the old read one keeps its headers only.
    syncFolder(inbox, [&] { return localMessages(inbox).size() == 4; });
    {
        const auto local = localMessages(inbox);
        const TLocalMessage *read = bySubject(local, "Inbox message 0");
        const TLocalMessage *unread = bySubject(local, "Inbox message 1");
        ASSERT_TRUE(read && unread);
        EXPECT_FALSE(read->Unread);
        EXPECT_FALSE(read->Full);
        EXPECT_TRUE(unread->Unread);
        EXPECT_TRUE(unread->Full);
        EXPECT_EQ(messageRows(inbox).size(), 4);
        // The first import leaves the token empty: the next run lists the folder once more.
        EXPECT_EQ(deltaToken(inbox), "");
    }
    // The second run knows every message and fetches the token for later runs.
    syncFolder(inbox, [&] { return !deltaToken(inbox).isEmpty(); });
    EXPECT_EQ(localMessages(inbox).size(), 4u);
    EXPECT_TRUE(deltaToken(inbox).startsWith("v")) << deltaToken(inbox).toStdString();

    // Behind the worker's back: the server deletes one message, reads and completes one, flags
    // one and receives one; locally "Doomed" is deleted.
    const auto rows = messageRows(inbox);
    QMap<QString, QString> serverIdOf;
    qint64 doomedLocal = 0;
    for (const TLocalMessage &m : localMessages(inbox)) {
        serverIdOf.insert(m.Subject, rows.value(m.Id));
        if (m.Subject == "Doomed")
            doomedLocal = m.Id;
    }
    ASSERT_EQ(serverIdOf.value("Doomed"), doomed);
    peer->Control({{"delete", QJsonArray{serverIdOf.value("Inbox message 0")}}});
    peer->Control({{"patch", QJsonObject{{"id", serverIdOf.value("Inbox message 1")}, {"isRead", true}, {"flag", "complete"}}}});
    peer->Control({{"patch", QJsonObject{{"id", serverIdOf.value("Inbox message 2")}, {"flag", "flagged"}}}});
    const QString freshId = addOnServer({{"folder", "wk-inbox"}, {"subject", "Fresh"}});
    // Deletes the message and leaves its sync row behind. A row without a message is what tells
    // the worker that the user deleted it here and that the server copy has to follow.
    fresh->ExecWriteSQL(1, QStringLiteral("delete from MessageView where idMessage=:P0"), doomedLocal, false);

    const int deltasBefore = int(peer->Requests("/v1.0/me/mailFolders/wk-inbox/messages/delta").size());
    syncFolder(inbox, [&] { return bySubject(localMessages(inbox), "Fresh") != nullptr; });
    const auto local = localMessages(inbox);
    // The run asked for the changes since the stored token.
    const QJsonArray deltas = peer->Requests("/v1.0/me/mailFolders/wk-inbox/messages/delta");
    ASSERT_GT(deltas.size(), deltasBefore);
    // The route is the bare path, while this field includes the query, where the token is passed.
    // It starts with v, as checked above.
    EXPECT_TRUE(deltas.last().toObject().value("path").toString().contains("deltatoken=v"));
    EXPECT_FALSE(bySubject(local, "Inbox message 0")) << "deleted on the server";
    const TLocalMessage *completed = bySubject(local, "Inbox message 1");
    const TLocalMessage *flagged = bySubject(local, "Inbox message 2");
    const TLocalMessage *added = bySubject(local, "Fresh");
    ASSERT_TRUE(completed && flagged && added);
    EXPECT_FALSE(completed->Unread) << "read on the server";
    EXPECT_FALSE(completed->Flagged) << "\"complete\" is no flag";
    EXPECT_TRUE(flagged->Flagged);
    EXPECT_TRUE(flagged->Unread);
    EXPECT_TRUE(added->Unread);
    EXPECT_TRUE(added->Full) << "found by a delta listing: stored whole";
    // The local deletion reached the server; the rows follow both deletions.
    EXPECT_FALSE(serverHas(doomed));
    EXPECT_EQ(int(peer->Requests("/v1.0/me/messages/" + doomed, "DELETE").size()), 1);
    const auto after = messageRows(inbox);
    // Four rows, less the one deleted on the server and the one deleted here, plus the new
    // message, make three.
    EXPECT_EQ(after.size(), 3);
    EXPECT_EQ(after.value(added->Id), freshId);
    EXPECT_FALSE(after.values().contains(serverIdOf.value("Inbox message 0")));
    EXPECT_FALSE(after.values().contains(doomed));
}

} // namespace

namespace {

// Compares what the same pair of sizes leads to in the two kinds of listing, then shows that a
// mode-2 folder takes read mail whole as well.
TEST_F(GraphFolderSyncTest, SourceOrHeadersByModeSizeAndListing)
{
    // A mode-1 Inbox with the spam filter on: in a plain listing only unread mail below 1 MiB comes
    // whole; a delta listing carries no size, so everything it finds comes whole.
    addOnServer({{"folder", "wk-inbox"}, {"subject", "Small"}, {"size", 900000}});
    // 1048576 bytes is exactly 1 MiB, so this message also fixes that the limit itself counts as
    // too large, while 900000 lies below it.
    addOnServer({{"folder", "wk-inbox"}, {"subject", "Large"}, {"size", 1048576}});
    addOnServer({{"folder", "f-receipts"}, {"subject", "Receipt 1"}, {"read", true}});
    const qint32 inbox = syncFolderList();
    ASSERT_NE(inbox, 0);
    qint32 receipts = 0;
    {
        TMailAccount &a = stored();
        a.SetSpamFilter(true);
        a.Store(false);
        // Set between the folder list and the first import, since the mode has to be stored by the
        // time the worker decides between source and headers.
        a.FindFolder(qint64(inbox))->SetSyncType(1);
        a.FindFolder(qint64(inbox))->Store(false);
        TMailFolder *r = folderNamed(a, "Receipts");
        ASSERT_TRUE(r);
        receipts = qint32(r->idItem());
        r->SetSyncType(2);
        r->Store(false);
    }
    // The peer's three messages and the two added above.
    syncFolder(inbox, [&] { return localMessages(inbox).size() == 5; });
    // Fetches the token before the later pair is added. Otherwise those two would come from a
    // plain listing, which does carry sizes, and "Large later" would arrive without its source.
    syncFolder(inbox, [&] { return !deltaToken(inbox).isEmpty(); });
    addOnServer({{"folder", "wk-inbox"}, {"subject", "Small later"}, {"size", 900000}});
    addOnServer({{"folder", "wk-inbox"}, {"subject", "Large later"}, {"size", 1048576}});
    syncFolder(inbox, [&] { return localMessages(inbox).size() == 7; });

    struct Case
    {
        const char *Subject;
        bool Full;
    };
    const auto local = localMessages(inbox);
    // "Inbox message 0" is small but read, so it stays with its headers. The two large messages
    // have the same size, and the listing that found them makes the difference.
    for (const Case &c : {Case{"Small", true}, Case{"Large", false}, Case{"Inbox message 0", false},
                          Case{"Small later", true}, Case{"Large later", true}}) {
        const TLocalMessage *m = bySubject(local, c.Subject);
        ASSERT_TRUE(m) << c.Subject;
        EXPECT_EQ(m->Full, c.Full) << c.Subject;
    }

    // A mode-2 folder: a delta run that lists only new messages still stores them, whole.
    syncFolder(receipts, [&] { return localMessages(receipts).size() == 1; });
    EXPECT_TRUE(localMessages(receipts)[0].Full);
    syncFolder(receipts, [&] { return !deltaToken(receipts).isEmpty(); });
    // Added as read, so neither the unread state nor a queued load for unread mail can explain why
    // it arrives whole; the same holds for the first receipt.
    const QString later = addOnServer({{"folder", "f-receipts"}, {"subject", "Receipt 2"}, {"read", true}});
    syncFolder(receipts, [&] { return localMessages(receipts).size() == 2; });
    const auto receiptsNow = localMessages(receipts);
    const TLocalMessage *second = bySubject(receiptsNow, "Receipt 2");
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->Full);
    EXPECT_FALSE(second->Unread);
    EXPECT_EQ(messageRows(receipts).value(second->Id), later);
}

// Follows three imported messages through a body load and three moves, then renames and moves
// their folder. Local ids and folder ids have to survive all of this, while the server gives moved
// messages new ids.
TEST_F(GraphFolderSyncTest, MovesLoadsAndRenamesReachTheServer)
{
    const qint32 inbox = syncFolderList();
    ASSERT_NE(inbox, 0);
    syncFolder(inbox, [&] { return localMessages(inbox).size() == 3; });
    qint32 receipts = 0;
    {
        TMailAccount &a = stored();
        receipts = qint32(folderNamed(a, "Receipts")->idItem());
    }
    // Taken before the moves, because the requests are logged under the old server ids, which the
    // rows no longer hold afterwards.
    auto rows = messageRows(inbox);
    const auto local = localMessages(inbox);
    const TLocalMessage *read = bySubject(local, "Inbox message 0");
    const TLocalMessage *unread = bySubject(local, "Inbox message 1");
    const TLocalMessage *other = bySubject(local, "Inbox message 2");
    ASSERT_TRUE(read && unread && other);
    ASSERT_FALSE(read->Full);

    // A body load fills the header-only message from the server.
    manager->AddAction(iaLoadBody, inbox, QString::number(read->Id));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return bySubject(localMessages(inbox), "Inbox message 0")->Full; }, 60000))
        << errors();

    // Read and move: the patch of the message stored read is skipped, the one stored unread is
    // patched; both follow to Receipts under their new ids.
    const QString readServer = rows.value(read->Id), unreadServer = rows.value(unread->Id);
    manager->AddAction(iaSeenAndMove, inbox, QString::number(read->Id), QString::number(receipts));
    manager->AddAction(iaSeenAndMove, inbox, QString::number(unread->Id), QString::number(receipts));
    manager->AddAction(iaMove, inbox, QString::number(other->Id), QString::number(receipts));
    // The rows arrive in Receipts as part of the moves, so three of them there stand for all three
    // actions, whichever worker handled which.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return messageRows(receipts).size() == 3 && workersFree(); }, 60000))
        << errors();
    EXPECT_EQ(peer->Requests("/v1.0/me/messages/" + readServer, "PATCH").size(), 0);
    EXPECT_EQ(peer->Requests("/v1.0/me/messages/" + unreadServer, "PATCH").size(), 1);
    EXPECT_TRUE(messageRows(inbox).isEmpty());
    com->LoadMessages("f-receipts", false, false);
    QStringList serverIds;
    for (int i = 0; i < com->MailMessageCount(); ++i) {
        serverIds << com->GetMailMessage(i)->Id;
        // "Inbox message 2" was moved by the plain action, which does not touch the read state, so
        // it is the one message allowed to be unread here.
        EXPECT_TRUE(com->GetMailMessage(i)->IsRead() || com->GetMailMessage(i)->Subject == "Inbox message 2");
    }
    const auto moved = messageRows(receipts);
    for (const QString &id : moved.values())
        EXPECT_TRUE(serverIds.contains(id)) << id.toStdString();
    EXPECT_FALSE(moved.values().contains(readServer)) << "a moved message keeps its new id";

    // A rename and a move of a folder.
    manager->AddAction(iaRenameFolder, receipts, QString(), QStringLiteral("Invoices"));
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] {
            com->LoadFolderTree(QString(), true, true);
            TOCMailFolder *f = com->FindMailFolder("f-receipts");
            return f && f->DisplayName == "Invoices" && workersFree();
        },
        60000))
        << errors();
    EXPECT_EQ(folderNamed(stored(), "Invoices")->idItem(), receipts);
    // The same action with the arguments reversed: a parent, given by its local id, and no name,
    // which moves the folder below the Inbox.
    manager->AddAction(iaRenameFolder, receipts, QString::number(inbox), QString(), QStringLiteral("0"));
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] {
            com->LoadFolderTree(QString(), true, true);
            TOCMailFolder *f = com->FindMailFolder("f-receipts");
            return f && f->ParentFolderId() == "wk-inbox" && workersFree();
        },
        60000))
        << errors();
    EXPECT_EQ(stored().FindFolder(qint64(receipts))->idParent(), inbox);
}

} // namespace

namespace {

// An upload replaces a server copy in two steps, first the new copy, then the deletion of the old
// one. The test sees that order through its result: after a success one copy is left, and after a
// failure the earlier one is untouched.
TEST_F(GraphFolderSyncTest, StoredMessagesWithoutServerCopyAreUploadedAndAFailedUploadKeepsTheOldCopy)
{
    syncFolderList();
    const qint32 receipts = qint32(folderNamed(stored(), "Receipts")->idItem());
    // Two local messages the server does not have: one whole, one with headers only.
    qint64 whole = 0;
    {
        TMessageList list(fresh.get());
        // The first source has the empty line that ends the headers and a body after it. The
        // second stops within the headers, so it counts as not fully loaded and there is nothing
        // that could be uploaded.
        for (const char *source : {"From: carol@example.org\r\nSubject: Written here\r\nMessage-ID: <w1@test>\r\n\r\n"
                                   "The body of a message written here.\r\n",
                                   "From: carol@example.org\r\nSubject: Headers only\r\nMessage-ID: <h1@test>"}) {
            TMessage *m = list.AddNew();
            m->SetSourceText(source);
            m->SetidFolder(receipts);
            m->SetidAccount(idAccount);
            m->Store(false, true, true);
            if (m->Subject() == "Written here")
                whole = m->idItem();
        }
    }
    ASSERT_NE(whole, 0);
    // The server folder is empty: the run compares without a listing, drops the header-only
    // message and has the whole one uploaded into the folder.
    syncFolder(receipts, [&] { return messageRows(receipts).size() == 1; });
    const auto local = localMessages(receipts);
    ASSERT_EQ(local.size(), 1u);
    EXPECT_EQ(local[0].Subject, "Written here");
    const QString first = messageRows(receipts).value(whole);
    com->LoadMessages("f-receipts", false, false);
    ASSERT_EQ(com->MailMessageCount(), 1);
    EXPECT_EQ(com->GetMailMessage(0)->Id, first);
    EXPECT_EQ(com->GetMailMessage(0)->Subject, "Written here");

    // Uploaded again: the new copy replaces the old one, which goes only after the upload.
    manager->AddAction(iaAppend, receipts, QString::number(whole));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return messageRows(receipts).value(whole) != first && workersFree(); }, 60000))
        << errors();
    const QString second = messageRows(receipts).value(whole);
    com->LoadMessages("f-receipts", false, false);
    // One message and not two: the copy uploaded first has been removed.
    ASSERT_EQ(com->MailMessageCount(), 1);
    EXPECT_EQ(com->GetMailMessage(0)->Id, second);

    // A refused upload leaves the server copy and the row as they were.
    peer->Control({{"fail", QJsonArray{QJsonObject{{"path", "/v1.0/me/messages"}, {"status", 500}, {"times", 1}}}}});
    manager->AddAction(iaAppend, receipts, QString::number(whole));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !errors().empty() && errors().find("500") != std::string::npos; }, 60000))
        << errors();
    // The error may be visible while the action is still running. The checks wait for its end, so
    // that a late DELETE would not be missed.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return workersFree(); }, 60000));
    EXPECT_EQ(messageRows(receipts).value(whole), second);
    com->LoadMessages("f-receipts", false, false);
    ASSERT_EQ(com->MailMessageCount(), 1);
    EXPECT_EQ(com->GetMailMessage(0)->Id, second);
    EXPECT_EQ(peer->Requests("/v1.0/me/messages/" + second, "DELETE").size(), 0);
}

} // namespace

namespace {

// Five new messages take five ways: deleted by a rule, moved by a rule, moved to another account,
// taken for spam, and left alone. Each has to end in one place on both sides.
TEST_F(GraphFolderSyncTest, NewInboxMailPassesTheRulesAndTheSpamFilterOnceOnBothSides)
{
    const qint32 inbox = syncFolderList();
    ASSERT_NE(inbox, 0);
    // The peer's own three messages are imported before the rules and the filter's training exist.
    // After the second run the token is there, so the five new ones are found by a delta listing.
    syncFolder(inbox, [&] { return localMessages(inbox).size() == 3; });
    syncFolder(inbox, [&] { return !deltaToken(inbox).isEmpty(); });

    qint32 receipts = 0, deleted = 0, spam = 0, elsewhere = 0;
    {
        TMailAccount &a = stored();
        a.SetSpamFilter(true);
        a.Store(false);
        receipts = qint32(folderNamed(a, "Receipts")->idItem());
        deleted = a.GetSpecialFolders(mftDeletedItems);
        spam = a.GetSpecialFolders(mftSpam);
        // A folder of another account.
        TMailAccount *other = accounts->AddNew();
        other->SetName(QStringLiteral("Other"));
        other->SetInProtocol(0);
        other->Store(false);
        TMailFolder *f = other->FindFolder(QStringLiteral("Kept elsewhere"), 0, true, QString(), false, nullptr);
        f->Store(false);
        elsewhere = qint32(f->idItem());
        // Twelve pairs teach the filter two separate vocabularies. The messages are handed over
        // for training and are not stored, so they do not show up in a folder.
        for (int i = 0; i < 12; ++i)
            for (const bool isSpam : {true, false}) {
                TMessageList list(fresh.get());
                TMessage *m = list.AddNew();
                m->SetidAccount(idAccount);
                // The pair's number and the spam mark together keep the Message-IDs apart: the
                // first pair gives t01 and t00, the last t111 and t110.
                m->SetSourceText(QStringLiteral("From: x@example.org\r\nSubject: note\r\nMessage-ID: <t%1%2@test>\r\n\r\n%3\r\n")
                                     .arg(i)
                                     .arg(isSpam)
                                     .arg(isSpam ? "viagra casino lottery" : "meeting agenda project")
                                     .toLatin1());
                SpamFilterInstance()->AddMessage(*m, &a, isSpam);
            }
    }
    ASSERT_NE(deleted, 0);
    ASSERT_NE(spam, 0);
    storeSubjectRules({{"unwanted", {{raDelete, 0}}}, {"receipt", {{raMove, receipts}}}, {"forwarded", {{raMove, elsewhere}}}});
    // The three messages meant for rules carry wanted words in their bodies, so the spam filter
    // cannot be what takes them out of the Inbox.
    const QString unwanted = addOnServer({{"folder", "wk-inbox"}, {"subject", "unwanted offer"}, {"body", "meeting agenda"}});
    const QString receipt = addOnServer({{"folder", "wk-inbox"}, {"subject", "Your receipt"}, {"body", "meeting agenda"}});
    const QString forwarded = addOnServer({{"folder", "wk-inbox"}, {"subject", "forwarded note"}, {"body", "meeting agenda"}});
    // The subject "offer" matches none of the rule words, which leaves this message to the filter.
    const QString junk = addOnServer({{"folder", "wk-inbox"}, {"subject", "offer"}, {"from", "spammer@example.net"}, {"body", "viagra casino lottery"}});
    const QString plain = addOnServer({{"folder", "wk-inbox"}, {"subject", "Agenda"}, {"body", "meeting agenda project"}});
    // The message awaited is the one that stays in the Inbox; the other four would satisfy such a
    // condition for a moment at most.
    syncFolder(inbox, [&] { return bySubject(localMessages(inbox), "Agenda") != nullptr; });

    const auto subjects = [&](qint32 folder) {
        QStringList out;
        for (const TLocalMessage &m : localMessages(folder))
            out << m.Subject;
        out.sort();
        return out;
    };
    // Searches the whole folder tree and adds an entry per copy found, with its read state. A list
    // of one entry therefore proves the right folder and the absence of a second copy at the same
    // time. The ids are read from the tree and the messages loaded folder by folder.
    const auto serverFolderOf = [&](const QString &subject) {
        com->LoadFolderTree(QString(), true, true);
        QStringList where;
        for (int f = 0; f < com->MailFolderCount(); ++f) {
            const QString id = com->GetMailFolder(f)->Id;
            com->LoadMessages(id, false, false);
            for (int i = 0; i < com->MailMessageCount(); ++i)
                if (com->GetMailMessage(i)->Subject == subject)
                    where << id + (com->GetMailMessage(i)->IsRead() ? ":read" : ":unread");
        }
        return where;
    };
    // Each message is filed once, locally and on the server, and its row follows it.
    EXPECT_TRUE(subjects(deleted).contains("unwanted offer"));
    EXPECT_FALSE(bySubject(localMessages(deleted), "unwanted offer")->Unread);
    // The rule's deletion also marks the message read, unlike the plain move of the receipt below,
    // which leaves it unread.
    EXPECT_EQ(serverFolderOf("unwanted offer"), QStringList{"wk-deleteditems:read"});
    EXPECT_EQ(subjects(receipts), QStringList{"Your receipt"});
    EXPECT_EQ(serverFolderOf("Your receipt"), QStringList{"f-receipts:unread"});
    EXPECT_EQ(messageRows(receipts).size(), 1);
    EXPECT_EQ(subjects(elsewhere), QStringList{"forwarded note"});
    EXPECT_TRUE(serverFolderOf("forwarded note").isEmpty()) << "filed in another account: deleted on the server";
    // An account cannot move mail into a mailbox it does not own, so the server copy is removed
    // once, while the message lives on in the other account.
    EXPECT_EQ(peer->Requests("/v1.0/me/messages/" + forwarded, "DELETE").size(), 1);
    EXPECT_EQ(subjects(spam), QStringList{"offer"});
    EXPECT_EQ(serverFolderOf("offer").size(), 1);
    EXPECT_TRUE(serverFolderOf("offer").value(0).startsWith("wk-junkemail"));
    EXPECT_EQ(messageRows(spam).size(), 1);
    const auto inboxSubjects = subjects(inbox);
    EXPECT_TRUE(inboxSubjects.contains("Agenda"));
    for (const char *gone : {"unwanted offer", "Your receipt", "forwarded note", "offer"})
        EXPECT_FALSE(inboxSubjects.contains(gone)) << gone;
    const auto inboxRows = messageRows(inbox);
    // The ids from before the moves must not be left in the Inbox's rows. A leftover row would
    // look like a message deleted here and lead to another deletion on the server.
    for (const QString &id : {unwanted, receipt, forwarded, junk})
        EXPECT_FALSE(inboxRows.values().contains(id)) << id.toStdString();
    EXPECT_TRUE(inboxRows.values().contains(plain));
}

} // namespace

namespace {

// Makes the connection check fail three times and counts both checks and token renewals, which
// shows that a token from a failed attempt is not handed to the next.
TEST_F(GraphWorkerTest, AFailingSignInIsRetriedUntilItSucceedsAndNoFailedTokenIsShared)
{
    const int savedWait = TExchangeThread::RetryWaitMs;
    // The wait between attempts is a static setting of the class, shortened so that three retries
    // take well under a second of waiting. It is put back before the first ASSERT, so that a
    // failure does not leave it changed for later tests.
    TExchangeThread::RetryWaitMs = 100;
    // The connection check fails three times; the worker keeps trying and then runs the action.
    peer->Control({{"fail", QJsonArray{QJsonObject{{"path", "/v1.0/me"}, {"status", 503}, {"times", 3}, {"json", false}}}}});
    const int checksBefore = int(peer->Requests("/v1.0/me", "GET").size());
    startManager();
    manager->AddAction(iaSyncFolders, -1);
    bool sawError = false;
    const bool done = qrvltest::waitUntil(
        [&] {
            // The error is sampled in each round, because it may have been cleared by the time the
            // action has succeeded. Once seen, the flag stays set.
            for (int i = 0; i < manager->WorkerCount(); ++i)
                sawError = sawError || manager->Worker(i).Error().contains("503");
            return folderRows() > 0 && workersFree();
        },
        60000);
    TExchangeThread::RetryWaitMs = savedWait;
    ASSERT_TRUE(done);
    EXPECT_TRUE(sawError) << "the failure is shown while the worker retries";
    int checks = 0;
    // A search for this route also finds longer ones such as /v1.0/me/mailFolders, as it goes by
    // the start of the route. The exact comparison keeps the connection checks and drops the
    // folder requests.
    for (const auto &entry : peer->Requests("/v1.0/me", "GET"))
        if (entry.toObject().value("route").toString() == "/v1.0/me")
            ++checks;
    // Three refused checks and the one that succeeds.
    EXPECT_GE(checks - checksBefore, 4);
    // Every failed attempt dropped its token, so each try renewed once; the account keeps the last
    // refresh token the service handed out.
    EXPECT_EQ(int(peer->Requests("/common/oauth2/v2.0/token").size()) - tokenRequestsBefore, 4);
    // Issued also lists codes and access tokens, so the refresh tokens are picked by their rt-
    // mark. The last of them is the newest, and storing an older one would lock the account out at
    // its next sign-in.
    EXPECT_EQ(stored().InPass(), peer->Issued().filter("rt-").last());
}

} // namespace

namespace {

// Covers mail that was stored here before the account had sync rows. It has to be paired with the
// server copy instead of being downloaded a second time or uploaded again.
TEST_F(GraphFolderSyncTest, AStoredMessageWithoutRowIsLinkedByMinuteMessageIdAndSender)
{
    syncFolderList();
    const qint32 receipts = qint32(folderNamed(stored(), "Receipts")->idItem());
    const QString server =
        addOnServer({{"folder", "f-receipts"}, {"subject", "Linked"}, {"from", "dave@example.org"}, {"body", "text"}});
    // The server lists it with Message-ID <id@peer>, from alice@example.org, created 10:00 UTC.
    qint64 same = 0;
    {
        TMessageList list(fresh.get());
        const auto store = [&](const char *from, const char *subject, bool whole) {
            TMessage *m = list.AddNew();
            // Both local messages carry the server's Message-ID and the same date, so the sender
            // decides between them. The date is 20 seconds past the server's 10:00, which still
            // falls in the same minute.
            QByteArray source = QByteArray("From: ") + from + "\r\nSubject: " + subject + "\r\nMessage-ID: <" +
                                server.toLatin1() + "@peer>\r\nDate: Sun, 01 Mar 2026 10:00:20 +0000";
            // Without the empty line and body the message has headers only, so it is dropped when
            // no server copy matches it.
            if (whole)
                source += "\r\n\r\nThe same mail, stored here before.\r\n";
            m->SetSourceText(source);
            m->SetidFolder(receipts);
            m->SetidAccount(idAccount);
            m->Store(false, true, true);
            return m->idItem();
        };
        store("bob@example.org", "Other sender", false);
        same = store("Alice@Example.org", "Same mail", true);
    }
    syncFolder(receipts, [&] { return messageRows(receipts).size() == 1; });
    const auto local = localMessages(receipts);
    // No duplicate: the stored copy got the row; the header-only one of another sender went.
    ASSERT_EQ(local.size(), 1u);
    // The local id is unchanged, so the stored message was kept and given a row, not replaced by a
    // fresh download.
    EXPECT_EQ(local[0].Id, same);
    EXPECT_EQ(messageRows(receipts).value(same), server);
    EXPECT_EQ(manager->QueuedCount(), 0) << "nothing to upload";
    com->LoadMessages("f-receipts", false, false);
    EXPECT_EQ(com->MailMessageCount(), 1);
}

} // namespace

namespace {

// The routes of the folder listings the peer saw from request First on, in order: the folder
// syncs as they ran.
QStringList listedFolders(const QJsonArray &Log, int First)
{
    // Matches plain and delta listings of a folder and captures the folder id. A folder listed
    // again, by a further run for instance, keeps its first place in the result.
    static const QRegularExpression listing(QStringLiteral("^/v1.0/me/mailFolders/([^/]+)/messages(/delta)?$"));
    QStringList out;
    for (int i = First; i < Log.size(); ++i) {
        const QRegularExpressionMatch m = listing.match(Log[i].toObject().value("route").toString());
        if (m.hasMatch() && !out.contains(m.captured(1)))
            out << m.captured(1);
    }
    return out;
}

// Checks the order of a first import from the peer's log, then the silence of the new mail list
// during the import and its return afterwards.
TEST_F(GraphFolderSyncTest, TheFirstImportRaisesNoNoticesStartsWithTheInboxAndLoadsUnreadMailLater)
{
    // Mail in folders whose names sort before the Inbox's.
    addOnServer({{"folder", "f-bulk"}, {"subject", "Bulk mail"}, {"read", true}});
    addOnServer({{"folder", "wk-archive"}, {"subject", "Archived"}, {"read", true}});
    startManager();
    // Requests made before the action, such as the test client's sign-in, are skipped by starting
    // at this position.
    const int first = int(peer->Log().size());
    // Folder id 0: every synchronised folder is synced after the list, the Inbox first.
    manager->AddAction(iaSyncFolders, 0);
    qint32 inbox = 0;
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] {
            // Until the folder rows exist there is no point in asking for the Inbox. Its id is
            // read again in each round and is kept for the checks after the wait.
            if (folderRows() == 0)
                return false;
            inbox = stored().GetSpecialFolders(mftInbox);
            return inbox != 0 && localMessages(inbox).size() == 3 && workersFree();
        },
        60000))
        << errors();
    const QStringList order = listedFolders(peer->Log(), first);
    ASSERT_GE(order.size(), 2) << order.join(',').toStdString();
    EXPECT_EQ(order.first(), "wk-inbox") << order.join(',').toStdString();

    // Unread mail was imported and raised no notice; its source came afterwards by its own request.
    const auto rows = messageRows(inbox);
    int unread = 0;
    for (const TLocalMessage &m : localMessages(inbox)) {
        // The $value route is the download of a message's source. One request per unread message
        // and none for the read one shows that the import itself fetched headers and that the
        // sources were loaded one by one.
        const auto loads = peer->Requests("/v1.0/me/messages/" + rows.value(m.Id) + "/$value");
        if (m.Unread) {
            ++unread;
            EXPECT_TRUE(m.Full) << m.Subject.toStdString();
            EXPECT_EQ(loads.size(), 1) << m.Subject.toStdString();
        } else {
            EXPECT_EQ(loads.size(), 0) << m.Subject.toStdString();
        }
    }
    // Guards the loop above: had all messages come in as read, its checks for unread mail would
    // have been skipped without notice.
    EXPECT_EQ(unread, 2);
    EXPECT_EQ(NewMail().Count(), 0);

    // Once the folders are known, new mail is announced again.
    manager->AddAction(iaSyncFolders, -1);
    // Waits for the manager to leave its first sync as well as for idle workers. A message that
    // arrives before that would be imported without a notice and the count below would stay 0.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return workersFree() && !manager->FirstSync(); }, 60000)) << errors();
    addOnServer({{"folder", "wk-inbox"}, {"subject", "After the import"}});
    syncFolder(inbox, [&] { return bySubject(localMessages(inbox), "After the import") != nullptr; });
    ASSERT_EQ(NewMail().Count(), 1);
    EXPECT_TRUE(NewMail().HasMessage(bySubject(localMessages(inbox), "After the import")->Id));
}

// Checks that actions changing a message reach the server copy in the right order: marks are set
// under the old id before the move, because the copy has a new id afterwards.
TEST_F(GraphFolderSyncTest, RulesThatMarkFlagCopyAndMoveReachTheServerCopy)
{
    const qint32 inbox = syncFolderList();
    ASSERT_NE(inbox, 0);
    syncFolder(inbox, [&] { return localMessages(inbox).size() == 3; });
    const qint32 receipts = qint32(folderNamed(stored(), "Receipts")->idItem());
    storeSubjectRules({{"invoice", {{raMarkRead, 0}, {raFlag, 0}, {raMove, receipts}}},
                       {"reopen", {{raMarkUnread, 0}}},
                       {"keep a copy", {{raCopy, receipts}}}});
    const QString invoice = addOnServer({{"folder", "wk-inbox"}, {"subject", "An invoice"}});
    // Added as read, so that the rule has something to change; the other two messages come in
    // unread.
    const QString reopen = addOnServer({{"folder", "wk-inbox"}, {"subject", "Please reopen"}, {"read", true}});
    const QString copied = addOnServer({{"folder", "wk-inbox"}, {"subject", "Please keep a copy"}});
    syncFolder(inbox, [&] { return bySubject(localMessages(inbox), "Please keep a copy") != nullptr; });

    const auto patches = [&](const QString &id) {
        QStringList out;
        for (const auto &r : peer->Requests("/v1.0/me/messages/" + id, "PATCH"))
            if (r.toObject().value("route").toString() == "/v1.0/me/messages/" + id)
                out << r.toObject().value("body").toString();
        return out;
    };
    const auto posts = [&](const QString &id, const char *what) {
        return int(peer->Requests("/v1.0/me/messages/" + id + "/" + what, "POST").size());
    };
    // Read and flagged on the server copy before it moved, then moved once: the moved copy keeps both.
    EXPECT_EQ(patches(invoice),
              (QStringList{"{\"isRead\":true}", "{\"flag\":{\"flagStatus\":\"flagged\"}}"}));
    EXPECT_EQ(posts(invoice, "move"), 1);
    com->LoadMessages("f-receipts", false, false);
    // Both point into the client's current message list, so the client must not load another
    // folder while they are in use.
    const TOCMailMessage *moved = nullptr, *copy = nullptr;
    for (int i = 0; i < com->MailMessageCount(); ++i) {
        const TOCMailMessage *m = com->GetMailMessage(i);
        if (m->Subject == "An invoice")
            moved = m;
        else if (m->Subject == "Please keep a copy")
            copy = m;
    }
    ASSERT_TRUE(moved);
    EXPECT_TRUE(moved->IsRead());
    EXPECT_EQ(moved->FlagStatus, 2);
    const auto inReceipts = localMessages(receipts);
    const TLocalMessage *local = bySubject(inReceipts, "An invoice");
    ASSERT_TRUE(local);
    EXPECT_FALSE(local->Unread);
    EXPECT_TRUE(local->Flagged);
    // The row holds the id from after the move, which is the one later changes have to name.
    EXPECT_EQ(messageRows(receipts).value(local->Id), moved->Id);

    // A read message made unread: one patch, and the local copy stays in the Inbox unread.
    EXPECT_EQ(patches(reopen), QStringList{"{\"isRead\":false}"});
    ASSERT_TRUE(bySubject(localMessages(inbox), "Please reopen"));
    EXPECT_TRUE(bySubject(localMessages(inbox), "Please reopen")->Unread);

    // A copy on both sides; the original stays in the Inbox with its row.
    EXPECT_EQ(posts(copied, "copy"), 1);
    EXPECT_TRUE(copy) << "the server copy in Receipts";
    EXPECT_TRUE(bySubject(inReceipts, "Please keep a copy"));
    EXPECT_TRUE(messageRows(inbox).values().contains(copied));
    // Copying changes nothing on the original, so no patch for it is expected.
    EXPECT_TRUE(patches(copied).isEmpty());
}

} // namespace

namespace {

// Syncs the Outbox three times and counts runs, send requests and remaining messages. The third
// argument of the action decides whether a send run follows, even when the Outbox has no row for a
// server folder.
TEST_F(GraphFolderSyncTest, AnOutboxSyncAskedToSendStartsTheSendRun)
{
    // The send run signs in with a refresh token of its own: the service spends one per renewal.
    auto sender = peer->Client();
    sender->LoadUserInfo();
    syncFolderList();
    qint32 outbox = 0;
    {
        TMailAccount &a = stored();
        outbox = a.GetSpecialFolders(mftOutbox);
        TMailSMTPServer *server = a.OutServer();
        server->SetServer(QStringLiteral("outlook.office365.com"));
        server->SetPass(sender->FRefreshToken);
        server->Store(false);
        TMailIdentity *identity = a.DefIdentity();
        identity->SetEmail(QStringLiteral("test@example.org"));
        identity->Store(false);
        // A changed name makes the account store its new server and identity ids too.
        a.SetName(QStringLiteral("Hosted, sending"));
        a.Store(false);
    }
    ASSERT_NE(outbox, 0);
    // Atomic because the factory may be called on another thread while the test reads both values
    // in its wait.
    std::atomic<int> runs{0};
    // The engine's list owns the run; it lives until StopAllMailThreads.
    std::atomic<TMailThread *> run{nullptr};
    // The factory hands the run over and keeps a bare pointer for the failure text. It captures
    // local variables, so it has to be cleared before the test returns.
    SendRunFactory = [&](const TDB &DB, qint32 AccountId) {
        ++runs;
        auto made = std::make_unique<TMailThread>(DB, AccountId, mtkSend);
        run = made.get();
        return made;
    };
    const auto sends = [&] {
        int count = 0;
        for (const QJsonValue &r : peer->Requests("/v1.0/me/messages/", "POST"))
            if (r.toObject().value("route").toString().endsWith("/send"))
                ++count;
        return count;
    };
    const auto outboxSyncs = [&] { return int(peer->Requests("/v1.0/me/mailFolders/wk-outbox").size()); };

    struct Case
    {
        const char *Name, *Arg3;
        bool NoFolderRow, Sends;
    };
    const Case cases[] = {{"a plain sync", "", false, false},
                          {"a sync for sending", "1", false, true},
                          {"a sync for sending, the Outbox without server folder", "1", true, true}};
    int number = 0;
    for (const Case &c : cases) {
        {
            TMessageList list(fresh.get());
            TMessage *m = list.AddNew();
            m->SetSourceText(QStringLiteral("From: test@example.org\r\nTo: x@example.org\r\nSubject: Out %1\r\n"
                                            "Date: Tue, 5 Mar 2024 10:00:00 +0000\r\n\r\nhello\r\n")
                                 .arg(++number)
                                 .toLatin1());
            m->SetidAccount(idAccount);
            m->SetidFolder(outbox);
            m->Store(false, true, false);
        }
        if (c.NoFolderRow) {
            TSyncInfoList rows(fresh.get(), stExchange);
            rows.Load(idAccount, 0);
            const int index = rows.IndexOfSyncInfo(qint64(outbox), true);
            ASSERT_GE(index, 0);
            // Takes away the pairing of the Outbox with its server folder. A sync then has nothing
            // to list, but the request to send must still be honoured.
            rows.Delete(index, false);
        }
        // What an earlier case left behind counts too: the plain sync keeps its message, so the
        // three cases find 1, 2 and 1 messages waiting.
        const int due = int(localMessages(outbox).size());
        const int runsBefore = runs, sendsBefore = sends(), syncsBefore = outboxSyncs();
        manager->AddAction(iaSyncFolder, outbox, QString(), QString(), QString::fromLatin1(c.Arg3));
        if (c.Sends) {
            // The message count must fall to nothing and the send requests rise by what was due,
            // so a message dropped without sending would not pass.
            ASSERT_TRUE(qrvltest::waitUntil(
                [&] { return localMessages(outbox).empty() && sends() == sendsBefore + due && workersFree(); },
                60000))
                << c.Name << " " << errors() << " runs " << runs - runsBefore << " sends " << sends() - sendsBefore
                << " of " << due << " " << (run ? run.load()->Error().toStdString() : std::string());
            EXPECT_EQ(runs, runsBefore + 1) << c.Name;
        } else {
            // A plain sync changes nothing that could be seen locally, so a new request for the
            // Outbox is the sign that it ran. Then the absence of a send run means something.
            ASSERT_TRUE(qrvltest::waitUntil([&] { return outboxSyncs() > syncsBefore && workersFree(); }, 60000))
                << c.Name << " " << errors();
            EXPECT_EQ(runs, runsBefore) << c.Name;
            EXPECT_EQ(sends(), sendsBefore) << c.Name;
            EXPECT_EQ(int(localMessages(outbox).size()), due) << c.Name;
        }
        // The finished run leaves the engine's list, so that the next sync may start another.
        StopAllMailThreads();
    }
    SendRunFactory = nullptr;
}

// Destroys the manager while a worker waits for a sign-in, at two moments: with the sign-in window
// open, and with the request for it still waiting in this thread's event queue. Neither may block,
// and a code that arrives late has to be dropped.
TEST_F(GraphWorkerTest, DestroyingAWorkerThatWaitsForASignInWindowReturnsPromptly)
{
    // A revoked refresh token: the worker falls back to the interactive sign-in.
    peer->Control({{"revoke", true}});
    const auto tokenRequests = [&](const char *grant) {
        int count = 0;
        // The form body names the grant, which separates refused renewals from an exchange of a
        // sign-in code; both go to the same route.
        for (const auto &r : peer->Requests("/common/oauth2/v2.0/token"))
            if (r.toObject().value("body").toString().contains(QLatin1String("grant_type=") + grant))
                ++count;
        return count;
    };
    // Ends the program when a destruction hangs, so that the fault shows as a failure with a message.
    const auto destroyWatched = [&](qint64 &elapsed) {
        std::mutex lock;
        std::condition_variable changed;
        bool finished = false;
        std::thread watchdog([&] {
            std::unique_lock l(lock);
            if (!changed.wait_for(l, std::chrono::seconds(60), [&] { return finished; })) {
                std::fprintf(stderr, "The worker's destruction still waits after 60 s\n");
                std::abort();
            }
        });
        QElapsedTimer timer;
        timer.start();
        // Runs on the test's own thread, the same one the worker is waiting for. If the destructor
        // waited for the sign-in to finish, neither thread could go on, and the second thread
        // would end the program after 60 seconds.
        manager.reset();
        elapsed = timer.elapsed();
        {
            std::lock_guard l(lock);
            // Set under the lock, so the watchdog cannot miss the change between testing the flag
            // and going to sleep. It is joined before the locals it uses go out of scope.
            finished = true;
        }
        changed.notify_all();
        watchdog.join();
    };

    struct Case
    {
        const char *Name;
        bool WindowOpen;
    };
    for (const Case &c : {Case{"the sign-in window is open", true}, Case{"the window has not come up yet", false}}) {
        int windows = 0;
        // -1 means not destroyed yet. The wait below ends when the hook has replaced it by a
        // measured time.
        qint64 elapsed = -1;
        QString lateCode;
        // Counted per case, because the peer's log runs on from the first case into the second.
        const int refusedBefore = tokenRequests("refresh_token"), codesBefore = tokenRequests("authorization_code");
        // Called on this thread while it runs its events, so in the first case the manager is
        // destroyed from inside the worker's own request. The lambda captures variables of this
        // round and is cleared before they go.
        TOutlookCom::QueryAuthorizationCodeHook = [&](const QString &url) {
            ++windows;
            if (c.WindowOpen) {
                // The account's workers are stopped while the user is still signing in.
                destroyWatched(elapsed);
                // Then the user completes the sign-in: a real code, handed back after the worker left.
                SignInThroughLoopback(url, lateCode);
            }
            return lateCode;
        };
        startManager();
        manager->AddAction(iaSyncFolders, -1);
        if (c.WindowOpen) {
            // The hook runs inside this wait, so the condition is looked at again after the hook
            // has returned; by then the late code has been fetched too.
            ASSERT_TRUE(qrvltest::waitUntil([&] { return elapsed >= 0; }, 60000)) << c.Name;
            EXPECT_FALSE(lateCode.isEmpty()) << c.Name;
            EXPECT_TRUE(peer->Issued().contains(lateCode)) << c.Name;
        } else {
            // Without running this thread's events: the worker's refresh grant is refused twice, then
            // it asks this thread for the window, which does not get to show it before the stop.
            const QDeadlineTimer deadline(60000);
            // Sleeps instead of using waitUntil, which would run the events and let the window
            // come up. The peer's log shows from outside how far the worker has got.
            while (tokenRequests("refresh_token") < refusedBefore + 2 && !deadline.hasExpired())
                QThread::msleep(10);
            ASSERT_FALSE(deadline.hasExpired()) << c.Name;
            destroyWatched(elapsed);
            // Delivers what the worker had queued for this thread. The hook is still set, so a
            // request that outlived its worker would be counted as a window.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
        TOutlookCom::QueryAuthorizationCodeHook = nullptr;
        EXPECT_LT(elapsed, 10000) << c.Name;
        EXPECT_EQ(windows, c.WindowOpen ? 1 : 0) << c.Name;
        // The late code was dropped: never exchanged, and the account keeps its stored token.
        EXPECT_EQ(tokenRequests("authorization_code"), codesBefore) << c.Name;
        EXPECT_EQ(stored().InPass(), firstToken) << c.Name;
        // The queued action needed a sign-in, which did not come about, so no folder may have been
        // taken over.
        EXPECT_EQ(folderRows(), 0) << c.Name;
    }
}

} // namespace
