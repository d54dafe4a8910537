// The POP3 and SMTP road through the engine's interface, as the program drives it: an account made
// through the account list receives from a private dovecot over STARTTLS (CheckAccountMail), its
// mail filed by a rule and a trained spam filter, each message once; a reply put into the Outbox
// goes out through StartMailThread kind 1 to an SMTP peer with STARTTLS and a login, with the
// exact envelope (Bcc and an international domain in ASCII form) and no Bcc header, and its copy
// lands in Sent Items.

#include "tests/e2e/mail_road_fixture.h"

#include "app/core/timer_thread.h"
#include "mail/engine/mail_check.h"
#include "mail/model/mail_rules.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>

namespace {

constexpr int Wait = RoadWait;

class Pop3SmtpRoadTest : public TMailRoadTest
{
protected:
    QString dovecotScript() const override { return QStringLiteral("dovecot_peer.py"); }
    void setIncoming(TMailAccount &Account) override
    {
        Account.SetInProtocol(0);
        Account.SetInPort(dovecot->Port(QStringLiteral("pop3")));
        Account.SetLeaveMsg(0);
        Account.CreateDefaultFolders();
    }
    void afterFirstStore(TMailAccount &Account) override { Account.StoreFolders(false); }
};

TEST_F(Pop3SmtpRoadTest, ReceivesFilesAndSendsThroughTheEngine)
{
    TMailFolder *invoices =
        account->FindFolder(QStringLiteral("Invoices"), 0, true, QString(), false, nullptr);
    ASSERT_TRUE(invoices);
    invoices->Store(false);
    account->Store(false);
    const qint32 invoicesId = qint32(invoices->idItem());
    StoreMoveRule(*fresh, QStringLiteral("invoice"), invoicesId);
    TrainSpamFilter(*fresh, *account);

    deliver(MailSource(QStringLiteral("plain"), QStringLiteral("anna@example.org"), QStringLiteral("hello"),
                       "Hello, about the meeting agenda."));
    deliver(MailSource(QStringLiteral("inv"), QStringLiteral("shop@example.org"),
                       QStringLiteral("Your invoice"), "Please pay."));
    deliver(MailSource(QStringLiteral("spam"), QStringLiteral("spammer@example.net"), QStringLiteral("offer"),
                       "viagra casino lottery"));
    // A hostile MIME structure: a boundary that never closes and a part without headers.
    deliver(
        "From: odd@example.org\r\nTo: test@example.org\r\nSubject: odd\r\nMessage-ID: <odd@example.org>\r\n"
        "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n\r\nno headers\r\n"
        "--b\r\nContent-Type: text/plain\r\n\r\nmeeting agenda\r\n");

    CheckAccountMail(*account, false);
    settle();
    reloadAccount();
    TMailAccount &home = *account;
    const qint32 spamFolder = home.GetSpecialFolders(mftSpam);
    ASSERT_NE(spamFolder, 0);
    const qint32 inbox = home.GetSpecialFolders(mftInbox);
    EXPECT_EQ(subjectsIn(inbox), (QStringList{QStringLiteral("hello"), QStringLiteral("odd")}));
    EXPECT_EQ(subjectsIn(invoicesId), QStringList{QStringLiteral("Your invoice")});
    EXPECT_EQ(subjectsIn(spamFolder), QStringList{QStringLiteral("offer")});

    // A second check files nothing twice.
    CheckAccountMail(home, false);
    settle();
    EXPECT_EQ(subjectsIn(inbox), (QStringList{QStringLiteral("hello"), QStringLiteral("odd")}));
    EXPECT_EQ(subjectsIn(spamFolder), QStringList{QStringLiteral("offer")});

    // A reply written into the Outbox goes out on demand.
    // Header bytes are read one character per byte: "\xfc" is the u with diaeresis.
    writeToOutbox("To: anna@example.org\r\nCc: buero@m\xfc"
                  "nchen.example\r\nBcc: boss@example.net\r\n"
                  "Subject: Re: hello\r\nDate: Tue, 5 Mar 2024 11:00:00 +0000\r\n");
    StartMailThread(home, 1, false);
    settle();

    const QJsonObject first = envelope(1);
    ASSERT_FALSE(first.isEmpty()) << "the SMTP peer got nothing";
    EXPECT_EQ(first.value(QStringLiteral("from")).toString(), QStringLiteral("test@example.org"));
    QStringList to;
    for (const QJsonValue &v : first.value(QStringLiteral("to")).toArray())
        to.append(v.toString());
    EXPECT_EQ(to,
              (QStringList{QStringLiteral("anna@example.org"), QStringLiteral("buero@xn--mnchen-3ya.example"),
                           QStringLiteral("boss@example.net")}));
    EXPECT_EQ(first.value(QStringLiteral("login")).toString(), QStringLiteral("mailer"));
    EXPECT_TRUE(first.value(QStringLiteral("tls")).toBool());
    const QByteArray wire = wireText(1);
    EXPECT_FALSE(wire.contains("Bcc:")) << wire.constData();
    EXPECT_TRUE(wire.contains("Thanks.")) << wire.constData();
    EXPECT_TRUE(envelope(2).isEmpty()) << "sent once";
    EXPECT_EQ(subjectsIn(home.GetSpecialFolders(mftSentItems)),
              QStringList{QStringLiteral("Re: hello read")});
    EXPECT_TRUE(subjectsIn(home.GetSpecialFolders(mftOutbox)).isEmpty());
}

TEST_F(Pop3SmtpRoadTest, AScheduledMessageGoesOutOnceWhenItsTimeComes)
{
    // Send time 15 seconds ahead (room for the user's send run below on a loaded machine): the
    // send-later timer itself must start the run.
    const QString sendTime = QLocale::c().toString(QDateTime::currentDateTimeUtc().addSecs(15),
                                                   QStringLiteral("ddd, d MMM yyyy hh:mm:ss"));
    writeToOutbox("To: anna@example.org\r\nSubject: later\r\nDate: " + sendTime.toLatin1() + " +0000\r\n",
                  "Scheduled.\r\n");

    // A send started by the user before the time leaves it waiting.
    StartMailThread(*account, 1, false);
    settle();
    EXPECT_TRUE(envelope(1).isEmpty());
    EXPECT_EQ(subjectsIn(account->GetSpecialFolders(mftOutbox)), QStringList{QStringLiteral("later read")});

    TSendLaterManager sendLater(*fresh);
    sendLater.Check();
    EXPECT_TRUE(sendLater.Timer().Enabled());
    EXPECT_TRUE(qrvltest::waitUntil([&] { return !envelope(1).isEmpty(); }, Wait));
    settle();
    EXPECT_EQ(subjectsIn(account->GetSpecialFolders(mftSentItems)),
              QStringList{QStringLiteral("later read")});
    EXPECT_TRUE(subjectsIn(account->GetSpecialFolders(mftOutbox)).isEmpty());

    // Nothing is left to schedule, and nothing goes out twice.
    sendLater.Check();
    EXPECT_FALSE(sendLater.Timer().Enabled());
    settle();
    EXPECT_TRUE(envelope(2).isEmpty());
}

} // namespace
