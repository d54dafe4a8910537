#pragma once

// What the note tests of the Android sync build their pages from.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>

namespace androidnotes {

// A PNG of that size, one colour with a black quarter (so that a scaled or mirrored copy differs).
inline QByteArray png(const QColor &Color, int Width, int Height)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Color);
    QPainter(&image).fillRect(0, 0, Width / 2, Height / 2, Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace androidnotes
