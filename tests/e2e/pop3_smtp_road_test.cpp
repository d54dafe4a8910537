// The POP3 and SMTP road through the engine's interface, as the program drives it: an account made
// through the account list receives from a private dovecot over STARTTLS (CheckAccountMail), its
// mail filed by a rule and a trained spam filter, each message once; a reply put into the Outbox
// goes out through StartMailThread kind 1 to an SMTP peer with STARTTLS and a login, with the
// exact envelope (Bcc and an international domain in ASCII form) and no Bcc header, and its copy
// lands in Sent Items.

#include "mail/engine/mail_engine.h"

#include "app/core/timer_thread.h"
#include "app/start/settings.h"
#include "db/db_connection.h"
#include "mail/engine/mail_check.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_identities.h"
#include "mail/model/mail_rules.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/spam_filter.h"
#include "platform/line_connection.h"
#include "tests/common/peer_process.h"
#include "tests/common/test_certificates.h"
#include "tests/common/test_support.h"
#include "tests/common/wait_until.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/mail/engine/mail_road_helpers.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int Wait = 60000;

class Pop3SmtpRoadTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        folder = std::make_unique<QTemporaryDir>();
        certificates = std::make_unique<TTestCertificates>(folder->path());
        ASSERT_TRUE(certificates->Ok());
        TLineConnection::SetExtraCAFileForTests(certificates->CAFile());
        const TTestCertificate server = certificates->Localhost();
        const QString servers = qrvltest::sourceDir() + QStringLiteral("/tests/servers/");
        dovecot = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{servers + QStringLiteral("dovecot_peer.py"), server.Certificate, server.Key});
        ASSERT_TRUE(dovecot->Started()) << dovecot->Errors().toStdString();
        smtp = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{servers + QStringLiteral("smtp_peer.py"), sent.path(), server.Certificate,
                                        server.Key, QStringLiteral("mailer"), QStringLiteral("secret")});
        ASSERT_TRUE(smtp->Started()) << smtp->Errors().toStdString();
        m_fullLogs = Settings::Sync.FullLogs;
        Settings::Sync.FullLogs = false;
        SpamFilterConnection = [this] { return fresh.get(); };

        // The account as the account dialogs make it.
        accounts = std::make_unique<TMailAccountList>(fresh.get());
        account = accounts->AddNew();
        account->SetName(QStringLiteral("Home"));
        account->SetInProtocol(0);
        account->SetInServer(QStringLiteral("localhost"));
        account->SetInPort(dovecot->Port(QStringLiteral("pop3")));
        account->SetInSSL(1);
        account->SetInLogin(QStringLiteral("test"));
        account->SetInPass(QStringLiteral("testpw"));
        account->SetLeaveMsg(0);
        account->SetSpamFilter(true);
        account->CreateDefaultFolders();
        account->Store(false);
        account->StoreFolders(false);
        TMailSMTPServer *out = account->OutServer();
        out->SetServer(QStringLiteral("localhost"));
        out->SetPort(smtp->Port(QStringLiteral("smtp")));
        out->SetSSL(1);
        out->SetLogin(QStringLiteral("mailer"));
        out->SetPass(QStringLiteral("secret"));
        out->Store(false);
        TMailIdentity *identity = account->DefIdentity();
        identity->SetUserName(QStringLiteral("Test"));
        identity->SetEmail(QStringLiteral("test@example.org"));
        identity->Store(false);
        account->SetName(QStringLiteral("Home mail"));
        account->Store(false);
    }
    void TearDown() override
    {
        StopAllMailThreads();
        FreeSpamFilter();
        SpamFilterConnection = nullptr;
        Settings::Sync.FullLogs = m_fullLogs;
        accounts.reset();
        smtp.reset();
        dovecot.reset();
        TLineConnection::SetExtraCAFileForTests(QString());
        certificates.reset();
        folder.reset();
        FreshDatabaseTest::TearDown();
    }

    void deliver(const QByteArray &Source)
    {
        ASSERT_TRUE(Doveadm(dovecot->Text(QStringLiteral("config")),
                            {QStringLiteral("save"), QStringLiteral("-u"), QStringLiteral("test")}, Source, Wait));
    }
    // Waits until every run the engine started has ended.
    void waitForRuns()
    {
        EXPECT_TRUE(qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, Wait));
    }
    TMailAccount &reloaded()
    {
        const qint32 id = account->idAccount();
        accounts->Load(id, true);
        account = accounts->FindAccount(id);
        return *account;
    }
    QStringList subjectsIn(qint32 Folder)
    {
        TMessageList list(fresh.get());
        list.LoadFromFolder(Folder, false);
        QStringList subjects;
        for (int i = 0; i < list.Count(); ++i)
            subjects.append(list.Get(i)->Subject());
        subjects.sort();
        return subjects;
    }
    EnglishTexts english;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TTestCertificates> certificates;
    std::unique_ptr<TPeerProcess> dovecot, smtp;
    QTemporaryDir sent;
    std::unique_ptr<TMailAccountList> accounts;
    TMailAccount *account = nullptr;

private:
    bool m_fullLogs = false;
};

TEST_F(Pop3SmtpRoadTest, ReceivesFilesAndSendsThroughTheEngine)
{
    TMailFolder *invoices = account->FindFolder(QStringLiteral("Invoices"), 0, true, QString(), false, nullptr);
    ASSERT_TRUE(invoices);
    invoices->Store(false);
    account->Store(false);
    const qint32 invoicesId = qint32(invoices->idItem());
    StoreMoveRule(*fresh, QStringLiteral("invoice"), invoicesId);
    TrainSpamFilter(*fresh, *account);

    deliver(MailSource(QStringLiteral("plain"), QStringLiteral("anna@example.org"), QStringLiteral("hello"),
                       "Hello, about the meeting agenda."));
    deliver(MailSource(QStringLiteral("inv"), QStringLiteral("shop@example.org"), QStringLiteral("Your invoice"),
                       "Please pay."));
    deliver(MailSource(QStringLiteral("spam"), QStringLiteral("spammer@example.net"), QStringLiteral("offer"),
                       "viagra casino lottery"));
    // A hostile MIME structure: a boundary that never closes and a part without headers.
    deliver("From: odd@example.org\r\nTo: test@example.org\r\nSubject: odd\r\nMessage-ID: <odd@example.org>\r\n"
            "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n\r\nno headers\r\n"
            "--b\r\nContent-Type: text/plain\r\n\r\nmeeting agenda\r\n");

    CheckAccountMail(*account, false);
    waitForRuns();
    TMailAccount &home = reloaded();
    const qint32 spamFolder = home.GetSpecialFolders(mftSpam);
    ASSERT_NE(spamFolder, 0);
    const qint32 inbox = home.GetSpecialFolders(mftInbox);
    QStringList inboxSubjects = subjectsIn(inbox);
    inboxSubjects.removeAll(QStringLiteral("note"));
    EXPECT_EQ(inboxSubjects, (QStringList{QStringLiteral("hello"), QStringLiteral("odd")}));
    EXPECT_EQ(subjectsIn(invoicesId), QStringList{QStringLiteral("Your invoice")});
    EXPECT_EQ(subjectsIn(spamFolder), QStringList{QStringLiteral("offer")});

    // A second check files nothing twice.
    CheckAccountMail(home, false);
    waitForRuns();
    inboxSubjects = subjectsIn(inbox);
    inboxSubjects.removeAll(QStringLiteral("note"));
    EXPECT_EQ(inboxSubjects, (QStringList{QStringLiteral("hello"), QStringLiteral("odd")}));
    EXPECT_EQ(subjectsIn(spamFolder), QStringList{QStringLiteral("offer")});

    // A reply written into the Outbox goes out on demand.
    TMessageList outbox(fresh.get());
    TMessage *reply = outbox.AddNew();
    // Header bytes are read one character per byte: "\xfc" is the u with diaeresis.
    reply->SetSourceText("From: Test <test@example.org>\r\nTo: anna@example.org\r\n"
                         "Cc: buero@m\xfc" "nchen.example\r\nBcc: boss@example.net\r\n"
                         "Subject: Re: hello\r\nDate: Tue, 5 Mar 2024 11:00:00 +0000\r\n\r\nThanks.\r\n");
    reply->SetidAccount(home.idAccount());
    reply->SetidFolder(home.GetSpecialFolders(mftOutbox));
    reply->Store(false, true, false);
    StartMailThread(home, 1, false);
    waitForRuns();

    QFile envelopeFile(sent.filePath(QStringLiteral("1.json")));
    ASSERT_TRUE(envelopeFile.open(QIODevice::ReadOnly)) << "the SMTP peer got nothing";
    const QJsonObject envelope = QJsonDocument::fromJson(envelopeFile.readAll()).object();
    EXPECT_EQ(envelope.value(QStringLiteral("from")).toString(), QStringLiteral("test@example.org"));
    QStringList to;
    for (const QJsonValue &v : envelope.value(QStringLiteral("to")).toArray())
        to.append(v.toString());
    EXPECT_EQ(to, (QStringList{QStringLiteral("anna@example.org"), QStringLiteral("buero@xn--mnchen-3ya.example"),
                               QStringLiteral("boss@example.net")}));
    EXPECT_EQ(envelope.value(QStringLiteral("login")).toString(), QStringLiteral("mailer"));
    EXPECT_TRUE(envelope.value(QStringLiteral("tls")).toBool());
    QFile text(sent.filePath(QStringLiteral("1.eml")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QByteArray wire = text.readAll();
    EXPECT_FALSE(wire.contains("Bcc:")) << wire.constData();
    EXPECT_TRUE(wire.contains("Thanks.")) << wire.constData();
    EXPECT_FALSE(QFile::exists(sent.filePath(QStringLiteral("2.json")))) << "sent once";
    EXPECT_EQ(subjectsIn(home.GetSpecialFolders(mftSentItems)), QStringList{QStringLiteral("Re: hello")});
    EXPECT_TRUE(subjectsIn(home.GetSpecialFolders(mftOutbox)).isEmpty());
}

TEST_F(Pop3SmtpRoadTest, AScheduledMessageGoesOutOnceWhenItsTimeComes)
{
    // Send time 15 seconds ahead (room for the user's send run below on a loaded machine): the
    // send-later timer itself must start the run.
    const QString sendTime =
        QLocale::c().toString(QDateTime::currentDateTimeUtc().addSecs(15), QStringLiteral("ddd, d MMM yyyy hh:mm:ss"));
    TMessageList outbox(fresh.get());
    TMessage *later = outbox.AddNew();
    later->SetSourceText(("From: Test <test@example.org>\r\nTo: anna@example.org\r\nSubject: later\r\nDate: " +
                          sendTime.toLatin1() + " +0000\r\n\r\nScheduled.\r\n"));
    later->SetidAccount(account->idAccount());
    later->SetidFolder(account->GetSpecialFolders(mftOutbox));
    later->Store(false, true, false);

    // A send started by the user before the time leaves it waiting.
    StartMailThread(*account, 1, false);
    waitForRuns();
    EXPECT_FALSE(QFile::exists(sent.filePath(QStringLiteral("1.json"))));
    EXPECT_EQ(subjectsIn(account->GetSpecialFolders(mftOutbox)), QStringList{QStringLiteral("later")});

    TSendLaterManager sendLater(*fresh);
    sendLater.Check();
    EXPECT_TRUE(sendLater.Timer().Enabled());
    EXPECT_TRUE(qrvltest::waitUntil([&] { return QFile::exists(sent.filePath(QStringLiteral("1.json"))); }, Wait));
    waitForRuns();
    EXPECT_EQ(subjectsIn(account->GetSpecialFolders(mftSentItems)), QStringList{QStringLiteral("later")});
    EXPECT_TRUE(subjectsIn(account->GetSpecialFolders(mftOutbox)).isEmpty());

    // Nothing is left to schedule, and nothing goes out twice.
    sendLater.Check();
    EXPECT_FALSE(sendLater.Timer().Enabled());
    waitForRuns();
    EXPECT_FALSE(QFile::exists(sent.filePath(QStringLiteral("2.json"))));
}

} // namespace
