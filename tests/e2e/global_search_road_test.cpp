// The global search's server side end to end: an IMAP account on the private dovecot whose
// messages are here without their bodies; a word of a body is found by the server through the
// mail engine's workers and joins the run's results, while offline mode asks no server and the
// local walk alone cannot find it.

#include "tests/e2e/imap_road_fixture.h"

#include "mail/model/mail_services.h"
#include "modules/crossviews/core/global_search.h"
#include "modules/crossviews/core/global_search_engine.h"

#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QObject>
#include <QList>

namespace {

class GlobalSearchRoadTest : public TImapRoadTest
{
protected:
    void TearDown() override
    {
        MailServices::OfflineMode = false;
        TImapRoadTest::TearDown();
    }
    qint64 messageIn(qint32 Folder, const QString &Subject)
    {
        TMessageList list(fresh.get());
        list.LoadFromFolder(Folder, false);
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->Subject() == Subject)
                return list.Get(i)->idItem();
        return 0;
    }
    // A whole run: the walk to its end, then the servers' answers waited for.
    // The ids in the order listed; a message found twice would be there twice.
    QList<qint64> search(const QString &Text, int *Answers)
    {
        GlobalSearchQuery query;
        query.SearchText = Text;
        query.Module = 5;
        QObject context;
        TGlobalSearchRun run(*fresh, query, MailEngineSearchServer(&context, [Answers] { ++*Answers; }));
        while (!run.RunSearch(20)) {
        }
        EXPECT_TRUE(qrvltest::waitUntil([] { return !IsIMAPActionPending(iaSearch); }, Wait));
        // An answer is handed over on this thread once the worker is done with it.
        qrvltest::waitUntil([&] { return *Answers > 0; }, 2000);
        QList<qint64> ids;
        for (const GlobalSearchHit &hit : run.Hits())
            ids << hit.Item->idItem();
        return ids;
    }
};

TEST_F(GlobalSearchRoadTest, TheServerFindsWordsOfBodiesNotDownloaded)
{
    deliver("From: anna@example.org\r\nTo: test@example.org\r\nSubject: Harbour news\r\n\r\n"
            "The ferry leaves at noon.\r\n");
    deliver("From: anna@example.org\r\nTo: test@example.org\r\nSubject: Shopping\r\n\r\nbread and milk\r\n");
    ASSERT_NO_FATAL_FAILURE(check());
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    const qint64 news = messageIn(inbox, QStringLiteral("Harbour news"));
    const qint64 shopping = messageIn(inbox, QStringLiteral("Shopping"));
    ASSERT_NE(news, 0);
    ASSERT_NE(shopping, 0);
    // As an account that keeps only the headers has them.
    fresh->StartTransaction(1);
    TSQL *q = fresh->PrepareWriteSQL(1, QStringLiteral("update Messages set Body=null, BodyText=null "
                                                       "where idMessage in (:P0, :P1)"));
    q->Params()[0].SetAsInt64(news);
    q->Params()[1].SetAsInt64(shopping);
    q->ExecQuery();
    fresh->CommitTransaction(1);

    struct Case
    {
        const char *Name;
        QString Text;
        bool Offline;
        QList<qint64> Found;
        bool Answered;
    };
    const Case cases[] = {
        {"a word of one body", QStringLiteral("ferry"), false, {news}, true},
        {"offline: no server asked", QStringLiteral("ferry"), true, {}, false},
        {"a word of the other body", QStringLiteral("milk"), false, {shopping}, true},
        {"a word of a subject, found once", QStringLiteral("harbour"), false, {news}, true},
        {"nowhere", QStringLiteral("zeppelin"), false, {}, false},
    };
    for (const Case &c : cases) {
        MailServices::OfflineMode = c.Offline;
        int answers = 0;
        EXPECT_EQ(search(c.Text, &answers), c.Found) << c.Name;
        EXPECT_EQ(answers > 0, c.Answered) << c.Name;
    }
}

} // namespace
