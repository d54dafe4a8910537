// The crop dialog driven as the user drags the picture under its frame, on pictures ImageMagick
// made: the rectangle it gives, what the preview shows, and its light and dark screenshots.

#include "modules/contacts/dialogs/picture_crop_dialog.h"

#include "app/core/language.h"
#include "app/widgets/window_look.h"
#include "modules/contacts/dialogs/photo_files.h"
#include "tests/common/accessible_tree.h"
#include "tests/common/screenshot.h"
#include "tests/modules/contacts/dialogs/photo_test_pictures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

#include <vector>

namespace {

// One drag on the preview, in its own pixels: the button goes down at From (unless NoPress),
// the mouse passes the points of Moves, and the button comes up at the last one.
struct CropDialogDrag
{
    QPoint From;
    // Absolute positions on the preview, not steps. They may lie outside it, as they do when the
    // mouse is dragged off the widget with the button held.
    std::vector<QPoint> Moves;
    // When set, neither press nor release is sent and From goes unused; the moves then report no
    // button held.
    bool NoPress = false;
};

// Drags on the dialog's preview; every rectangle seen on the way is kept.
std::vector<TCropRect> cropDialogDrag(TPicImpDialog &dialog, const CropDialogDrag &drag)
{
    // One entry for each move, in order; a drag without moves gives an empty list.
    std::vector<TCropRect> seen;
    QWidget *preview = dialog.PicPB;
    if (!drag.NoPress)
        phototest::sendMouse(preview, QEvent::MouseButtonPress, drag.From, Qt::LeftButton, Qt::LeftButton);
    // sendEvent returns after the widget has handled the event, so CropRect already reflects this
    // move when it is read.
    for (const QPoint &at : drag.Moves) {
        phototest::sendMouse(preview, QEvent::MouseMove, at, Qt::NoButton,
                             drag.NoPress ? Qt::NoButton : Qt::LeftButton);
        seen.push_back(dialog.CropRect());
    }
    // The release comes at the last point reached, so it adds no movement of its own. Without
    // moves it falls back to From, because back() on an empty vector is undefined. The held
    // buttons no longer include the left one, as in a real release.
    if (!drag.NoPress)
        phototest::sendMouse(preview, QEvent::MouseButtonRelease,
                             drag.Moves.empty() ? drag.From : drag.Moves.back(), Qt::LeftButton,
                             Qt::NoButton);
    return seen;
}

// The drags of a case run one after another on the same dialog, so each starts from where the last
// one left the picture. Result is what the dialog is made to return, and Rect what
// CropContactPhoto must then give.
struct CropDialogCase
{
    const char *What;
    QSize Picture;
    std::vector<CropDialogDrag> Drags;
    int Result;
    TCropRect Rect;
};

class PictureCropDialogTest : public ::testing::Test
{
protected:
    // The hook is a global and holds lambdas that refer to a test's local variables, so it must
    // not outlive the test.
    void TearDown() override { PicImpDialogExec = nullptr; }
    // A picture of ImageMagick's, loaded as the photo command loads it.
    QImage picture(const QSize &Size)
    {
        // The name comes from the size, so cases with the same size write the same file again with
        // the same drawing. PNG keeps the pixels exactly, which the colour comparisons need.
        const QString file = dir.filePath(QStringLiteral("p%1x%2.png").arg(Size.width()).arg(Size.height()));
        EXPECT_TRUE(phototest::makeTestPicture(file, Size.width(), Size.height()));
        QByteArray bytes;
        QImage image;
        EXPECT_TRUE(ReadContactPhotoFile(file, bytes, image));
        return image;
    }
    QTemporaryDir dir;
};

TEST_F(PictureCropDialogTest, TheRectangleFollowsTheDragAndNeverLeavesThePicture)
{
    // From x = 150 the mouse goes to -350 and then to -850, an offset of -500 and then -1000
    // preview pixels. Both lie far past the edge of a 400 x 200 picture.
    const CropDialogDrag farLeft{{150, 150}, {{-350, 150}, {-850, 150}}};
    // A 400 x 200 picture is shown at 1.5 times its size, 600 x 300, so the square starts at 150 /
    // 1.5 = 100 and can shift by 150 preview pixels either way. The offset itself is not cut at
    // the edge: after -1000, a drag back by 800 leaves -200 and the square stays at 200, while one
    // by 900 leaves -100 and gives (150 + 100) / 1.5 = 166, rounded down.
    const CropDialogCase cases[] = {
        {"wide, OK without a drag", {400, 200}, {}, QDialog::Accepted, {100, 0, 300, 200}},
        {"tall, OK without a drag", {200, 400}, {}, QDialog::Accepted, {0, 100, 200, 300}},
        {"wide, dragged right",
         {400, 200},
         {{{150, 150}, {{180, 150}}}},
         QDialog::Accepted,
         {80, 0, 280, 200}},
        {"wide, dragged far left ends at the right edge",
         {400, 200},
         {farLeft},
         QDialog::Accepted,
         {200, 0, 400, 200}},
        {"wide, dragged back not as far as beyond the edge: no movement",
         {400, 200},
         {farLeft, {{150, 150}, {{950, 150}}}},
         QDialog::Accepted,
         {200, 0, 400, 200}},
        {"wide, dragged back past the edge's offset: moves again",
         {400, 200},
         {farLeft, {{150, 150}, {{1050, 150}}}},
         QDialog::Accepted,
         {166, 0, 366, 200}},
        {"wide, a vertical drag moves nothing",
         {400, 200},
         {{{150, 150}, {{150, -400}}}},
         QDialog::Accepted,
         {100, 0, 300, 200}},
        {"tall, dragged up", {200, 400}, {{{150, 150}, {{150, 105}}}}, QDialog::Accepted, {0, 130, 200, 330}},
        {"moves without a pressed button move nothing",
         {400, 200},
         {{{150, 150}, {{0, 150}}, true}},
         QDialog::Accepted,
         {100, 0, 300, 200}},
        {"Cancel after a drag gives nothing", {400, 200}, {farLeft}, QDialog::Rejected, {}},
    };
    for (const CropDialogCase &c : cases) {
        SCOPED_TRACE(c.What);
        const QImage image = picture(c.Picture);
        ASSERT_EQ(image.size(), c.Picture);
        int runs = 0;
        std::vector<TCropRect> seen;
        // Takes the place of running the dialog: it plays the drags on the dialog CropContactPhoto
        // made, then answers as OK or Cancel would.
        PicImpDialogExec = [&](TPicImpDialog &dialog) {
            ++runs;
            for (const CropDialogDrag &drag : c.Drags)
                for (const TCropRect &rect : cropDialogDrag(dialog, drag))
                    seen.push_back(rect);
            return c.Result;
        };
        EXPECT_EQ(CropContactPhoto(nullptr, image), c.Rect);
        // Without this count, a dialog that never ran would leave the list of rectangles empty and
        // the checks below would pass with nothing tested.
        EXPECT_EQ(runs, 1);
        // The rectangles seen during the drags must lie inside the picture too, not just the final
        // one.
        for (const TCropRect &rect : seen) {
            EXPECT_GE(rect.Left, 0);
            EXPECT_GE(rect.Top, 0);
            EXPECT_LE(rect.Right, c.Picture.width());
            EXPECT_LE(rect.Bottom, c.Picture.height());
        }
    }
}

TEST_F(PictureCropDialogTest, ASquarePictureIsTakenWholeWithoutTheDialog)
{
    const QImage image = picture({300, 300});
    int runs = 0;
    // Answers Cancel, so if the dialog did run, the result would be an empty rectangle and not the
    // whole picture.
    PicImpDialogExec = [&](TPicImpDialog &) {
        ++runs;
        return int(QDialog::Rejected);
    };
    EXPECT_EQ(CropContactPhoto(nullptr, image), (TCropRect{0, 0, 300, 300}));
    EXPECT_EQ(runs, 0);
}

TEST_F(PictureCropDialogTest, TheDialogIsLaidOutAndNamedForAScreenReader)
{
    const QImage image = picture({400, 200});
    bool ran = false;
    PicImpDialogExec = [&](TPicImpDialog &dialog) {
        ran = true;
        // The numbers fit together: the preview fills the top 300 x 300, the buttons start 7
        // pixels below it and end 7 above the bottom (307 + 26 = 333 of 340), with 7 between them
        // and 6 to the right of Cancel.
        EXPECT_EQ(dialog.size(), QSize(300, 340));
        EXPECT_EQ(dialog.windowTitle(), LangText(647));
        EXPECT_EQ(dialog.PicPB->geometry(), QRect(0, 0, 300, 300));
        EXPECT_EQ(dialog.PicPB->cursor().shape(), Qt::SizeAllCursor);
        EXPECT_EQ(dialog.OKBtn->geometry(), QRect(127, 307, 80, 26));
        EXPECT_EQ(dialog.CancelBtn->geometry(), QRect(214, 307, 80, 26));
        EXPECT_EQ(dialog.OKBtn->text(), LangText(10));
        EXPECT_EQ(dialog.CancelBtn->text(), LangText(11));
        EXPECT_TRUE(dialog.OKBtn->isDefault());
        EXPECT_EQ(dialog.PicPB->accessibleName(), LangText(647));
        EXPECT_EQ(dialog.OKBtn->accessibleName(), QStringLiteral("OK"));
        EXPECT_EQ(dialog.CancelBtn->accessibleName(), QStringLiteral("Cancel"));
        // Shown for real, so that finding the dialog hidden after Escape means something.
        dialog.show();
        const QStringList unnamed = qrvltest::unnamedControls(QAccessible::queryAccessibleInterface(&dialog));
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();
        // Escape is Cancel.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &escape);
        EXPECT_FALSE(dialog.isVisible());
        // Passes on what Escape set, so the empty rectangle expected below depends on the key
        // having rejected the dialog.
        return dialog.result();
    };
    EXPECT_EQ(CropContactPhoto(nullptr, image), TCropRect{});
    EXPECT_TRUE(ran);
}

// The distance of two colours: the largest difference of a channel.
int cropDialogDistance(const QColor &a, const QColor &b)
{
    // Alpha is left out. Taking the largest difference means that a limit of 8 holds for red,
    // green and blue separately.
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

TEST_F(PictureCropDialogTest, ThePreviewShowsTheCircleFullAndTheSquareAroundItFaded)
{
    const QImage image = picture({400, 200});
    QImage shown;
    TCropRect rect;
    QColor base;
    PicImpDialogExec = [&](TPicImpDialog &dialog) {
        // A drag of 60 to the left on a picture shown at 1.5 times its size moves the square 60 /
        // 1.5 = 40 picture pixels to the right, from 100 to 140.
        cropDialogDrag(dialog, {{150, 150}, {{90, 150}}});
        rect = dialog.CropRect();
        // Palette, rectangle and image are copied out here because the dialog is at hand only
        // inside the hook.
        base = dialog.palette().color(QPalette::Base);
        shown = dialog.PicPB->grab().toImage();
        return int(QDialog::Accepted);
    };
    ASSERT_EQ(CropContactPhoto(nullptr, image), (TCropRect{140, 0, 340, 200}));
    ASSERT_EQ(shown.size(), QSize(300, 300));
    // Preview pixels against the picture's pixels under them (the square is 200 pixels of the
    // picture on 300 of the preview).
    auto under = [&](int x, int y) {
        // Multiplies before dividing, since 200 / 300 in whole numbers would be 0. Preview point
        // (150, 150) falls on picture pixel (140 + 100, 100).
        return image.pixelColor(rect.Left + x * 200 / 300, rect.Top + y * 200 / 300);
    };
    // These points lie between 0 and 110 pixels from the preview's centre, well clear of the
    // circle's edge. The limit of 8 leaves room for smoothing when the picture is scaled.
    for (const QPoint at : {QPoint(150, 150), QPoint(60, 150), QPoint(240, 100), QPoint(150, 260)})
        EXPECT_LE(cropDialogDistance(shown.pixelColor(at), under(at.x(), at.y())), 8)
            << "inside the circle at full strength, at " << at.x() << "," << at.y();
    // The corners are about 207 pixels from the centre, beyond a circle that fits a 300 pixel
    // square.
    for (const QPoint at : {QPoint(3, 3), QPoint(296, 3), QPoint(3, 296), QPoint(296, 296)}) {
        const QColor picture = under(at.x(), at.y());
        // The picture is expected at an opacity of 127 out of 255 over the palette's base colour.
        // On a white base, a channel of 200 becomes 128 + 99.6, about 228.
        const double a = 127.0 / 255.0;
        const QColor faded = QColor::fromRgbF(base.redF() * (1 - a) + picture.redF() * a,
                                              base.greenF() * (1 - a) + picture.greenF() * a,
                                              base.blueF() * (1 - a) + picture.blueF() * a);
        EXPECT_LE(cropDialogDistance(shown.pixelColor(at), faded), 8)
            << "the corner outside the circle, faded, at " << at.x() << "," << at.y();
    }
}

class PictureCropScreenshotTest : public ::testing::TestWithParam<bool>
{
protected:
    void TearDown() override
    {
        PicImpDialogExec = nullptr;
        // The look applies to the whole program, so a dark run would otherwise carry over into the
        // tests after it.
        ApplyProgramLook(false);
    }
    QTemporaryDir dir;
};

TEST_P(PictureCropScreenshotTest, WideAndTallPictures)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    // Both sources are pictures built into ImageMagick, so no image file has to be kept with the
    // tests. Neither is square, so the dialog does open; logo: is wider than high and becomes tall
    // by the quarter turn.
    const struct
    {
        const char *Name;
        QStringList Make;
    } pictures[] = {
        {"wide", {QStringLiteral("netscape:")}},
        {"tall", {QStringLiteral("logo:"), QStringLiteral("-rotate"), QStringLiteral("90")}},
    };
    for (const auto &p : pictures) {
        SCOPED_TRACE(p.Name);
        const QString file = dir.filePath(QLatin1String(p.Name) + QStringLiteral(".png"));
        ASSERT_TRUE(phototest::convert(QStringList(p.Make) << file));
        QByteArray bytes;
        QImage image;
        ASSERT_TRUE(ReadContactPhotoFile(file, bytes, image));
        QString path;
        QImage grabbed;
        PicImpDialogExec = [&](TPicImpDialog &dialog) {
            path = qrvltest::saveScreenshot(&dialog, QStringLiteral("picture_crop_dialog_") +
                                                         QLatin1String(p.Name) + (dark ? "_dark" : "_light"));
            grabbed = dialog.grab().toImage();
            // The answer is of no interest here; Cancel just ends the call once the pictures are
            // taken.
            return int(QDialog::Rejected);
        };
        CropContactPhoto(nullptr, image);
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        ASSERT_FALSE(grabbed.isNull());
        // The button strip shows the look's window colour.
        EXPECT_EQ(grabbed.pixelColor(20, 320).lightness() < 128, dark);
    }
}

// The generator gives the runs readable names in place of the indexes 0 and 1; such names may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Looks, PictureCropScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
