// The avatar shows what the crop dialog chose: a photo made by ImageMagick, cropped through the
// crop dialog, stored with the contact in a real database and drawn as the round avatar, against
// ImageMagick's own crop and scale of the same file.

#include "tests/ui/main/main_form_fixture.h"

#include "items/modules/contacts.h"
#include "modules/contacts/dialogs/photo_files.h"
#include "modules/contacts/dialogs/picture_crop_dialog.h"
#include "tests/modules/contacts/dialogs/photo_test_pictures.h"
#include "ui/main/contact_avatars.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int avatarCropSide = 64;
// Pixels this close to the circle's edge are antialiased differently by the two scalers.
constexpr int avatarCropEdge = 4;

struct AvatarCropDifference
{
    int Largest = 0;
    double Mean = 0;
};

// Channel differences of the two pictures inside the avatar's circle, away from its edge.
AvatarCropDifference avatarCropCompare(const QImage &drawn, const QImage &expected)
{
    AvatarCropDifference d;
    const double centre = (avatarCropSide - 1) / 2.0;
    const double radius = avatarCropSide / 2.0 - avatarCropEdge;
    qint64 sum = 0, count = 0;
    for (int y = 0; y < avatarCropSide; ++y)
        for (int x = 0; x < avatarCropSide; ++x) {
            if (std::hypot(x - centre, y - centre) > radius)
                continue;
            const QColor a = drawn.pixelColor(x, y), b = expected.pixelColor(x, y);
            for (const int diff : {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                   std::abs(a.blue() - b.blue())}) {
                d.Largest = std::max(d.Largest, diff);
                sum += diff;
                ++count;
            }
        }
    d.Mean = count ? double(sum) / count : 0;
    return d;
}

class ContactAvatarCropTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        ASSERT_TRUE(form->DBOpen(file, true, 0));
    }
    void TearDown() override
    {
        PicImpDialogExec = nullptr;
        MainFormTest::TearDown();
    }
    // ImageMagick's crop of the file, scaled to the avatar's size.
    QImage magickAvatar(const QString &picture, const TCropRect &crop, const QString &name)
    {
        const QString out = dir.filePath(name);
        EXPECT_TRUE(phototest::convert({picture, QStringLiteral("-crop"),
                                        QStringLiteral("%1x%2+%3+%4")
                                            .arg(crop.Right - crop.Left)
                                            .arg(crop.Bottom - crop.Top)
                                            .arg(crop.Left)
                                            .arg(crop.Top),
                                        QStringLiteral("+repage"), QStringLiteral("-resize"),
                                        QStringLiteral("%1x%1!").arg(avatarCropSide), out}));
        return QImage(out).convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(ContactAvatarCropTest, TheAvatarShowsTheSquareTheDialogChose)
{
    const struct
    {
        const char *What;
        QSize Size;
        int DragX, DragY; // on the preview; 0, 0: OK at once
        TCropRect Crop;
    } cases[] = {
        {"wide, as the dialog opens", {480, 240}, 0, 0, {120, 0, 360, 240}},
        {"wide, dragged to the right edge", {480, 240}, -2000, 0, {240, 0, 480, 240}},
        {"tall, as the dialog opens", {240, 480}, 0, 0, {0, 120, 240, 360}},
        {"tall, dragged down to the top edge", {240, 480}, 0, 2000, {0, 0, 240, 240}},
    };
    int index = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const QString source =
            dir.filePath(QStringLiteral("photo%1x%2.png").arg(c.Size.width()).arg(c.Size.height()));
        ASSERT_TRUE(phototest::makeTestPicture(source, c.Size.width(), c.Size.height()));
        QByteArray pictureFile;
        QImage image;
        ASSERT_TRUE(ReadContactPhotoFile(source, pictureFile, image));

        PicImpDialogExec = [&](TPicImpDialog &dialog) {
            const QPoint from(150, 150), to = from + QPoint(c.DragX, c.DragY);
            QWidget *preview = dialog.PicPB;
            phototest::sendMouse(preview, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
            phototest::sendMouse(preview, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
            phototest::sendMouse(preview, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
            return int(QDialog::Accepted);
        };
        const TCropRect crop = CropContactPhoto(nullptr, image);
        ASSERT_EQ(crop, c.Crop);

        const QString email = QStringLiteral("photo%1@example.org").arg(++index);
        {
            TContactList list(&form->Database(), false, false, false);
            TContact *contact = list.AddNew();
            contact->SetFullName(QStringLiteral("Photo Contact"));
            contact->SetFieldByID(ContactField::EMail, email);
            list.Store(false);
            contact->SetPicture(pictureFile);
            contact->SetImageCropRect(crop);
            contact->StorePicture(false);
            contact->Store(false);
        }
        // Read back from the database on the pictures' own connection, as a list row draws it.
        TContactPictures pictures(form->Database());
        TContact *stored = pictures.ContactsWithText(email);
        ASSERT_NE(stored, nullptr);
        QImage drawn(avatarCropSide, avatarCropSide, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            QPainter p(&drawn);
            ASSERT_TRUE(
                pictures.DrawContactAva(p, QRect(0, 0, avatarCropSide, avatarCropSide), stored, true));
        }
        // The crop comes in with the picture, which drawing loaded.
        EXPECT_EQ(stored->ImageCropRect(), crop);

        const QImage expected = magickAvatar(source, crop, QStringLiteral("magick.png"));
        ASSERT_EQ(expected.size(), QSize(avatarCropSide, avatarCropSide));
        const AvatarCropDifference same = avatarCropCompare(drawn, expected);
        // The two smooth scalers differ by a few steps at most on this soft picture.
        EXPECT_LE(same.Largest, 12);
        EXPECT_LE(same.Mean, 1.5);

        // The comparison tells crops apart: a square a quarter of its side away differs clearly.
        const int side = crop.Right - crop.Left;
        const int shift = crop.Left + crop.Top > 0 ? -side / 4 : side / 4;
        const bool wide = c.Size.width() > c.Size.height();
        const TCropRect moved{crop.Left + (wide ? shift : 0), crop.Top + (wide ? 0 : shift),
                              crop.Right + (wide ? shift : 0), crop.Bottom + (wide ? 0 : shift)};
        const AvatarCropDifference other =
            avatarCropCompare(drawn, magickAvatar(source, moved, QStringLiteral("moved.png")));
        EXPECT_GT(other.Mean, 3 * std::max(same.Mean, 1.0)) << "the picture cannot tell crops apart";
    }
}

} // namespace
