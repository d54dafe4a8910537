/*
 * Reads stored pictures back, with and without a crop rectangle, and checks what is left in the
 * image and the crop when the bytes cannot be decoded.
 */
#include "app/widgets/stored_picture.h"

#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

namespace {

QImage load(const QByteArray &bytes, TCropRect &crop)
{
    QByteArray copy = bytes;
    QBuffer stream(&copy);
    stream.open(QIODevice::ReadOnly);
    // Starts as a real 1x1 image, so a null result proves that the reader cleared it.
    QImage image(1, 1, QImage::Format_RGB32); // replaced
    ReadPictureAndCrop(image, stream, crop);
    return image;
}

TEST(StoredPicture, PhotoWithAndWithoutCropDecodes)
{
    const QByteArray png = qrvltest::readFixture("picture_stream/rgb-3x2.png");
    for (const TCropRect &written : {TCropRect{1, 0, 3, 2}, TCropRect{}}) {
        // An odd starting value shows whether the crop was written. A stream without a crop must
        // leave it as it was, so callers have to set a default first.
        TCropRect crop{7, 7, 7, 7};
        const QImage image = load(WritePictureStream(png, written), crop);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(3, 2));
        EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));
        EXPECT_EQ(image.pixelColor(1, 1), QColor(0, 255, 0));
        EXPECT_EQ(image.pixelColor(2, 1), QColor(0, 0, 255));
        EXPECT_EQ(crop, written.IsEmpty() ? (TCropRect{7, 7, 7, 7}) : written);
    }
}

TEST(StoredPicture, UnreadablePicturesThrowAndLeaveNoImage)
{
    for (const QByteArray &bad : {QByteArray("just some text"), QByteArray("\xFF\xD8 not really a JPEG"),
                                  QByteArray("\x89PNG broken")}) {
        TCropRect crop;
        // load() cannot be used here: the exception would leave it before the image is returned,
        // and the image afterwards is what matters. The copy is needed because QBuffer takes a
        // pointer to a byte array that is not const.
        QByteArray copy = bad;
        QBuffer stream(&copy);
        stream.open(QIODevice::ReadOnly);
        QImage image(1, 1, QImage::Format_RGB32);
        EXPECT_THROW(ReadPictureAndCrop(image, stream, crop), EInvalidGraphic) << bad.constData();
        EXPECT_TRUE(image.isNull());
    }
    TCropRect crop{1, 2, 3, 4};
    // Three bytes are handled differently from the broken pictures above: no exception, a null
    // image and an untouched crop.
    EXPECT_TRUE(load("abc", crop).isNull());
    EXPECT_EQ(crop, (TCropRect{1, 2, 3, 4}));
}

} // namespace
