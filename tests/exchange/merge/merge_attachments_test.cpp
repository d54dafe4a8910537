// Attachments merged after their owners, on two real files.

#include "tests/exchange/merge/merge_fixture.h"

#include "exchange/merge/merge_attachments.h"

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_services.h"

#include "app/core/exception.h"

namespace {

class MergeAttachments : public MergeTest
{
protected:
    // Two contacts paired by a first merge: Ann (in both files) and their records.
    void SetUp() override
    {
        MergeTest::SetUp();
        annFirst = addContact(*first, QStringLiteral("Ann"), QStringLiteral("Ash"));
        ASSERT_TRUE(mergeContacts(1));
        owners = LoadMergeRecords(mkContacts, *first, *second, stQRVLSync);
        ASSERT_EQ(owners->Count(), 1);
        annSecond = owners->Get(0)->idRecord();
    }

    qint64 attach(TDB &DB, qint64 Owner, const QString &Name, const QByteArray &Data, TDateTime Stamp = 0)
    {
        TAttachmentList list(&DB, Owner);
        TAttachment *a = list.AddNew();
        a->SetFileName(Name);
        if (!Data.isNull())
            a->SetData(Data);
        if (Stamp != 0)
            a->SetLastChanged(Stamp);
        StoreAttachment(*a, false);
        return a->idAttachment();
    }

    // "name=bytes" of the owner's attachments, sorted.
    QStringList attachmentsOf(TDB &DB, qint64 Owner)
    {
        TAttachmentList list(&DB, Owner);
        LoadAttachments(list, true);
        QStringList out;
        for (int i = 0; i < list.Count(); ++i)
            out.append(list.Get(i)->FileName() + u'=' + QString::fromUtf8(AttachmentData(*list.Get(i))));
        out.sort();
        return out;
    }

    bool merge(quint8 Mode, bool DeleteMissing = false)
    {
        return DbMergeAttachments(*first, *second, itContact, *owners, Mode, DeleteMissing, stQRVLSync);
    }

    qint64 annFirst = 0;
    qint64 annSecond = 0;
    std::unique_ptr<TMergeRecords> owners;
};

TEST_F(MergeAttachments, UnpairedAttachmentsTravelOnceToThePartnerOwner)
{
    struct Case
    {
        quint8 mode;
        QStringList firstAfter, secondAfter;
    } cases[] = {
        {1, {"a.txt=alpha"}, {"a.txt=alpha", "b.txt=beta"}},
        {2, {"a.txt=alpha", "b.txt=beta"}, {"b.txt=beta"}},
        {3, {"a.txt=alpha", "b.txt=beta"}, {"a.txt=alpha", "b.txt=beta"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        SetUp();
        attach(*first, annFirst, QStringLiteral("a.txt"), "alpha");
        attach(*second, annSecond, QStringLiteral("b.txt"), "beta");
        ASSERT_TRUE(merge(c.mode));
        EXPECT_EQ(attachmentsOf(*first, annFirst), c.firstAfter);
        EXPECT_EQ(attachmentsOf(*second, annSecond), c.secondAfter);
        ASSERT_TRUE(merge(c.mode));
        EXPECT_EQ(attachmentsOf(*first, annFirst), c.firstAfter) << "a repeat copies nothing again";
        EXPECT_EQ(attachmentsOf(*second, annSecond), c.secondAfter);
        TearDown();
    }
}

TEST_F(MergeAttachments, SameNamesOnPairedOwnersArePairedAndTheMasterWins)
{
    const TDateTime stamp = NowDateTime() - 1;
    attach(*first, annFirst, QStringLiteral("cv.pdf"), "mine", stamp);
    attach(*second, annSecond, QStringLiteral("cv.pdf"), "theirs", stamp);
    ASSERT_TRUE(merge(1));
    EXPECT_EQ(attachmentsOf(*second, annSecond), QStringList{QStringLiteral("cv.pdf=theirs")})
        << "equal stamps: paired, nothing copied";
    std::unique_ptr<TMergeRecords> records =
        LoadMergeRecords(mkAttachments + itContact, *first, *second, stQRVLSync);
    EXPECT_EQ(records->Count(), 1);

    SetUp();
    attach(*first, annFirst, QStringLiteral("cv.pdf"), "mine", stamp);
    attach(*second, annSecond, QStringLiteral("cv.pdf"), "theirs", stamp + 0.5);
    ASSERT_TRUE(merge(1));
    EXPECT_EQ(attachmentsOf(*second, annSecond), QStringList{QStringLiteral("cv.pdf=mine")});
    EXPECT_EQ(attachmentsOf(*first, annFirst), QStringList{QStringLiteral("cv.pdf=mine")});
}

TEST_F(MergeAttachments, ALinkedFileTravelsAsItsNameWithoutBeingRead)
{
    const QString link = QStringLiteral("/nonexistent/folder/report.pdf");
    attach(*first, annFirst, link, QByteArray());
    ASSERT_TRUE(merge(1));
    TAttachmentList list(second.get(), annSecond);
    LoadAttachments(list, true);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0)->FileName(), link);
    EXPECT_EQ(list.Get(0)->Size(), 0);
}

TEST_F(MergeAttachments, OwnersInTheTrashOrWithoutPartnerKeepTheirAttachmentsAtHome)
{
    const qint64 kept = attach(*first, annFirst, QStringLiteral("kept.txt"), "one");
    ASSERT_TRUE(merge(1));
    ASSERT_EQ(LoadMergeRecords(mkAttachments + itContact, *first, *second, stQRVLSync)->Count(), 1);
    {
        // Ann goes to the trash in the second file; her attachment takes no part, its record stays.
        auto list = contacts(*second);
        list->DeleteItem(list->Get(0), true, false);
        TAttachmentList own(first.get(), annFirst);
        LoadAttachments(own, true);
        TAttachment *changed = own.FindItem(kept);
        ASSERT_NE(changed, nullptr);
        changed->SetData("changed");
        changed->SetLastChanged(NowDateTime() + 1);
        StoreAttachment(*changed, false);
    }
    ASSERT_TRUE(merge(1, true));
    EXPECT_EQ(LoadMergeRecords(mkAttachments + itContact, *first, *second, stQRVLSync)->Count(), 1);
    TAttachmentList theirs(second.get(), annSecond);
    LoadAttachments(theirs, true);
    ASSERT_EQ(theirs.Count(), 1);
    EXPECT_EQ(AttachmentData(*theirs.Get(0)), QByteArray("one"));

    // An owner that was never copied (no record) keeps its attachment, which gets no record.
    const qint64 lone = addContact(*first, QStringLiteral("Lone"), QStringLiteral("Wolf"));
    attach(*first, lone, QStringLiteral("lone.txt"), "three");
    ASSERT_TRUE(merge(1));
    EXPECT_EQ(second->ReadFieldAsInteger(QStringLiteral("select count(*) from Attachments")), 1);
    EXPECT_EQ(LoadMergeRecords(mkAttachments + itContact, *first, *second, stQRVLSync)->Count(), 1);
}

TEST_F(MergeAttachments, ContentIdsOfNotePagesAreTranslatedAndOwnersMustHavePartners)
{
    std::unique_ptr<TMergeRecords> pages = LoadMergeRecords(mkNoteTabs, *first, *second, stQRVLSync);
    pages->Add(456, 123);
    struct Case
    {
        QString cid, expected;
    } cases[] = {
        {QStringLiteral("cid:123"), QStringLiteral("cid:456")},
        {QStringLiteral("cid:999"), QStringLiteral("cid:999")},
        {QStringLiteral("cid:abc"), QStringLiteral("cid:abc")},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        TAttachmentList source(first.get(), annFirst);
        TAttachment *a = source.AddNew();
        a->SetidParent(annFirst);
        a->SetFileName(QStringLiteral("image.png"));
        a->SetCID(c.cid);
        a->SetData("png");
        TAttachmentList target(second.get(), 0);
        TAttachment *b = target.AddNew();
        second->StartTransaction(1);
        CopyAttachmentAcross(*a, *b, 0, *owners, itNote, pages.get());
        second->CommitTransaction(1);
        EXPECT_EQ(b->CID(), c.expected) << c.cid.toStdString();
        EXPECT_EQ(b->idParent(), annSecond);
    }

    TAttachmentList source(first.get(), 0);
    TAttachment *orphan = source.AddNew();
    orphan->SetidParent(4242);
    TAttachmentList target(second.get(), 0);
    try {
        CopyAttachmentAcross(*orphan, *target.AddNew(), 0, *owners, itContact, nullptr);
        ADD_FAILURE() << "an owner without partner must fail";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Attachment sync error."));
    }
}

TEST_F(MergeAttachments, ADeletedAttachmentIsDeletedOnTheOtherSideOnlyWhenAsked)
{
    struct Case
    {
        bool deletedInFirst;
        quint8 mode;
        bool deleteMissing;
        int leftInFirst, leftInSecond;
    } cases[] = {
        // A deletion travels only towards the side that still has it, and only with DeleteMissing;
        // otherwise the survivor is unpaired again and copied back when the direction allows.
        {true, 1, false, 0, 1},  {true, 1, true, 0, 0},  {true, 2, true, 1, 1},
        {false, 2, false, 1, 0}, {false, 2, true, 0, 0}, {false, 1, true, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("deleted in %1, mode %2, delete missing %3")
                         .arg(c.deletedInFirst ? "first" : "second")
                         .arg(c.mode)
                         .arg(c.deleteMissing)
                         .toStdString());
        SetUp();
        attach(*first, annFirst, QStringLiteral("gone.txt"), "bytes");
        ASSERT_TRUE(merge(3));
        TDB &side = db(c.deletedInFirst);
        const qint64 id = side.ReadFieldAsInt64(QStringLiteral("select idAttachment from Attachments"));
        side.StartTransaction(1);
        DeleteAttachmentRows(side, QString::number(id));
        side.CommitTransaction(1);
        ASSERT_TRUE(merge(c.mode, c.deleteMissing));
        EXPECT_EQ(attachmentsOf(*first, annFirst).size(), c.leftInFirst);
        EXPECT_EQ(attachmentsOf(*second, annSecond).size(), c.leftInSecond);
        TearDown();
    }
}

} // namespace
