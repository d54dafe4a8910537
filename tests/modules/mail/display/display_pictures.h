#pragma once

// Pictures the display tests show: a PNG of a colour and size with a word on it.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>

namespace mailviewtest {

inline QByteArray pngOf(const QColor &colour, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QPainter(&image).drawText(image.rect(), Qt::AlignCenter, QStringLiteral("picture"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace mailviewtest
