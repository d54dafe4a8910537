// The IMAP and SMTP road through the engine's interface, as the program drives it: an IMAP account
// made through the account list checks a private dovecot over STARTTLS (CheckAccountMail), new
// mail is filed by a rule and a trained spam filter (a contact's mail passes the filter), a reply
// put into the Outbox goes out through StartMailThread kind 1 to an SMTP peer and its copy is in
// the server's Sent Items after the next check, and flags and moves made locally reach the server.
// A provider that files its own sent copy gets no second copy from us: its Sent Items is read back
// from the server instead.

#include "mail/engine/mail_engine.h"

#include "app/start/settings.h"
#include "db/db_connection.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "mail/engine/imap4_commands.h"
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

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int Wait = 60000;

// Waits with the event loop running until Actual equals Expected, then compares them, so that a
// mismatch shows both: a worker may still be storing the last step of what was asked when the
// engine's threads first look idle.
// (Written as a loop that runs once, so that a message can follow with <<.)
#define EXPECT_SOON_EQ(Actual, Expected)                                                               \
    for (bool once = (qrvltest::waitUntil([&] { return (Actual) == (Expected); }, Wait), true); once;  \
         once = false)                                                                                 \
    EXPECT_EQ(Actual, Expected)

QString subjectOfHeader(const QByteArray &Header)
{
    for (const QByteArray &line : Header.split('\n'))
        if (line.toLower().startsWith("subject:"))
            return QString::fromLatin1(line.mid(8).trimmed());
    return QString();
}

class ImapSmtpRoadTest : public FreshDatabaseTest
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
            SystemPython(),
            QStringList{servers + QStringLiteral("dovecot_imap_peer.py"), server.Certificate, server.Key});
        ASSERT_TRUE(dovecot->Started()) << dovecot->Errors().toStdString();
        smtp = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{servers + QStringLiteral("smtp_peer.py"), sent.path(), server.Certificate,
                                        server.Key, QStringLiteral("mailer"), QStringLiteral("secret")});
        ASSERT_TRUE(smtp->Started()) << smtp->Errors().toStdString();
        m_fullLogs = Settings::Sync.FullLogs;
        Settings::Sync.FullLogs = false;
        m_exclContacts = Settings::SpamFilter.ExclContacts;
        Settings::SpamFilter.ExclContacts = true;
        SpamFilterConnection = [this] { return fresh.get(); };
        // As at the program's start: the account managers' workers are the real IMAP workers.
        RegisterMailEngine();

        // The account as the account dialogs make it.
        accounts = std::make_unique<TMailAccountList>(fresh.get());
        account = accounts->AddNew();
        account->SetName(QStringLiteral("Work"));
        account->SetInProtocol(1);
        account->SetInServer(QStringLiteral("localhost"));
        account->SetInPort(dovecot->Port(QStringLiteral("imap")));
        account->SetInSSL(1);
        account->SetInLogin(dovecot->Text(QStringLiteral("user")));
        account->SetInPass(dovecot->Text(QStringLiteral("password")));
        // IDLE would bring news at moments of its own; every check here is asked for.
        account->SetUseIdle(false);
        account->SetSpamFilter(true);
        account->Store(false);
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
        // A changed name makes the row go out again, now with its outgoing server.
        account->SetName(QStringLiteral("Work mail"));
        account->Store(false);
    }
    void TearDown() override
    {
        StopAllMailThreads();
        FreeSpamFilter();
        SpamFilterConnection = nullptr;
        Settings::SpamFilter.ExclContacts = m_exclContacts;
        Settings::Sync.FullLogs = m_fullLogs;
        accounts.reset();
        smtp.reset();
        dovecot.reset();
        TLineConnection::SetExtraCAFileForTests(QString());
        certificates.reset();
        folder.reset();
        FreshDatabaseTest::TearDown();
    }

    bool doveadm(const QStringList &Args, const QByteArray &Input = QByteArray())
    {
        return Doveadm(dovecot->Text(QStringLiteral("config")), Args, Input, Wait);
    }
    void deliver(const QByteArray &Source, const QString &Mailbox = QStringLiteral("INBOX"))
    {
        ASSERT_TRUE(doveadm({QStringLiteral("save"), QStringLiteral("-u"), QStringLiteral("test"),
                             QStringLiteral("-m"), Mailbox},
                            Source));
    }
    // Waits until the engine's runs and the account's workers have nothing left to do.
    void settle() { ASSERT_TRUE(qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, Wait)); }
    // A check as the program asks for it, waited for to its end, with the account read again.
    void check()
    {
        CheckAccountMail(*account, false);
        settle();
        reloadAccount();
    }
    void reloadAccount()
    {
        const qint32 id = account->idAccount();
        accounts->Load(id, true);
        account = accounts->FindAccount(id);
        ASSERT_TRUE(account);
        account->LoadFolders();
    }
    // Another client's look at a mailbox: "subject flags" of each message (\Recent left out).
    QStringList serverView(const QString &Mailbox)
    {
        TIMAP4 client;
        client.Host = QStringLiteral("127.0.0.1");
        client.UseTLS = utUseExplicitTLS;
        client.Port = dovecot->Port(QStringLiteral("imap"));
        client.Username = dovecot->Text(QStringLiteral("user"));
        client.Password = dovecot->Text(QStringLiteral("password"));
        client.SetReadTimeout(Wait);
        client.SetConnectTimeout(Wait);
        client.Connect(true);
        QStringList view;
        if (client.SelectMailBox(Mailbox)) {
            TMessageInfoList list;
            if (client.MailBox().TotalMsgs > 0) {
                EXPECT_TRUE(client.FetchMessageInfos(QStringLiteral("1:*"), list, true, true));
            }
            for (const auto &info : list) {
                QStringList flags = info->Flags.split(u' ', Qt::SkipEmptyParts);
                flags.removeAll(QStringLiteral("\\Recent"));
                flags.sort();
                view.append((subjectOfHeader(info->Header) + u' ' + flags.join(u' ')).trimmed());
            }
            FreeMessageInfos(list);
        } else {
            view.append(QStringLiteral("(no mailbox)"));
        }
        client.Disconnect(true);
        view.sort();
        return view;
    }
    QStringList subjectsIn(qint32 Folder)
    {
        TMessageList list(fresh.get());
        list.LoadFromFolder(Folder, false);
        QStringList subjects;
        for (int i = 0; i < list.Count(); ++i)
            subjects.append(list.Get(i)->Subject() + (list.Get(i)->Unread() ? QString() : QStringLiteral(" read")));
        subjects.removeAll(QStringLiteral("note"));
        subjects.removeAll(QStringLiteral("note read"));
        subjects.sort();
        return subjects;
    }
    qint64 messageIn(qint32 Folder, const QString &Subject)
    {
        TMessageList list(fresh.get());
        list.LoadFromFolder(Folder, false);
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->Subject() == Subject)
                return list.Get(i)->idItem();
        return 0;
    }
    // The stored status of a message; -1 when there is no such message.
    int statusOf(qint64 Message)
    {
        TMessageList list(fresh.get());
        list.Load(QString::number(Message));
        return list.Count() == 1 ? int(list.Get(0)->Status()) : -1;
    }
    // The server mailbox of a local folder: the names of the folder and its parents.
    QString mailboxOf(qint32 Folder)
    {
        const QChar separator = AccountMailboxSeparator(account->idAccount());
        QString path;
        for (TMailFolder *f = account->FindFolder(Folder); f; f = f->ParentFolder()) {
            const QString name = f->Subject().isEmpty() ? f->Name() : f->Subject();
            path = path.isEmpty() ? name : name + separator + path;
        }
        return path;
    }
    // A reply from the account's identity, written into the Outbox.
    void writeToOutbox(const QString &Subject)
    {
        TMessageList outbox(fresh.get());
        TMessage *reply = outbox.AddNew();
        reply->SetSourceText(("From: Test <test@example.org>\r\nTo: anna@example.org\r\nBcc: boss@example.net\r\n"
                              "Subject: " +
                              Subject.toLatin1() +
                              "\r\nMessage-ID: <" + Subject.toLatin1().replace(' ', '-') +
                              "@example.org>\r\nDate: Tue, 5 Mar 2024 11:00:00 +0000\r\n\r\nThanks.\r\n"));
        reply->SetidAccount(account->idAccount());
        reply->SetidFolder(account->GetSpecialFolders(mftOutbox));
        reply->Store(false, true, false);
    }
    QJsonObject envelope(int Number)
    {
        QFile file(sent.filePath(QString::number(Number) + QStringLiteral(".json")));
        if (!file.open(QIODevice::ReadOnly))
            return QJsonObject();
        return QJsonDocument::fromJson(file.readAll()).object();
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
    bool m_exclContacts = true;
};

TEST_F(ImapSmtpRoadTest, ReceivesFilesSendsAndBringsLocalChangesToTheServer)
{
    ASSERT_TRUE(doveadm({QStringLiteral("mailbox"), QStringLiteral("create"), QStringLiteral("-u"),
                         QStringLiteral("test"), QStringLiteral("Projects")}));
    deliver(MailSource(QStringLiteral("old"), QStringLiteral("anna@example.org"), QStringLiteral("before"),
                       "Already there."));
    // The first check makes the folders and takes what is there.
    check();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    ASSERT_NE(inbox, 0);
    ASSERT_NE(account->GetSpecialFolders(mftOutbox), 0);
    const qint32 sentItems = account->GetSpecialFolders(mftSentItems);
    ASSERT_NE(sentItems, 0);
    EXPECT_SOON_EQ(subjectsIn(inbox), QStringList{QStringLiteral("before")});

    // A rule, a trained filter and a contact; then new mail arrives.
    TMailFolder *invoices = account->FindFolder(QStringLiteral("Invoices"), 0, true, QString(), false, nullptr);
    ASSERT_TRUE(invoices);
    invoices->Store(false);
    account->Store(false);
    const qint32 invoicesId = qint32(invoices->idItem());
    StoreMoveRule(*fresh, QStringLiteral("invoice"), invoicesId);
    TrainSpamFilter(*fresh, *account);
    {
        TContactList contacts(fresh.get(), false, false, false);
        const int mail = contacts.Fields().AddField(QStringLiteral("Mail"), ftText);
        contacts.AddNew()->SetField(mail, QStringLiteral("friend@example.org"));
        contacts.Store(false);
    }
    deliver(MailSource(QStringLiteral("plain"), QStringLiteral("anna@example.org"), QStringLiteral("hello"),
                       "Hello, about the meeting agenda."));
    deliver(MailSource(QStringLiteral("inv"), QStringLiteral("shop@example.org"), QStringLiteral("Your invoice"),
                       "Please pay."));
    deliver(MailSource(QStringLiteral("spam"), QStringLiteral("spammer@example.net"), QStringLiteral("offer"),
                       "viagra casino lottery"));
    deliver(MailSource(QStringLiteral("friend"), QStringLiteral("friend@example.org"), QStringLiteral("joke"),
                       "viagra casino lottery"));
    check();
    const qint32 spam = account->GetSpecialFolders(mftSpam);
    ASSERT_NE(spam, 0);
    EXPECT_SOON_EQ(subjectsIn(inbox), (QStringList{QStringLiteral("before"), QStringLiteral("hello"),
                                              QStringLiteral("joke")}));
    EXPECT_SOON_EQ(subjectsIn(invoicesId), QStringList{QStringLiteral("Your invoice")});
    EXPECT_SOON_EQ(subjectsIn(spam), QStringList{QStringLiteral("offer")});
    EXPECT_SOON_EQ(serverView(QStringLiteral("INBOX")),
              (QStringList{QStringLiteral("before"), QStringLiteral("hello"), QStringLiteral("joke")}));
    EXPECT_SOON_EQ(serverView(mailboxOf(invoicesId)), QStringList{QStringLiteral("Your invoice")});
    EXPECT_SOON_EQ(serverView(mailboxOf(spam)), QStringList{QStringLiteral("offer")});

    // The next check files nothing twice.
    check();
    EXPECT_SOON_EQ(subjectsIn(inbox), (QStringList{QStringLiteral("before"), QStringLiteral("hello"),
                                              QStringLiteral("joke")}));
    EXPECT_SOON_EQ(subjectsIn(invoicesId), QStringList{QStringLiteral("Your invoice")});
    EXPECT_SOON_EQ(subjectsIn(spam), QStringList{QStringLiteral("offer")});

    // A reply goes out on demand; after the next check the server's Sent Items holds the copy.
    writeToOutbox(QStringLiteral("Re: hello"));
    StartMailThread(*account, 1, false);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !envelope(1).isEmpty(); }, Wait)) << "the SMTP peer got nothing";
    settle();
    check();
    const QJsonObject first = envelope(1);
    EXPECT_EQ(first.value(QStringLiteral("from")).toString(), QStringLiteral("test@example.org"));
    EXPECT_EQ(first.value(QStringLiteral("to")).toVariant().toStringList(),
              (QStringList{QStringLiteral("anna@example.org"), QStringLiteral("boss@example.net")}));
    EXPECT_TRUE(first.value(QStringLiteral("tls")).toBool());
    EXPECT_TRUE(envelope(2).isEmpty()) << "sent once";
    EXPECT_SOON_EQ(subjectsIn(sentItems), QStringList{QStringLiteral("Re: hello read")});
    EXPECT_TRUE(subjectsIn(account->GetSpecialFolders(mftOutbox)).isEmpty());
    // A sent message is no draft, here nor on the server.
    EXPECT_EQ(statusOf(messageIn(sentItems, QStringLiteral("Re: hello"))), int(msNew));
    EXPECT_SOON_EQ(serverView(mailboxOf(sentItems)).join(u','), QStringLiteral("Re: hello \\Seen"));
    EXPECT_SOON_EQ(serverView(mailboxOf(account->GetSpecialFolders(mftOutbox))), QStringList{});

    // Local changes as the mail view makes them: "hello" read and flagged, "before" moved.
    const qint64 hello = messageIn(inbox, QStringLiteral("hello"));
    const qint64 before = messageIn(inbox, QStringLiteral("before"));
    ASSERT_NE(hello, 0);
    ASSERT_NE(before, 0);
    qint32 projects = 0;
    for (int i = 0; i < account->Folders().Count(); ++i)
        if (mailboxOf(qint32(account->Folders().Get(i)->idItem())) == QStringLiteral("Projects"))
            projects = qint32(account->Folders().Get(i)->idItem());
    ASSERT_NE(projects, 0);
    {
        TMessageList list(fresh.get());
        list.Load(QString::number(hello) + u',' + QString::number(before));
        ASSERT_EQ(list.Count(), 2);
        for (int i = 0; i < list.Count(); ++i) {
            TMessage &m = *list.Get(i);
            if (m.idItem() == hello)
                m.SetUnread(false);
            else
                m.SetidFolder(projects);
            m.Store(false);
        }
    }
    QueueIMAPChangeFlags(*account, inbox, QString::number(hello), QStringLiteral("\\Seen \\Flagged"), true, false);
    QueueIMAPMoveMessages(*account, inbox, projects, QString::number(before));
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return serverView(QStringLiteral("Projects")) == QStringList{QStringLiteral("before")}; }, Wait))
        << serverView(QStringLiteral("Projects")).join(u',').toStdString();
    settle();
    EXPECT_SOON_EQ(serverView(QStringLiteral("INBOX")),
              (QStringList{QStringLiteral("hello \\Flagged \\Seen"), QStringLiteral("joke")}));

    // A message that arrives now comes in through the next check, beside the local changes.
    deliver(MailSource(QStringLiteral("late"), QStringLiteral("anna@example.org"), QStringLiteral("late news"),
                       "The meeting agenda moved."));
    check();
    EXPECT_SOON_EQ(subjectsIn(inbox), (QStringList{QStringLiteral("hello read"), QStringLiteral("joke"),
                                              QStringLiteral("late news")}));
    EXPECT_SOON_EQ(subjectsIn(projects), QStringList{QStringLiteral("before")});
    EXPECT_SOON_EQ(subjectsIn(sentItems), QStringList{QStringLiteral("Re: hello read")});
}

TEST_F(ImapSmtpRoadTest, AProviderThatFilesItsOwnCopyGetsNoSecondOne)
{
    // The account's SMTP server carries a provider's host name that leads to a plain-text peer on
    // loopback; the provider's own copy is waiting in the server's Sent Items as it would after
    // the send.
    const QString providerHost = QStringLiteral("smtp.office365.com");
    TLineConnection::SetHostAddressForTests(providerHost, QStringLiteral("127.0.0.1"));
    struct TForget
    {
        QString Host;
        ~TForget() { TLineConnection::SetHostAddressForTests(Host, QString()); }
    } forget{providerHost};
    TMailSMTPServer *out = account->OutServer();
    out->SetServer(providerHost);
    out->SetSSL(0);
    out->Store(false);
    account->Store(false);

    check();
    const qint32 outbox = account->GetSpecialFolders(mftOutbox);
    const qint32 sentItems = account->GetSpecialFolders(mftSentItems);
    ASSERT_NE(outbox, 0);
    ASSERT_NE(sentItems, 0);
    const QString sentMailbox = mailboxOf(sentItems);
    ASSERT_EQ(serverView(sentMailbox), QStringList{});
    deliver("From: Test <test@example.org>\r\nTo: anna@example.org\r\nSubject: Re: plan\r\n"
            "Message-ID: <Re-plan@example.org>\r\nDate: Tue, 5 Mar 2024 11:00:00 +0000\r\n\r\nThanks.\r\n",
            sentMailbox);
    ASSERT_TRUE(doveadm({QStringLiteral("flags"), QStringLiteral("add"), QStringLiteral("-u"), QStringLiteral("test"),
                         QStringLiteral("\\Seen"), QStringLiteral("mailbox"), sentMailbox, QStringLiteral("all")}));

    writeToOutbox(QStringLiteral("Re: plan"));
    StartMailThread(*account, 1, false);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !envelope(1).isEmpty(); }, Wait)) << "the SMTP peer got nothing";
    // The run reads the provider's Sent Items itself: no check is asked for here.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !subjectsIn(sentItems).isEmpty(); }, Wait));
    settle();
    EXPECT_EQ(envelope(1).value(QStringLiteral("login")).toString(), QStringLiteral("mailer"));
    EXPECT_SOON_EQ(subjectsIn(sentItems), QStringList{QStringLiteral("Re: plan read")});
    EXPECT_TRUE(subjectsIn(outbox).isEmpty());
    EXPECT_SOON_EQ(serverView(sentMailbox), QStringList{QStringLiteral("Re: plan \\Seen")});

    // Nothing more comes of it: a check later still holds one copy on both sides.
    check();
    EXPECT_SOON_EQ(subjectsIn(sentItems), QStringList{QStringLiteral("Re: plan read")});
    EXPECT_SOON_EQ(serverView(sentMailbox), QStringList{QStringLiteral("Re: plan \\Seen")});
    // The copy the Outbox sync put on the server before the send is flagged deleted by the check
    // (the next send run's expunge removes it); it does not come back to be sent again.
    const auto waitingInOutbox = [&] {
        QStringList view = serverView(mailboxOf(outbox));
        view.removeIf([](const QString &Entry) { return Entry.contains(QStringLiteral("\\Deleted")); });
        return view;
    };
    EXPECT_SOON_EQ(waitingInOutbox(), QStringList{}) << serverView(mailboxOf(outbox)).join(u',').toStdString();
    EXPECT_TRUE(subjectsIn(outbox).isEmpty());
    EXPECT_TRUE(envelope(2).isEmpty()) << "sent once";
}

} // namespace
