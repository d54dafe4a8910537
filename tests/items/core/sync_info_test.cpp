// Sync records against a real database: the view fills the user, the primary key guards one
// mapping per local item, and the IDStr column carries both remote ids.

#include "items/core/sync_info.h"

#include "tests/items/schema_database.h"

#include "db/engine/ib_error.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The look-ups as a scan of the list in its order gives them, with their first-match and
// last-match rules: what the indexed list must answer.
struct ScanLookups
{
    const TSyncInfoList &list;

    int lastWhere(const std::function<bool(const TSyncInfo &)> &matches) const
    {
        for (int i = list.Count() - 1; i >= 0; --i)
            if (matches(*list.Get(i)))
                return i;
        return -1;
    }
    int indexOf(qint64 id, bool local) const
    {
        return lastWhere(
            [&](const TSyncInfo &s) { return (local ? s.idLocalRecord() : s.idRecord()) == id; });
    }
    int indexOf(const QString &text) const
    {
        return lastWhere([&](const TSyncInfo &s) { return s.IDStr() == text; });
    }
    std::optional<qint64> findID(qint64 id, bool onlyLocal) const
    {
        for (int i = 0; i < list.Count(); ++i) {
            if (list.Get(i)->idLocalRecord() == id)
                return list.Get(i)->idRecord();
            if (!onlyLocal && list.Get(i)->idRecord() == id)
                return list.Get(i)->idLocalRecord();
        }
        return std::nullopt;
    }
    std::optional<QString> findText(qint64 id) const
    {
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->idLocalRecord() == id)
                return list.Get(i)->IDStr();
        return std::nullopt;
    }
    bool findIDs(qint64 a, qint64 b) const
    {
        if (a == 0 && b == 0)
            return true;
        for (int i = 0; i < list.Count(); ++i) {
            const TSyncInfo &s = *list.Get(i);
            if ((s.idLocalRecord() == a && s.idRecord() == b) ||
                (s.idRecord() == a && s.idLocalRecord() == b))
                return true;
        }
        return false;
    }
};

// Every look-up of the list for the small ids and texts the cases use, against the scan.
void ExpectScanAnswers(const TSyncInfoList &list)
{
    const ScanLookups scan{list};
    const QString texts[] = {"", "a", "b", "c", "A"};
    for (qint64 id = -1; id <= 6; ++id) {
        SCOPED_TRACE(testing::Message() << "id " << id);
        EXPECT_EQ(list.IndexOfSyncInfo(id, true), scan.indexOf(id, true));
        EXPECT_EQ(list.IndexOfSyncInfo(id, false), scan.indexOf(id, false));
        EXPECT_EQ(list.IndexOfSyncInfo(qint32(id)), scan.indexOf(id, false));
        for (bool onlyLocal : {false, true}) {
            qint64 other = -99;
            const bool found = list.FindID(id, other, onlyLocal);
            const std::optional<qint64> expected = scan.findID(id, onlyLocal);
            EXPECT_EQ(found, expected.has_value()) << "only local " << onlyLocal;
            EXPECT_EQ(other, expected.value_or(-99)) << "only local " << onlyLocal;
        }
        QString text = "unset";
        const bool found = list.FindID(id, text);
        EXPECT_EQ(found, scan.findText(id).has_value());
        EXPECT_EQ(text, scan.findText(id).value_or("unset"));
        for (qint64 other = -1; other <= 6; ++other)
            EXPECT_EQ(list.FindIDs(id, other), scan.findIDs(id, other)) << "and " << other;
    }
    for (const QString &text : texts)
        EXPECT_EQ(list.IndexOfSyncInfo(text), scan.indexOf(text)) << "text " << text.toStdString();
}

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

// Duplicate ids in every key, changes that move an entry between keys (also back before later
// entries of its old key), removals in the middle and at both ends, re-adds and a clear: after
// each step the indexed look-ups answer as the scan does.
TEST_F(SyncRecords, IndexedLookupsAnswerAsAScanInListOrder)
{
    enum Op { Add, SetLocal, SetRemote, SetText, SetText2, Remove, RemoveLocalIds, Clear };
    struct Step
    {
        Op op;
        int index;
        qint64 a, b;
        const char *text;
    };
    const Step steps[] = {
        {Add, 0, 1, 2, "a"},
        {Add, 0, 2, 1, "b"}, // each id once local and once remote
        {Add, 0, 1, 3, "a"}, // remote 1 and text a twice
        {Add, 0, 4, 2, "c"}, // local 2 twice
        {Add, 0, 0, 0, ""},
        {Add, 0, 3, 3, "a"}, // one entry matching both ways
        {Add, 0, 0, 0, ""},
        {SetLocal, 3, 1, 0, ""}, // the fourth entry joins local 1 after an older one
        {SetLocal, 0, 5, 0, ""}, // the first leaves local 2 for a new key
        {SetRemote, 5, 2, 0, ""},
        {SetRemote, 1, 1, 0, ""}, // the second joins remote 1 before a later entry
        {SetText, 2, 0, 0, "b"},
        {SetText, 6, 0, 0, "a"},
        {SetText2, 0, 0, 0, "etag"}, // the second id is no key
        {Remove, 2, 0, 0, ""},
        {Remove, 0, 0, 0, ""},
        {Add, 0, 1, 2, "a"}, // re-added behind the others
        {Add, 0, 5, 5, "b"},
        {Remove, 5, 0, 0, ""}, // the last entry
        {SetLocal, 1, 2, 0, ""},
        {SetText, 0, 0, 0, "c"},
        {RemoveLocalIds, 0, 0, 0, "2,1"},
        {Add, 0, 6, 1, "a"},
        {Clear, 0, 0, 0, ""},
        {Add, 0, 1, 1, "a"},
        {Add, 0, 1, 1, "a"},
        {Remove, 0, 0, 0, ""},
    };
    TSyncInfoList list(db.get(), stOwnCloud);
    list.Load(45, 0);
    ExpectScanAnswers(list);
    for (size_t n = 0; n < std::size(steps); ++n) {
        const Step &step = steps[n];
        SCOPED_TRACE(testing::Message() << "after step " << n);
        const QString text = QString::fromLatin1(step.text);
        switch (step.op) {
        case Add:
            list.Add(step.a, step.b, text, "");
            break;
        case SetLocal:
            list.Get(step.index)->SetidLocalRecord(step.a);
            break;
        case SetRemote:
            list.Get(step.index)->SetidRecord(step.a);
            break;
        case SetText:
            list.Get(step.index)->SetIDStr(text);
            break;
        case SetText2:
            list.Get(step.index)->SetID2Str(text);
            break;
        case Remove:
            list.Delete(step.index, false);
            break;
        case RemoveLocalIds:
            list.Delete(text, false);
            break;
        case Clear:
            list.Clear();
            break;
        }
        ExpectScanAnswers(list);
    }
}

// Mappings read back from the table are found by the keys they were stored with, and moved
// between keys like added ones.
TEST_F(SyncRecords, LoadedMappingsAreIndexedByTheirStoredKeys)
{
    TSyncInfoList list(db.get(), stOwnCloud);
    list.Load(46, 2);
    list.Add(1, 1, "a", "");
    list.Add(1, 2, "a", "e2");
    list.Add(3, 3, "b", "");
    list.Add(0, 4, "", "");
    list.Store(false, false);

    TSyncInfoList loaded(db.get(), stOwnCloud);
    loaded.Add(6, 6, "c", ""); // gone with the load
    loaded.Load(46, 2);
    ASSERT_EQ(loaded.Count(), 4);
    ExpectScanAnswers(loaded);
    EXPECT_EQ(loaded.IndexOfSyncInfo(qint64(6), true), -1);
    EXPECT_EQ(loaded.IndexOfSyncInfo(QStringLiteral("c")), -1);
    ASSERT_GE(loaded.IndexOfSyncInfo(qint64(2), true), 0);
    EXPECT_EQ(loaded.Get(loaded.IndexOfSyncInfo(qint64(2), true))->IDStr(), "a");

    loaded.Get(0)->SetIDStr("c");
    loaded.Get(3)->SetidRecord(5);
    loaded.Get(2)->SetidLocalRecord(6);
    ExpectScanAnswers(loaded);
}

// Each look-up at this size is one probe of an index, not a scan: the whole test is quick with
// the index and would take a scan about 10^10 steps. As in a first upload, the mappings get their
// remote ids after they were made, in list order; half the remote ids are taken twice.
TEST(SyncIDs, HundredThousandLookupsOverAHundredThousandMappings)
{
    const int count = 100000, half = count / 2;
    TSyncInfoList list(nullptr, stOwnCloud);
    for (int i = 0; i < count; ++i)
        list.Add(0, i + 1, "", "");
    for (int i = 0; i < count; ++i) {
        list.Get(i)->SetidRecord(1000000 + i % half);
        list.Get(i)->SetIDStr(QStringLiteral("r%1").arg(i % half));
    }
    EXPECT_EQ(list.IndexOfSyncInfo(qint64(0), false), -1);
    EXPECT_EQ(list.IndexOfSyncInfo(QString()), -1);
    int wrong = 0;
    for (int i = 0; i < count; ++i) {
        const qint64 remote = 1000000 + i % half;
        const int lastOfRemote = i % half + half;
        qint64 other = 0;
        QString text;
        wrong += list.IndexOfSyncInfo(qint64(i + 1), true) != i;
        wrong += list.IndexOfSyncInfo(remote, false) != lastOfRemote;
        wrong += list.IndexOfSyncInfo(QStringLiteral("r%1").arg(i % half)) != lastOfRemote;
        wrong += !list.FindID(remote, other, false) || other != i % half + 1;
        wrong += !list.FindID(qint64(i + 1), text) || text != QStringLiteral("r%1").arg(i % half);
        wrong += !list.FindIDs(remote, qint64(i + 1));
        wrong += list.FindIDs(remote, qint64(i + 2 + (i % 2 ? 0 : half)));
    }
    EXPECT_EQ(wrong, 0);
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
