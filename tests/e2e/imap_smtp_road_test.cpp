// The IMAP and SMTP road through the engine's interface, as the program drives it: an IMAP account
// made through the account list checks a private dovecot over STARTTLS (CheckAccountMail), new
// mail is filed by a rule and a trained spam filter (a contact's mail passes the filter), a reply
// put into the Outbox goes out through StartMailThread kind 1 to an SMTP peer and its copy is in
// the server's Sent Items after the next check, and flags and moves made locally reach the server.
// A provider that files its own sent copy gets no second copy from us: its Sent Items is read back
// from the server instead.

#include "tests/e2e/imap_road_fixture.h"

#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "tests/mail/engine/imap_server_view.h"

namespace {

constexpr int Wait = RoadWait;

// Waits with the event loop running until Actual equals Expected, then compares them, so that a
// mismatch shows both: a worker may still be storing the last step of what was asked when the
// engine's threads first look idle.
// (Written as a loop that runs once, so that a message can follow with <<.)
#define EXPECT_SOON_EQ(Actual, Expected)                                                                     \
    for (bool once = (qrvltest::waitUntil([&] { return (Actual) == (Expected); }, Wait), true); once;        \
         once = false)                                                                                       \
    EXPECT_EQ(Actual, Expected)

class ImapSmtpRoadTest : public TImapRoadTest
{
protected:
    QStringList serverView(const QString &Mailbox) { return ImapServerView(*dovecot, Mailbox, Wait); }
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
    void writeReply(const QString &Subject)
    {
        writeToOutbox("To: anna@example.org\r\nBcc: boss@example.net\r\nSubject: " + Subject.toLatin1() +
                      "\r\nMessage-ID: <" + Subject.toLatin1().replace(' ', '-') +
                      "@example.org>\r\nDate: Tue, 5 Mar 2024 11:00:00 +0000\r\n");
    }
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
    TMailFolder *invoices =
        account->FindFolder(QStringLiteral("Invoices"), 0, true, QString(), false, nullptr);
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
    deliver(MailSource(QStringLiteral("inv"), QStringLiteral("shop@example.org"),
                       QStringLiteral("Your invoice"), "Please pay."));
    deliver(MailSource(QStringLiteral("spam"), QStringLiteral("spammer@example.net"), QStringLiteral("offer"),
                       "viagra casino lottery"));
    deliver(MailSource(QStringLiteral("friend"), QStringLiteral("friend@example.org"), QStringLiteral("joke"),
                       "viagra casino lottery"));
    check();
    const qint32 spam = account->GetSpecialFolders(mftSpam);
    ASSERT_NE(spam, 0);
    EXPECT_SOON_EQ(subjectsIn(inbox),
                   (QStringList{QStringLiteral("before"), QStringLiteral("hello"), QStringLiteral("joke")}));
    EXPECT_SOON_EQ(subjectsIn(invoicesId), QStringList{QStringLiteral("Your invoice")});
    EXPECT_SOON_EQ(subjectsIn(spam), QStringList{QStringLiteral("offer")});
    EXPECT_SOON_EQ(serverView(QStringLiteral("INBOX")),
                   (QStringList{QStringLiteral("before"), QStringLiteral("hello"), QStringLiteral("joke")}));
    EXPECT_SOON_EQ(serverView(mailboxOf(invoicesId)), QStringList{QStringLiteral("Your invoice")});
    EXPECT_SOON_EQ(serverView(mailboxOf(spam)), QStringList{QStringLiteral("offer")});

    // The next check files nothing twice.
    check();
    EXPECT_SOON_EQ(subjectsIn(inbox),
                   (QStringList{QStringLiteral("before"), QStringLiteral("hello"), QStringLiteral("joke")}));
    EXPECT_SOON_EQ(subjectsIn(invoicesId), QStringList{QStringLiteral("Your invoice")});
    EXPECT_SOON_EQ(subjectsIn(spam), QStringList{QStringLiteral("offer")});

    // A reply goes out on demand; after the next check the server's Sent Items holds the copy.
    writeReply(QStringLiteral("Re: hello"));
    StartMailThread(*account, 1, false);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !envelope(1).isEmpty(); }, Wait))
        << "the SMTP peer got nothing";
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
    QueueIMAPChangeFlags(*account, inbox, QString::number(hello), QStringLiteral("\\Seen \\Flagged"), true,
                         false);
    QueueIMAPMoveMessages(*account, inbox, projects, QString::number(before));
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return serverView(QStringLiteral("Projects")) == QStringList{QStringLiteral("before")}; },
        Wait))
        << serverView(QStringLiteral("Projects")).join(u',').toStdString();
    settle();
    EXPECT_SOON_EQ(serverView(QStringLiteral("INBOX")),
                   (QStringList{QStringLiteral("hello \\Flagged \\Seen"), QStringLiteral("joke")}));

    // A message that arrives now comes in through the next check, beside the local changes.
    deliver(MailSource(QStringLiteral("late"), QStringLiteral("anna@example.org"),
                       QStringLiteral("late news"), "The meeting agenda moved."));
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
    ASSERT_TRUE(
        doveadm({QStringLiteral("flags"), QStringLiteral("add"), QStringLiteral("-u"), QStringLiteral("test"),
                 QStringLiteral("\\Seen"), QStringLiteral("mailbox"), sentMailbox, QStringLiteral("all")}));

    writeReply(QStringLiteral("Re: plan"));
    StartMailThread(*account, 1, false);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !envelope(1).isEmpty(); }, Wait))
        << "the SMTP peer got nothing";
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
    EXPECT_SOON_EQ(waitingInOutbox(), QStringList{})
        << serverView(mailboxOf(outbox)).join(u',').toStdString();
    EXPECT_TRUE(subjectsIn(outbox).isEmpty());
    EXPECT_TRUE(envelope(2).isEmpty()) << "sent once";
}

} // namespace
