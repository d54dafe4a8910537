// Merge records, their lookups, and access masks between the users of two files.

#include "tests/exchange/merge/merge_fixture.h"

namespace {

class MergeRecords : public MergeTest
{
protected:
    // Adds users by login name and returns the list reloaded (masks assigned by the database).
    std::unique_ptr<TUserList> addUsers(TDB &DB, const QStringList &Names)
    {
        TUserList users(&DB);
        users.Load();
        for (const QString &name : Names)
            users.AddNew()->SetName(name);
        users.Store();
        // A second list reads the users back, so the masks handed out are the stored ones.
        auto loaded = std::make_unique<TUserList>(&DB);
        loaded->Load();
        return loaded;
    }
};

TEST_F(MergeRecords, AccessMasksFollowTheUsersByLoginName)
{
    // Inserted in different orders, so the same login holds different bits in the two files.
    auto firstUsers = addUsers(*first, {QStringLiteral("ANNA"), QStringLiteral("BEN")});
    auto secondUsers =
        addUsers(*second, {QStringLiteral("CARL"), QStringLiteral("DORA"), QStringLiteral("BEN")});
    // A login the file lacks gives 0, and the assertions below end the test if ANNA or BEN got no
    // bit in the first file.
    auto mask = [](const TUserList &users, const char *name) {
        const TUser *user = users.FindUserByName(QLatin1String(name));
        return user ? quint64(user->Mask()) : quint64(0);
    };
    const quint64 annaFirst = mask(*firstUsers, "ANNA"), benFirst = mask(*firstUsers, "BEN");
    const quint64 benSecond = mask(*secondUsers, "BEN"), carlSecond = mask(*secondUsers, "CARL");
    ASSERT_NE(annaFirst, 0u);
    ASSERT_NE(benFirst, 0u);
    ASSERT_NE(benFirst, benSecond) << "the case needs the bits to differ";
    // Bits travel by login: ANNA and BEN together give only BEN's bit of the second file, since
    // ANNA has no namesake there, and ANNA alone gives 0. The full mask is the exception: it stays
    // full instead of shrinking to the users both files know.
    struct Case
    {
        quint64 mask;
        bool fromFirst;
        quint64 expected;
    } cases[] = {
        {0, true, 0},
        {~quint64(0), true, ~quint64(0)},
        {annaFirst | benFirst, true, benSecond},
        {annaFirst, true, 0},
        {benSecond | carlSecond, false, benFirst},
        {quint64(1) << 62, true, 0}, // a bit nobody holds
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.fromFirst ? ConvertAccessMask(c.mask, *firstUsers, *secondUsers)
                              : ConvertAccessMask(c.mask, *secondUsers, *firstUsers),
                  c.expected)
            << std::hex << c.mask;
}

TEST_F(MergeRecords, LoadedFromTheFirstFileWhenItHoldsThemElseFromTheSecond)
{
    {
        std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkNotes, *first, *second, stQRVLSync);
        EXPECT_EQ(records->List().DB(), second.get()) << "a first merge keeps its records in the second file";
        // Add takes the second file's id first and the first file's id second; the latter comes
        // back as idLocalRecord below.
        records->Add(20, 10);
        records->Store(false);
    }
    {
        // Records of the same kind kept in the first file (written by an earlier merge the other way).
        TSyncInfoList kept(first.get(), stQRVLSync);
        kept.Load(second->idDB(), mkEvents);
        kept.Add(200, 100, QString(), QString());
        kept.Store(true, false);
    }
    // The file is chosen for each kind: events kept in the first file must not draw the notes
    // there too.
    std::unique_ptr<TMergeRecords> notes = LoadMergeRecords(mkNotes, *first, *second, stQRVLSync);
    EXPECT_EQ(notes->List().DB(), second.get());
    ASSERT_EQ(notes->Count(), 1);
    EXPECT_EQ(notes->Get(0)->idLocalRecord(), 10);
    std::unique_ptr<TMergeRecords> events = LoadMergeRecords(mkEvents, *first, *second, stQRVLSync);
    EXPECT_EQ(events->List().DB(), first.get());
    ASSERT_EQ(events->Count(), 1);
    EXPECT_EQ(events->Get(0)->idRecord(), 200);
    // Another sync type keeps records of its own.
    EXPECT_EQ(LoadMergeRecords(mkNotes, *first, *second, stAndroid)->Count(), 0);
}

TEST_F(MergeRecords, LookupsFindPartnersInEitherColumnAndSurviveDeletes)
{
    std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkContacts, *first, *second, stQRVLSync);
    // Makes the pairs (101, 1) to (105, 5). Delete takes a position counted from 0, so 2 is the
    // third pair.
    for (qint64 i = 1; i <= 5; ++i)
        records->Add(100 + i, i);
    first->StartTransaction(1);
    second->StartTransaction(1);
    records->Delete(2); // the pair (103, 3)
    first->CommitTransaction(1);
    second->CommitTransaction(1);
    // FindID accepts an id of either file and gives the one on the other side. The ids 104 and 5
    // belong to pairs added after the deleted one, so they would miss if the lookup kept the old
    // positions.
    struct Case
    {
        qint64 id;
        bool found;
        qint64 partner;
    } cases[] = {{1, true, 101},  {104, true, 4}, {3, false, 0},
                 {103, false, 0}, {5, true, 105}, {0, false, 0}};
    for (const Case &c : cases) {
        qint64 partner = 0;
        EXPECT_EQ(records->FindID(c.id, partner), c.found) << c.id;
        if (c.found)
            EXPECT_EQ(partner, c.partner) << c.id;
    }
    // FindIDs takes the two ids in either order and treats two zeros as a match. Ids that are both
    // known but belong to different pairs, such as 4 and 105, do not match.
    EXPECT_TRUE(records->FindIDs(4, 104));
    EXPECT_TRUE(records->FindIDs(104, 4));
    EXPECT_TRUE(records->FindIDs(0, 0));
    EXPECT_FALSE(records->FindIDs(4, 105));
    EXPECT_FALSE(records->FindIDs(3, 103));
    // Unlike FindID, this lookup has a direction: true goes from the first file to the second.
    // Without records the id comes back unchanged.
    EXPECT_EQ(TranslateMergeId(2, records.get(), true), 102);
    EXPECT_EQ(TranslateMergeId(102, records.get(), false), 2);
    EXPECT_EQ(TranslateMergeId(102, records.get(), true), 0) << "a second-file id is no first-file id";
    EXPECT_EQ(TranslateMergeId(0, records.get(), true), 0);
    EXPECT_EQ(TranslateMergeId(77, nullptr, true), 77);
}

TEST_F(MergeRecords, AnUncommittedTypeIsRolledBackInBothFiles)
{
    std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkContacts, *first, *second, stQRVLSync);
    {
        // The scope ends with no commit, so the destructor has to roll back both files, including
        // the record that Store has already written.
        TMergeTransactions transactions(*first, *second);
        records->Add(7, 8);
        records->Store(true);
    }
    EXPECT_FALSE(first->InTransaction(1));
    EXPECT_FALSE(second->InTransaction(1));
    EXPECT_EQ(recordCount(*second, mkContacts), 0);
}

} // namespace
