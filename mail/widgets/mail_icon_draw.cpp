/*
 * Paints a sender's entry either from its stored PNG or as initials on a coloured ellipse, and
 * turns downloaded bytes into such PNGs. DrawIcon picks the way, and the picture path falls back
 * to initials when the bytes don't decode. The decoded image is kept in the entry's own draw
 * cache, so repeated paints skip the decoding.
 */
#include "mail/widgets/mail_icon_draw.h"

#include "mail/model/mail_icons.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int MaxSide = 1024;
constexpr int AllocationLimitMB = 16;

// The decoded picture of an entry, kept with it until its picture changes.
const QImage &pictureOf(TMailIcon &Icon)
{
    std::any &cache = Icon.DrawCache();
    // A failed decoding is cached as well, as a null image, so broken bytes aren't parsed again at
    // each paint.
    if (!cache.has_value() || cache.type() != typeid(QImage)) {
        QImage image;
        image.loadFromData(Icon.Icon(), "PNG");
        cache = image;
    }
    return std::any_cast<const QImage &>(cache);
}

// Brightness read with red in the low byte, as the stored colour value is read for the text.
bool darkTextOn(qint32 Color)
{
    const int r = Color & 0xFF;
    const int g = (Color >> 8) & 0xFF;
    const int b = (Color >> 16) & 0xFF;
    // Weighted brightness from 0 to 1, with black text from 0.6 up. Pure green 0x00FF00 gives
    // 0.587 and so still gets white text.
    return (0.299 * r + 0.587 * g + 0.114 * b) / 255.0 >= 0.6;
}

void drawInitials(TMailIcon &Icon, QPainter &Canvas, const QRect &Rect)
{
    const qint32 color = Icon.Color();
    Canvas.setPen(Qt::NoPen);
    Canvas.setBrush(QColor((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
    Canvas.drawEllipse(QRectF(Rect));
    QFont font = QGuiApplication::font();
    font.setStyleHint(QFont::SansSerif);
    // The height is that of the font's whole line (ascent and descent), not of its letters.
    const int height = std::max(1, int(std::lround(Rect.height() * 22.0 / 32.0)));
    font.setPixelSize(height);
    // Shrinks the font until its whole line fits. For a 32 pixel Rect height is 22; if the line
    // measures 26, the size becomes 22 * 22 / 26 = 18.
    if (const int line = QFontMetrics(font).height(); line > height)
        font.setPixelSize(std::max(1, height * height / line));
    Canvas.setFont(font);
    Canvas.setPen(darkTextOn(color) ? Qt::black : Qt::white);
    Canvas.drawText(Rect.translated(0, 1), Qt::AlignCenter | Qt::TextSingleLine,
                    MailIconInitials(Icon.Source()));
}

void drawPicture(TMailIcon &Icon, QPainter &Canvas, const QRect &Rect)
{
    const QImage &picture = pictureOf(Icon);
    if (picture.isNull())
        return drawInitials(Icon, Canvas, Rect);
    QImage copy = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = copy.width() - 1;
    const int h = copy.height() - 1;
    // A format without alpha converts to 255 everywhere, so such a photo counts as square. One
    // corner that isn't fully opaque is enough to keep the picture's own shape.
    const bool opaqueCorners = qAlpha(copy.pixel(0, 0)) == 255 && qAlpha(copy.pixel(w, 0)) == 255 &&
                               qAlpha(copy.pixel(0, h)) == 255 && qAlpha(copy.pixel(w, h)) == 255;
    if (opaqueCorners) {
        // A square photo becomes round; a picture with transparent corners keeps its own shape.
        QImage round(copy.size(), QImage::Format_ARGB32_Premultiplied);
        round.fill(Qt::transparent);
        QPainter p(&round);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addEllipse(QRectF(round.rect()));
        p.setClipPath(clip);
        p.drawImage(0, 0, copy);
        // The painter must let go of round before the image is assigned to copy.
        p.end();
        copy = round;
    }
    Canvas.drawImage(QRectF(Rect), copy);
}

} // namespace

void DrawIcon(TMailIcon &Icon, QPainter &Canvas, const QRect &Rect, bool NoImage)
{
    Canvas.save();
    try {
        Canvas.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                              QPainter::TextAntialiasing);
        if (!Icon.HasIcon() || NoImage)
            drawInitials(Icon, Canvas, Rect);
        else
            drawPicture(Icon, Canvas, Rect);
    } catch (...) {
        // A picture that cannot be drawn leaves the cell as it is.
    }
    Canvas.restore();
    // Outside the try block, so it runs after a failed drawing too.
    Icon.AfterDraw(NoImage);
}

QByteArray DecodeMailIconToPNG(const QByteArray &Bytes)
{
    QBuffer input;
    input.setData(Bytes);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    // This is a static setting of QImageReader, so it holds for the other readers of the process
    // as well.
    reader.setAllocationLimit(AllocationLimitMB);
    // The size comes from the reader before any pixels are decoded. A picture whose size can't be
    // told is refused.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0)
        return QByteArray();
    // Scales during reading and keeps the proportions: 4000 x 2000 becomes 1024 x 512.
    if (size.width() > MaxSide || size.height() > MaxSide)
        reader.setScaledSize(size.scaled(MaxSide, MaxSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return QByteArray();
    QByteArray png;
    QBuffer output(&png);
    output.open(QIODevice::WriteOnly);
    if (!image.save(&output, "PNG"))
        return QByteArray();
    return png;
}

void RegisterMailIconDecoder()
{
    MailIconSettings().DecodeToPNG = DecodeMailIconToPNG;
}
