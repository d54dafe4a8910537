// Mail settings merged between two real files: outgoing servers and the POP3 received lists of
// paired accounts.

#include "tests/exchange/merge/merge_fixture.h"

#include "exchange/merge/merge_mail_accounts.h"
#include "exchange/merge/merge_mail_folders.h"

#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_identities.h"
#include "mail/model/mail_rules.h"

#include "app/core/exception.h"

#include <QStringList>

#include <algorithm>

namespace {

// Merges mail settings between two files and compares what each file holds afterwards: outgoing
// servers, received lists, accounts with identities, folder trees and rules. The fixtures build on
// each other, so the folder tests can use the account and server helpers. Helpers such as servers,
// accounts and tree flatten a file into sorted strings, which lets a test compare whole states,
// also before and after a repeated merge. Most merge helpers load the pair records from the files
// for each run; ReceivedLists instead keeps one set, paired by hand, in a member.
class MergeMail : public MergeTest
{
protected:
    // Adds without looking at what the file already holds, so two calls with the same host give
    // two servers. The id is read after the store.
    qint32 addServer(TDB &DB, const QString &Host, const QString &Login, const QString &Pass, quint16 Port)
    {
        TMailSMTPServerList list(&DB);
        TMailSMTPServer *server = list.AddNew();
        server->SetServer(Host);
        server->SetLogin(Login);
        server->SetPass(Pass);
        server->SetPort(Port);
        list.Store(false);
        return server->idServer();
    }

    // Host, port, login and password of every server, sorted.
    QStringList servers(TDB &DB)
    {
        // Reads from the file through a fresh list, so it shows what was stored. StoredLogin is
        // used to show the login in its stored form, which matters for the OAuth test.
        TMailSMTPServerList list(&DB);
        list.LoadAll();
        QStringList out;
        for (int i = 0; i < list.Count(); ++i) {
            const TMailSMTPServer *s = list.Get(i);
            // A server without a password ends in a bare slash, as in "smtp.example.org:587 ann/".
            // Login and password go in with one arg call, so a percent sign in the login is not
            // taken for a place to fill.
            out.append(QStringLiteral("%1:%2 %3/%4")
                           .arg(s->Server())
                           .arg(s->Port())
                           .arg(s->StoredLogin(), s->Pass()));
        }
        out.sort();
        return out;
    }

    // An account with nothing but a name, which is enough for the received lists, since they are
    // kept by account id.
    qint32 addAccount(TDB &DB, const QString &Name)
    {
        TMailAccountList list(&DB);
        TMailAccount *account = list.AddNew();
        account->SetName(Name);
        list.Store();
        return account->idAccount();
    }

    // Gives the ids without their dates. Doubles are not removed, so an id stored twice for an
    // account would make a comparison fail.
    QStringList received(TDB &DB, qint32 idAccount)
    {
        TRetrievedMessageList list;
        LoadReceivedUIDList(DB, idAccount, list);
        QStringList out;
        for (const TRetrievedMessageInfo &e : list)
            out.append(e.ID);
        out.sort();
        return out;
    }

    // The records are read from the files each time, so a second call knows the pairs that the
    // first one stored.
    void mergeServers(quint8 Mode, bool DeleteMissing)
    {
        std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkSMTPServers, *first, *second, stQRVLSync);
        DbMergeSMTPServers(*first, *second, *records, Mode, DeleteMissing);
    }
};

// Each file starts with one server that the other lacks. After a merge both ways each holds two,
// and the copy has an empty password while the original keeps its own.
TEST_F(MergeMail, ServerTravelsWithoutItsPasswordAndPairsOnce)
{
    addServer(*second, QStringLiteral("smtp.example.org"), QStringLiteral("ann"), QStringLiteral("secret2"),
              587);
    addServer(*first, QStringLiteral("mail.example.net"), QStringLiteral("bob"), QStringLiteral("secret1"),
              465);

    mergeServers(MergeBothWays, false);

    EXPECT_EQ(servers(*first), QStringList({QStringLiteral("mail.example.net:465 bob/secret1"),
                                            QStringLiteral("smtp.example.org:587 ann/")}));
    EXPECT_EQ(servers(*second), QStringList({QStringLiteral("mail.example.net:465 bob/"),
                                             QStringLiteral("smtp.example.org:587 ann/secret2")}));
    // One record for each pair: two servers known to both files make two records, not four.
    std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkSMTPServers, *first, *second, stQRVLSync);
    EXPECT_EQ(records->Count(), 2);

    // A copy carries its source's stamp, so a repeat finds nothing changed and adds nothing.
    const auto state = [&](TDB &DB) {
        QStringList out = servers(DB);
        TMailSMTPServerList list(&DB);
        list.LoadAll();
        // Adds the change stamps with 17 significant digits, enough to tell any two different
        // doubles apart, so even the smallest move of a stamp shows.
        for (int i = 0; i < list.Count(); ++i)
            out.append(QString::number(list.Get(i)->LastChanged(), 'g', 17));
        return out;
    };
    const QStringList firstBefore = state(*first), secondBefore = state(*second);
    mergeServers(MergeBothWays, false);
    EXPECT_EQ(state(*first), firstBefore);
    EXPECT_EQ(state(*second), secondBefore);
    EXPECT_EQ(LoadMergeRecords(mkSMTPServers, *first, *second, stQRVLSync)->Count(), 2);
}

// The servers share host and login but differ in port, and still they are paired: the first file
// ends with one server, not two. It takes port 587 from the second and keeps the password "mine".
TEST_F(MergeMail, PairedServerTakesTheNewerSettingsButKeepsItsPassword)
{
    addServer(*first, QStringLiteral("smtp.example.org"), QStringLiteral("ann"), QStringLiteral("mine"), 25);
    // Stored after the server of the first file, so port 587 is the newer setting.
    addServer(*second, QStringLiteral("smtp.example.org"), QStringLiteral("ann"), QStringLiteral("theirs"),
              587);

    mergeServers(MergeSecondToFirst, false);

    EXPECT_EQ(servers(*first), QStringList({QStringLiteral("smtp.example.org:587 ann/mine")}));
    EXPECT_EQ(servers(*second), QStringList({QStringLiteral("smtp.example.org:587 ann/theirs")}));
}

// The stored login is the OAuth prefix followed by "ann". The copy holds just the general sign-in
// word, so the name behind the prefix does not travel.
TEST_F(MergeMail, OAuthLoginArrivesAsTheSignInWord)
{
    addServer(*second, QStringLiteral("smtp.example.org"),
              QLatin1String(OAuthLoginPrefix) + QStringLiteral("ann"), QString(), 587);

    mergeServers(MergeSecondToFirst, false);

    EXPECT_EQ(servers(*first),
              QStringList({QStringLiteral("smtp.example.org:587 %1/").arg(QLatin1String(OAuthLoginName))}));
}

// The first merge copies "keep" and so gives it a partner. "extra" is then added to the second
// file alone, and the next merge, with the first file as master, has to remove it and leave the
// pair in place.
TEST_F(MergeMail, DeleteMissingRemovesAServerTheMasterLacks)
{
    addServer(*first, QStringLiteral("keep.example.org"), QStringLiteral("a"), QString(), 25);
    mergeServers(MergeFirstToSecond, false);
    ASSERT_EQ(servers(*second).size(), 1);
    addServer(*second, QStringLiteral("extra.example.org"), QStringLiteral("b"), QString(), 25);

    mergeServers(MergeFirstToSecond, true);

    EXPECT_EQ(servers(*second), QStringList({QStringLiteral("keep.example.org:25 a/")}));
}

// With the ids a, b, a the search for "a" gives index 2, not 0. Upper and lower case count as
// different, and an unknown id or an empty list gives -1.
TEST(ReceivedInfoIndexTest, FindsTheLastEntryWithThatId)
{
    const TRetrievedMessageList list{
        {QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}, {QStringLiteral("a"), 3}};
    EXPECT_EQ(ReceivedInfoIndex(list, QStringLiteral("a")), 2);
    EXPECT_EQ(ReceivedInfoIndex(list, QStringLiteral("b")), 1);
    EXPECT_EQ(ReceivedInfoIndex(list, QStringLiteral("A")), -1);
    EXPECT_EQ(ReceivedInfoIndex({}, QStringLiteral("a")), -1);
}

// Works on two accounts in each file, of which just the "Home" ones are paired. Home has "x" and
// "y,1" in the first file, "y,1" and "z" in the second. "Other" and "Lone" have no partner and
// show what a merge does outside the pair.
class ReceivedLists : public MergeMail
{
protected:
    void SetUp() override
    {
        // Has to run first, since it opens the two files that the lines below write to.
        MergeMail::SetUp();
        idA = addAccount(*first, QStringLiteral("Home"));
        idOther = addAccount(*first, QStringLiteral("Other"));
        idB = addAccount(*second, QStringLiteral("Home"));
        idLoneB = addAccount(*second, QStringLiteral("Lone"));
        records = LoadMergeRecords(mkMailAccounts, *first, *second, stQRVLSync);
        // Pairs the accounts by hand, the second file's id first. The pair is not stored, so the
        // merges must be given this very object.
        records->Add(idB, idA);
        StoreReceivedUID(*first, idA, QStringLiteral("x"), 10);
        // The comma belongs to the id. If the id were split at it on the way in or out, the
        // comparisons would fail.
        StoreReceivedUID(*first, idA, QStringLiteral("y,1"), 11);
        // The same id as in Home, put here to show whether a deletion reaches beyond the paired
        // account.
        StoreReceivedUID(*first, idOther, QStringLiteral("x"), 12);
        // An id that no other account has, so it must outlast a deletion.
        StoreReceivedUID(*first, idOther, QStringLiteral("solo"), 13);
        StoreReceivedUID(*second, idB, QStringLiteral("y,1"), 14);
        StoreReceivedUID(*second, idB, QStringLiteral("z"), 15);
        StoreReceivedUID(*second, idLoneB, QStringLiteral("lone"), 16);
    }

    // Loads the first file's accounts anew for each run but uses the records made in SetUp.
    void merge(quint8 Mode, bool DeleteMissing)
    {
        TMailAccountList firstAccounts(first.get());
        firstAccounts.LoadAll();
        DbMergeReceivedMessageInfo(*first, *second, *records, firstAccounts, Mode, DeleteMissing);
    }

    qint32 idA = 0, idOther = 0, idB = 0, idLoneB = 0;
    std::unique_ptr<TMergeRecords> records;
};

// Home ends as the union in both files: "x" and "y,1" joined with "y,1" and "z" give three ids,
// with "y,1" held once. The repeat must leave exactly the same lists.
TEST_F(ReceivedLists, BothWaysFillsTheGapsWithoutDoubles)
{
    merge(MergeBothWays, false);

    const QStringList all{QStringLiteral("x"), QStringLiteral("y,1"), QStringLiteral("z")};
    EXPECT_EQ(received(*first, idA), all);
    EXPECT_EQ(received(*second, idB), all);
    // Accounts without a partner keep their lists.
    EXPECT_EQ(received(*first, idOther), QStringList({QStringLiteral("solo"), QStringLiteral("x")}));
    EXPECT_EQ(received(*second, idLoneB), QStringList({QStringLiteral("lone")}));

    merge(MergeBothWays, false);
    EXPECT_EQ(received(*first, idA), all);
    EXPECT_EQ(received(*second, idB), all);
}

TEST_F(ReceivedLists, DateTravelsWithTheId)
{
    merge(MergeFirstToSecond, false);

    TRetrievedMessageList list;
    LoadReceivedUIDList(*second, idB, list);
    const int at = ReceivedInfoIndex(list, QStringLiteral("x"));
    // Stops the test on -1, which would turn into a huge index in the cast to size_t below.
    ASSERT_GE(at, 0);
    EXPECT_EQ(list[size_t(at)].Date, 10);
    // One way only: the first keeps what it had.
    EXPECT_EQ(received(*first, idA), QStringList({QStringLiteral("x"), QStringLiteral("y,1")}));
}

// The second file is the master and its Home lacks "x". The id therefore leaves Home in the first
// file and also "Other", although that account has no partner. "solo" stays, as it was not among
// the ids of the paired account, and "z" is added to Home.
TEST_F(ReceivedLists, DeleteMissingRemovesTheIdFromEveryAccountOfTheTarget)
{
    merge(MergeSecondToFirst, true);

    EXPECT_EQ(received(*first, idA), QStringList({QStringLiteral("y,1"), QStringLiteral("z")}));
    EXPECT_EQ(received(*first, idOther), QStringList({QStringLiteral("solo")}));
    EXPECT_EQ(received(*second, idB), QStringList({QStringLiteral("y,1"), QStringLiteral("z")}));
}

// The same rule the other way round: Home in the first file lacks "z", so the second loses it and
// gains "x". "lone" is not on any paired list and stays.
TEST_F(ReceivedLists, DeleteMissingTowardsTheSecond)
{
    merge(MergeFirstToSecond, true);

    EXPECT_EQ(received(*second, idB), QStringList({QStringLiteral("x"), QStringLiteral("y,1")}));
    EXPECT_EQ(received(*second, idLoneB), QStringList({QStringLiteral("lone")}));
    EXPECT_EQ(received(*first, idA), QStringList({QStringLiteral("x"), QStringLiteral("y,1")}));
}

// Adds accounts that are linked to a server and an identity, to check that a copy's links name
// items of its own file.
class MailAccounts : public MergeMail
{
protected:
    struct TMade
    {
        qint32 Account = 0, Identity = 0, Server = 0;
    };

    // An account with a password, one identity as its default and an outgoing server.
    TMade addFullAccount(TDB &DB, const QString &Name, const QString &User, const QString &Email)
    {
        TMade made;
        // Stored before the account, which needs the id of its server.
        made.Server = addServer(DB, QStringLiteral("smtp.") + Name + QStringLiteral(".org"), User,
                                QStringLiteral("pw"), 587);
        TMailAccountList list(&DB);
        TMailAccount *account = list.AddNew();
        account->SetName(Name);
        account->SetInServer(QStringLiteral("pop.") + Name + QStringLiteral(".org"));
        account->SetInLogin(User);
        account->SetInPass(QStringLiteral("inpw"));
        account->SetidOutServer(made.Server);
        // Account and identity name each other. The id is therefore taken from the new account
        // before it is stored, the identity is stored with it, and the account follows last with
        // both of its links set.
        made.Account = account->idAccount();
        TMailIdentityList identities(&DB, made.Account);
        TMailIdentity *identity = identities.AddNew();
        identity->SetUserName(User);
        identity->SetEmail(Email);
        identities.Store(false);
        made.Identity = identity->idIdentity();
        account->SetidIdentity(made.Identity);
        list.Store();
        return made;
    }

    void mergeAccounts(quint8 Mode, bool DeleteMissing = false)
    {
        std::unique_ptr<TMergeRecords> records =
            LoadMergeRecords(mkMailAccounts, *first, *second, stQRVLSync);
        // Handed over without loading them here, unlike in ReceivedLists.
        TMailAccountList firstAccounts(first.get()), secondAccounts(second.get());
        DbMergeMailAccounts(*first, *second, *records, firstAccounts, secondAccounts, Mode, DeleteMissing,
                            stQRVLSync);
    }

    // For every account: its name, incoming server and password, its default identity's address
    // and outgoing server's host, and the addresses of the identities that name it as their account.
    QStringList accounts(TDB &DB)
    {
        TMailAccountList list(&DB);
        list.LoadAll();
        // Made with account id 0 to hold the identities of the whole file, so that they can be
        // matched to their accounts below.
        TMailIdentityList identities(&DB, 0);
        identities.LoadAll();
        TMailSMTPServerList servers(&DB);
        servers.LoadAll();
        QStringList out;
        for (int i = 0; i < list.Count(); ++i) {
            const TMailAccount *a = list.Get(i);
            // Looked up among the identities of the whole file. A link to another account's
            // identity thus shows the wrong address, and one that leads nowhere shows "-".
            const TMailIdentity *def = identities.FindIdentity(a->idIdentity());
            const TMailSMTPServer *server = servers.FindServer(a->idOutServer());
            QStringList own;
            for (int j = 0; j < identities.Count(); ++j)
                if (identities.Get(j)->idAccount() == a->idAccount())
                    own.append(identities.Get(j)->Email());
            out.append(QStringLiteral("%1 in=%2/%3 def=%4 out=%5 ids=%6")
                           .arg(a->Name(), a->InServer(), a->InPass(),
                                def ? def->Email() : QStringLiteral("-"),
                                server ? server->Server() : QStringLiteral("-"), own.join(u',')));
        }
        out.sort();
        return out;
    }
};

// "home" is in both files and "work" just in the second. Pairing "home" by name leaves two
// accounts in each file and two records; without it there would be a second "home".
TEST_F(MailAccounts, AccountsPairOnceAndEveryLinkLandsOnThePartner)
{
    addFullAccount(*first, QStringLiteral("home"), QStringLiteral("ann"), QStringLiteral("ann@home.org"));
    addFullAccount(*second, QStringLiteral("work"), QStringLiteral("bob"), QStringLiteral("bob@work.org"));
    // Added after "work" here but first in the other file, so the test does not rest on both files
    // giving matching items the same place.
    addFullAccount(*second, QStringLiteral("home"), QStringLiteral("ann"), QStringLiteral("ann@home.org"));

    mergeAccounts(MergeBothWays);

    // The copy of "work" has no password; the "home" accounts paired by name keep their own.
    const QStringList firstWant{
        QStringLiteral("home in=pop.home.org/inpw def=ann@home.org out=smtp.home.org ids=ann@home.org"),
        QStringLiteral("work in=pop.work.org/ def=bob@work.org out=smtp.work.org ids=bob@work.org")};
    EXPECT_EQ(accounts(*first), firstWant);
    const QStringList secondWant{
        QStringLiteral("home in=pop.home.org/inpw def=ann@home.org out=smtp.home.org ids=ann@home.org"),
        QStringLiteral("work in=pop.work.org/inpw def=bob@work.org out=smtp.work.org ids=bob@work.org")};
    EXPECT_EQ(accounts(*second), secondWant);
    EXPECT_EQ(LoadMergeRecords(mkMailAccounts, *first, *second, stQRVLSync)->Count(), 2);

    // The repeat must find the stored pairs again, for identities as well as accounts, and add
    // nothing.
    mergeAccounts(MergeBothWays);
    EXPECT_EQ(accounts(*first), firstWant);
    EXPECT_EQ(accounts(*second), secondWant);
    EXPECT_EQ(LoadMergeRecords(mkMailAccounts, *first, *second, stQRVLSync)->Count(), 2);
    EXPECT_EQ(LoadMergeRecords(mkMailIdentities, *first, *second, stQRVLSync)->Count(), 2);
}

TEST_F(MailAccounts, GlobalFoldersPairWithEachOtherEvenWhenRenamed)
{
    {
        TMailAccountList list(first.get());
        // Gives the global folders another name than in the second file, so the name cannot be
        // what pairs them.
        list.GlobalFolders()->SetName(QStringLiteral("Local mail"));
        list.Store();
    }
    // Called for its effect on the file alone; the account it returns is not used.
    TMailAccountList(second.get()).GlobalFolders();

    mergeAccounts(MergeBothWays);
    mergeAccounts(MergeBothWays);

    // No copy of either: each file still holds only its own account 1, and both show one name.
    QStringList names;
    for (TDB *db : {first.get(), second.get()}) {
        TMailAccountList list(db);
        list.LoadAll();
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Get(0)->idAccount(), GlobalFoldersAccountID);
        names.append(list.Get(0)->Name());
    }
    // Leaves open which of the two names wins and asks only that both files agree.
    EXPECT_EQ(names[0], names[1]);
    std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkMailAccounts, *first, *second, stQRVLSync);
    // One record, which pairs the fixed account id with itself.
    ASSERT_EQ(records->Count(), 1);
    EXPECT_TRUE(records->FindIDs(GlobalFoldersAccountID, GlobalFoldersAccountID));
}

// "work" is copied into the first file, while "home" stays there without a partner. Its identity
// then has no account to point to in the second file, and this must not raise the error that the
// next test expects.
TEST_F(MailAccounts, OneWayMergeLeavesTheOtherSidesOwnIdentityAlone)
{
    addFullAccount(*first, QStringLiteral("home"), QStringLiteral("ann"), QStringLiteral("ann@home.org"));
    addFullAccount(*second, QStringLiteral("work"), QStringLiteral("bob"), QStringLiteral("bob@work.org"));

    ASSERT_NO_THROW(mergeAccounts(MergeSecondToFirst));

    EXPECT_EQ(accounts(*first).size(), 2);
    EXPECT_EQ(accounts(*second),
              QStringList({QStringLiteral("work in=pop.work.org/inpw def=bob@work.org out=smtp.work.org "
                                          "ids=bob@work.org")}));
}

TEST_F(MailAccounts, IdentityWhoseAccountHasNoPartnerIsAnError)
{
    // An identity of an account that the one-way merge does not carry, yet paired by address with
    // an identity of the first file: after the copy it has no account to point to.
    addFullAccount(*first, QStringLiteral("home"), QStringLiteral("ann"), QStringLiteral("ann@home.org"));
    const TMade lone = addFullAccount(*second, QStringLiteral("work"), QStringLiteral("bob"),
                                      QStringLiteral("bob@work.org"));
    {
        TMailIdentityList identities(first.get(), 0);
        identities.LoadAll();
        // Cuts the identity in the first file loose from its account.
        identities.Get(0)->SetidAccount(0);
        identities.Store(false);
    }
    std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkMailIdentities, *first, *second, stQRVLSync);
    TMailIdentityList firstIdentities(first.get(), 0);
    firstIdentities.LoadAll();
    // Pairs the identities of "bob" and "ann", the second file's id first. It has to be stored,
    // because mergeAccounts is not given these records and the merge can find the pair only in the
    // files.
    records->Add(lone.Identity, firstIdentities.Get(0)->idIdentity());
    records->Store(false);

    try {
        mergeAccounts(MergeFirstToSecond);
        // Reached when nothing was thrown. An exception of another type is not caught here and
        // fails the test as well.
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Identity sync error."));
    }
}

// Adds folder trees and rules. The merges run without an account merge before them, so accounts
// the target lacks must come along with the folders.
class MailFolders : public MailAccounts
{
protected:
    // An account with its default folders, the Inbox under another stored name.
    qint32 addAccountWithFolders(TDB &DB, const QString &Name, const QString &InboxName)
    {
        TMailAccountList list(&DB);
        TMailAccount *account = list.AddNew();
        account->SetName(Name);
        account->CreateDefaultFolders();
        TMailFolderList &folders = account->Folders();
        // The Inbox is found by its type, since its name is what gets replaced. The other default
        // folders keep theirs.
        for (int i = 0; i < folders.Count(); ++i)
            if (folders.Get(i)->FolderType() == mftInbox)
                folders.Get(i)->LoadStoredSubject(InboxName);
        // Account and folders are written in one transaction, so the file receives both together
        // at the commit.
        TWriteTransaction tr(DB, 1);
        account->Store(true);
        account->StoreFolders(true);
        tr.Commit();
        return account->idAccount();
    }

    // Loads a single account, which is why Get(0) is the right one, and then its folders before
    // adding to them. An idParent of 0 puts the folder at the top level.
    qint64 addFolder(TDB &DB, qint32 idAccount, const QString &Name, qint64 idParent)
    {
        TMailAccountList list(&DB);
        list.Load(idAccount, true);
        TMailFolderList &folders = list.Get(0)->Folders();
        list.LoadFolders();
        TMailFolder *folder = folders.AddNew();
        folder->SetName(Name);
        folder->SetidParent(idParent);
        folder->Store(false);
        return folder->idItem();
    }

    // "account:path" of every folder, a special folder named by its type.
    QStringList tree(TDB &DB)
    {
        TMailAccountList list(&DB);
        list.LoadAll();
        list.LoadFolders();
        QStringList out;
        for (int i = 0; i < list.Count(); ++i) {
            TMailAccount *account = list.Get(i);
            TMailFolderList &folders = account->Folders();
            // A type of 0 or more marks a special folder. Inboxes stored as "Inbox" and
            // "Posteingang" both become "#0", so trees can be compared whatever the names are.
            const auto label = [](TMailFolder *F) {
                return F->FolderType() >= 0 ? QStringLiteral("#%1").arg(F->FolderType()) : F->Name();
            };
            for (int j = 0; j < folders.Count(); ++j) {
                TMailFolder *folder = folders.Get(j);
                QString path = label(folder);
                // Climbs from parent to parent until none is found. "Q1" gets "2026" and then
                // "Projects" put in front, which gives "home:Projects/2026/Q1". A parent id that
                // matches no folder ends the climb too, so such a folder would look like a top
                // one.
                for (TMailFolder *up = folders.FindFolder(folder->idParent()); up;
                     up = folders.FindFolder(up->idParent()))
                    path = label(up) + u'/' + path;
                out.append(account->Name() + u':' + path);
            }
        }
        out.sort();
        return out;
    }

    // Loads both kinds of records from the files, so each run builds on the pairs stored by the
    // one before.
    void mergeFolders(quint8 Mode, bool DeleteMissing = false)
    {
        std::unique_ptr<TMergeRecords> accounts =
            LoadMergeRecords(mkMailAccounts, *first, *second, stQRVLSync);
        std::unique_ptr<TMergeRecords> folders = LoadMergeRecords(mkMailFolders, *first, *second, stQRVLSync);
        DbMergeMailFolders(*first, *second, *folders, *accounts, Mode, DeleteMissing, stQRVLSync);
    }
};

// Covers a chain three folders deep and a folder below the Inbox, whose partner has another name.
// A parent id copied as it is would hang the folders in the wrong place or at the top.
TEST_F(MailFolders, TreeArrivesUnderPartnerParentsAndSpecialFoldersPairByType)
{
    const qint32 home = addAccountWithFolders(*first, QStringLiteral("home"), QStringLiteral("Inbox"));
    addAccountWithFolders(*second, QStringLiteral("home"), QStringLiteral("Posteingang"));
    const qint64 projects = addFolder(*first, home, QStringLiteral("Projects"), 0);
    const qint64 year = addFolder(*first, home, QStringLiteral("2026"), projects);
    addFolder(*first, home, QStringLiteral("Q1"), year);
    // A fresh list, loaded to learn the id of the Inbox that the helper made.
    TMailAccountList accounts(first.get());
    accounts.Load(home, true);
    accounts.LoadFolders();
    const qint64 inbox = accounts.Get(0)->GetSpecialFolders(mftInbox);
    addFolder(*first, home, QStringLiteral("Family"), inbox);

    mergeFolders(MergeBothWays);

    const QStringList want = tree(*first);
    EXPECT_TRUE(want.contains(QStringLiteral("home:Projects/2026/Q1")));
    EXPECT_TRUE(want.contains(QStringLiteral("home:#0/Family")));
    EXPECT_EQ(tree(*second), want);
    const int folderRecords = LoadMergeRecords(mkMailFolders, *first, *second, stQRVLSync)->Count();
    // One record for each folder, special ones included, so no folder is left unpaired or paired
    // twice.
    EXPECT_EQ(folderRecords, want.size());

    mergeFolders(MergeBothWays);
    EXPECT_EQ(tree(*first), want);
    EXPECT_EQ(tree(*second), want);
    EXPECT_EQ(LoadMergeRecords(mkMailFolders, *first, *second, stQRVLSync)->Count(), folderRecords);
}

// The spam folder exists in the first file alone. Its copy must not arrive as a plain folder: the
// account in the second file has to name it as its spam folder.
TEST_F(MailFolders, CopiedSpecialFolderTakesTheTargetAccountsSlot)
{
    const qint32 home = addAccountWithFolders(*first, QStringLiteral("home"), QStringLiteral("Inbox"));
    {
        const qint64 junk = addFolder(*first, home, QStringLiteral("Junk"), 0);
        TMailAccountList list(first.get());
        list.Load(home, true);
        // Turns the plain folder "Junk" into the spam folder by entering it in the account. From
        // then on tree() shows it as "#6" and no longer by name.
        list.Get(0)->SetSpecialFolders(mftSpam, qint32(junk));
        list.Get(0)->Store(false);
    }
    const qint32 mirror = addAccountWithFolders(*second, QStringLiteral("home"), QStringLiteral("Inbox"));
    ASSERT_TRUE(tree(*first).contains(QStringLiteral("home:#6")));
    // Makes sure the default folders bring no spam folder, as otherwise the merge would have
    // nothing to copy.
    ASSERT_FALSE(tree(*second).contains(QStringLiteral("home:#6")));

    mergeFolders(MergeFirstToSecond);

    EXPECT_EQ(tree(*second), tree(*first));

    TMailAccountList list(second.get());
    list.Load(mirror, true);
    list.LoadFolders();
    const qint64 spam = list.Get(0)->GetSpecialFolders(mftSpam);
    ASSERT_NE(spam, 0);
    // The account could hold an id that no folder has, so the folder itself is looked up too.
    ASSERT_NE(list.Get(0)->Folders().FindFolder(spam), nullptr);
    std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkMailFolders, *first, *second, stQRVLSync);
    // Searches by the second file's id. The record's local id must then be the spam folder of the
    // first file.
    const TSyncInfo *record = records->FindRemote(spam);
    ASSERT_NE(record, nullptr);
    TMailAccountList firstList(first.get());
    firstList.Load(home, true);
    EXPECT_EQ(record->idLocalRecord(), firstList.Get(0)->GetSpecialFolders(mftSpam));
}

// The first merge copies "Old" and pairs it. Once the folder is gone from the master, the next
// merge must neither delete the copy nor bring the folder back, and the pair that has lost one
// side must go.
TEST_F(MailFolders, FolderGoneFromTheMasterStaysInTheOtherFileWithoutDeleteMissing)
{
    const qint32 home = addAccountWithFolders(*first, QStringLiteral("home"), QStringLiteral("Inbox"));
    const qint64 old = addFolder(*first, home, QStringLiteral("Old"), 0);
    mergeFolders(MergeFirstToSecond);
    ASSERT_TRUE(tree(*second).contains(QStringLiteral("home:Old")));
    // Removes the folder with plain SQL, without going through the folder lists or a merge.
    first->ExecWriteSQL(1, QStringLiteral("delete from MailFolderView where idFolder=:P0"), old, false);

    mergeFolders(MergeFirstToSecond);

    EXPECT_TRUE(tree(*second).contains(QStringLiteral("home:Old")));
    EXPECT_FALSE(tree(*first).contains(QStringLiteral("home:Old")));
    EXPECT_EQ(LoadMergeRecords(mkMailFolders, *first, *second, stQRVLSync)->FindLocal(old), nullptr);
}

// One action names a folder that has a partner, the other an id that matches no folder. The first
// must follow the pair and the second must end with 0, not with a number that could mean some
// folder of the second file.
TEST_F(MailFolders, RuleActionsNameThePartnerFolderOrNone)
{
    const qint32 home = addAccountWithFolders(*first, QStringLiteral("home"), QStringLiteral("Inbox"));
    const qint64 invoices = addFolder(*first, home, QStringLiteral("Invoices"), 0);
    {
        TMailRuleList rules(first.get());
        TMailRule *rule = rules.AddNew();
        rule->SetName(QStringLiteral("bills"));
        TMailRuleCondition *condition = rule->AddNewCondition();
        condition->Field = 3;
        condition->Check = 1;
        condition->Text = QStringLiteral("invoice");
        TMailRuleAction *move = rule->AddNewAction();
        move->Action = 1;
        move->idFolder = qint32(invoices);
        TMailRuleAction *gone = rule->AddNewAction();
        gone->Action = 2;
        gone->idFolder = 987654;
        // The rule is stored first, its conditions and actions in a second step. Reading them back
        // below takes two calls as well.
        rules.Store(false);
        rules.StoreCondActions(false);
    }

    // Folders go first, and their records are loaded again afterwards, because the rules need the
    // pairs that the folder merge has just stored.
    const auto mergeAll = [&] {
        mergeFolders(MergeFirstToSecond);
        std::unique_ptr<TMergeRecords> folders = LoadMergeRecords(mkMailFolders, *first, *second, stQRVLSync);
        DbMergeMailRules(*first, *second, *folders, MergeFirstToSecond, false, stQRVLSync);
    };
    mergeAll();
    // The second run shows that the rule is paired and not copied again: the count below must
    // still be 1.
    mergeAll();

    std::unique_ptr<TMergeRecords> folders = LoadMergeRecords(mkMailFolders, *first, *second, stQRVLSync);
    const TSyncInfo *partner = folders->FindLocal(invoices);
    ASSERT_NE(partner, nullptr);
    TMailRuleList rules(second.get());
    rules.LoadAll();
    rules.LoadCondActions();
    ASSERT_EQ(rules.Count(), 1);
    const TMailRule *rule = rules.Get(0);
    EXPECT_EQ(rule->Name(), QStringLiteral("bills"));
    ASSERT_EQ(rule->ConditionsCount(), 1);
    EXPECT_EQ(rule->GetCondition(0)->Field, 3);
    EXPECT_EQ(rule->GetCondition(0)->Check, 1);
    EXPECT_EQ(rule->GetCondition(0)->Text, QStringLiteral("invoice"));
    ASSERT_EQ(rule->ActionsCount(), 2);
    EXPECT_EQ(rule->GetAction(0)->Action, 1);
    EXPECT_EQ(rule->GetAction(0)->idFolder, partner->idRecord());
    // Makes the check above count: if both files used the same id, an id copied without
    // translation would pass it.
    EXPECT_NE(partner->idRecord(), invoices);
    EXPECT_EQ(rule->GetAction(1)->idFolder, 0);
}

} // namespace
