// Note icons: the rows of the shared icon table, picture sizes, and where icons land in the image list.

#include "items/modules/note_icons.h"
#include "tests/items/schema_database.h"

#include "db/database.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace {

// Checks how note icons measure their pictures, how they are kept in the NoteIcons table and which
// positions they take in an image list. The helpers build picture headers of a chosen width, just
// enough bytes to be measured, and the tests reuse them as icon contents. ImageList keeps its
// pictures in memory for comparison. The database tests clear the program-wide NoteIconsReadOnly
// flag, because stores and deletions change nothing while it is set.
QByteArray png(quint32 width)
{
    QByteArray b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    char size[8];
    qToBigEndian<quint32>(width, size);
    qToBigEndian<quint32>(16, size + 4);
    return b + QByteArray(size, 8) + QByteArray("\x08\x06\0\0\0", 5);
}

// The width is a 16-bit big-endian value behind the first 15 bytes. The explicit lengths, here as
// in png, are needed because the literals contain zero bytes, at which a plain C string would end.
QByteArray jpeg(quint16 width)
{
    // Start of image, an application segment, then the frame header.
    QByteArray b("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08\x00\x10", 15);
    char w[2];
    qToBigEndian<quint16>(width, w);
    return b + QByteArray(w, 2) + QByteArray(12, '\0');
}

TEST(NoteIconPictures, WidthOfEachKind)
{
    // GIF and BMP hold the width low byte first, so \x20\x00 is 32 and \x30\0\0\0 is 48. An ICO
    // width is a single byte, in which 0 means 256. An empty picture measures 0 and does not
    // throw.
    const struct
    {
        const char *name;
        QByteArray bytes;
        int width;
    } cases[] = {
        {"none", QByteArray(), 0},
        {"png", png(24), 24},
        {"png without width", png(0), 0},
        {"gif", QByteArray("GIF89a\x20\x00\x10\x00", 10), 32},
        {"bmp", QByteArray("BM") + QByteArray(16, '\0') + QByteArray("\x30\0\0\0\x30\0\0\0", 8), 48},
        {"ico of 256", QByteArray("\0\0\1\0\1\0\0\0", 8) + QByteArray(14, '\0'), 256},
        {"jpeg", jpeg(40), 40},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoteIconPictureWidth(c.bytes), c.width) << c.name;
    // Bytes of no known kind throw instead of measuring 0, and so does a JPEG start without a
    // frame header.
    EXPECT_THROW(NoteIconPictureWidth("not a picture"), ENoteIconError);
    EXPECT_THROW(NoteIconPictureWidth(QByteArray("\xFF\xD8\x00", 3)), ENoteIconError);
}

class ImageList : public TNoteIconImageList
{
public:
    // Each starting entry holds its own index as text, so a test can tell which entries survived.
    explicit ImageList(int count)
    {
        for (int i = 0; i < count; ++i)
            images << QByteArray::number(i);
    }
    int Count() const override { return int(images.size()); }
    void Truncate(int Index) override { images.resize(Index); }
    int AddPicture(const QByteArray &Picture) override
    {
        images << Picture;
        return int(images.size()) - 1;
    }
    QList<QByteArray> images;
};

} // namespace

class NoteIcons : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        NoteIconsReadOnly = false;
    }
    void TearDown() override
    {
        // The flag outlives the fixture, so it is set again for later tests.
        NoteIconsReadOnly = true;
        SchemaDatabaseTest::TearDown();
    }
};

TEST_F(NoteIcons, IconsRoundTripThroughTheSharedTable)
{
    TNoteIconList icons(db.get());
    TNoteIcon *first = icons.AddNew();
    first->SetIcon(png(24));
    first->SetIndex(3);
    first->SetLastUsed(qrvl::EncodeDate(2024, 5, 6));
    TNoteIcon *empty = icons.AddNew();
    empty->SetIcon(png(0));
    // A new icon has its number from the user range before any store; its image list position
    // stays -1 until StoreToImageList assigns one.
    EXPECT_GE(first->idNoteIcon(), FirstUserNoteIconID);
    EXPECT_EQ(first->ImageListIndex(), -1);
    icons.Store(false);
    EXPECT_FALSE(first->Modified());
    // A picture without width is no picture.
    EXPECT_EQ(db->ReadFieldAsInteger(
                  QStringLiteral("select count(*) from NoteIcons where idNoteIcon=:P0 and Icon is null"),
                  empty->idNoteIcon()),
              1);
    // A stored time that differs from now: loading must keep it although the picture stamps the icon.
    const TDateTime stored = qrvl::EncodeDate(2020, 1, 2);
    db->ExecWriteSQL(1, QStringLiteral("update NoteIcons set LastChanged='2020-01-02' where idNoteIcon=:P0"),
                     first->idNoteIcon(), false);

    TNoteIconList loaded(db.get());
    loaded.LoadAll();
    TNoteIcon *read = loaded.FindIcon(first->idNoteIcon());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Icon(), png(24));
    EXPECT_EQ(read->Index(), 3);
    EXPECT_EQ(read->LastUsed(), qrvl::EncodeDate(2024, 5, 6));
    EXPECT_EQ(read->LastChanged(), stored);
    EXPECT_FALSE(read->Modified());
    ASSERT_TRUE(loaded.FindIcon(empty->idNoteIcon()));
    EXPECT_TRUE(loaded.FindIcon(empty->idNoteIcon())->Icon().isEmpty());

    // Choosing an icon rewrites its row with the old change time.
    read->SetLastUsed(qrvl::EncodeDate(2025, 1, 1));
    EXPECT_TRUE(read->Modified());
    loaded.Store(false);
    EXPECT_EQ(
        db->ReadFieldAsDateTime(QStringLiteral("select LastChanged from NoteIcons where idNoteIcon=:P0"),
                                first->idNoteIcon()),
        stored);
    EXPECT_EQ(db->ReadFieldAsDateTime(QStringLiteral("select LastUsed from NoteIcons where idNoteIcon=:P0"),
                                      first->idNoteIcon()),
              qrvl::EncodeDate(2025, 1, 1));

    loaded.DeleteIcon(empty->idNoteIcon(), false);
    EXPECT_FALSE(loaded.FindIcon(empty->idNoteIcon()));
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from NoteIcons where idNoteIcon=:P0"),
                                     empty->idNoteIcon()),
              0);
}

TEST_F(NoteIcons, UsersWithoutTheRightChangeNothing)
{
    NoteIconsReadOnly = true;
    TNoteIconList icons(db.get());
    TNoteIcon *icon = icons.AddNew();
    icon->SetIcon(png(16));
    icons.Store(false);
    // The icon stays modified after the blocked store, which is what lets the same list write it
    // once the flag is cleared.
    EXPECT_TRUE(icon->Modified());
    const QString count = QStringLiteral("select count(*) from NoteIcons where idNoteIcon=:P0");
    EXPECT_EQ(db->ReadFieldAsInteger(count, icon->idNoteIcon()), 0);

    NoteIconsReadOnly = false;
    icons.Store(false);
    NoteIconsReadOnly = true;
    icons.DeleteIcon(icon->idNoteIcon(), false);
    EXPECT_EQ(icons.Count(), 1);
    EXPECT_EQ(db->ReadFieldAsInteger(count, icon->idNoteIcon()), 1);
}

TEST_F(NoteIcons, BuiltInImagesStayAndUserPicturesFollowInListOrder)
{
    // Rows already in the table would be loaded too and would shift the counts and positions
    // checked below.
    db->ExecWriteSQL(1, QStringLiteral("delete from NoteIcons"), false);
    db->ExecWriteSQL(1,
                     QStringLiteral("insert into NoteIcons (idNoteIcon,LastChanged,IconIndex) "
                                    "values(:P0,'2019-01-01',0)"),
                     42, false);
    TNoteIconList icons(db.get());
    icons.AddNew()->SetIcon(png(16));
    icons.AddNew()->SetIcon(jpeg(20));
    icons.AddNew(); // no picture: keeps no position
    icons.Store(false);
    icons.LoadAll();
    ASSERT_EQ(icons.Count(), 4);

    ImageList images(80);
    // The 80 starting entries have to be cut back to the built-in images before the two user
    // pictures are appended. Entry 72 still reading "72" shows that the built-in part was not
    // replaced.
    icons.StoreToImageList(images);
    ASSERT_EQ(images.Count(), BuiltInNoteIconCount + 2);
    EXPECT_EQ(images.images.at(72), "72");
    EXPECT_EQ(icons.GetImageListIndex(42), 42);
    // In list order: oldest change first, the built-in row of 2019 before the new ones.
    int next = BuiltInNoteIconCount;
    for (int i = 0; i < icons.Count(); ++i) {
        TNoteIcon *icon = icons.Get(i);
        if (icon->idNoteIcon() == 42)
            continue;
        if (icon->Icon().isEmpty()) {
            EXPECT_EQ(icon->ImageListIndex(), -1);
            continue;
        }
        EXPECT_EQ(icon->ImageListIndex(), next);
        EXPECT_EQ(images.images.at(next), icon->Icon());
        EXPECT_EQ(icons.FindByImageListIndex(next), icon);
        ++next;
    }
    // Without this count the loop would also pass if a picture had been skipped.
    EXPECT_EQ(next, BuiltInNoteIconCount + 2);
}

TEST_F(NoteIcons, MovesAndOrderByIndexKeepTheOtherIconsInTheirOrder)
{
    TNoteIconList icons(db.get());
    QList<qint32> ids;
    for (int i = 0; i < 5; ++i)
        ids << icons.AddNew()->idNoteIcon();
    const auto order = [&] {
        QList<qint32> out;
        for (int i = 0; i < icons.Count(); ++i)
            out << icons.Get(i)->idNoteIcon();
        return out;
    };
    // The second index is the place in the finished list: moving 3 to 0 gives 3, 0, 1, 2, 4, and
    // Move(0, 3) undoes it exactly.
    icons.Move(3, 0);
    EXPECT_EQ(order(), (QList<qint32>{ids[3], ids[0], ids[1], ids[2], ids[4]}));
    icons.Move(0, 3);
    EXPECT_EQ(order(), ids);
    icons.Move(1, 2);
    EXPECT_EQ(order(), (QList<qint32>{ids[0], ids[2], ids[1], ids[3], ids[4]}));

    // Equal order values keep the list order between them.
    const int index[] = {2, 0, 1, 0, 2};
    // The values go by current position, after the last move: ids[0] gets 2, ids[2] 0, ids[1] 1,
    // ids[3] 0 and ids[4] 2. Sorted, that is ids[2], ids[3] for 0, ids[1] for 1, and ids[0],
    // ids[4] for 2.
    for (int i = 0; i < icons.Count(); ++i)
        icons.Get(i)->SetIndex(index[i]);
    icons.SortByIndex();
    EXPECT_EQ(order(), (QList<qint32>{ids[2], ids[3], ids[1], ids[0], ids[4]}));
}
