/*
 * Writes pictures with and without a crop rectangle in front and reads them back, checking the
 * kind, the data and the rectangle. The kind is told from the leading bytes. The rectangle is
 * passed in by the caller and changes only as far as the stream supplies values for it, so the
 * tests fill it beforehand with numbers they can recognise.
 */
#include "app/utils/picture_stream.h"

#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

TStoredPicture read(const QByteArray &bytes, TCropRect &crop)
{
    // QBuffer needs a byte array it may modify and that outlives it, hence the local copy.
    QByteArray copy = bytes;
    QBuffer stream(&copy);
    stream.open(QIODevice::ReadOnly);
    stream.seek(stream.size()); // read from the start whatever the position
    TStoredPicture picture;
    picture.Kind = TPictureKind::GIF; // replaced
    ReadStoredPicture(stream, picture, crop);
    return picture;
}

TEST(PictureStream, RoundTripWithAndWithoutCrop)
{
    const QByteArray png = qrvltest::readFixture("picture_stream/rgb-3x2.png");
    ASSERT_FALSE(png.isEmpty());
    const TCropRect keep{-1, -2, -3, -4};

    const QByteArray cropped = WritePictureStream(png, {10, 20, 110, 120});
    // The header is "CROP" and four 32-bit integers, low byte first, so 4 + 4 * 4 = 20 bytes, and
    // Left = 10 is stored as 0a 00 00 00. The explicit length 8 keeps the zero bytes in the
    // expected value.
    EXPECT_EQ(cropped.left(8), QByteArray("CROP\x0a\0\0\0", 8));
    EXPECT_EQ(cropped.size(), png.size() + 20);
    TCropRect crop = keep;
    TStoredPicture picture = read(cropped, crop);
    EXPECT_EQ(picture.Kind, TPictureKind::PNG);
    EXPECT_EQ(picture.Data, png);
    EXPECT_EQ(crop, (TCropRect{10, 20, 110, 120}));

    // Negative edges survive as signed values.
    crop = keep;
    read(WritePictureStream(png, {-5, -7, 3, 2}), crop);
    EXPECT_EQ(crop, (TCropRect{-5, -7, 3, 2}));

    // These have no area: all zero, Left equal to Right, and Bottom 3 above Top 9. For such a
    // rectangle no header is written.
    for (const TCropRect &empty : {TCropRect{}, TCropRect{10, 10, 10, 50}, TCropRect{0, 9, 5, 3}}) {
        const QByteArray bare = WritePictureStream(png, empty);
        EXPECT_EQ(bare, png);
        crop = keep;
        picture = read(bare, crop);
        EXPECT_EQ(picture.Data, png);
        EXPECT_EQ(crop, keep) << "a stream without header leaves the rectangle alone";
    }
}

TEST(PictureStream, KindsAndShortStreams)
{
    const struct
    {
        QByteArray bytes;
        TPictureKind kind;
        const char *format;
    } cases[] = {
        {"\x89PNG\r\n", TPictureKind::PNG, "png"},
        {"GIF89a", TPictureKind::GIF, "gif"},
        {"\xFF\xD8garbage", TPictureKind::JPEG, "jpeg"},
        {QByteArray("BM\0\0", 4), TPictureKind::Bitmap, "bmp"},
        {"plain text", TPictureKind::Icon, "ico"},
    };
    for (const auto &c : cases) {
        TCropRect crop;
        const TStoredPicture picture = read(c.bytes, crop);
        EXPECT_EQ(picture.Kind, c.kind) << c.format;
        EXPECT_STREQ(PictureFormatName(picture.Kind), c.format);
        EXPECT_EQ(picture.Data, c.bytes);
    }

    TCropRect crop{1, 2, 3, 4};
    TStoredPicture picture = read("abc", crop);
    EXPECT_EQ(picture.Kind, TPictureKind::None);
    EXPECT_TRUE(picture.Data.isEmpty());
    EXPECT_EQ(crop, (TCropRect{1, 2, 3, 4}));

    // A header cut short inside Right: Left and Top are read, the rest stays.
    picture = read(QByteArray("CROP\x05\0\0\0\x06\0\0\0\x07\0", 14), crop);
    // The 14 bytes are the tag, two whole integers and two of the four bytes of Right. So 5 and 6
    // are new, while 3 and 4 remain from the rectangle set above.
    EXPECT_EQ(crop, (TCropRect{5, 6, 3, 4}));
    EXPECT_TRUE(picture.Data.isEmpty());
    EXPECT_NE(picture.Kind, TPictureKind::PNG);

    QByteArray empty;
    QBuffer stream(&empty);
    stream.open(QIODevice::ReadOnly);
    // The picture is reused from the previous read, so its kind has to be reset even when the
    // stream is empty.
    ReadStoredPicture(stream, picture);
    EXPECT_EQ(picture.Kind, TPictureKind::None);
}

} // namespace
