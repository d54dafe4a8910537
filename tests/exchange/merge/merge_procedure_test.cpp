// The shared per-type procedure, driven through the contact merge on two real files.

#include "tests/exchange/merge/merge_fixture.h"

#include "exchange/merge/merge_procedure.h"

#include "items/core/item_services.h"

#include "app/core/exception.h"
#include "items/modules/contact_field_ids.h"

namespace {

TEST(MergeChangeRules, RecordedAndMatchedPairs)
{
    using C = TMergeCopy;
    // Stamps: record 10; "new" is 20, "newer" 30, "old" 5.
    struct Case
    {
        double first, second, record;
        quint8 mode;
        C recorded;
    } cases[] = {
        {5, 20, 10, 1, C::FirstToSecond},  // second changed, first is master
        {5, 20, 10, 2, C::SecondToFirst},  // second changed, second is master
        {30, 20, 10, 3, C::FirstToSecond}, // both changed, first newer
        {20, 30, 10, 3, C::SecondToFirst}, // both changed, second newer
        {20, 20, 10, 3, C::SecondToFirst}, // the same instant: the second wins
        {20, 5, 10, 1, C::FirstToSecond},  // only the first changed
        {20, 5, 10, 2, C::SecondToFirst},  // ... the master still wins
        {20, 5, 10, 3, C::FirstToSecond},  {5, 5, 10, 1, C::None}, {5, 5, 10, 3, C::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RecordedPairCopy(c.first, c.second, c.record, c.mode), c.recorded)
            << c.first << " " << c.second << " " << c.record << " mode " << int(c.mode);

    struct Matched
    {
        double first, second;
        quint8 mode;
        C copy;
    } matched[] = {
        {5, 5, 1, C::None},          {5, 5, 3, C::None},          {5, 9, 1, C::FirstToSecond},
        {9, 5, 2, C::SecondToFirst}, {9, 5, 3, C::FirstToSecond}, {5, 9, 3, C::SecondToFirst},
    };
    for (const Matched &m : matched)
        EXPECT_EQ(MatchedPairCopy(m.first, m.second, m.mode), m.copy) << m.first << " " << m.second;
}

class MergeProcedure : public MergeTest
{
};

TEST_F(MergeProcedure, FirstMergeStoresRecordsInTheSecondFileAndARepeatWritesNothing)
{
    struct Case
    {
        quint8 mode;
        QStringList firstAfter, secondAfter;
        int records;
    } cases[] = {
        {1, {"Ann Ash"}, {"Ann Ash", "Bob Birch"}, 1},
        {2, {"Ann Ash", "Bob Birch"}, {"Bob Birch"}, 1},
        {3, {"Ann Ash", "Bob Birch"}, {"Ann Ash", "Bob Birch"}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        SetUp();
        addContact(*first, QStringLiteral("Ann"), QStringLiteral("Ash"));
        addContact(*second, QStringLiteral("Bob"), QStringLiteral("Birch"));
        ASSERT_TRUE(mergeContacts(c.mode));
        EXPECT_EQ(contactNames(*first), c.firstAfter);
        EXPECT_EQ(contactNames(*second), c.secondAfter);
        EXPECT_EQ(recordCount(*second, mkContacts), c.records);
        EXPECT_EQ(recordCount(*first, mkContacts), 0);
        EXPECT_EQ(MergedItemCounts[itContact], c.records);

        // The same merge again: pairs found through the records, both sides unchanged.
        auto stamps = [this](TDB &DB) {
            QStringList out;
            auto list = contacts(DB);
            for (int i = 0; i < list->Count(); ++i)
                out.append(QString::number(list->Get(i)->idItem()) + u'@' +
                           QString::number(list->Get(i)->LastChanged(), 'f', 8));
            out.sort();
            return out;
        };
        const QStringList firstBefore = stamps(*first), secondBefore = stamps(*second);
        ClearMergeCounts();
        ASSERT_TRUE(mergeContacts(c.mode));
        EXPECT_EQ(stamps(*first), firstBefore);
        EXPECT_EQ(stamps(*second), secondBefore);
        EXPECT_EQ(MergedItemCounts[itContact], 0);
        EXPECT_EQ(SkippedItemCounts[itContact], c.records);
        EXPECT_EQ(recordCount(*second, mkContacts), c.records);
        TearDown();
    }
}

TEST_F(MergeProcedure, DeletionsSinceTheLastMergeFollowModeAndDeleteMissing)
{
    struct Case
    {
        bool deletedInFirst;
        quint8 mode;
        bool deleteMissing;
        bool inFirst, inSecond;
    } cases[] = {
        {true, 1, false, false, true},  {true, 1, true, false, false},  {true, 2, false, true, true},
        {true, 2, true, true, true},    {true, 3, false, false, true},  {true, 3, true, false, false},
        {false, 1, false, true, true},  {false, 1, true, true, true},   {false, 2, false, true, false},
        {false, 2, true, false, false}, {false, 3, false, true, false}, {false, 3, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("deleted in %1, mode %2, delete missing %3")
                         .arg(c.deletedInFirst ? "first" : "second")
                         .arg(c.mode)
                         .arg(c.deleteMissing)
                         .toStdString());
        SetUp();
        addContact(*first, QStringLiteral("Kim"), QStringLiteral("Keel"));
        addContact(*first, QStringLiteral("Lou"), QStringLiteral("Lark"));
        ASSERT_TRUE(mergeContacts(3));
        auto list = contacts(db(c.deletedInFirst));
        TQRVLItem *gone = nullptr;
        for (int i = 0; i < list->Count(); ++i)
            if (list->Get(i)->GetFieldByID(ContactField::FirstName) == QLatin1String("Kim"))
                gone = list->Get(i);
        ASSERT_NE(gone, nullptr);
        list->DeleteItem(gone, false, false);

        ASSERT_TRUE(mergeContacts(c.mode, c.deleteMissing));
        EXPECT_EQ(contactNames(*first).contains(QStringLiteral("Kim Keel")), c.inFirst);
        EXPECT_EQ(contactNames(*second).contains(QStringLiteral("Kim Keel")), c.inSecond);
        // The untouched pair is never disturbed, and nothing is duplicated.
        EXPECT_EQ(contactNames(*first).count(QStringLiteral("Lou Lark")), 1);
        EXPECT_EQ(contactNames(*second).count(QStringLiteral("Lou Lark")), 1);
        EXPECT_LE(contactNames(*first).count(QStringLiteral("Kim Keel")), 1);
        TearDown();
    }
}

TEST_F(MergeProcedure, EqualItemsWithEqualStampsArePairedAndSkipped)
{
    for (TDB *side : {first.get(), second.get()}) {
        TContactList list(side, false, false, false);
        TContact *c = list.AddNew();
        c->SetFieldByID(ContactField::FirstName, QStringLiteral("Eve"));
        c->SetFieldByID(ContactField::Company, QStringLiteral("Acme"));
        c->SetLastChanged(45000.5);
        list.Store(false);
    }
    const qint64 secondId = contacts(*second)->Get(0)->idItem();
    ASSERT_TRUE(mergeContacts(1));
    EXPECT_EQ(contactNames(*second).size(), 1);
    EXPECT_EQ(contacts(*second)->Get(0)->idItem(), secondId);
    EXPECT_EQ(SkippedItemCounts[itContact], 1);
    EXPECT_EQ(MergedItemCounts[itContact], 0);
    EXPECT_EQ(recordCount(*second, mkContacts), 1);
}

TEST_F(MergeProcedure, ChangedPairFollowsTheMasterEvenWhenTheSlaveIsNewer)
{
    addContact(*first, QStringLiteral("Ida"), QStringLiteral("Iron"));
    ASSERT_TRUE(mergeContacts(3));
    auto change = [this](TDB &DB, const QString &company, TDateTime stamp) {
        auto list = contacts(DB);
        list->Get(0)->SetFieldByID(ContactField::Company, company);
        list->Get(0)->SetLastChanged(stamp);
        list->Store(false);
    };
    const TDateTime now = NowDateTime();
    change(*first, QStringLiteral("Old Ltd"), now + 1);
    change(*second, QStringLiteral("New Ltd"), now + 2);
    ClearMergeCounts();
    ASSERT_TRUE(mergeContacts(1));
    EXPECT_EQ(contacts(*second)->Get(0)->GetFieldByID(ContactField::Company), QStringLiteral("Old Ltd"));
    EXPECT_EQ(contacts(*first)->Get(0)->GetFieldByID(ContactField::Company), QStringLiteral("Old Ltd"));
    EXPECT_EQ(MergedItemCounts[itContact], 1);
}

TEST_F(MergeProcedure, PrivateItemsThatMayNotBeExportedStayWithTheirRecords)
{
    addContact(*first, QStringLiteral("Pat"), QStringLiteral("Pine"));
    ASSERT_TRUE(mergeContacts(1));
    {
        auto list = contacts(*first);
        list->Get(0)->SetAccess(0);
        list->Store(false);
        auto partner = contacts(*second);
        partner->DeleteItem(partner->Get(0), false, false);
    }
    ItemModelSettings().ExportPrivate = false;
    const bool merged = mergeContacts(1, true);
    ItemModelSettings().ExportPrivate = true;
    ASSERT_TRUE(merged);
    EXPECT_TRUE(contactNames(*second).isEmpty());
    EXPECT_EQ(contactNames(*first), QStringList{QStringLiteral("Pat Pine")});
    EXPECT_EQ(recordCount(*second, mkContacts), 1);
}

TEST_F(MergeProcedure, FilterOfAbsentIdsPairsNothingButStillTakesTheSecondFilesItems)
{
    addContact(*first, QStringLiteral("Ann"), QStringLiteral("Ash"));
    addContact(*second, QStringLiteral("Bob"), QStringLiteral("Birch"));
    args.Filter = QStringLiteral("12345");
    ASSERT_TRUE(mergeContacts(3));
    EXPECT_EQ(contactNames(*first), (QStringList{QStringLiteral("Ann Ash"), QStringLiteral("Bob Birch")}));
    EXPECT_EQ(contactNames(*second), QStringList{QStringLiteral("Bob Birch")});
}

TEST_F(MergeProcedure, CopiedIdsAreListedOnTheSideTheyCameFrom)
{
    const qint64 ann = addContact(*first, QStringLiteral("Ann"), QStringLiteral("Ash"));
    const qint64 bob = addContact(*second, QStringLiteral("Bob"), QStringLiteral("Birch"));
    ASSERT_TRUE(mergeContacts(3));
    EXPECT_EQ(copiedFromFirst, QStringList{QString::number(ann)});
    EXPECT_EQ(copiedFromSecond, QStringList{QString::number(bob)});
}

TEST_F(MergeProcedure, CancelOrErrorInTheMiddleOfATypeLeavesNoneOfItsWrites)
{
    struct Case
    {
        InterruptingWindow::Action action;
        bool afterPairing; // interrupt the deletion pass of a second merge instead of a first walk
    } cases[] = {
        {InterruptingWindow::Cancel, false},
        {InterruptingWindow::Fail, false},
        {InterruptingWindow::Cancel, true},
        {InterruptingWindow::Fail, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.action) * 10 + int(c.afterPairing));
        SetUp();
        for (const char *name : {"Abe", "Bea", "Cid"})
            addContact(*first, QLatin1String(name), QStringLiteral("First"));
        for (const char *name : {"Dan", "Eli", "Fay"})
            addContact(*second, QLatin1String(name), QStringLiteral("Second"));
        if (c.afterPairing) {
            ASSERT_TRUE(mergeContacts(3));
            // Gone on one side: the deletion pass would drop its record and delete the partner.
            auto list = contacts(*first);
            list->DeleteItem(list->Get(0), false, false);
        }
        const QStringList firstBefore = contactNames(*first), secondBefore = contactNames(*second);
        const int recordsBefore = recordCount(*second, mkContacts);

        // The first merge is interrupted in its walk over the three contacts of the second file,
        // the second one in its deletion pass over the six records.
        const int max = c.afterPairing ? 6 : 3;
        StatusWindowFactory = [&] { return std::make_unique<InterruptingWindow>(1, max, c.action); };
        OpenStatus(QStringLiteral("Merge"), 0, true);
        if (c.action == InterruptingWindow::Fail)
            EXPECT_THROW(mergeContacts(3, true), Exception);
        else
            EXPECT_FALSE(mergeContacts(3, true));
        CloseStatus();
        StatusWindowFactory = nullptr;

        EXPECT_FALSE(first->InTransaction(1));
        EXPECT_FALSE(second->InTransaction(1));
        EXPECT_EQ(contactNames(*first), firstBefore);
        EXPECT_EQ(contactNames(*second), secondBefore);
        EXPECT_EQ(recordCount(*second, mkContacts), recordsBefore);

        // Run to the end it makes every copy once.
        ASSERT_TRUE(mergeContacts(3, true));
        EXPECT_EQ(contactNames(*first), contactNames(*second));
        EXPECT_EQ(contactNames(*first).size(), c.afterPairing ? 5 : 6);
        TearDown();
    }
}

} // namespace
