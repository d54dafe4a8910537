// Drawing of sender pictures: initials on the coloured circle, square photos clipped round,
// pictures with transparent corners kept, and the decoder with its allocation limit.

#include "tests/common/screenshot.h"

#include "mail/model/mail_icons.h"
#include "mail/widgets/mail_icon_draw.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QtEndian>

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

// Returns the picture as file bytes. If Qt has no writer for the format, save() fails and the
// result is empty, which the decoder test uses to skip that format.
QByteArray encode(const QImage &Image, const char *Format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, Format);
    return bytes;
}

// Paints the icon on a transparent square, so that pixels the drawing leaves alone keep alpha 0.
// The painter is ended before the image is read.
QImage drawn(TMailIcon &Icon, bool NoImage = false, int Size = 64)
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawIcon(Icon, painter, QRect(0, 0, Size, Size), NoImage);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Counts only fully opaque pixels of exactly this colour. Blended pixels on smoothed edges are
// left out, so thresholds on the result must lie well below the geometric area.
int countPixels(const QImage &Image, QRgb Color)
{
    int n = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            n += (Image.pixel(x, y) & 0xFFFFFF) == (Color & 0xFFFFFF) && qAlpha(Image.pixel(x, y)) == 255;
    return n;
}

class MailIconDraw : public ::testing::Test
{
protected:
    void SetUp() override { RegisterMailIconDecoder(); }
    // The decoder hook is shared by the whole process; clearing it keeps it from leaking into
    // later tests.
    void TearDown() override { MailIconSettings().DecodeToPNG = nullptr; }
    TMailIconList list{nullptr};
};

TEST_F(MailIconDraw, InitialsOnTheCircleWithContrastingText)
{
    const struct
    {
        // Packed as 0xRRGGBB, as the unpacking into the circle colour below shows.
        qint32 color;
        QRgb text;
    } cases[] = {
        {0x202080, qRgb(255, 255, 255)}, // dark blue circle: white initials
        {0x2020E0, qRgb(255, 255, 255)}, // bright blue, read with red in the low byte for the text: white
        {0x20E0E0, qRgb(0, 0, 0)},
        {0xE0E0E0, qRgb(0, 0, 0)},
    };
    for (const auto &c : cases) {
        TMailIcon *icon = list.FindIcon(QStringLiteral("js@example.com"), QStringLiteral("John Smith"));
        icon->SetColor(c.color);
        const QImage image = drawn(*icon);
        const QRgb circle = qRgb((c.color >> 16) & 0xFF, (c.color >> 8) & 0xFF, c.color & 0xFF);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "outside the circle";
        EXPECT_EQ(qAlpha(image.pixel(63, 63)), 0);
        // Near the top of the circle on its middle axis, above the initials, so the plain circle
        // colour is expected.
        EXPECT_EQ(image.pixel(32, 4) & 0xFFFFFF, circle & 0xFFFFFF) << "the circle";
        // A circle 64 pixels wide covers about 3217 pixels. The limit of 1800 leaves room for the
        // initials and the blended edge.
        EXPECT_GT(countPixels(image, circle), 1800);
        EXPECT_GT(countPixels(image, c.text), 40)
            << "the initials in the text colour on " << std::hex << c.color;
    }
}

TEST_F(MailIconDraw, SquarePhotosBecomeRoundOtherPicturesKeepTheirShape)
{
    QImage square(32, 32, QImage::Format_ARGB32);
    square.fill(qRgb(200, 0, 0));
    TMailIcon *icon = list.FindIcon(QStringLiteral("a@example.com"), QStringLiteral("A"));
    icon->SetIcon(DecodeMailIconToPNG(encode(square, "PNG")));
    ASSERT_TRUE(icon->HasIcon());
    QImage image = drawn(*icon);
    // The point (3, 3) lies about 40 pixels from the centre, outside the radius of 32, but inside
    // the square photo. It is therefore clear only if the picture was clipped.
    EXPECT_EQ(qAlpha(image.pixel(3, 3)), 0) << "clipped round";
    EXPECT_EQ(image.pixel(32, 32), qRgb(200, 0, 0));

    QImage corners = square;
    // Only the four corner pixels are cleared. Drawn at double size each covers about two by two
    // pixels, so (0, 0) is clear while (3, 3) keeps the photo's colour unless it is clipped.
    for (QPoint p : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
        corners.setPixel(p, qRgba(0, 0, 0, 0));
    icon->SetIcon(DecodeMailIconToPNG(encode(corners, "PNG")));
    image = drawn(*icon);
    EXPECT_EQ(image.pixel(3, 3), qRgb(200, 0, 0)) << "transparent corners: not clipped";
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);

    // NoImage draws the initials even with a picture.
    image = drawn(*icon, true);
    // Clear again, because the initials sit on a circle while the unclipped picture would have
    // filled this point.
    EXPECT_EQ(qAlpha(image.pixel(3, 3)), 0);
    EXPECT_EQ(countPixels(image, qRgb(200, 0, 0)), 0);
}

TEST_F(MailIconDraw, DecoderTakesPicturesAndRefusesTheRest)
{
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    for (const char *format : {"PNG", "BMP", "GIF", "JPG"}) {
        const QByteArray png = DecodeMailIconToPNG(encode(picture, format));
        if (encode(picture, format).isEmpty())
            continue; // the format has no writer here
        QImage back;
        ASSERT_TRUE(back.loadFromData(png, "PNG")) << format;
        // Only the size is compared, since JPG does not keep the colours exactly.
        EXPECT_EQ(back.size(), QSize(40, 20)) << format;
    }
    EXPECT_TRUE(DecodeMailIconToPNG("<html>not a picture</html>").isEmpty());
    EXPECT_TRUE(DecodeMailIconToPNG(QByteArray()).isEmpty());

    // A PNG header that claims 30000 x 30000 pixels is refused before anything is allocated.
    QByteArray bomb = encode(picture, "PNG");
    // In a PNG file 8 signature bytes, a 4-byte length and the 4-byte type IHDR come first, so the
    // width is at offset 16 and the height at 20, both big-endian. At 4 bytes a pixel the claimed
    // size would take 3.6 GB.
    qToBigEndian<quint32>(30000, bomb.data() + 16);
    qToBigEndian<quint32>(30000, bomb.data() + 20);
    // The checksum covers the type and the 13 header bytes, 17 in all from offset 12, and is
    // stored at 29. It is made to match so that the refusal is due to the size and not to a bad
    // checksum.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(bomb.constData() + 12), 17));
    qToBigEndian<quint32>(crc, bomb.data() + 29);
    EXPECT_TRUE(DecodeMailIconToPNG(bomb).isEmpty());

    // Large pictures are kept at most 1024 pixels a side.
    QImage large(3000, 1500, QImage::Format_RGB32);
    large.fill(Qt::blue);
    QImage back;
    ASSERT_TRUE(back.loadFromData(DecodeMailIconToPNG(encode(large, "PNG")), "PNG"));
    // The longer side shrinks from 3000 to 1024 and the shorter one in proportion, from 1500 to
    // 512.
    EXPECT_EQ(back.size(), QSize(1024, 512));
}

// Checks nothing by itself; it lays the kinds of sender picture side by side in one image to be
// looked at.
TEST_F(MailIconDraw, Screenshot)
{
    // The names cover two words, three words in lower case, no name at all, and quotes with a
    // title and an accented letter.
    const struct
    {
        const char *email;
        const char *name;
        qint32 color;
    } senders[] = {{"js@example.com", "John Smith", 0x3C78B4},
                   {"ann@example.com", "anna maria lopez", 0xD8A020},
                   {"x@example.com", "", 0x50A050},
                   {"p@example.com", "\"Dr. Émile\" Zola", 0xA03C8C}};
    // Room for six pictures: four with initials, a photo and a logo. They start at 8 and step by
    // 72, so the last one ends at 8 + 5 * 72 + 64 = 432, exactly the width.
    QImage sheet(6 * 72, 80, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int x = 8;
    for (const auto &s : senders) {
        TMailIcon *icon = list.FindIcon(QLatin1String(s.email), QString::fromUtf8(s.name));
        icon->SetColor(s.color);
        DrawIcon(*icon, painter, QRect(x, 8, 64, 64), false);
        x += 72;
    }
    QImage photo(48, 48, QImage::Format_RGB32);
    for (int yy = 0; yy < 48; ++yy)
        for (int xx = 0; xx < 48; ++xx)
            photo.setPixel(xx, yy, qRgb(40 + xx * 4, 80 + yy * 3, 160));
    TMailIcon *round = list.FindIcon(QStringLiteral("photo@example.com"), QStringLiteral("Photo"));
    round->SetIcon(DecodeMailIconToPNG(encode(photo, "PNG")));
    DrawIcon(*round, painter, QRect(x, 8, 64, 64), false);
    x += 72;
    QImage logo(48, 48, QImage::Format_ARGB32);
    // Clear corners around the rounded square make this the picture that keeps its own shape.
    logo.fill(Qt::transparent);
    QPainter logoPainter(&logo);
    logoPainter.setBrush(QColor(230, 90, 30));
    logoPainter.setPen(Qt::NoPen);
    logoPainter.drawRoundedRect(QRect(4, 4, 40, 40), 8, 8);
    // Ended before the image is encoded, so that the drawing is complete.
    logoPainter.end();
    TMailIcon *site = list.FindIcon(QStringLiteral("support@shop.example"), QString());
    site->SetIcon(DecodeMailIconToPNG(encode(logo, "PNG")));
    DrawIcon(*site, painter, QRect(x, 8, 64, 64), false);
    painter.end();
    QLabel label;
    label.setPixmap(QPixmap::fromImage(sheet));
    label.resize(sheet.size());
    label.show();
    qrvltest::saveScreenshot(&label, QStringLiteral("mail_sender_pictures"));
}

} // namespace
