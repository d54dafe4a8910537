// The POP3 receive run end to end: a private dovecot on 127.0.0.1 (POP3 with STLS), a real
// database with an account, rules, a trained spam filter and a contact; messages delivered with
// doveadm. Also the leave-on-server days with the run's clock, a connection cut between RETR and
// QUIT, and cancel against a peer that stops answering.

#include "mail/engine/mail_thread.h"
#include "mail/engine/new_mail.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/attachments.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_lookups.h"
#include "mail/model/mail_rules.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/spam_filter.h"
#include "platform/line_connection.h"
#include "tests/common/peer_process.h"
#include "tests/common/scripted_peer.h"
#include "tests/common/test_certificates.h"
#include "tests/common/test_support.h"
#include "tests/common/wait_until.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/mail/engine/mail_road_helpers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

// Milliseconds, the limit for one doveadm command or one step of a scripted peer. A whole receive
// has its own longer limit of 60000 in receive().
constexpr int Wait = 30000;

// A scripted POP3 server up to a login of "u" with "p".
TScriptedPeer &loggedIn(TScriptedPeer &peer)
{
    // Refusing CAPA offers the client no extensions, so it signs in with plain USER and PASS. The
    // same peer is returned, and a test chains the commands that follow the login onto it.
    return peer.Send("+OK ready\r\n")
        .Expect("CAPA\r\n")
        .Send("-ERR\r\n")
        .Expect("USER u\r\n")
        .Send("+OK\r\n")
        .Expect("PASS p\r\n")
        .Send("+OK\r\n");
}

// A run whose connection the test can cut from inside the run.
class TCuttableThread : public TMailThread
{
public:
    using TMailThread::cutClient;
    using TMailThread::TMailThread;
};

// The server and its certificate are made once for the suite, while the database, the account and
// the settings are made anew for each test. Tests change the account, store it and call receive().
// The thread is given only the account's id, so a change that was not stored does not reach it.
class Pop3ReceiveTest : public FreshDatabaseTest
{
protected:
    // The order matters: the certificates are written into the folder, and dovecot is started with
    // the certificate and key files. A suite of a derived fixture runs this again and gets a
    // server of its own.
    static void SetUpTestSuite()
    {
        FreshDatabaseTest::SetUpTestSuite();
        folder = std::make_unique<QTemporaryDir>();
        certificates = std::make_unique<TTestCertificates>(folder->path());
        // This setting belongs to the process and not to one connection. It lets the client accept
        // the certificate made here for localhost, which is why the account names the server
        // "localhost" and not 127.0.0.1.
        TLineConnection::SetExtraCAFileForTests(certificates->CAFile());
        const TTestCertificate server = certificates->Localhost();
        dovecot = std::make_unique<TPeerProcess>(
            SystemPython(),
            QStringList{qrvltest::sourceDir() + QStringLiteral("/tests/servers/dovecot_peer.py"),
                        server.Certificate, server.Key});
    }
    static void TearDownTestSuite()
    {
        // The reverse of the setup: the server ends before the certificate files it was started
        // with and their folder go away.
        dovecot.reset();
        TLineConnection::SetExtraCAFileForTests(QString());
        certificates.reset();
        folder.reset();
    }
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        // The results of the suite's setup are checked here, so that each test fails with the
        // server's own error text instead of with a refused connection later on.
        ASSERT_TRUE(certificates->Ok());
        ASSERT_TRUE(dovecot->Started()) << dovecot->Errors().toStdString();
        // All tests of the suite share one mailbox, and with leave-on-server 0 a test leaves its
        // messages there. Without the expunge the counts of the next test would include them.
        ASSERT_TRUE(doveadm({QStringLiteral("expunge"), QStringLiteral("-u"), QStringLiteral("test"),
                             QStringLiteral("mailbox"), QStringLiteral("INBOX"), QStringLiteral("all")}));
        // The settings are global to the process, so the old values are kept in members and put
        // back in TearDown().
        m_fullLogs = Settings::Sync.FullLogs;
        Settings::Sync.FullLogs = false;
        m_exclContacts = Settings::SpamFilter.ExclContacts;
        Settings::SpamFilter.ExclContacts = true;
        // The function captures this fixture and reads fresh at the time of the call. TearDown()
        // therefore frees the filter and clears the function before the database goes.
        SpamFilterConnection = [this] { return fresh.get(); };
        NewMail().ClearAll();
        accounts = std::make_unique<TMailAccountList>(fresh.get());
        account = accounts->AddNew();
        account->SetName(QStringLiteral("Home"));
        // 0 selects POP3, 1 in SetInSSL() the encrypted connection that needs the certificate
        // above. The tests with a scripted peer set SSL to 0, because their peers speak plain
        // text.
        account->SetInProtocol(0);
        account->SetInServer(QStringLiteral("localhost"));
        account->SetInPort(quint16(dovecot->Port(QStringLiteral("pop3"))));
        account->SetInSSL(1);
        account->SetInLogin(QStringLiteral("test"));
        account->SetInPass(QStringLiteral("testpw"));
        // The three kinds of value are traced in LeaveOnServerDays: 0 keeps the messages on the
        // server, -1 deletes them in the run that receives them, and a positive number keeps them
        // for that many days.
        account->SetLeaveMsg(0);
        account->CreateDefaultFolders();
        account->Store(false);
        account->StoreFolders(false);
    }
    void TearDown() override
    {
        // A test's receivers hold references to its local counters, so they are removed before
        // another test can raise these events. Clearing a kind that has no receiver is part of the
        // normal path, as few tests set one.
        for (const TMailEventKind kind : {TMailEventKind::meListReload, TMailEventKind::meUnreadChanged})
            TMailEvents::Instance().ClearReceiver(kind, &receiver);
        NewMail().ClearAll();
        FreeSpamFilter();
        SpamFilterConnection = nullptr;
        Settings::SpamFilter.ExclContacts = m_exclContacts;
        Settings::Sync.FullLogs = m_fullLogs;
        // The list was built on the fresh connection and goes before the base class ends the
        // database. From here on account points to nothing.
        accounts.reset();
        FreshDatabaseTest::TearDown();
    }

    static bool doveadm(const QStringList &args, const QByteArray &input = QByteArray())
    {
        // The configuration path comes from the started server, so the command reaches the private
        // dovecot and not one installed on the machine.
        return Doveadm(dovecot->Text(QStringLiteral("config")), args, input, Wait);
    }
    static void deliver(const QByteArray &source)
    {
        // A failed ASSERT leaves only this helper: the test is marked as failed but goes on with
        // its next line. It also forces the return type to be void.
        ASSERT_TRUE(doveadm({QStringLiteral("save"), QStringLiteral("-u"), QStringLiteral("test")}, source));
    }
    // The Message-IDs of the server's INBOX, sorted, one per message.
    static QStringList serverMessageIDs()
    {
        // The process is started here and not through doveadm(), which reports only success and
        // drops the output needed below.
        QProcess process;
        process.start(QStringLiteral("doveadm"),
                      {QStringLiteral("-c"), dovecot->Text(QStringLiteral("config")), QStringLiteral("fetch"),
                       QStringLiteral("-u"), QStringLiteral("test"), QStringLiteral("hdr.message-id"),
                       QStringLiteral("mailbox"), QStringLiteral("INBOX"), QStringLiteral("all")});
        QStringList ids;
        if (!process.waitForFinished(Wait))
            return ids;
        // Each message gives a line such as "hdr.message-id: <id>". 15 is the length of
        // "hdr.message-id:"; the rest is trimmed and loses its angle brackets, as in
        // storedMessageIDs(), so that both lists can be compared directly.
        for (const QByteArray &line : process.readAllStandardOutput().split('\n'))
            if (line.startsWith("hdr.message-id:"))
                ids.append(QString::fromLatin1(line.mid(15).trimmed()).remove(u'<').remove(u'>'));
        ids.sort();
        return ids;
    }
    QStringList storedMessageIDs()
    {
        // Reads the Inbox into a list of its own, so the result is what the database holds now.
        // Duplicates are kept: a message stored twice shows up as two equal entries.
        TMessageList list(fresh.get());
        list.LoadFromFolder(account->GetSpecialFolders(mftInbox), false);
        QStringList ids;
        for (int i = 0; i < list.Count(); ++i)
            ids.append(list.Get(i)->MessageID().remove(u'<').remove(u'>'));
        ids.sort();
        return ids;
    }
    // Messages on the server now, by a second look through POP3's own count.
    static int serverCount()
    {
        QProcess process;
        // doveadm search prints one line for each match, so the number of line ends is the number
        // of messages. An empty INBOX prints nothing and gives 0.
        process.start(QStringLiteral("doveadm"),
                      {QStringLiteral("-c"), dovecot->Text(QStringLiteral("config")),
                       QStringLiteral("search"), QStringLiteral("-u"), QStringLiteral("test"),
                       QStringLiteral("mailbox"), QStringLiteral("INBOX"), QStringLiteral("all")});
        // -1 equals no expected count, so a command that hangs cannot pass for an empty mailbox.
        if (!process.waitForFinished(Wait))
            return -1;
        return int(process.readAllStandardOutput().count('\n'));
    }

    // Runs a receive and waits for its end with the event loop running.
    std::unique_ptr<TCuttableThread> receive(TDateTime now = 0,
                                             std::function<void(TCuttableThread &, int)> after = nullptr)
    {
        // The batch size, the clock and the hook are all set before start(), since the run reads
        // them from its own thread. The finished thread is returned so that the caller can look at
        // its Error(), Caption() and Cancelled().
        auto thread = std::make_unique<TCuttableThread>(*fresh, account->idAccount(), mtkReceive);
        if (intakeBatch > 0) {
            thread->SetIntakeBatch(intakeBatch);
            // Only the count ends a batch, whatever the machine's speed.
            thread->IntakeClock = [] { return qint64(0); };
        }
        // 0 stands for "not given" and leaves the thread its own clock.
        if (now != 0)
            thread->Now = [now] { return now; };
        // The hook is stored in the thread it refers to, so it takes a plain pointer: an owning
        // one would be a cycle. The pointer stays good when the unique_ptr is returned, because
        // only the ownership moves. The function itself is copied into the hook.
        if (after) {
            TCuttableThread *raw = thread.get();
            thread->AfterMessage = [raw, after](int index) { after(*raw, index); };
        }
        thread->start();
        // The event loop has to run here because the run may ask this thread for something, such
        // as the login prompt. EXPECT is used since ASSERT cannot stand in a function that returns
        // a value; after a timeout, wait() still blocks until the thread ends.
        EXPECT_TRUE(qrvltest::waitUntil([&] { return thread->Finished(); }, 60000));
        thread->wait();
        return thread;
    }
    QStringList subjectsIn(qint32 idFolder)
    {
        // The subjects are sorted, so the expected lists in the tests are in alphabetical order
        // and say nothing about the order of arrival.
        TMessageList list(fresh.get());
        list.LoadFromFolder(idFolder, false);
        QStringList subjects;
        for (int i = 0; i < list.Count(); ++i)
            subjects.append(list.Get(i)->Subject());
        subjects.sort();
        return subjects;
    }
    int storedCount()
    {
        // Counts over all folders of the account, Spam and rule targets included, and also the
        // message of storeEarlierMessage().
        return fresh->ReadFieldAsInteger(
            QStringLiteral("select count(*) from MessageView where idAccount=:P0"), account->idAccount());
    }
    int rememberedCount()
    {
        // These rows are the run's memory of what it has already taken from the server. A message
        // still on the server with a row here is not stored again; the row goes once its deletion
        // on the server is confirmed.
        return fresh->ReadFieldAsInteger(
            QStringLiteral("select count(*) from ReceivedMessageView where idAccount=:P0"),
            account->idAccount());
    }
    // One message already in the account, so the next receive is not the first.
    void storeEarlierMessage()
    {
        // The message is stored directly and not received, so it raises storedCount() by one but
        // leaves rememberedCount() unchanged.
        TMessageList list(fresh.get());
        TMessage *m = list.AddNew();
        m->SetidAccount(account->idAccount());
        m->SetidFolder(account->GetSpecialFolders(mftInbox));
        m->SetSourceText(MailSource(QStringLiteral("old"), QStringLiteral("a@example.org"),
                                    QStringLiteral("earlier"), "old"));
        m->Store(false, true, true);
    }
    void storeMoveRule(const QString &word, qint32 idFolder) { StoreMoveRule(*fresh, word, idFolder); }
    void trainSpamFilter() { TrainSpamFilter(*fresh, *account); }

    // Static because the suite's setup and teardown are static functions and the tests share these
    // objects. Teardown empties them, so a following suite can fill them again.
    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline std::unique_ptr<TTestCertificates> certificates;
    static inline std::unique_ptr<TPeerProcess> dovecot;

    EnglishTexts english;
    std::unique_ptr<TMailAccountList> accounts;
    // Owned by accounts. A reload of the list can replace the object, so a test that calls Load()
    // has to look the account up again.
    TMailAccount *account = nullptr;
    QObject receiver;
    // How many new messages share a transaction in receive(); 0 keeps the thread's own.
    int intakeBatch = 0;

private:
    bool m_fullLogs = false;
    bool m_exclContacts = true;
};

TEST_F(Pop3ReceiveTest, FilesMailThroughRulesAndTheSpamFilter)
{
    account->SetSpamFilter(true);
    TMailFolder *invoices =
        account->FindFolder(QStringLiteral("Invoices"), 0, true, QString(), false, nullptr);
    ASSERT_TRUE(invoices);
    // The folder is stored before its id is read, as the rule refers to the folder by that id.
    invoices->Store(false);
    account->Store(false);
    const qint32 invoicesId = qint32(invoices->idItem());
    storeMoveRule(QStringLiteral("invoice"), invoicesId);

    TContactList contacts(fresh.get(), false, false, false);
    const int mail = contacts.Fields().AddField(QStringLiteral("Mail"), ftText);
    // This address is the sender of "joke", whose body is the same as that of "offer". Only the
    // contact makes the difference, so the pair shows that ExclContacts keeps a contact's mail out
    // of Spam.
    contacts.AddNew()->SetField(mail, QStringLiteral("friend@example.org"));
    contacts.Store(false);
    trainSpamFilter();
    // Without a message in the account this would be a first receive, which announces nothing, and
    // the new-mail count below would be 0.
    storeEarlierMessage();

    int listReloads = 0, unreadChanges = 0;
    // An event with A other than 0 adds 100, so the later check for exactly 1 fails both on a
    // second reload and on a reload of another kind.
    TMailEvents::Instance().SetReceiver(TMailEventKind::meListReload, &receiver,
                                        [&](const TMailEvent &e) { listReloads += e.A == 0 ? 1 : 100; });
    TMailEvents::Instance().SetReceiver(TMailEventKind::meUnreadChanged, &receiver,
                                        [&](const TMailEvent &) { ++unreadChanges; });

    deliver(MailSource(QStringLiteral("plain"), QStringLiteral("anna@example.org"), QStringLiteral("hello"),
                       "Hello, about the meeting agenda."));
    deliver(MailSource(QStringLiteral("inv"), QStringLiteral("shop@example.org"),
                       QStringLiteral("Your invoice"), "Please pay."));
    deliver(MailSource(QStringLiteral("spam"), QStringLiteral("spammer@example.net"), QStringLiteral("offer"),
                       "viagra casino lottery"));
    deliver(MailSource(QStringLiteral("friend"), QStringLiteral("friend@example.org"), QStringLiteral("joke"),
                       "viagra casino lottery"));

    // The default folders have no Spam folder, which reads as id 0. This makes sure that the
    // folder found after the run was made by it.
    ASSERT_EQ(account->GetSpecialFolders(mftSpam), 0);
    auto run = receive();
    EXPECT_TRUE(run->Error().isEmpty()) << run->Error().toStdString();
    EXPECT_EQ(run->Caption(), QStringLiteral("Receiving mail: 4 (1 KB)"));

    const qint32 idAccount = account->idAccount();
    // The run created the folder through the database, and the account object here does not know
    // it yet. The id is saved first because the old pointer is not to be used after Load().
    accounts->Load(idAccount, true);
    account = accounts->FindAccount(idAccount);
    ASSERT_TRUE(account);
    const qint32 spamFolder = account->GetSpecialFolders(mftSpam);
    ASSERT_NE(spamFolder, 0) << "the run makes the Spam folder";
    EXPECT_EQ(subjectsIn(account->GetSpecialFolders(mftInbox)),
              (QStringList{QStringLiteral("earlier"), QStringLiteral("hello"), QStringLiteral("joke")}));
    EXPECT_EQ(subjectsIn(invoicesId), QStringList{QStringLiteral("Your invoice")});
    EXPECT_EQ(subjectsIn(spamFolder), QStringList{QStringLiteral("offer")});
    // Four and not five: the earlier message never came from the server.
    EXPECT_EQ(rememberedCount(), 4);
    EXPECT_EQ(serverCount(), 4) << "leave-on-server 0 deletes nothing";

    // The new-mail list holds the three unread arrivals outside Spam; the bus saw the reload.
    EXPECT_EQ(NewMail().Count(), 3);
    EXPECT_EQ(NewMail().FirstNewMailFolder(), account->GetSpecialFolders(mftInbox));
    // The events may still be queued when receive() returns, so the test waits for them. The
    // reload has to come exactly once, while the unread changes have only a lower bound, one for
    // each received message.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return listReloads == 1 && unreadChanges >= 4; }, Wait))
        << listReloads << " " << unreadChanges;

    // A second run stores nothing again.
    auto again = receive();
    EXPECT_TRUE(again->Error().isEmpty()) << again->Error().toStdString();
    EXPECT_EQ(again->Caption(), QStringLiteral("Receiving mail: 0"));
    // The four received messages and the earlier one. All four are still on the server, so only
    // the remembered rows keep them from being stored again.
    EXPECT_EQ(storedCount(), 5);

    // Every received message trained the filter: its own verdict, or a rule's filing in Spam.
    EXPECT_EQ(SpamFilterInstance()->SpamCount(), 13);
    EXPECT_EQ(SpamFilterInstance()->OKCount(), 15);
    // The new message has harmless words and a contact as its sender, so only the rule can bring
    // it to Spam. It then counts as spam: 13 becomes 14 and the good count stays at 15.
    storeMoveRule(QStringLiteral("junk"), spamFolder);
    deliver(MailSource(QStringLiteral("junk"), QStringLiteral("friend@example.org"), QStringLiteral("junk"),
                       "meeting agenda"));
    auto third = receive();
    EXPECT_TRUE(third->Error().isEmpty()) << third->Error().toStdString();
    EXPECT_EQ(subjectsIn(spamFolder), (QStringList{QStringLiteral("junk"), QStringLiteral("offer")}));
    EXPECT_EQ(SpamFilterInstance()->SpamCount(), 14);
    EXPECT_EQ(SpamFilterInstance()->OKCount(), 15);
}

TEST_F(Pop3ReceiveTest, FirstReceiveNotifiesNothing)
{
    deliver(MailSource(QStringLiteral("a"), QStringLiteral("anna@example.org"), QStringLiteral("one"), "x"));
    deliver(MailSource(QStringLiteral("b"), QStringLiteral("anna@example.org"), QStringLiteral("two"), "y"));
    auto run = receive();
    EXPECT_TRUE(run->Error().isEmpty()) << run->Error().toStdString();
    EXPECT_EQ(storedCount(), 2);
    // The account held no message when the run began, so both arrivals are stored without a
    // notice.
    EXPECT_EQ(NewMail().Count(), 0);
    // Once the account has mail, the next arrival is announced.
    deliver(
        MailSource(QStringLiteral("c"), QStringLiteral("anna@example.org"), QStringLiteral("three"), "z"));
    auto second = receive();
    EXPECT_TRUE(second->Error().isEmpty()) << second->Error().toStdString();
    EXPECT_EQ(storedCount(), 3);
    // Only "three" is counted. The first two are still on the server, but they are remembered and
    // not fetched again.
    EXPECT_EQ(NewMail().Count(), 1);
}

// A stored password the server refuses is asked for again with the prompt an account without a
// password gets (its password field empty, remember ticked): typed right, the run receives and a
// kept password is stored; given up, the run ends with the server's refusal, not as cancelled.
TEST_F(Pop3ReceiveTest, RefusedPasswordIsAskedForAgain)
{
    // Per case: whether the prompt is confirmed, whether its remember box stays ticked, the
    // password the database holds after the run, and how many messages the run adds.
    const struct
    {
        const char *name;
        bool accept, remember;
        const char *stored;
        int received;
    } cases[] = {
        {"typed, not kept", true, false, "wrong", 1},
        {"typed and kept", true, true, "testpw", 1},
        {"given up", false, true, "wrong", 0},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Through an object of its own: a run may have stored the typed password meanwhile.
            TMailAccountList wrong(fresh.get());
            wrong.Load(account->idAccount(), true);
            ASSERT_TRUE(wrong.FindAccount(account->idAccount()));
            wrong.FindAccount(account->idAccount())->SetInPass(QStringLiteral("wrong"));
            wrong.FindAccount(account->idAccount())->Store(false);
        }
        // Each case delivers one new message. Those of earlier cases stay on the server but are
        // remembered, so a successful run adds exactly one.
        deliver(MailSource(QStringLiteral("again%1").arg(++n), QStringLiteral("anna@example.org"),
                           QStringLiteral("After the prompt"), "x"));
        QStringList prompts;
        // The function answers the prompt in place of a window. It first checks what the prompt
        // offers and then fills in the right password in every case, so in "given up" it is the
        // returned false alone that ends the run.
        const TLoginPromptAnswer answer(
            [&](const QString &caption, QString &login, QString &password, bool &remember) {
                prompts << caption;
                EXPECT_EQ(login, QStringLiteral("test"));
                EXPECT_TRUE(password.isEmpty()) << "the refused password is not offered again";
                EXPECT_TRUE(remember);
                password = QStringLiteral("testpw");
                remember = c.remember;
                return c.accept;
            });
        const int before = storedCount();
        auto run = receive();
        // The list must hold exactly one caption: a right password brings no second prompt, and
        // giving up is not followed by another try.
        EXPECT_EQ(prompts, QStringList{LangText(6060).replace(QStringLiteral("%s"), QStringLiteral("Home"))});
        EXPECT_EQ(storedCount(), before + c.received);
        EXPECT_FALSE(run->Cancelled());
        if (c.received)
            EXPECT_TRUE(run->Error().isEmpty()) << run->Error().toStdString();
        else
            EXPECT_TRUE(run->Error().contains(QStringLiteral("Authentication failed")))
                << run->Error().toStdString();
        // Read through a new list, because account still holds the values set by the fixture and
        // would not show what the run wrote.
        TMailAccountList stored(fresh.get());
        stored.Load(account->idAccount(), true);
        ASSERT_TRUE(stored.FindAccount(account->idAccount()));
        EXPECT_EQ(stored.FindAccount(account->idAccount())->InPass(), QLatin1String(c.stored));
    }
}

TEST_F(Pop3ReceiveTest, LeaveOnServerDays)
{
    // A TDateTime counts in days, so start + 1 is noon of the next day and 1.0 / 1440 is one
    // minute.
    const TDateTime start = qrvl::EncodeDate(2025, 6, 1) + qrvl::EncodeTime(12, 0);
    const TDateTime minute = 1.0 / 1440;
    struct Case
    {
        // Each row gives the leave-on-server value, the clock of the second run, and the counts
        // expected afterwards. With 3 days, a second run after 2 days still finds both messages on
        // the server; one after 3 days and a minute deletes them and forgets their rows.
        int leave;
        TDateTime secondRun;
        int onServerAfterFirst, onServerAfterSecond, rememberedAfterSecond;
    } const cases[] = {
        {-1, start + 1, 0, 0, 0},
        {0, start + 30, 2, 2, 2},
        {3, start + 2, 2, 2, 2},
        {3, start + 3 + minute, 2, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.leave << " " << c.secondRun - start);
        ASSERT_TRUE(doveadm({QStringLiteral("expunge"), QStringLiteral("-u"), QStringLiteral("test"),
                             QStringLiteral("mailbox"), QStringLiteral("INBOX"), QStringLiteral("all")}));
        // The case with 0 ends with two remembered rows. They are removed here together with the
        // messages, so that rememberedCount() counts only the rows of the current case.
        fresh->ExecWriteSQL(1, QStringLiteral("delete from ReceivedMessageView where idAccount=:P0"),
                            account->idAccount(), false);
        account->SetLeaveMsg(c.leave);
        account->Store(false);
        // The stored messages are not removed between cases, so the check below is on the growth.
        // The same two sources are delivered in each case and have to be stored anew each time.
        const int before = storedCount();
        deliver(
            MailSource(QStringLiteral("l1"), QStringLiteral("a@example.org"), QStringLiteral("one"), "x"));
        deliver(
            MailSource(QStringLiteral("l2"), QStringLiteral("a@example.org"), QStringLiteral("two"), "y"));
        auto first = receive(start);
        EXPECT_TRUE(first->Error().isEmpty()) << first->Error().toStdString();
        EXPECT_EQ(serverCount(), c.onServerAfterFirst);
        // The second run gets no new mail; what changes is only the clock. Its work is to delete
        // what is due, without storing anything twice.
        auto second = receive(c.secondRun);
        EXPECT_TRUE(second->Error().isEmpty()) << second->Error().toStdString();
        EXPECT_EQ(serverCount(), c.onServerAfterSecond);
        EXPECT_EQ(rememberedCount(), c.rememberedAfterSecond);
        EXPECT_EQ(storedCount(), before + 2) << "each message stored once";
    }
}

TEST_F(Pop3ReceiveTest, ACutBetweenRetrieveAndQuitLosesNothing)
{
    account->SetLeaveMsg(-1);
    account->Store(false);
    for (int i = 1; i <= 3; ++i)
        deliver(MailSource(QStringLiteral("cut%1").arg(i), QStringLiteral("a@example.org"),
                           QStringLiteral("m%1").arg(i), "x"));
    // The connection dies after the second message was stored and its DELE sent.
    auto cut = receive(0, [](TCuttableThread &thread, int index) {
        // The index counts from 1, so the cut comes after the second of three messages. The error
        // expected below comes from the lost connection.
        if (index == 2)
            thread.cutClient();
    });
    EXPECT_FALSE(cut->Error().isEmpty());
    EXPECT_EQ(storedCount(), 2);
    EXPECT_EQ(serverCount(), 3) << "without QUIT the server deletes nothing";
    EXPECT_EQ(rememberedCount(), 2) << "rows stay until QUIT is answered";

    // The first two messages are remembered, so this run fetches only "m3" but deletes all three.
    // Without the remembered rows it would store "m1" and "m2" a second time.
    auto again = receive();
    EXPECT_TRUE(again->Error().isEmpty()) << again->Error().toStdString();
    EXPECT_EQ(storedCount(), 3);
    EXPECT_EQ(subjectsIn(account->GetSpecialFolders(mftInbox)),
              (QStringList{QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3")}));
    EXPECT_EQ(serverCount(), 0);
    EXPECT_EQ(rememberedCount(), 0);
}

// New messages share a transaction: their notices wait for its commit, which comes when it holds
// the batch's number of messages and at the end of the receive.
TEST_F(Pop3ReceiveTest, NewMessagesCommitInBatchesAndAreAnnouncedAfterTheCommit)
{
    // The account must not be empty, or the run would count as a first receive and the recorded
    // numbers would all be 0.
    storeEarlierMessage();
    account->SetLeaveMsg(-1);
    account->Store(false);
    for (int i = 1; i <= 7; ++i)
        deliver(MailSource(QStringLiteral("batch%1").arg(i), QStringLiteral("a@example.org"),
                           QStringLiteral("b%1").arg(i), "x"));
    intakeBatch = 3;
    std::vector<int> announced;
    // The hook notes how many messages are announced at the end of each message's step. The vector
    // is written by the run's thread and read only after receive() has joined it.
    auto run = receive(0, [&announced](TCuttableThread &, int) { announced.push_back(NewMail().Count()); });
    EXPECT_TRUE(run->Error().isEmpty()) << run->Error().toStdString();
    // With batches of 3, the hook after message 3 still sees 0, and the three notices show from
    // message 4 on. Message 7 sees the 6 of two full batches; its own batch is committed at the
    // end of the receive, which gives 7.
    EXPECT_EQ(announced, (std::vector<int>{0, 0, 0, 3, 3, 3, 6}));
    EXPECT_EQ(NewMail().Count(), 7);
    EXPECT_EQ(storedCount(), 8);
    EXPECT_EQ(serverCount(), 0) << "every DELE went out after its batch's commit";
    EXPECT_EQ(rememberedCount(), 0);
}

// A store that fails after the message's row was written (here the database refuses its sender's
// address once) takes back that message alone: the batch's other messages stay, and the message is
// kept as a readable wrapper, once.
TEST_F(Pop3ReceiveTest, AStoreFailingInsideABatchTakesBackOnlyItsOwnRows)
{
    // In Firebird a sequence keeps its value when a transaction or savepoint is rolled back. That
    // is what makes "refuse once" work: the failed store is undone, but the next attempt gets 2
    // and passes.
    fresh->ExecSQLStrings(1, QStringLiteral("CREATE SEQUENCE TEST_REFUSALS;"), false, false);
    fresh->ExecSQLStrings(1, QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'address refused once';"), false,
                          false);
    // SET TERM changes the end mark to ^, so that the semicolons inside the trigger do not cut it
    // into pieces. The address is tested before GEN_ID, so other senders do not use up the number
    // 1 that raises the exception.
    fresh->ExecSQLStrings(
        1,
        QStringLiteral("SET TERM ^ ;\n"
                       "CREATE TRIGGER TEST_REFUSE_ONCE FOR MESSAGEEMAILS BEFORE INSERT AS\n"
                       "BEGIN\n"
                       "  IF (NEW.EMAIL = 'refused@example.org' AND "
                       "GEN_ID(TEST_REFUSALS, 1) = 1) THEN\n"
                       "    EXCEPTION TEST_REFUSED;\n"
                       "END^\n"
                       "SET TERM ; ^\n"),
        false, false);
    deliver(MailSource(QStringLiteral("g1"), QStringLiteral("a@example.org"), QStringLiteral("first"), "x"));
    deliver(MailSource(QStringLiteral("r1"), QStringLiteral("refused@example.org"), QStringLiteral("refused"),
                       "x"));
    deliver(MailSource(QStringLiteral("g2"), QStringLiteral("a@example.org"), QStringLiteral("last"), "x"));
    // All three messages fit into one batch, so the refusal hits with "first" already written but
    // not committed, and with "last" still to come.
    intakeBatch = 3;
    auto run = receive();
    EXPECT_TRUE(run->Error().isEmpty()) << run->Error().toStdString();
    // GEN_ID with a step of 0 reads the sequence without moving it. 2 means two attempts: the
    // refused one and the one for the wrapper.
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select gen_id(TEST_REFUSALS, 0) from rdb$database")),
              2)
        << "the refused address was written a second time, for the wrapper";
    EXPECT_EQ(subjectsIn(account->GetSpecialFolders(mftInbox)),
              (QStringList{QStringLiteral("first"), QStringLiteral("last"), QStringLiteral("refused")}));
    EXPECT_EQ(storedCount(), 3);
    // The wrapped message is remembered like the others, so a later run will not fetch it again.
    EXPECT_EQ(rememberedCount(), 3);
}

// A receive killed (SIGKILL, in a process of its own) in the middle of its second batch keeps the
// first batch with its UIDs and deletes nothing; the next receive stores every message the server
// holds exactly once.
TEST_F(Pop3ReceiveTest, AKilledReceiveLosesNothingAndTheNextStoresEachMessageOnce)
{
    account->SetLeaveMsg(-1);
    account->Store(false);
    for (int i = 1; i <= 7; ++i)
        deliver(MailSource(QStringLiteral("killed%1").arg(i), QStringLiteral("a@example.org"),
                           QStringLiteral("k%1").arg(i), QByteArray("body line\r\n").repeated(40 * i)));
    const QStringList onServer = serverMessageIDs();
    // Checked before the kill, because the last comparison is only worth something if the server
    // really held all seven.
    ASSERT_EQ(onServer.size(), 7);

    QProcess probe;
    // The kill would end the test itself if the receive ran here. The probe gets the database, the
    // account and also the CA file, since the setting made in SetUpTestSuite() does not reach
    // another process.
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qrvl_intake_probe"),
                {QStringLiteral("pop3"), folder->path() + QStringLiteral("/probe-engine"),
                 fresh->DatabaseName(), QString::number(account->idAccount()), QStringLiteral("0"),
                 QStringLiteral("3"), QStringLiteral("5"), certificates->CAFile()});
    ASSERT_TRUE(probe.waitForFinished(Wait)) << probe.errorString().toStdString();
    const QByteArray said = probe.readAllStandardOutput() + probe.readAllStandardError();
    // Qt reports a process ended by a signal as CrashExit. A normal exit would mean that the probe
    // stopped for some other reason, and its output is then shown.
    ASSERT_EQ(probe.exitStatus(), QProcess::CrashExit) << said.toStdString();
    EXPECT_EQ(storedCount(), 3) << "the first batch of three is committed, 4 and 5 were open";
    EXPECT_EQ(rememberedCount(), 3);
    EXPECT_EQ(serverCount(), 7) << "without QUIT the server deletes nothing";

    auto again = receive();
    EXPECT_TRUE(again->Error().isEmpty()) << again->Error().toStdString();
    // Messages 1 to 3 are remembered and only deleted, 4 to 7 are fetched again. Both lists are
    // sorted and keep duplicates, so equality proves that none is missing and none is stored
    // twice.
    EXPECT_EQ(storedMessageIDs(), onServer);
    EXPECT_EQ(serverCount(), 0);
    EXPECT_EQ(rememberedCount(), 0);
}

TEST_F(Pop3ReceiveTest, EmptyMaildropAndCancelAgainstASilentPeer)
{
    // An empty maildrop: no listing command is sent, the caption counts 0.
    {
        TScriptedPeer peer;
        // The script goes from STAT straight to QUIT, so a UIDL or LIST from the client would be
        // reported in Failure().
        loggedIn(peer).Expect("STAT\r\n").Send("+OK 0 0\r\n").Expect("QUIT\r\n").Send("+OK bye\r\n");
        peer.Start();
        account->SetInServer(QStringLiteral("127.0.0.1"));
        account->SetInPort(peer.Port());
        account->SetInSSL(0);
        account->SetInLogin(QStringLiteral("u"));
        account->SetInPass(QStringLiteral("p"));
        account->Store(false);
        auto run = receive();
        EXPECT_TRUE(peer.WaitDone(Wait));
        EXPECT_TRUE(peer.Failure().isEmpty()) << peer.Failure().toStdString();
        EXPECT_TRUE(run->Error().isEmpty()) << run->Error().toStdString();
        EXPECT_EQ(run->Caption(), QStringLiteral("Receiving mail: 0"));
    }
    // A peer that stops answering in the middle of RETR: cancel ends the run within a second.
    TScriptedPeer peer;
    // The reply to RETR stops after one header line and lacks the closing dot, so the run has to
    // wait for more. Mark() tells the test that this point is reached; a cancel before it would
    // test something else.
    loggedIn(peer)
        .Expect("STAT\r\n")
        .Send("+OK 1 100\r\n")
        .Expect("UIDL\r\n")
        .Send("+OK\r\n1 uid-a\r\n.\r\n")
        .Expect("LIST\r\n")
        .Send("+OK\r\n1 100\r\n.\r\n")
        .Expect("RETR 1\r\n")
        .Send("+OK\r\nSubject: x\r\n")
        .Mark()
        .Stall();
    peer.Start();
    account->SetInPort(peer.Port());
    account->Store(false);
    // The thread is used directly, because receive() returns only after the end of the run and the
    // test has to cancel in the middle.
    TMailThread thread(*fresh, account->idAccount(), mtkReceive);
    thread.start();
    ASSERT_TRUE(peer.WaitForMark(Wait)) << peer.Failure().toStdString();
    QElapsedTimer timer;
    timer.start();
    thread.Cancel(true);
    // The long limit keeps a hanging thread from blocking the test program. The real demand is the
    // one second checked on the next line.
    ASSERT_TRUE(thread.wait(QDeadlineTimer(5000)));
    EXPECT_LT(timer.elapsed(), 1000);
    // Error() stays empty on a cancel, while ErrorText() gives the state shown to the user.
    EXPECT_TRUE(thread.Error().isEmpty()) << "a cancel is no error";
    EXPECT_EQ(thread.ErrorText(), QStringLiteral("Cancelled"));
    // The half-received message leaves neither a stored message nor a remembered row, so the next
    // run can fetch it again.
    EXPECT_EQ(storedCount(), 0);
    EXPECT_EQ(rememberedCount(), 0);
}

} // namespace

namespace {

TEST_F(Pop3ReceiveTest, AnUnreadableMessageIsKeptWholeAndBlocksNothing)
{
    storeEarlierMessage();
    // A uuencoded block whose first line is of no known scheme stops the MIME reader.
    const QByteArray broken =
        MailSource(QStringLiteral("broken"), QStringLiteral("a@example.org"), QStringLiteral("broken"),
                   "begin 644 f.txt\r\n\x01\x02garbage\r\nend");
    deliver(broken);
    deliver(MailSource(QStringLiteral("after"), QStringLiteral("a@example.org"), QStringLiteral("after"),
                       "fine"));
    auto run = receive();
    EXPECT_TRUE(run->Error().isEmpty()) << run->Error().toStdString();
    EXPECT_EQ(subjectsIn(account->GetSpecialFolders(mftInbox)),
              (QStringList{QStringLiteral("after"), QStringLiteral("broken"), QStringLiteral("earlier")}));
    // The unreadable message is remembered too. Otherwise each run would fetch it and store
    // another copy.
    EXPECT_EQ(rememberedCount(), 2);

    TMessageList list(fresh.get());
    list.LoadFromFolder(account->GetSpecialFolders(mftInbox), false);
    // The attachments are loaded in a step of their own after the folder's messages; the check of
    // their count below depends on it.
    list.LoadAttachments();
    TMessage *kept = nullptr;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Get(i)->Subject() == QStringLiteral("broken"))
            kept = list.Get(i);
    ASSERT_TRUE(kept);
    // The wrapper still shows the sender and subject of the original, so the user can find it, and
    // carries the whole source as its single attachment.
    EXPECT_EQ(kept->FromAddress(), QStringLiteral("a@example.org"));
    ASSERT_EQ(kept->Attachments().Count(), 1);
    EXPECT_EQ(kept->Attachments().Get(0)->Data(), broken) << "the source byte for byte";
}

} // namespace

namespace {

TEST_F(Pop3ReceiveTest, SignInProblemsEndTheRunBeforeConnecting)
{
    // error is compared with Error() and state with ErrorText(). They differ for a cancelled
    // prompt, which is no error, and are the same text for a refused sign-in.
    struct Case
    {
        const char *name;
        QString login, password;
        QString error, state;
    };
    const Case cases[] = {
        // The login prompt is answered "cancelled" while no window provides it.
        {"no password, prompt cancelled", QStringLiteral("u"), QString(), QString(),
         QStringLiteral("Cancelled")},
        // A token sign-in on a host of no known provider names no address: not the account's own.
        {"OAuth address not the account's", QStringLiteral("XOAUTH2"), QStringLiteral("refresh"),
         LangText(4283), LangText(4283)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedPeer peer;
        // The peer sends no greeting and only records what it gets. An empty Received() after the
        // run shows that no command and no part of a login was sent.
        peer.Stall();
        peer.Start();
        account->SetInServer(QStringLiteral("127.0.0.1"));
        account->SetInPort(peer.Port());
        account->SetInSSL(0);
        account->SetInLogin(c.login);
        account->SetInPass(c.password);
        account->Store(false);
        auto run = receive();
        EXPECT_EQ(run->Error(), c.error);
        EXPECT_EQ(run->ErrorText(), c.state);
        EXPECT_TRUE(peer.Received().isEmpty());
    }
}

} // namespace

namespace {

// A scripted server of two messages ("first", "second") after login.
class Pop3ListTest : public Pop3ReceiveTest
{
protected:
    // In the tests this comes after the peer's Start(), with the port it then has. The Store() at
    // the end is needed because the run loads the account from the database.
    void pointAt(const TScriptedPeer &APeer)
    {
        account->SetInServer(QStringLiteral("127.0.0.1"));
        account->SetInPort(APeer.Port());
        account->SetInSSL(0);
        account->SetInLogin(QStringLiteral("u"));
        account->SetInPass(QStringLiteral("p"));
        account->Store(false);
    }
    static QByteArray retrieved(const char *ASubject)
    {
        // "+OK" opens the reply, and a line with a single dot ends it, as POP3 asks for replies of
        // several lines.
        return "+OK\r\n" +
               MailSource(QString::fromLatin1(ASubject), QStringLiteral("a@example.org"),
                          QString::fromLatin1(ASubject), "x") +
               "\r\n.\r\n";
    }
};

TEST_F(Pop3ListTest, UIDsAreMatchedByMessageNumberNotByPosition)
{
    storeEarlierMessage();
    {
        TScriptedPeer peer;
        // The account leaves mail on the server, so the script has no DELE between RETR and QUIT.
        // The run remembers "uid-a", which the second half builds on.
        loggedIn(peer)
            .Expect("STAT\r\n")
            .Send("+OK 1 100\r\n")
            .Expect("UIDL\r\n")
            .Send("+OK\r\n1 uid-a\r\n.\r\n")
            .Expect("LIST\r\n")
            .Send("+OK\r\n1 100\r\n.\r\n")
            .Expect("RETR 1\r\n")
            .Send(retrieved("first"))
            .Expect("QUIT\r\n")
            .Send("+OK bye\r\n");
        peer.Start();
        pointAt(peer);
        auto run = receive();
        EXPECT_TRUE(run->Error().isEmpty()) << run->Error().toStdString();
        EXPECT_TRUE(peer.WaitDone(Wait));
        EXPECT_EQ(peer.Failure(), QString());
    }
    // The server lists message 2 first: message 1 is still "uid-a", so only message 2 is new.
    TScriptedPeer peer;
    // Matching by position would take "uid-b" for message 1 and send RETR 1, which the script
    // answers with a failure. Matched by number, message 1 is known and only RETR 2 follows.
    loggedIn(peer)
        .Expect("STAT\r\n")
        .Send("+OK 2 200\r\n")
        .Expect("UIDL\r\n")
        .Send("+OK\r\n2 uid-b\r\n1 uid-a\r\n.\r\n")
        .Expect("LIST\r\n")
        .Send("+OK\r\n2 100\r\n1 100\r\n.\r\n")
        .Expect("RETR 2\r\n")
        .Send(retrieved("second"))
        .Expect("QUIT\r\n")
        .Send("+OK bye\r\n");
    peer.Start();
    pointAt(peer);
    auto run = receive();
    EXPECT_TRUE(run->Error().isEmpty()) << run->Error().toStdString();
    EXPECT_TRUE(peer.WaitDone(Wait));
    EXPECT_EQ(peer.Failure(), QString());
    const QStringList subjects = subjectsIn(account->GetSpecialFolders(mftInbox));
    // Counted one by one, as the folder also holds the earlier message.
    EXPECT_EQ(subjects.count(QStringLiteral("first")), 1);
    EXPECT_EQ(subjects.count(QStringLiteral("second")), 1);
}

TEST_F(Pop3ListTest, ABrokenListEndsTheRunWithoutTakingAMessage)
{
    // Uidl and List are the lines between "+OK" and the closing dot; Error is a piece of text that
    // the run's error has to contain.
    struct Case
    {
        const char *Name;
        QByteArray Uidl;
        QByteArray List;
        const char *Error;
    };
    // STAT announces two messages in each case. So "1 uid-a" alone leaves message 2 without a UID,
    // and "3 uid-c" is one beyond the count.
    const Case cases[] = {
        {"an empty line inside LIST", "1 uid-a\r\n2 uid-b\r\n", "1 100\r\n\r\n2 100\r\n", "LIST"},
        {"a UIDL line without number", "1 uid-a\r\nuid-b\r\n", "1 100\r\n2 100\r\n", "UIDL"},
        {"a message without UID", "1 uid-a\r\n", "1 100\r\n2 100\r\n", "message 2"},
        {"a number beyond the count", "1 uid-a\r\n3 uid-c\r\n", "1 100\r\n2 100\r\n", "message 3"},
        {"a number given twice", "1 uid-a\r\n1 uid-b\r\n", "1 100\r\n2 100\r\n", "twice"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedPeer peer;
        loggedIn(peer)
            .Expect("STAT\r\n")
            .Send("+OK 2 200\r\n")
            .Expect("UIDL\r\n")
            .Send("+OK\r\n" + c.Uidl + ".\r\n");
        // Only the first case has a valid UIDL reply and gets as far as LIST. In the others the
        // run gives up after UIDL, and a LIST command would not match the script.
        if (QByteArray(c.Error) == "LIST")
            peer.Expect("LIST\r\n").Send("+OK\r\n" + c.List + ".\r\n");
        // The run still takes its leave with QUIT after a broken list. No DELE was sent, so this
        // deletes nothing.
        peer.Expect("QUIT\r\n").Send("+OK bye\r\n");
        peer.Start();
        pointAt(peer);
        auto run = receive();
        EXPECT_TRUE(run->Error().contains(QLatin1String(c.Error))) << run->Error().toStdString();
        EXPECT_TRUE(peer.WaitDone(Wait));
        EXPECT_EQ(peer.Failure(), QString());
        EXPECT_EQ(storedCount(), 0);
        EXPECT_EQ(rememberedCount(), 0);
    }
}

TEST_F(Pop3ListTest, AnEchoedPasswordIsNotInTheRunsError)
{
    // The error the user sees is also the line the Mail log gets.
    TScriptedPeer peer;
    // Written out in full, since loggedIn() ends with an accepted password and here the server
    // refuses it and repeats the command. No prompt answer is set up, so asking again is given up
    // and the run ends with the server's refusal.
    peer.Send("+OK ready\r\n")
        .Expect("CAPA\r\n")
        .Send("-ERR\r\n")
        .Expect("USER u\r\n")
        .Send("+OK\r\n")
        .Expect("PASS p\r\n")
        .Send("-ERR [AUTH] PASS p is not right\r\n");
    peer.Start();
    pointAt(peer);
    auto run = receive();
    // The two checks belong together: the server's reason still reaches the user, but without the
    // password. "PASS p" is searched for because a single "p" may well occur in other words of the
    // text.
    EXPECT_TRUE(run->Error().contains(QLatin1String("is not right"))) << run->Error().toStdString();
    EXPECT_FALSE(run->Error().contains(QLatin1String("PASS p"))) << run->Error().toStdString();
}

} // namespace
