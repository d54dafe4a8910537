// Mail accounts and their folders against a real database, plain and with a data password: the
// packed columns, the login column, the special-folder slots, finding and adding server folders,
// sync-mode cascades, deleting folders and the special-folder creators.

#include "mail/model/mail_account.h"

#include "items/core/sync_info.h"
#include "tests/mail/model/mail_account_fixture.h"

#include <gtest/gtest.h>

namespace {

using mailmodeltest::MailAccountTest;

class MailAccountsTest : public MailAccountTest
{
protected:
    int accountColumn(const char *column, qint32 id)
    {
        return readInt(
            QStringLiteral("select %1 from MailAccountView where idAccount=:P0").arg(QLatin1String(column)),
            id);
    }
    int folderColumn(const char *column, qint64 id)
    {
        return readInt(
            QStringLiteral("select %1 from MailFolderView where idFolder=:P0").arg(QLatin1String(column)),
            id);
    }
};

TEST_P(MailAccountsTest, PackedAccountColumnsStoreAndLoad)
{
    struct Case
    {
        int checkEvery;
        bool useIdle;
        bool spamFilter;
        int spamDays;
        bool expanded;
        bool expandedInFav;
        int checkColumn;
        int spamColumn;
        int expandedColumn;
    };
    const Case cases[] = {
        {10, false, true, 30, true, false, -11, -31, 1},
        {10, true, false, 30, false, true, 10, 30, 2},
        {0, false, true, 0, true, true, -1, -1, 3},
        {0, true, false, 7, false, false, 0, 7, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.checkColumn);
        TMailAccount *account = accounts->AddNew();
        account->SetCheckEvery(c.checkEvery);
        account->SetUseIdle(c.useIdle);
        account->SetSpamFilter(c.spamFilter);
        account->SetSpamDeleteDays(c.spamDays);
        account->SetExpanded(c.expanded);
        account->SetExpandedInFav(c.expandedInFav);
        account->Store(false);
        EXPECT_EQ(accountColumn("CheckEvery", account->idAccount()), c.checkColumn);
        EXPECT_EQ(accountColumn("SpamFilter", account->idAccount()), c.spamColumn);
        EXPECT_EQ(accountColumn("Expanded", account->idAccount()), c.expandedColumn);
        EXPECT_EQ(accountColumn("Timeout", account->idAccount()), 300);

        auto list = reload(account->idAccount());
        const TMailAccount &back = *list->Get(0);
        EXPECT_EQ(back.CheckEvery(), c.checkEvery);
        EXPECT_EQ(back.UseIdle(), c.useIdle);
        EXPECT_EQ(back.SpamFilter(), c.spamFilter);
        EXPECT_EQ(back.SpamDeleteDays(), c.spamDays);
        EXPECT_EQ(back.Expanded(), c.expanded);
        EXPECT_EQ(back.ExpandedInFav(), c.expandedInFav);
        EXPECT_FALSE(back.Modified());
    }
}

TEST_P(MailAccountsTest, OtherColumnsRoundTrip)
{
    TMailAccount *account = accounts->AddNew();
    EXPECT_GE(account->idAccount(), 100);
    account->SetName(QStringLiteral("Büro"));
    account->SetInProtocol(1);
    account->SetInServer(QStringLiteral("imap.example.org"));
    account->SetInPort(993);
    account->SetInSSL(2);
    account->SetInLogin(QStringLiteral("ann"));
    account->SetInPass(QStringLiteral("pa|ss"));
    account->SetidIdentity(321);
    account->SetidOutServer(654);
    account->SetCheckStartup(false);
    account->SetLeaveMsg(-1);
    account->SetUseGlobalFolders(true);
    account->SetInReceivingAll(false);
    account->SetEmptyTrashOnExit(true);
    account->SetIndex(4);
    account->Store(false);
    const QString column = fresh->ReadFieldAsString(
        QStringLiteral("select InLogin from MailAccountView where idAccount=:P0"), account->idAccount());
    EXPECT_TRUE(column.startsWith(QStringLiteral("ann|")));
    EXPECT_FALSE(column.contains(QStringLiteral("pa|ss")));

    auto list = reload(account->idAccount());
    const TMailAccount &back = *list->Get(0);
    EXPECT_EQ(back.Name(), QStringLiteral("Büro"));
    EXPECT_EQ(back.InProtocol(), 1);
    EXPECT_EQ(back.InServer(), QStringLiteral("imap.example.org"));
    EXPECT_EQ(back.InPort(), 993);
    EXPECT_EQ(back.InSSL(), 2);
    EXPECT_EQ(back.InLogin(), QStringLiteral("ann"));
    EXPECT_EQ(back.InPass(), QStringLiteral("pa|ss"));
    EXPECT_EQ(back.idIdentity(), 321);
    EXPECT_EQ(back.idOutServer(), 654);
    EXPECT_FALSE(back.CheckStartup());
    EXPECT_EQ(back.LeaveMsg(), -1);
    EXPECT_TRUE(back.UseGlobalFolders());
    EXPECT_FALSE(back.InReceivingAll());
    EXPECT_TRUE(back.EmptyTrashOnExit());
    EXPECT_EQ(back.Index(), 4);
    EXPECT_EQ(back.OAuthService(), mosUnknown);
}

TEST_P(MailAccountsTest, InLoginWithoutBarLoadsEmpty)
{
    execWrite(QStringLiteral("insert into MailAccountView (idAccount, Name, InLogin) values (301, 'X', :P0)"),
              {QStringLiteral("justlogin")});
    auto list = reload(301);
    EXPECT_EQ(list->Get(0)->InLogin(), QString());
    EXPECT_EQ(list->Get(0)->InPass(), QString());
}

TEST_P(MailAccountsTest, UntouchedSlotsAreNotOverwritten)
{
    TMailAccount &account = storedAccount(QStringLiteral("A"));
    const qint32 id = account.idAccount();
    fresh->ExecSQLStrings(
        1, QStringLiteral("update MailAccountView set SpamFolder=4242 where idAccount=%1").arg(id), false,
        false);
    account.SetName(QStringLiteral("renamed"));
    account.Store(false);
    EXPECT_EQ(accountColumn("SpamFolder", id), 4242);
    EXPECT_EQ(accountColumn("InboxFolder", id), account.GetSpecialFolders(mftInbox));

    account.SetSpecialFolders(mftArchive, 77);
    account.Store(false);
    EXPECT_EQ(accountColumn("SpamFolder", id), 0) << "a set slot writes all eight";
    EXPECT_EQ(accountColumn("ArchiveFolder", id), 77);
}

TEST_P(MailAccountsTest, BuiltInAccountsShowTheirTexts)
{
    TMailAccount *global = accounts->AddNew();
    global->LoadidAccount(GlobalFoldersAccountID);
    EXPECT_EQ(global->Name(), LangText(6068));
    EXPECT_FALSE(global->Name().isEmpty());
    TMailAccount *all = accounts->AddAllInboxes();
    EXPECT_EQ(all->Name(), LangText(6093));
    EXPECT_EQ(accounts->Get(0), all);
    EXPECT_FALSE(all->InReceivingAll());
}

TEST_P(MailAccountsTest, PackedFolderColumnsStoreAndLoad)
{
    TMailAccount &account = storedAccount(QStringLiteral("A"));
    struct Case
    {
        bool inToday, showUnread, favorite, noInferiors, systemFolder, autoArchive;
        int deleteDays;
        int inTodayColumn, noInferiorsColumn, deleteDaysColumn;
        bool autoArchiveBack;
    };
    const Case cases[] = {
        {true, true, false, false, false, true, 30, 1, 0, -30, true},
        {false, false, true, true, true, false, 30, 6, 3, 30, false},
        {true, false, true, false, true, false, 0, 7, 2, 0, true}, // 0 reads back with AutoArchive on
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.inTodayColumn);
        TMailFolder *folder = account.Folders().AddNew();
        folder->SetName(QStringLiteral("F%1").arg(c.inTodayColumn));
        folder->SetInToday(c.inToday);
        folder->SetShowUnread(c.showUnread);
        folder->SetFavorite(c.favorite);
        folder->SetNoInferiors(c.noInferiors);
        folder->SetSystemFolder(c.systemFolder);
        folder->SetAutoArchive(c.autoArchive);
        folder->SetDeleteDays(c.deleteDays);
        folder->SetExpanded(false);
        folder->Store(false);
        EXPECT_EQ(folderColumn("InToday", folder->idItem()), c.inTodayColumn);
        EXPECT_EQ(folderColumn("NoInferiors", folder->idItem()), c.noInferiorsColumn);
        EXPECT_EQ(folderColumn("DeleteDays", folder->idItem()), c.deleteDaysColumn);
        EXPECT_EQ(folderColumn("idAccount", folder->idItem()), account.idAccount());

        auto list = reload(account.idAccount());
        TMailFolder *back = list->Get(0)->FindFolder(folder->idItem());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Subject(), folder->Subject());
        EXPECT_EQ(back->InToday(), c.inToday);
        EXPECT_EQ(back->ShowUnread(), c.showUnread);
        EXPECT_EQ(back->Favorite(), c.favorite);
        EXPECT_EQ(back->NoInferios(), c.noInferiors);
        EXPECT_EQ(back->SystemFolder(), c.systemFolder);
        EXPECT_EQ(back->AutoArchive(), c.autoArchiveBack);
        EXPECT_EQ(back->DeleteDays(), c.deleteDays);
        EXPECT_FALSE(back->Expanded());
        EXPECT_EQ(back->SyncType(), 4);
        EXPECT_EQ(back->Index(), folder->Index());
        EXPECT_FALSE(back->Modified());
        EXPECT_FALSE(back->UserDataModified());
    }
}

TEST_P(MailAccountsTest, SpecialFoldersShowTheirLocalizedNames)
{
    TMailAccount &account = storedAccount(QStringLiteral("A"));
    TMailFolder *inbox = account.FindFolder(account.GetSpecialFolders(mftInbox));
    ASSERT_NE(inbox, nullptr);
    EXPECT_EQ(inbox->FolderType(), mftInbox);
    EXPECT_TRUE(inbox->InToday());
    EXPECT_EQ(inbox->Name(), QStringLiteral("Inbox"));
    inbox->LoadStoredSubject(QStringLiteral("Posteingang"));
    EXPECT_EQ(inbox->Name(), QStringLiteral("Inbox"));
    inbox->SetModified(false);
    inbox->SetName(QStringLiteral("Inbox"));
    EXPECT_FALSE(inbox->Modified()) << "its own localized name changes nothing";
    EXPECT_EQ(inbox->Subject(), QStringLiteral("Posteingang"));

    const char *names[] = {"Inbox", "Outbox", "Sent Items", "Deleted Items", "Drafts"};
    for (int t = mftInbox; t <= mftDrafts; ++t)
        EXPECT_EQ(account.FindFolder(account.GetSpecialFolders(t))->Name(), QLatin1String(names[t]));
    EXPECT_EQ(account.GetSpecialFolders(mftTemplates), 0);
}

TEST_P(MailAccountsTest, ServerFoldersAreRecognised)
{
    TMailAccount &account = storedAccount(QStringLiteral("A"));
    const qint32 inbox = account.GetSpecialFolders(mftInbox);
    EXPECT_EQ(account.FindFolder(QStringLiteral("INBOX"), u'/', false, QString(), nullptr)->idItem(), inbox);
    EXPECT_EQ(account.FindFolder(QStringLiteral("Trash"), u'/', false, QStringLiteral("\\Trash"), nullptr)
                  ->idItem(),
              account.GetSpecialFolders(mftDeletedItems));
    EXPECT_EQ(account.FindFolder(QStringLiteral("Work/"), u'/', true, QString(), nullptr), nullptr);
    EXPECT_EQ(account.FindFolder(QStringLiteral("Missing"), u'/', false, QString(), nullptr), nullptr);

    // A folder the sync rows already map is not taken again.
    TSyncInfoList sync(fresh.get(), TSyncType(7));
    sync.Add(1, inbox, 0, QStringLiteral("INBOX"), QString());
    TMailFolder *second = account.FindFolder(QStringLiteral("INBOX"), u'/', true, QString(), &sync);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->idItem(), inbox);
}

TEST_P(MailAccountsTest, NewAccountFoldersBecomeSpecialByNameOrAttribute)
{
    TMailAccount *account = accounts->AddNew();
    account->SetInServer(QStringLiteral("imap.example.org"));
    account->Store(false);
    struct Case
    {
        const char *path;
        const char *attributes;
        int type;
        int syncType;
        bool autoArchive;
    };
    const Case cases[] = {
        {"Sent", "", mftSentItems, 4, true},
        {"Müll", "\\HasNoChildren \\Junk", mftSpam, 1, false},
        {"INBOX", "", mftInbox, 4, true},
        {"Papierkorb", "", mftDeletedItems, 1, true},
        {"Projects", "\\Noinferiors", -1, 4, true},
        {"Sent Mail", "", mftSentItems, 4, true}, // the Sent Items folder, renamed to the server's name
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        TMailFolder *folder = account->FindFolder(QString::fromUtf8(c.path), u'/', true,
                                                  QString::fromUtf8(c.attributes), nullptr);
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(folder->FolderType(), c.type);
        EXPECT_EQ(folder->SyncType(), c.syncType);
        EXPECT_EQ(folder->AutoArchive(), c.autoArchive);
        EXPECT_EQ(folder->InToday(), c.type == mftInbox);
        EXPECT_EQ(folder->Subject(), QString::fromUtf8(c.path));
    }
    EXPECT_TRUE(
        account->FindFolder(QStringLiteral("Projects"), u'/', false, QString(), nullptr)->NoInferios());
    // Missing levels are made on the way.
    TMailFolder *deep = account->FindFolder(QStringLiteral("A/B/C"), u'/', true, QString(), nullptr);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->Path(), QStringLiteral("\\A\\B\\"));
    EXPECT_EQ(deep->Level(), 2);
    EXPECT_EQ(account->FindFolder(QStringLiteral("a/b/c"), u'/', false, QString(), nullptr), deep);
    account->StoreFolders(false);
    account->Store(false);
    auto list = reload(account->idAccount());
    EXPECT_EQ(list->Get(0)->Folders().Count(), account->Folders().Count());
    EXPECT_EQ(list->Get(0)->GetSpecialFolders(mftSpam), account->GetSpecialFolders(mftSpam));
}

TEST_P(MailAccountsTest, MicrosoftSystemFoldersAreNotSynchronised)
{
    TMailAccount *account = accounts->AddNew();
    account->SetInServer(QStringLiteral("outlook.office365.com"));
    account->Store(false);
    TMailFolder *outbox = account->FindFolder(QStringLiteral("Outbox"), u'/', true, QString(), nullptr);
    EXPECT_EQ(outbox->SyncType(), 3);
    TMailFolder *calendar = account->FindFolder(QStringLiteral("Calendar"), u'/', true, QString(), nullptr);
    EXPECT_TRUE(calendar->SystemFolder());
    EXPECT_EQ(calendar->SyncType(), -1);
    TMailFolder *below =
        account->FindFolder(QStringLiteral("Calendar/Birthdays"), u'/', true, QString(), nullptr);
    EXPECT_FALSE(below->SystemFolder());
    EXPECT_EQ(below->SyncType(), -1);

    TMailAccount *other = accounts->AddNew();
    other->SetInServer(QStringLiteral("imap.example.org"));
    TMailFolder *plain = other->FindFolder(QStringLiteral("Calendar"), u'/', true, QString(), nullptr);
    EXPECT_FALSE(plain->SystemFolder());
    EXPECT_EQ(plain->SyncType(), 4);
}

TEST_P(MailAccountsTest, GmailContainers)
{
    TMailAccount &account = storedAccount(QStringLiteral("G"));
    TMailFolder *google = account.FindFolder(QStringLiteral("[Google Mail]"), u'/', true, QString(), nullptr);
    TMailFolder *starred =
        account.FindFolder(QStringLiteral("[Google Mail]/Starred"), u'/', true, QString(), nullptr);
    TMailFolder *inbox =
        account.FindFolder(QStringLiteral("[Google Mail]/INBOX"), u'/', true, QString(), nullptr);
    TMailFolder *below =
        account.FindFolder(QStringLiteral("[Google Mail]/INBOX/Later"), u'/', true, QString(), nullptr);
    EXPECT_EQ(google->FolderType(), GmailFolderType);
    EXPECT_EQ(google->Name(), QStringLiteral("[Google Mail]"));
    EXPECT_EQ(starred->Level(), 0);
    EXPECT_EQ(starred->ParentFolder(), nullptr);
    EXPECT_EQ(starred->FolderType(), OrdinaryFolderType);
    EXPECT_EQ(starred->HighFolderType(), GmailFolderType);
    EXPECT_EQ(inbox->FolderType(), GmailFolderType);
    EXPECT_NE(inbox->idItem(), account.GetSpecialFolders(mftInbox));
    EXPECT_EQ(below->Level(), 0);
    EXPECT_EQ(below->ParentFolder(), account.FindFolder(account.GetSpecialFolders(mftInbox)));
}

TEST_P(MailAccountsTest, SyncTypeCascadesBothWays)
{
    TMailAccount &account = storedAccount(QStringLiteral("S"));
    TMailFolder *a = account.FindFolder(QStringLiteral("A/B/C"), u'/', true, QString(), nullptr);
    TMailFolder *b = account.FindFolder(QStringLiteral("A/B"), u'/', false, QString(), nullptr);
    TMailFolder *top = account.FindFolder(QStringLiteral("A"), u'/', false, QString(), nullptr);
    TMailFolder *sibling = account.FindFolder(QStringLiteral("A/D"), u'/', true, QString(), nullptr);
    account.StoreFolders(false);

    top->SetSyncType(-1);
    for (TMailFolder *f : {top, b, a, sibling})
        EXPECT_EQ(f->SyncType(), -1);
    a->SetSyncType(2);
    EXPECT_EQ(a->SyncType(), 2);
    EXPECT_EQ(b->SyncType(), 0);
    EXPECT_EQ(top->SyncType(), 0);
    EXPECT_EQ(sibling->SyncType(), -1);

    account.StoreFolders(false);
    auto list = reload(account.idAccount());
    EXPECT_EQ(list->Get(0)->FindFolder(a->idItem())->SyncType(), 2);
    EXPECT_EQ(list->Get(0)->FindFolder(b->idItem())->SyncType(), 0);
    EXPECT_EQ(list->Get(0)->FindFolder(sibling->idItem())->SyncType(), -1);

    top->SetShowUnread(false);
    EXPECT_FALSE(a->ShowUnread());
    EXPECT_FALSE(sibling->ShowUnread());
    sibling->SetFavorite(true);
    EXPECT_TRUE(top->HasFavSubFolder());
    EXPECT_FALSE(a->HasFavSubFolder());
    EXPECT_EQ(account.FavoritesCount(), 1);
}

TEST_P(MailAccountsTest, DeletingTemplatesTwice)
{
    TMailAccount &account = storedAccount(QStringLiteral("T"));
    account.CreateTemplatesFolder();
    const qint32 templatesId = account.GetSpecialFolders(mftTemplates);
    ASSERT_NE(templatesId, 0);
    EXPECT_EQ(accountColumn("TemplatesFolder", account.idAccount()), templatesId);
    TMailFolder *templates = account.FindFolder(templatesId);
    EXPECT_EQ(templates->SyncType(), 3);
    TMailFolder *drafts = account.FindFolder(account.GetSpecialFolders(mftDrafts));
    EXPECT_EQ(templates->Index(), drafts->Index() + 1);

    TMailFolder *child = account.FindFolder(QStringLiteral("Templates/Old"), u'/', true, QString(), nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->idParent(), templatesId);
    account.StoreFolders(false);

    const qint32 deleted = account.GetSpecialFolders(mftDeletedItems);
    account.Folders().DeleteFolder(templatesId);
    EXPECT_EQ(account.GetSpecialFolders(mftTemplates), 0);
    EXPECT_EQ(accountColumn("TemplatesFolder", account.idAccount()), 0);
    EXPECT_EQ(folderColumn("idParent", templatesId), deleted);
    EXPECT_EQ(templates->idParent(), deleted);
    EXPECT_EQ(templates->Subject(), QStringLiteral("Templates"));
    EXPECT_EQ(fresh->ReadFieldAsUTF8String(
                  QStringLiteral("select Name from MailFolderView where idFolder=:P0"), templatesId),
              QStringLiteral("Templates"));
    EXPECT_FALSE(account.Modified()) << "the slot was cleared in the database already";

    const qint64 childId = child->idItem();
    account.Folders().DeleteFolder(templatesId);
    EXPECT_EQ(account.FindFolder(templatesId), nullptr);
    EXPECT_EQ(account.FindFolder(childId), nullptr);
    EXPECT_EQ(readInt(QStringLiteral("select count(*) from MailFolderView where idFolder=:P0"), templatesId),
              0);
    EXPECT_EQ(readInt(QStringLiteral("select count(*) from MailFolderView where idFolder=:P0"), childId), 0);

    // An ordinary folder moves into Deleted Items keeping its name.
    TMailFolder *work = account.FindFolder(QStringLiteral("Work"), u'/', true, QString(), nullptr);
    work->Store(false);
    account.Folders().DeleteFolder(work->idItem());
    EXPECT_EQ(folderColumn("idParent", work->idItem()), deleted);
    EXPECT_EQ(work->Subject(), QStringLiteral("Work"));
    EXPECT_EQ(work->Path(), QStringLiteral("\\Deleted Items\\"));
}

TEST_P(MailAccountsTest, SpamAndArchiveFolders)
{
    TMailAccount &account = storedAccount(QStringLiteral("S"));
    account.SetSpamDeleteDays(14);
    account.CreateSpamFolder();
    account.CreateArchiveFolder();
    TMailFolder *spam = account.FindFolder(account.GetSpecialFolders(mftSpam));
    TMailFolder *archive = account.FindFolder(account.GetSpecialFolders(mftArchive));
    ASSERT_NE(spam, nullptr);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(spam->SyncType(), 2);
    EXPECT_FALSE(spam->AutoArchive());
    EXPECT_EQ(archive->SyncType(), 3);
    EXPECT_TRUE(archive->AutoArchive());
    EXPECT_EQ(spam->DeleteDays(), 14);
    spam->SetDeleteDays(9);
    EXPECT_EQ(account.SpamDeleteDays(), 9);
    auto list = reload(account.idAccount());
    EXPECT_EQ(list->Get(0)->GetSpecialFolders(mftSpam), spam->idItem());
    EXPECT_EQ(list->Get(0)->GetSpecialFolders(mftArchive), archive->idItem());
    EXPECT_EQ(list->Get(0)->FindFolder(spam->idItem())->Name(), QStringLiteral("Spam"));
}

TEST_P(MailAccountsTest, AccountsWithGlobalFoldersShareAccountOne)
{
    TMailAccount *account = accounts->AddNew();
    account->SetUseGlobalFolders(true);
    account->CreateDefaultFolders();
    account->Store(false);
    TMailAccount *global = accounts->FindAccount(GlobalFoldersAccountID);
    ASSERT_NE(global, nullptr);
    for (int t = mftInbox; t <= mftDrafts; ++t) {
        EXPECT_NE(account->GetSpecialFolders(t), 0);
        EXPECT_EQ(account->GetSpecialFolders(t), global->GetSpecialFolders(t));
    }
    EXPECT_EQ(account->Folders().Count(), 0);
    account->CreateTemplatesFolder();
    EXPECT_NE(global->GetSpecialFolders(mftTemplates), 0);
    EXPECT_EQ(accountColumn("TemplatesFolder", account->idAccount()),
              global->GetSpecialFolders(mftTemplates));
}

TEST_P(MailAccountsTest, SortFoldersOrdersSpecialFirstThenByName)
{
    TMailAccount &account = storedAccount(QStringLiteral("O"));
    for (const char *name : {"zeta", "Alpha", "beta", "Alpha/inner"})
        account.FindFolder(QString::fromLatin1(name), u'/', true, QString(), nullptr);
    account.SortFolders();
    QStringList names;
    for (int i = 0; i < account.Folders().Count(); ++i) {
        names << account.Folders().Get(i)->Name();
        EXPECT_EQ(account.Folders().Get(i)->Index(), i);
    }
    EXPECT_EQ(names,
              QStringList({QStringLiteral("Inbox"), QStringLiteral("Outbox"), QStringLiteral("Sent Items"),
                           QStringLiteral("Deleted Items"), QStringLiteral("Drafts"), QStringLiteral("Alpha"),
                           QStringLiteral("beta"), QStringLiteral("zeta"), QStringLiteral("inner")}));
    auto list = reload(account.idAccount());
    TMailFolder *inner =
        list->Get(0)->FindFolder(QStringLiteral("Alpha/inner"), u'/', false, QString(), nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->Index(), 8);
}

TEST_P(MailAccountsTest, ServersAndIdentitiesOnDemand)
{
    TMailAccount &account = storedAccount(QStringLiteral("I"));
    TMailSMTPServer *server = account.OutServer();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(account.idOutServer(), server->idServer());
    server->SetServer(QStringLiteral("smtp.example.org"));
    server->Store(false);
    TMailIdentity *identity = account.DefIdentity();
    EXPECT_EQ(account.idIdentity(), identity->idIdentity());
    identity->SetUserName(QStringLiteral("Ann"));
    identity->SetEmail(QStringLiteral("ann@example.org"));
    identity->Store(false);
    TMailIdentity *second = account.Identities().AddNew();
    second->SetEmail(QStringLiteral("second@example.org"));
    second->Store(false);
    // The server and identity ids are field writes: something else has to make the account modified.
    account.SetName(QStringLiteral("I2"));
    account.Store(false);

    auto list = reload(account.idAccount());
    TMailAccount &back = *list->Get(0);
    ASSERT_NE(back.OutServer(), nullptr);
    EXPECT_EQ(back.OutServer()->Server(), QStringLiteral("smtp.example.org"));
    EXPECT_EQ(back.DefIdentity()->Email(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(back.Identities().Count(), 2);
    EXPECT_EQ(back.FindIdentityID(QStringLiteral("Ann <ann@example.org>")), identity->idIdentity());
    EXPECT_EQ(back.FindIdentityID(QStringLiteral("ANN@example.org")), identity->idIdentity());
    EXPECT_EQ(back.FindIdentityID(QStringLiteral("Second <Second@Example.org>")), second->idIdentity());
    EXPECT_EQ(back.FindIdentityID(QStringLiteral("other@example.org")), 0);

    back.SetidOutServer(99999);
    EXPECT_EQ(back.OutServer(), nullptr) << "a server that no longer exists";
}

INSTANTIATE_TEST_SUITE_P(Plain, MailAccountsTest, ::testing::Values(""));
INSTANTIATE_TEST_SUITE_P(DataPassword, MailAccountsTest, ::testing::Values("data-pw"));

} // namespace
