// Blob compression through a real database file: what the column holds and what comes back.

#include "db/engine/ib_database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "engine_test_support.h"
#include "items/data/blob_compression.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace enginetest;

namespace {

// The fixed seed yields the same bytes on every run, so size expectations stay stable. Range is an
// exclusive bound: 256 covers every byte value and hardly compresses, while 16 leaves only 0 to
// 15, four bits of information per byte.
QByteArray Random(qsizetype Size, quint32 Seed, int Range)
{
    QRandomGenerator generator(Seed);
    QByteArray bytes(Size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(generator.bounded(Range));
    return bytes;
}

// One table is created for the whole suite, and ID is its primary key, so the tests keep to
// separate ids: 1 and 2, 3, 4, 5, 6, and 11 to 15.
class BlobStoreTest : public EngineTest
{
protected:
    static void SetUpTestSuite()
    {
        CreateFile("CREATE TABLE DOCS (ID INTEGER NOT NULL PRIMARY KEY, BODY BLOB)");
    }
    static void TearDownTestSuite() { DropFile(); }
    void SetUp() override { Connect(true); }

    void Store(int Id, QIODevice *Source)
    {
        auto insert = Statement("INSERT INTO DOCS (ID, BODY) VALUES (:P0, :P1)");
        insert->Params().Vars(0).SetAsInteger(Id);
        StoreBlobCompressed(Source, insert->Params().Vars(1));
        insert->ExecQuery();
    }
    void StoreBytes(int Id, const QByteArray &Content)
    {
        QBuffer source;
        source.setData(Content);
        source.open(QIODevice::ReadOnly);
        Store(Id, &source);
    }
    // Exactly what the column holds, written past the compression (as an earlier version could).
    void StoreStored(int Id, QByteArray Stored)
    {
        // Stored is taken by value because QBuffer needs a pointer to a modifiable array.
        auto insert = Statement("INSERT INTO DOCS (ID, BODY) VALUES (:P0, :P1)");
        insert->Params().Vars(0).SetAsInteger(Id);
        QBuffer source(&Stored);
        source.open(QIODevice::ReadOnly);
        insert->Params().Vars(1).LoadFromStream(source);
        insert->ExecQuery();
    }
    // Hands out the statement, not the field, because the field is read through it. In Column and
    // Load the temporary lives until the end of the full expression, which covers the whole read.
    std::unique_ptr<TSQL> Select(int Id)
    {
        auto select = Statement("SELECT BODY FROM DOCS WHERE ID = :P0");
        select->Params().Vars(0).SetAsInteger(Id);
        select->ExecQuery();
        EXPECT_FALSE(select->Eof());
        return select;
    }
    QByteArray Column(int Id) { return Select(Id)->Fields(0).AsBytes(); }
    QByteArray Load(int Id)
    {
        QBuffer target;
        target.open(QIODevice::ReadWrite);
        LoadBlobDecompressed(Select(Id)->Fields(0), target);
        return target.data();
    }
};

} // namespace

TEST_F(BlobStoreTest, ValuesRoundTripInTheirStoredForm)
{
    const QByteArray zlibFile = EncodeBlob(QByteArray(5000, 'w'));
    struct Case
    {
        QByteArray Content;
        bool Compressed;
    };
    const Case cases[] = {
        {"short", false},
        {QByteArray(2000, 'a'), true},
        {Random(2000, 1, 256), false},
        {zlibFile, true}, // a stored file that is itself a zlib stream
        {QByteArray("\x78\x9C", 2), true},
    };
    // Incremented before use, so the five cases get ids 11 to 15.
    int id = 10;
    for (const Case &c : cases) {
        StoreBytes(++id, c.Content);
        const QByteArray column = Column(id);
        // The flag says whether the column differs from the content, not whether it is smaller.
        // The two bytes 78 9C cannot shrink, yet must be encoded, since they look like the start
        // of a zlib stream and would be ambiguous on reading.
        EXPECT_EQ(column != c.Content, c.Compressed) << id;
        EXPECT_EQ(Load(id), c.Content) << id;
    }
}

TEST_F(BlobStoreTest, NoStreamOrEmptyStreamStoresNullAndReadingNullKeepsTheTarget)
{
    Store(1, nullptr);
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    Store(2, &empty);
    for (int id : {1, 2}) {
        auto select = Select(id);
        EXPECT_TRUE(select->Fields(0).IsNull());
        // Opening a QBuffer with ReadWrite keeps its bytes, so "held" would change only if reading
        // the null wrote or truncated something.
        QByteArray held = "held";
        QBuffer target(&held);
        target.open(QIODevice::ReadWrite);
        LoadBlobDecompressed(select->Fields(0), target);
        EXPECT_EQ(held, "held");
    }
}

TEST_F(BlobStoreTest, EarlierRawLookalikeReadsUnchangedIntoFileAtItsPosition)
{
    // The first two bytes look like a zlib header but random data follows, so the value has to
    // come back as stored: 100002 bytes, with no partly inflated output before them.
    const QByteArray raw = QByteArray("\x78\x9C", 2) + Random(100000, 2, 256);
    StoreStored(3, raw);
    QTemporaryDir dir;
    QFile file(dir.filePath("out.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write("prefix");
    LoadBlobDecompressed(Select(3)->Fields(0), file);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "prefix" + raw);
}

TEST_F(BlobStoreTest, MemoryTargetIsReplaced)
{
    StoreBytes(4, QByteArray(1000, 'r'));
    QByteArray held(5000, 'h');
    QBuffer target(&held);
    target.open(QIODevice::ReadWrite);
    // Neither the position 17 nor the longer old content may show in the result: exactly 1000
    // bytes remain, unlike the file target above, which keeps what precedes its position.
    target.seek(17);
    LoadBlobDecompressed(Select(4)->Fields(0), target);
    EXPECT_EQ(held, QByteArray(1000, 'r'));
}

TEST_F(BlobStoreTest, CompressesBeforeTheCipherAndInflatesAfterIt)
{
    // XOR with a constant is its own inverse and ignores the position, so one function serves both
    // hooks however the data is divided into buffers.
    auto flip = [](void *Buffer, int Size) {
        auto *bytes = static_cast<unsigned char *>(Buffer);
        for (int i = 0; i < Size; ++i)
            bytes[i] ^= 0xA5;
    };
    db->BeforeBufferWrite = flip;
    db->AfterBufferRead = flip;
    const QByteArray content = QByteArray(30000, 'c') + Random(3000, 3, 256);
    StoreBytes(5, content);
    EXPECT_EQ(Load(5), content);
    // Without the read hook, Column returns the bytes as the write hook left them. Undoing the
    // flip by hand must give the encoded content, which proves that compression ran first.
    db->AfterBufferRead = nullptr;
    QByteArray stored = Column(5);
    flip(stored.data(), int(stored.size()));
    EXPECT_EQ(stored, EncodeBlob(content));
}

TEST_F(BlobStoreTest, HugeFileIsStreamedThroughTheColumn)
{
    QTemporaryDir dir;
    const QByteArray content = Random(24 * 1024 * 1024, 4, 16);
    QFile source(dir.filePath("in.bin"));
    ASSERT_TRUE(source.open(QIODevice::ReadWrite));
    // Writing leaves the position at the end of the file, and Store gets it that way, so the round
    // trip also requires that storing starts from the beginning.
    source.write(content);
    Store(6, &source);
    QFile target(dir.filePath("out.bin"));
    ASSERT_TRUE(target.open(QIODevice::ReadWrite));
    LoadBlobDecompressed(Select(6)->Fields(0), target);
    target.seek(0);
    // A plain comparison keeps a failure from printing two 24 MB arrays.
    EXPECT_TRUE(target.readAll() == content);
    EXPECT_LT(Column(6).size(), content.size());
}
