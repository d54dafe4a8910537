/*
 * Pins down the colour arithmetic with worked values, then checks the drawing helpers by reading
 * pixels back from small in-memory images. Colours are numbers with red in the low byte, while
 * Qt's QColor takes red first, so the expected values switch between the two orders. The last test
 * changes the application-wide palette and puts it back at the end.
 */
#include "app/widgets/colors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QImage>
#include <QPainter>

TEST(Colors, LumaOfKnownColours)
{
    EXPECT_FLOAT_EQ(ColorLuma(clWhite), 1.0f);
    EXPECT_FLOAT_EQ(ColorLuma(clBlack), 0.0f);
    EXPECT_FLOAT_EQ(ColorLuma(clNone), ColorLuma(clWindow));
    // Red sits in the low byte.
    EXPECT_NEAR(ColorLuma(0x0000FF), 0.299f, 1e-6);
    // Blue is the high byte and carries the smallest weight of the three channels.
    EXPECT_NEAR(ColorLuma(0xFF0000), 0.114f, 1e-6);
}

TEST(Colors, HlsConversionMatchesTheDesktopScale)
{
    struct Case
    {
        TColor rgb;
        // The scale runs to 240, with red, green and blue a third apart at 0, 80 and 160. Greys
        // have no hue of their own and report 160 with saturation 0, so hue alone doesn't tell
        // grey from blue.
        int h, l, s;
    } cases[] = {
        {0x000000, 160, 0, 0},    {0xFFFFFF, 160, 240, 0},   {0x0000FF, 0, 120, 240},
        {0x00FF00, 80, 120, 240}, {0xFF0000, 160, 120, 240}, {0x808080, 160, 120, 0},
    };
    for (const Case &c : cases) {
        int h, l, s;
        ColorRGBToHLS(c.rgb, h, l, s);
        EXPECT_EQ(h, c.h) << std::hex << c.rgb;
        EXPECT_EQ(l, c.l) << std::hex << c.rgb;
        EXPECT_EQ(s, c.s) << std::hex << c.rgb;
        // Mid grey does not survive the integer scale: 128 → luminance 120 → 127.
        EXPECT_EQ(ColorHLSToRGB(h, l, s), c.rgb == 0x808080 ? 0x7F7F7Fu : c.rgb) << std::hex << c.rgb;
    }
}

TEST(Colors, LuminanceShiftIsClamped)
{
    // A light grey near the top of the scale cannot pass white.
    EXPECT_EQ(AdjustColorLuminance(0xF5F5F5, 24), clWhite);
    // 10 of 255 is about 9 on the 240 scale, so taking off 24 would go below zero and stops at
    // black.
    EXPECT_EQ(AdjustColorLuminance(0x0A0A0A, -24), clBlack);
    int h, l, s;
    ColorRGBToHLS(AdjustColorLuminance(0x3366CC, 24), h, l, s);
    int h0, l0, s0;
    ColorRGBToHLS(0x3366CC, h0, l0, s0);
    // The start is (204 + 51) / 510 * 240 = 120, so about 144 is expected. The trip through
    // whole-number RGB may move it by one.
    EXPECT_NEAR(l, l0 + 24, 1);
}

TEST(Colors, CategoryBoxBorderContrastsWithBackground)
{
    for (const bool dark : {false, true}) {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(dark ? Qt::black : Qt::white);
        QPainter painter(&image);
        painter.setBrush(Qt::green);
        DrawCategoryBox(painter, 2, 2, 10, 0x0000C0);
        // The helper must hand the painter back with the caller's brush.
        EXPECT_EQ(painter.brush().color(), QColor(Qt::green));
        painter.end();
        const QColor border = image.pixelColor(2, 2);
        const QColor inside = image.pixelColor(6, 6);
        EXPECT_EQ(inside, QColor(0xC0, 0, 0));
        if (dark)
            EXPECT_GT(border.lightness(), inside.lightness());
        else
            EXPECT_LT(border.lightness(), inside.lightness());
    }
    QImage untouched(8, 8, QImage::Format_RGB32);
    untouched.fill(Qt::white);
    QPainter p(&untouched);
    // clNone means no box at all, so the white background must survive.
    DrawCategoryBox(p, 0, 0, 8, clNone);
    p.end();
    EXPECT_EQ(untouched.pixelColor(3, 3), QColor(Qt::white));
}

TEST(Colors, LightnessScalingAndDistance)
{
    EXPECT_EQ(ScaleColorLightness(0x404040, false), clWhite); // lightness 0.25 / 0.2 > 1
    EXPECT_EQ(ScaleColorLightness(clBlack, true), clBlack);
    EXPECT_EQ(ScaleColorLightness(0x1A1A1A, false), 0x828282u); // lightness 0.102 → 0.51
    EXPECT_FLOAT_EQ(ColorDistance(clWhite, clWhite), 0.0f);
    // Against black, pure red comes to 195, green to 390 and blue to 65, a weighting of 3 : 6 : 1.
    EXPECT_NEAR(ColorDistance(0x0000FF, 0), 255 * 0.764706f, 1e-3);
    EXPECT_NEAR(ColorDistance(0x00FF00, 0), 255 * 1.52941f, 1e-3);
    EXPECT_NEAR(ColorDistance(0xFF0000, 0), 255 * 0.254902f, 1e-3);
}

TEST(Colors, RectHasContentLooksAtTheLeftStrip)
{
    QImage image(60, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    EXPECT_FALSE(RectHasContent(image, image.rect()));
    image.setPixelColor(40, 5, Qt::black); // beyond the 20-pixel strip
    EXPECT_FALSE(RectHasContent(image, image.rect()));
    // Column 20 itself still counts. The pixel at 40 was already there and gave false, so this one
    // alone turns the answer.
    image.setPixelColor(20, 5, Qt::black);
    EXPECT_TRUE(RectHasContent(image, image.rect()));
    EXPECT_EQ(MaxStringsWidth(QFont(), {}), 0);
    EXPECT_GT(MaxStringsWidth(QFont(), {"a", "a much longer text"}), FontTextWidth(QFont(), "a"));
}

// Frames drawn in the scroll-bar colour on a button face must show in both looks.
TEST(Colors, ScrollBarShadeDiffersFromTheButtonFace)
{
    const QPalette saved = QApplication::palette();
    InstallPaletteSystemColors();
    for (const QColor &face : {QColor(240, 240, 240), QColor(53, 53, 53)}) {
        QPalette palette;
        palette.setColor(QPalette::Button, face);
        palette.setColor(QPalette::ButtonText, face.lightness() > 128 ? Qt::black : Qt::white);
        QApplication::setPalette(palette);
        // Read after setPalette, so the shade has to follow the palette now in force.
        const QColor scroll = ToQColor(clSystemColor | 0); // the scroll-bar entry
        const QColor button = ToQColor(clBtnFace);
        EXPECT_EQ(button, face);
        EXPECT_GE(qAbs(scroll.lightness() - button.lightness()), 25) << face.name().toStdString();
    }
    QApplication::setPalette(saved);
}
