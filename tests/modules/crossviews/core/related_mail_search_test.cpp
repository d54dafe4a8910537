// The mail of a contact's addresses on a real database, plain and with a data password: the count
// of the mail tab and the background search, with messages stored the way the mail model stores
// them (so the address index holds what the program writes).

#include "modules/crossviews/core/related_mail_search.h"

#include "tests/db/database_copy.h"

#include "db/database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Longer than the index column, which keeps its first 60 characters.
const QString relLongAddress =
    QStringLiteral("Very.Long.Name.Of.A.Correspondent.Who.Writes.Rarely@mail.example.org");

// Param: the data password ("" for none).
class RelatedMailSearchTest : public ::testing::TestWithParam<const char *>
{
protected:
    // Sets the data password before anything is stored, so that in the second run the messages and
    // their address index are written under it. Folders 12 and 22 are the deleted-items folders of
    // accounts 101 and 102, and the messages below are spread over them so that each address has a
    // known answer.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("rel.fdb"), db));
        // The parameter is a C string, so this tests for its first character: an empty one leaves
        // the database without a password.
        if (*GetParam())
            db->SetPassword(GetParam(), 0);
        // Account 103 has no deleted-items folder.
        db->ExecSQLStrings(
            1,
            QStringLiteral(
                "insert into MailAccountView (idAccount,Name,InboxFolder,DelFolder) values(101,'A',10,12);"
                "insert into MailAccountView (idAccount,Name,InboxFolder,DelFolder) values(102,'B',20,22);"
                "insert into MailAccountView (idAccount,Name,InboxFolder) values(103,'C',30);"
                "insert into MailFolderView (idFolder,idParent,idAccount,Name) values(10,0,101,'Inbox');"
                "insert into MailFolderView (idFolder,idParent,idAccount,Name) values(12,0,101,'Del');"
                "insert into MailFolderView (idFolder,idParent,idAccount,Name) values(20,0,102,'Inbox');"
                "insert into MailFolderView (idFolder,idParent,idAccount,Name) values(22,0,102,'Del');"
                "insert into MailFolderView (idFolder,idParent,idAccount,Name) values(30,0,103,'Inbox');"),
            false, false);
        list = std::make_unique<TMessageList>(db.get());
        // Ann is the sender here and a recipient in the next message, so finding both shows that
        // the index covers From as well as To and Cc.
        toAnn = store("From: ann@example.org\nTo: bob@example.org\nSubject: one\n\nText\n", 10, 101);
        // Two of Ann's addresses in one message, one of them in other case.
        bothOfAnn = store("From: bob@example.org\nTo: ann@example.org\nCc: Ann.Other@Example.org\n"
                          "Subject: two\n\nText\n",
                          20, 102);
        toLong =
            store("From: carl@example.org\nTo: " + relLongAddress.toLatin1() + "\nSubject: three\n\nText\n",
                  10, 101);
        // Lies in account 101's deleted-items folder, so only a search for deleted mail may return
        // it.
        deletedOfAnn = store("From: ann@example.org\nSubject: four\n\nText\n", 12, 101);
        // Dora's one message is in the trash, which gives an address whose normal list is empty
        // but whose deleted list is not.
        deletedOnly = store("From: dora@example.org\nSubject: five\n\nText\n", 22, 102);
        // The account has no value for its deleted-items folder. In SQL a plain comparison with
        // null is not true, so a condition that only asks for "another folder than that one" would
        // lose this message.
        withoutTrash = store("From: ann@example.org\nSubject: six\n\nText\n", 30, 103);
        // Names none of the addresses searched for, so it must stay out of every result; its id is
        // not kept for that reason.
        store("From: erik@example.org\nTo: bob@example.org\nSubject: seven\n\nText\n", 10, 101);
    }
    // The message list was built on the database pointer, so it goes first.
    void TearDown() override
    {
        list.reset();
        db.reset();
    }

    // Sources are written with bare line feeds and get the CR LF of real mail here. Do not pass
    // text that already has CR LF, as each would become CR CR LF.
    qint64 store(const QByteArray &Source, qint32 Folder, qint32 Account)
    {
        TMessage *m = list->AddNew();
        m->SetidFolder(Folder);
        m->SetidAccount(Account);
        // A copy, because replace changes the array in place and Source is const.
        QByteArray source = Source;
        m->SetSourceText(source.replace("\n", "\r\n"));
        m->Store(false, true, true);
        return m->idItem();
    }
    // What the search should carry for the message: its stored row's values.
    TMessageInfo storedInfo(qint64 Id)
    {
        TSQL *sql = db->PrepareReadSQL(
            QStringLiteral("select LastChanged,CharSet from MessageView where idMessage=:P0"));
        sql->Params()[0].SetAsInt64(Id);
        sql->ExecQuery();
        EXPECT_FALSE(sql->Eof()) << Id;
        TMessageInfo info{Id, sql->Fields(0).AsDateTime(), sql->Fields(1).AsString()};
        // Closed before returning, since storedInfos runs the query once for each id.
        sql->Close();
        return info;
    }
    // Takes the ids by value, so sorting them leaves the caller's list alone. The order by id
    // matches that of sorted(), which lets the two vectors be compared directly.
    std::vector<TMessageInfo> storedInfos(std::vector<qint64> Ids)
    {
        std::sort(Ids.begin(), Ids.end());
        std::vector<TMessageInfo> infos;
        for (qint64 id : Ids)
            infos.push_back(storedInfo(id));
        return infos;
    }
    // Runs one search and waits for its notice; nothing when none came before the thread ended.
    std::optional<TMailSearchResult> search(const QString &Addresses, bool DeletedOnly,
                                            bool StopFirst = false)
    {
        // The receiver lives in the test's thread, so a notice sent from the search thread is
        // queued and the lambda runs only when this thread handles events. That is why got needs
        // no lock.
        QObject receiver;
        std::optional<TMailSearchResult> got;
        TMailSearchThread thread(*db, Addresses, DeletedOnly);
        // Connected before the thread starts, so that even a very quick search cannot report
        // unheard.
        QObject::connect(&thread, &TMailSearchThread::Found, &receiver,
                         [&](const TMailSearchResult &Result) { got = Result; });
        // Stops the search before it starts, which makes the outcome independent of how fast the
        // thread runs.
        if (StopFirst)
            thread.Stop();
        thread.start();
        const QDeadlineTimer deadline(30000);
        // Ends on a notice, on the end of the thread or after 30 seconds. A stopped search sends
        // no notice, so without the check for the thread's end it would wait out the whole time.
        while (!got && !thread.isFinished() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Shares the deadline with the loop, so loop and wait together take at most about 30
        // seconds. The thread must also have ended before its object goes out of scope.
        EXPECT_TRUE(thread.wait(deadline));
        // A notice posted just before the thread ended is still in the queue.
        QCoreApplication::sendPostedEvents();
        if (got) {
            EXPECT_EQ(got->Serial, thread.Serial());
            EXPECT_EQ(got->DeletedOnly, DeletedOnly);
        }
        return got;
    }
    // Sorts by id because the tests do not hold the search to an order; a message found twice
    // would still show as an extra entry.
    static std::vector<TMessageInfo> sorted(const QList<TMessageInfo> &Messages)
    {
        std::vector<TMessageInfo> infos(Messages.begin(), Messages.end());
        std::sort(infos.begin(), infos.end(), [](auto &a, auto &b) { return a.idMessage < b.idMessage; });
        return infos;
    }

    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TMessageList> list;
    qint64 toAnn = 0, bothOfAnn = 0, toLong = 0, deletedOfAnn = 0, deletedOnly = 0, withoutTrash = 0;
};

TEST_P(RelatedMailSearchTest, CountAndListTakeEachMessageOnceAndLeaveTheTrashOut)
{
    struct Case
    {
        QString addresses;
        std::vector<qint64> listed;
        std::vector<qint64> deleted;
    };
    // The second case names two of Ann's addresses that both occur in bothOfAnn, yet the message
    // counts once and the total is four. The stray spaces and the trailing comma before the long
    // address must not matter, nor the upper case in the fourth case.
    const Case cases[] = {
        {QStringLiteral("ann@example.org"), {toAnn, bothOfAnn, withoutTrash}, {deletedOfAnn}},
        {QStringLiteral("ann@example.org, ANN.other@example.org ,") + relLongAddress,
         {toAnn, bothOfAnn, toLong, withoutTrash},
         {deletedOfAnn}},
        {QStringLiteral("ann.other@example.org,ann@example.org"),
         {toAnn, bothOfAnn, withoutTrash},
         {deletedOfAnn}},
        {relLongAddress.toUpper(), {toLong}, {}},
        {QStringLiteral("dora@example.org"), {}, {deletedOnly}},
        {QStringLiteral("nobody@example.org"), {}, {}},
        {QString(), {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.addresses.toStdString());
        // Called without a list of messages to leave out, so this is the full count, with deleted
        // mail not included.
        EXPECT_EQ(RelatedMessagesCount(*db, c.addresses), int(c.listed.size()));
        // Messages the caller lists already are left out; one the addresses do not find (in the
        // trash) takes nothing off.
        if (!c.listed.empty())
            EXPECT_EQ(RelatedMessagesCount(*db, c.addresses, {c.listed.front(), deletedOfAnn, deletedOnly}),
                      int(c.listed.size()) - 1);
        const std::optional<TMailSearchResult> listed = search(c.addresses, false);
        // A search that finds nothing still has to report, with an empty list. The ASSERT also
        // guards the access through the optional on the next line.
        ASSERT_TRUE(listed);
        EXPECT_EQ(sorted(listed->Messages), storedInfos(c.listed));
        // Now only deleted mail is wanted: for Ann's address that is the single message in folder
        // 12.
        const std::optional<TMailSearchResult> deleted = search(c.addresses, true);
        ASSERT_TRUE(deleted);
        EXPECT_EQ(sorted(deleted->Messages), storedInfos(c.deleted));
    }
}

TEST_P(RelatedMailSearchTest, ASearchStoppedBeforeItBeganPostsNothing)
{
    // No result here means that the thread ended without a notice.
    EXPECT_FALSE(search(QStringLiteral("ann@example.org"), false, true));
    // The same search left to run does report.
    EXPECT_TRUE(search(QStringLiteral("ann@example.org"), false));
}

TEST_P(RelatedMailSearchTest, EachSearchCarriesItsOwnSerial)
{
    // A receiver tells a replaced search's late notice from the current one by it.
    TMailSearchThread first(*db, QStringLiteral("ann@example.org"), false);
    // Neither thread is started, so the serial must already be set when the object is made.
    TMailSearchThread second(*db, QStringLiteral("ann@example.org"), false);
    EXPECT_NE(first.Serial(), second.Serial());
}

// The suffix is chosen by whether the parameter is empty. The password itself could not serve,
// since test names may not hold spaces.
INSTANTIATE_TEST_SUITE_P(Ciphers, RelatedMailSearchTest, ::testing::Values("", "a data password"),
                         [](const auto &info) { return std::string(*info.param ? "Enciphered" : "Plain"); });

TEST(RelatedMailAddresses, TheStoredFormOfEachAddressOnce)
{
    struct Case
    {
        QString text;
        QStringList addresses;
    };
    // Makes sure that the address really is longer than the limit; otherwise the case that cuts it
    // to 60 would pass without testing anything.
    ASSERT_GT(relLongAddress.size(), 60);
    // In the second case the spaces are trimmed, the case is lowered, the empty part between the
    // two commas is dropped and the last address repeats the first, which leaves two. The long
    // address has 68 characters and is cut to 60, so it ends in "@mail.exa".
    const Case cases[] = {
        {QStringLiteral("ann@example.org"), {QStringLiteral("ann@example.org")}},
        {QStringLiteral(" Ann@Example.ORG ,bob@example.org,,ann@example.org"),
         {QStringLiteral("ann@example.org"), QStringLiteral("bob@example.org")}},
        {relLongAddress, {relLongAddress.toLower().left(60)}},
        {QStringLiteral(" , "), {}},
        {QString(), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RelatedMailAddresses(c.text), c.addresses) << c.text.toStdString();
}

TEST(RelatedMailAddresses, TheConditionHasOneTermPerAddress)
{
    // Parameters are numbered from P0, so three addresses end at P2. From two terms on there are
    // brackets, because "and" binds tighter than "or" in SQL and a condition joined to the bare
    // terms would apply to only one of them.
    const std::pair<int, const char *> cases[] = {
        {1, "Email=:P0"},
        {2, "(Email=:P0 or Email=:P1)"},
        {3, "(Email=:P0 or Email=:P1 or Email=:P2)"},
    };
    for (const auto &[count, condition] : cases)
        EXPECT_EQ(RelatedMailAddressCondition(count), QLatin1String(condition)) << count;
}

} // namespace
