// Attachments through a real database made from the schema script.

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_types.h"
#include "tests/items/schema_database.h"

#include "app/core/program_folders.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "db/sql_log.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>

namespace {

// These tests push attachments through the store functions and check the result twice, by fetching
// the bytes back and by reading the tables with plain SQL. SetUp adds one contact row, and its id
// is the parent of every attachment list made here. A second list over the same parent, filled
// with Assign and sometimes emptied with DropData, plays the part of attachments whose bytes are
// still in the database. Some checks also read the SQL log or move the global TempFolder, so those
// tests clear or restore that shared state themselves.
class AttachmentStore : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the insert below already uses its db.
        SchemaDatabaseTest::SetUp();
        parent = NewItemID(itContact);
        db->ExecWriteSQL(
            1,
            QStringLiteral("insert into Contacts (idContact,idAccount,ReadAccess,WriteAccess,Status,"
                           "Subject) values(:P0,1,-1,-1,0,'Holder')"),
            parent, false);
    }
    QString Column(const QString &Sql, qint64 id) { return db->ReadFieldAsUTF8String(Sql, id); }
    static void WriteFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        // A failed ASSERT returns from this helper, which GoogleTest allows only in a function
        // returning void. The QFile destructor closes the file, so the bytes are on disk when the
        // caller goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray ReadFile(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened gives a marker text instead of empty bytes, so a missing
        // file cannot pass for an empty one in a comparison.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    qint64 parent = 0;
};

} // namespace

TEST_F(AttachmentStore, RoundTripKeepsContentIdAndBytesNeverFetched)
{
    // 15 characters repeated 400 times make 6000 bytes, regular enough that the stored column must
    // come out shorter than the content.
    const QByteArray bytes = QByteArray("inline picture ").repeated(400);
    TAttachmentList list(db.get(), parent);
    TAttachment *inline_ = list.AddNew();
    inline_->SetFileName(QStringLiteral("logo.png"));
    inline_->SetCID(QStringLiteral("cid:img1@host"));
    inline_->SetData(bytes);
    StoreAttachments(list, false);
    EXPECT_FALSE(inline_->Modified());
    const qint64 id = inline_->idAttachment();
    // The content id and the file name share one column, joined by a bar with the content id in
    // front.
    EXPECT_EQ(Column(QStringLiteral("select FileName from AttachmentNameView where idAttachment=:P0"), id),
              QStringLiteral("cid:img1@host|logo.png"));
    EXPECT_LT(db->ReadFieldAsInteger(QStringLiteral("select octet_length(Data) from Attachments where "
                                                    "idAttachment=:P0"),
                                     id),
              bytes.size());
    EXPECT_FALSE(AttachmentsChanged(list)) << "same ids and change times";

    // A copy whose bytes stay in the database, renamed and stored again, keeps them.
    TAttachmentList other(db.get(), parent);
    TAttachment *copy = other.AddNew();
    // The copy takes over the id of the stored row. That is why bytes can still be fetched for it
    // after DropData has emptied it.
    copy->Assign(*inline_, true);
    copy->DropData();
    copy->SetFileName(QStringLiteral("renamed.png"));
    StoreAttachment(*copy, false);
    QBuffer fetched;
    fetched.open(QIODevice::ReadWrite);
    EXPECT_TRUE(FetchAttachmentData(*copy, fetched));
    EXPECT_EQ(fetched.data(), bytes);
    // Size stays the length of the content, 6000, and not the shorter length of the stored column,
    // although the copy held no bytes when it was stored.
    EXPECT_EQ(copy->Size(), bytes.size());
}

// An attachment made here with its own new id is inserted without asking whether its row exists;
// one whose id came from a row (or a copy of one) is still asked for and updated. The stored bytes
// made ahead of the store are the bytes a store makes itself, for bytes that pay to compress and
// bytes that do not.
TEST_F(AttachmentStore, NewFilesAreInsertedWithoutAskingAndPreparedBytesStoreAlike)
{
    QByteArray noise(20000, Qt::Uninitialized);
    // A fixed seed gives the same noise on every run. Each step keeps the top 8 of 32 bits: 7
    // leads to 3429651764, whose top byte is 204.
    quint32 x = 7;
    for (char &c : noise)
        c = char((x = x * 1103515245u + 12345u) >> 24);
    // The cases are 14400 bytes of repeated text, 20000 bytes of noise and 4 bytes, so both the
    // compressed and the uncompressed way of storing are taken.
    const QByteArray cases[] = {QByteArray("a line of text\r\n").repeated(900), noise, QByteArray("tiny")};
    const QString asked =
        QStringLiteral("select idAttachment from AttachmentNameView where idAttachment=:P0");
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.size());
        TAttachmentList list(db.get(), parent);
        TAttachment *plain = list.AddNew();
        plain->SetFileName(QStringLiteral("plain.bin"));
        plain->SetData(bytes);
        TAttachment *prepared = list.AddNew();
        prepared->SetFileName(QStringLiteral("prepared.bin"));
        prepared->SetData(bytes);
        PrepareAttachmentForStore(*prepared);
        // Without a form made ahead, the comparison of the two rows below would prove nothing, so
        // the test stops here.
        ASSERT_TRUE(prepared->StoredForm().has_value());
        // The log is emptied right before the store, so a match afterwards can come only from
        // statements run since then.
        FreeSQLLog();
        StoreAttachments(list, false);
        EXPECT_FALSE(GetRecentSQLLog().contains(asked)) << GetRecentSQLLog().toStdString();
        // Reads the column as it lies in the table, past the unpacking that FetchAttachmentData
        // does. The value is taken before Close ends the query.
        const auto raw = [&](const TAttachment &a) {
            TSQL *sql =
                db->PrepareReadSQL(QStringLiteral("select Data from Attachments where idAttachment=:P0"));
            sql->Params()[0].SetAsInt64(a.idAttachment());
            sql->ExecQuery();
            const QByteArray stored = sql->Fields(0).AsRawByteString();
            sql->Close();
            return stored;
        };
        EXPECT_EQ(raw(*prepared), raw(*plain));
        QBuffer fetched;
        fetched.open(QIODevice::ReadWrite);
        ASSERT_TRUE(FetchAttachmentData(*prepared, fetched));
        EXPECT_EQ(fetched.data(), bytes);

        // Stored once, the same attachment is asked for and updated, not inserted twice.
        prepared->SetData(bytes + "more");
        StoreAttachment(*prepared, false);
        TAttachmentList copies(db.get(), parent);
        TAttachment *copy = copies.AddNew();
        copy->Assign(*plain, true);
        copy->SetFileName(QStringLiteral("renamed.bin"));
        FreeSQLLog();
        StoreAttachment(*copy, false);
        EXPECT_TRUE(GetRecentSQLLog().contains(asked));
        // The buffer still holds the first fetch. The comparison holds only if the new content
        // replaces the old and is not added behind it.
        ASSERT_TRUE(FetchAttachmentData(*prepared, fetched));
        EXPECT_EQ(fetched.data(), bytes + "more");
        EXPECT_EQ(Column(QStringLiteral("select FileName from AttachmentNameView where idAttachment=:P0"),
                         copy->idAttachment()),
                  QStringLiteral("renamed.bin"));
    }
}

TEST_F(AttachmentStore, FilesStreamInAndOutUnderASafeName)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("out"));
    const QByteArray bytes = QByteArray("line of a large text file\r\n").repeated(120000);
    WriteFile(dir.filePath(QStringLiteral("big.txt")), bytes);

    TAttachmentList list(db.get(), parent);
    TAttachment *file = list.AddNew();
    // Name and size are taken from the file: 27 bytes times 120000 give 3240000. The bytes go to
    // the database without staying in the object, hence HasData is false afterwards.
    StoreAttachmentFromFile(*file, dir.filePath(QStringLiteral("big.txt")));
    EXPECT_EQ(file->FileName(), QStringLiteral("big.txt"));
    EXPECT_EQ(file->Size(), bytes.size());
    EXPECT_FALSE(file->HasData());
    EXPECT_TRUE(AttachmentIsStored(*file));

    // A name from a hostile mail: the file still lands inside the chosen folder.
    file->SetFileName(QStringLiteral("../../evil.txt"));
    StoreAttachmentFileName(*file);
    // A target ending in a slash names a folder, and the attachment's own name is added without
    // its directory parts, giving out/evil.txt.
    StoreAttachmentToFile(*file, dir.filePath(QStringLiteral("out/")));
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("out/evil.txt"))), bytes);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("evil.txt"))));
}

TEST_F(AttachmentStore, OnlyFilesReallyInTheTemporaryFolderAreCopied)
{
    QTemporaryDir dir;
    // TempFolder is global, so it is put back on the last line. The checks in between are EXPECTs,
    // which carry on after a failure and still reach that line.
    const QString savedTemp = TempFolder;
    TempFolder = dir.filePath(QStringLiteral("Temp/"));
    QDir(dir.path()).mkdir(QStringLiteral("Temp"));
    WriteFile(dir.filePath(QStringLiteral("secret.txt")), "secret");
    WriteFile(dir.filePath(QStringLiteral("Temp/part.txt")), "unpacked part");

    TAttachmentList list(db.get(), parent);
    TAttachment *outside = list.AddNew();
    // This path starts with the text of TempFolder but leads one level above it. Comparing the
    // beginnings of the two strings would accept it; the attachment's own bytes must be written
    // instead.
    outside->SetFileName(TempFolder + QStringLiteral("../secret.txt"));
    outside->SetData("own bytes");
    StoreAttachmentToFile(*outside, dir.filePath(QStringLiteral("a.txt")));
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("a.txt"))), "own bytes");

    TAttachment *inside = list.AddNew();
    inside->SetFileName(TempFolder + QStringLiteral("part.txt"));
    // No data was set here, so the expected bytes can come only from the file in the temporary
    // folder.
    StoreAttachmentToFile(*inside, dir.filePath(QStringLiteral("b.txt")));
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("b.txt"))), "unpacked part");
    TempFolder = savedTemp;
}

TEST_F(AttachmentStore, StoredInvitationIsRecognisedAndListChangesAreSeen)
{
    TAttachmentList list(db.get(), parent);
    TAttachment *invite = list.AddNew();
    invite->SetFileName(QStringLiteral("invite.ics"));
    invite->SetData(
        "BEGIN:VCALENDAR\r\nMETHOD:REQUEST\r\nATTENDEE;CN=Ann:mailto:ann@example.org\r\nEND:VCALENDAR\r\n");
    StoreAttachments(list, false);

    TAttachmentList again(db.get(), parent);
    TAttachment *stored = again.AddNew();
    stored->Assign(*invite, true);
    stored->DropData();
    // The copy holds no bytes, so the calendar text has to be fetched first. The address matches
    // in spite of its upper case, and METHOD:REQUEST makes it an invitation and no cancellation.
    EXPECT_TRUE(AttachmentIsInviteFor(*stored, QStringLiteral("ANN@example.org")));
    EXPECT_FALSE(AttachmentIsCancelFor(*stored, QStringLiteral("ann@example.org")));
    EXPECT_FALSE(stored->Modified()) << "fetching the bytes is no change";

    EXPECT_FALSE(AttachmentsChanged(list));
    TAttachment *added = list.AddNew();
    added->SetFileName(QStringLiteral("new.txt"));
    EXPECT_TRUE(AttachmentsChanged(list));
    // Index 1 is the entry that was never stored; index 0 is the one with a row. The copy in the
    // other list has the same id and so shows that the row is gone.
    list.Delete(1);
    DeleteAttachment(list, 0, false);
    EXPECT_FALSE(AttachmentIsStored(*stored));
}
