#include "items/data/blob_compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QRandomGenerator>

namespace {

QByteArray Random(qsizetype Size, quint32 Seed, int Range = 256)
{
    QRandomGenerator generator(Seed);
    QByteArray bytes(Size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(generator.bounded(Range));
    return bytes;
}

// zlib's one-shot compression with the same parameters, marked with the header 78 9C the reader
// knows: an independent oracle for the stored bytes.
QByteArray ZlibCompress(const QByteArray &Data, int Level = BlobLevel)
{
    uLongf length = compressBound(uLong(Data.size()));
    QByteArray out(qsizetype(length), Qt::Uninitialized);
    EXPECT_EQ(compress2(reinterpret_cast<Bytef *>(out.data()), &length,
                        reinterpret_cast<const Bytef *>(Data.constData()), uLong(Data.size()), Level),
              Z_OK);
    out.truncate(qsizetype(length));
    out[1] = char(0x9C);
    return out;
}

TBlobPlan Plan(const QByteArray &Content)
{
    QBuffer buffer;
    buffer.setData(Content);
    buffer.open(QIODevice::ReadOnly);
    return PlanBlob(&buffer);
}

const QByteArray ZlibHead("\x78\x9C", 2);

} // namespace

TEST(BlobCompression, FormFollowsSizeAndGain)
{
    struct Case
    {
        const char *Name;
        QByteArray Content;
        TBlobForm Form;
    };
    const QByteArray randomHead = Random(BlobTrialLength, 7);
    const Case cases[] = {
        {"empty", QByteArray(), TBlobForm::Null},
        {"one byte of the header", QByteArray(1, '\x78'), TBlobForm::Raw},
        {"200 compressible bytes", QByteArray(200, 'a'), TBlobForm::Raw},
        {"201 compressible bytes", QByteArray(201, 'a'), TBlobForm::Compressed},
        {"incompressible", Random(5000, 1), TBlobForm::Raw},
        {"short value starting like a stream", ZlibHead + "hello", TBlobForm::Compressed},
        {"incompressible value starting like a stream", ZlibHead + Random(5000, 2), TBlobForm::Compressed},
        // Past the large size only the first bytes are tried: random ones stop it there.
        {"at the large size, random head", randomHead + QByteArray(BlobLargeSize - BlobTrialLength, 0),
         TBlobForm::Compressed},
        {"one byte more, random head", randomHead + QByteArray(BlobLargeSize + 1 - BlobTrialLength, 0),
         TBlobForm::Raw},
        // A picture or an archive of an everyday attachment's size is not compressed whole.
        {"20000 bytes, random head", Random(4096, 8) + QByteArray(20000 - 4096, 0), TBlobForm::Raw},
        {"20000 compressible bytes", QByteArray(20000, 'y'), TBlobForm::Compressed},
        {"500000 compressible bytes", QByteArray(500000, 'x'), TBlobForm::Compressed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const TBlobPlan plan = Plan(c.Content);
        EXPECT_EQ(plan.Form, c.Form);
        const QByteArray stored = EncodeBlob(c.Content);
        if (c.Form == TBlobForm::Compressed)
            EXPECT_EQ(stored, ZlibCompress(c.Content));
        else
            EXPECT_EQ(stored, c.Content);
        EXPECT_EQ(plan.StoredSize, stored.size());
        EXPECT_EQ(DecodeBlob(stored), c.Content);
    }
}

TEST(BlobCompression, KeepsCompressionOnlyForMoreThanTenPercent)
{
    // Mixtures of random and repeated bytes around the 90 % line, judged against zlib itself.
    int compressed = 0, raw = 0;
    for (int repeated = 0; repeated <= 400; repeated += 8) {
        const QByteArray content = Random(2000, 3) + QByteArray(repeated, 'z');
        const bool gain = double(content.size()) * 0.9 > double(ZlibCompress(content).size());
        EXPECT_EQ(Plan(content).Form, gain ? TBlobForm::Compressed : TBlobForm::Raw) << repeated;
        (gain ? compressed : raw)++;
    }
    EXPECT_GT(compressed, 0);
    EXPECT_GT(raw, 0);
}

TEST(BlobCompression, StoredZlibDataComesBackUnchanged)
{
    // A file that is itself a zlib stream (an archive member, a saved stream) must not be inflated.
    const QByteArray zlibFile = ZlibCompress(QByteArray(10000, 'q'));
    ASSERT_TRUE(zlibFile.startsWith(ZlibHead));
    const QByteArray stored = EncodeBlob(zlibFile);
    EXPECT_NE(stored, zlibFile);
    EXPECT_EQ(DecodeBlob(stored), zlibFile);
}

TEST(BlobCompression, RawLookalikesFromEarlierVersionsReadUnchanged)
{
    const QByteArray stream = ZlibCompress("some text that was compressed");
    const QByteArray cases[] = {
        ZlibHead,
        ZlibHead + "plain text, not a stream",
        ZlibHead + Random(70000, 4),
        stream.left(stream.size() - 1), // the checksum cut short
        stream + "tail",                // bytes after the end of the stream
    };
    for (const QByteArray &stored : cases)
        EXPECT_EQ(DecodeBlob(stored), stored) << stored.left(40).toHex().constData();
}

TEST(BlobCompression, WholeContentIsStoredWhateverThePosition)
{
    const QByteArray content = QByteArray(3000, 'k') + Random(100, 5);
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(buffer.size());
    const TBlobPlan plan = PlanBlob(&buffer);
    ASSERT_EQ(plan.Form, TBlobForm::Compressed);
    buffer.seek(buffer.size());
    EXPECT_EQ(DecodeBlob(OpenCompressedBlob(buffer, plan)->readAll()), content);
}

TEST(BlobCompression, HugeValuesAreCompressedAgainWhileRead)
{
    // Sixteen symbols per byte: compresses to a little over half, more than the kept limit.
    const QByteArray content = Random(20 * 1024 * 1024, 6, 16);
    QBuffer source;
    source.setData(content);
    source.open(QIODevice::ReadOnly);
    const TBlobPlan plan = PlanBlob(&source);
    ASSERT_EQ(plan.Form, TBlobForm::Compressed);
    EXPECT_GT(plan.StoredSize, BlobKeptCompressedLimit);
    EXPECT_TRUE(plan.Compressed.isEmpty());

    auto device = OpenCompressedBlob(source, plan);
    EXPECT_EQ(device->size(), plan.StoredSize);
    QByteArray first;
    char chunk[32768];
    qint64 got;
    while ((got = device->read(chunk, sizeof(chunk))) > 0)
        first.append(chunk, got);
    EXPECT_EQ(first, ZlibCompress(content));
    ASSERT_TRUE(device->seek(0));
    EXPECT_EQ(device->readAll(), first);
    EXPECT_FALSE(device->seek(10));
}

TEST(BlobCompression, DecoderTakesTheStreamInAnySlices)
{
    const QByteArray content = Random(300000, 8, 4);
    const QByteArray stored = EncodeBlob(content);
    for (int slice : {1, 2, 3, 1000, 32768}) {
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        TBlobDecoder decoder(target);
        for (qsizetype at = 0; at < stored.size(); at += slice)
            decoder.write(stored.mid(at, slice));
        EXPECT_TRUE(decoder.Finish()) << slice;
        EXPECT_EQ(target.data(), content) << slice;
    }
}

TEST(BlobCompression, AStreamThatInflatesBeyondTheLimitIsRefused)
{
    // 64 MiB of zeros make a stream of about 64 KiB at the best level: a small bomb against a
    // smaller limit.
    const QByteArray zeros(64 * 1024 * 1024, '\0');
    const QByteArray bomb = ZlibCompress(zeros, Z_BEST_COMPRESSION);
    ASSERT_LT(bomb.size(), 100 * 1024);
    EXPECT_THROW(DecodeBlob(bomb, 16 * 1024 * 1024), EBlobTooLarge);
    EXPECT_EQ(DecodeBlob(bomb, zeros.size()), zeros) << "exactly the limit is allowed";

    // The device form refuses it too, however the stored bytes arrive.
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    TBlobDecoder decoder(target, 1024 * 1024);
    for (qsizetype at = 0; at < bomb.size(); at += 4096)
        decoder.write(bomb.mid(at, 4096));
    EXPECT_THROW(decoder.Finish(), EBlobTooLarge);
    EXPECT_LE(target.size(), 1024 * 1024) << "nothing beyond the limit reaches the target";
    static_assert(BlobContentLimit == 0x7FFFFFFF, "the recorded size of a value is a signed 32-bit column");
}
