// Sync records against a real database: the view fills the user, the primary key guards one
// mapping per local item, and the IDStr column carries both remote ids.

#include "items/core/sync_info.h"

#include "tests/items/schema_database.h"

#include "db/engine/ib_error.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

namespace {

class SyncRecords : public SchemaDatabaseTest
{
protected:
    // The mappings of the whole table for one device, as "local:remote:hash:idstr" in local order.
    QStringList stored(TSyncType kind, qint32 device)
    {
        QStringList rows;
        TSQL *sql = db->PrepareReadSQL(QStringLiteral(
            "select idLocalRecord,idRecord,Hash,IDStr,idDatabase from SyncInfo where SyncType=:P0 and "
            "idDevice=:P1 order by idLocalRecord"));
        sql->Params()[0].SetAsShort(short(kind));
        sql->Params()[1].SetAsInteger(device);
        sql->ExecQuery();
        while (!sql->Eof()) {
            rows << QStringLiteral("%1:%2:%3:%4@%5")
                        .arg(sql->Fields(0).AsInt64())
                        .arg(sql->Fields(1).AsInt64())
                        .arg(sql->Fields(2).AsInteger())
                        .arg(sql->Fields(3).AsUTF8String())
                        .arg(sql->Fields(4).AsInteger());
            sql->Next();
        }
        sql->Close();
        return rows;
    }
};

TEST(SyncIDs, ColumnJoinsAndSplitsAtTheFirstComma)
{
    struct Case
    {
        QString id, id2, column, readId, readId2;
    };
    const Case cases[] = {
        {"abc", "", "abc", "abc", ""},
        {"abc", "etag-1", "abc,etag-1", "abc", "etag-1"},
        {"a,b", "", "a,b", "a", "b"},      // a comma inside IDStr cuts it
        {"a", "x,y", "a,x,y", "a", "x,y"}, // the second id keeps its commas
        {"", "", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column.toStdString());
        EXPECT_EQ(JoinSyncIDs(c.id, c.id2), c.column);
        QString a = "old", b = "old";
        SplitSyncIDs(c.column, a, b);
        EXPECT_EQ(a, c.readId);
        EXPECT_EQ(b, c.readId2);
    }
}

TEST(SyncIDs, SettersMarkChangesOnlyForNewValues)
{
    TSyncInfoList list(nullptr, stCalDav);
    list.Add(5, 7, 11, "href", "etag");
    TSyncInfo *info = list.Get(0);
    EXPECT_FALSE(info->Changed());
    EXPECT_TRUE(info->IsNew());

    info->SetIDStr("href");
    EXPECT_FALSE(info->Changed());
    EXPECT_EQ(info->ID2Str(), "etag");

    info->SetIDStr("other");
    EXPECT_TRUE(info->Changed());
    EXPECT_EQ(info->ID2Str(), "");

    info->SetChanged(false);
    info->SetHash(11);
    info->SetidRecord(5);
    info->SetidLocalRecord(7);
    EXPECT_FALSE(info->Changed());
    info->SetHash(12);
    EXPECT_TRUE(info->Changed());
}

TEST(SyncIDs, LookupsFollowTheirScanOrder)
{
    TSyncInfoList list(nullptr, stGoogle);
    EXPECT_TRUE(list.FindIDs(0, 0));
    EXPECT_EQ(list.IndexOfSyncInfo(qint64(1), true), -1);
    list.Add(100, 1, "r100", "");
    list.Add(1, 200, "r1", "");   // remote id equal to the first mapping's local id
    list.Add(300, 1, "r100", ""); // same local id again: the last one wins for IndexOf
    EXPECT_EQ(list.IndexOfSyncInfo(qint64(1), true), 2);
    EXPECT_EQ(list.IndexOfSyncInfo(qint64(1), false), 1);
    EXPECT_EQ(list.IndexOfSyncInfo(qint32(300)), 2);
    EXPECT_EQ(list.IndexOfSyncInfo(QStringLiteral("r100")), 2);
    EXPECT_EQ(list.IndexOfSyncInfo(QStringLiteral("R100")), -1);

    qint64 other = 0;
    ASSERT_TRUE(list.FindID(1, other, false));
    EXPECT_EQ(other, 100); // the first mapping decides, its local test first
    ASSERT_TRUE(list.FindID(200, other, false));
    EXPECT_EQ(other, 1);
    EXPECT_FALSE(list.FindID(300, other, true)); // only as a remote id
    ASSERT_TRUE(list.FindID(300, other, false));
    EXPECT_EQ(other, 1);
    QString text;
    ASSERT_TRUE(list.FindID(200, text));
    EXPECT_EQ(text, "r1");
    EXPECT_FALSE(list.FindID(100, text));

    EXPECT_TRUE(list.FindIDs(1, 100));
    EXPECT_TRUE(list.FindIDs(100, 1));
    EXPECT_FALSE(list.FindIDs(100, 200));
}

TEST_F(SyncRecords, AddStoreChangeAndReload)
{
    TSyncInfoList list(db.get(), stCardDav);
    list.Load(41, 7);
    ASSERT_EQ(list.Count(), 0);
    list.Add(9001, 1001, 5, "/card/1.vcf", "\"etag1\"");
    list.Add(9002, 1002, "/card/2.vcf", "");
    QList<std::pair<int, int>> progress;
    int steps = 0;
    list.OnStatusStep = [&] { ++steps; };
    list.OnProgress = [&](int p, int m) { progress.append({p, m}); };
    list.Store(true, false);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(progress.size(), 4);
    EXPECT_EQ(progress.last(), std::make_pair(3, 3));
    EXPECT_EQ(stored(stCardDav, 41),
              QStringList({"1001:9001:5:/card/1.vcf,\"etag1\"@7", "1002:9002:0:/card/2.vcf@7"}));

    // Stored again unchanged: nothing is inserted twice.
    list.Store(false, false);
    list.Get(1)->SetHash(77);
    list.Get(1)->SetID2Str("e2");
    list.Store(false, false);
    EXPECT_EQ(stored(stCardDav, 41),
              QStringList({"1001:9001:5:/card/1.vcf,\"etag1\"@7", "1002:9002:77:/card/2.vcf,e2@7"}));

    TSyncInfoList again(db.get(), stCardDav);
    again.Load(41, 7);
    ASSERT_EQ(again.Count(), 2);
    const int i = again.IndexOfSyncInfo(qint64(1002), true);
    ASSERT_GE(i, 0);
    EXPECT_EQ(again.Get(i)->IDStr(), "/card/2.vcf");
    EXPECT_EQ(again.Get(i)->ID2Str(), "e2");
    EXPECT_EQ(again.Get(i)->Hash(), 77);
    EXPECT_FALSE(again.Get(i)->IsNew());
    EXPECT_GT(again.Get(i)->LastChanged(), 0);

    // Another kind, device or database sees none of them.
    TSyncInfoList otherKind(db.get(), stCalDav);
    otherKind.Load(41, 7);
    TSyncInfoList otherDatabase(db.get(), stCardDav);
    otherDatabase.Load(41, 8);
    EXPECT_EQ(otherKind.Count() + otherDatabase.Count(), 0);

    again.Delete(qint32(41), qint32(7));
    EXPECT_TRUE(stored(stCardDav, 41).isEmpty());
    EXPECT_EQ(again.Count(), 2); // the entries stay
}

TEST_F(SyncRecords, OneMappingPerLocalItem)
{
    TSyncInfoList list(db.get(), stiCloud);
    list.Load(42, 1);
    list.Add(1, 500, "a", "");
    list.Store(false, false);
    TSyncInfoList twice(db.get(), stiCloud);
    twice.Load(42, 1);
    twice.Add(2, 500, "b", "");
    EXPECT_THROW(twice.Store(false, false), EIBError);
    db->RollbackTransaction(1);
    EXPECT_EQ(stored(stiCloud, 42), QStringList({"500:1:0:a@1"}));
}

TEST_F(SyncRecords, SingleStoreMovesToAnotherDatabase)
{
    TSyncInfoList list(db.get(), stIMAP);
    list.Load(43, 10);
    TSyncInfo *info = list.Get(list.Add(77, 700, "uid77", ""));
    info->Store(0);
    EXPECT_EQ(stored(stIMAP, 43), QStringList({"700:77:0:uid77@10"}));
    info->SetidRecord(78);
    info->Store(11);
    EXPECT_EQ(stored(stIMAP, 43), QStringList({"700:78:0:uid77@11"}));
    EXPECT_FALSE(info->Changed());
}

TEST_F(SyncRecords, DeleteByCommaListRemovesOnlyListedLocalIds)
{
    TSyncInfoList list(db.get(), stAndroid);
    list.Load(44, 0);
    for (int i = 1; i <= 4; ++i)
        list.Add(i, 800 + i, QString::number(i), "");
    list.Store(false, false);
    // An entry that is not a number is passed over, not written into any statement.
    list.Delete(QStringLiteral("802, 804,0 or 1=1,999"), false);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(stored(stAndroid, 44), QStringList({"801:1:0:1@0", "803:3:0:3@0"}));
    list.Delete(list.IndexOfSyncInfo(qint64(801), true), false);
    list.Delete(-1, false);
    EXPECT_EQ(stored(stAndroid, 44), QStringList({"803:3:0:3@0"}));
}

} // namespace
