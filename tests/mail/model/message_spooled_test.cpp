// Messages stored from a source received into a file, plain and with a data password: the body
// goes from the file into the store in blocks, the rows read back as the bytes that came, and the
// memory the store needs does not grow with the message.

#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include "app/core/program_folders.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "mail/mime/spooled_source.h"
#include "tests/common/memory_peak.h"
#include "tests/mail/big_source.h"
#include "tests/items/fresh_database.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>

#include <zlib.h>

#include <gtest/gtest.h>

namespace {

// A multipart message of about Size bytes: a text part and a base64 part of bytes that do not
// compress away, with CR LF line ends.
QByteArray bigSource(qint64 Size, const QByteArray &Subject)
{
    QByteArray out = "From: Anna <anna@example.org>\r\n"
                     "To: bert@example.org\r\n"
                     "Subject: " +
                     Subject +
                     "\r\n"
                     "Message-ID: <big@example.org>\r\n"
                     "Date: Mon, 01 Jul 2024 12:00:00 +0200\r\n"
                     "MIME-Version: 1.0\r\n"
                     "Content-Type: multipart/mixed; boundary=\"b1\"\r\n"
                     "\r\n"
                     "--b1\r\n"
                     "Content-Type: text/plain\r\n"
                     "\r\n"
                     "See the file.\r\n"
                     "--b1\r\n"
                     "Content-Type: application/octet-stream; name=\"data.bin\"\r\n"
                     "Content-Transfer-Encoding: base64\r\n"
                     "Content-Disposition: attachment; filename=\"data.bin\"\r\n"
                     "\r\n";
    // The last base64 line can pass Size by 77 bytes and the closing boundary adds 8, so 100 spare
    // bytes keep the buffer from being reallocated.
    out.reserve(Size + 100);
    // The fixed seed gives the same bytes in each run. Only the top byte of the state is used,
    // because the low bits of such a generator repeat after a few steps.
    quint32 state = 12345;
    // 57 bytes make exactly 76 base64 characters, a full line without padding, so the lines
    // together remain one valid base64 text.
    QByteArray raw(57, Qt::Uninitialized);
    while (out.size() < Size) {
        for (char &c : raw) {
            state = state * 1103515245u + 12345u;
            c = char(state >> 24);
        }
        out += raw.toBase64() + "\r\n";
    }
    out += "--b1--\r\n";
    return out;
}

// Call it only after SetUp has pointed TempFolder at the test's own folder, where the file is
// expected to appear. The returned source keeps the file in being, so hold on to it until the
// messages made from it are stored.
TSpooledSource spooled(const QByteArray &Bytes)
{
    TSpoolDevice device(1024);
    EXPECT_EQ(device.write(Bytes), Bytes.size());
    return device.Finish();
}

// Param: the data password ("" for none).
class SpooledMessageStoreTest : public FreshDatabaseTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        ASSERT_TRUE(m_temp.isValid());
        // TempFolder is shared by the whole program, so its old value is kept here and put back in
        // TearDown.
        m_savedTemp = TempFolder;
        TempFolder = m_temp.path() + QStringLiteral("/");
        // The password is set before the first insert, so that all rows of a test are written and
        // read under the same one.
        if (*GetParam())
            fresh->SetPassword(GetParam(), 0);
        fresh->ExecSQLStrings(
            1,
            QStringLiteral("insert into MailAccountView (idAccount, Name, InboxFolder, DelFolder) values "
                           "(101, 'A', 10, 12);"
                           "insert into MailFolderView (idFolder, idParent, idAccount, Name) values "
                           "(10, 0, 101, 'Inbox');"
                           "insert into MailFolderView (idFolder, idParent, idAccount, Name) values "
                           "(11, 0, 101, 'Kept');"),
            false, false);
        list = std::make_unique<TMessageList>(fresh.get());
    }
    void TearDown() override
    {
        // The list holds a plain pointer to the database, so it goes before the base class takes
        // the fixture down.
        list.reset();
        TempFolder = m_savedTemp;
        FreshDatabaseTest::TearDown();
    }
    // Hidden files are listed too, so that no leftover goes unnoticed.
    QStringList tempFiles() const { return QDir(m_temp.path()).entryList(QDir::Files | QDir::Hidden); }

    // The message belongs to the list, and the reference is good only until the list deletes it.
    // Nothing is written to the database until the caller stores the message.
    TMessage &newMessage(const TSpooledSource &Source, qint32 Folder = 10)
    {
        TMessage *m = list->AddNew();
        m->SetSpooledSource(Source);
        m->SetidFolder(Folder);
        m->SetidAccount(101);
        return *m;
    }
    // The column name becomes part of the SQL text, so pass fixed names only; the id is bound as a
    // parameter. A missing row and a null both give an empty array.
    QByteArray column(const char *Name, qint64 Id, bool Raw = false)
    {
        TSQL *sql = fresh->PrepareReadSQL(QStringLiteral("select %1 from MessageView where idMessage=:P0%2")
                                              .arg(QLatin1String(Name), Raw ? " /*$NoCr*/" : ""));
        sql->Params()[0].SetAsInt64(Id);
        sql->ExecQuery();
        QByteArray value =
            sql->Eof() || sql->Fields(0).IsNull() ? QByteArray() : sql->Fields(0).AsRawByteString();
        sql->Close();
        return value;
    }
    // A list of its own makes sure the bytes come from the database and not from the message still
    // held in the fixture's list.
    QByteArray streamedBack(qint64 Id)
    {
        TMessageList loaded(fresh.get());
        loaded.Load(QString::number(Id));
        EXPECT_EQ(loaded.Count(), 1);
        // EXPECT_EQ does not stop the function, and ASSERT_EQ cannot be used where a value is
        // returned, so this check keeps Get(0) from an empty list.
        if (loaded.Count() != 1)
            return {};
        QByteArray bytes;
        QBuffer target(&bytes);
        target.open(QIODevice::WriteOnly);
        loaded.Get(0)->SaveSourceToStream(target);
        return bytes;
    }

    std::unique_ptr<TMessageList> list;

private:
    QTemporaryDir m_temp;
    QString m_savedTemp;
};

TEST_P(SpooledMessageStoreTest, BodyComesFromTheFileAndReadsBackAsItCame)
{
    const QByteArray bytes = bigSource(3 * 1024 * 1024 + 77, "Big one");
    const TSpooledSource source = spooled(bytes);
    ASSERT_TRUE(source.IsSpooled());
    TMessage &m = newMessage(source);
    EXPECT_TRUE(m.IsSpooled());
    EXPECT_EQ(m.Subject(), QStringLiteral("Big one"));
    EXPECT_EQ(m.Size(), bytes.size());
    // The body stays in the file until the store; its text part is searchable all the same.
    EXPECT_LT(m.Source().Size(), 1024);
    EXPECT_EQ(m.BodyText(), QStringLiteral("See the file."));
    m.StoreNew(false);
    // Only the file of the source, still held here, may be left: the store must neither remove it
    // nor leave one of its own.
    EXPECT_EQ(tempFiles(), QStringList{QFileInfo(source.FileName()).fileName()});

    // The row the ordinary path writes for the same bytes holds the same body.
    TMessage *whole = list->AddNew();
    whole->SetSourceText(bytes);
    whole->SetidFolder(10);
    whole->SetidAccount(101);
    whole->Store(false, true, false);

    // The length goes in as the room available and comes out as the bytes written. A body above 8
    // MB would not fit and would fail the Z_OK check, so enlarge the buffer along with the test
    // message.
    const auto inflated = [](const QByteArray &Stored) {
        QByteArray out(8 * 1024 * 1024, Qt::Uninitialized);
        uLongf length = uLongf(out.size());
        EXPECT_EQ(uncompress(reinterpret_cast<Bytef *>(out.data()), &length,
                             reinterpret_cast<const Bytef *>(Stored.constData()), uLong(Stored.size())),
                  Z_OK);
        out.truncate(qsizetype(length));
        return out;
    };
    const QByteArray body = inflated(column("Body", m.idItem()));
    // The body starts after the first empty line: with that found at offset 300, it starts at 304
    // and is 304 bytes shorter than the source.
    EXPECT_EQ(body.size(), bytes.size() - bytes.indexOf("\r\n\r\n") - 4);
    // The inflated bytes are compared, since the same text compressed in blocks or in one piece
    // may give different streams. EXPECT_TRUE keeps megabytes out of the failure message.
    EXPECT_TRUE(body == inflated(column("Body", whole->idItem())));
    if (*GetParam()) {
        // The blob as the file holds it, read without the data password.
        fresh->SetPassword(QByteArray(), 0);
        const QByteArray raw = column("Body", m.idItem());
        fresh->SetPassword(GetParam(), 0);
        // Enciphering must keep the length but change the bytes. The password is back in place by
        // now, so column gives the deciphered blob for comparison.
        EXPECT_EQ(raw.size(), column("Body", m.idItem()).size());
        EXPECT_NE(raw.left(64), column("Body", m.idItem()).left(64)) << "plain in the file";
    }
    // Its attachment stays in the stored source.
    EXPECT_EQ(fresh->ReadFieldAsInteger(
                  QStringLiteral("select count(*) from AttachmentNameView where idParent=:P0"), m.idItem()),
              0);

    EXPECT_TRUE(streamedBack(m.idItem()) == bytes);
    TMessageList loaded(fresh.get());
    loaded.Load(QString::number(m.idItem()));
    ASSERT_EQ(loaded.Count(), 1);
    // After loading, Source holds the whole text again, unlike the spooled message above, whose
    // Source stayed below 1024 bytes.
    EXPECT_TRUE(loaded.Get(0)->Source().Text() == bytes);
    EXPECT_EQ(loaded.Get(0)->Subject(), QStringLiteral("Big one"));
    EXPECT_EQ(loaded.Get(0)->BodyText(), QStringLiteral("See the file."));
    EXPECT_EQ(loaded.Get(0)->Size(), bytes.size());
}

TEST_P(SpooledMessageStoreTest, ACopyStoresTheSameBody)
{
    const QByteArray bytes = bigSource(200 * 1024, "Copied");
    const TSpooledSource source = spooled(bytes);
    TMessage &m = newMessage(source);
    TMessage *copy = list->AddNew();
    copy->Assign(m, false);
    copy->SetidFolder(11);
    // The copy is stored before the original, so the first store must leave the shared file
    // readable for the second.
    copy->Store(false, true, false);
    m.StoreNew(false);
    EXPECT_TRUE(streamedBack(copy->idItem()) == bytes);
    EXPECT_TRUE(streamedBack(m.idItem()) == bytes);
}

TEST_P(SpooledMessageStoreTest, StoringABigMessageNeedsNoCopyOfItInMemory)
{
    QByteArray bytes = bigSource(32 * 1024 * 1024, "Huge");
    // Only the digest is kept for the comparison at the end, so the 32 MB text need not stay in
    // memory while the store is measured.
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    TSpooledSource source = spooled(bytes);
    bytes = QByteArray();
    // Freed memory goes back to the system first. Otherwise the store could reuse it, and a full
    // copy of the message would not show as growth.
    malloc_trim(0);
    qint64 id = 0;
    const qint64 growth = qrvltest::peakGrowthKB([&] {
        TMessage &m = newMessage(source);
        m.StoreNew(false);
        // The id is taken out before the next line deletes the message and leaves m dangling.
        id = m.idItem();
        list->Delete(list->Count() - 1);
    });
    // A negative value would pass the upper bound below, so it is ruled out first.
    ASSERT_GE(growth, 0);
    // The database engine keeps up to 8 MB of a new blob in memory; reading the source whole, or
    // compressing or enciphering it in one piece, takes far more than the bound.
    EXPECT_LT(growth, 16 * 1024) << "KB";
    // The message is already gone from the list, so releasing this source must remove the file.
    source.Release();
    EXPECT_TRUE(tempFiles().isEmpty());

    qrvltest::THashingDevice hashing;
    TMessageList loaded(fresh.get());
    loaded.Load(QString::number(id));
    ASSERT_EQ(loaded.Count(), 1);
    // Only the streaming is measured, not the load. The target hashes what it is given, so the
    // test need not collect the 32 MB itself.
    const qint64 readGrowth = qrvltest::peakGrowthKB([&] { loaded.Get(0)->SaveSourceToStream(hashing); });
    EXPECT_EQ(hashing.Result(), digest);
    EXPECT_LT(readGrowth, 16 * 1024) << "KB";
}

// Each test runs once per password. The names are given by hand because neither an empty string
// nor one with a blank can serve as a test name.
INSTANTIATE_TEST_SUITE_P(PlainAndEnciphered, SpooledMessageStoreTest, ::testing::Values("", "data password"),
                         [](const auto &info) { return std::string(*info.param ? "Enciphered" : "Plain"); });

} // namespace
