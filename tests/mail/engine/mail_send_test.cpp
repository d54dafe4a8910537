// The SMTP send run on a real database against two SMTP peers on 127.0.0.1 (STARTTLS and AUTH):
// due messages go out grouped by server with the envelope's international domains in ASCII form
// and no Bcc header, sent messages become Sent copies, and refused recipients fail only their
// own message. Also the greeting's address literal.

#include "mail/engine/mail_thread.h"

#include "db/db_connection.h"
#include "mail/mime/smtp.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_identities.h"
#include "mail/model/mail_rules.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "platform/line_connection.h"
#include "tests/common/peer_process.h"
#include "tests/common/scripted_peer.h"
#include "tests/common/test_certificates.h"
#include "tests/common/test_support.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/mail/engine/smtp_sink.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace {

// Each test stores messages in the Outbox of a fresh database, runs one send thread over them to
// its end, and compares three things: the envelopes the peers took, the run's error text and the
// folder of each message afterwards. The fixture's account has two identities, Ann on the first
// peer and Bob on the second, so the From field of a message decides which peer should see it. The
// run is given only the database connection and the account's id, so whatever it should act on has
// to be stored before it starts. The peers keep their envelopes for the whole test, so counts add
// up over several runs. The last two tests need no database: they check the address literal by
// itself and in a scripted greeting.
constexpr int Wait = 30000;

// A value that is missing or is no array gives an empty list, since toArray() then returns an
// empty array. A lacking "to" field therefore shows up as a failed comparison and not as a crash.
QStringList strings(const QJsonValue &Value)
{
    QStringList result;
    for (const QJsonValue &v : Value.toArray())
        result.append(v.toString());
    return result;
}

// The certificates and their folder are shared by the whole suite, while the database, both peers
// and the account are made anew for each test. No test depends on envelopes or messages another
// one left behind.
class MailSendTest : public FreshDatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        FreshDatabaseTest::SetUpTestSuite();
        folder = std::make_unique<QTemporaryDir>();
        certificates = std::make_unique<TTestCertificates>(folder->path());
        // The peers' certificates come from this test CA, so it has to be registered before the
        // first connection is made. The setting is static and holds for the whole process until it
        // is cleared.
        TLineConnection::SetExtraCAFileForTests(certificates->CAFile());
    }
    static void TearDownTestSuite()
    {
        // The setting is cleared first because it names a file in the temporary folder, which is
        // deleted when folder is reset.
        TLineConnection::SetExtraCAFileForTests(QString());
        certificates.reset();
        folder.reset();
    }
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        // A failed ASSERT leaves SetUp at once and gtest skips the test body, but TearDown still
        // runs. It therefore has to cope with members that were never set, which reset() on an
        // empty unique_ptr does.
        ASSERT_TRUE(certificates->Ok());
        first = std::make_unique<TSmtpSink>(certificates->Localhost());
        second = std::make_unique<TSmtpSink>(certificates->Localhost());
        ASSERT_TRUE(first->Peer->Started()) << first->Peer->Errors().toStdString();
        ASSERT_TRUE(second->Peer->Started()) << second->Peer->Errors().toStdString();

        accounts = std::make_unique<TMailAccountList>(fresh.get());
        account = accounts->AddNew();
        account->SetName(QStringLiteral("Home"));
        account->SetInProtocol(0);
        account->SetInServer(QStringLiteral("localhost"));
        // The default folders must exist and be stored before a test writes messages: outbox and
        // sentItems are looked up among them at the end of SetUp.
        account->CreateDefaultFolders();
        account->Store(false);
        account->StoreFolders(false);
        // The account's own server, reached by STARTTLS with a login.
        TMailSMTPServer *own = account->OutServer();
        own->SetServer(QStringLiteral("localhost"));
        // The port and the SSL mode belong together: the peer's "smtp" port starts in plain text
        // and is used with mode 1, its "smtps" port speaks TLS at once and is used with mode 2
        // below.
        own->SetPort(first->Peer->Port(QStringLiteral("smtp")));
        own->SetSSL(1);
        own->SetLogin(QStringLiteral("test"));
        own->SetPass(QStringLiteral("testpw"));
        own->Store(false);
        // A second server with TLS from the first byte, for the second identity.
        TMailSMTPServer *other = account->SMTPServers().AddNew();
        other->SetServer(QStringLiteral("localhost"));
        other->SetPort(second->Peer->Port(QStringLiteral("smtps")));
        other->SetSSL(2);
        other->SetLogin(QStringLiteral("test"));
        other->SetPass(QStringLiteral("testpw"));
        other->Store(false);
        TMailIdentity *ann = account->DefIdentity();
        ann->SetUserName(QStringLiteral("Ann"));
        ann->SetEmail(QStringLiteral("ann@example.org"));
        ann->Store(false);
        TMailIdentity *bob = account->Identities().AddNew();
        bob->SetUserName(QStringLiteral("Bob"));
        bob->SetEmail(QStringLiteral("bob@example.org"));
        // This ties Bob to the second server. Ann's identity gets no server of its own, and her
        // mail goes out by the account's own server, the first peer.
        bob->SetidServer(other->idServer());
        bob->Store(false);
        // The new name changes one of the account's own columns, so that the Store after it writes
        // the account again, now together with its outgoing server.
        account->SetName(QStringLiteral("Home2"));
        account->Store(false);
        outbox = account->GetSpecialFolders(mftOutbox);
        sentItems = account->GetSpecialFolders(mftSentItems);
    }
    void TearDown() override
    {
        // The account list was made on the fresh database's connection, so it goes before the base
        // class takes the database down. The account pointer is not usable after this.
        accounts.reset();
        first.reset();
        second.reset();
        FreshDatabaseTest::TearDown();
    }

    // An Outbox message; Date gives its send time. Header bytes are read one character per byte.
    qint64 outboxMessage(const QString &From, const QString &Headers,
                         const QString &Date = QStringLiteral("Tue, 5 Mar 2024 10:00:00 +0000"),
                         const QString &Subject = QStringLiteral("out"))
    {
        TMessageList messages(fresh.get());
        TMessage *message = messages.AddNew();
        message->SetSourceText((QStringLiteral("From: ") + From + QStringLiteral("\r\n") + Headers +
                                QStringLiteral("Subject: ") + Subject + QStringLiteral("\r\nDate: ") + Date +
                                QStringLiteral("\r\n\r\nhello\r\n"))
                                   .toLatin1());
        // Account and folder are set before the Store: the run looks for the account's Outbox
        // messages in the database, and folderOf searches by account.
        message->SetidAccount(account->idAccount());
        message->SetidFolder(outbox);
        message->Store(false, true, false);
        return message->idItem();
    }
    qint32 folderOf(qint64 Id)
    {
        // A new list is loaded on each call, so the answer is what the run wrote to the database
        // and not an object from before it. The result is -1 when the account has no such message,
        // which equals no folder id the tests expect.
        TMessageList messages(fresh.get());
        messages.LoadFromAccount(account->idAccount(), false);
        for (int i = 0; i < messages.Count(); ++i)
            if (messages.Get(i)->idItem() == Id)
                return messages.Get(i)->idFolder();
        return -1;
    }
    // One send run to its end; the run's clock stands at 1 June 2024.
    std::unique_ptr<TMailThread> send()
    {
        auto run = std::make_unique<TMailThread>(*fresh, account->idAccount(), mtkSend);
        // The clock has to be replaced before start(), since the run reads it on its own thread.
        // With a fixed time, whether a message is due depends only on its Date field and not on
        // the day the tests are run.
        run->Now = [] { return TDateTime(45444.5); };
        run->start();
        // Error and FailedCount are read by the callers after this wait, when the thread has
        // ended. A timeout marks the test as failed but does not stop it.
        EXPECT_TRUE(run->wait(Wait));
        return run;
    }

    static std::unique_ptr<QTemporaryDir> folder;
    static std::unique_ptr<TTestCertificates> certificates;
    std::unique_ptr<TSmtpSink> first, second;
    std::unique_ptr<TMailAccountList> accounts;
    // Borrowed from accounts, never deleted by the fixture.
    TMailAccount *account = nullptr;
    qint32 outbox = 0, sentItems = 0;
};

std::unique_ptr<QTemporaryDir> MailSendTest::folder;
std::unique_ptr<TTestCertificates> MailSendTest::certificates;

TEST_F(MailSendTest, AMessageWrittenJustNowIsDueThoughItsDateNamesTheNextSecond)
{
    EnglishTexts english;
    // The run's clock stands at 12:00:00; a Date header rounds a message written at 12:00:00.6 up.
    const TDateTime now = 45444.5, second = 1.0 / qrvl::SecondsPerDay;
    const QString to = QStringLiteral("To: x@example.org\r\n");
    const qint64 rounded =
        outboxMessage(QStringLiteral("Ann <ann@example.org>"), to, DateTimeToInternetStr(now + second));
    const qint64 later =
        outboxMessage(QStringLiteral("Ann <ann@example.org>"), to, DateTimeToInternetStr(now + 2 * second));
    const auto run = send();
    EXPECT_TRUE(run->Error().isEmpty()) << run->Error().toStdString();
    EXPECT_EQ(folderOf(rounded), sentItems);
    EXPECT_EQ(folderOf(later), outbox) << "two seconds ahead is a time of its own";
    EXPECT_EQ(first->Envelopes().size(), 1);
}

TEST_F(MailSendTest, SendsDueMessagesByServerAndFilesTheSentCopies)
{
    EnglishTexts english;
    // One recipient in each of To, Cc and Bcc. The envelope must list all three in that order,
    // with the Cc domain as xn--bcher-kva, while the transmitted text must not show the Bcc field.
    const qint64 annMessage = outboxMessage(
        QStringLiteral("Ann <ann@example.org>"),
        QStringLiteral("To: x@example.org\r\nCc: y@mail.b\u00fccher.example\r\nBcc: hidden@example.net\r\n"));
    const qint64 bobMessage =
        outboxMessage(QStringLiteral("Bob <bob@example.org>"), QStringLiteral("To: z@example.org\r\n"));
    const qint64 later =
        outboxMessage(QStringLiteral("Ann <ann@example.org>"), QStringLiteral("To: x@example.org\r\n"),
                      QStringLiteral("Mon, 1 Jan 2035 10:00:00 +0000"));
    // Eve's message is old enough to be due, but her address is no identity of the account. It
    // stays in the Outbox without making the run report an error.
    const qint64 stranger =
        outboxMessage(QStringLiteral("Eve <eve@example.org>"), QStringLiteral("To: x@example.org\r\n"));

    const auto run = send();
    EXPECT_TRUE(run->Error().isEmpty()) << run->Error().toStdString();

    const QList<QJsonObject> own = first->Envelopes(), other = second->Envelopes();
    // The sizes are asserted and not just expected, because own[0] and other[0] are read next.
    ASSERT_EQ(own.size(), 1);
    ASSERT_EQ(other.size(), 1);
    EXPECT_EQ(own[0].value(QStringLiteral("from")).toString(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(strings(own[0].value(QStringLiteral("to"))),
              (QStringList{QStringLiteral("x@example.org"), QStringLiteral("y@mail.xn--bcher-kva.example"),
                           QStringLiteral("hidden@example.net")}));
    EXPECT_EQ(own[0].value(QStringLiteral("login")).toString(), QStringLiteral("test"));
    EXPECT_TRUE(own[0].value(QStringLiteral("tls")).toBool()) << "STARTTLS before the login";
    // Texts are counted from 1, unlike the list of envelopes: Text(1) belongs to own[0].
    const QByteArray text = first->Text(1);
    EXPECT_FALSE(text.contains("Bcc:")) << text.constData();
    EXPECT_TRUE(text.contains("X-Mailer: Quorvantelix Mail  v. ")) << text.constData();
    EXPECT_EQ(strings(other[0].value(QStringLiteral("to"))), QStringList{QStringLiteral("z@example.org")});
    EXPECT_TRUE(other[0].value(QStringLiteral("tls")).toBool());

    EXPECT_EQ(folderOf(annMessage), sentItems);
    EXPECT_EQ(folderOf(bobMessage), sentItems);
    EXPECT_EQ(folderOf(later), outbox) << "a message scheduled for later waits";
    EXPECT_EQ(folderOf(stranger), outbox) << "a sender that is none of the identities is never sent";

    // Read from the database again: the two copies are Ann's and Bob's messages, and both must be
    // marked as read.
    TMessageList sent(fresh.get());
    sent.LoadFromFolder(sentItems, false);
    ASSERT_EQ(sent.Count(), 2);
    for (int i = 0; i < sent.Count(); ++i) {
        EXPECT_FALSE(sent.Get(i)->Unread());
        EXPECT_EQ(sent.Get(i)->Status(), msNew);
    }

    // A second run finds nothing due and sends nothing again.
    const auto again = send();
    EXPECT_TRUE(again->Error().isEmpty());
    // Still 1 and not 2, as the peers have counted since SetUp. The later message and the
    // stranger's are still in the Outbox during this second run.
    EXPECT_EQ(first->Envelopes().size(), 1);
    EXPECT_EQ(second->Envelopes().size(), 1);
}

TEST_F(MailSendTest, RefusedRecipientsFailOnlyTheirMessage)
{
    EnglishTexts english;
    const struct
    {
        QStringList To;
        int Accepted;
        QString Error;
    } cases[] = {
        {{QStringLiteral("ok@example.org")}, 1, QString()},
        {{QStringLiteral("refused1@example.org")},
         0,
         QStringLiteral("refused1@example.org: 5.1.1 No mailbox refused1@example.org")},
        {{QStringLiteral("refused1@example.org"), QStringLiteral("refused2@example.org")}, 0, LangText(6308)},
        {{QStringLiteral("ok@example.org"), QStringLiteral("refused2@example.org")},
         1,
         QStringLiteral("refused2@example.org: 5.1.1 No mailbox refused2@example.org")},
        {{QStringLiteral("j\u00f6rg@example.org")},
         0,
         LangText(6309).replace(QStringLiteral("%s"), QStringLiteral("j\u00f6rg@example.org"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.To.join(QLatin1Char(',')).toStdString());
        // One message per recipient: a refusal stops its own message only.
        QList<qint64> ids;
        for (const QString &to : c.To)
            ids.append(outboxMessage(QStringLiteral("Ann <ann@example.org>"),
                                     QStringLiteral("To: ") + to + QStringLiteral("\r\n")));
        // The peer lives through all cases, so only the difference counts. The fourth case, for
        // example, starts with the 1 envelope of the first case and must end with 2.
        const int before = int(first->Envelopes().size());
        const auto run = send();
        EXPECT_EQ(run->Error(), c.Error);
        EXPECT_EQ(first->Envelopes().size() - before, c.Accepted);
        for (int i = 0; i < ids.size(); ++i) {
            // The expected folder follows from the address alone: names beginning with "refused"
            // or with j stay in the Outbox. The address of a new case has to keep to this pattern.
            const bool refused = c.To[i].startsWith(QLatin1String("refused")) || c.To[i].startsWith(u'j');
            EXPECT_EQ(folderOf(ids[i]), refused ? outbox : sentItems) << c.To[i].toStdString();
        }
        // Clear the Outbox for the next case.
        for (const qint64 id : ids)
            fresh->ExecWriteSQL(1, QStringLiteral("delete from MessageView where idMessage=:P0"), id, false);
    }
}

TEST_F(MailSendTest, ARefusalIsTriedOnceAndHoldsBackNoOtherServer)
{
    // The refused message is stored first, with one for the other server and one for the same
    // server behind it. Both must still go out in the same run.
    EnglishTexts english;
    const qint64 refused = outboxMessage(QStringLiteral("Ann <ann@example.org>"),
                                         QStringLiteral("To: refused9@example.org\r\n"));
    const qint64 other =
        outboxMessage(QStringLiteral("Bob <bob@example.org>"), QStringLiteral("To: z@example.org\r\n"));
    const qint64 ok =
        outboxMessage(QStringLiteral("Ann <ann@example.org>"), QStringLiteral("To: ok@example.org\r\n"));
    const auto run = send();
    EXPECT_EQ(run->Error(), QStringLiteral("refused9@example.org: 5.1.1 No mailbox refused9@example.org"));
    EXPECT_EQ(run->FailedCount(), 1) << "the refused message is not tried again";
    EXPECT_EQ(first->Envelopes().size(), 1);
    EXPECT_EQ(second->Envelopes().size(), 1);
    EXPECT_EQ(folderOf(refused), outbox);
    EXPECT_EQ(folderOf(other), sentItems);
    EXPECT_EQ(folderOf(ok), sentItems);
}

TEST_F(MailSendTest, AMessageWithoutAStoredServerStaysAndTheRunSaysSo)
{
    EnglishTexts english;
    // Bob's server row is gone (deleted behind the account's back).
    const qint32 bobServer = account->Identities().Get(1)->idServer();
    // With an id of 0 the delete below would remove nothing and the test would no longer cover a
    // lost server. Index 1 is Bob, who was added after the default identity Ann.
    ASSERT_NE(bobServer, 0);
    // The row is deleted directly in the database, so the fixture's account still holds the
    // server. The run does not see that object, only the connection and the account's id.
    fresh->ExecWriteSQL(1, QStringLiteral("delete from MailSMTPServerView where idServer=:P0"), bobServer,
                        false);

    // Bob's message first in the Outbox: Ann's behind it still goes out.
    const qint64 stranded =
        outboxMessage(QStringLiteral("Bob <bob@example.org>"), QStringLiteral("To: z@example.org\r\n"));
    const qint64 ok =
        outboxMessage(QStringLiteral("Ann <ann@example.org>"), QStringLiteral("To: ok@example.org\r\n"));
    auto run = send();
    EXPECT_EQ(run->Error(), LangText(6310));
    EXPECT_EQ(first->Envelopes().size(), 1);
    EXPECT_EQ(second->Envelopes().size(), 0);
    EXPECT_EQ(folderOf(stranded), outbox);
    EXPECT_EQ(folderOf(ok), sentItems);

    // Alone in the Outbox it still makes the run report, though nothing is due.
    run = send();
    EXPECT_EQ(run->Error(), LangText(6310));
    // The count is still the 1 from the first run: nothing was sent this time, and the error comes
    // from Bob's message alone.
    EXPECT_EQ(first->Envelopes().size(), 1);
    EXPECT_EQ(folderOf(stranded), outbox);
}

TEST_F(MailSendTest, OutgoingRulesFileTheSentCopy)
{
    const qint32 drafts = account->GetSpecialFolders(mftDrafts);
    const qint32 deleted = account->GetSpecialFolders(mftDeletedItems);
    // A missing folder must stop the test here, since its id is used as the target of a rule or as
    // the expected result.
    ASSERT_GT(drafts, 0);
    ASSERT_GT(deleted, 0);
    // Outgoing rules by subject word: one moves, one deletes.
    TMailRuleList rules(fresh.get());
    // Builds a rule with one condition, the subject contains Word, and one action. Folder matters
    // for the move; the deleting rule passes 0 and its message is still expected in Deleted Items.
    const auto addRule = [&](const QString &Word, int Kind, qint32 Folder) {
        TMailRule *rule = rules.AddNew();
        rule->SetName(Word);
        rule->SetApplyToOutMessages(true);
        TMailRuleCondition *condition = rule->AddNewCondition();
        condition->Field = rfSubject;
        condition->Check = rcContains;
        condition->Text = Word;
        TMailRuleAction *action = rule->AddNewAction();
        action->Action = Kind;
        action->idFolder = Folder;
    };
    addRule(QStringLiteral("filed"), raMove, drafts);
    addRule(QStringLiteral("trash"), raDelete, 0);
    // The rules and their conditions and actions are stored by separate calls. Both are needed
    // before the run, as this list is local to the test and the run works from the database.
    rules.Store(false);
    rules.StoreCondActions(false);

    const auto message = [&](const QString &Subject) {
        return outboxMessage(QStringLiteral("Ann <ann@example.org>"), QStringLiteral("To: x@example.org\r\n"),
                             QStringLiteral("Tue, 5 Mar 2024 10:00:00 +0000"), Subject);
    };
    // "plain" contains neither word and takes the usual way to the Sent folder, "to be filed"
    // matches only the moving rule and "trash this" only the deleting one.
    const qint64 plain = message(QStringLiteral("plain"));
    const qint64 filed = message(QStringLiteral("to be filed"));
    const qint64 trash = message(QStringLiteral("trash this"));

    const auto run = send();
    EXPECT_TRUE(run->Error().isEmpty()) << run->Error().toStdString();
    EXPECT_EQ(first->Envelopes().size(), 3) << "rules act on what was sent";
    EXPECT_EQ(folderOf(plain), sentItems);
    EXPECT_EQ(folderOf(filed), drafts);
    EXPECT_EQ(folderOf(trash), deleted);
}

TEST(SmtpGreetingTest, AddressLiterals)
{
    // IPv4 addresses are just put in brackets, IPv6 addresses also get the tag "IPv6:", so ::1
    // becomes [IPv6:::1] with three colons in a row. An IPv4 address mapped into IPv6 is written
    // as plain IPv4, and a zone such as %eth0 is dropped. An empty address gives an empty literal
    // and not a pair of brackets.
    const struct
    {
        QString Address, Literal;
    } cases[] = {
        {QStringLiteral("127.0.0.1"), QStringLiteral("[127.0.0.1]")},
        {QStringLiteral("192.0.2.7"), QStringLiteral("[192.0.2.7]")},
        {QStringLiteral("::1"), QStringLiteral("[IPv6:::1]")},
        {QStringLiteral("2001:db8::5"), QStringLiteral("[IPv6:2001:db8::5]")},
        {QStringLiteral("::ffff:192.0.2.7"), QStringLiteral("[192.0.2.7]")},
        {QStringLiteral("fe80::1%eth0"), QStringLiteral("[IPv6:fe80::1]")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AddressLiteral(c.Address), c.Literal) << c.Address.toStdString();
}

TEST(SmtpGreetingTest, GreetsWithTheConnectionsOwnAddress)
{
    // The script is the whole dialogue in order. The reply to EHLO offers neither STARTTLS nor
    // AUTH, so the next thing the client has to say is QUIT.
    TScriptedPeer peer;
    peer.Send("220 mail.example ESMTP\r\n")
        .Expect("EHLO [127.0.0.1]\r\n")
        .Send("250-mail.example\r\n250 8BITMIME\r\n")
        .Expect("QUIT\r\n")
        .Send("221 bye\r\n");
    peer.Start();
    TIdSMTP smtp;
    smtp.Host = QStringLiteral("127.0.0.1");
    smtp.Port = peer.Port();
    smtp.ConnectTimeout = Wait;
    smtp.ReadTimeout = Wait;
    // Both are set on purpose: with HeloAddressLiteral on, the greeting must carry the address of
    // the connection, and ignored.example must not appear in it.
    smtp.HeloName = QStringLiteral("ignored.example");
    smtp.HeloAddressLiteral = true;
    smtp.Connect();
    smtp.Disconnect(true);
    // WaitDone shows that the peer came to the end of its script in time, and Failure tells where
    // the client's lines differed from the expected ones, such as another EHLO argument.
    EXPECT_TRUE(peer.WaitDone(Wait));
    EXPECT_TRUE(peer.Failure().isEmpty()) << peer.Failure().toStdString();
}

} // namespace
