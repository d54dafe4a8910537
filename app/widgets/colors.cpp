/*
 * Resolves stored colour numbers to real ones and paints the small shared pieces of lists, tabs
 * and wizards with them. A colour passes through ColorToRGB first, which replaces clNone and looks
 * system codes up in the application palette; the channel helpers, the HLS conversions and the
 * QColor conversion then work on plain 0x00BBGGRR values. Luminance changes go from RGB to HLS and
 * back, in integers on a 0..240 scale. The painting functions draw on the caller's painter, and
 * the text and image measurements at the end stand apart from the colour path.
 */
#include "app/widgets/colors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// 240 divides evenly by 3 and 6, so the sector bounds of the hue circle (40, 80, 120, 160) are
// exact integers.
constexpr int HLSMAX = 240;
constexpr int RGBMAX = 255;

// One channel as a function of hue: it climbs from n1 to n2 over the first sixth, stays at n2
// until half, falls back by two thirds and rests at n1. With n1 = 0, n2 = 240 and hue 20 the climb
// gives (240 * 20 + 20) / 40 = 120.
int hueToRGB(int n1, int n2, int hue)
{
    // Red and blue are asked for a third of the circle to either side, so a hue of 0..240 arrives
    // here as -80..320 and one turn brings it back.
    if (hue < 0)
        hue += HLSMAX;
    if (hue > HLSMAX)
        hue -= HLSMAX;
    if (hue < HLSMAX / 6)
        return n1 + (((n2 - n1) * hue + (HLSMAX / 12)) / (HLSMAX / 6));
    if (hue < HLSMAX / 2)
        return n2;
    if (hue < (HLSMAX * 2) / 3)
        return n1 + (((n2 - n1) * (((HLSMAX * 2) / 3) - hue) + (HLSMAX / 12)) / (HLSMAX / 6));
    return n1;
}

int red(TColor c)
{
    return c & 0xFF;
}
int green(TColor c)
{
    return (c >> 8) & 0xFF;
}
int blue(TColor c)
{
    return (c >> 16) & 0xFF;
}
// Clamping keeps a channel outside 0..255 from spilling into the neighbouring channel's byte.
TColor rgb(int r, int g, int b)
{
    return TColor(std::clamp(r, 0, 255)) | (TColor(std::clamp(g, 0, 255)) << 8) |
           (TColor(std::clamp(b, 0, 255)) << 16);
}

// Ties the low byte of a system colour code to the palette entry that stands for it.
struct SystemColorRow
{
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The desktop colour-scheme entries the stored colours may name, read from the application palette.
const SystemColorRow systemColorRows[] = {
    {1, QPalette::Active, QPalette::Window},
    {2, QPalette::Active, QPalette::Highlight},
    {3, QPalette::Inactive, QPalette::Window},
    {4, QPalette::Active, QPalette::Window},
    {5, QPalette::Active, QPalette::Base},
    {6, QPalette::Active, QPalette::Shadow},
    {7, QPalette::Active, QPalette::WindowText},
    {8, QPalette::Active, QPalette::Text},
    {9, QPalette::Active, QPalette::HighlightedText},
    {10, QPalette::Active, QPalette::Mid},
    {11, QPalette::Inactive, QPalette::Mid},
    {12, QPalette::Active, QPalette::Dark},
    {13, QPalette::Active, QPalette::Highlight},
    {14, QPalette::Active, QPalette::HighlightedText},
    {15, QPalette::Active, QPalette::Button},
    {16, QPalette::Active, QPalette::Dark},
    {17, QPalette::Disabled, QPalette::Text},
    {18, QPalette::Active, QPalette::ButtonText},
    {19, QPalette::Inactive, QPalette::WindowText},
    {20, QPalette::Active, QPalette::Light},
    {21, QPalette::Active, QPalette::Shadow},
    {22, QPalette::Active, QPalette::Midlight},
    {23, QPalette::Active, QPalette::ToolTipText},
    {24, QPalette::Active, QPalette::ToolTipBase},
    {26, QPalette::Active, QPalette::Link},
    {27, QPalette::Active, QPalette::Highlight},
    {28, QPalette::Inactive, QPalette::Highlight},
    {29, QPalette::Active, QPalette::Highlight},
    {30, QPalette::Active, QPalette::Window},
};

// The desktop gives scroll-bar tracks a shade of their own between the button face and its text
// (200 against a face of 240 and black text on a light scheme). Controls draw frames in it on
// button-coloured faces, so it must never equal the face.
TColor scrollBarShade(const QPalette &palette)
{
    const QColor face = palette.color(QPalette::Active, QPalette::Button);
    const QColor text = palette.color(QPalette::Active, QPalette::ButtonText);
    // A sixth of the way towards the text colour, so the shade darkens under dark text and
    // lightens under light text: 240 and 0 give 240 - 40 = 200.
    auto mix = [](int a, int b) { return a + (b - a) / 6; };
    return rgb(mix(face.red(), text.red()), mix(face.green(), text.green()), mix(face.blue(), text.blue()));
}

// Reads the palette afresh on each call, so a changed colour scheme shows at the next lookup.
// Index 0 is mixed rather than looked up, and an index without a row, such as 25, gives black.
TColor paletteColor(int index)
{
    const QPalette palette = QApplication::palette();
    if (index == 0)
        return scrollBarShade(palette);
    for (const SystemColorRow &row : systemColorRows)
        if (row.index == index) {
            const QColor c = palette.color(row.group, row.role);
            return rgb(c.red(), c.green(), c.blue());
        }
    return clBlack;
}

} // namespace

void InstallPaletteSystemColors()
{
    SetSystemColorFunc(paletteColor);
}

TColor ColorToRGB(TColor color)
{
    // Must come before the system colour test, so that clWindow is resolved by the same lookup as
    // a stored code.
    if (color == clNone)
        color = clWindow;
    if (IsSystemColor(color))
        return paletteColor(int(color & 0xFF));
    // Drops the top byte, which leaves just the three channels for the byte arithmetic of the
    // callers.
    return color & 0xFFFFFF;
}

// Goes channel by channel because the byte order is the reverse of Qt's QRgb: 0x0000FF is red here
// and blue there.
QColor ToQColor(TColor color)
{
    const TColor c = ColorToRGB(color);
    return QColor(red(c), green(c), blue(c));
}

// Alpha is lost, as the stored form has no room for it.
TColor FromQColor(const QColor &color)
{
    return rgb(color.red(), color.green(), color.blue());
}

float ColorLuma(TColor color)
{
    const TColor c = ColorToRGB(color);
    // The weights add up to 1, so white gives 1. Pure green (0.587) counts as light, pure red
    // (0.299) and pure blue (0.114) as dark.
    return float((0.299 * red(c) + 0.587 * green(c) + 0.114 * blue(c)) / 255.0);
}

// Expects a plain colour, since it reads the channel bytes directly. Pure red has maximum 255 and
// minimum 0 and comes out as hue 0, luminance 120, saturation 240.
void ColorRGBToHLS(TColor c, int &hue, int &luminance, int &saturation)
{
    const int r = red(c), g = green(c), b = blue(c);
    const int cMax = std::max({r, g, b});
    const int cMin = std::min({r, g, b});
    // Adding half the divisor before dividing rounds to the nearest step; the divisions below do
    // the same.
    luminance = (((cMax + cMin) * HLSMAX) + RGBMAX) / (2 * RGBMAX);
    // Greys leave here, which also keeps the divisions by cMax - cMin below from dividing by zero.
    if (cMax == cMin) {
        saturation = 0;
        hue = HLSMAX * 2 / 3; // undefined hue: what the desktop's conversion reports
        return;
    }
    // Saturation is the spread relative to the widest one possible at this luminance. Neither
    // divisor can be zero, because unequal channels add up to at least 1 and at most 509.
    if (luminance <= HLSMAX / 2)
        saturation = (((cMax - cMin) * HLSMAX) + ((cMax + cMin) / 2)) / (cMax + cMin);
    else
        saturation =
            (((cMax - cMin) * HLSMAX) + ((2 * RGBMAX - cMax - cMin) / 2)) / (2 * RGBMAX - cMax - cMin);
    // How far each channel lies below the largest, in steps of a sixth of the circle: 0 for the
    // largest channel, 40 for the smallest.
    const int rDelta = (((cMax - r) * (HLSMAX / 6)) + ((cMax - cMin) / 2)) / (cMax - cMin);
    const int gDelta = (((cMax - g) * (HLSMAX / 6)) + ((cMax - cMin) / 2)) / (cMax - cMin);
    const int bDelta = (((cMax - b) * (HLSMAX / 6)) + ((cMax - cMin) / 2)) / (cMax - cMin);
    // The largest channel picks the third of the circle (red 0, green 80, blue 160) and the other
    // two shift the hue by up to 40 either way. On a tie red goes before green and green before
    // blue.
    if (r == cMax)
        hue = bDelta - gDelta;
    else if (g == cMax)
        hue = (HLSMAX / 3) + rDelta - bDelta;
    else
        hue = ((2 * HLSMAX) / 3) + gDelta - rDelta;
    // A red with more blue than green falls below zero: channels 255, 0, 128 give 20 - 40 = -20,
    // which becomes 220.
    if (hue < 0)
        hue += HLSMAX;
    if (hue > HLSMAX)
        hue -= HLSMAX;
}

TColor ColorHLSToRGB(int hue, int luminance, int saturation)
{
    // Without saturation the hue has no meaning, so the luminance alone is scaled to a grey: 240
    // gives 255.
    if (saturation == 0) {
        const int v = (luminance * RGBMAX) / HLSMAX;
        return rgb(v, v, v);
    }
    // magic2 is the level of the strongest channel and magic1 that of the weakest, placed evenly
    // around the luminance. For luminance 120 and saturation 240 they are 240 and 0, so hue 0
    // gives back pure red.
    const int magic2 = luminance <= HLSMAX / 2
                           ? (luminance * (HLSMAX + saturation) + (HLSMAX / 2)) / HLSMAX
                           : luminance + saturation - ((luminance * saturation) + (HLSMAX / 2)) / HLSMAX;
    const int magic1 = 2 * luminance - magic2;
    const int r = (hueToRGB(magic1, magic2, hue + (HLSMAX / 3)) * RGBMAX + (HLSMAX / 2)) / HLSMAX;
    const int g = (hueToRGB(magic1, magic2, hue) * RGBMAX + (HLSMAX / 2)) / HLSMAX;
    const int b = (hueToRGB(magic1, magic2, hue - (HLSMAX / 3)) * RGBMAX + (HLSMAX / 2)) / HLSMAX;
    return rgb(r, g, b);
}

// Keeps hue and saturation and stops at the ends of the scale: luminance 230 with delta 24 becomes
// 240, which is white.
TColor AdjustColorLuminance(TColor color, int delta)
{
    int h, l, s;
    ColorRGBToHLS(ColorToRGB(color), h, l, s);
    return ColorHLSToRGB(h, std::clamp(l + delta, 0, HLSMAX), s);
}

void DrawCategoryBox(QPainter &painter, int x, int y, int size, TColor color)
{
    if (color == clNone)
        return;
    // The border contrasts with whatever lies under the box, so read it before drawing.
    float background = 1.0f;
    // Pixels can be read back just from an image; for another device, or a point outside the
    // image, the window colour stands in for the background.
    if (auto *image = dynamic_cast<QImage *>(painter.device()); image && image->valid(x, y))
        background = ColorLuma(FromQColor(image->pixelColor(x, y)));
    else
        background = ColorLuma(clWindow);
    // The border is the box's own colour moved by a tenth of the luminance scale, lighter on a
    // dark background and darker on a light one.
    const TColor border = AdjustColorLuminance(color, background < 0.5f ? 24 : -24);
    const QBrush saved = painter.brush();
    // The full square in the border colour goes first; the fill, inset by one pixel, leaves a
    // one-pixel frame of it.
    painter.fillRect(QRect(x, y, size, size), ToQColor(border));
    painter.fillRect(QRect(x + 1, y + 1, size - 2, size - 2), ToQColor(color));
    painter.setBrush(saved);
}

void PaintRoundedRect(QPainter &painter, const QRect &rect, int radius, TColor outlineColor)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (outlineColor != clNone)
        painter.setPen(ToQColor(outlineColor));
    // The radius parameter is in effect the corner's diameter: 6 gives Qt corner radii of 3.
    const qreal r = ScaleToDPI(radius) / 2.0;
    // Half a pixel of inset puts a one-pixel outline on pixel centres, so antialiasing does not
    // smear it over two rows.
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    painter.restore();
}

void FillRoundRectBrush(QPainter &painter, const QRect &rect, int radius)
{
    PaintRoundedRect(painter, rect, radius, FromQColor(painter.brush().color()));
}

QFont EmphasisedFont(const QFont &font)
{
    QFont f = font;
    if (f.family() == QLatin1String("Segoe UI"))
        f.setFamily(QStringLiteral("Segoe UI Semibold"));
    else
        f.setBold(true);
    return f;
}

void DrawTabButtonText(QAbstractButton *button, QPainter &painter, const QRect &rect, bool darkTheme,
                       const QFont *topPanelFont)
{
    QFont font = topPanelFont ? *topPanelFont : button->font();
    QColor textColor = button->palette().color(QPalette::ButtonText);
    if (button->rect().contains(button->mapFromGlobal(QCursor::pos())) && button->underMouse())
        textColor = ToQColor(darkTheme ? 0xFEB958 : 0xD59C31);
    // Has to happen before the caption is measured, because the bar below takes its width from the
    // emphasised font.
    if (button->isChecked())
        font = EmphasisedFont(font);
    QString caption = button->text();
    caption.remove(QLatin1Char('&'));
    painter.save();
    painter.setFont(font);
    painter.setPen(textColor);
    painter.drawText(rect.translated(0, -1), Qt::AlignCenter | Qt::TextSingleLine, caption);
    if (button->isChecked()) {
        const int width = QFontMetrics(font).horizontalAdvance(caption);
        const int height = ScaleToDPI(2);
        // bottom() is the last row inside the button, hence the + 1. In a button 30 pixels high
        // the bar covers rows 26 and 27 and leaves two free beneath it.
        const QRect bar(rect.left() + (rect.width() - width) / 2, button->rect().bottom() + 1 - 2 * height,
                        width, height);
        painter.fillRect(bar, button->palette().color(QPalette::Highlight));
    }
    painter.restore();
}

// Walks the object tree from the top down. The window's font is set before its labels are reached,
// so a label that inherits it emphasises the new size; labels with a buddy are the captions of
// input fields.
void ApplyWizardFonts(QObject *component)
{
    if (auto *w = qobject_cast<QWidget *>(component); w && w->isWindow()) {
        QFont f = w->font();
        f.setPixelSize(13);
        w->setFont(f);
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
        w->setPalette(p);
    }
    if (auto *label = qobject_cast<QLabel *>(component); label && label->buddy())
        label->setFont(EmphasisedFont(label->font()));
    for (QObject *child : component->children())
        ApplyWizardFonts(child);
}

void DrawWizardStepItem(QListWidget *list, QPainter &painter, int index, int currentStep, const QRect &rect,
                        const QImage *arrow)
{
    // The background is painted even when the row has no item, so nothing old stays visible there.
    painter.fillRect(rect, list->palette().color(QPalette::Base));
    QListWidgetItem *item = list->item(index);
    if (!item)
        return;
    // An item without the data also reads as 0 and falls back to its row number.
    int step = item->data(Qt::UserRole).toInt();
    if (step == 0)
        step = index;
    painter.save();
    if (step <= currentStep) {
        painter.setFont(EmphasisedFont(list->font()));
        painter.setPen(list->palette().color(QPalette::Text));
    } else {
        QFont f = list->font();
        f.setBold(false);
        painter.setFont(f);
        painter.setPen(QColor(0x99, 0x99, 0x99));
    }
    // Measured after the font is chosen. Drawing at a point places the baseline, so the ascent is
    // added to keep the text's top 3 pixels below the row's.
    const QFontMetrics fm(painter.font());
    painter.drawText(QPoint(rect.left() + 24, rect.top() + 3 + fm.ascent()), item->text());
    if (step == currentStep && arrow)
        painter.drawImage(QPoint(rect.left(), rect.top() + 3), *arrow);
    painter.restore();
}

bool RectHasContent(const QImage &image, const QRect &rect)
{
    // Clipping first keeps the pixel reads inside the image; a rectangle wholly outside it counts
    // as having no content.
    const QRect r = rect.intersected(image.rect());
    if (r.isEmpty())
        return false;
    // The top left pixel is the reference, and alpha is masked out, so a difference in
    // transparency alone does not count.
    const QRgb reference = image.pixel(r.topLeft()) & 0xFFFFFF;
    const int lastColumn = r.left() + std::min(r.width() - 1, ScaleToDPI(20));
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= lastColumn; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != reference)
                return true;
    return false;
}

int MaxStringsWidth(const QFont &font, const QStringList &strings)
{
    const QFontMetrics fm(font);
    // Stays 0 for an empty list.
    int widest = 0;
    for (const QString &s : strings)
        widest = std::max(widest, fm.horizontalAdvance(s));
    return widest;
}

int FontTextWidth(const QFont &font, const QString &text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

int FontTextHeight(const QFont &font, const QString &text)
{
    // The height of a text extent is the font's line height, whatever the text.
    Q_UNUSED(text);
    return QFontMetrics(font).height();
}

TColor ScaleColorLightness(TColor color, bool darken)
{
    const QColor c = ToQColor(color);
    float h, s, l;
    c.getHslF(&h, &s, &l);
    // Lightness 0.5 darkens to 0.1; when lightening, 0.1 becomes 0.5 and everything from 0.2 up
    // reaches 1, which is white.
    l = darken ? l * 0.2f : std::min(1.0f, l / 0.2f);
    // getHslF reports hue -1 for a grey; 0 serves as well, because the saturation is 0.
    const QColor out = QColor::fromHslF(std::max(h, 0.0f), s, l);
    return rgb(int(std::lround(out.redF() * 255)), int(std::lround(out.greenF() * 255)),
               int(std::lround(out.blueF() * 255)));
}

// Reads the channel bytes directly, so system codes must be resolved by the caller. Black to white
// is the largest distance: the parts 195, 390 and 65 combine to about 441, the scale on which
// thresholds are to be read.
float ColorDistance(TColor a, TColor b)
{
    const float dr = float(red(a) - red(b)) * 0.764706f;
    const float dg = float(green(a) - green(b)) * 1.52941f;
    const float db = float(blue(a) - blue(b)) * 0.254902f;
    float sum = dr * dr;
    sum += dg * dg;
    sum += db * db;
    return std::sqrt(sum);
}
