/*
 * Checks the binary stream format of items at three levels: single strings and numbers, whole item
 * records, and lists of items. Expected bytes come from literals in the tests or from sample
 * files, so writer and reader are each held to a fixed layout and not merely to each other. The
 * record tests share one sample item whose fields differ enough to expose a swapped or skipped
 * one. Broken input must end in EItemStreamError, while zero or negative counts are accepted as
 * empty lists.
 */
#include "items/core/item_stream.h"

#include "items/core/attachments.h"
#include "items/core/links.h"
#include "test_items.h"
#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QtEndian>

namespace {

// Runs the given write function against an in-memory device and returns the bytes it produced. The
// buffer lives only for this call, so the function must finish its writing before it returns.
QByteArray written(const std::function<void(QIODevice &)> &write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    return buffer.data();
}

TEST(ItemStream, StringLayout)
{
    // The length prefix counts UTF-16 code units, not bytes: "abc" gives 3, then 6 bytes of text,
    // 10 in all. The explicit size is needed because QByteArray would otherwise stop at the first
    // zero byte of the literal.
    EXPECT_EQ(written([](QIODevice &s) { WriteStreamString(s, QStringLiteral("abc")); }),
              QByteArray("\x03\0\0\0a\0b\0c\0", 10));
    EXPECT_EQ(written([](QIODevice &s) { WriteStreamString(s, QString()); }), QByteArray("\0\0\0\0", 4));
    // A character outside the basic plane counts as two code units.
    const QString memo = QString::fromUtf8("\xF0\x9F\x93\x9D");
    QByteArray bytes = written([&](QIODevice &s) { WriteStreamString(s, memo); });
    EXPECT_EQ(bytes.size(), 4 + 4);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(ReadStreamString(buffer), memo);
}

TEST(ItemStream, IntegersAreLittleEndian)
{
    EXPECT_EQ(written([](QIODevice &s) { WriteStreamInt32(s, 0x01020304); }),
              QByteArray("\x04\x03\x02\x01", 4));
    // -2 in two's complement is FF...FE, so the low byte FE has to come first and seven FF bytes
    // follow.
    EXPECT_EQ(written([](QIODevice &s) { WriteStreamInt64(s, -2); }),
              QByteArray(8, '\xFF').replace(0, 1, "\xFE"));
    QByteArray bytes = written([](QIODevice &s) { WriteStreamDouble(s, 45000.5); });
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(ReadStreamDouble(buffer), 45000.5);
}

class ItemStreamRecords : public ::testing::Test
{
protected:
    // Declared before the list, so it is constructed first and destroyed only after the list and
    // its items are gone.
    ItemStateGuard guard;
    TTestItemList list;

    // Builds the item that the layout sample describes. Changing a value or the order of the
    // attachments here breaks the byte comparison with the sample, and a change to the body text
    // or the link text also shifts the offset used in setLinkId.
    TTestItem *sampleItem()
    {
        TTestItem *item = list.AddItem(QString::fromUtf8("Pl\xC3\xA4ne \xF0\x9F\x93\x9D"));
        item->SetidItem(0x0200000000000001LL);
        item->SetMasks(AccessEverybody, 0);
        item->SetParentDirect(0x0200000000000002LL);
        // Sets only the formatted subject; the plain one given to AddItem stays, and the reader
        // test expects both back separately.
        item->SetSubjectHTML(QStringLiteral("<b>Plan</b> <a href=\"qrvl:///db/x.qrvl/notes/3\">link</a>"));
        item->SetIndex(4);
        TAttachment *file = item->Attachments().AddNew();
        file->SetFileName(QStringLiteral("a.txt"));
        file->SetData("hello");
        TAttachment *inlinePart = item->Attachments().AddNew();
        inlinePart->SetFileName(QStringLiteral("inline.png"));
        inlinePart->SetCID(QStringLiteral("cid:abc"));
        // A size without data: the record must carry the size on its own, since it cannot be
        // derived from content that is absent. The first attachment covers the other case, 5 bytes
        // of data and a size of 5.
        inlinePart->SetSize(1234);
        item->LoadTags(QStringLiteral("a,b"));
        TLink *link = item->NonTextLinks().Append();
        link->SetLink(QStringLiteral("/notes/3"));
        item->Text = QStringLiteral("body text");
        return item;
    }

    // The link id is random at creation; the sample file carries 77.
    static void setLinkId(QByteArray &bytes, qint64 id)
    {
        // Counts back from the end of the record. The body text takes 4 length bytes plus 9
        // characters of 2 bytes, 4 + 18. Before it stands the only link: an 8-byte id, a 4-byte
        // length and the 8 characters of "/notes/3" in 16 bytes. The result is the offset of the
        // id's first byte.
        const qsizetype at = bytes.size() - (4 + 18) - (8 + 4 + 16);
        QByteArray le(8, '\0');
        qToLittleEndian(id, le.data());
        bytes.replace(at, 8, le);
    }
};

TEST_F(ItemStreamRecords, WriterMatchesTheLayoutSample)
{
    TTestItem *item = sampleItem();
    QByteArray bytes = written([&](QIODevice &s) { item->StoreToStream(s); });
    setLinkId(bytes, 77);
    // Comparing hex text makes a failure show the differing bytes in readable form.
    EXPECT_EQ(bytes.toHex(), qrvltest::readFixture(QStringLiteral("items/note_item.bin")).toHex());
}

TEST_F(ItemStreamRecords, ReaderTakesEveryFieldOfTheSample)
{
    QByteArray bytes = qrvltest::readFixture(QStringLiteral("items/note_item.bin"));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    int beforeChange = 0;
    list.OnBeforeChange = [&](TQRVLItem *) { ++beforeChange; };
    TTestItem *item = list.AddItem(QString());
    // Taken before loading, because a load must neither stamp the item with a new change time nor
    // announce a change through OnBeforeChange.
    const TDateTime changed = item->LastChanged();
    item->LoadFromStream(buffer);
    // The reader must stop exactly at the end of the record; in a list the next item would start
    // there, so one byte too many or too few would derail the items after it.
    EXPECT_EQ(buffer.pos(), bytes.size());
    EXPECT_EQ(beforeChange, 0);
    EXPECT_EQ(item->LastChanged(), changed);
    EXPECT_EQ(item->idItem(), 0x0200000000000001LL);
    EXPECT_EQ(list.FindItem(0x0200000000000001LL), item); // the id index follows
    EXPECT_EQ(item->idParent(), 0x0200000000000002LL);
    EXPECT_EQ(item->ReadAccess(), AccessEverybody);
    EXPECT_EQ(item->WriteAccess(), 0u);
    EXPECT_EQ(item->Subject(), QString::fromUtf8("Pl\xC3\xA4ne \xF0\x9F\x93\x9D"));
    EXPECT_EQ(item->SubjectHTML(),
              QStringLiteral("<b>Plan</b> <a href=\"qrvl:///db/x.qrvl/notes/3\">link</a>"));
    EXPECT_EQ(item->Index(), 4);
    ASSERT_EQ(item->Attachments().Count(), 2);
    EXPECT_EQ(item->Attachments().Get(0)->FileName(), QStringLiteral("a.txt"));
    EXPECT_EQ(item->Attachments().Get(0)->Data(), QByteArray("hello"));
    EXPECT_EQ(item->Attachments().Get(0)->Size(), 5);
    EXPECT_EQ(item->Attachments().Get(1)->CID(), QStringLiteral("cid:abc"));
    EXPECT_FALSE(item->Attachments().Get(1)->HasData());
    EXPECT_EQ(item->Attachments().Get(1)->Size(), 1234);
    EXPECT_EQ(item->TagsRaw(), QStringLiteral("a,b"));
    ASSERT_EQ(item->NonTextLinks().Count(), 1);
    EXPECT_EQ(item->NonTextLinks().Get(0)->idLink(), 77);
    EXPECT_EQ(item->NonTextLinks().Get(0)->Link(), QStringLiteral("/notes/3"));
    EXPECT_TRUE(item->NonTextLinks().Modified()); // rewritten on the next store
    EXPECT_EQ(item->Text, QStringLiteral("body text"));
}

TEST_F(ItemStreamRecords, ListRoundTrip)
{
    sampleItem();
    TTestItem *second = list.AddItem(QStringLiteral("second"));
    QByteArray bytes = written([&](QIODevice &s) { list.StoreToStream(s); });

    // An item without attachment and link lists writes two zero counts and reads back empty lists.
    TTestItemList copy;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    copy.LoadFromStream(buffer);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.GetID(), list.GetID());
    EXPECT_EQ(copy.Item(1)->idItem(), second->idItem());
    EXPECT_EQ(copy.Item(1)->Attachments().Count(), 0);
    EXPECT_EQ(copy.Item(1)->NonTextLinks().Count(), 0);
    // Storing the copy again must give identical bytes. This covers the fields not compared one by
    // one above, including the random link ids, which have to survive loading unchanged.
    EXPECT_EQ(written([&](QIODevice &s) { copy.StoreToStream(s); }), bytes);
}

TEST_F(ItemStreamRecords, EveryTruncationIsRejectedAndLeavesTheItemAlone)
{
    const QByteArray whole = written([&](QIODevice &s) { sampleItem()->StoreToStream(s); });
    TTestItem *target = list.AddItem(QStringLiteral("unchanged"));
    const qint64 id = target->idItem();
    // Cuts inside the base record; the class part after it is the kind's business.
    for (qsizetype cut = 0; cut < whole.size() - 22; ++cut) {
        QByteArray part = whole.left(cut);
        QBuffer buffer(&part);
        buffer.open(QIODevice::ReadOnly);
        // The qualified call bypasses the override in TTestItem and runs the base reader alone.
        // The same target serves every cut, so a field assigned before the failure would show up
        // in the checks below. A reader has to take in the whole base record before it changes the
        // item.
        EXPECT_THROW(target->TQRVLItem::LoadFromStream(buffer), EItemStreamError) << "cut at " << cut;
        EXPECT_EQ(target->idItem(), id);
        EXPECT_EQ(target->Subject(), QStringLiteral("unchanged"));
        EXPECT_FALSE(target->HasAttachments());
    }
}

TEST_F(ItemStreamRecords, DamagedSamplesAreRejected)
{
    for (const char *name :
         {"truncated_subject.bin", "oversized_text_length.bin", "negative_text_length.bin",
          "huge_attachment_count.bin", "huge_attachment_data.bin", "huge_link_count.bin"}) {
        QByteArray bytes = qrvltest::readFixture(QStringLiteral("items/") + QLatin1String(name));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // Each sample gets a new item, so nothing left by one failed load can influence the next.
        TTestItem *item = list.AddItem(QString());
        EXPECT_THROW(item->LoadFromStream(buffer), EItemStreamError) << name;
    }
}

TEST(ItemStreamCounts, ZeroAndNegativeCountsReadNothing)
{
    for (qint32 count : {0, -1, std::numeric_limits<qint32>::min()}) {
        // The stream holds nothing but the 4 count bytes. A reader that took -1 for a large
        // unsigned number, or tried to read even one entry, would run past the end.
        QByteArray bytes = written([&](QIODevice &s) { WriteStreamInt32(s, count); });
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TLinkList links(nullptr, true);
        links.LoadFromStream(buffer);
        EXPECT_EQ(links.Count(), 0);
    }
}

TEST(ItemStreamCounts, WholeStreamReadsFromTheStart)
{
    QByteArray bytes("0123456789");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Moves off the start on purpose: reading from the current position would return only
    // "456789".
    buffer.seek(4);
    EXPECT_EQ(LoadWholeStream(buffer), bytes);
}

} // namespace
