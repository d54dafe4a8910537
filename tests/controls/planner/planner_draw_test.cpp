/*
 * Checks the planner's colour, text and drawing helpers, either by comparing results directly or
 * by painting into a small image and reading pixels back. Where pixels are read, the painter lives
 * in an inner block so that it has ended before the image is examined. The look is shared by the
 * whole program, so the theme tests select the light look first, and DarkLook goes back to it.
 * Colours keep red in the lowest byte: 0x0000FF is red and 0xFF0000 is blue.
 */
#include "controls/planner/planner_draw.h"
#include "controls/planner/planner_types.h"

#include "app/widgets/colors.h"
#include "app/widgets/image_list.h"
#include "app/widgets/window_look.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

QImage canvasImage(int w, int h, QColor fill = Qt::white)
{
    // A new QImage has undefined content, so the fill gives the pixel checks a known background.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

TColor pixel(const QImage &image, int x, int y)
{
    return FromQColor(image.pixelColor(x, y));
}

// Switches to the dark look for one test and back to the light one after it.
struct DarkLook
{
    DarkLook() { ApplyProgramLook(true); }
    // Runs even when a failed assertion leaves the test early. It sets the light look, whatever
    // was active before.
    ~DarkLook() { ApplyProgramLook(false); }
};

} // namespace

TEST(PlannerColours, MixDarkerBrightness)
{
    // Each channel is the mean, rounded down: (255 + 0) / 2 gives 127, or 0x7F.
    EXPECT_EQ(MixColors(0xFFFFFF, 0x000000), 0x7F7F7FU);
    EXPECT_EQ(MixColors(clWindow, clWindow), clWindow); // equal values: unchanged, even a system colour
    EXPECT_EQ(MixColors(0x0000FF, 0x00FF00), 0x007F7FU);
    // 80 is a percentage: 100, 200 and 255 become 80, 160 and 204, or 0x50, 0xA0 and 0xCC.
    EXPECT_EQ(DarkerColor(0x64C8FF, 80), 0x50A0CCU);
    // The weights of red (0.299), green (0.587) and blue (0.114) add up to 1, the value for white.
    const struct
    {
        TColor colour;
        double brightness;
    } cases[] = {{0xFFFFFF, 1}, {0x000000, 0}, {0x00FF00, 0.587}, {0x0000FF, 0.299}, {0xFF0000, 0.114}};
    for (const auto &c : cases)
        EXPECT_NEAR(Brightness(c.colour), c.brightness, 1e-9) << std::hex << c.colour;
    EXPECT_DOUBLE_EQ(Brightness(clNone), Brightness(clWindow));
}

TEST(PlannerColours, ThemeFollowsTheLook)
{
    ApplyProgramLook(false);
    EXPECT_TRUE(PlainSystemStyle());
    EXPECT_FALSE(IsDarkTheme());
    EXPECT_EQ(SelectionColor(), 0xF9ECE0U);
    EXPECT_EQ(AccentColor(), 0xD37935U);
    EXPECT_EQ(CaptionTextColor(), 0x5C5E60U);
    // White has rules of its own: working days stay white, other days turn light grey.
    EXPECT_EQ(DayBackgroundColor(clWhite, true), clWhite);
    EXPECT_EQ(DayBackgroundColor(clWhite, false), 0xF1F1F1U);
    // Other colours: twice towards white, working days once more (paler).
    EXPECT_EQ(DayBackgroundColor(0x0000FF, false), MixColors(MixColors(0x0000FF, clWhite), clWhite));
    EXPECT_EQ(DayBackgroundColor(0x0000FF, true),
              MixColors(MixColors(MixColors(0x0000FF, clWhite), clWhite), clWhite));
    {
        DarkLook dark;
        EXPECT_FALSE(PlainSystemStyle());
        EXPECT_TRUE(IsDarkTheme());
        EXPECT_EQ(SelectionColor(), 0x9D5B26U);
        EXPECT_EQ(CaptionTextColor(), 0xF4F4F4U);
        EXPECT_EQ(DayBackgroundColor(clBlack, true), ColorToRGB(clWindow));
        EXPECT_EQ(DayBackgroundColor(clBlack, false), ColorToRGB(clBtnFace));
        const TColor quarter = MixColors(MixColors(0x0000FF, clBlack), clBlack);
        EXPECT_EQ(DayBackgroundColor(0x0000FF, true), quarter);
        // The dark look mixes towards black, and here the extra step goes to the non-working day,
        // so a coloured working day is the brighter one in both looks.
        EXPECT_EQ(DayBackgroundColor(0x0000FF, false), MixColors(quarter, clBlack));
        EXPECT_EQ(GridLineColor(clBlack, false), DarkStyleColor(scGrid));
        EXPECT_EQ(GridLineColor(0x0000FF, false),
                  MixColors(MixColors(0x0000FF, DarkStyleColor(scGrid)), clBlack));
    }
    EXPECT_FALSE(IsDarkTheme());
}

TEST(PlannerColours, GridLinesUnderThePlainStyle)
{
    ApplyProgramLook(false);
    const TColor light = MixColors(MixColors(0x0000FF, clWhite), clWhite);
    EXPECT_EQ(GridLineColor(0x0000FF, false), MixColors(light, 0xC0C0C0));
    // With the flag set, the pure colour is first mixed with the pale one, which leaves a stronger
    // tint before the grey is added.
    EXPECT_EQ(GridLineColor(0x0000FF, true), MixColors(MixColors(0x0000FF, light), 0xC0C0C0));
    EXPECT_NE(GridLineColor(0x0000FF, true), GridLineColor(0x0000FF, false));
}

TEST(PlannerText, UpCaseEveryFirst)
{
    // Letters inside a word are lowered, so wORLD gives World. An apostrophe starts a new word, as
    // in Year'S, but a semicolon does not.
    const struct
    {
        const char *in, *out;
    } cases[] = {
        {"new year's eve-party", "New Year'S Eve-Party"},
        {"HELLO wORLD", "Hello World"},
        {"a/b.c(d)e[f]g{h}i|j\\k<l,m\"n", "A/B.C(D)e[F]g{H}i|J\\K<L,M\"N"},
        {"über straße", "Über Straße"},
        {"x;y", "X;y"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UpCaseEveryFirst(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(IndexSign(-3), -1);
    // Zero takes the positive sign instead of giving 0.
    EXPECT_EQ(IndexSign(0), 1);
    EXPECT_EQ(Scale(15), 15);
}

TEST(PlannerDrawing, BusyBars)
{
    // bsFree and bsOutOfOffice ignore the colour passed in and give white and red. bsBusy and
    // bsTentative fall back to green for clNone, and a busy item with a colour gets that colour at
    // 80 percent, as DarkerColor does.
    const struct
    {
        TSPBusyStatus status;
        TColor colour, expected;
    } cases[] = {
        {bsFree, 0x0000FF, 0xFFFFFF},    {bsOutOfOffice, 0x00FF00, 0x0000FF}, {bsBusy, clNone, 0x008000},
        {bsTentative, clNone, 0x008000}, {bsBusy, 0x64C8FF, 0x50A0CC},
    };
    for (const auto &c : cases) {
        // The grey ground lets the white bar of bsFree be told from unpainted pixels.
        QImage image = canvasImage(10, 10, Qt::gray);
        {
            QPainter p(&image);
            FillBusyBar(p, QRect(2, 2, 4, 6), c.status, c.colour);
        }
        EXPECT_EQ(pixel(image, 3, 3), c.expected) << c.status;
        // The bar covers x 2 to 5, so x 7 lies beyond it.
        EXPECT_EQ(pixel(image, 7, 3), FromQColor(Qt::gray)); // outside stays
    }
}

TEST(PlannerDrawing, ShadowLiesRightAndBelow)
{
    QImage image = canvasImage(40, 40);
    {
        QPainter p(&image);
        DrawShadow(p, QRect(10, 10, 20, 20)); // right and bottom edges at 30
    }
    EXPECT_EQ(pixel(image, 20, 20), clWhite);        // inside untouched
    EXPECT_EQ(pixel(image, 9, 20), clWhite);         // left of it untouched
    EXPECT_LT(GetRValue(pixel(image, 30, 20)), 255); // right edge tile, darkest column
    EXPECT_LT(GetRValue(pixel(image, 20, 30)), 255); // bottom edge tile
    EXPECT_LT(GetRValue(pixel(image, 30, 20)), GetRValue(pixel(image, 33, 20))); // fades outwards
    // The bottom shadow starts at row 30 and has ended by row 34.
    EXPECT_EQ(pixel(image, 20, 34), clWhite);
    EXPECT_EQ(ShadowTile(1).pixelColor(0, 0).alpha(), 90);
    EXPECT_EQ(ShadowTile(4).pixelColor(3, 0).alpha(), 80);
}

TEST(PlannerDrawing, GlowAndArrowsComeFromTheResources)
{
    const struct
    {
        const char *name;
        int w, h;
    } bitmaps[] = {{"SPGLOW", 4, 3},         {"SPMORELTR", 15, 7},    {"SPMORERTL", 15, 7},
                   {"SPBARUPLEFT", 20, 8},   {"SPBARUPRIGHT", 20, 8}, {"SPBARDOWNLEFT", 20, 8},
                   {"SPBARDOWNRIGHT", 20, 8}};
    for (const auto &b : bitmaps) {
        EXPECT_EQ(PlannerBitmap(b.name).size(), QSize(b.w, b.h)) << b.name;
    }
    EXPECT_EQ(PlannerBitmap("SPGLOW").pixelColor(0, 2), QColor(0xE6, 0x8B, 0x2C));

    QImage image = canvasImage(30, 20);
    {
        QPainter p(&image);
        DrawGlow(p, QRect(0, 0, 30, 2)); // lower than the bitmap: nothing
    }
    EXPECT_EQ(pixel(image, 5, 1), clWhite);
    {
        QPainter p(&image);
        DrawGlow(p, QRect(0, 0, 30, 10));
    }
    // The bitmap is three rows high and sits at the bottom of the rectangle, on rows 7 to 9, so
    // row 6 stays white. Column 5 is past the bitmap's width of 4, which shows that the glow is
    // carried across the rectangle.
    EXPECT_EQ(image.pixelColor(5, 9), QColor(0xE6, 0x8B, 0x2C));
    EXPECT_EQ(image.pixelColor(5, 7), QColor(0xFF, 0xC7, 0x3C));
    EXPECT_EQ(pixel(image, 5, 6), clWhite);
}

TEST(PlannerDrawing, IconsNarrowTheTextRectangle)
{
    TImageList images(16, 16);
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    images.Add(red);
    images.Add(red);
    TSPPlanIcons valid, withInvalid;
    valid.Add(0);
    withInvalid.Add(0);
    withInvalid.Add(9); // beyond the list
    QImage image = canvasImage(200, 100);
    QPainter p(&image);
    QRect a(10, 10, 100, 20), b(10, 10, 100, 20);
    DrawIcons(p, a, &images, &valid, false);
    DrawIcons(p, b, &images, &withInvalid, false);
    // The invalid index takes no room: both rectangles shrink by the one valid icon and its gap of
    // 2 pixels.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.left(), 10 + 16 + 2);
    EXPECT_EQ(RightOf(a), 110);

    // Two icons in a tall rectangle stack in one column.
    TSPPlanIcons two;
    two.Add(0);
    two.Add(1);
    std::vector<QPoint> drawn;
    // Collects the positions DrawIcons hands out, in drawing order.
    auto record = [&](QObject *, TImageList *, int, QPainter &, int left, int top, int, int) {
        drawn.emplace_back(left, top);
    };
    // Two stacked icons need 16 + 2 + 16 = 34 pixels, which fit in the height of 60.
    QRect tall(10, 10, 100, 60);
    DrawIcons(p, tall, &images, &two, false, record);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], QPoint(10, 10));
    EXPECT_EQ(drawn[1], QPoint(10, 10 + 16 + 2));
    // A low rectangle centres the first icon and moves the second into a new column.
    drawn.clear();
    QRect low(10, 10, 100, 20);
    DrawIcons(p, low, &images, &two, false, record);
    ASSERT_EQ(drawn.size(), 2u);
    // Centring leaves (20 - 16) / 2 = 2 pixels above the icon, hence y 12. The next column follows
    // at 10 + 16 = 26, with no gap between the icons.
    EXPECT_EQ(drawn[0], QPoint(10, 12));
    EXPECT_EQ(drawn[1], QPoint(26, 12));
    EXPECT_EQ(low.left(), 26 + 16 + 2);
    // Right to left: icons at the right edge, the right side narrowed.
    drawn.clear();
    QRect rtl(10, 10, 100, 20);
    DrawIcons(p, rtl, &images, &valid, true, record);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].x(), 110 - 16);
    // On this side the gap to the text is one pixel, not two.
    EXPECT_EQ(RightOf(rtl), 110 - 16 - 1);
    // An icon that would come within 12 pixels of the right edge is skipped.
    drawn.clear();
    // The icon would end at 10 + 16 = 26, just 4 pixels short of the right edge at 30.
    QRect narrow(10, 10, 20, 20);
    DrawIcons(p, narrow, &images, &valid, false, record);
    EXPECT_TRUE(drawn.empty());
}

TEST(PlannerDrawing, GradientRunsFromFirstToSecond)
{
    QImage image = canvasImage(100, 10);
    {
        QPainter p(&image);
        DrawGradient(p, QRect(0, 0, 100, 10), clBlack, clWhite, true);
    }
    // Black to white runs through greys, so the red channel stands for all three. The limits are
    // loose because columns 2 and 97 are near the ends, not at them.
    EXPECT_LT(GetRValue(pixel(image, 2, 5)), 20);
    EXPECT_GT(GetRValue(pixel(image, 97, 5)), 235);
    EXPECT_LT(GetRValue(pixel(image, 30, 5)), GetRValue(pixel(image, 60, 5)));
}

TEST(PlannerDrawing, MarkerAndBarArrowsPlacement)
{
    QImage image = canvasImage(100, 60);
    {
        QPainter p(&image);
        DrawMoreMarker(p, QRect(10, 10, 50, 40), false);            // arrow 15 x 7 at (10, 50 - 7 - 2)
        DrawBarArrows(p, QRect(0, 0, 100, 60), true, false, false); // up arrow at x = 79
    }
    // Any pixel that is not pure white counts, so this works only on a canvas that was filled with
    // white.
    auto anyInk = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (pixel(image, x, y) != clWhite)
                    return true;
        return false;
    };
    EXPECT_TRUE(anyInk(10, 41, 15, 7));
    EXPECT_FALSE(anyInk(26, 41, 10, 7));
    // The arrow is 20 pixels wide and keeps 1 pixel from the right edge: 100 - 20 - 1 = 79.
    EXPECT_TRUE(anyInk(79, 0, 20, 8));
    EXPECT_FALSE(anyInk(79, 52, 20, 8)); // no down arrow asked for
}
