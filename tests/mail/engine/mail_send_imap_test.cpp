// The Sent copy of an IMAP account as the server and other devices see it: a private dovecot and
// the SMTP peer on 127.0.0.1, a real database, the engine's own send run and thread manager. The
// copy the server's Sent folder gets is the text the SMTP server got, attachments and all, with
// the Bcc field the recipients never saw; sending does not wait for the IMAP server, whose copy
// follows once it is back, exactly once.

#include "mail/engine/mail_engine.h"
#include "mail/engine/mail_thread.h"
#include "mail/engine/sent_copies.h"

#include "app/start/settings.h"
#include "items/core/attachments.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_identities.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "platform/line_connection.h"
#include "tests/common/peer_process.h"
#include "tests/common/test_certificates.h"
#include "tests/common/test_support.h"
#include "tests/common/wait_until.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/mail/engine/mail_road_helpers.h"
#include "tests/mail/engine/smtp_sink.h"
#include "tests/mail/mime/python_oracle.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int SentCopyWait = 90000;

// What another IMAP client (Python's imaplib) finds in a mailbox: each message's flags and
// bytes, deleted ones included.
struct TSentCopyServerMessage
{
    QString Flags;
    QByteArray Text;
};

QList<TSentCopyServerMessage> sentCopyServerMessages(const TPeerProcess &Dovecot, const QString &Mailbox)
{
    const QByteArray out = mimetest::RunPython(
        QStringLiteral(
            "import base64, imaplib, json, sys, re\n"
            "port, mailbox, user, password = sys.stdin.read().split('\\n')[:4]\n"
            "m = imaplib.IMAP4('127.0.0.1', int(port))\n"
            "m.login(user, password)\n"
            "result = []\n"
            "if m.select('\"' + mailbox + '\"', readonly=True)[0] == 'OK':\n"
            "    for uid in m.uid('SEARCH', None, 'ALL')[1][0].split():\n"
            "        data = m.uid('FETCH', uid, '(FLAGS BODY.PEEK[])')[1]\n"
            "        flags = re.search(rb'FLAGS \\(([^)]*)\\)', data[0][0]).group(1).decode()\n"
            "        result.append({'flags': flags, 'text': base64.b64encode(data[0][1]).decode()})\n"
            "m.logout()\n"
            "print(json.dumps(result))\n"),
        (QString::number(Dovecot.Port(QStringLiteral("imap"))) + u'\n' + Mailbox + u'\n' +
         Dovecot.Text(QStringLiteral("user")) + u'\n' + Dovecot.Text(QStringLiteral("password")))
            .toUtf8());
    QList<TSentCopyServerMessage> messages;
    for (const QJsonValue &v : QJsonDocument::fromJson(out).array())
        messages.append({v[QStringLiteral("flags")].toString(),
                         QByteArray::fromBase64(v[QStringLiteral("text")].toString().toLatin1())});
    return messages;
}

QList<TSentCopyServerMessage> sentCopyUndeleted(const QList<TSentCopyServerMessage> &Messages)
{
    QList<TSentCopyServerMessage> kept;
    for (const TSentCopyServerMessage &m : Messages)
        if (!m.Flags.contains(QStringLiteral("\\Deleted")))
            kept.append(m);
    return kept;
}

// The text without its Bcc field (folded lines included).
QByteArray sentCopyWithoutBcc(const QByteArray &Text)
{
    QByteArray out = Text;
    static const QRegularExpression bcc(QStringLiteral("\r\nBcc:[^\r]*(\r\n[ \t][^\r]*)*"),
                                        QRegularExpression::CaseInsensitiveOption);
    const qsizetype end = out.indexOf("\r\n\r\n");
    QString header = QString::fromLatin1(out.left(end));
    header.remove(bcc);
    return header.toLatin1() + out.mid(end);
}

// The attached files of a text as Python's email reads them: "name size" each.
QStringList sentCopyFiles(const QByteArray &Text)
{
    const QByteArray out = mimetest::RunPython(
        QStringLiteral("import sys, email, email.policy\n"
                       "m = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)\n"
                       "for p in m.iter_attachments():\n"
                       "    print(p.get_filename(), p.get_content_type(), len(p.get_content()))\n"),
        Text);
    return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
}

class SentCopyTest : public FreshDatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        FreshDatabaseTest::SetUpTestSuite();
        folder = std::make_unique<QTemporaryDir>();
        certificates = std::make_unique<TTestCertificates>(folder->path());
        TLineConnection::SetExtraCAFileForTests(certificates->CAFile());
        RegisterMailEngine();
    }
    static void TearDownTestSuite()
    {
        TLineConnection::SetExtraCAFileForTests(QString());
        certificates.reset();
        folder.reset();
    }
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        ASSERT_TRUE(certificates->Ok());
        const TTestCertificate server = certificates->Localhost();
        dovecot = std::make_unique<TPeerProcess>(
            SystemPython(),
            QStringList{qrvltest::sourceDir() + QStringLiteral("/tests/servers/dovecot_imap_peer.py"),
                        server.Certificate, server.Key});
        ASSERT_TRUE(dovecot->Started()) << dovecot->Errors().toStdString();
        sink = std::make_unique<TSmtpSink>(server);
        ASSERT_TRUE(sink->Peer->Started()) << sink->Peer->Errors().toStdString();
        m_fullLogs = Settings::Sync.FullLogs;
        Settings::Sync.FullLogs = false;
        SentCopies::Clear();

        accounts = std::make_unique<TMailAccountList>(fresh.get());
        account = accounts->AddNew();
        account->SetName(QStringLiteral("Work"));
        account->SetInServer(QStringLiteral("localhost"));
        account->SetInSSL(1);
        UseDovecotIMAP(*account, *dovecot);
        account->Store(false);
        TMailSMTPServer *out = account->OutServer();
        out->SetServer(QStringLiteral("localhost"));
        out->SetPort(sink->Peer->Port(QStringLiteral("smtp")));
        out->SetSSL(1);
        out->SetLogin(QStringLiteral("test"));
        out->SetPass(QStringLiteral("testpw"));
        out->Store(false);
        TMailIdentity *ann = account->DefIdentity();
        ann->SetUserName(QStringLiteral("Ann"));
        ann->SetEmail(QStringLiteral("test@example.org"));
        ann->Store(false);
        // A change of the account's own columns stores it with its outgoing server.
        account->SetName(QStringLiteral("Work mail"));
        account->Store(false);

        // The first synchronisation makes the default folders, here and on the server.
        CheckAccountMail(*account, false);
        waitForTheEngine();
        reloadAccount();
        outbox = account->GetSpecialFolders(mftOutbox);
        sentItems = account->GetSpecialFolders(mftSentItems);
        ASSERT_TRUE(IsFolderSynced(account, sentItems));
        sentMailbox = mailboxOf(sentItems);
        ASSERT_FALSE(sentMailbox.isEmpty());
    }
    void TearDown() override
    {
        StopAllMailThreads();
        SentCopies::Clear();
        Settings::Sync.FullLogs = m_fullLogs;
        accounts.reset();
        sink.reset();
        dovecot.reset();
        FreshDatabaseTest::TearDown();
    }

    void reloadAccount()
    {
        const qint32 id = account->idAccount();
        accounts->Load(id, true);
        account = accounts->FindAccount(id);
        ASSERT_TRUE(account);
        account->LoadFolders();
    }
    QString mailboxOf(qint32 idFolder)
    {
        TMailFolder *f = account->FindFolder(qint64(idFolder));
        return !f ? QString() : f->Subject().isEmpty() ? f->Name() : f->Subject();
    }
    // Until no run or worker of the engine has anything left to do.
    void waitForTheEngine()
    {
        ASSERT_TRUE(qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, SentCopyWait));
    }
    // A message as the composer puts it into the Outbox: HTML with 8-bit text, two files, a Bcc
    // recipient.
    qint64 outboxMessage()
    {
        TMessageList list(fresh.get());
        TMessage &message = *list.AddNew();
        message.SetCharSet(QStringLiteral("UTF-8"));
        TIdMessage &msg = message.Msg();
        msg.FromList().SetEMailAddresses(QStringLiteral("Ann <test@example.org>"));
        msg.Recipients().SetEMailAddresses(QStringLiteral("Bob <bob@example.org>"));
        msg.BccList().SetEMailAddresses(QStringLiteral("Carol <carol@example.org>"));
        msg.Subject = QString::fromUtf8("Bericht für März");
        msg.Date = NowDateTime();
        msg.SetMsgId(QString::number(message.idItem()) + QStringLiteral("@example.org"));
        message.SetBodyHTML(QString::fromUtf8("<div>Grüße aus Köln, anbei der Bericht.</div>"));
        msg.CharSet = message.CharSet();
        QByteArray pdf = "%PDF-1.4\n";
        while (pdf.size() < 9400)
            pdf += "1 0 obj << /Length 44 >> stream BT /F1 12 Tf 72 712 Td (Bericht) Tj ET endstream\n";
        TAttachment *report = message.Attachments().AddNew();
        report->SetFileName(QString::fromUtf8("Bericht März.pdf"));
        report->SetData(pdf);
        pdfSize = pdf.size();
        TAttachment *logo = message.Attachments().AddNew();
        logo->SetFileName(QStringLiteral("logo.png"));
        logo->SetData(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + QByteArray(400, '\x7f'));
        message.SetidAccount(account->idAccount());
        message.SetidFolder(outbox);
        message.SetUnread(true);
        message.Store(false, true, false);
        return message.idItem();
    }
    // dovecot stopped, as at a start of the program while the server is down (no connection from
    // before), and an Outbox message sent until the SMTP server took it; its id.
    qint64 sendWhileTheIMAPServerIsDown()
    {
        EXPECT_TRUE(dovecot->Command("stop", "stopped", SentCopyWait));
        StopAllMailThreads();
        const qint64 id = outboxMessage();
        StartMailThread(*account, mtkSend, false);
        EXPECT_TRUE(qrvltest::waitUntil([&] { return sink->Envelopes().size() == 1 && !IsAccountSending(0); },
                                        SentCopyWait));
        return id;
    }
    qint32 folderOf(qint64 Id)
    {
        return fresh->ReadFieldAsInteger(
            QStringLiteral("select idFolder from MessageView where idMessage=:P0"), Id);
    }
    // The copy the server's Sent folder holds is the text the SMTP server got, with the Bcc field.
    void expectTheSentCopyIsTheSentText()
    {
        ASSERT_EQ(sink->Envelopes().size(), 1);
        const QByteArray sent = sink->Text(1);
        EXPECT_FALSE(sent.contains("\r\nBcc:")) << "the recipients see no Bcc field";
        EXPECT_EQ(sink->Envelopes().first().value(QStringLiteral("to")).toArray(),
                  (QJsonArray{QStringLiteral("bob@example.org"), QStringLiteral("carol@example.org")}));
        const QList<TSentCopyServerMessage> copies =
            sentCopyUndeleted(sentCopyServerMessages(*dovecot, sentMailbox));
        ASSERT_EQ(copies.size(), 1);
        const QByteArray copy = copies.first().Text;
        EXPECT_TRUE(copy.contains("\r\nBcc: \"Carol\" <carol@example.org>\r\n") ||
                    copy.contains("\r\nBcc: Carol <carol@example.org>\r\n"))
            << copy.left(800).constData();
        EXPECT_EQ(sentCopyWithoutBcc(copy), sent);
        EXPECT_EQ(sentCopyFiles(copy),
                  (QStringList{QString::fromUtf8("Bericht März.pdf application/pdf %1").arg(pdfSize),
                               QStringLiteral("logo.png image/png 416")}));
        EXPECT_TRUE(copies.first().Flags.contains(QStringLiteral("\\Seen")));
    }

    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline std::unique_ptr<TTestCertificates> certificates;
    EnglishTexts english;
    std::unique_ptr<TPeerProcess> dovecot;
    std::unique_ptr<TSmtpSink> sink;
    std::unique_ptr<TMailAccountList> accounts;
    TMailAccount *account = nullptr;
    qint32 outbox = 0, sentItems = 0;
    QString sentMailbox;
    qsizetype pdfSize = 0;

private:
    bool m_fullLogs = false;
};

TEST_F(SentCopyTest, TheServersSentCopyIsTheSentTextWithItsFilesAndBcc)
{
    const qint64 id = outboxMessage();
    StartMailThread(*account, mtkSend, false);
    waitForTheEngine();
    EXPECT_EQ(folderOf(id), sentItems);
    expectTheSentCopyIsTheSentText();
    EXPECT_TRUE(sentCopyUndeleted(sentCopyServerMessages(*dovecot, mailboxOf(outbox))).isEmpty());

    // Later synchronisations leave the one copy as it is.
    CheckAccountMail(*account, false);
    waitForTheEngine();
    expectTheSentCopyIsTheSentText();
}

TEST_F(SentCopyTest, SendingDoesNotWaitForTheIMAPServerWhoseCopyFollowsOnce)
{
    qint64 id = 0;
    ASSERT_NO_FATAL_FAILURE(id = sendWhileTheIMAPServerIsDown());
    EXPECT_EQ(folderOf(id), sentItems) << "the local Outbox is empty";
    TMessageList waiting(fresh.get());
    waiting.LoadFromFolder(outbox, false);
    EXPECT_EQ(waiting.Count(), 0);

    ASSERT_TRUE(dovecot->Command("start", "started", SentCopyWait));
    CheckAccountMail(*account, false);
    waitForTheEngine();
    expectTheSentCopyIsTheSentText();
    CheckAccountMail(*account, false);
    waitForTheEngine();
    expectTheSentCopyIsTheSentText();
}

// A message a synchronisation had put into the server's Outbox while it waited there leaves it
// with the send (flagged, then expunged by the run); the Sent folder gets the sent text.
TEST_F(SentCopyTest, ACopyInTheServersOutboxGoesWithTheSend)
{
    outboxMessage();
    QueueIMAPSyncFolder(*account, outbox);
    waitForTheEngine();
    ASSERT_EQ(sentCopyUndeleted(sentCopyServerMessages(*dovecot, mailboxOf(outbox))).size(), 1);

    StartMailThread(*account, mtkSend, false);
    waitForTheEngine();
    EXPECT_TRUE(sentCopyServerMessages(*dovecot, mailboxOf(outbox)).isEmpty()) << "flagged and expunged";
    expectTheSentCopyIsTheSentText();
}

// Without the sent text (the program was started again before the server came back) the server's
// copy is built from the local Sent copy: complete with its files, and still only one.
TEST_F(SentCopyTest, AfterARestartTheServersCopyIsBuiltWithItsFiles)
{
    ASSERT_NO_FATAL_FAILURE(sendWhileTheIMAPServerIsDown());
    StopAllMailThreads();
    SentCopies::Clear();

    ASSERT_TRUE(dovecot->Command("start", "started", SentCopyWait));
    for (int sync = 0; sync < 2; ++sync) {
        CheckAccountMail(*account, false);
        waitForTheEngine();
        const QList<TSentCopyServerMessage> copies =
            sentCopyUndeleted(sentCopyServerMessages(*dovecot, sentMailbox));
        ASSERT_EQ(copies.size(), 1) << "synchronisation " << sync;
        EXPECT_EQ(sentCopyFiles(copies.first().Text),
                  (QStringList{QString::fromUtf8("Bericht März.pdf application/pdf %1").arg(pdfSize),
                               QStringLiteral("logo.png image/png 416")}))
            << "synchronisation " << sync;
    }
}

} // namespace
