// The Graph send run against the service peer on 127.0.0.1: each due Outbox message is uploaded
// as MIME and its draft sent, the local copy goes; a failed upload keeps the message; a sign-in
// for another address than the account's sends nothing.

#include "mail/engine/mail_thread.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "db/db_connection.h"
#include "mail/engine/outlook_com.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_identities.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "tests/common/wait_until.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/mail/engine/graph_peer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace {

// Runs the real send thread against a local service peer and judges it by two things: the requests
// the peer recorded and the messages left in the Outbox. SetUp signs in once, so a normal run
// needs no browser.
class MailSendGraphTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        // The whole section is copied, so TearDown can undo any mail setting a test or SetUp has
        // changed.
        m_saved = Settings::Mail;
        peer = std::make_unique<GraphPeer>(3);
        ASSERT_TRUE(peer->Started()) << peer->Errors().toStdString();
        Settings::Mail.GraphClientId = QString::fromLatin1(GraphPeer::ClientId);
        Settings::Mail.GraphLoginHost = peer->Base();
        Settings::Mail.GraphEndpoint = peer->Base() + "/v1.0";
        // A refresh token of the test's own sign-in through the browser.
        auto com = peer->Client();
        // This does the sign-in; the refresh token it leaves in the client is used for the account
        // below.
        com->LoadUserInfo();

        accounts = std::make_unique<TMailAccountList>(fresh.get());
        account = accounts->AddNew();
        account->SetName(QStringLiteral("Hosted"));
        account->SetInProtocol(2);
        account->SetInServer(QStringLiteral("outlook.office365.com"));
        account->CreateDefaultFolders();
        account->Store(false);
        account->StoreFolders(false);
        TMailSMTPServer *server = account->OutServer();
        server->SetServer(QStringLiteral("outlook.office365.com"));
        // The refresh token is kept as the password of the outgoing server, and the send run takes
        // it from there. Without it the run would have to ask for an interactive sign-in.
        server->SetPass(com->FRefreshToken);
        server->Store(false);
        TMailIdentity *identity = account->DefIdentity();
        // The address the peer signs in with; the test of a foreign address changes it to make the
        // two differ.
        identity->SetEmail(QStringLiteral("test@example.org"));
        identity->Store(false);
        account->SetName(QStringLiteral("Hosted2"));
        account->Store(false);
        outbox = account->GetSpecialFolders(mftOutbox);
    }
    void TearDown() override
    {
        Settings::Mail = m_saved;
        MailServices::ResetMailServices();
        accounts.reset();
        peer.reset();
        FreshDatabaseTest::TearDown();
    }

    // Gives back the id and not the message, because the list that holds the message ends with
    // this function.
    qint64 outboxMessage(const QString &Subject)
    {
        TMessageList messages(fresh.get());
        TMessage *message = messages.AddNew();
        message->SetSourceText((QStringLiteral("From: test@example.org\r\nTo: x@example.org\r\nSubject: ") + Subject +
                                QStringLiteral("\r\nDate: Tue, 5 Mar 2024 10:00:00 +0000\r\n\r\nhello\r\n"))
                                   .toLatin1());
        message->SetidAccount(account->idAccount());
        message->SetidFolder(outbox);
        message->Store(false, true, false);
        return message->idItem();
    }
    // Loads the folder into a new list, so it counts what the run left in the database, not
    // objects from before the run.
    int outboxCount()
    {
        TMessageList messages(fresh.get());
        messages.LoadFromFolder(outbox, false);
        return messages.Count();
    }
    // Runs one send to its end and returns the finished thread, so the caller can read its error
    // without racing it.
    std::unique_ptr<TMailThread> send()
    {
        auto run = std::make_unique<TMailThread>(*fresh, account->idAccount(), mtkSend);
        run->start();
        // The events keep running: a run may ask the user-interface thread for a sign-in.
        EXPECT_TRUE(qrvltest::waitUntil([&] { return run->isFinished(); }, 30000));
        return run;
    }
    // The MIME uploads and the draft sends the peer saw.
    int uploads() const { return int(peer->Requests(QStringLiteral("/v1.0/me/messages"), QStringLiteral("POST")).size()) - sends(); }
    // The peer's search by path returns uploads and sends together, so the sends are told apart by
    // the end of their path. For two delivered messages there are four POST requests, two of them
    // ending in "/send", which leaves two uploads.
    int sends() const
    {
        int count = 0;
        for (const QJsonValue &r : peer->Requests(QStringLiteral("/v1.0/me/messages"), QStringLiteral("POST")))
            if (r.toObject().value(QStringLiteral("path")).toString().endsWith(QLatin1String("/send")))
                ++count;
        return count;
    }

    Settings::TMailSection m_saved;
    std::unique_ptr<GraphPeer> peer;
    std::unique_ptr<TMailAccountList> accounts;
    TMailAccount *account = nullptr;
    qint32 outbox = 0;
};

TEST_F(MailSendGraphTest, UploadsAndSendsEachDueMessage)
{
    outboxMessage(QStringLiteral("first"));
    outboxMessage(QStringLiteral("second"));
    // A single run has to deal with both messages.
    const auto run = send();
    EXPECT_TRUE(run->Error().isEmpty()) << run->Error().toStdString();
    EXPECT_EQ(uploads(), 2);
    EXPECT_EQ(sends(), 2);
    EXPECT_EQ(outboxCount(), 0) << "the service keeps the Sent copy";
}

TEST_F(MailSendGraphTest, AFailedUploadKeepsTheMessage)
{
    outboxMessage(QStringLiteral("kept"));
    // One POST fails with status 500, and the path works again after that. The message staying in
    // the Outbox therefore shows that the run gave it up for this time and did not delete it.
    peer->Control({{QStringLiteral("fail"),
                    QJsonArray{QJsonObject{{QStringLiteral("path"), QStringLiteral("/v1.0/me/messages")},
                                           {QStringLiteral("status"), 500},
                                           {QStringLiteral("times"), 1}}}}});
    const auto run = send();
    EXPECT_FALSE(run->Error().isEmpty());
    EXPECT_EQ(sends(), 0);
    EXPECT_EQ(outboxCount(), 1);
}

TEST_F(MailSendGraphTest, ASignInForAnotherAddressSendsNothing)
{
    EnglishTexts english;
    TMailIdentity *identity = account->DefIdentity();
    // SetUp signed in with another address, so the stored token and the identity no longer match.
    identity->SetEmail(QStringLiteral("someone.else@example.org"));
    identity->Store(false);
    TMessageList messages(fresh.get());
    TMessage *message = messages.AddNew();
    // Written out here because outboxMessage has a fixed sender, and this sender must agree with
    // the changed identity.
    message->SetSourceText("From: someone.else@example.org\r\nTo: x@example.org\r\nSubject: s\r\n"
                           "Date: Tue, 5 Mar 2024 10:00:00 +0000\r\n\r\nhello\r\n");
    message->SetidAccount(account->idAccount());
    message->SetidFolder(outbox);
    message->Store(false, true, false);
    const auto run = send();
    EXPECT_EQ(run->Error(), LangText(4283));
    EXPECT_EQ(uploads(), 0);
    EXPECT_EQ(outboxCount(), 1);
}

TEST_F(MailSendGraphTest, DestroyingARunThatWaitsForASignInWindowReturnsPromptly)
{
    outboxMessage(QStringLiteral("waiting"));
    // A revoked refresh token: the run falls back to the interactive sign-in.
    peer->Control({{QStringLiteral("revoke"), true}});
    // Counts just the exchanges of a sign-in code: attempts with a refresh token go to the same
    // path and must not be mixed in.
    const auto codeGrants = [&] {
        int count = 0;
        for (const QJsonValue &r : peer->Requests(QStringLiteral("/common/oauth2/v2.0/token")))
            if (r.toObject().value(QStringLiteral("body")).toString().contains(
                    QLatin1String("grant_type=authorization_code")))
                ++count;
        return count;
    };
    // The set-up's own sign-in through the browser.
    const int grantsBefore = codeGrants();
    auto run = std::make_unique<TMailThread>(*fresh, account->idAccount(), mtkSend);
    // Minus one means not destroyed yet, since 0 is a valid measurement.
    qint64 elapsed = -1;
    QString lateCode;
    // Called on the test's thread while waitUntil handles events, with the run waiting for the
    // answer.
    TOutlookCom::QueryAuthorizationCodeHook = [&](const QString &url) {
        // The run is stopped while the user is still signing in, then the user completes it.
        QElapsedTimer timer;
        timer.start();
        // The destructor has to end a thread that is waiting for this very function to return. If
        // it waited for the answer, neither side could go on.
        run.reset();
        elapsed = timer.elapsed();
        SignInThroughLoopback(url, lateCode);
        return lateCode;
    };
    run->start();
    // Watches elapsed because the run itself is gone by then. The hook finishes before the
    // condition is looked at again, so lateCode is filled in as well.
    const bool destroyed = qrvltest::waitUntil([&] { return elapsed >= 0; }, 60000);
    // Cleared before the check that may leave the test, because the hook refers to local
    // variables.
    TOutlookCom::QueryAuthorizationCodeHook = nullptr;
    ASSERT_TRUE(destroyed);
    EXPECT_LT(elapsed, 10000);
    // The code that came after the run left was never exchanged, and nothing was sent.
    ASSERT_FALSE(lateCode.isEmpty());
    // Proves that the peer really issued the code, so the unchanged count below means it was not
    // used, not that the sign-in failed.
    EXPECT_TRUE(peer->Issued().contains(lateCode));
    EXPECT_EQ(codeGrants(), grantsBefore);
    EXPECT_EQ(uploads(), 0);
    EXPECT_EQ(outboxCount(), 1);
}

} // namespace
