// The IMAP worker end to end: a private dovecot on 127.0.0.1 (STARTTLS), a real database with an
// account made through TMailAccountList, a running thread manager with real workers. Another client
// (doveadm, or our own IMAP client) changes the server between runs.

#include "tests/mail/engine/imap_worker_fixture.h"

#include "app/core/language.h"
#include "app/utils/digests.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_identities.h"
#include "mail/model/mail_rules.h"
#include "mail/model/mail_services.h"
#include "mail/model/message_view.h"
#include "items/views/item_view_texts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>

namespace {

// A limit in milliseconds, since it goes straight into QProcess::waitForFinished. Steps that may
// have to sit through a worker's reconnection pauses wait for three times as long.
constexpr int Wait = ImapWorkerWait;

// BuildUIDSet takes entries from the end of the list it is given, removes them there and returns
// them as an IMAP set. The caller can therefore call it again and again until the list is empty.
// The second half covers IndexOfMailBoxHash, which finds a mailbox name by the hash of its full
// path.
TEST(IMAPWorkerUIDSetTest, BuildsRunsPairsAndBatches)
{
    // Three or more neighbours become a range, while a pair stays two numbers: 3, 4, 5, 9, 10, 12
    // gives "3:5,9,10,12". The order is by number, so 10 follows 9, and 9, 7, 8 gives "7:9". A
    // Maximum of 0 sets no limit, and an empty list gives an empty set.
    struct TCase
    {
        QStringList In;
        int Maximum;
        QString Set;
        // What must remain in the list afterwards: with four UIDs and a Maximum of 2, the set
        // "3,4" leaves 1 and 2 behind for a later call.
        int Left;
    } cases[] = {
        {{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("9"),
          QStringLiteral("10"), QStringLiteral("12")},
         0,
         QStringLiteral("3:5,9,10,12"),
         0},
        {{QStringLiteral("7"), QStringLiteral("8")}, 0, QStringLiteral("7,8"), 0},
        {{QStringLiteral("9"), QStringLiteral("7"), QStringLiteral("8")}, 0, QStringLiteral("7:9"), 0},
        {{}, 0, QString(), 0},
        // The last ones first, Maximum at a time.
        {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")},
         2,
         QStringLiteral("3,4"),
         2},
    };
    for (TCase &c : cases) {
        // A copy is passed because the call shortens its list; c.In is still needed whole for the
        // failure text.
        QStringList list = c.In;
        EXPECT_EQ(BuildUIDSet(list, c.Maximum), c.Set) << c.In.join(u' ').toStdString();
        EXPECT_EQ(list.size(), c.Left);
    }
    // 1200 UIDs at 500 a time need three calls: 701 to 1200, 201 to 700, then the last 200. The
    // highest come first, and the empty list at the end is what a caller's loop can stop on.
    QStringList many;
    for (int i = 1; i <= 1200; ++i)
        many.append(QString::number(i));
    EXPECT_EQ(BuildUIDSet(many, 500), QStringLiteral("701:1200"));
    EXPECT_EQ(BuildUIDSet(many, 500), QStringLiteral("201:700"));
    EXPECT_EQ(BuildUIDSet(many, 500), QStringLiteral("1:200"));
    EXPECT_TRUE(many.isEmpty());

    // INBOX stands at positions 0 and 2 and the answer is 2, so of equal names the last one wins.
    // "B" is not found although "A/B" ends in it, because the hash covers the whole path; a miss
    // gives -1.
    const QStringList names{QStringLiteral("INBOX"), QStringLiteral("A/B"), QStringLiteral("INBOX")};
    EXPECT_EQ(IndexOfMailBoxHash(TextHashID(QStringLiteral("INBOX")), names), 2);
    EXPECT_EQ(IndexOfMailBoxHash(TextHashID(QStringLiteral("A/B")), names), 1);
    EXPECT_EQ(IndexOfMailBoxHash(TextHashID(QStringLiteral("B")), names), -1);
}

// The first check must build the local folders from the server's list, make the default folders on
// both sides and store the mail silently. The same Inbox is then checked once more, to show that
// notices begin with the second check and that stored mail is recognised.
TEST_F(IMAPWorkerTest, FirstSyncMakesTheFoldersAndStoresMailWithoutNotices)
{
    ASSERT_TRUE(doveadm({QStringLiteral("mailbox"), QStringLiteral("create"), QStringLiteral("-u"),
                         QStringLiteral("test"), QStringLiteral("Projects")}));
    // Square brackets in a mailbox name have to survive the folder list unchanged, so that the
    // folder is found under this exact name below.
    ASSERT_TRUE(doveadm({QStringLiteral("mailbox"), QStringLiteral("create"), QStringLiteral("-u"),
                         QStringLiteral("test"), QStringLiteral("[Later]")}));
    deliver(
        MailSource(QStringLiteral("a"), QStringLiteral("anna@example.org"), QStringLiteral("hello"), "Hi."));
    deliver(
        MailSource(QStringLiteral("b"), QStringLiteral("bob@example.org"), QStringLiteral("plan"), "Plan."),
        QStringLiteral("Projects"));
    // Read on the server before the first check, the message must arrive as read. subjectsIn shows
    // that by adding " read" to the subject.
    setServerFlags(QStringLiteral("hello"), QStringLiteral("\\Seen"));

    firstSync();
    // A folder id of 0 means that the account has no such folder, hence the checks against 0
    // throughout these tests.
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    ASSERT_NE(inbox, 0);
    EXPECT_NE(account->GetSpecialFolders(mftOutbox), 0) << "default folders are made";
    EXPECT_NE(account->GetSpecialFolders(mftSentItems), 0);
    const qint32 projects = folderNamed(QStringLiteral("Projects"));
    ASSERT_NE(projects, 0);
    EXPECT_NE(folderNamed(QStringLiteral("[Later]")), 0);
    EXPECT_EQ(subjectsIn(inbox), QStringList{QStringLiteral("hello read")});
    EXPECT_EQ(subjectsIn(projects), QStringList{QStringLiteral("plan")});
    EXPECT_EQ(NewMail().Count(), 0) << "the first sync of an account notifies nothing";
    // Rows link local items to their server counterparts. With a folder id, rowsOf counts the
    // links of that folder's messages; with 0 it counts those of the account's folders.
    EXPECT_EQ(rowsOf(inbox), 1);
    // The mailbox is new and got one message, whose UID is 1. The check went through to its end,
    // so that UID is now stored as the folder's last one.
    EXPECT_EQ(ReadFolderLastUID(*fresh, inbox), 1);
    // The default folders made locally exist on the server now, linked by their rows.
    EXPECT_GE(rowsOf(0), 5);
    EXPECT_EQ(serverView(QStringLiteral("Projects")), QStringList{QStringLiteral("plan")});

    // A second run stores nothing twice; a new message now is announced.
    deliver(
        MailSource(QStringLiteral("c"), QStringLiteral("carl@example.org"), QStringLiteral("news"), "News."));
    run(iaSyncFolder, inbox);
    EXPECT_EQ(subjectsIn(inbox), (QStringList{QStringLiteral("hello read"), QStringLiteral("news")}));
    // "hello" was stored by the silent first check and is recognised now, so "news" is the one
    // message announced.
    EXPECT_EQ(NewMail().Count(), 1);
}

// A stored password the server refuses is asked for again, once for all the account's workers,
// with the prompt an account without a password gets; the sync then goes on with what was typed.
// Kept, the password is stored; otherwise the account keeps its own and the typed one serves the
// manager's connections.
TEST_F(IMAPWorkerTest, ARefusedPasswordIsAskedOnceForAllWorkers)
{
    deliver(
        MailSource(QStringLiteral("a"), QStringLiteral("anna@example.org"), QStringLiteral("hello"), "Hi."));
    const QString good = dovecot->Text(QStringLiteral("password"));
    // Each round puts the wrong password back and starts a manager of its own. The round that does
    // not keep the typed password must leave "wrong" in the account; the other must leave the good
    // one there.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        account->SetInPass(QString());
        account->SetInPass(QStringLiteral("wrong"));
        account->Store(false);
        QStringList prompts;
        // Declared after prompts and inside the loop, so each round has its own answer, and it is
        // gone before the list its lambda writes to.
        const TLoginPromptAnswer answer(
            [&](const QString &caption, QString &login, QString &password, bool &remember) {
                prompts << caption;
                // The prompt comes with the login already filled in; the password is the one thing
                // the user has to type.
                EXPECT_EQ(login, dovecot->Text(QStringLiteral("user")));
                EXPECT_TRUE(password.isEmpty()) << "the refused password is not offered again";
                password = good;
                remember = keep;
                return true;
            });
        startManager();
        run(iaSyncFolders, 0);
        // A single caption is expected although several workers may want to log in: the first
        // refusal asks, and the others use that answer. The caption is the language text with the
        // account's name put in for %s.
        EXPECT_EQ(prompts, QStringList{LangText(6060).replace(QStringLiteral("%s"), QStringLiteral("Work"))});
        // The typed password lives on in the manager even when it is not stored. Dropping the
        // manager here makes the next round start without it and be refused again.
        manager.reset();
        reloadAccount();
        const qint32 inbox = account->GetSpecialFolders(mftInbox);
        ASSERT_NE(inbox, 0);
        EXPECT_EQ(subjectsIn(inbox), QStringList{QStringLiteral("hello")});
        EXPECT_EQ(account->InPass(), keep ? good : QStringLiteral("wrong"));
    }
}

// Two changes made between two folder lists, one on each side. The server's rename has to be
// worked out from a name that is missing and a name that is new, and the local deletion has to
// reach the server instead of being undone by the mailbox that is still there.
TEST_F(IMAPWorkerTest, FolderListFollowsRenamesAndLocalDeletes)
{
    ASSERT_TRUE(doveadm({QStringLiteral("mailbox"), QStringLiteral("create"), QStringLiteral("-u"),
                         QStringLiteral("test"), QStringLiteral("Old")}));
    ASSERT_TRUE(doveadm({QStringLiteral("mailbox"), QStringLiteral("create"), QStringLiteral("-u"),
                         QStringLiteral("test"), QStringLiteral("Gone")}));
    firstSync();
    // The ids are noted before anything changes, because after the rename and the deletion the
    // names no longer lead to the same folders.
    const qint32 old = folderNamed(QStringLiteral("Old"));
    const qint32 gone = folderNamed(QStringLiteral("Gone"));
    ASSERT_NE(old, 0);
    ASSERT_NE(gone, 0);

    // Another client renames Old; the user deletes Gone locally.
    ASSERT_TRUE(doveadm({QStringLiteral("mailbox"), QStringLiteral("rename"), QStringLiteral("-u"),
                         QStringLiteral("test"), QStringLiteral("Old"), QStringLiteral("New")}));
    // The folder is deleted straight in the database, past the account object, so the check has to
    // discover the deletion by comparing what is stored with what the server lists.
    fresh->ExecSQLBatch(1, QStringLiteral("delete from MailFolderView where idFolder=:P0"),
                        QString::number(gone), false);
    run(iaSyncFolders, -1);
    reloadAccount();
    // A renamed mailbox is one gone (its folder goes the way of a deleted folder, into Deleted
    // Items, and loses its row) ...
    ASSERT_NE(folderNamed(QStringLiteral("Old")), 0);
    // The old folder keeps its id and is only moved, so mail filed in it stays reachable below
    // Deleted Items.
    EXPECT_EQ(account->FindFolder(qint64(old))->idParent(), account->GetSpecialFolders(mftDeletedItems));
    {
        // Loading with folder 0 gives the rows of the account's folders instead of a folder's
        // messages.
        TSyncInfoList rows(fresh.get(), stIMAP);
        rows.Load(account->idAccount(), 0);
        // (the folder list then puts it on the server again below Deleted Items' mailbox)
        const int row = rows.IndexOfSyncInfo(qint64(old), true);
        // Either outcome is right: no row, or a row for the mailbox made anew below Deleted Items.
        // In the second case idRecord holds the hash of the new path, so it cannot be the hash of
        // plain "Old".
        if (row >= 0) {
            EXPECT_NE(rows.Get(row)->idRecord(), TextHashID(QStringLiteral("Old")));
        }
        EXPECT_LT(rows.IndexOfSyncInfo(qint64(gone), true), 0);
    }
    EXPECT_NE(folderNamed(QStringLiteral("New")), 0) << "... and one new";
    // serverView gives "(no mailbox)" for a mailbox that does not exist and an empty list for one
    // that is empty, so this proves the mailbox itself was deleted.
    EXPECT_EQ(serverView(QStringLiteral("Gone")), QStringList{QStringLiteral("(no mailbox)")});
}

// Three messages take the three ways through one check: left in the Inbox, moved by a rule, moved
// by the spam filter. What matters afterwards is that the local folder, the server mailbox, the
// rows and the notices agree, and that later checks of the target folders do not take the moved
// copies for new mail.
TEST_F(IMAPWorkerTest, NewMailPassesRulesAndTheSpamFilterOnce)
{
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    account->SetSpamFilter(true);
    TMailFolder *invoices =
        account->FindFolder(QStringLiteral("Invoices"), 0, true, QString(), false, nullptr);
    ASSERT_TRUE(invoices);
    invoices->Store(false);
    account->Store(false);
    // The id is read after Store; the rule and the checks below refer to the folder by it.
    const qint32 invoicesId = qint32(invoices->idItem());
    // The folder list puts the new local folder on the server.
    run(iaSyncFolders, -1);
    reloadAccount();
    // An empty list and not "(no mailbox)": the mailbox exists before the rule is stored, so the
    // rule's move has a target on the server.
    ASSERT_EQ(serverView(QStringLiteral("Invoices")), QStringList{});
    StoreMoveRule(*fresh, QStringLiteral("invoice"), invoicesId);
    trainSpamFilter();

    deliver(MailSource(QStringLiteral("plain"), QStringLiteral("anna@example.org"), QStringLiteral("hello"),
                       "About the meeting agenda."));
    deliver(MailSource(QStringLiteral("inv"), QStringLiteral("shop@example.org"),
                       QStringLiteral("Your invoice"), "Please pay."));
    deliver(MailSource(QStringLiteral("spam"), QStringLiteral("spammer@example.net"), QStringLiteral("offer"),
                       "viagra casino lottery"));
    run(iaSyncFolder, inbox);
    // The worker makes the Spam folder during the check, so the test's own account object has to
    // be read again before it can know the folder.
    reloadAccount();
    const qint32 spam = account->GetSpecialFolders(mftSpam);
    ASSERT_NE(spam, 0) << "the intake makes the Spam folder";
    EXPECT_EQ(subjectsIn(inbox), QStringList{QStringLiteral("hello")});
    EXPECT_EQ(subjectsIn(invoicesId), QStringList{QStringLiteral("Your invoice")});
    EXPECT_EQ(subjectsIn(spam), QStringList{QStringLiteral("offer")});
    // The server copies followed: moved out of INBOX into the folders' mailboxes.
    EXPECT_EQ(serverView(QStringLiteral("INBOX")), QStringList{QStringLiteral("hello")});
    EXPECT_EQ(serverView(QStringLiteral("Invoices")), QStringList{QStringLiteral("Your invoice")});
    EXPECT_EQ(serverView(QStringLiteral("Spam")), QStringList{QStringLiteral("offer")});
    EXPECT_EQ(NewMail().Count(), 2) << "hello and the invoice; spam is not announced";

    // Nothing comes twice: the Inbox again, then the target folders link their copies by header.
    run(iaSyncFolder, inbox);
    run(iaSyncFolder, invoicesId);
    run(iaSyncFolder, spam);
    EXPECT_EQ(subjectsIn(inbox), QStringList{QStringLiteral("hello")});
    EXPECT_EQ(subjectsIn(invoicesId), QStringList{QStringLiteral("Your invoice")});
    EXPECT_EQ(subjectsIn(spam), QStringList{QStringLiteral("offer")});
    // One row each: the copy that arrived in the target mailbox was linked to the message already
    // stored there.
    EXPECT_EQ(rowsOf(invoicesId), 1);
    EXPECT_EQ(rowsOf(spam), 1);
}

// Three messages, each with a different change, are settled in a single check: a server deletion,
// a server flag and a local deletion.
TEST_F(IMAPWorkerTest, DeletionsAndFlagsBothWays)
{
    for (const char *s : {"one", "two", "three"})
        deliver(MailSource(QString::fromLatin1(s), QStringLiteral("anna@example.org"), QString::fromLatin1(s),
                           "Text."));
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    ASSERT_EQ(subjectsIn(inbox).size(), 3);

    // Another client: "one" expunged, "two" read and tagged. The user deletes "three" locally.
    ASSERT_TRUE(doveadm({QStringLiteral("expunge"), QStringLiteral("-u"), QStringLiteral("test"),
                         QStringLiteral("mailbox"), QStringLiteral("INBOX"), QStringLiteral("header"),
                         QStringLiteral("Subject"), QStringLiteral("one")}));
    // Marking "two" as read changes a message that is already stored, so the check has to compare
    // the flags of known messages and not just look for new UIDs.
    setServerFlags(QStringLiteral("two"), QStringLiteral("\\Seen"));
    // The id of "three" is looked up by subject and its record is deleted directly in the
    // database. The check then has to notice that a linked message is missing locally and must not
    // download it again from the copy still on the server.
    TMessageList list(fresh.get());
    list.LoadFromFolder(inbox, false);
    for (int i = 0; i < list.Count(); ++i)
        if (list.Get(i)->Subject() == QStringLiteral("three"))
            fresh->ExecSQLBatch(1, QStringLiteral("delete from MessageView where idMessage=:P0"),
                                QString::number(list.Get(i)->idItem()), false);
    run(iaSyncFolder, inbox);
    EXPECT_EQ(subjectsIn(inbox), QStringList{QStringLiteral("two read")});
    // "one" is absent because the other client expunged it. "three" is still listed because
    // flagging \Deleted leaves a message in the mailbox until an expunge.
    EXPECT_EQ(serverView(QStringLiteral("INBOX")),
              (QStringList{QStringLiteral("three \\Deleted"), QStringLiteral("two \\Seen")}))
        << "flagged \\Deleted, not expunged";
    // Only "two" is still linked. A row left over for "one" or "three" would stand for a message
    // that one of the two sides no longer has.
    EXPECT_EQ(rowsOf(inbox), 1);
}

// By the IMAP standard a changed UIDVALIDITY makes the UIDs a client remembers worthless. The
// worker must then match the server's messages with the stored ones by their headers and write new
// rows, because taking them all for new mail would store everything twice.
TEST_F(IMAPWorkerTest, ANewUIDValidityRelinksByHeadersWithoutDownloading)
{
    for (const char *s : {"one", "two"})
        deliver(MailSource(QString::fromLatin1(s), QStringLiteral("anna@example.org"), QString::fromLatin1(s),
                           "Text."));
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    // Collects the ids of the stored messages, sorted so that two lists can be compared whatever
    // order the folder loads in. Equal ids before and after mean the same records, where a second
    // download would have brought new ones.
    const auto ids = [&] {
        TMessageList list(fresh.get());
        list.LoadFromFolder(inbox, false);
        QStringList result;
        for (int i = 0; i < list.Count(); ++i)
            result.append(QString::number(list.Get(i)->idItem()));
        result.sort();
        return result;
    };
    const QStringList before = ids();
    ASSERT_EQ(before.size(), 2);
    // Another client gives INBOX a new validity value while the messages stay as they are.
    ASSERT_TRUE(doveadm({QStringLiteral("mailbox"), QStringLiteral("update"), QStringLiteral("-u"),
                         QStringLiteral("test"), QStringLiteral("--uid-validity"), QStringLiteral("4242"),
                         QStringLiteral("INBOX")}));
    run(iaSyncFolder, inbox);
    EXPECT_EQ(ids(), before) << "the same local messages, none stored again";
    EXPECT_EQ(rowsOf(inbox), 2) << "both linked again";
    TSyncInfoList folderRows(fresh.get(), stIMAP);
    folderRows.Load(account->idAccount(), 0);
    const int row = folderRows.IndexOfSyncInfo(qint64(inbox), true);
    ASSERT_GE(row, 0);
    // The Hash of a folder's row holds the UIDVALIDITY the folder was last checked with. It has to
    // become 4242, or the next check would see a change again and match everything once more.
    EXPECT_EQ(folderRows.Get(row)->Hash(), 4242);
}

// A rule's move the server refuses (its target mailbox was deleted by another client) is reported,
// and the message is neither filed twice nor lost: the server copy is flagged \Deleted next time.
TEST_F(IMAPWorkerTest, ARefusedRuleMoveIsReportedAndNotFiledTwice)
{
    ASSERT_TRUE(doveadm({QStringLiteral("mailbox"), QStringLiteral("create"), QStringLiteral("-u"),
                         QStringLiteral("test"), QStringLiteral("Bills")}));
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    const qint32 bills = folderNamed(QStringLiteral("Bills"));
    ASSERT_NE(bills, 0);
    StoreMoveRule(*fresh, QStringLiteral("bill"), bills);
    // Bills goes from the server after the rule was stored and with no folder list in between, so
    // the rule still points to a good local folder whose mailbox is gone.
    ASSERT_TRUE(doveadm({QStringLiteral("mailbox"), QStringLiteral("delete"), QStringLiteral("-u"),
                         QStringLiteral("test"), QStringLiteral("Bills")}));
    deliver(MailSource(QStringLiteral("bill"), QStringLiteral("shop@example.org"), QStringLiteral("a bill"),
                       "Pay."));
    run(iaSyncFolder, inbox, false);
    // Any of the workers may have taken the action, so the error is looked for in each of them.
    bool reported = false;
    for (int i = 0; i < manager->WorkerCount(); ++i)
        reported = reported || manager->Worker(i).Error().contains(QStringLiteral("Rule move"));
    EXPECT_TRUE(reported);
    // The local half of the move stands although the server refused its half. For the moment the
    // message is in Bills here and, without a flag, still in INBOX there.
    EXPECT_EQ(subjectsIn(bills), QStringList{QStringLiteral("a bill")});
    EXPECT_EQ(serverView(QStringLiteral("INBOX")), QStringList{QStringLiteral("a bill")});

    // The second check meets the same server copy again. It has to recognise the message already
    // filed in Bills and flag the copy, not file it anew in the Inbox.
    run(iaSyncFolder, inbox, false);
    EXPECT_EQ(subjectsIn(inbox), QStringList{}) << "not filed a second time";
    EXPECT_EQ(subjectsIn(bills), QStringList{QStringLiteral("a bill")});
    EXPECT_EQ(serverView(QStringLiteral("INBOX")), QStringList{QStringLiteral("a bill \\Deleted")});
}

// ResponseCodeWords gives the words between the brackets, or nothing unless the line begins with
// the wanted code, has exactly the wanted number of words and closes its bracket. A caller can
// thus test for an empty list once and then use the words by position.
TEST(IMAPResponseCodeTest, ReadsTheWordsOfAResponseCode)
{
    struct TCase
    {
        QString Line, Name;
        // The code's own name counts as a word: COPYUID with its three arguments makes 4.
        // "[COPYUID 1 2]" has 3 words where 4 are wanted, so it gives an empty list.
        int Words;
        QStringList Expected;
    } cases[] = {
        {QStringLiteral("[COPYUID 38505 304 3956] Done"),
         QStringLiteral("COPYUID"),
         4,
         {QStringLiteral("COPYUID"), QStringLiteral("38505"), QStringLiteral("304"), QStringLiteral("3956")}},
        // UID sets are words too; the worker reads them as no number.
        {QStringLiteral("[COPYUID 1 3:5 7:9] Moved"),
         QStringLiteral("COPYUID"),
         4,
         {QStringLiteral("COPYUID"), QStringLiteral("1"), QStringLiteral("3:5"), QStringLiteral("7:9")}},
        {QStringLiteral("[APPENDUID 38505 3955] APPEND completed"),
         QStringLiteral("APPENDUID"),
         3,
         {QStringLiteral("APPENDUID"), QStringLiteral("38505"), QStringLiteral("3955")}},
        // An untagged OK line, another code, a wrong count, no closing bracket: nothing.
        {QStringLiteral("OK [COPYUID 1 2 3] Moved"), QStringLiteral("COPYUID"), 4, {}},
        {QStringLiteral("[APPENDUID 38505 3955] Done"), QStringLiteral("COPYUID"), 4, {}},
        {QStringLiteral("[COPYUID 1 2] Done"), QStringLiteral("COPYUID"), 4, {}},
        {QStringLiteral("[COPYUID 1 2 3"), QStringLiteral("COPYUID"), 4, {}},
        {QStringLiteral("Move completed."), QStringLiteral("COPYUID"), 4, {}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(ResponseCodeWords(c.Line, c.Name, c.Words), c.Expected) << c.Line.toStdString();
}

// The messages' moves on the server, with and without MOVE: the rows follow the messages to their
// new UIDs, so the next synchronisations neither store nor delete anything twice.
class IMAPWorkerMoveTest : public IMAPWorkerTest
{
protected:
    // The whole course of the test for both kinds of server. The flag changes one expectation, the
    // number of messages left in INBOX before the expunge; everything else must come out alike,
    // whether the worker uses MOVE or makes do without it.
    void movesKeepTheirRows(bool withMove)
    {
        // "four" is never moved and shows that the moves leave the other messages of the mailbox
        // alone.
        for (const char *s : {"one", "two", "three", "four"})
            deliver(MailSource(QString::fromLatin1(s), QStringLiteral("anna@example.org"),
                               QString::fromLatin1(s), "Text."));
        ASSERT_TRUE(doveadm({QStringLiteral("mailbox"), QStringLiteral("create"), QStringLiteral("-u"),
                             QStringLiteral("test"), QStringLiteral("Projects")}));
        firstSync();
        const qint32 inbox = account->GetSpecialFolders(mftInbox);
        const qint32 projects = folderNamed(QStringLiteral("Projects"));
        ASSERT_NE(projects, 0);
        const qint64 one = messageIn(inbox, QStringLiteral("one"));
        const qint64 two = messageIn(inbox, QStringLiteral("two"));
        const qint64 three = messageIn(inbox, QStringLiteral("three"));
        // messageIn gives 0 when the subject is not found, so a failed first check ends the test
        // here and not in a confusing move.
        ASSERT_TRUE(one && two && three);

        // The message changes its folder locally first and the server is told afterwards. The
        // action therefore runs on the source folder, with the message in the first argument and
        // the target folder in the second.
        moveLocally(one, projects);
        runAction(iaMove, inbox, QString::number(one), QString::number(projects));
        QMap<QString, qint64> server = serverUIDs(QStringLiteral("Projects"));
        EXPECT_EQ(server.keys(), QStringList{QStringLiteral("one")});
        // Both maps lead from a subject to a UID. A move gives the message a new UID in the target
        // mailbox, so equality here means the row was rewritten with the number the server
        // assigned.
        EXPECT_EQ(rowUIDs(projects), server) << "the row follows the message to its new UID";
        EXPECT_FALSE(rowUIDs(inbox).contains(QStringLiteral("one")));
        // serverUIDs passes over copies flagged \Deleted, so "one" is missing here even on the
        // server without MOVE. The keys of a QMap come sorted, which explains the order.
        EXPECT_EQ(serverUIDs(QStringLiteral("INBOX")).keys(),
                  (QStringList{QStringLiteral("four"), QStringLiteral("three"), QStringLiteral("two")}));

        moveLocally(two, projects);
        moveLocally(three, projects);
        // Several messages travel in one action, their ids joined by commas, and are marked read
        // on the way.
        runAction(iaSeenAndMove, inbox, QString::number(two) + u',' + QString::number(three),
                  QString::number(projects));
        server = serverUIDs(QStringLiteral("Projects"));
        EXPECT_EQ(rowUIDs(projects), server);
        EXPECT_EQ(serverView(QStringLiteral("Projects")),
                  (QStringList{QStringLiteral("one"), QStringLiteral("three \\Seen"),
                               QStringLiteral("two \\Seen")}));
        // serverView does list copies flagged \Deleted. With MOVE just "four" remains; without it
        // the old copies of "one", "two" and "three" are still there too, which makes 4.
        EXPECT_EQ(serverView(QStringLiteral("INBOX")).size(), withMove ? 1 : 4)
            << "without MOVE the old copies wait, flagged \\Deleted, for an expunge";

        // Both ends of the move are checked. The target could take the moved copies for new mail,
        // and the source could take the vanished UIDs for deletions and remove the local messages;
        // correct rows prevent both.
        run(iaSyncFolder, projects);
        run(iaSyncFolder, inbox);
        EXPECT_EQ(subjectsIn(projects), (QStringList{QStringLiteral("one"), QStringLiteral("three read"),
                                                     QStringLiteral("two read")}));
        EXPECT_EQ(subjectsIn(inbox), QStringList{QStringLiteral("four")});
        EXPECT_EQ(rowsOf(projects), 3);
        EXPECT_EQ(rowsOf(inbox), 1);

        // The expunge removes the copies left over without MOVE. With MOVE it finds nothing to do,
        // so both servers end with the same INBOX.
        runAction(iaExpunge, inbox, QString());
        EXPECT_EQ(serverView(QStringLiteral("INBOX")), QStringList{QStringLiteral("four")});
    }
};

TEST_F(IMAPWorkerMoveTest, MovesKeepTheRowsOfTheMovedMessages)
{
    movesKeepTheirRows(true);
}

// Starts the server without the MOVE capability and inherits everything else, so the same steps
// run through the worker's other way of moving.
class IMAPWorkerNoMoveTest : public IMAPWorkerMoveTest
{
protected:
    QStringList peerOptions() const override { return {QStringLiteral("--no-move")}; }
};

TEST_F(IMAPWorkerNoMoveTest, MovesKeepTheRowsWithoutMove)
{
    movesKeepTheirRows(false);
}

// The mode argument decides what happens to the flags: "1" adds them, "0" removes them and "-1"
// puts them in place of what was there.
TEST_F(IMAPWorkerTest, ChangeFlagsAddsRemovesAndReplaces)
{
    deliver(MailSource(QStringLiteral("one"), QStringLiteral("anna@example.org"), QStringLiteral("one"),
                       "Text."));
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    const QString id = QString::number(messageIn(inbox, QStringLiteral("one")));
    ASSERT_NE(id, QStringLiteral("0"));
    // Each case starts from the flags the one before left, so their order matters: add \Flagged,
    // add \Answered, take \Flagged away again, which leaves \Answered, then replace that by \Seen
    // and the keyword Work.
    struct TCase
    {
        QString Flags, Mode, Expected;
    } cases[] = {
        {QStringLiteral("\\Flagged"), QStringLiteral("1"), QStringLiteral("one \\Flagged")},
        {QStringLiteral("\\Answered"), QStringLiteral("1"), QStringLiteral("one \\Answered \\Flagged")},
        {QStringLiteral("\\Flagged"), QStringLiteral("0"), QStringLiteral("one \\Answered")},
        {QStringLiteral("\\Seen Work"), QStringLiteral("-1"), QStringLiteral("one Work \\Seen")},
    };
    for (const TCase &c : cases) {
        runAction(iaChangeFlags, inbox, id, c.Flags, c.Mode);
        QStringList view = serverView(QStringLiteral("INBOX"));
        ASSERT_EQ(view.size(), 1);
        // serverView sorts the flags as texts: "Work" before "\Seen".
        EXPECT_EQ(view.first(), c.Expected) << c.Flags.toStdString() << " " << c.Mode.toStdString();
    }
}

// An append has to do three things right: link the local message to the UID of its new copy,
// retire the copy it replaces, and pass over a message whose body is not here, since sending that
// up would put an incomplete message on the server.
TEST_F(IMAPWorkerTest, AppendLinksNewCopiesReplacesDraftsAndSkipsHeaderOnlyMessages)
{
    deliver(
        MailSource(QStringLiteral("old"), QStringLiteral("anna@example.org"), QStringLiteral("old"), "Old."));
    setServerFlags(QStringLiteral("old"), QStringLiteral("\\Seen"));
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    const qint32 drafts = account->GetSpecialFolders(mftDrafts);
    ASSERT_NE(drafts, 0);
    const qint64 old = messageIn(inbox, QStringLiteral("old"));
    {
        TMessageList list(fresh.get());
        list.Load(QString::number(old));
        ASSERT_EQ(list.Count(), 1);
        ASSERT_FALSE(list.Get(0)->FullLoaded()) << "a read message of an old date is kept as its header";
    }
    // Fills a message and stores it. Called again for the same object it writes new content into
    // the same stored message, which is how the test edits a draft.
    const auto store = [&](TMessage &m, qint32 folder, const QString &subject, const QByteArray &body) {
        m.SetSourceText(MailSource(QStringLiteral("d"), QStringLiteral("me@example.org"), subject, body));
        m.SetidFolder(folder);
        m.SetidAccount(account->idAccount());
        m.Store(false, true, true);
    };

    TMessageList list(fresh.get());
    // The list owns the message and the reference points into it, so the list has to live as long
    // as the draft is used.
    TMessage &draft = *list.AddNew();
    draft.SetStatus(msDraft);
    store(draft, drafts, QStringLiteral("draft v1"), "First.");
    // The id is taken once, after the first store, and serves both appends: to the worker the
    // second one is the same message with an older copy on the server.
    const QString draftId = QString::number(draft.idItem());
    runAction(iaAppend, drafts, draftId);
    // The draft status shows on the server as \Draft; the copy is also \Seen, so other clients do
    // not count it as unread mail.
    EXPECT_EQ(serverView(QStringLiteral("Drafts")), QStringList{QStringLiteral("draft v1 \\Draft \\Seen")});
    EXPECT_EQ(rowUIDs(drafts), serverUIDs(QStringLiteral("Drafts")));

    // Edited: the new copy goes up, the old one loses \Draft and is flagged \Deleted.
    store(draft, drafts, QStringLiteral("draft v2"), "Second.");
    runAction(iaAppend, drafts, draftId);
    EXPECT_EQ(serverView(QStringLiteral("Drafts")), (QStringList{QStringLiteral("draft v1 \\Deleted \\Seen"),
                                                                 QStringLiteral("draft v2 \\Draft \\Seen")}));
    // The row must have moved on to the copy of v2. That of v1 is flagged \Deleted and so does not
    // appear in serverUIDs.
    EXPECT_EQ(rowUIDs(drafts), serverUIDs(QStringLiteral("Drafts")));
    EXPECT_EQ(rowsOf(drafts), 1);

    // A header-only message in the list is passed over; the complete one goes up.
    TMessage &local = *list.AddNew();
    local.SetStatus(msNew);
    store(local, inbox, QStringLiteral("local"), "Kept here.");
    // Kept to show that the message passed over still has the same UID afterwards; a new copy of
    // it would have brought a new one.
    const QMap<QString, qint64> before = rowUIDs(inbox);
    // Both ids go into one action, the one to be skipped first, so the skip must not end the work
    // on the rest of the list.
    runAction(iaAppend, inbox, QString::number(old) + u',' + QString::number(local.idItem()));
    EXPECT_EQ(serverView(QStringLiteral("INBOX")),
              (QStringList{QStringLiteral("local \\Seen"), QStringLiteral("old \\Seen")}));
    const QMap<QString, qint64> after = rowUIDs(inbox);
    EXPECT_EQ(after.value(QStringLiteral("old")), before.value(QStringLiteral("old")));
    EXPECT_EQ(after, serverUIDs(QStringLiteral("INBOX")));
}

// A folder's row holds the hash of its mailbox's whole path. Renaming a parent changes the paths
// below it too, and a subfolder whose row kept the old hash would look like a deleted mailbox next
// to a new one at the next folder list.
TEST_F(IMAPWorkerTest, RenameUpdatesTheRowsOfEverySubfolder)
{
    firstSync();
    // Read from the manager and not written as a constant, because the separator between the
    // levels of a mailbox path is the server's choice.
    const QString separator(manager->Separator());
    ASSERT_FALSE(separator.isEmpty());
    ASSERT_TRUE(doveadm({QStringLiteral("mailbox"), QStringLiteral("create"), QStringLiteral("-u"),
                         QStringLiteral("test"), QStringLiteral("Top"),
                         QStringLiteral("Top") + separator + QStringLiteral("Sub")}));
    run(iaSyncFolders, -1);
    reloadAccount();
    const qint32 top = folderNamed(QStringLiteral("Top"));
    const qint32 sub = folderNamed(QStringLiteral("Sub"));
    ASSERT_NE(top, 0);
    ASSERT_NE(sub, 0);
    ASSERT_EQ(account->FindFolder(qint64(sub))->idParent(), top);
    // Counted before the rename; the same number at the end means that no folder was added or
    // dropped by the list that follows.
    const int folders = account->Folders().Count();

    runAction(iaRenameFolder, top, QString(), QStringLiteral("Renamed"));
    const QString renamedSub = QStringLiteral("Renamed") + separator + QStringLiteral("Sub");
    EXPECT_EQ(serverView(QStringLiteral("Top")), QStringList{QStringLiteral("(no mailbox)")});
    EXPECT_EQ(serverView(renamedSub), QStringList{});
    TSyncInfoList rows(fresh.get(), stIMAP);
    rows.Load(account->idAccount(), 0);
    qint64 topHash = 0, subHash = 0;
    ASSERT_TRUE(rows.FindID(top, topHash, true));
    ASSERT_TRUE(rows.FindID(sub, subHash, true));
    // The hashes are checked right after the action and before another folder list, so it is the
    // rename itself that wrote them. For the subfolder the path changed while its own name, "Sub",
    // stayed.
    EXPECT_EQ(topHash, TextHashID(QStringLiteral("Renamed")));
    EXPECT_EQ(subHash, TextHashID(renamedSub));

    // The folder list then finds both where they are: nothing deleted, nothing made again.
    run(iaSyncFolders, -1);
    reloadAccount();
    EXPECT_EQ(account->Folders().Count(), folders);
    // The new name leads to the old id: the folder was renamed in place, together with everything
    // stored in it.
    EXPECT_EQ(folderNamed(QStringLiteral("Renamed")), top);
    ASSERT_TRUE(account->FindFolder(qint64(sub)));
    EXPECT_EQ(account->FindFolder(qint64(sub))->idParent(), top);
}

// Results of a search and of a body load come from a worker's thread. The search answers through a
// callback bound to a context object, the body load through what is stored in the database.
TEST_F(IMAPWorkerTest, SearchAndBodyLoadsReachTheirCallers)
{
    for (const char *s : {"alpha", "beta"})
        deliver(MailSource(QString::fromLatin1(s), QStringLiteral("anna@example.org"), QString::fromLatin1(s),
                           "Body text of the message."));
    // Read before the first check, "beta" is kept as its header alone, which the body load at the
    // end depends on.
    setServerFlags(QStringLiteral("beta"), QStringLiteral("\\Seen"));
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    const qint64 beta = messageIn(inbox, QStringLiteral("beta"));
    ASSERT_NE(beta, 0);

    // The object the callbacks are bound to. It is declared before the lambda that uses it and
    // belongs to the test's thread.
    QObject context;
    QStringList results;
    // Runs one search by subject. The request is shared with the worker, so it stays alive for as
    // long as either side holds it.
    const auto search = [&](const QString &subject) {
        auto request = std::make_shared<TIMAPSearchRequest>();
        request->Context = &context;
        TIdIMAP4SearchRec rec;
        rec.SearchKey = skSubject;
        rec.Text = subject;
        request->Criteria.append(rec);
        request->Done = [&](const QString &Ids) { results.append(Ids); };
        runAction(iaSearch, inbox, QString(), QString(), QString(), request);
        // The answer is a posted event. Nothing reaches Done until the events are delivered here,
        // and then it runs on the test's thread, so results needs no lock.
        QCoreApplication::sendPostedEvents();
    };
    search(QStringLiteral("beta"));
    // What comes back are ids of local messages and not the server's UIDs, so a caller can open
    // the hits directly.
    EXPECT_EQ(results, QStringList{QString::number(beta)});
    search(QStringLiteral("nothing like it"));
    // The list still holds just the hit of the first search; a caller must not count on a call to
    // learn that nothing was found.
    EXPECT_EQ(results.size(), 1) << "no hits: no call";

    // The body of a header-only message.
    const auto fullLoaded = [&] {
        TMessageList list(fresh.get());
        list.Load(QString::number(beta));
        return list.Count() == 1 && list.Get(0)->FullLoaded();
    };
    // Proves the starting state, without which the load below would show nothing. The lambda reads
    // the message through a new list each time, so it sees what is stored.
    ASSERT_FALSE(fullLoaded());
    runAction(iaLoadBody, inbox, QString::number(beta));
    EXPECT_TRUE(fullLoaded());
}

// quotaReport asks a worker and hands back the two numbers its callback received. The usage may
// well be 0 for one tiny message; the limit is exact, 10 x 1024 = 10240.
TEST_F(IMAPWorkerTest, QuotaReportsTheStorageUsageAndLimit)
{
    deliver(
        MailSource(QStringLiteral("a"), QStringLiteral("anna@example.org"), QStringLiteral("a"), "Text."));
    firstSync();
    const auto [usage, limit] = quotaReport();
    EXPECT_GE(usage, 0);
    EXPECT_EQ(limit, 10240) << "the peer's 10 MiB, in KiB";
}

// Starts the server without the quota capability.
class IMAPWorkerNoQuotaTest : public IMAPWorkerTest
{
protected:
    QStringList peerOptions() const override { return {QStringLiteral("--no-quota")}; }
};

// The callback comes even though there is nothing to report, with -1 for both numbers, so a caller
// is not left waiting and can tell "unknown" from an empty mailbox.
TEST_F(IMAPWorkerNoQuotaTest, QuotaWithoutTheCapabilityCallsBackMinusOne)
{
    firstSync();
    const auto [usage, limit] = quotaReport();
    EXPECT_EQ(usage, -1);
    EXPECT_EQ(limit, -1);
}

// A worker whose actions the test runs on its own thread, to set the cancel flag beforehand.
class TDirectIMAPThread : public TIMAPThread
{
public:
    using TIMAPThread::TIMAPThread;
    // Makes RunAction callable from the test. The thread itself is not started, so the action runs
    // from beginning to end inside this call.
    void Run(const TIMAPActionData &Action) { RunAction(Action); }
};

// The loader's promise to its caller: one call when the message was loaded, one call when it could
// not be found, and none after a cancel.
TEST_F(IMAPWorkerTest, LoadMessageCallsBackOnceUnlessCancelled)
{
    deliver(MailSource(QStringLiteral("m"), QStringLiteral("anna@example.org"), QStringLiteral("letter"),
                       "The letter's text."));
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    const qint64 id = messageIn(inbox, QStringLiteral("letter"));
    ASSERT_NE(id, 0);
    struct TCase
    {
        const char *Name;
        bool Cancel;
        qint32 Folder;
        int Calls;
        QString Subject;
    } cases[] = {
        {"loaded", false, inbox, 1, QStringLiteral("letter")},
        {"unknown folder: called, nothing loaded", false, 999999, 1, QString()},
        {"cancelled: not called", true, inbox, 0, QString()},
    };
    for (const TCase &c : cases) {
        // A new worker for every case, because a cancel set in one would still be set in the next.
        TDirectIMAPThread worker(*manager, *fresh, account->idAccount());
        QObject context;
        TMessageList list(fresh.get());
        auto request = std::make_shared<TIMAPLoadRequest>();
        request->Context = &context;
        // The list owns the message that the worker fills, so the target outlives the request and
        // the callback.
        request->Target = list.AddNew();
        int calls = 0;
        QString subject;
        request->Done = [&](TMessage *Target) {
            ++calls;
            subject = Target->Subject();
        };
        // Cancelled before the action starts, so the outcome does not depend on timing.
        if (c.Cancel)
            worker.Cancel(false);
        TIMAPActionData action;
        action.Action = iaLoadMessage;
        action.FolderId = c.Folder;
        action.Arg1 = QString::number(id);
        action.Payload = request;
        worker.Run(action);
        // Delivers what the worker posted. For the cancelled case this also gives an unwanted call
        // the chance to show itself before the count is read.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(calls, c.Calls) << c.Name;
        EXPECT_EQ(subject, c.Subject) << c.Name;
        // An unknown folder is not an error either: the caller learns of it from a target that
        // stayed empty.
        EXPECT_TRUE(worker.Error().isEmpty()) << c.Name << ": " << worker.Error().toStdString();
    }
}

// No action is queued after the first check. Whatever arrives from then on must come through the
// idling worker, including after the server has cut its connection.
TEST_F(IMAPWorkerTest, IdleFetchesNewMailAndComesBackAfterTheConnectionDrops)
{
    account->SetUseIdle(true);
    account->Store(false);
    // IDLE takes a worker only while more than two are free.
    const int threadCount = Settings::Mail.IMAPThreadCount;
    // Set before the manager is made, which takes its number of workers from here. Four leave more
    // than two free once nothing is queued; the setting is global, so it has to be put back.
    Settings::Mail.IMAPThreadCount = 4;
    // Restores the setting in its destructor, because a failing ASSERT returns from the test at
    // once and would skip a plain assignment at the end.
    struct TRestore
    {
        int Count;
        ~TRestore() { Settings::Mail.IMAPThreadCount = Count; }
    } restore{threadCount};
    firstSync();
    ASSERT_EQ(manager->WorkerCount(), 4);
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    // A reconnection may take the retry pauses of the workers whose connections were dropped.
    constexpr int Long = 3 * Wait;
    // True as soon as one worker is in IDLE. Which one it is depends on who was free, so the test
    // asks all of them.
    const auto idling = [&] {
        for (int i = 0; i < manager->WorkerCount(); ++i) {
            auto *worker = dynamic_cast<TIMAPThread *>(&manager->Worker(i));
            if (worker && worker->InIdle())
                return true;
        }
        return false;
    };
    ASSERT_TRUE(qrvltest::waitUntil(idling, Long)) << "a free worker goes into IDLE when nothing is queued";
    deliver(MailSource(QStringLiteral("n1"), QStringLiteral("anna@example.org"), QStringLiteral("first news"),
                       "Text."));
    EXPECT_TRUE(qrvltest::waitUntil(
        [&] { return subjectsIn(inbox) == QStringList{QStringLiteral("first news")}; }, Long));

    // The server drops every connection of the user; the idling worker's sync connects again.
    ASSERT_TRUE(qrvltest::waitUntil(idling, Long));
    ASSERT_TRUE(doveadm({QStringLiteral("kick"), QStringLiteral("test")}));
    // Delivered right after the cut, with no connection to announce it; the worker can find it
    // only by connecting again and looking.
    deliver(MailSource(QStringLiteral("n2"), QStringLiteral("bob@example.org"), QStringLiteral("second news"),
                       "Text."));
    EXPECT_TRUE(qrvltest::waitUntil(
        [&] {
            return subjectsIn(inbox) ==
                   QStringList{QStringLiteral("first news"), QStringLiteral("second news")};
        },
        Long));
    ASSERT_TRUE(qrvltest::waitUntil(idling, Long)) << "and the worker goes back into IDLE";
}

// A check of the Outbox can carry the wish to send. The test replaces the factory of the send run
// by one that counts, so it sees whether a run was asked for without sending anything.
TEST_F(IMAPWorkerTest, AnOutboxSyncAskedToSendStartsTheSendRun)
{
    firstSync();
    const qint32 outbox = account->GetSpecialFolders(mftOutbox);
    ASSERT_NE(outbox, 0);
    // The Outbox counts messages written from one of the account's identities.
    TMailIdentity *identity = account->Identities().AddNew();
    identity->SetEmail(QStringLiteral("me@example.org"));
    identity->Store(false);
    TMessageList list(fresh.get());
    TMessage &waiting = *list.AddNew();
    waiting.SetSourceText(MailSource(QStringLiteral("out"), QStringLiteral("me@example.org"),
                                     QStringLiteral("to send"),
                                     "This message waits in the Outbox to be sent."));
    waiting.SetidFolder(outbox);
    waiting.SetidAccount(account->idAccount());
    waiting.SetStatus(msNew);
    waiting.Store(false, true, true);

    // Atomic because a worker's thread may call the factory while the test's thread reads the
    // counts.
    std::atomic<int> asked{0};
    std::atomic<qint32> askedFor{0};
    const auto previous = SendRunFactory;
    // The factory is global, so the previous one is put back on every way out of the test, a
    // failed ASSERT included.
    struct TRestore
    {
        decltype(SendRunFactory) Factory;
        ~TRestore() { SendRunFactory = Factory; }
    } restore{previous};
    SendRunFactory = [&](const TDB &, qint32 AccountId) -> std::unique_ptr<TMailThread> {
        ++asked;
        askedFor = AccountId;
        // Returning nothing means no send run is started: being asked, and for the right account,
        // is all the test is after.
        return nullptr;
    };
    // The third argument carries the wish: "0" checks the folder and no more, "1" also asks for
    // the send run. The first call must leave the count at 0 although a message is waiting.
    runAction(iaSyncFolder, outbox, QString(), QString(), QStringLiteral("0"));
    EXPECT_EQ(asked.load(), 0) << "a plain Outbox sync sends nothing";
    runAction(iaSyncFolder, outbox, QString(), QString(), QStringLiteral("1"));
    EXPECT_EQ(asked.load(), 1);
    EXPECT_EQ(askedFor.load(), account->idAccount());
}

// The intake's seam after each message, failing at message At (none while it is 0).
std::function<void(int)> cutAt(std::atomic<int> &At)
{
    // Holds the counter by reference, so a test can move or switch off the cut between two checks,
    // and the counter has to outlive the workers' use of the hook. Messages are counted from 1,
    // which is why 0 matches none.
    return [&At](int Count) {
        if (Count == At.load())
            throw Exception(QStringLiteral("cut in the middle of a batch"));
    };
}

// New messages commit several to a transaction. A failure inside a batch takes back that batch
// only: every message announced before it is stored with its row, the server copies are untouched,
// LastUID stays, and the next sync brings the rest without storing anything twice.
TEST_F(IMAPWorkerTest, AFailureInsideAnIntakeBatchLosesNothingAlreadyReported)
{
    // The batch size and the hook are set ahead of the first check, so the workers have them from
    // the start. Three to a batch puts message 5 in the middle of the second one.
    intakeBatch = 3;
    std::atomic<int> failAt{0};
    afterMessage = cutAt(failAt);
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    for (int i = 1; i <= 8; ++i)
        deliver(MailSource(QStringLiteral("b%1").arg(i), QStringLiteral("anna@example.org"),
                           QStringLiteral("batch %1").arg(i), "Text."));
    // Compares the new-mail list with the folder: a notice for a message whose batch was taken
    // back would lead the user to something that is not stored.
    const auto announcedAreStored = [&] {
        QStringList stored;
        TMessageList list(fresh.get());
        list.LoadFromFolder(inbox, false);
        for (int i = 0; i < list.Count(); ++i)
            stored.append(QString::number(list.Get(i)->idItem()));
        for (int i = 0; i < NewMail().Count(); ++i)
            if (!stored.contains(QString::number(NewMail().GetItem(i).idMessage)))
                return false;
        return true;
    };

    // Messages 1 to 3 are committed when the first batch is full. The cut after 5 takes back 4 and
    // 5, and 6 to 8 are not reached.
    failAt = 5;
    run(iaSyncFolder, inbox, false);
    bool reported = false;
    for (int i = 0; i < manager->WorkerCount(); ++i)
        reported = reported || manager->Worker(i).Error().contains(QStringLiteral("cut in the middle"));
    EXPECT_TRUE(reported);
    EXPECT_EQ(subjectsIn(inbox),
              (QStringList{QStringLiteral("batch 1"), QStringLiteral("batch 2"), QStringLiteral("batch 3")}))
        << "the first batch of three is kept, the second (4 and 5) is taken back";
    EXPECT_EQ(rowsOf(inbox), 3);
    EXPECT_EQ(NewMail().Count(), 3);
    EXPECT_TRUE(announcedAreStored());
    // Still 0 although three messages are stored. The last UID says that everything up to it was
    // handled, so after a broken check it must not move, or the lost messages would not be asked
    // for again.
    EXPECT_EQ(ReadFolderLastUID(*fresh, inbox), 0);
    EXPECT_EQ(serverView(QStringLiteral("INBOX")).size(), 8);

    failAt = 0;
    run(iaSyncFolder, inbox);
    EXPECT_EQ(subjectsIn(inbox).size(), 8);
    // The first three are met a second time, because the last UID did not move. Their rows
    // identify them, so eight messages end with eight rows and not eleven.
    EXPECT_EQ(rowsOf(inbox), 8);
    EXPECT_EQ(NewMail().Count(), 8);
    EXPECT_TRUE(announcedAreStored());
    // The check went through, so the last UID may now follow: eight messages delivered to a new
    // mailbox have the UIDs 1 to 8.
    EXPECT_EQ(ReadFolderLastUID(*fresh, inbox), 8);
    EXPECT_EQ(rowUIDs(inbox), serverUIDs(QStringLiteral("INBOX")));
}

// The same cut inside a streamed range, where the next message is read (and parsed) before the
// one the cut falls on is stored: the batch before it stays, nothing read ahead is kept, and the
// next sync stores every message once.
TEST_F(IMAPWorkerTest, AFailureInsideAStreamedRangeKeepsTheBatchesBeforeIt)
{
    intakeBatch = 3;
    std::atomic<int> failAt{0};
    afterMessage = cutAt(failAt);
    const qint32 inbox = firstSyncOfWholeMessages();
    deliverSeries(QStringLiteral("c"), QStringLiteral("cut"), 8, 40);
    // With batches of three the cut falls into the batch of 4 to 6, when message 6 has already
    // been read from the stream. Neither 4 and 5 nor what was read ahead may remain.
    failAt = 5;
    run(iaSyncFolder, inbox, false);
    EXPECT_EQ(subjectsIn(inbox),
              (QStringList{QStringLiteral("cut 1"), QStringLiteral("cut 2"), QStringLiteral("cut 3")}));
    EXPECT_EQ(rowsOf(inbox), 3);
    EXPECT_EQ(NewMail().Count(), 3);
    EXPECT_EQ(ReadFolderLastUID(*fresh, inbox), 0);

    failAt = 0;
    run(iaSyncFolder, inbox);
    EXPECT_EQ(subjectsIn(inbox).size(), 8);
    EXPECT_EQ(rowsOf(inbox), 8);
    EXPECT_EQ(NewMail().Count(), 8);
    EXPECT_EQ(rowUIDs(inbox), serverUIDs(QStringLiteral("INBOX")));
}

// A streamed range stores each message whole while batches commit behind the next messages: its
// attachment rows (taken out ahead of the store, before the invitation check reads them), its
// body text and its address index rows.
TEST_F(IMAPWorkerTest, MessagesOfAStreamedRangeAreStoredWholeWithTheirFiles)
{
    // Seven messages in batches of two make three full batches and a last one with a single
    // message, so the commit at the end of a range is covered as well.
    intakeBatch = 2;
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    setInboxMode(2);
    account->SetSpamFilter(true);
    account->Store(false);
    // Three addresses, one sender and two recipients, which is why the address index must hold 3
    // rows for every message below.
    const QByteArray head = "From: Anna <anna@example.org>\r\nTo: test@example.org, Bob <bob@example.org>\r\n"
                            "Date: Tue, 5 Mar 2024 10:00:00 +0000\r\nMIME-Version: 1.0\r\n";
    // Each source under its subject, so that the checks afterwards can tell from the delivered
    // text whether a message must have a file.
    QMap<QString, QByteArray> delivered;
    for (int i = 1; i <= 7; ++i) {
        const QString subject = QStringLiteral("stored %1").arg(i);
        QByteArray source = head + "Subject: " + subject.toUtf8() + "\r\nMessage-ID: <st" +
                            QByteArray::number(i) + "@example.org>\r\n";
        // Odd messages are multipart with a file, even ones plain HTML, so neighbours in a batch
        // differ and a file stored under the wrong message would be noticed. The file grows with
        // i, from 300 bytes to 2100.
        if (i % 2 == 1)
            source +=
                "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\n"
                "words of message " +
                QByteArray::number(i) +
                "\r\n--b\r\nContent-Type: application/octet-stream; name=\"d.bin\"\r\n"
                "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; "
                "filename=\"d.bin\"\r\n\r\n" +
                QByteArray(300 * i, char('a' + i)).toBase64() + "\r\n--b--\r\n";
        else
            source += "Content-Type: text/html; charset=utf-8\r\n\r\n<p>words of message " +
                      QByteArray::number(i) + "</p>\r\n";
        delivered.insert(subject, source);
        deliver(source);
    }
    run(iaSyncFolder, inbox);
    ASSERT_EQ(subjectsIn(inbox).size(), 7);
    for (auto it = delivered.cbegin(); it != delivered.cend(); ++it) {
        TMessage *stored = loadMessage(inbox, it.key());
        ASSERT_TRUE(stored) << it.key().toStdString();
        // Rebuilt from the store (in the writer's own encoding), the source holds its file again.
        const QByteArray full = stored->SourceFull();
        EXPECT_TRUE(full.contains("words of message")) << it.key().toStdString();
        // Both sides are yes or no: the rebuilt source names the file exactly when the delivered
        // one did, so a message without a file must not have gained one from its neighbour.
        EXPECT_EQ(full.contains("filename=\"d.bin\""), it.value().contains("d.bin"))
            << it.key().toStdString();
        EXPECT_TRUE(stored->BodyText().contains(QStringLiteral("words of message")))
            << it.key().toStdString();
        TSQL *sql = fresh->PrepareReadSQL(
            QStringLiteral("select count(*) from MessageEmailView where idMessage=:P0"));
        sql->Params()[0].SetAsInt64(stored->idItem());
        sql->ExecQuery();
        EXPECT_EQ(sql->Fields(0).AsInteger(), 3) << it.key().toStdString();
        sql->Close();
        // Counted by the owning message's id: one row for 1, 3, 5 and 7, none for 2, 4 and 6.
        sql = fresh->PrepareReadSQL(QStringLiteral("select count(*) from Attachments where idParent=:P0"));
        sql->Params()[0].SetAsInt64(stored->idItem());
        sql->ExecQuery();
        EXPECT_EQ(sql->Fields(0).AsInteger(), it.value().contains("d.bin") ? 1 : 0) << it.key().toStdString();
        sql->Close();
    }
}

// A full batch of a streamed range commits while the next messages are read. A commit the
// database refuses there (a row the engine will not take) fails the check as a failure inside the
// batch would: the batches before it stay, none of it nor of what was read meanwhile is kept or
// announced, and the next sync stores every message once.
TEST_F(IMAPWorkerTest, ARefusedCommitInsideAStreamedRangeKeepsTheBatchesBeforeIt)
{
    intakeBatch = 3;
    // The UIDs listed in this table are refused by the trigger below. It is empty during the first
    // check, so that one passes undisturbed.
    fresh->ExecWriteSQL(1, QStringLiteral("create table TestRefusedUID (UID bigint)"), false);
    fresh->ExecWriteSQL(1, QStringLiteral("create exception TestUIDRefused 'the row of this UID is refused'"),
                        false);
    // Refuses the row of a listed UID. Folder rows have an idDatabase of 0 and are let through, so
    // the folder list keeps working and just the link of one message fails.
    fresh->ExecWriteSQL(1,
                        QStringLiteral("create trigger TestRefuseUID for SyncInfo before insert as begin "
                                       "if (new.idDatabase <> 0 and exists(select 1 from TestRefusedUID "
                                       "where UID = new.idRecord)) then exception TestUIDRefused; end"),
                        false);
    const qint32 inbox = firstSyncOfWholeMessages();
    deliverSeries(QStringLiteral("rc"), QStringLiteral("refused"), 8, 30);
    // The UID is asked from the server and not assumed. A missing subject would give 0, which
    // would refuse nothing and let the test pass over its own point.
    const qint64 fifth = serverUIDs(QStringLiteral("INBOX")).value(QStringLiteral("refused 5"));
    ASSERT_GT(fifth, 0);
    fresh->ExecWriteSQL(1, QStringLiteral("insert into TestRefusedUID (UID) values (:P0)"), fifth, false);

    // Messages 1 to 3 commit. The batch of 4 to 6 contains the refused row of message 5, so 4 and
    // 6 fall with it, although nothing is wrong with them.
    run(iaSyncFolder, inbox, false);
    bool reported = false;
    for (int i = 0; i < manager->WorkerCount(); ++i)
        reported = reported || manager->Worker(i).Error().contains(QStringLiteral("refused"));
    EXPECT_TRUE(reported);
    EXPECT_EQ(subjectsIn(inbox), (QStringList{QStringLiteral("refused 1"), QStringLiteral("refused 2"),
                                              QStringLiteral("refused 3")}))
        << "the batch of 4 to 6 is taken back; 7 and 8, read while it committed, are dropped";
    EXPECT_EQ(rowsOf(inbox), 3);
    EXPECT_EQ(NewMail().Count(), 3);
    EXPECT_EQ(ReadFolderLastUID(*fresh, inbox), 0);

    // Emptying the table is enough; the trigger stays but finds no UID to refuse.
    fresh->ExecWriteSQL(1, QStringLiteral("delete from TestRefusedUID"), false);
    run(iaSyncFolder, inbox);
    EXPECT_EQ(subjectsIn(inbox).size(), 8);
    EXPECT_EQ(rowsOf(inbox), 8);
    EXPECT_EQ(NewMail().Count(), 8);
    EXPECT_EQ(rowUIDs(inbox), serverUIDs(QStringLiteral("INBOX")));
}

// A batch commits when it is full or, at the next message, when it is older than the batch age,
// whichever comes first: a cut then takes back only the open batch.
struct TBatchAgeCase
{
    qint64 StepMs; // the batch clock's advance per message
    // The message after which the hook throws, and below it how many messages must be stored when
    // that check has ended.
    int FailAt;
    int Kept;
};

class IMAPIntakeBatchAgeTest : public IMAPWorkerTest, public ::testing::WithParamInterface<TBatchAgeCase>
{
};

TEST_P(IMAPIntakeBatchAgeTest, ABatchCommitsWhenFullOrOldWhicheverComesFirst)
{
    const TBatchAgeCase c = GetParam();
    // Four to a batch. The cases differ in how far the clock moves, so it shows whether the number
    // or the age closed a batch first.
    intakeBatch = 4;
    // The batches are timed by this number and not by the real clock. It moves just in the hook,
    // so the outcome does not depend on how fast the machine is.
    std::atomic<qint64> now{0};
    intakeClock = [&now] { return now.load(); };
    afterMessage = [&now, c](int Count) {
        // The clock moves before the cut is tested, so the message that fails has aged its batch
        // as well.
        now += c.StepMs;
        if (Count == c.FailAt)
            throw Exception(QStringLiteral("cut in the middle of a batch"));
    };
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    for (int i = 1; i <= 8; ++i)
        deliver(MailSource(QStringLiteral("age%1").arg(i), QStringLiteral("anna@example.org"),
                           QStringLiteral("age %1").arg(i), "Text."));
    run(iaSyncFolder, inbox, false);
    EXPECT_EQ(subjectsIn(inbox).size(), c.Kept) << subjectsIn(inbox).join(u'|').toStdString();
    EXPECT_EQ(rowsOf(inbox), c.Kept);
    EXPECT_EQ(NewMail().Count(), c.Kept) << "only committed messages are announced";

    // The workers of the old manager go along with the hook; run starts a new manager, whose
    // workers store the rest undisturbed.
    afterMessage = nullptr;
    manager.reset();
    run(iaSyncFolder, inbox);
    EXPECT_EQ(subjectsIn(inbox).size(), 8);
    EXPECT_EQ(rowUIDs(inbox), serverUIDs(QStringLiteral("INBOX")));
}

// With a clock standing still, 4 messages fill a batch and 5 to 7 are lost. At 300 a message
// closes its batch alone, so 6 of 7 remain. At 100, messages 1 to 3 commit together and the cut at
// 6 takes back 4 to 6. A cut at 3 comes in the hook, ahead of that first commit, and leaves
// nothing.
INSTANTIATE_TEST_SUITE_P(Bounds, IMAPIntakeBatchAgeTest,
                         ::testing::Values(TBatchAgeCase{0, 7, 4},     // full at 4, 5 to 7 open
                                           TBatchAgeCase{300, 7, 6},   // each message older than the age
                                           TBatchAgeCase{100, 6, 3},   // old at the third message
                                           TBatchAgeCase{100, 3, 0})); // the cut comes before the age

// The Message-IDs of a server mailbox's messages, sorted (one entry per message).
QStringList serverMessageIDs(TIMAP4 &Client, const QString &Mailbox)
{
    QStringList ids;
    TMessageInfoList list;
    // An empty mailbox is skipped, because "1:*" names no message there; the result is then an
    // empty list.
    if (Client.SelectMailBox(Mailbox) && Client.MailBox().TotalMsgs > 0) {
        EXPECT_TRUE(Client.FetchMessageInfos(QStringLiteral("1:*"), list, true, false));
    }
    // The header names are compared in lower case, while the id is cut from the line as it was
    // sent. "message-id:" has 11 characters; trimming also removes the carriage return that
    // splitting at the line feed leaves behind.
    for (const auto &info : list)
        for (const QByteArray &line : info->Header.split('\n'))
            if (line.toLower().startsWith("message-id:"))
                ids.append(QString::fromLatin1(line.mid(11).trimmed()).remove(u'<').remove(u'>'));
    // The entries are freed after their last use; ids holds texts of its own by then.
    FreeMessageInfos(list);
    ids.sort();
    return ids;
}

// A check killed (SIGKILL, in a process of its own) in the middle of its second batch keeps the
// first batch with its rows, and the next check stores every message the server holds exactly once.
TEST_F(IMAPWorkerTest, AKilledCheckLosesNothingAndTheNextStoresEachMessageOnce)
{
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    // Whole messages and no spam filter, so the probe does nothing but download and store.
    setInboxMode(2);
    account->SetSpamFilter(false);
    account->Store(false);
    // The bodies grow from 50 to 600 lines, so the messages of a batch are of different lengths
    // when the kill comes.
    for (int i = 1; i <= 12; ++i)
        deliver(MailSource(QStringLiteral("kill%1").arg(i), QStringLiteral("anna@example.org"),
                           QStringLiteral("kill %1").arg(i),
                           QByteArray("line of the body\r\n").repeated(50 * i)));
    manager.reset(); // the probe's check is the only one on the account

    QProcess probe;
    // The probe gets the same database, account, folder and server certificate as the test. Of the
    // two numbers, 5 is the size of a batch and 8 the message at which it kills itself, in the
    // middle of the second batch.
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qrvl_intake_probe"),
                {QStringLiteral("imap"), folder->path() + QStringLiteral("/probe-engine"),
                 fresh->DatabaseName(), QString::number(account->idAccount()), QString::number(inbox),
                 QStringLiteral("5"), QStringLiteral("8"), certificates->CAFile()});
    ASSERT_TRUE(probe.waitForFinished(Wait)) << probe.errorString().toStdString();
    const QByteArray said = probe.readAllStandardOutput() + probe.readAllStandardError();
    // A normal exit would mean that the check was not interrupted and that the counts below prove
    // nothing, so the test stops here and shows what the probe printed.
    ASSERT_EQ(probe.exitStatus(), QProcess::CrashExit) << said.toStdString();
    EXPECT_EQ(subjectsIn(inbox).size(), 5) << "the first batch of five is committed, 6 to 8 were open";
    EXPECT_EQ(rowsOf(inbox), 5);
    // The process had no chance to tidy up, so the stored state alone must show the next check
    // where to begin: five rows, and a last UID that has not moved.
    EXPECT_EQ(ReadFolderLastUID(*fresh, inbox), 0);

    run(iaSyncFolder, inbox);
    TMessageList stored(fresh.get());
    stored.LoadFromFolder(inbox, false);
    QStringList local;
    // The angle brackets are removed here as they are in serverMessageIDs, so the two lists can be
    // compared text by text.
    for (int i = 0; i < stored.Count(); ++i)
        local.append(stored.Get(i)->MessageID().remove(u'<').remove(u'>'));
    local.sort();
    // The server is asked through a client of its own, apart from the workers whose result is
    // being judged.
    TIMAP4 client;
    connectSecondClient(client);
    const QStringList remote = serverMessageIDs(client, QStringLiteral("INBOX"));
    client.Disconnect(true);
    EXPECT_EQ(remote.size(), 12);
    // Both lists are sorted and have one entry per message, so a message stored twice and a
    // missing one would each make them differ.
    EXPECT_EQ(local, remote);
    EXPECT_EQ(rowsOf(inbox), 12);
    EXPECT_EQ(rowUIDs(inbox), serverUIDs(QStringLiteral("INBOX")));
}

// Whole messages come in ranges that stream into the store: a cancel in the middle keeps the
// messages already complete, each with its row, writes no LastUID, and the next sync brings the
// rest without a copy twice; the download leaves the server copies unread.
TEST_F(IMAPWorkerTest, WholeMessagesStreamInRangesAndACancelKeepsWhatIsComplete)
{
    intakeBatch = 2;
    std::atomic<int> cancelAt{0};
    // The hook runs on the thread of the worker that stores the message. Each worker is itself a
    // thread object, so comparing it with the current thread finds the one to cancel and leaves
    // the others working.
    afterMessage = [this, &cancelAt](int Count) {
        if (Count != cancelAt.load())
            return;
        for (int i = 0; i < manager->WorkerCount(); ++i)
            if (QThread::currentThread() == &manager->Worker(i))
                manager->Worker(i).Cancel(false);
    };
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    setInboxMode(2);
    account->SetSpamFilter(false);
    account->Store(false);
    // The remainder of i by 3 gives bodies of 2000 lines (36000 bytes), 4000 lines and none at
    // all, so empty messages travel between large ones in one range.
    for (int i = 1; i <= 8; ++i)
        deliver(MailSource(QStringLiteral("r%1").arg(i), QStringLiteral("anna@example.org"),
                           QStringLiteral("range %1").arg(i),
                           QByteArray("0123456789abcdef\r\n").repeated(2000 * (i % 3))));

    // With two to a batch, message 3 stands alone in an open batch when the cancel comes. It is
    // complete, so it is committed as well: a cancel keeps 3 messages where a failure at the same
    // place would keep 2.
    cancelAt = 3;
    run(iaSyncFolder, inbox);
    const QStringList kept = subjectsIn(inbox);
    EXPECT_EQ(kept.size(), 3) << kept.join(u'|').toStdString();
    EXPECT_EQ(rowsOf(inbox), kept.size()) << "each stored message has its row";
    EXPECT_EQ(NewMail().Count(), kept.size());
    // A cancelled check has not seen everything, so it may not move the last UID; the next one
    // asks from the beginning and knows the three stored messages by their rows.
    EXPECT_EQ(ReadFolderLastUID(*fresh, inbox), 0);

    cancelAt = 0;
    run(iaSyncFolder, inbox);
    QStringList subjects = subjectsIn(inbox);
    subjects.sort();
    QStringList expected;
    for (int i = 1; i <= 8; ++i)
        expected.append(QStringLiteral("range %1").arg(i));
    EXPECT_EQ(subjects, expected);
    EXPECT_EQ(rowsOf(inbox), 8);
    EXPECT_EQ(NewMail().Count(), 8);
    EXPECT_EQ(ReadFolderLastUID(*fresh, inbox), 8);
    EXPECT_EQ(rowUIDs(inbox), serverUIDs(QStringLiteral("INBOX")));
    // By the IMAP standard a plain fetch of a body marks the message as read. The download has to
    // avoid that, or mail would look read in the user's other clients.
    for (const QString &view : serverView(QStringLiteral("INBOX")))
        EXPECT_FALSE(view.contains(QStringLiteral("\\Seen"))) << view.toStdString();
    TMessage *whole = loadMessage(inbox, QStringLiteral("range 2"));
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->FullLoaded());
}

// The spam filter's move needs the server, which is busy streaming a range: the spam message is
// stored and moved once the range's answer has ended, the others stay where they came.
TEST_F(IMAPWorkerTest, SpamInAStreamedRangeIsMovedAfterTheAnswer)
{
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    setInboxMode(2);
    account->SetSpamFilter(true);
    account->Store(false);
    // The filter has to know both good and bad words before the messages come, or it could not
    // tell them apart.
    trainSpamFilter();
    // The spam stands between two good messages: the range has to go on after it, and the message
    // behind it must not be touched by the postponed move.
    deliver(MailSource(QStringLiteral("p1"), QStringLiteral("anna@example.org"), QStringLiteral("first"),
                       "About the meeting agenda."));
    deliver(MailSource(QStringLiteral("s1"), QStringLiteral("spammer@example.net"), QStringLiteral("offer"),
                       "viagra casino lottery"));
    deliver(MailSource(QStringLiteral("p2"), QStringLiteral("bob@example.org"), QStringLiteral("second"),
                       "The project meeting agenda."));
    run(iaSyncFolder, inbox);
    reloadAccount();
    const qint32 spam = account->GetSpecialFolders(mftSpam);
    ASSERT_NE(spam, 0);
    QStringList subjects = subjectsIn(inbox);
    subjects.sort();
    EXPECT_EQ(subjects, QStringList({"first", "second"}));
    EXPECT_EQ(subjectsIn(spam).size(), 1);
    // Just the beginning is compared, because the spam may have been marked read and then carries
    // " read" behind its subject.
    EXPECT_TRUE(subjectsIn(spam).value(0).startsWith(QStringLiteral("offer")));
    QStringList onServer = serverView(QStringLiteral("INBOX"));
    onServer.sort();
    EXPECT_EQ(onServer, QStringList({"first", "second"}));
    EXPECT_EQ(serverView(QStringLiteral("Spam")).size(), 1);
    // The moved message has taken its link along; one left in the Inbox would stand for a UID that
    // is no longer there.
    EXPECT_EQ(rowsOf(inbox), 2);
    EXPECT_EQ(NewMail().Count(), 2) << "spam is not announced";
}

// Each message of a streamed range is scored, stored and learnt from before the next is scored:
// with only spam learnt so far, the first message gives the filter its first good mail, and only
// from then on can the spam after it score as spam. The others are stored in the server's order.
TEST_F(IMAPWorkerTest, EachMessageOfARangeIsLearntBeforeTheNextIsScored)
{
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    setInboxMode(2);
    account->SetSpamFilter(true);
    account->Store(false);
    {
        // Twelve spam texts are taught to the filter and nothing good. The messages are not
        // stored, so they cannot show up in the counts below.
        TMessageList list(fresh.get());
        for (int i = 0; i < 12; ++i) {
            TMessage *m = list.AddNew();
            m->SetidAccount(account->idAccount());
            m->SetSourceText(MailSource(QStringLiteral("t%1").arg(i), QStringLiteral("x@example.org"),
                                        QStringLiteral("note"), "viagra casino lottery"));
            SpamFilterInstance()->AddMessage(*m, account, true);
        }
    }
    // The order is the test. "one" must be learnt as good before "two" is scored; if the range
    // were scored as a whole first, the filter would know no good mail and "two" and "four" would
    // stay in the Inbox.
    const struct
    {
        const char *Id;
        const char *From;
        const char *Subject;
        const char *Body;
    } mails[] = {
        {"o1", "anna@example.org", "one", "About the meeting agenda."},
        {"o2", "spammer@example.net", "two", "viagra casino lottery"},
        {"o3", "bob@example.org", "three", "The project meeting agenda."},
        {"o4", "spammer@example.net", "four", "viagra casino lottery"},
        {"o5", "anna@example.org", "five", "Agenda of the project."},
    };
    for (const auto &mail : mails)
        deliver(MailSource(QLatin1String(mail.Id), QLatin1String(mail.From), QLatin1String(mail.Subject),
                           mail.Body));
    run(iaSyncFolder, inbox);
    reloadAccount();
    const qint32 spam = account->GetSpecialFolders(mftSpam);
    ASSERT_NE(spam, 0);
    TMessageList kept(fresh.get());
    kept.LoadFromFolder(inbox, false);
    // Sorted by id, which grows with each stored message, so the subjects come out in the order of
    // storing. That order, one, three, five, differs from the alphabetical one, so a sorted list
    // could not pass for it.
    std::vector<std::pair<qint64, QString>> byId;
    for (int i = 0; i < kept.Count(); ++i)
        byId.emplace_back(kept.Get(i)->idItem(), kept.Get(i)->Subject());
    std::sort(byId.begin(), byId.end());
    QStringList inOrder;
    for (const auto &entry : byId)
        inOrder.append(entry.second);
    EXPECT_EQ(inOrder, QStringList({"one", "three", "five"}));
    QStringList spamSubjects = subjectsIn(spam);
    EXPECT_EQ(spamSubjects.size(), 2) << spamSubjects.join(u'|').toStdString();
    for (const QString &subject : spamSubjects)
        EXPECT_TRUE(subject.startsWith(QStringLiteral("two")) || subject.startsWith(QStringLiteral("four")))
            << subject.toStdString();
    QStringList onServer = serverView(QStringLiteral("INBOX"));
    onServer.sort();
    // Sorted by text this time: where the messages are on the server matters here, not when they
    // were stored.
    EXPECT_EQ(onServer, QStringList({"five", "one", "three"}));
    EXPECT_EQ(rowsOf(inbox), 3);
    EXPECT_EQ(NewMail().Count(), 3) << "spam is not announced";
}

// Builds a message with a given Date. The three texts are put in by one call, so a percent sign in
// one of them is not taken for a place to fill, and the body is added as bytes and stays exactly
// as long as the caller made it.
QByteArray datedSource(const QString &id, const QString &subject, const QString &date, const QByteArray &body)
{
    return (QStringLiteral("From: anna@example.org\r\nTo: test@example.org\r\nSubject: %1\r\n"
                           "Message-ID: <%2@example.org>\r\nDate: %3\r\n\r\n")
                .arg(subject, id, date)
                .toUtf8() +
            body + "\r\n");
}

// Whether a new server message is downloaded whole or as its header, by the folder's mode, the
// account's spam filter, the message's size, read state and date.
TEST_F(IMAPWorkerTest, NewMailComesWholeOrAsHeaderByModeSizeAndReadState)
{
    // "Today" is 5 March 2024 for the workers: noon UTC stays on that date in every time zone the
    // test runs in.
    clock = [] {
        return qrvl::QDateTimeToDateTime(QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC).toLocalTime());
    };
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    const QString today = QStringLiteral("Tue, 5 Mar 2024 12:00:00 +0000");
    const QString yesterday = QStringLiteral("Mon, 4 Mar 2024 12:00:00 +0000");
    // The two sizes lie on either side of the limit up to which the spam filter has a message
    // fetched whole.
    const QByteArray small = QByteArray(100 * 1024, 'a');
    const QByteArray large = QByteArray(2 * 1024 * 1024, 'b');
    // What the table shows: mode 1 takes headers, except for unread mail small enough for an
    // active spam filter, which needs the text. Mode 2 takes everything whole. Mode 4 takes whole
    // what is unread or of today's date and leaves older read mail as headers.
    struct TCase
    {
        const char *Name;
        int Mode;
        bool SpamFilter;
        // A reference, as the date is: the cases share the bodies above, which outlive the table,
        // and the 2 MiB are not copied for each of them.
        const QByteArray &Body;
        bool Read;
        const QString &Date;
        bool Whole;
    } cases[] = {
        {"mode 1, filter on, unread 100 KiB", 1, true, small, false, yesterday, true},
        {"mode 1, filter on, unread 2 MiB", 1, true, large, false, yesterday, false},
        {"mode 1, filter off, unread 100 KiB", 1, false, small, false, today, false},
        {"mode 2, read 2 MiB of yesterday", 2, false, large, true, yesterday, true},
        {"mode 2, filter on, unread 2 MiB", 2, true, large, false, yesterday, true},
        {"mode 4, unread 2 MiB", 4, false, large, false, yesterday, true},
        {"mode 4, read, of yesterday", 4, false, small, true, yesterday, false},
        {"mode 4, read, of today", 4, false, small, true, today, true},
    };
    int n = 0;
    for (const TCase &c : cases) {
        setInboxMode(c.Mode);
        account->SetSpamFilter(c.SpamFilter);
        account->Store(false);
        const QString subject = QStringLiteral("case %1").arg(++n);
        deliver(datedSource(QStringLiteral("m%1").arg(n), subject, c.Date, c.Body));
        if (c.Read) {
            // The flag is set before the check, so the message is already read when the worker
            // sees it for the first time.
            setServerFlags(subject, QStringLiteral("\\Seen"));
        }
        run(iaSyncFolder, inbox);
        TMessage *message = loadMessage(inbox, subject);
        ASSERT_TRUE(message) << c.Name;
        EXPECT_EQ(message->FullLoaded(), c.Whole) << c.Name;
        // The read state has to come along in either form, also when just the header was fetched.
        EXPECT_EQ(message->Unread(), !c.Read) << c.Name;
    }
    EXPECT_EQ(rowsOf(inbox), n) << "every message is linked, whole or not";
}

// A message that carries no date of its own (no Date, no Received, as APPEND leaves it) shows the
// date the server gave it, whichever way the intake fetched it, and keeps that date when its body
// comes later; a message with a Date keeps its Date.
TEST_F(IMAPWorkerTest, AMessageWithoutADateShowsTheServersDateOfArrival)
{
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    // APPENDed by another client with a chosen date of arrival, two hours east of UTC.
    const auto append = [&](const QByteArray &Source) {
        // Python's imaplib plays the other client because its append accepts a date of arrival.
        // The message goes in through standard input and the exit code tells whether the server
        // took it.
        QProcess python;
        python.start(
            SystemPython(),
            {QStringLiteral("-c"),
             QStringLiteral("import imaplib, ssl, sys, datetime\n"
                            "ctx = ssl.create_default_context(cafile=sys.argv[5])\n"
                            "m = imaplib.IMAP4(sys.argv[1], int(sys.argv[2]))\n"
                            "m.starttls(ssl_context=ctx)\n"
                            "m.login(sys.argv[3], sys.argv[4])\n"
                            "when = datetime.datetime(2021, 6, 1, 9, 30, 0, tzinfo=datetime.timezone("
                            "datetime.timedelta(hours=2)))\n"
                            "typ, _ = m.append('INBOX', None, imaplib.Time2Internaldate(when), "
                            "sys.stdin.buffer.read())\n"
                            "m.logout()\n"
                            "sys.exit(0 if typ == 'OK' else 1)\n"),
             QStringLiteral("localhost"), QString::number(dovecot->Port(QStringLiteral("imap"))),
             dovecot->Text(QStringLiteral("user")), dovecot->Text(QStringLiteral("password")),
             certificates->CAFile()});
        // An ASSERT inside the lambda leaves the lambda and not the test, so after a failed append
        // the test goes on and ends at the check that the message was found.
        ASSERT_TRUE(python.waitForStarted(Wait));
        python.write(Source);
        // The script reads until the end of its input, so it would wait for ever if the channel
        // stayed open.
        python.closeWriteChannel();
        ASSERT_TRUE(python.waitForFinished(Wait));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    };
    // 9:30 two hours east of UTC is 7:30 UTC, and messages carry their dates in local time.
    // Ignoring the zone would be two hours off.
    const TDateTime arrival =
        qrvl::QDateTimeToDateTime(QDateTime(QDate(2021, 6, 1), QTime(7, 30), Qt::UTC).toLocalTime());
    // The same moment as in the Date line written for the last case.
    const TDateTime dated =
        qrvl::QDateTimeToDateTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4), Qt::UTC).toLocalTime());
    // A TDateTime counts days as a floating-point number. Rounding to whole minutes keeps the last
    // digits of that fraction out of the comparison.
    const auto minutes = [](TDateTime v) { return qRound64(v * qrvl::MinutesPerDay); };
    // The date can get lost on each way a message comes in: header only, streamed in a range,
    // fetched by itself, or parsed and written anew. The last case is the counter-check, where the
    // message's own Date must win.
    const struct
    {
        const char *Name;
        int Mode;
        bool SpamFilter;
        bool HasDate;
        bool Whole;
    } cases[] = {
        {"headers first", 1, false, false, false},
        {"whole, in a range", 2, false, false, true},
        {"whole, one by one", 4, false, false, true},
        // Scored, the message is parsed, and the store writes it again from the parse.
        {"whole, through the spam filter", 1, true, false, true},
        {"with its own Date", 2, false, true, true},
    };
    TMessageView view(fresh.get());
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        setInboxMode(c.Mode);
        account->SetSpamFilter(c.SpamFilter);
        account->Store(false);
        const QString subject = QStringLiteral("undated %1").arg(++n);
        append("From: anna@example.org\r\nTo: test@example.org\r\nSubject: " + subject.toUtf8() +
               "\r\nMessage-ID: <undated" + QByteArray::number(n) + "@example.org>\r\n" +
               (c.HasDate ? "Date: Thu, 2 Jan 2020 03:04:00 +0000\r\n" : "") + "\r\nNo date here.\r\n");
        run(iaSyncFolder, inbox);
        TMessage *message = loadMessage(inbox, subject);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->FullLoaded(), c.Whole);
        // Created follows the message's own date if it has one, while Received is the server's
        // date in every case. In the last case the two differ by more than a year, so mixing them
        // up would show.
        const TDateTime shown = c.HasDate ? dated : arrival;
        EXPECT_EQ(minutes(message->Created()), minutes(shown));
        EXPECT_EQ(minutes(message->Received()), minutes(arrival));
        EXPECT_EQ(view.GetFieldText(message, 710, false).toStdString(),
                  ViewDateTimeText(shown).toStdString());
        EXPECT_EQ(view.GetFieldText(message, 707, false).toStdString(),
                  ViewDateTimeText(arrival).toStdString());
    }
    // The body of the first comes with whole messages; its date stays the server's.
    setInboxMode(2);
    account->SetSpamFilter(false);
    account->Store(false);
    run(iaSyncFolder, inbox);
    TMessage *first = loadMessage(inbox, QStringLiteral("undated 1"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->FullLoaded());
    EXPECT_EQ(minutes(first->Created()), minutes(arrival));
    EXPECT_EQ(minutes(first->Received()), minutes(arrival));
}

// Header-only messages of a folder switched to whole messages get their bodies on the next sync,
// and the views and an open message window hear of it; a message expunged on the server leaves the
// new-mail list with its local copy.
TEST_F(IMAPWorkerTest, WholeMessageModeLoadsMissingBodiesAndServerDeletionsLeaveTheNewMailList)
{
    // Two changes are settled in one check: a body that became wanted, and a message that
    // disappeared on the server.
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    setInboxMode(1);
    account->SetSpamFilter(false);
    account->Store(false);
    deliver(MailSource(QStringLiteral("h"), QStringLiteral("anna@example.org"), QStringLiteral("header only"),
                       "The body that comes later."));
    deliver(
        MailSource(QStringLiteral("g"), QStringLiteral("bob@example.org"), QStringLiteral("going"), "Bye."));
    run(iaSyncFolder, inbox);
    TMessage *headerOnly = loadMessage(inbox, QStringLiteral("header only"));
    ASSERT_TRUE(headerOnly);
    ASSERT_FALSE(headerOnly->FullLoaded());
    // The body must be added to this very message: the notices and the new-mail list are compared
    // with this id further down.
    const qint64 id = headerOnly->idItem();
    ASSERT_EQ(NewMail().Count(), 2);

    QObject receiver;
    QList<qint64> changed, windowNotified;
    // The receiver and the handler below write into local lists, so both must be taken down again
    // before the test ends.
    TMailEvents::Instance().SetReceiver(TMailEventKind::meMessageChanged, &receiver,
                                        [&](const TMailEvent &e) { changed.append(e.A); });
    const auto oldNotify = MailServices::NotifyMessageWindowChanged;
    MailServices::NotifyMessageWindowChanged = [&](qint64 Id) { windowNotified.append(Id); };
    ASSERT_TRUE(doveadm({QStringLiteral("expunge"), QStringLiteral("-u"), QStringLiteral("test"),
                         QStringLiteral("mailbox"), QStringLiteral("INBOX"), QStringLiteral("header"),
                         QStringLiteral("Subject"), QStringLiteral("going")}));
    setInboxMode(2);
    run(iaSyncFolder, inbox);
    // The answer is kept and judged later, so that the handler and the receiver are removed before
    // the ASSERT below can leave the test with them still pointing at its locals.
    const bool heard = qrvltest::waitUntil([&] { return !changed.isEmpty() && !windowNotified.isEmpty(); });
    MailServices::NotifyMessageWindowChanged = oldNotify;
    TMailEvents::Instance().ClearReceiver(TMailEventKind::meMessageChanged, &receiver);

    TMessage *whole = loadMessage(inbox, QStringLiteral("header only"));
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->FullLoaded());
    EXPECT_TRUE(heard);
    // Exactly one entry in each list: the message whose body came is reported once, and the one
    // that was expunged is not reported as changed.
    EXPECT_EQ(changed, QList<qint64>{id});
    EXPECT_EQ(windowNotified, QList<qint64>{id});
    EXPECT_EQ(subjectsIn(inbox), QStringList{QStringLiteral("header only")});
    ASSERT_EQ(NewMail().Count(), 1) << "the expunged message is no longer announced";
    EXPECT_EQ(NewMail().GetItem(0).idMessage, id);
}

// A header-only message that lost both its link and its server copy is deleted locally; the new-mail
// list must not go on announcing it.
TEST_F(IMAPWorkerTest, AHeaderOnlyMessageWithoutAServerCopyLeavesTheNewMailList)
{
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    setInboxMode(1);
    account->SetSpamFilter(false);
    account->Store(false);
    deliver(MailSource(QStringLiteral("o"), QStringLiteral("anna@example.org"), QStringLiteral("orphan"),
                       "Text."));
    deliver(
        MailSource(QStringLiteral("k"), QStringLiteral("bob@example.org"), QStringLiteral("kept"), "Text."));
    run(iaSyncFolder, inbox);
    TMessage *orphan = loadMessage(inbox, QStringLiteral("orphan"));
    ASSERT_TRUE(orphan);
    ASSERT_FALSE(orphan->FullLoaded());
    const qint64 orphanId = orphan->idItem();
    ASSERT_EQ(NewMail().Count(), 2);

    // The link is deleted by hand, so the check cannot find the loss by a missing UID. It must
    // notice that a message without a body has neither a row nor a matching header on the server,
    // and so could not be completed any more.
    TSyncInfoList rows(fresh.get(), stIMAP);
    rows.Load(account->idAccount(), inbox);
    const int row = rows.IndexOfSyncInfo(orphanId, true);
    ASSERT_GE(row, 0);
    rows.Delete(row, false);
    ASSERT_TRUE(doveadm({QStringLiteral("expunge"), QStringLiteral("-u"), QStringLiteral("test"),
                         QStringLiteral("mailbox"), QStringLiteral("INBOX"), QStringLiteral("header"),
                         QStringLiteral("Subject"), QStringLiteral("orphan")}));
    run(iaSyncFolder, inbox);

    EXPECT_EQ(subjectsIn(inbox), QStringList{QStringLiteral("kept")});
    // A stored header without a copy to complete it is worthless, so the message goes, and its
    // notice has to go with it or it would point to nothing.
    ASSERT_EQ(NewMail().Count(), 1) << "the deleted message is no longer announced";
    EXPECT_NE(NewMail().GetItem(0).idMessage, orphanId);
}

// More new UIDs than one header fetch takes: the batches of 500 go on until every one is stored.
TEST_F(IMAPWorkerTest, HeadersComeInBatchesUntilEveryNewMessageIsStored)
{
    // The first check runs while the mailbox is still empty, so all 520 messages are new to the
    // second one. One fetch of 500 would leave 20 missing.
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    setInboxMode(1);
    // Straight into the maildir, read: delivering 520 messages one by one would take long.
    constexpr int Count = 520;
    const QString cur = dovecot->Text(QStringLiteral("maildir")) + QStringLiteral("/cur/");
    for (int i = 0; i < Count; ++i) {
        // The file name tells the server what it needs: the S behind ":2," is the Maildir flag for
        // a read message, and the number that grows with i keeps the names apart.
        QFile file(cur + QStringLiteral("%1.M%2P1.test:2,S").arg(1700000000 + i).arg(i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(MailSource(QStringLiteral("h%1").arg(i), QStringLiteral("anna@example.org"),
                              QStringLiteral("header %1").arg(i), "Text."));
    }
    // The files belong to the user running the test, while the server reads them under another
    // one. Without the change of owner it could not open them.
    ASSERT_EQ(QProcess::execute(QStringLiteral("chown"),
                                {QStringLiteral("-R"), QStringLiteral("nobody:nogroup"), cur}),
              0);
    run(iaSyncFolder, inbox);
    EXPECT_EQ(subjectsIn(inbox).size(), Count);
    EXPECT_EQ(rowsOf(inbox), Count);
    // New UIDs count from 1, so the last one equals the number of messages, and it is written once
    // the last batch is stored.
    EXPECT_EQ(ReadFolderLastUID(*fresh, inbox), Count);
    EXPECT_EQ(rowUIDs(inbox), serverUIDs(QStringLiteral("INBOX")));
}

// What the intake does with a message beyond storing it, locally and on the server: spam marked
// read (MarkRead), a rule's delete, a rule's move to another account, and a keyword another client
// sets that becomes a tag.
TEST_F(IMAPWorkerTest, IntakeActionsReachTheServer)
{
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    const qint32 deleted = account->GetSpecialFolders(mftDeletedItems);
    ASSERT_NE(deleted, 0);
    setInboxMode(1);
    account->SetSpamFilter(true);
    account->Store(false);
    const bool markRead = Settings::SpamFilter.MarkRead;
    // A global setting, put back by the guard below also when an ASSERT ends the test early.
    Settings::SpamFilter.MarkRead = true;
    struct TRestore
    {
        bool MarkRead;
        ~TRestore() { Settings::SpamFilter.MarkRead = MarkRead; }
    } restore{markRead};

    // Another account with a folder of its own, for a rule's move out of this one.
    TMailAccount *other = accounts->AddNew();
    other->SetName(QStringLiteral("Home"));
    other->SetInProtocol(1);
    other->Store(false);
    TMailFolder *home = other->FindFolder(QStringLiteral("Kept"), 0, true, QString(), false, nullptr);
    ASSERT_TRUE(home);
    // The folder gets stored before its id is used: the rule refers to the folder by that number.
    home->Store(false);
    const qint32 homeId = qint32(home->idItem());
    StoreSubjectRule(*fresh, QStringLiteral("junk"), raDelete, 0);
    StoreMoveRule(*fresh, QStringLiteral("for home"), homeId);
    trainSpamFilter();
    // This message is stored by a check of its own before the flag is set, so the keyword arrives
    // as a change to a known message and not together with new mail.
    deliver(MailSource(QStringLiteral("k"), QStringLiteral("anna@example.org"), QStringLiteral("keyword"),
                       "meeting agenda project"));
    run(iaSyncFolder, inbox);

    deliver(MailSource(QStringLiteral("s"), QStringLiteral("spammer@example.net"), QStringLiteral("offer"),
                       "viagra casino lottery"));
    deliver(MailSource(QStringLiteral("j"), QStringLiteral("anna@example.org"), QStringLiteral("junk mail"),
                       "meeting agenda project"));
    deliver(MailSource(QStringLiteral("h"), QStringLiteral("anna@example.org"), QStringLiteral("for home"),
                       "meeting agenda project"));
    setServerFlags(QStringLiteral("keyword"), QStringLiteral("Work"));
    run(iaSyncFolder, inbox);
    reloadAccount();
    const qint32 spam = account->GetSpecialFolders(mftSpam);
    ASSERT_NE(spam, 0);

    // Each case names the place where the message must be locally and the mailbox where the server
    // must show it. A move to the other account cannot be made within this server, so the copy
    // stays in INBOX, flagged \Deleted, while the local message lies in the other account's
    // folder.
    struct TCase
    {
        const char *Name;
        QString Subject;
        qint32 Folder;
        bool Unread;
        QString Mailbox;
        QString ServerView;
    } cases[] = {
        {"spam, marked read", QStringLiteral("offer"), spam, false, mailboxOf(spam),
         QStringLiteral("offer \\Seen")},
        {"rule delete: read, in Deleted Items", QStringLiteral("junk mail"), deleted, false,
         mailboxOf(deleted), QStringLiteral("junk mail \\Seen")},
        {"rule move to another account", QStringLiteral("for home"), homeId, true, QStringLiteral("INBOX"),
         QStringLiteral("for home \\Deleted")},
        {"a keyword becomes a tag", QStringLiteral("keyword"), inbox, true, QStringLiteral("INBOX"),
         QStringLiteral("keyword Work")},
    };
    // contains and not equality, because INBOX also holds the messages of the other cases.
    for (const TCase &c : cases) {
        TMessage *message = loadMessage(c.Folder, c.Subject);
        ASSERT_TRUE(message) << c.Name;
        EXPECT_EQ(message->Unread(), c.Unread) << c.Name;
        EXPECT_TRUE(serverView(c.Mailbox).contains(c.ServerView))
            << c.Name << ": " << serverView(c.Mailbox).join(u'|').toStdString();
    }
    TMessage *keyword = loadMessage(inbox, QStringLiteral("keyword"));
    ASSERT_TRUE(keyword);
    EXPECT_TRUE(keyword->FlagsStr().contains(QStringLiteral("Work"))) << keyword->FlagsStr().toStdString();
}

// A free worker tests its connection with a NOOP when its wait runs out; one the server dropped is
// let go then, and the next action connects again instead of failing on it.
TEST_F(IMAPWorkerTest, AFailedKeepAliveDropsTheConnectionAndTheNextActionReconnects)
{
    // In milliseconds and very short, so that the workers test their connections several times
    // while the test is waiting.
    keepAliveInterval = 200;
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    // The manager hands out its workers as a base type; HasClient belongs to the IMAP worker,
    // which is the kind this manager runs.
    const auto withClient = [&] {
        int n = 0;
        for (int i = 0; i < manager->WorkerCount(); ++i)
            n += static_cast<TIMAPThread &>(manager->Worker(i)).HasClient() ? 1 : 0;
        return n;
    };
    ASSERT_GT(withClient(), 0);
    // Logins are counted in the server's own log, so a connection made unseen in the background
    // would show as well.
    const int before = logins("PLAIN");
    ASSERT_GT(before, 0);
    ASSERT_TRUE(doveadm({QStringLiteral("kick"), QStringLiteral("test")}));
    EXPECT_TRUE(qrvltest::waitUntil([&] { return withClient() == 0; }, Wait))
        << "the keep-alive found every connection dead";
    // Finding a dead connection ends in letting go of it. A new login must wait for an action that
    // needs it, or idle workers would keep on connecting to a server that drops them.
    EXPECT_EQ(logins("PLAIN"), before) << "nothing connected meanwhile";

    deliver(MailSource(QStringLiteral("k"), QStringLiteral("anna@example.org"),
                       QStringLiteral("after the kick"), "Text."));
    run(iaSyncFolder, inbox);
    EXPECT_EQ(subjectsIn(inbox), QStringList{QStringLiteral("after the kick")});
    // More logins than before: the action did not fail on the dropped connection but opened a new
    // one.
    EXPECT_GT(logins("PLAIN"), before);
}

// A kept connection serves the next action; once the account's settings changed (its LastChanged
// grew), the next action logs in again with the new settings.
TEST_F(IMAPWorkerTest, AChangedAccountMakesTheNextActionConnectAgain)
{
    // The third case matters as much as the second: after the new login the worker has to remember
    // the account's state it logged in with, or it would connect again for every action that
    // follows.
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    struct TCase
    {
        const char *Name;
        bool Change;
        int NewLogins;
    } cases[] = {
        {"unchanged: the kept connection", false, 0},
        {"settings changed: a new login", true, 1},
        {"unchanged again", false, 0},
    };
    for (const TCase &c : cases) {
        // Every login of the workers so far is in the server's log.
        int before = -1;
        // The log is written with a delay, so the count is taken as final when two readings in a
        // row agree. The -1 to begin with keeps the very first reading from passing.
        ASSERT_TRUE(qrvltest::waitUntil(
            [&] {
                const int now = logins("PLAIN");
                const bool settled = now == before;
                before = now;
                return settled;
            },
            Wait));
        if (c.Change) {
            reloadAccount();
            account->SetName(QStringLiteral("Work, renamed"));
            account->Store(false);
        }
        // Only one sync, so only one worker is asked.
        run(iaSyncFolder, inbox);
        EXPECT_TRUE(qrvltest::waitUntil([&] { return logins("PLAIN") == before + c.NewLogins; }, Wait))
            << c.Name << ": " << logins("PLAIN") - before;
    }
}

// Two rules without a server: how long a worker waits before it tries again, and when it gives up
// its client object for a new one.
TEST(IMAPWorkerConnectTest, RetryPausesAndClientRebuilds)
{
    // Five seconds for each attempt, but no more than 15: attempt 2 waits 10000 ms, attempt 3
    // waits 15000, and from the fourth on it stays there.
    struct TPause
    {
        int Attempt, Milliseconds;
    } pauses[] = {{1, 5000}, {2, 10000}, {3, 15000}, {4, 15000}, {30, 15000}};
    for (const TPause &p : pauses)
        EXPECT_EQ(IMAPRetryPause(p.Attempt), p.Milliseconds) << p.Attempt;

    const TDateTime built = 45000.25;
    // TDateTime counts in days, so a minute is the 1440th part of 1.
    const TDateTime minute = 1.0 / 1440;
    // A new client is due when there is none to use, after more than 20 failures, or when it has
    // grown old. Failures turn between 20 and 21; the age limit lies between 19 and 21 minutes,
    // tested with just 3 failures so that the age alone decides.
    struct TCase
    {
        const char *Name;
        bool Usable;
        int Failed;
        TDateTime Now;
        bool NewClient;
    } cases[] = {
        {"no client", false, 0, built, true},
        {"fresh client, first failure", true, 1, built + minute, false},
        {"20 failures", true, 20, built + minute, false},
        {"21 failures", true, 21, built + minute, true},
        {"19 minutes old", true, 3, built + 19 * minute, false},
        {"21 minutes old", true, 3, built + 21 * minute, true},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(IMAPNeedsNewClient(c.Usable, c.Failed, built, c.Now), c.NewClient) << c.Name;
}

// Starts a server that allows new mailboxes below INBOX and nowhere else.
class IMAPWorkerInboxOnlyTest : public IMAPWorkerTest
{
protected:
    QStringList peerOptions() const override { return {QStringLiteral("--inbox-only")}; }
};

// A server that keeps every mailbox below INBOX refuses a new top-level folder: the folder list
// moves it below the Inbox and makes it there, the default folders of a first sync included.
TEST_F(IMAPWorkerInboxOnlyTest, NewTopLevelFoldersAreMadeBelowTheInbox)
{
    firstSync();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    ASSERT_NE(inbox, 0);
    const qint32 sent = account->GetSpecialFolders(mftSentItems);
    ASSERT_NE(sent, 0);
    // The Sent folder was made by the first check itself, so the way round the refusal has to work
    // before the account has any rows.
    EXPECT_EQ(account->FindFolder(qint64(sent))->idParent(), inbox);

    TMailFolder *projects =
        account->FindFolder(QStringLiteral("Projects"), 0, true, QString(), false, nullptr);
    ASSERT_TRUE(projects);
    // Made locally at the top level, as a user would do it. The parent may change just through the
    // folder list, after the server has refused the name.
    projects->Store(false);
    account->Store(false);
    const qint32 projectsId = qint32(projects->idItem());
    run(iaSyncFolders, -1);
    reloadAccount();
    ASSERT_TRUE(account->FindFolder(qint64(projectsId)));
    EXPECT_EQ(account->FindFolder(qint64(projectsId))->idParent(), inbox);
    // This server separates the levels by a dot, so the path is "INBOX.Projects".
    EXPECT_EQ(serverView(QStringLiteral("INBOX.Projects")), QStringList{}) << "made, empty";
    TSyncInfoList rows(fresh.get(), stIMAP);
    rows.Load(account->idAccount(), 0);
    qint64 hash = 0;
    ASSERT_TRUE(rows.FindID(projectsId, hash, true));
    // The row must carry the path the mailbox really got. With the hash of plain "Projects" the
    // next folder list would not find the mailbox and would take the folder for a deleted one.
    EXPECT_EQ(hash, TextHashID(QStringLiteral("INBOX.Projects")));
}

// Starts a server that accepts logins by OAuth token.
class IMAPWorkerOAuthTest : public IMAPWorkerTest
{
protected:
    QStringList peerOptions() const override { return {QStringLiteral("--oauth2")}; }
};

// Five workers of an OAuth account connect at once: one token fetch serves them all, and the server
// (which checks every token with its introspection endpoint) lets each of them in with it.
TEST_F(IMAPWorkerOAuthTest, FiveWorkersLogInWithOneFetchedToken)
{
    // This login type sends the workers to the manager for a token, so the stored password is not
    // what the server gets to see.
    account->SetInLogin(QStringLiteral("XOAUTH2"));
    account->SetInPass(QStringLiteral("the stored refresh token"));
    account->Store(false);
    const int threadCount = Settings::Mail.IMAPThreadCount;
    Settings::Mail.IMAPThreadCount = 5;
    struct TRestore
    {
        int Count;
        ~TRestore() { Settings::Mail.IMAPThreadCount = Count; }
    } restore{threadCount};
    // The manager is built here and not by the fixture's helper, because the token hook has to be
    // in place between making the manager and starting it.
    manager = std::make_unique<TIMAPThreadManager>(
        *fresh, account->idAccount(), false, QStringLiteral("test@example.org"),
        [](TIMAPThreadManager &m, const TDB &db, int) -> std::unique_ptr<TSyncThread> {
            return std::make_unique<TIMAPThread>(m, db, m.idAccount());
        });
    ASSERT_EQ(manager->WorkerCount(), 5);
    // Written by a worker's thread inside the hook and read by the test's thread, hence atomic.
    std::atomic<int> fetches{0};
    std::atomic<bool> allBusy{false};
    manager->OAuthFetch = [&](QString &User, QString &Token) {
        ++fetches;
        // The token comes back only once every worker has its action: all five want it together.
        const QDeadlineTimer deadline(Wait);
        while (!deadline.hasExpired() && !allBusy) {
            // A worker counts as busy while its current action is not iaNone. The one inside this
            // hook counts as well, so five is reached when the other four have started.
            int busy = 0;
            for (int i = 0; i < manager->WorkerCount(); ++i)
                busy += manager->Worker(i).CurCode() != iaNone ? 1 : 0;
            allBusy = busy == manager->WorkerCount();
            QThread::msleep(5);
        }
        User = QStringLiteral("test");
        Token = QStringLiteral("good-token");
        return true;
    };
    // Started last: from here on workers may ask for the token, and they must find the hook.
    manager->start();

    QObject context;
    // An action reports only after its worker logged in (no Inbox yet, so no quota: -1).
    std::atomic<int> reports{0};
    // One action for each of the five workers. The hook holds back the one that fetches, so the
    // other actions go to the remaining workers.
    for (int i = 0; i < 5; ++i) {
        auto request = std::make_shared<TIMAPQuotaRequest>();
        request->Context = &context;
        request->Done = [&](qint64, qint64) { ++reports; };
        manager->AddAction(iaQuota, 0, QString(), QString(), QString(), request);
    }
    // Five reports mean five logins. Waiting also for the manager to be at rest makes sure that no
    // worker is still writing its error text when the texts are read below.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return reports == 5 && !manager->IsWorking(); }, 3 * Wait));
    EXPECT_TRUE(allBusy.load()) << "the five actions ran side by side";
    // Five connections and one fetch: the workers that came later waited for the token of the
    // first instead of asking for their own.
    EXPECT_EQ(fetches.load(), 1);
    for (int i = 0; i < manager->WorkerCount(); ++i)
        EXPECT_TRUE(manager->Worker(i).Error().isEmpty()) << manager->Worker(i).Error().toStdString();
    // The server's log process writes the lines of the logins a moment later.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return logins("XOAUTH2") == 5; }, Wait)) << logins("XOAUTH2");
}

} // namespace
