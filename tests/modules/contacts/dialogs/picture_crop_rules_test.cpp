// The contact photo's decisions without a display: the crop square and the rectangle it gives,
// the file filters, and which picture files count as whole.

#include "modules/contacts/dialogs/picture_crop_rules.h"

#include "tests/modules/contacts/dialogs/photo_test_pictures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>

namespace {

const QSize cropRulesPreview(300, 300);

struct CropRulesCase
{
    const char *What;
    QSize Picture;
    // The whole offset in preview pixels, written straight into the crop, so no mouse events are
    // needed.
    QPoint Drag;
    // The picture's size after scaling its shorter side to the 300 pixels of the preview, with
    // fractions dropped.
    QSize WorkSize;
    TCropRect Result;
};

TEST(PictureCropRulesTest, TheSquareFollowsTheDragAlongTheLongerSideOnly)
{
    // For 641 x 480 the scale is 300 / 480 = 0.625 and the width 400.6 becomes 400. The centred
    // square starts at (400 - 300) / 2 = 50, which is 50 / 0.625 = 80 in the picture; dragged by
    // -7 it starts at 57 / 0.625 = 91.2, so 91. For 3 x 2 the scale is 150, and the centred start
    // of 75 / 150 = 0.5 drops to 0.
    const CropRulesCase cases[] = {
        {"wide, centred", {400, 200}, {0, 0}, {600, 300}, {100, 0, 300, 200}},
        {"tall, centred", {200, 400}, {0, 0}, {300, 600}, {0, 100, 200, 300}},
        {"wide, dragged right moves the square left", {400, 200}, {30, 0}, {600, 300}, {80, 0, 280, 200}},
        {"wide, dragged left moves the square right", {400, 200}, {-30, 0}, {600, 300}, {120, 0, 320, 200}},
        {"wide, far left ends at the right edge", {400, 200}, {-1000, 0}, {600, 300}, {200, 0, 400, 200}},
        {"wide, far right ends at the left edge", {400, 200}, {1000, 0}, {600, 300}, {0, 0, 200, 200}},
        {"wide, a vertical drag moves nothing", {400, 200}, {0, 500}, {600, 300}, {100, 0, 300, 200}},
        {"tall, far up ends at the bottom edge", {200, 400}, {0, -1000}, {300, 600}, {0, 200, 200, 400}},
        {"tall, dragged down moves the square up", {200, 400}, {0, 45}, {300, 600}, {0, 70, 200, 270}},
        {"tall, a horizontal drag moves nothing", {200, 400}, {-500, 0}, {300, 600}, {0, 100, 200, 300}},
        {"scale not a whole number", {641, 480}, {0, 0}, {400, 300}, {80, 0, 560, 480}},
        {"scale not a whole number, dragged", {641, 480}, {-7, 0}, {400, 300}, {91, 0, 571, 480}},
        {"a tiny picture is scaled up", {3, 2}, {0, 0}, {450, 300}, {0, 0, 2, 2}},
        {"a tiny picture, far left", {3, 2}, {-1000, 0}, {450, 300}, {1, 0, 3, 2}},
        {"a side that does not divide evenly", {333, 1000}, {0, 0}, {300, 900}, {0, 333, 333, 666}},
        {"one pixel longer", {301, 300}, {0, 0}, {301, 300}, {0, 0, 300, 300}},
        {"one pixel longer, far left", {301, 300}, {-1000, 0}, {301, 300}, {1, 0, 301, 300}},
        {"an empty picture", {0, 0}, {0, 0}, {}, {}},
    };
    for (const CropRulesCase &c : cases) {
        SCOPED_TRACE(c.What);
        TPicImpCrop crop = PicImpCropFor(c.Picture, cropRulesPreview);
        // The drag goes in before the crop is placed, and the rectangle is read after that.
        crop.FDragOffset = c.Drag;
        PlacePicImpCrop(crop, cropRulesPreview);
        // For the empty picture the expected size is a default QSize, which is -1 x -1 and not 0 x
        // 0: the work size has to stay unset.
        EXPECT_EQ(crop.FWorkSize, c.WorkSize);
        const TCropRect rect = PicImpCropRect(crop);
        EXPECT_EQ(rect, c.Result);
        // The rules below speak of a square with pixels in it; an empty picture has none.
        if (c.Picture.isEmpty())
            continue;
        EXPECT_GE(rect.Left, 0);
        EXPECT_GE(rect.Top, 0);
        EXPECT_LE(rect.Right, c.Picture.width()) << "the square leaves the picture";
        EXPECT_LE(rect.Bottom, c.Picture.height()) << "the square leaves the picture";
        EXPECT_EQ(rect.Right - rect.Left, rect.Bottom - rect.Top) << "not a square";
        // The side must be exactly the picture's shorter side: rounding on the way to preview
        // pixels and back may not cost a pixel.
        EXPECT_EQ(rect.Right - rect.Left, std::min(c.Picture.width(), c.Picture.height()));
    }
}

TEST(PictureCropRulesTest, OnlyASquarePictureSkipsTheDialog)
{
    // A difference of one pixel in either direction is enough to need the dialog.
    EXPECT_TRUE(PictureIsSquare({300, 300}));
    EXPECT_TRUE(PictureIsSquare({1, 1}));
    EXPECT_FALSE(PictureIsSquare({301, 300}));
    EXPECT_FALSE(PictureIsSquare({300, 301}));
}

TEST(PictureCropRulesTest, OpenFilterListsAllKindsThenEachType)
{
    EXPECT_EQ(PhotoOpenFilter(), QStringLiteral("All (*.png *.gif *.jpg *.jpeg *.bmp *.ico);;"
                                                "Portable network graphic images (*.png);;"
                                                "GIF Image (*.gif);;"
                                                "JPEG Image File (*.jpg);;"
                                                "JPEG Image File (*.jpeg);;"
                                                "Bitmaps (*.bmp);;"
                                                "Icons (*.ico)"));
    // The input has names and patterns in turn, split by bars, with semicolons between patterns.
    // Qt wants the patterns in brackets, split by spaces, and two semicolons between entries. The
    // second name already shows its pattern in brackets, and the result must hold it just once.
    EXPECT_EQ(QtFileFilter(QStringLiteral("Text|*.txt;*.text|Any (*.*)|*.*")),
              QStringLiteral("Text (*.txt *.text);;Any (*.*)"));
    EXPECT_EQ(QtFileFilter(QStringLiteral("A name without patterns")), QString()) << "no pattern part";
}

TEST(PictureCropRulesTest, SaveFilterOffersOnlyThePicturesOwnKind)
{
    // JPEG is the one kind with two suffixes: the filter accepts both, and jpg is the default.
    // Without a kind, both texts are empty.
    const struct
    {
        TPictureKind Kind;
        const char *Filter;
        const char *Suffix;
    } cases[] = {
        {TPictureKind::PNG, "Portable network graphic images (*.png)", "png"},
        {TPictureKind::GIF, "GIF Image (*.gif)", "gif"},
        {TPictureKind::JPEG, "JPEG Image File (*.jpg *.jpeg)", "jpg"},
        {TPictureKind::Bitmap, "Bitmaps (*.bmp)", "bmp"},
        {TPictureKind::Icon, "Icons (*.ico)", "ico"},
        {TPictureKind::None, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Filter);
        EXPECT_EQ(PhotoSaveFilter(c.Kind), QString::fromLatin1(c.Filter));
        EXPECT_EQ(PhotoDefaultSuffix(c.Kind), QString::fromLatin1(c.Suffix));
    }
}

// Files of ImageMagick, then cut or changed by the cases.
class PictureFileCompleteTest : public ::testing::Test
{
protected:
    // Gives the bytes rather than the path, as PictureFileComplete takes bytes. The check for an
    // empty result matters because a missing file would make the expected refusals of cut files
    // come true for the wrong reason.
    QByteArray made(const char *Name, int Width, int Height)
    {
        const QString file = dir.filePath(QString::fromLatin1(Name));
        EXPECT_TRUE(phototest::makeTestPicture(file, Width, Height));
        const QByteArray bytes = phototest::fileBytes(file);
        EXPECT_FALSE(bytes.isEmpty()) << Name;
        return bytes;
    }
    QTemporaryDir dir;
};

TEST_F(PictureFileCompleteTest, AFileCutShortIsNotWholeWhereverItIsCut)
{
    const QByteArray jpeg = made("w.jpg", 160, 120);
    const QByteArray gif = made("w.gif", 160, 120);
    const QByteArray bmp = made("w.bmp", 160, 120);
    const QByteArray png = made("w.png", 160, 120);
    // The kinds are settled first, so that a refusal further down is about the cut and not about a
    // file that was never recognised.
    ASSERT_EQ(PictureKindOf(jpeg), TPictureKind::JPEG);
    ASSERT_EQ(PictureKindOf(gif), TPictureKind::GIF);
    ASSERT_EQ(PictureKindOf(bmp), TPictureKind::Bitmap);
    // The PNG is checked whole but not cut. The other three lose from 2 bytes up to all but their
    // first 20; a file of 4000 bytes is cut by 2, 1000, 2000, 3000 and 3980.
    for (const QByteArray *file : {&jpeg, &gif, &bmp, &png})
        EXPECT_TRUE(PictureFileComplete(*file)) << "a whole file of kind " << int(PictureKindOf(*file));
    // Cut by one byte, a GIF only loses its trailer (the next test).
    for (const QByteArray *file : {&jpeg, &gif, &bmp})
        for (const qsizetype cut :
             {qsizetype(2), file->size() / 4, file->size() / 2, file->size() * 3 / 4, file->size() - 20})
            EXPECT_FALSE(PictureFileComplete(file->left(file->size() - cut)))
                << "kind " << int(PictureKindOf(*file)) << " cut by " << cut << " of " << file->size();
}

TEST_F(PictureFileCompleteTest, JpegEndsAtItsEndMarkerNotAtTheFilesEndOrAThumbnail)
{
    const QByteArray jpeg = made("m.jpg", 160, 120);
    // The cases below build on the end marker being the very last two bytes, so this has to hold
    // before anything is appended.
    ASSERT_TRUE(jpeg.endsWith("\xFF\xD9"));
    EXPECT_TRUE(PictureFileComplete(jpeg + QByteArray("trailing data a camera appends", 30)))
        << "bytes after the end marker are not part of the image";
    // A header segment holding an end marker of its own, as an embedded thumbnail does.
    const QByteArray thumbnail = QByteArray("\xFF\xE1\x00\x08\xFF\xD8\x00\x00\xFF\xD9", 10);
    // Goes in right after the two-byte start marker, where header segments belong. Its length
    // field of 8 counts itself and the six bytes after it, so a reader that steps over segments by
    // length never meets the marker inside.
    const QByteArray withThumbnail = jpeg.left(2) + thumbnail + jpeg.mid(2);
    EXPECT_TRUE(PictureFileComplete(withThumbnail));
    // The inner end marker sits at bytes 10 and 11 and survives this cut, so a plain search for
    // the marker would accept the half file.
    EXPECT_FALSE(PictureFileComplete(withThumbnail.left(withThumbnail.size() / 2)))
        << "the thumbnail's end marker is not the image's";
    EXPECT_FALSE(PictureFileComplete(jpeg.left(2))) << "nothing but the start marker";
    EXPECT_FALSE(PictureFileComplete(QByteArray())) << "no file";
}

TEST_F(PictureFileCompleteTest, GifWithoutItsTrailerIsWholeWhenItsLastBlockIs)
{
    const QByteArray gif = made("t.gif", 160, 120);
    // Makes sure the last byte is the trailer, so that cutting one byte removes just that, and
    // cutting two also takes the zero byte that ends the image's data blocks.
    ASSERT_TRUE(gif.endsWith(';'));
    EXPECT_TRUE(PictureFileComplete(gif.left(gif.size() - 1)));
    EXPECT_FALSE(PictureFileComplete(gif.left(gif.size() - 2))) << "the image's last block is cut";
    // 13 bytes are the 6 of the signature and the 7 of the screen description, which come before
    // any colour table or image.
    EXPECT_FALSE(PictureFileComplete(gif.left(13))) << "a header alone has no image";
}

} // namespace
