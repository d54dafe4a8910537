// The message list view: cell texts, flat and thread order, and the stored view with its grouping
// entry and category filter.

#include "mail_account_fixture.h"
#include "message_fixture.h"

#include "mail/model/message_list.h"
#include "mail/model/message_view.h"

#include "db/engine/ib_database.h"
#include "items/core/database_params.h"
#include "items/views/item_view_texts.h"

#include "app/start/settings.h"

#include <QUuid>

using namespace mailmodeltest;

namespace {

// Fixture for tests that need no stored data: messages are built in memory from source text, the
// view sorts them, and the tests compare cell texts or the resulting order. A sort reorders the
// view's own message list, so reading that list by index shows the order.
class MessageViewTexts : public ::testing::Test
{
protected:
    // Adds one message with a chosen id and creation time. Both are set explicitly because they
    // break ties in the sorts below. The reference points at the message held by the view's list,
    // so a test can still change it after adding further messages.
    TMessage &add(const QByteArray &source, qint64 id, TDateTime created)
    {
        TMessage *message = view.Messages().AddNew();
        message->SetSourceText(crlf(source));
        message->SetidItem(id);
        message->SetCreated(created);
        return *message;
    }
    // Reads the subjects in the list's current order, so the result changes with each Sort.
    QStringList subjects()
    {
        QStringList list;
        for (int i = 0; i < view.Messages().Count(); ++i)
            list << view.Messages().Get(i)->Subject();
        return list;
    }
    // Sort and CompareItem give one order.
    void expectCompareAgreesWithSort()
    {
        // Compares neighbours only, with a strict less-than: two different messages may never
        // compare as equal, so the tie-breaks have to reach the id. With no message or a single
        // one the loop does nothing.
        for (int i = 0; i + 1 < view.DataCount(); ++i)
            EXPECT_LT(view.CompareItem(view.DataItem(i), view.DataItem(i + 1)), 0) << "at " << i;
    }

    // Declared before the view, so it is constructed first and destroyed last.
    EnglishTexts english;
    // The view has no database here, so these tests can cover only what works without a
    // connection.
    TMessageView view{nullptr};
};

TEST_F(MessageViewTexts, SizeIsWholeKilobytesHalvesToEvenAtLeastOne)
{
    // The .5 cases fix the rounding: 1536 / 1024 = 1.5 goes up to 2, 2560 / 1024 = 2.5 goes down
    // to 2, and 3584 / 1024 = 3.5 goes up to 4. Sizes 0 and 1 would round to 0 and are raised to
    // 1KB.
    const struct
    {
        qint32 size;
        const char *text;
    } cases[] = {{0, "1KB"},    {1, "1KB"},    {1023, "1KB"},  {1536, "2KB"},
                 {2560, "2KB"}, {3584, "4KB"}, {10240, "10KB"}};
    TMessage &message = add("Subject: x\n\nbody\n", 1, 1);
    for (const auto &c : cases) {
        // One message serves all cases, so the cell text has to follow the current size and not
        // one remembered from an earlier call.
        message.SetSize(c.size);
        EXPECT_EQ(view.GetFieldText(&message, 709, false), QLatin1String(c.text)) << c.size;
    }
}

TEST_F(MessageViewTexts, CellsAndCaptionsFollowTheColumnTable)
{
    TMessage &message = add("From: John Smith <js@example.com>\nTo: Ann <ann@example.com>\nSubject: Hello\n"
                            "X-Priority: 1\n\nbody\n",
                            1, 45000.5);
    EXPECT_EQ(view.GetFieldText(&message, 701, false), QStringLiteral("Highest"))
        << "X-Priority 1 is priority 3";
    EXPECT_EQ(view.GetFieldText(&message, 704, false), QStringLiteral("John Smith"));
    EXPECT_EQ(view.GetFieldText(&message, 706, false), QStringLiteral("Hello"));
    EXPECT_EQ(view.GetFieldText(&message, 703, false), QString());
    EXPECT_EQ(view.GetFieldText(&message, 712, false), QString());
    // The same column was empty just before, so the text comes from the flag alone.
    message.SetFlagged(true);
    EXPECT_EQ(view.GetFieldText(&message, 712, false), QStringLiteral("Flagged"));
    // The fraction of a TDateTime is the time of day: 45000.5 is noon of day 45000.
    EXPECT_EQ(view.GetFieldText(&message, 710, false), ViewDateTimeText(45000.5));
    // The source has no Date line, so the expected text is made from whatever Sent() returns,
    // through the helper that may give an empty text.
    EXPECT_EQ(view.GetFieldText(&message, 708, false), ViewDateTimeTextOrEmpty(message.Sent()));
    // An id without a column gives an empty text, not an error.
    EXPECT_EQ(view.GetFieldText(&message, 600, false), QString());
    // The follow-up value selects the text: -2 shows nothing, 100 shows Completed and 0 shows
    // Follow-up. Zero is therefore a set follow-up and not the empty state.
    message.SetFollowUp(-2);
    EXPECT_EQ(view.GetFieldText(&message, 797, false), QString());
    message.SetFollowUp(100);
    EXPECT_EQ(view.GetFieldText(&message, 797, false), QStringLiteral("Completed"));
    message.SetFollowUp(0);
    EXPECT_EQ(view.GetFieldText(&message, 797, false), QStringLiteral("Follow-up"));

    // Captions depend on the column id alone and need no message. The last entry, 798, checks that
    // an id without a caption gives an empty string, although its neighbour 799 has one.
    const struct
    {
        qint32 id;
        const char *caption;
    } captions[] = {{701, "Priority"}, {703, "Status"},       {707, "Received"},
                    {709, "Size"},     {711, "Account"},      {712, "Flagged"},
                    {790, "Folder"},   {799, "Message text"}, {798, ""}};
    for (const auto &c : captions)
        EXPECT_EQ(view.GetFieldName(c.id), QLatin1String(c.caption)) << c.id;
}

TEST_F(MessageViewTexts, WithoutFolderViewAccountAndFolderAreEmptyAndAccountSortsAtMinusOne)
{
    TMessage &a = add("Subject: a\n\nx\n", 1, 1);
    // The message does have an account id. The cells stay empty because no folder view is set
    // through which the id could be turned into a name.
    a.SetidAccount(100);
    EXPECT_EQ(view.GetFieldText(&a, 711, false), QString());
    EXPECT_EQ(view.GetFieldText(&a, 790, false), QString());
    // -1 lies below every list index, so an unresolved account cannot be confused with the first
    // one, at index 0.
    EXPECT_EQ(view.AccountIndex(a), -1);
}

TEST_F(MessageViewTexts, FlatViewWithoutSortFieldsIsNewestFirstThenById)
{
    add("Subject: old\n\nx\n", 30, 100);
    add("Subject: new\n\nx\n", 20, 300);
    // The two messages of equal time are added with the higher id first, so a sort that merely
    // kept the insertion order would fail.
    add("Subject: tie-b\n\nx\n", 11, 200);
    add("Subject: tie-a\n\nx\n", 10, 200);
    view.Sort();
    // Creation times run 300, 200, 200, 100; the tie at 200 is settled by id, 10 before 11.
    EXPECT_EQ(subjects(), (QStringList{"new", "tie-a", "tie-b", "old"}));
    expectCompareAgreesWithSort();
}

TEST_F(MessageViewTexts, SubjectSortIgnoresReplyAndForwardPrefixes)
{
    // Ids and creation times are the same number, so the newest-first tie-break shows as
    // descending ids among the four Hello subjects.
    add("Subject: Zebra\n\nx\n", 1, 1);
    add("Subject: Re: Hello\n\nx\n", 2, 2);
    add("Subject: Apple\n\nx\n", 3, 3);
    add("Subject: Fw: RE: hello\n\nx\n", 4, 4);
    add("Subject: Hello\n\nx\n", 5, 5);
    add("Subject: Re[3]: Hello\n\nx\n", 6, 6);
    // Sort keys are column ids written as text, and a leading minus reverses that column.
    // SortFields() is assigned through directly, and the new order appears only with the next
    // Sort.
    view.SortFields() = QStringList{QStringLiteral("706")};
    view.Sort();
    // Equal bare subjects fall to the newest first.
    EXPECT_EQ(subjects(),
              (QStringList{"Apple", "Re[3]: Hello", "Hello", "Fw: RE: hello", "Re: Hello", "Zebra"}));
    expectCompareAgreesWithSort();
    view.SortFields() = QStringList{QStringLiteral("-706")};
    view.Sort();
    EXPECT_EQ(subjects().first(), QStringLiteral("Zebra"));
    EXPECT_EQ(subjects().last(), QStringLiteral("Apple"));
}

TEST_F(MessageViewTexts, ThreadRepliesStayInTimeOrderUnderASubjectSort)
{
    add("Subject: Beta\n\nx\n", 1, 10);
    add("Subject: Alpha\n\nx\n", 2, 11);
    // Time and subject disagree on purpose: (z) is created at 30 and (a) at 20, and (z) is also
    // added first.
    TMessage &late = add("Subject: Re: Beta (z)\n\nx\n", 3, 30);
    TMessage &early = add("Subject: Re: Beta (a)\n\nx\n", 4, 20);
    late.SetidParent(1);
    early.SetidParent(1);
    ASSERT_EQ(late.idParent(), 1);
    ASSERT_EQ(early.idParent(), 1);
    // Mode 1 is the thread order; mode 0, used in a later test, is the flat one.
    view.SetViewMode(1);
    // The descending key is the telling case: sorting replies by subject would put (z) before (a),
    // while time order keeps (a) first. Under the ascending key both rules give the same order.
    for (const char *key : {"-706", "706"}) {
        view.SortFields() = QStringList{QLatin1String(key)};
        view.Sort();
        const QStringList order = subjects();
        EXPECT_LT(order.indexOf("Re: Beta (a)"), order.indexOf("Re: Beta (z)")) << key;
        // Thread tops come first (lower level), in the subject order.
        EXPECT_EQ(order.mid(0, 2), QLatin1String(key) == QLatin1String("706")
                                       ? QStringList({"Alpha", "Beta"})
                                       : QStringList({"Beta", "Alpha"}));
        expectCompareAgreesWithSort();
    }
}

TEST_F(MessageViewTexts, DateSortOfAThreadTakesItsNewestMessage)
{
    add("Subject: A\n\nx\n", 1, 10);
    add("Subject: B\n\nx\n", 2, 20);
    TMessage &reply = add("Subject: Re: A\n\nx\n", 3, 15);
    TMessage &second = add("Subject: Re: Re: A\n\nx\n", 4, 40);
    // The replies form a chain, 4 below 3 below 1, so the newest message of A's thread is two
    // levels under its top.
    reply.SetidParent(1);
    second.SetidParent(3);
    // Built by hand: a load would have marked the thread relations for computing.
    view.Messages().UpdateLastChilds();
    // The last child has to be found through the whole chain, not only among direct replies. The
    // sort below relies on this value.
    ASSERT_EQ(view.Messages().Get(0)->LastChild(), &second);
    view.SetViewMode(1);
    view.SortFields() = QStringList{QStringLiteral("-710")};
    // As messages, A (10) is older than B (20); as threads, A counts as 40. The replies then
    // follow by level, Re: A before Re: Re: A.
    view.Sort();
    // A's thread has the newest message (40), so A comes before B.
    EXPECT_EQ(subjects(), (QStringList{"A", "B", "Re: A", "Re: Re: A"}));
    expectCompareAgreesWithSort();
    // In the flat order each message counts with its own time again: 40, 20, 15, 10.
    view.SetViewMode(0);
    view.Sort();
    EXPECT_EQ(subjects(), (QStringList{"Re: Re: A", "B", "Re: A", "A"}));
}

// Each distinct sender text gets one rank per sort: case and accents as the collator sees them,
// equal senders by the newest first, then by id, ascending and descending.
TEST_F(MessageViewTexts, SenderSortRanksTextsAsTheCollatorWithTheTieBreaks)
{
    // Pairs that differ only in case or accent, a bare address, a missing From line and an empty
    // quoted name. Equal creation times, as for ids 8 and 9, leave the decision to the id.
    const struct
    {
        const char *from;
        qint64 id;
        TDateTime created;
    } messages[] = {
        {"From: bob <b@x.org>\n", 1, 10},
        {"From: Bob <b2@x.org>\n", 2, 20},
        {"From: =?utf-8?q?=C3=89mile?= <e@x.org>\n", 3, 5},
        {"From: Emile <e2@x.org>\n", 4, 5},
        {"From: <zed@x.org>\n", 5, 1},
        {"", 6, 3},
        {"From: \"\" <alice@x.org>\n", 7, 2},
        {"From: anna <a@x.org>\n", 8, 4},
        {"From: Anna <a2@x.org>\n", 9, 4},
        {"From: =?utf-8?q?zo=C3=AB?= <z@x.org>\n", 10, 6},
    };
    // The subject is the id, so subjects() lists ids. The entry with an empty string adds no From
    // line at all.
    for (const auto &m : messages)
        add(QByteArray(m.from) + "Subject: " + QByteArray::number(m.id) + "\n\nx\n", m.id, m.created);
    const struct
    {
        const char *key;
        // Comparing both directions shows which senders count as equal. Equal ones keep their
        // order: 2 before 1 by time, 8 before 9 by id. Different ones swap: 4 and 3 differ by the
        // accent, and 6 and 7 swap too, so a missing sender and an empty quoted name are not the
        // same.
        QStringList order;
    } cases[] = {
        {"704", {"6", "7", "8", "9", "2", "1", "4", "3", "5", "10"}},
        {"-704", {"10", "5", "3", "4", "2", "1", "8", "9", "7", "6"}},
    };
    for (const auto &c : cases) {
        view.SortFields() = QStringList{QLatin1String(c.key)};
        view.Sort();
        EXPECT_EQ(subjects(), c.order) << c.key;
        expectCompareAgreesWithSort();
    }
}

TEST_F(MessageViewTexts, ShowCategoriesAreSortedWithoutDuplicatesAndMarkModified)
{
    // The flag is cleared before each step, so a later check sees only what that step did.
    view.SetModified(false);
    // The repeated Work is kept once and the blank name is dropped.
    view.SetShowCategories({"Work", "Home", "Work", " "});
    EXPECT_EQ(view.ShowCategories(), (QStringList{"Home", "Work"}));
    EXPECT_TRUE(view.Modified());
    view.SetModified(false);
    // Adding a name that is already there, or setting the grouping it already has, must not mark
    // the view modified, as Store relies on that flag to skip writing.
    view.AddShowCategory(QStringLiteral("Home"));
    EXPECT_FALSE(view.Modified());
    view.SetGroupBy(view.GroupBy());
    EXPECT_FALSE(view.Modified());
    view.SetGroupBy(view.GroupBy() + 1);
    EXPECT_TRUE(view.Modified());
}

// Fixture for tests that go through the database, run once for each parameter instantiated at the
// end.
class MessageViewStored : public MailAccountTest
{
protected:
    // Reads the stored text directly from the table, so a test sees the grouping entry that a
    // loaded view takes out of its sort fields.
    QString storedSortFields(qint64 idParent)
    {
        return fresh->ReadFieldAsString(
            QStringLiteral("select SortFields from ViewParamView where idView=7 and idParent=%1")
                .arg(idParent));
    }
};

TEST_P(MessageViewStored, GroupingEntryIsLoadedAndWrittenBack)
{
    // The setting is global to the process, so its value is kept here and put back at the end of
    // the test.
    const int savedGroupBy = Settings::Mail.GroupBy;
    // The default 2 differs from every grouping stored below (3, 0 and 7), so a result of 2 can
    // only come from the default.
    Settings::Mail.GroupBy = 2;
    {
        // The inner block ends this view before the next one loads, so the second can take its
        // values only from the database.
        TMessageView view(fresh.get());
        view.Load(500);
        EXPECT_EQ(view.GroupBy(), 2) << "no sort fields: the default grouping";
        view.SortFields() = QStringList{QStringLiteral("706"), QStringLiteral("-710")};
        view.SetGroupBy(3);
        view.SetShowCategories({QStringLiteral("Work items"), QStringLiteral("Home")});
        view.Store();
        // Store adds the grouping entry to the written text only; the view's own sort fields must
        // stay without it.
        EXPECT_EQ(view.SortFields(), (QStringList{"706", "-710"}));
    }
    // The grouping travels as a last entry marked with a tilde: fields 706 and -710 with grouping
    // 3 become 706,-710,~3.
    EXPECT_EQ(storedSortFields(500), QStringLiteral("706,-710,~3"));
    TMessageView view(fresh.get());
    view.Load(500);
    EXPECT_EQ(view.GroupBy(), 3);
    EXPECT_EQ(view.SortFields(), (QStringList{"706", "-710"}));
    EXPECT_EQ(view.ShowCategories(), (QStringList{"Home", "Work items"}));
    // Loading fills the fields without marking the view modified; otherwise each opened view would
    // be written again.
    EXPECT_FALSE(view.Modified());
    view.Store();
    EXPECT_EQ(storedSortFields(500), QStringLiteral("706,-710,~3")) << "an unchanged view writes nothing";
    view.RemoveShowCategory(QStringLiteral("Home"));
    view.Store();
    EXPECT_EQ(storedSortFields(500), QStringLiteral("706,-710,~3"));
    // The category filter is kept as a database parameter and not in the view's row. The name
    // containing a space is stored in quotes.
    EXPECT_EQ(ReadDatabaseParam(*fresh, QStringLiteral("MessagesShowCategories"), 0),
              QStringLiteral("\"Work items\""));

    // Sort fields without a grouping entry take the default; "~x" is grouping 0.
    const struct
    {
        const char *stored;
        int groupBy;
        const char *kept;
    } cases[] = {{"706", 2, "706"}, {"706,~x", 0, "706"}, {"~7", 7, ""}};
    // Each round stores a row for parent 600, overwrites its text with the case and loads it with
    // a new view.
    for (const auto &c : cases) {
        TMessageView other(fresh.get());
        other.Load(600);
        other.SortFields() = QStringList{QStringLiteral("1")};
        // Store writes only a modified view, so the flag is set by hand to be sure the row exists
        // for the update below.
        other.SetModified(true);
        // The qualified call runs the base class version and bypasses the one in TMessageView.
        other.TView::Store();
        fresh->StartTransaction(1);
        TSQL *sql = fresh->PrepareWriteSQL(1, QStringLiteral("update ViewParamView set SortFields=:P0 where "
                                                             "idView=7 and idParent=600"));
        sql->Params()[0].SetAsString(QLatin1String(c.stored));
        sql->ExecQuery();
        // Committed before the next view loads, so that it reads the text written here.
        fresh->CommitTransaction(1);
        TMessageView loaded(fresh.get());
        loaded.Load(600);
        EXPECT_EQ(loaded.GroupBy(), c.groupBy) << c.stored;
        // The tilde entry must be gone from the sort fields: ~7 alone gives grouping 7 and an
        // empty list.
        EXPECT_EQ(loaded.SortFields().join(u','), QLatin1String(c.kept)) << c.stored;
    }
    Settings::Mail.GroupBy = savedGroupBy;
}

TEST_P(MessageViewStored, FolderViewGivesAccountFolderAndInboxReceivedTexts)
{
    TMailAccount &account = storedAccount(QStringLiteral("Office"));
    // Stores a folder and returns its id. Later calls pass that id as the parent, so a parent has
    // to be added before its children.
    const auto addFolder = [&](const QString &Name, qint64 Parent) {
        TMailFolder *folder = account.Folders().AddNew();
        folder->SetName(Name);
        folder->SetidParent(Parent);
        folder->Store(false);
        return folder->idItem();
    };
    const qint64 work = addFolder(QStringLiteral("Work"), 0);
    const qint64 projects = addFolder(QStringLiteral("Projects"), work);
    const qint64 gmail = addFolder(QStringLiteral("[Gmail]"), 0);
    const qint64 starred = addFolder(QStringLiteral("Starred"), gmail);
    // The folder view reads accounts and folders from the database into objects of its own, so the
    // folders must be stored first. The account is then looked up again by id, and its folders are
    // loaded only after the accounts.
    TMailFolderView folders(fresh.get());
    folders.Accounts().LoadAll();
    folders.Accounts().LoadFolders();
    TMailAccount *loaded = folders.Accounts().FindAccount(account.idAccount());
    ASSERT_NE(loaded, nullptr);
    const qint32 inbox = loaded->GetSpecialFolders(mftInbox);
    const qint32 sent = loaded->GetSpecialFolders(mftSentItems);
    ASSERT_GT(inbox, 0);

    TMessageView view(fresh.get());
    // The view is given a pointer to the folder view; folders is declared first and so outlives
    // it.
    view.SetFolderView(&folders);
    TMessage *message = view.Messages().AddNew();
    message->SetSourceText(crlf("Subject: x\n\nbody\n"));
    message->SetidAccount(account.idAccount());
    message->SetidFolder(inbox);
    message->SetCreated(45000.25);
    // With no received time, a message in the Inbox shows its creation time in column 707, checked
    // below with 45000.25, which is 6:00 of day 45000.
    message->SetReceived(0);
    EXPECT_EQ(view.GetFieldText(message, 711, false), QStringLiteral("Office"));
    // The folder as the folder tree names it, after the folders above it; the tree leaves Gmail's
    // container out, and so does the column.
    const struct
    {
        // Projects shows the path Work/Projects, while Starred, also one level down, shows only
        // its own name because its container is left out.
        qint64 Folder;
        const char *Shown;
    } folderTexts[] = {{inbox, "Inbox"}, {work, "Work"}, {projects, "Work/Projects"}, {starred, "Starred"}};
    for (const auto &f : folderTexts) {
        TMessage *in = view.Messages().AddNew();
        in->SetidAccount(account.idAccount());
        in->SetidFolder(qint32(f.Folder));
        EXPECT_EQ(view.GetFieldText(in, 790, false).toStdString(), f.Shown);
    }
    EXPECT_EQ(view.GetFieldText(message, 707, false), ViewDateTimeText(45000.25));
    EXPECT_EQ(view.AccountIndex(*message), folders.Accounts().IndexOfAccount(account.idAccount()));
    // The comparison above would also hold if both sides gave -1, so this makes sure the account
    // was really found.
    EXPECT_GE(view.AccountIndex(*message), 0);

    // The same times as the first message, but in the sent folder: the empty text shows that the
    // fallback to the creation time depends on the folder.
    TMessage *other = view.Messages().AddNew();
    other->SetSourceText(crlf("Subject: y\n\nbody\n"));
    other->SetidAccount(account.idAccount());
    other->SetidFolder(sent);
    other->SetCreated(45000.25);
    other->SetReceived(0);
    EXPECT_EQ(view.GetFieldText(other, 707, false), QString()) << "not below the Inbox";
}

// A loaded folder leaves the header lines out and sorts by the senders its rows keep; rows without
// them read the header lines for all messages in batches, deciphered as blob reads are where the
// connection enciphers blobs, and a damaged header blob still fails as the single read does.
TEST_P(MessageViewStored, SenderSortReadsTheLeftOutHeadersOfTheLoadedFolder)
{
    // XOR with a fixed byte undoes itself, so one function serves both writing and reading: 0x41
    // becomes 0xE4, and 0xE4 becomes 0x41 again.
    const auto flip = [](void *Buffer, int Size) {
        auto *bytes = static_cast<unsigned char *>(Buffer);
        for (int i = 0; i < Size; ++i)
            bytes[i] ^= 0xA5;
    };
    // Set before anything below is stored, so that blobs are written and read under the same pair
    // of hooks.
    fresh->DB().BeforeBufferWrite = flip;
    fresh->DB().AfterBufferRead = flip;
    // Takes the hooks off when the test body ends, including the early return of a failed ASSERT.
    // Being declared before the views and lists, it is destroyed after them, so they keep the
    // hooks for their whole life.
    struct CipherReset
    {
        TDB &db;
        ~CipherReset()
        {
            db.DB().BeforeBufferWrite = nullptr;
            db.DB().AfterBufferRead = nullptr;
        }
    } cipherReset{*fresh};
    TMailAccount &account = storedAccount(QStringLiteral("Office"));
    TMailFolderView folders(fresh.get());
    folders.Accounts().LoadAll();
    folders.Accounts().LoadFolders();
    const qint32 inbox = folders.Accounts().FindAccount(account.idAccount())->GetSpecialFolders(mftInbox);
    ASSERT_GT(inbox, 0);
    {
        // The list lives only in this block, so the views below have to load the messages from the
        // database.
        TMessageList list(fresh.get());
        const char *senders[] = {"Carol <c@x.org>", "alice <a@x.org>", "<bob@x.org>", "Alice <a2@x.org>"};
        int n = 0;
        for (const char *from : senders) {
            TMessage *message = list.AddNew();
            message->SetSourceText(
                crlf(QByteArray("From: ") + from + "\nSubject: " + QByteArray::number(n) + "\n\nbody\n"));
            message->SetidAccount(account.idAccount());
            message->SetidFolder(inbox);
            // Creation times rise with the index: alice gets 45001 and Alice 45003. As equal
            // senders they sort newest first, so Alice comes before alice. The increment stands
            // here because the subject uses the same number.
            message->SetCreated(45000 + n++);
        }
        list.Store(false);
    }
    TMessageView view(fresh.get());
    view.Messages().LoadFromFolder(inbox, false);
    // An ASSERT, since the loops below read indexes 0 to 3 without checking the count.
    ASSERT_EQ(view.Messages().Count(), 4);
    const auto senders = [](TMessageView &View) {
        QStringList order;
        for (int i = 0; i < View.Messages().Count(); ++i)
            order << View.Messages().Get(i)->From();
        return order;
    };
    // The sender without a display name appears, and sorts, as its address.
    const QStringList sorted{"Alice", "alice", "bob@x.org", "Carol"};
    // The rows keep their senders: the sort reads no header lines.
    view.SortFields() = QStringList{QStringLiteral("704")};
    view.Sort();
    EXPECT_EQ(senders(view), sorted);
    // Checked after both the sort and the From() calls, so neither of them may have read the
    // header lines.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(view.Messages().Get(i)->HeadersRead()) << i;
    // Read by the batch itself: a message it left unread would read its own later. The senders
    // made from the header lines sort as the kept ones do.
    view.Messages().LoadHeaders();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(view.Messages().Get(i)->HeadersRead()) << i;
    // Rows an older program stored keep their senders in the header blob alone: the sort reads
    // the header lines and gives the same order.
    fresh->ExecWriteSQL(1, QStringLiteral("update MessageView set Sender=null,Recipients=null"), false);
    TMessageView fromHeaders(fresh.get());
    fromHeaders.Messages().LoadFromFolder(inbox, false);
    fromHeaders.SortFields() = QStringList{QStringLiteral("704")};
    fromHeaders.Sort();
    EXPECT_EQ(senders(fromHeaders), sorted);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(fromHeaders.Messages().Get(i)->HeadersRead()) << i;

    const qint64 damaged = view.Messages().Get(2)->idItem();
    fresh->StartTransaction(1);
    TSQL *sql =
        fresh->PrepareWriteSQL(1, QStringLiteral("update MessageView set Headers=:P0 where idMessage=:P1"));
    sql->Params()[0].SetAsRawByteString(QByteArray("not a zlib stream"));
    sql->Params()[1].SetAsInt64(damaged);
    sql->ExecQuery();
    fresh->CommitTransaction(1);
    TMessageView again(fresh.get());
    // Loading succeeds despite the damaged row, because the header lines are left out. The sender
    // columns are still null, so the error comes only when the sort has to read them.
    again.Messages().LoadFromFolder(inbox, false);
    again.SortFields() = QStringList{QStringLiteral("704")};
    EXPECT_THROW(again.Sort(), EMessageStorage);
    // The failed sort leaves the message in the list, and it can be found by id and told apart by
    // its damage mark.
    auto *broken = static_cast<TMessage *>(again.Messages().FindItem(damaged));
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->BlobDamaged());
}

// The two instantiations run each TEST_P of this class twice. The tests never read the parameter
// themselves, so the same expectations must hold for both values.
INSTANTIATE_TEST_SUITE_P(Plain, MessageViewStored, ::testing::Values(""));
INSTANTIATE_TEST_SUITE_P(Enciphered, MessageViewStored, ::testing::Values("data password"));

} // namespace
