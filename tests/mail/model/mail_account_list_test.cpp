// The account list, the folder view and the default-account functions against a real database:
// the built-in accounts, loading folders in bulk, counters, deleting accounts through the schema,
// and the Outbox check.

#include "mail/model/mail_account_list.h"

#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "tests/mail/model/mail_account_fixture.h"
#include "tests/mail/model/message_fixture.h"

#include <gtest/gtest.h>

namespace {

using mailmodeltest::crlf;
using mailmodeltest::MailAccountTest;

// Accounts are created and stored through the fixture's list, then mostly read back through
// further lists on the same connection, so that the checks cover the database rows and not just
// the objects in memory. Messages go in through a short-lived list of their own, which means that
// folder counters already loaded stay as they were until UpdateUnreadCount is called. The
// default-account and Outbox functions take only the connection, so a change to an account has to
// be stored before they can see it.
class MailAccountListTest : public MailAccountTest
{
protected:
    // A stored message in the folder, from that sender.
    qint64 storeMessage(TMailAccount &account, int folderType, const QByteArray &from, bool unread)
    {
        // The list lives only for this call, so callers get the id of the stored row and no
        // pointer to the message.
        TMessageList messages(fresh.get());
        TMessage *m = messages.AddNew();
        m->SetidFolder(account.GetSpecialFolders(folderType));
        m->SetidAccount(account.idAccount());
        m->SetSourceText(crlf("From: " + from + "\nTo: x@example.org\nSubject: s\n\nbody\n"));
        m->SetUnread(unread);
        messages.Store(false);
        return m->idItem();
    }
    int count(const QString &sql, qint64 param) { return readInt(sql, param); }
};

TEST_P(MailAccountListTest, DefAccountWithAndWithoutAccountOne)
{
    // An empty list has no default. Account 1 is accepted as one only while no other account is
    // there to take its place, as the next checks show.
    EXPECT_EQ(accounts->DefAccount(), nullptr);
    TMailAccount *global = accounts->GlobalFolders();
    EXPECT_EQ(accounts->DefAccount(), global) << "only account 1 listed";

    TMailAccount &a = storedAccount(QStringLiteral("A"));
    // The indexes put A before B once the accounts are loaded, which makes A the first candidate
    // after account 1.
    a.SetIndex(1);
    a.Store(false);
    TMailAccount &b = storedAccount(QStringLiteral("B"));
    b.SetIndex(2);
    b.Store(false);
    TMailAccountList listed(fresh.get());
    listed.LoadAll();
    ASSERT_EQ(listed.Count(), 3);
    EXPECT_EQ(listed.Get(0)->idAccount(), GlobalFoldersAccountID);
    EXPECT_EQ(listed.DefAccount()->idAccount(), a.idAccount()) << "the first real account";

    // The stored choice wins and is loaded into the list when missing.
    execWrite(QStringLiteral("insert into ParamView (DropboxName) values (:P0)"), {QString()});
    // The update has no where clause and changes whatever rows ParamView holds; the insert just
    // before makes sure there is one.
    fresh->ExecSQLStrings(1, QStringLiteral("update ParamView set MailDefAccount=%1").arg(b.idAccount()),
                          false, false);
    TMailAccountList single(fresh.get());
    // Only A is listed, while the stored choice is B. DefAccount has to fetch B, and the count
    // goes from 1 to 2.
    single.Load(a.idAccount(), true);
    EXPECT_EQ(single.DefAccount()->idAccount(), b.idAccount());
    EXPECT_EQ(single.Count(), 2);
}

TEST_P(MailAccountListTest, GlobalFoldersAreCreatedOnceWithTheirFolders)
{
    TMailAccount *global = accounts->GlobalFolders();
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->idAccount(), GlobalFoldersAccountID);
    EXPECT_EQ(accounts->GlobalFolders(), global);
    EXPECT_EQ(count(QStringLiteral("select count(*) from MailFolderView where idAccount=:P0"), 1), 5);

    // A second list has to find the stored account. Equal folder ids show that it took over the
    // existing folders and did not create another set.
    TMailAccountList other(fresh.get());
    TMailAccount *loaded = other.GlobalFolders();
    EXPECT_EQ(other.Count(), 1);
    for (int t = mftInbox; t <= mftDrafts; ++t)
        EXPECT_EQ(loaded->GetSpecialFolders(t), global->GetSpecialFolders(t));
    EXPECT_EQ(count(QStringLiteral("select count(*) from MailAccountView where idAccount=:P0"), 1), 1);
}

TEST_P(MailAccountListTest, LoadFoldersOnlyForListedAccounts)
{
    TMailAccount &a = storedAccount(QStringLiteral("A"));
    TMailAccount &b = storedAccount(QStringLiteral("B"));
    TMailAccountList partial(fresh.get());
    partial.Load(b.idAccount(), true);
    partial.LoadFolders();
    ASSERT_EQ(partial.Count(), 1);
    EXPECT_EQ(partial.Get(0)->Folders().Count(), 5);
    EXPECT_EQ(partial.FindFolder(a.GetSpecialFolders(mftInbox)), nullptr);
    EXPECT_NE(partial.FindFolder(b.GetSpecialFolders(mftInbox)), nullptr);
    // The folder points to the account object of its own list, not to b, which stands for the same
    // row in another list.
    EXPECT_EQ(partial.FindFolder(b.GetSpecialFolders(mftInbox))->Account(), partial.Get(0));
}

TEST_P(MailAccountListTest, CountersAndAllInboxes)
{
    TMailAccount &a = storedAccount(QStringLiteral("A"));
    TMailAccount &b = storedAccount(QStringLiteral("B"));
    // A's Inbox gets two messages, one of them unread; its Sent Items and B's Inbox get one unread
    // message each.
    storeMessage(a, mftInbox, "p@example.org", true);
    storeMessage(a, mftInbox, "q@example.org", false);
    storeMessage(a, mftSentItems, "me@example.org", true);
    storeMessage(b, mftInbox, "r@example.org", true);
    TMailFolder *bInbox = b.FindFolder(b.GetSpecialFolders(mftInbox));
    // Stored so that the list loaded below sees the setting as well.
    bInbox->SetShowUnread(false);
    bInbox->Store(false);

    TMailAccountList list(fresh.get());
    list.LoadAll();
    list.LoadFolders();
    for (int i = 0; i < list.Count(); ++i)
        list.Get(i)->UpdateUnreadCount(0);
    // The total is 2 + 1 = 3, as hiding the unread count leaves the total alone. The unread sum is
    // 1 + 0: B's count is hidden, and Sent Items is no Inbox.
    EXPECT_EQ(list.AllInboxesTotalCount(), 3);
    EXPECT_EQ(list.AllInboxesUnreadCount(), 1) << "only Inbox folders, hidden counts give 0";
    TMailAccount *listedA = list.FindAccount(a.idAccount());
    TMailFolder *sent = listedA->FindFolder(a.GetSpecialFolders(mftSentItems));
    EXPECT_EQ(sent->TotalCount(), 1);
    EXPECT_EQ(sent->UnreadCount(), 1);

    // A read message raises the total to 2 and leaves unread at 1. The loaded folder learns of it
    // only through the update that follows.
    storeMessage(a, mftSentItems, "me@example.org", false);
    listedA->UpdateUnreadCount(sent->idItem());
    EXPECT_EQ(sent->TotalCount(), 2);
    EXPECT_EQ(sent->UnreadCount(), 1);
    TMailFolder *listedBInbox = list.FindFolder(bInbox->idItem());
    // Updating a single folder respects the hidden count just as updating the whole account does.
    list.FindAccount(b.idAccount())->UpdateUnreadCount(bInbox->idItem());
    EXPECT_EQ(listedBInbox->TotalCount(), 1);
    EXPECT_EQ(listedBInbox->UnreadCount(), 0);
    // An empty folder counts nothing (its unread sum is null, not an error).
    TMailFolder *deleted = listedA->FindFolder(a.GetSpecialFolders(mftDeletedItems));
    // Seven is a value the update must overwrite; starting from 0, the checks could not tell a
    // written zero from an untouched one.
    deleted->SetTotalCount(7);
    deleted->SetUnreadCount(7);
    listedA->UpdateUnreadCount(deleted->idItem());
    EXPECT_EQ(deleted->TotalCount(), 0);
    EXPECT_EQ(deleted->UnreadCount(), 0);
}

TEST_P(MailAccountListTest, DeleteAccountTakesFoldersMessagesAndIdentities)
{
    TMailAccount &a = storedAccount(QStringLiteral("A"));
    TMailAccount &keep = storedAccount(QStringLiteral("K"));
    TMailIdentity *identity = a.DefIdentity();
    // Gives the account an identity row, so that the count of 0 after the deletion means
    // something.
    identity->Store(false);
    const qint64 message = storeMessage(a, mftInbox, "p@example.org", true);
    storeMessage(keep, mftInbox, "p@example.org", true);
    // Copied beforehand, because the deletion takes the account out of the list and the reference
    // a must not be used afterwards.
    const qint32 id = a.idAccount();
    accounts->DeleteAccount(id);
    EXPECT_EQ(accounts->FindAccount(id), nullptr);
    EXPECT_NE(accounts->FindAccount(keep.idAccount()), nullptr);
    EXPECT_EQ(count(QStringLiteral("select count(*) from MailAccountView where idAccount=:P0"), id), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from MailFolderView where idAccount=:P0"), id), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from MessageView where idMessage=:P0"), message), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from MailIdentityView where idAccount=:P0"), id), 0);
    // The other account keeps its five folders and its message, so the deletion reaches only rows
    // that belong to the given id.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from MailFolderView where idAccount=:P0"), keep.idAccount()),
        5);
    EXPECT_EQ(count(QStringLiteral("select count(*) from MessageView where idAccount=:P0"), keep.idAccount()),
              1);
}

TEST_P(MailAccountListTest, DefaultAccountIdIsChosenAndStored)
{
    // With no account at all the answer is 0, which is no valid account id here.
    EXPECT_EQ(ReadDefaultMailAccountId(fresh.get()), 0);
    EXPECT_FALSE(HasMailAccount(fresh.get(), false));
    accounts->GlobalFolders();
    EXPECT_EQ(ReadDefaultMailAccountId(fresh.get()), 1);
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select MailDefAccount from ParamView")), 1)
        << "stored";

    TMailAccount &a = storedAccount(QStringLiteral("A"));
    EXPECT_EQ(ReadDefaultMailAccountId(fresh.get()), 1) << "the stored choice stands while it exists";
    // Once the chosen account is gone, the stored id points nowhere. The next read picks A and
    // writes it back over the old choice.
    accounts->DeleteAccount(GlobalFoldersAccountID);
    EXPECT_EQ(ReadDefaultMailAccountId(fresh.get()), a.idAccount());
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select MailDefAccount from ParamView")),
              a.idAccount());
    EXPECT_TRUE(HasMailAccount(fresh.get(), false));
    EXPECT_TRUE(HasMailAccount(fresh.get(), true)) << "POP3 sends";

    a.SetInProtocol(1);
    a.Store(false);
    EXPECT_TRUE(HasMailAccount(fresh.get(), true)) << "an IMAP account with an Outbox";
    // Folder id 0 means that no Outbox is set. The account still exists, but the stricter
    // question, asked with true, is now answered with no.
    a.SetSpecialFolders(mftOutbox, 0);
    a.Store(false);
    EXPECT_FALSE(HasMailAccount(fresh.get(), true));
}

TEST_P(MailAccountListTest, OutboxCountsOnlyTheAccountsOwnMessages)
{
    TMailAccount &a = storedAccount(QStringLiteral("A"));
    TMailIdentity *identity = a.DefIdentity();
    identity->SetUserName(QStringLiteral("Ann"));
    identity->SetEmail(QStringLiteral("ann@example.org"));
    identity->Store(false);
    a.SetName(QStringLiteral("A2"));
    a.Store(false);
    EXPECT_TRUE(IsAccountOutboxEmpty(fresh.get(), a.idAccount()));
    // A message from another sender may lie in the Outbox without counting as the account's own.
    storeMessage(a, mftOutbox, "Someone Else <else@example.org>", false);
    EXPECT_TRUE(IsAccountOutboxEmpty(fresh.get(), a.idAccount()));
    // The sender differs from the identity only in upper and lower case and still counts as its
    // own.
    storeMessage(a, mftOutbox, "ANN <Ann@Example.org>", false);
    EXPECT_FALSE(IsAccountOutboxEmpty(fresh.get(), a.idAccount()));
    // An unknown id gives false, the same answer as for an Outbox with messages waiting, so false
    // alone does not prove that the account exists.
    EXPECT_FALSE(IsAccountOutboxEmpty(fresh.get(), 4711)) << "no such account";
}

TEST_P(MailAccountListTest, PartEMailsAndTheFolderView)
{
    TMailAccount &a = storedAccount(QStringLiteral("A"));
    TMailAccount &b = storedAccount(QStringLiteral("B"));
    a.SetIndex(0);
    a.Store(false);
    b.SetIndex(1);
    b.Store(false);
    // Mixed case on input shows that GetPartEMails lowers the addresses; their order follows the
    // account indexes set above.
    for (auto [account, address] : {std::pair{&a, "One@Example.org"}, std::pair{&b, "two@example.org"}}) {
        TMailIdentity *identity = account->Identities().AddNew();
        identity->SetEmail(QString::fromLatin1(address));
        identity->Store(false);
    }
    TMailAccountList list(fresh.get());
    list.LoadAll();
    EXPECT_EQ(list.GetPartEMails(), QStringLiteral("one@example.org,two@example.org"));

    TMailFolderView view(fresh.get());
    EXPECT_EQ(view.idView(), 7);
    view.Accounts().LoadAll();
    view.Accounts().LoadFolders();
    TMailAccount *listed = view.Accounts().FindAccount(a.idAccount());
    // The path is split at the slash, and the missing subfolder is created below the Inbox.
    TMailFolder *child = listed->FindFolder(QStringLiteral("Inbox/Sub"), u'/', true, QString(), nullptr);
    // By index alone -5 would come first. The folder still ends up last, since depth is compared
    // before the index.
    child->SetIndex(-5);
    child->SetFavorite(true);
    listed->Folders().Get(0)->SetFavorite(true);
    EXPECT_EQ(view.FavoritesCount(), 2);
    view.Sort();
    EXPECT_EQ(listed->Folders().Get(listed->Folders().Count() - 1), child) << "deeper folders after";
    // The loop stops before the last folder, the child, whose lower index would break the rising
    // order. With n folders, the last pair compared is n - 3 and n - 2.
    for (int i = 1; i + 1 < listed->Folders().Count(); ++i)
        EXPECT_LT(listed->Folders().Get(i - 1)->Index(), listed->Folders().Get(i)->Index());
}

// The empty parameter makes the fixture skip SetPassword, so every test here runs once without a
// password and once with one.
INSTANTIATE_TEST_SUITE_P(Plain, MailAccountListTest, ::testing::Values(""));
INSTANTIATE_TEST_SUITE_P(DataPassword, MailAccountListTest, ::testing::Values("data-pw"));

} // namespace
