/*
 * Stores small conversations in a database, runs the parent search over the Inbox and compares the
 * stored parent ids with the list in memory. threadMessage writes a message with the wanted
 * headers, threadInbox loads, marks and threads, and storedParent and parentInList read the two
 * results. The order of storing is part of each set-up, because a reply stored before its parent
 * is left waiting. In the results -1 means waiting, 0 the start of a thread, and other values the
 * id of the parent.
 */
#include "modules/mail/core/thread_parents.h"

#include "tests/modules/mail/mail_view_fixture.h"

#include "mail/model/mail_utils.h"

#include <gtest/gtest.h>

using namespace MailView;

namespace {

// Small threads on a real database, plain and with a data password (the Message-ID and thread-id
// columns are enciphered then, and every lookup must compare like with like).
class ThreadParentsTest : public mailviewtest::MailViewDatabaseTest,
                          public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        MailViewDatabaseTest::SetUp();
        // The password is set only for a parameter that is not empty, and before the account below
        // is stored, so that what the fixture writes is written under it.
        if (*GetParam())
            fresh->SetPassword(GetParam(), 0);
        TMailAccount &account = storedAccount(QStringLiteral("Work"));
        idAccount = account.idAccount();
        inbox = account.GetSpecialFolders(mftInbox);
        deleted = account.GetSpecialFolders(mftDeletedItems);
        // An ordinary folder of the same account: a parent here may be used, unlike one in Deleted
        // Items.
        projects = storedFolder(account, QStringLiteral("Projects")).idItem();
    }

    // A stored message received on that day of December; a reply stored before its parent keeps
    // parent id -1, as one whose parent was never found.
    qint64 threadMessage(qint64 Folder, const QByteArray &MessageID, int Day,
                         const QByteArray &InReplyTo = {}, const QByteArray &References = {},
                         qint32 Account = 0)
    {
        TMessageList list(fresh.get());
        TMessage *message = list.AddNew();
        // The subject carries the Message-ID, so the messages of a test differ in subject and a
        // link between them has to come from the headers.
        QByteArray source = "From: a@example.org\r\nTo: b@example.org\r\nSubject: About " + MessageID +
                            "\r\nMessage-ID: <" + MessageID + ">\r\n";
        // MessageID and InReplyTo are passed bare and get their angle brackets here. References is
        // written as passed and must bring its own, since it can hold several ids.
        if (!InReplyTo.isEmpty())
            source += "In-Reply-To: <" + InReplyTo + ">\r\n";
        if (!References.isEmpty())
            source += "References: " + References + "\r\n";
        // Each header line already ends in a line break, so the one added here makes the empty
        // line that closes the headers.
        message->SetSourceText(source + "\r\nText\r\n");
        message->SetidAccount(Account ? Account : idAccount);
        message->SetidFolder(qint32(Folder));
        // This date, not the order of storing, decides which reply is the older: one test stores
        // day 9 before day 4.
        message->SetReceived(qrvl::EncodeDate(2026, 12, Day) + 0.5);
        list.Store(false);
        // Only the id leaves the function, as the list is local to it. Tests find the message
        // again through a list of their own.
        return message->idItem();
    }
    qint64 storedParent(qint64 idMessage)
    {
        // Reads the table itself, so a parent set only in the loaded list does not pass.
        return fresh->ReadFieldAsInt64(QStringLiteral("select idParent from MessageView where idMessage=:P0"),
                                       idMessage);
    }
    int linksOf(qint64 idMessage)
    {
        return readInt(QStringLiteral("select count(*) from IndexView where idItem=:P0"), idMessage);
    }
    // The Inbox as the window loads it in thread mode, threaded.
    TThreadRunResult threadInbox(TMessageList &List, const std::function<bool()> &Stop = {})
    {
        // The order matters: the search works on what was marked, and marking on what was loaded.
        // The check on marking demands that something waits, so an Inbox already threaded needs
        // the two calls made directly, as one test below does.
        List.LoadFromFolder(qint32(inbox), true);
        EXPECT_TRUE(MarkUnthreadedMessages(List));
        return FindThreadParents(List, Stop);
    }
    qint64 parentInList(TMessageList &List, qint64 idMessage)
    {
        auto *message = static_cast<TMessage *>(List.FindItem(idMessage));
        // A message absent from the list gives -100, which cannot be mistaken for waiting (-1) or
        // for the start of a thread (0).
        return message ? message->RawidParent() : -100;
    }

    qint32 idAccount = 0;
    qint64 inbox = 0;
    qint64 deleted = 0;
    qint64 projects = 0;
};

TEST_P(ThreadParentsTest, ParentInAnotherFolderIsLoadedAndLinked)
{
    const qint64 reply = threadMessage(inbox, "reply@x", 5, "parent@x");
    const qint64 parent = threadMessage(projects, "parent@x", 2);
    ASSERT_EQ(storedParent(reply), -1);

    TMessageList list(fresh.get());
    const TThreadRunResult result = threadInbox(list);
    EXPECT_FALSE(result.Stopped);
    // Loaded counts the messages fetched into the list from outside the folder, here the parent
    // from Projects.
    EXPECT_EQ(result.Loaded, 1);
    ASSERT_NE(list.FindItem(parent), nullptr);
    EXPECT_EQ(storedParent(reply), parent);
    EXPECT_EQ(parentInList(list, reply), parent);
    EXPECT_EQ(linksOf(reply), 1); // shown in the parent's folder's threads too
}

TEST_P(ThreadParentsTest, ReplyAlreadyLinkedIntoItsParentsFolderIsThreadedAgain)
{
    // Stored after its parent, the reply found it and was linked into its folder at once; its
    // folder's list does not hold the parent, so the run finds it again.
    const qint64 parent = threadMessage(projects, "parent@x", 2);
    const qint64 reply = threadMessage(inbox, "reply@x", 5, "parent@x");
    ASSERT_EQ(storedParent(reply), parent);
    ASSERT_EQ(linksOf(reply), 1);

    TMessageList list(fresh.get());
    const TThreadRunResult result = threadInbox(list);
    EXPECT_EQ(result.Loaded, 1);
    EXPECT_EQ(storedParent(reply), parent);
    // Threading the reply again must not add a second row to the one made when it was stored.
    EXPECT_EQ(linksOf(reply), 1);
}

TEST_P(ThreadParentsTest, ParentInDeletedItemsIsNotUsed)
{
    const qint64 reply = threadMessage(inbox, "reply@x", 5, "parent@x");
    const qint64 parent = threadMessage(deleted, "parent@x", 2);

    TMessageList list(fresh.get());
    const TThreadRunResult result = threadInbox(list);
    EXPECT_EQ(result.Loaded, 0);
    // The parent must stay out of the list too, or a deleted message would turn up in the Inbox
    // view.
    EXPECT_EQ(list.FindItem(parent), nullptr);
    EXPECT_EQ(storedParent(reply), 0); // the only message of its thread id starts it
    EXPECT_EQ(list.Count(), 1);
}

TEST_P(ThreadParentsTest, TwoRepliesToALostParentHangFromTheOlder)
{
    // Both replies name lost@x, which is stored nowhere, so their common ancestor is known only by
    // its id. Day 4 becomes the start and day 9 hangs below it, although day 9 was stored first.
    const qint64 newer = threadMessage(inbox, "second@x", 9, "lost@x", "<lost@x>");
    const qint64 older = threadMessage(inbox, "first@x", 4, "lost@x", "<lost@x>");
    // Names a different lost message, so it must not be drawn into the thread of the other two.
    const qint64 other = threadMessage(inbox, "other@x", 6, "elsewhere@x");

    TMessageList list(fresh.get());
    const TThreadRunResult result = threadInbox(list);
    EXPECT_EQ(storedParent(older), 0);
    EXPECT_EQ(storedParent(newer), older);
    EXPECT_EQ(storedParent(other), 0);
    EXPECT_EQ(parentInList(list, newer), older);
    // A message that becomes the start of a thread counts as stored too: two get 0 and one gets a
    // parent.
    EXPECT_EQ(result.Stored, 3);
}

TEST_P(ThreadParentsTest, LastReferencesEntryWinsWhenInReplyToIsUnknown)
{
    // gone@x is stored nowhere, so the search falls back to References. Taken from the end,
    // middle@x is the first entry that exists, and root@x must lose to it although it is there as
    // well.
    const qint64 reply = threadMessage(inbox, "reply@x", 8, "gone@x", "<root@x> <middle@x> <gone@x>");
    const qint64 root = threadMessage(inbox, "root@x", 1);
    const qint64 middle = threadMessage(inbox, "middle@x", 3, "root@x", "<root@x>");
    ASSERT_EQ(storedParent(middle), root);
    ASSERT_EQ(storedParent(reply), -1);

    TMessageList list(fresh.get());
    const TThreadRunResult result = threadInbox(list);
    EXPECT_EQ(storedParent(reply), middle);
    EXPECT_EQ(storedParent(root), 0);
    // Both ancestors are in the Inbox and so already in the list; nothing has to be fetched.
    EXPECT_EQ(result.Loaded, 0);
}

TEST_P(ThreadParentsTest, MessageWithoutReplyHeadersStartsAThread)
{
    const qint64 reply = threadMessage(inbox, "reply@x", 8, "start@x");
    // A message without reply headers gets parent 0 as soon as it is stored, so only the update
    // below makes it wait. The reply waits by itself, having been stored first.
    const qint64 start = threadMessage(inbox, "start@x", 2);
    // Pretend both still wait for threading.
    fresh->ExecWriteSQL(1, QStringLiteral("update MessageView set idParent=-1 where idMessage=:P0"), start,
                        false);
    TMessageList list(fresh.get());
    const TThreadRunResult result = threadInbox(list);
    EXPECT_EQ(storedParent(start), 0);
    EXPECT_EQ(storedParent(reply), start);
    EXPECT_EQ(result.Stored, 2);
    EXPECT_EQ(result.Loaded, 0);
}

TEST_P(ThreadParentsTest, StopRequestEndsTheRunAfterTheCurrentMessage)
{
    const qint64 newest = threadMessage(inbox, "c@x", 9, "top@x");
    const qint64 middle = threadMessage(inbox, "b@x", 7, "top@x");
    const qint64 oldest = threadMessage(inbox, "a@x", 5, "top@x");
    const qint64 top = threadMessage(inbox, "top@x", 1);

    int asked = 0;
    TMessageList list(fresh.get());
    // The first question lets the message of day 9 through, and the second ends the run before day
    // 7 is touched. The count checked below also shows that nothing is asked after a yes.
    const TThreadRunResult result = threadInbox(list, [&asked] { return ++asked == 2; });
    EXPECT_TRUE(result.Stopped);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(storedParent(newest), top);
    EXPECT_EQ(storedParent(middle), -1);
    EXPECT_EQ(storedParent(oldest), -1);
    EXPECT_EQ(result.Stored, 1);

    // The next run picks up where this one stopped.
    TMessageList again(fresh.get());
    // The new list is loaded from the database, so this run builds on what the stopped one stored
    // and not on its memory.
    EXPECT_FALSE(threadInbox(again).Stopped);
    EXPECT_EQ(storedParent(middle), top);
    EXPECT_EQ(storedParent(oldest), top);
}

TEST_P(ThreadParentsTest, RunInSlicesCommitsEachAndThreadsAsOneRunDoes)
{
    const qint64 newest = threadMessage(inbox, "c@x", 9, "top@x");
    const qint64 middle = threadMessage(inbox, "b@x", 7, "top@x");
    const qint64 other = threadMessage(inbox, "o@x", 6, "far@x");
    const qint64 top = threadMessage(inbox, "top@x", 1);
    const qint64 far = threadMessage(projects, "far@x", 2);

    TMessageList list(fresh.get());
    list.LoadFromFolder(qint32(inbox), true);
    ASSERT_TRUE(MarkUnthreadedMessages(list));
    // One run object is kept across the slices and remembers how far it came. It works on this
    // list, which therefore has to live as long as the run is resumed.
    TThreadParentsRun run(list);
    // Every second question breaks off: one message with a reply header per slice.
    int asked = 0;
    int slices = 0;
    std::vector<qint64> storedAfterSlice;
    // The first call threads day 9 and breaks off at question 2, the second threads day 7 and
    // breaks off at question 4. The third handles day 6, finishes and returns true, so the loop
    // body runs twice.
    while (!run.Resume([&asked] { return ++asked % 2 == 0; })) {
        ++slices;
        // Ends the test if the run makes no progress, where the loop would otherwise go on for
        // good.
        ASSERT_LE(slices, 10);
        // Nothing waits half-written between the slices.
        EXPECT_FALSE(fresh->InTransaction(1));
        // Looks at the message this slice should have placed: day 9 after the first, day 7 after
        // the second.
        storedAfterSlice.push_back(storedParent(slices == 1 ? newest : middle));
    }
    EXPECT_TRUE(run.Done());
    EXPECT_EQ(slices, 2);
    EXPECT_EQ(storedAfterSlice, (std::vector<qint64>{top, top}));
    EXPECT_EQ(storedParent(other), far);
    // Only far@x comes from another folder. Its count is kept over the slices, since it is read
    // after the last one.
    EXPECT_EQ(run.Result().Loaded, 1);
    EXPECT_NE(list.FindItem(far), nullptr);
    EXPECT_EQ(storedParent(top), 0);
    // Done, it stays done.
    EXPECT_TRUE(run.Resume());
}

// Replies that came before the first message of their conversation: they hang under the oldest
// of them until that message comes, and then under it, as its headers never changed.
TEST_P(ThreadParentsTest, RepliesThatCameFirstJoinTheirConversationWhenItsStartComes)
{
    const qint64 newer = threadMessage(inbox, "second@x", 9, "start@x", "<start@x>");
    const qint64 older = threadMessage(inbox, "first@x", 4, "start@x", "<start@x>");
    // Its In-Reply-To names first@x, which exists, so this link is right from the beginning and
    // must survive the later rearrangement.
    const qint64 answer = threadMessage(inbox, "answer@x", 10, "first@x", "<start@x> <first@x>");
    {
        // The block ends this list before the start is stored, so the second run cannot lean on
        // it.
        TMessageList list(fresh.get());
        threadInbox(list);
    }
    ASSERT_EQ(storedParent(older), 0);
    ASSERT_EQ(storedParent(newer), older);
    ASSERT_EQ(storedParent(answer), older);
    const qint64 start = threadMessage(inbox, "start@x", 1);
    ASSERT_EQ(storedParent(start), 0);

    // The replies already have a parent, 0 or the older reply, yet marking must find them again,
    // because their headers name a message that is there now.
    TMessageList list(fresh.get());
    threadInbox(list);
    EXPECT_EQ(storedParent(start), 0);
    EXPECT_EQ(storedParent(older), start);
    EXPECT_EQ(storedParent(newer), start);
    // Only replies to start@x move. This one follows along below its own parent.
    EXPECT_EQ(storedParent(answer), older);
    // Placed, they stay: the next load has nothing to thread.
    TMessageList again(fresh.get());
    again.LoadFromFolder(qint32(inbox), true);
    // Guards against marking the same replies on each load, which would repeat the search without
    // end.
    EXPECT_FALSE(MarkUnthreadedMessages(again));
}

// A message that only References name the conversation (no In-Reply-To) waits for the thread
// run, and a conversation start without headers gets its place from the References of a reply.
TEST_P(ThreadParentsTest, ReferencesAloneThreadAndPlaceAStartAboveTheReply)
{
    const qint64 root = threadMessage(inbox, "root@x", 1);
    const qint64 middle = threadMessage(inbox, "middle@x", 2);
    // The empty In-Reply-To leaves the header out, so References is the only hint at the parent.
    const qint64 reply = threadMessage(inbox, "reply@x", 3, {}, "<root@x> <middle@x>");
    ASSERT_EQ(storedParent(middle), 0);
    ASSERT_EQ(storedParent(reply), -1);

    TMessageList list(fresh.get());
    const TThreadRunResult result = threadInbox(list);
    EXPECT_EQ(storedParent(reply), middle);
    // middle@x has no headers of its own. The reply lists root@x directly before it, and that
    // moves it from 0 to below root@x.
    EXPECT_EQ(storedParent(middle), root);
    EXPECT_EQ(storedParent(root), 0);
    // The reply and middle@x were changed; root@x kept its 0 and is not counted.
    EXPECT_EQ(result.Stored, 2);
}

TEST_P(ThreadParentsTest, ParentsAreLookedUpInBatches)
{
    // Eight more than one batch holds, so a second query is needed and a query per reply would
    // stand out.
    constexpr int replies = TMessageIDLookup::BatchSize + 8;
    std::vector<qint64> ids;
    // Days run from 20 down to 11, so each reply is newer than its parent, stored with day 1.
    for (int i = 0; i < replies; ++i)
        ids.push_back(threadMessage(inbox, "r" + QByteArray::number(i) + "@x", 20 - i % 10,
                                    "p" + QByteArray::number(i) + "@x"));
    for (int i = 0; i < replies; ++i)
        threadMessage(projects, "p" + QByteArray::number(i) + "@x", 1);

    TMessageList list(fresh.get());
    const TThreadRunResult result = threadInbox(list);
    EXPECT_EQ(result.LookupQueries, 2);
    EXPECT_EQ(result.Loaded, replies);
    EXPECT_EQ(list.Count(), 2 * replies);
    for (int i = 0; i < replies; ++i) {
        const qint64 parent = storedParent(ids[size_t(i)]);
        auto *loaded = static_cast<TMessage *>(list.FindItem(parent));
        ASSERT_NE(loaded, nullptr) << i;
        // The counts above would also hold if parents were mixed up between replies. This ties
        // reply r5@x to p5@x and so on.
        EXPECT_EQ(loaded->MessageID(), QStringLiteral("p%1@x").arg(i));
    }
}

TEST_P(ThreadParentsTest, BatchLookupAnswersAsOneQueryPerHeader)
{
    TMailAccount &other = storedAccount(QStringLiteral("Home"));
    const qint64 inInbox = threadMessage(inbox, "a@x", 1);
    threadMessage(deleted, "b@x", 1);
    threadMessage(other.GetSpecialFolders(mftInbox), "c@x", 1, {}, {}, other.idAccount());
    const qint64 inProjects = threadMessage(projects, "d@x", 1);

    struct Case
    {
        const char *MessageID;
        qint64 Expected;
    };
    // The answer is an id when found, -1 when looked for without success and 0 when there is no id
    // to look for. b@x lies in Deleted Items and c@x in the other account, so both count as not
    // found.
    const Case cases[] = {
        {"a@x", inInbox}, {"b@x", -1}, {"c@x", -1}, {"d@x", inProjects}, {"missing@x", -1}, {" ", 0}, {"", 0},
    };
    TMessageIDLookup lookup(*fresh);
    QStringList all;
    for (const Case &c : cases)
        all.append(QString::fromLatin1(c.MessageID));
    lookup.Prefetch(idAccount, all);
    EXPECT_EQ(lookup.QueryCount(), 1);
    for (const Case &c : cases) {
        const QString id = QString::fromLatin1(c.MessageID);
        EXPECT_EQ(lookup.Find(id, idAccount), c.Expected) << c.MessageID;
        // The single lookup is the yardstick: batching may save queries but must not change an
        // answer.
        EXPECT_EQ(lookup.Find(id, idAccount), LookupMessageByMessageID(*fresh, id, idAccount)) << c.MessageID;
    }
    // The answers came from what Prefetch kept, misses included, so no query was added.
    EXPECT_EQ(lookup.QueryCount(), 1);
    // Find must also answer without a Prefetch before it.
    EXPECT_EQ(TMessageIDLookup(*fresh).Find(QStringLiteral("c@x"), other.idAccount()),
              LookupMessageByMessageID(*fresh, QStringLiteral("c@x"), other.idAccount()));

    // More ids than a batch holds: one query per batch, each id asked once.
    QStringList many;
    for (int i = 0; i < TMessageIDLookup::BatchSize + 5; ++i)
        many.append(QStringLiteral("unknown%1@x").arg(i));
    // Repeats the first id, so the list has six more entries than a batch but only five more
    // different ids.
    many.append(many.first());
    TMessageIDLookup batched(*fresh);
    batched.Prefetch(idAccount, many);
    EXPECT_EQ(batched.QueryCount(), 2);
    EXPECT_TRUE(batched.Known(many.last(), idAccount));
    // This index lies beyond the first batch, so the answer depends on the second query having
    // been kept as well.
    EXPECT_EQ(batched.Find(many.at(TMessageIDLookup::BatchSize + 2), idAccount), -1);
    EXPECT_EQ(batched.QueryCount(), 2);
}

// A test failing for only one of the two values points to the enciphering of the columns and not
// to the threading rules.
INSTANTIATE_TEST_SUITE_P(Ciphers, ThreadParentsTest, ::testing::Values("", "thread data password"));

} // namespace
