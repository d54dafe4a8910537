/*
 * Stores blobs through statement parameters, reads them back through fields and compares the
 * bytes. Store and Load carry a stream in and out, while other cases bind a byte array or load a
 * file directly. The database's BeforeBufferWrite and AfterBufferRead hooks may change the bytes
 * on the way, and the tests count their calls and check that the caller's data stays as it was.
 */
#include "db/engine/ib_database.h"
#include "db/engine/ib_error.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_transaction.h"
#include "db/engine/ib_xsqlda.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>

using namespace enginetest;

// The suite shares one file and its DOCS table. The tests keep to separate keys (1 to 4, 101 to
// 106, 301 to 310), so no insert relies on another test's rows being gone.
class BlobTest : public EngineTest
{
protected:
    static void SetUpTestSuite()
    {
        CreateFile("CREATE TABLE DOCS (ID INTEGER NOT NULL PRIMARY KEY, BODY BLOB SUB_TYPE 0)");
    }
    static void TearDownTestSuite() { DropFile(); }
    void SetUp() override { Connect(true); }
    void Store(int id, QIODevice &source)
    {
        auto insert = Statement("INSERT INTO DOCS (ID, BODY) VALUES (:ID, :BODY)");
        insert->Params().Vars(0).SetAsInteger(id);
        insert->Params().Vars(1).LoadFromStream(source);
        insert->ExecQuery();
    }
    // Appends the stored blob to Target; false when the column is NULL.
    bool Load(int id, QIODevice &target)
    {
        auto select = Statement("SELECT BODY FROM DOCS WHERE ID = :ID");
        select->Params().Vars(0).SetAsInteger(id);
        select->ExecQuery();
        EXPECT_FALSE(select->Eof());
        // For a NULL column this writes nothing, so the target keeps what it held; the result
        // below is what tells NULL from data.
        select->Fields(0).SaveToStream(target);
        return !select->Fields(0).IsNull();
    }
    static QByteArray RandomBytes(qsizetype size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        QRandomGenerator generator(42);
        generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
        return bytes;
    }
};

TEST_F(BlobTest, RoundTripsOfEverySize)
{
    // The sizes sit one below, at and one above 32768, then reach past two such lengths (70000 = 2
    // * 32768 + 4464) and up to 50 MiB.
    const qsizetype sizes[] = {1, 32767, 32768, 32769, 70000, 50 * 1024 * 1024};
    int id = 100;
    for (qsizetype size : sizes) {
        QByteArray bytes = RandomBytes(size);
        QBuffer source(&bytes);
        source.open(QIODevice::ReadOnly);
        Store(++id, source);
        QByteArray back;
        QBuffer target(&back);
        target.open(QIODevice::WriteOnly);
        EXPECT_TRUE(Load(id, target));
        EXPECT_EQ(back.size(), size);
        // EXPECT_TRUE keeps a mismatch from printing both arrays, which can hold 50 MiB each.
        EXPECT_TRUE(back == bytes) << "size " << size;
    }
}

TEST_F(BlobTest, EmptyStreamStoresNullAndCallsNoHook)
{
    int hooks = 0;
    db->BeforeBufferWrite = [&](void *, int) { ++hooks; };
    db->AfterBufferRead = [&](void *, int) { ++hooks; };
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    Store(1, empty);
    QByteArray back = "kept";
    QBuffer target(&back);
    target.open(QIODevice::Append);
    EXPECT_FALSE(Load(1, target));
    EXPECT_EQ(back, "kept");
    EXPECT_EQ(hooks, 0);
}

// Bytes bound to a blob parameter go in whole; a write hook works on a copy, never on the bytes the
// caller (and whoever shares them) still holds.
TEST_F(BlobTest, BytesParameterIsWrittenWholeAndLeftUnchanged)
{
    const qsizetype sizes[] = {1, 32767, 32768, 65536, 100001};
    int id = 300;
    for (const bool hooked : {false, true}) {
        std::vector<int> writes;
        // XOR with a fixed byte undoes itself, so one function serves as write and read hook: 0x0F
        // becomes 0xAA on the way in and 0x0F again on the way out.
        const auto flip = [](void *buffer, int size) {
            auto *bytes = static_cast<unsigned char *>(buffer);
            for (int i = 0; i < size; ++i)
                bytes[i] ^= 0xA5;
        };
        if (hooked) {
            db->BeforeBufferWrite = [&](void *buffer, int size) {
                writes.push_back(size);
                flip(buffer, size);
            };
            db->AfterBufferRead = flip;
        }
        for (qsizetype size : sizes) {
            const QByteArray original = RandomBytes(size);
            const QByteArray shared = original; // shares the data with original
            auto insert = Statement("INSERT INTO DOCS (ID, BODY) VALUES (:ID, :BODY)");
            insert->Params().Vars(0).SetAsInteger(++id);
            insert->Params().Vars(1).SetAsRawByteString(shared);
            insert->ExecQuery();
            EXPECT_TRUE(shared == original) << "size " << size << (hooked ? " hooked" : "");

            QByteArray back;
            QBuffer target(&back);
            target.open(QIODevice::WriteOnly);
            EXPECT_TRUE(Load(id, target));
            // If a hook had changed the bytes in place, original would hold flipped bytes too,
            // since both arrays share their data, and this comparison with the unflipped result
            // would fail.
            EXPECT_TRUE(back == original) << "size " << size << (hooked ? " hooked" : "");
        }
        // One entry per blob, each the full size, shows that the hook is called once even for
        // 100001 bytes; without hooks the list stays empty.
        EXPECT_EQ(writes, hooked ? std::vector<int>(std::begin(sizes), std::end(sizes)) : std::vector<int>{});
        // The write hook refers to writes and flip, which end with this pass, so it must not stay
        // set.
        db->BeforeBufferWrite = nullptr;
        db->AfterBufferRead = nullptr;
    }
}

TEST_F(BlobTest, HooksSeeTheWholeBlobOnce)
{
    std::vector<int> writes, reads;
    auto flip = [](void *buffer, int size) {
        auto *bytes = static_cast<unsigned char *>(buffer);
        for (int i = 0; i < size; ++i)
            bytes[i] ^= 0x5A;
    };
    db->BeforeBufferWrite = [&](void *buffer, int size) {
        writes.push_back(size);
        flip(buffer, size);
    };
    db->AfterBufferRead = [&](void *buffer, int size) {
        reads.push_back(size);
        flip(buffer, size);
    };
    const QByteArray original = RandomBytes(70000);
    QByteArray bytes = original;
    QBuffer source(&bytes);
    source.open(QIODevice::ReadOnly);
    Store(2, source);
    EXPECT_EQ(writes, std::vector<int>{70000});
    EXPECT_EQ(bytes, original) << "the caller's stream is not changed";

    QByteArray back;
    QBuffer target(&back);
    target.open(QIODevice::WriteOnly);
    Load(2, target);
    EXPECT_EQ(reads, std::vector<int>{70000});
    EXPECT_TRUE(back == original);

    // Without the read hook the stored (changed) bytes come back.
    db->AfterBufferRead = nullptr;
    QByteArray stored;
    QBuffer raw(&stored);
    raw.open(QIODevice::WriteOnly);
    Load(2, raw);
    // Stops the test before stored[0] is read from an array that could be empty.
    ASSERT_EQ(stored.size(), original.size());
    EXPECT_EQ(static_cast<unsigned char>(stored[0]), static_cast<unsigned char>(original[0]) ^ 0x5A);
}

TEST_F(BlobTest, ReadingAppendsAndFilesLoad)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/note.txt";
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("from a file");
    out.close();
    auto insert = Statement("INSERT INTO DOCS (ID, BODY) VALUES (3, :BODY)");
    insert->Params().Vars(0).LoadFromFile(path);
    insert->ExecQuery();

    QByteArray back = "prefix:";
    QBuffer target(&back);
    target.open(QIODevice::WriteOnly);
    // A QBuffer opened for writing keeps its bytes but starts at position 0; without the seek the
    // text would overwrite "prefix:".
    target.seek(back.size());
    Load(3, target);
    EXPECT_EQ(back, "prefix:from a file");

    auto missing = Statement("INSERT INTO DOCS (ID, BODY) VALUES (4, :BODY)");
    // The missing file is reported while the parameter is being set, so the statement is not run
    // and key 4 is not stored.
    EXPECT_THROW(missing->Params().Vars(0).LoadFromFile(dir.path() + "/none"), EIBClientError);
}
