// Read receipts in the mail window: a message that asks for one, read in the preview or by the
// read commands, brings the question once the marking is done; Yes files the receipt in the Outbox
// of the account that answers (also when the global folders are shown) and notes the receipt on
// the read message, No and the "never" setting leave both alone. One receipt goes out for real
// and is read back by Python's mail parser.

#include "tests/common/screenshot.h"
#include "tests/modules/mail/companions/companion_fixture.h"

#include "mail/engine/mail_engine.h"
#include "mail/model/mail_identities.h"
#include "modules/mail/message_preview_pane.h"

#include <QTimer>

namespace mailviewtest {
namespace {

class ReadReceiptWindowTest : public CompanionTest
{
protected:
    void SetUp() override
    {
        CompanionTest::SetUp();
        Settings::Mail.NeverSendReadReceipt = false;
        Settings::Mail.SendImmediately = true;
        Settings::Mail.ShowProgressDialog = false;
    }
    void TearDown() override
    {
        if (form)
            form->StartAccountRun = nullptr;
        CompanionTest::TearDown();
    }

    qint32 identity(qint32 idAccount, const QString &Name, const QString &Email)
    {
        TMailAccount *account = accounts->FindAccount(idAccount);
        TMailIdentityList list(fresh.get(), idAccount);
        TMailIdentity *id = list.AddNew();
        id->SetUserName(Name);
        id->SetEmail(Email);
        id->Store(false);
        account->SetidIdentity(id->idIdentity());
        account->Store(false);
        return id->idIdentity();
    }
    // A stored unread message that was sent (it came through a relay) and asks for a receipt.
    qint64 storedRequest(qint32 idAccount, qint64 Folder, const QByteArray &Subject,
                         const QByteArray &To = "Bob Reader <bob@b.example>")
    {
        TMessageList list(fresh.get());
        TMessage *message = list.AddNew();
        message->SetSourceText("Received: from relay.example.org by mx.b.example; Mon, 14 Dec 2026 09:30:00 "
                               "+0000\r\nFrom: Ann Sender <ann@example.org>\r\nTo: " +
                               To + "\r\nSubject: " + Subject +
                               "\r\nDate: Mon, 14 Dec 2026 09:29:00 +0000\r\nMessage-ID: <" + Subject +
                               "@example.org>\r\nDisposition-Notification-To: Ann Sender "
                               "<ann@example.org>\r\n\r\nPlease tell me you read this.\r\n");
        message->SetidAccount(idAccount);
        message->SetidFolder(qint32(Folder));
        message->SetUnread(true);
        message->SetStatus(msNew);
        list.Store(false);
        return message->idItem();
    }
    qint32 outboxOf(qint32 idAccount)
    {
        return accounts->FindAccount(idAccount)->GetSpecialFolders(mftOutbox);
    }
    int inFolder(qint64 Folder)
    {
        return readInt(QStringLiteral("select count(*) from MessageView where idFolder=:P0"), Folder);
    }
    int mdnSent(qint64 Id)
    {
        return readInt(QStringLiteral("select MDNSent from MessageView where idMessage=:P0"), Id);
    }
    // The receipts in the folder, as the list reads them.
    std::vector<std::unique_ptr<TMessageList>> m_loaded;
    TMessage *onlyMessageIn(qint64 Folder)
    {
        m_loaded.push_back(std::make_unique<TMessageList>(fresh.get()));
        m_loaded.back()->LoadFromFolder(qint32(Folder), false);
        return m_loaded.back()->Count() == 1 ? m_loaded.back()->Get(0) : nullptr;
    }
    // Everything the window posted before this call has run once it returns true: posted calls
    // run in the order they were posted.
    bool postedWorkDone()
    {
        bool done = false;
        QTimer::singleShot(0, form.get(), [&done] { done = true; });
        return qrvltest::waitUntil([&] { return done; });
    }
    void openWithQuestion(bool Answer)
    {
        open();
        form->AskSendReceipt = [this, Answer](const QString &Text, const QString &Caption) {
            questions << Caption + u'|' + Text;
            return Answer;
        };
        form->StartAccountRun = [this](TMailAccount &Account, int Kind) {
            runs << QStringLiteral("%1:%2").arg(Kind).arg(Account.idAccount());
        };
        // The preview's read timer stays out of tests that mark by command.
        form->PreviewPane->MainWindowActive = [] { return false; };
    }
    void markRead(qint64 Id, bool Read)
    {
        selectMessages({Id});
        form->MarkAsMIClick(Read ? TMailForm::TMarkAs::Read : TMailForm::TMarkAs::Unread);
    }

    QStringList questions, runs;
};

TEST_F(ReadReceiptWindowTest, ReadInThePreviewYesFilesTheReceiptInTheShownAccountsOutbox)
{
    identity(idA, QStringLiteral("Al"), QStringLiteral("al@a.example"));
    identity(idB, QStringLiteral("Bob Reader"), QStringLiteral("bob@b.example"));
    const qint64 request = storedRequest(idA, inboxA, "budget");
    const int outboxBBefore = inFolder(outboxOf(idB));
    Settings::Mail.MarkReadAfter = 0;
    openWithQuestion(true);
    const int rowsBefore = form->MessageNodeCount();
    QString screenshot;
    form->AskSendReceipt = [&](const QString &Text, const QString &Caption) {
        questions << Caption + u'|' + Text;
        screenshot = qrvltest::saveScreenshot(form.get(), QStringLiteral("read_receipt_question"));
        return true;
    };
    form->PreviewPane->MainWindowActive = [] { return true; };
    ASSERT_TRUE(focusFolder(inboxA));
    form->MessagesVT->setCurrentIndex(form->MessageModel->indexOf(listed(request)));

    ASSERT_TRUE(qrvltest::waitUntil([&] { return !questions.isEmpty(); }));
    EXPECT_EQ(questions, QStringList{LangText(6660) + u'|' + LangText(6658)});
    EXPECT_FALSE(screenshot.isEmpty());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return mdnSent(request) == 1; }));
    EXPECT_EQ(readInt(QStringLiteral("select Unread from MessageView where idMessage=:P0"), request), 0);
    EXPECT_TRUE(listed(request)->MDNSent());

    // Shown in A's Inbox, the receipt goes out from A, though the message was written to B.
    TMessage *receipt = onlyMessageIn(outboxOf(idA));
    ASSERT_NE(receipt, nullptr);
    EXPECT_EQ(inFolder(outboxOf(idB)), outboxBBefore);
    EXPECT_EQ(receipt->idAccount(), idA);
    EXPECT_TRUE(receipt->Unread());
    EXPECT_TRUE(receipt->IsReadReport());
    EXPECT_EQ(receipt->Subject(), QStringLiteral("Read - budget"));
    EXPECT_EQ(receipt->FromAddress(), QStringLiteral("al@a.example"));
    EXPECT_EQ(receipt->RecipientAddresses(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(runs, QStringList{QStringLiteral("1:%1").arg(idA)});
    // The receipt is no row of the Inbox the window shows.
    form->LoadMessages(false, QString(), false, false);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Loading() && !form->FillRunning(); }));
    EXPECT_EQ(form->MessageNodeCount(), rowsBefore);
    EXPECT_EQ(form->MessageView().Messages().FindItem(receipt->idItem()), nullptr);

    // Read once more: the receipt went already, nobody is asked again.
    markRead(request, false);
    markRead(request, true);
    ASSERT_TRUE(postedWorkDone());
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(inFolder(outboxOf(idA)), 1);
}

TEST_F(ReadReceiptWindowTest, InTheGlobalFoldersTheIdentityWrittenToAnswersFromItsOwnAccount)
{
    identity(idA, QStringLiteral("Al"), QStringLiteral("al@a.example"));
    identity(idB, QStringLiteral("Bea"), QStringLiteral("bea@b.example"));
    TMailIdentityList extra(fresh.get(), idB);
    TMailIdentity *bob = extra.AddNew();
    bob->SetUserName(QStringLiteral("Bob Reader"));
    bob->SetEmail(QStringLiteral("bob@b.example"));
    bob->Store(false);
    TMailAccount *global = accounts->GlobalFolders();
    const qint64 globalInbox = global->GetSpecialFolders(mftInbox);
    const qint64 globalOutbox = global->GetSpecialFolders(mftOutbox);
    ASSERT_GT(globalInbox, 0);
    const qint64 request = storedRequest(GlobalFoldersAccountID, globalInbox, "minutes");
    openWithQuestion(true);
    ASSERT_TRUE(focusFolder(globalInbox));
    ASSERT_EQ(form->CurrentAccount()->idAccount(), GlobalFoldersAccountID);

    markRead(request, true);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return mdnSent(request) == 1; }));
    EXPECT_EQ(questions.size(), 1);
    TMessage *receipt = onlyMessageIn(outboxOf(idB));
    ASSERT_NE(receipt, nullptr);
    EXPECT_EQ(receipt->idAccount(), idB);
    EXPECT_EQ(receipt->FromAddress(), QStringLiteral("bob@b.example"));
    if (globalOutbox > 0)
        EXPECT_EQ(inFolder(globalOutbox), 0);
    EXPECT_EQ(inFolder(outboxOf(idA)), 0);
    // Sent by the account that holds the identity, not by the global folders' (which never sends).
    EXPECT_EQ(runs, QStringList{QStringLiteral("1:%1").arg(idB)});
}

TEST_F(ReadReceiptWindowTest, InAllInboxesTheReadMessagesOwnAccountAnswers)
{
    identity(idA, QStringLiteral("Al"), QStringLiteral("al@a.example"));
    identity(idB, QStringLiteral("Bea"), QStringLiteral("bea@b.example"));
    // Written to A's address, lying in B's Inbox: B answers, as B's folder holds it.
    const qint64 request = storedRequest(idB, inboxB, "agenda", "Al <al@a.example>");
    openWithQuestion(true);
    const int before = loads;
    form->FoldersVT->setCurrentIndex(form->FolderModel->indexOf(form->FindAccountNode(AllInboxesAccountID)));
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return loads > before && !form->Loading() && !form->FillRunning(); }));
    ASSERT_TRUE(form->AllInboxesFocused());
    ASSERT_NE(listed(request), nullptr);

    markRead(request, true);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return mdnSent(request) == 1; }));
    TMessage *receipt = onlyMessageIn(outboxOf(idB));
    ASSERT_NE(receipt, nullptr);
    EXPECT_EQ(receipt->FromAddress(), QStringLiteral("bea@b.example"));
    EXPECT_EQ(inFolder(outboxOf(idA)), 0);
    EXPECT_EQ(runs, QStringList{QStringLiteral("1:%1").arg(idB)});
}

TEST_F(ReadReceiptWindowTest, NoAndNeverLeaveTheRequestAndNoReceiptIsFiled)
{
    identity(idA, QStringLiteral("Al"), QStringLiteral("al@a.example"));
    const qint64 request = storedRequest(idA, work, "review");
    openWithQuestion(false);
    ASSERT_TRUE(focusFolder(work));

    // No: nothing filed, the request stays, and the next reading asks again.
    markRead(request, true);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return questions.size() == 1; }));
    ASSERT_TRUE(postedWorkDone());
    EXPECT_EQ(inFolder(outboxOf(idA)), 0);
    EXPECT_EQ(mdnSent(request), 0);
    EXPECT_FALSE(listed(request)->MDNSent());
    markRead(request, false);
    markRead(request, true);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return questions.size() == 2; }));
    ASSERT_TRUE(postedWorkDone());
    EXPECT_EQ(inFolder(outboxOf(idA)), 0);
    EXPECT_EQ(mdnSent(request), 0);
    EXPECT_TRUE(runs.isEmpty());

    // Never: no question at all, nothing stored, the flag untouched.
    Settings::Mail.NeverSendReadReceipt = true;
    form->AskSendReceipt = [this](const QString &, const QString &) {
        questions << QStringLiteral("asked");
        return true;
    };
    markRead(request, false);
    markRead(request, true);
    ASSERT_TRUE(postedWorkDone());
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(inFolder(outboxOf(idA)), 0);
    EXPECT_EQ(mdnSent(request), 0);
    EXPECT_EQ(readInt(QStringLiteral("select Unread from MessageView where idMessage=:P0"), request), 0);
}

TEST_F(ReadReceiptWindowTest, AQuestionAnsweredAfterTheListWasLoadedAnewStillMarksTheMessageAndWaitsToBeSent)
{
    identity(idA, QStringLiteral("Al"), QStringLiteral("al@a.example"));
    const qint64 request = storedRequest(idA, work, "reload");
    // Sending waits for the user's send command.
    Settings::Mail.SendImmediately = false;
    openWithQuestion(true);
    ASSERT_TRUE(focusFolder(work));
    // While the question is open the list is read from the database again: the message the
    // request came from is freed.
    form->AskSendReceipt = [this](const QString &, const QString &) {
        questions << QStringLiteral("asked");
        form->LoadMessages(true, QString(), false, false);
        return qrvltest::waitUntil([&] { return !form->Loading() && !form->FillRunning(); });
    };
    markRead(request, true);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return mdnSent(request) == 1; }));
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(runs.isEmpty());
    ASSERT_NE(onlyMessageIn(outboxOf(idA)), nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return listed(request) != nullptr; }));
}

TEST_F(ReadReceiptWindowTest, AWindowClosedWhileTheQuestionIsOpenFilesNothing)
{
    identity(idA, QStringLiteral("Al"), QStringLiteral("al@a.example"));
    const qint64 request = storedRequest(idA, work, "closing");
    openWithQuestion(true);
    ASSERT_TRUE(focusFolder(work));
    bool asked = false;
    form->AskSendReceipt = [this, &asked](const QString &, const QString &) {
        asked = true;
        form.reset();
        return true;
    };
    markRead(request, true);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return asked; }));
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(inFolder(outboxOf(idA)), 0);
    EXPECT_EQ(mdnSent(request), 0);
}

TEST_F(ReadReceiptWindowTest, TheReceiptGoesOutAsAReportOfThreeParts)
{
    identity(idB, QStringLiteral("Bob Reader"), QStringLiteral("bob@b.example"));
    // B receives by POP3: its send run never talks to its incoming server.
    startSmtpSink(*accounts->FindAccount(idB));
    ASSERT_TRUE(m_sink && m_sink->Started());
    const qint64 request = storedRequest(idB, inboxB, "launch");
    open();
    form->AskSendReceipt = [this](const QString &, const QString &) {
        questions << QStringLiteral("asked");
        return true;
    };
    form->PreviewPane->MainWindowActive = [] { return false; };
    ASSERT_TRUE(focusFolder(inboxB));
    // Online only now: A's folders were never synced against their made-up server.
    MailServices::OfflineMode = false;
    markRead(request, true);

    ASSERT_TRUE(waitSent(1));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !AreMailThreadsRunning(); }, 60000));
    MailServices::OfflineMode = true;
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(mdnSent(request), 1);
    EXPECT_EQ(inFolder(outboxOf(idB)), 0);

    const TPythonRun run = runPython(QStringLiteral(R"(
import sys, email, email.utils
from email import policy
m = email.message_from_bytes(sys.stdin.buffer.read(), policy=policy.compat32)
print(m.get_content_type())
print(m.get_param('report-type'))
print(email.utils.parseaddr(m['To'])[1])
print(m['Subject'])
parts = m.get_payload()
print(len(parts))
for p in parts:
    print(p.get_content_type())
print(parts[0].get_payload(decode=True).decode('utf-8').replace('\r\n', ' / '))
notification = parts[1].get_payload()
lines = []
for sub in (notification if isinstance(notification, list) else []):
    lines += ['%s: %s' % item for item in sub.items()]
if not lines:
    lines = str(notification).splitlines()
for line in lines:
    print('N ' + line)
)"),
                                     sentMessages().value(0));
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QStringList out = QString::fromUtf8(run.Out).split(u'\n');
    ASSERT_GE(out.size(), 10) << run.Out.toStdString();
    EXPECT_EQ(out[0], QStringLiteral("multipart/report"));
    EXPECT_EQ(out[1], QStringLiteral("disposition-notification"));
    EXPECT_EQ(out[2], QStringLiteral("ann@example.org")) << run.Out.toStdString();
    EXPECT_EQ(out[3], QStringLiteral("Read - launch"));
    EXPECT_EQ(out[4], QStringLiteral("3"));
    EXPECT_EQ(out.mid(5, 3),
              QStringList({QStringLiteral("text/plain"), QStringLiteral("message/disposition-notification"),
                           QStringLiteral("text/rfc822-headers")}));
    EXPECT_TRUE(out[8].contains(QStringLiteral("Subject: launch"))) << out[8].toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("N Disposition: manual-action/MDN-sent-manually; displayed")))
        << run.Out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("N Final-Recipient: rfc822;bob@b.example")))
        << run.Out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("N Original-Message-ID: <launch@example.org>")))
        << run.Out.toStdString();
    StopAllMailThreads();
}

} // namespace
} // namespace mailviewtest
